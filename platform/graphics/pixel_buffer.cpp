#include "platform/graphics/pixel_buffer.h"

#include "platform/graphics/graphics_test.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned, so a bitmap's pixels used after its deletion still show up.
#define VARNOK_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VARNOK_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VARNOK_POISON(address, size) ((void)(address), (void)(size))
#define VARNOK_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace platform::graphics {

namespace {

// Smaller buffers come and go cheaply through the allocator's own free lists.
constexpr size_t kSmallestKept = 128 * 1024;
constexpr size_t kMostBlocksKept = 4;
constexpr size_t kMostBytesKept = 24 * 1024 * 1024;

struct Block
{
    uint8_t *data;
    size_t capacity;
};

class Cache
{
public:
    // A kept block of at least `bytes` and not more than twice that, the closest fit; or null.
    Block take(size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        size_t best = m_blocks.size();
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            const size_t capacity = m_blocks[i].capacity;
            if (capacity >= bytes && capacity / 2 <= bytes
                && (best == m_blocks.size() || capacity < m_blocks[best].capacity))
                best = i;
        }
        if (best == m_blocks.size())
            return Block { nullptr, 0 };
        const Block block = m_blocks[best];
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(best));
        m_bytes -= block.capacity;
        VARNOK_UNPOISON(block.data, block.capacity);
        return block;
    }

    // Keeps the block, or frees it when it is too small or too large to keep; the oldest kept
    // blocks go first to make room.
    void give(Block block)
    {
        if (block.capacity < kSmallestKept || block.capacity > kMostBytesKept) {
            std::free(block.data);
            return;
        }
        std::vector<uint8_t *> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_blocks.empty()
                && (m_blocks.size() >= kMostBlocksKept || m_bytes + block.capacity > kMostBytesKept)) {
                dropped.push_back(m_blocks.front().data);
                m_bytes -= m_blocks.front().capacity;
                m_blocks.erase(m_blocks.begin());
            }
            VARNOK_POISON(block.data, block.capacity);
            m_blocks.push_back(block);
            m_bytes += block.capacity;
        }
        for (uint8_t *data : dropped)
            std::free(data);
    }

    size_t bytes()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

    void dropAll()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Block &block : m_blocks) {
            VARNOK_UNPOISON(block.data, block.capacity);
            std::free(block.data);
        }
        m_blocks.clear();
        m_bytes = 0;
    }

private:
    std::mutex m_mutex;
    std::vector<Block> m_blocks; // oldest first
    size_t m_bytes = 0;
};

// Never destroyed: bitmaps that outlive static destruction still hand their memory back.
Cache &cache()
{
    static Cache *instance = new Cache;
    return *instance;
}

} // namespace

PixelBuffer::PixelBuffer(size_t bytes, Fill fill)
{
    if (bytes == 0)
        bytes = 1; // a valid, distinct address even for an empty bitmap
    Block block = bytes >= kSmallestKept ? cache().take(bytes) : Block { nullptr, 0 };
    if (block.data != nullptr) {
        if (fill == Fill::Zero)
            std::memset(block.data, 0, bytes);
    } else {
        // calloc: fresh memory from the system is zero already and is not written twice.
        void *memory = fill == Fill::Zero ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        block = Block { static_cast<uint8_t *>(memory), bytes };
    }
    m_data = block.data;
    m_size = bytes;
    m_capacity = block.capacity;
}

PixelBuffer::~PixelBuffer()
{
    release();
}

PixelBuffer::PixelBuffer(PixelBuffer &&other) noexcept
    : m_data(other.m_data)
    , m_size(other.m_size)
    , m_capacity(other.m_capacity)
{
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
}

PixelBuffer &PixelBuffer::operator=(PixelBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    return *this;
}

void PixelBuffer::release()
{
    if (m_data != nullptr)
        cache().give(Block { m_data, m_capacity });
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

size_t test::pixelBufferCacheBytes()
{
    return cache().bytes();
}

void test::dropPixelBufferCache()
{
    cache().dropAll();
}

} // namespace platform::graphics
