#pragma once

// Memory for the pixels of GDI and GDI+ bitmaps. A picture load makes and drops several bitmaps of
// the same few sizes; fresh memory of that size is handed back to the system when freed and paid
// for again in page faults on the next load. So large buffers are kept for reuse when their
// bitmap goes: a few of them, up to a fixed total, the most recently freed kept first. Any thread.

#include <cstddef>
#include <cstdint>

namespace platform::graphics {

// Owns one pixel buffer; moves, never copies. Reused memory holds whatever it held before unless
// zeroing was asked for. Running out of memory throws std::bad_alloc, as new[] does.
class PixelBuffer
{
public:
    enum class Fill { Zero, Uninitialised };

    PixelBuffer() = default;
    PixelBuffer(size_t bytes, Fill fill);
    ~PixelBuffer();
    PixelBuffer(PixelBuffer &&other) noexcept;
    PixelBuffer &operator=(PixelBuffer &&other) noexcept;
    PixelBuffer(const PixelBuffer &) = delete;
    PixelBuffer &operator=(const PixelBuffer &) = delete;

    uint8_t *get() const { return m_data; }
    size_t size() const { return m_size; }

private:
    void release();

    uint8_t *m_data = nullptr;
    size_t m_size = 0;
    // What the block really holds (a reused block may be larger than asked for).
    size_t m_capacity = 0;
};

} // namespace platform::graphics
