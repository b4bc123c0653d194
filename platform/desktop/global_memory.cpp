/*
 * Emulates Win32 movable global memory with a registry that maps opaque ids to heap blocks.
 * GlobalAlloc issues ids, GlobalLock and GlobalUnlock only count locks, and GlobalFree erases a
 * block unless the clipboard has marked it as its own. The clipboard marks blocks through
 * setClipboardOwned and frees them only through releaseOwned. Every lookup goes through find, so
 * an unknown or freed handle yields null, 0 or failure instead of a memory access.
 */
#include "platform/desktop/global_memory.h"

#include "platform/desktop/desktop_faults.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>

namespace platform::desktop {

namespace {

// Callers size blocks in signed 32-bit arithmetic; anything larger is a mistake, refused rather
// than attempted.
constexpr size_t kMaxBlockSize = size_t(std::numeric_limits<int32_t>::max());

// bytes stays null for a 0-byte block; a lock only raises the count, and the address never
// changes.
struct Block
{
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int locks = 0;
    bool clipboardOwned = false;
};

struct Registry
{
    std::map<uintptr_t, Block> blocks;
    // Starts above zero, so no handle GlobalAlloc returns is null.
    uintptr_t nextId = 0x1000;
};

// One UI thread.
Registry &registry()
{
    static Registry instance;
    return instance;
}

Block *find(HGLOBAL memory)
{
    auto &blocks = registry().blocks;
    const auto found = blocks.find(reinterpret_cast<uintptr_t>(memory));
    return found == blocks.end() ? nullptr : &found->second;
}

} // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes)
{
    if (desktopFaults().take(DesktopOp::GlobalAlloc))
        return nullptr;
    // GHND (0x42) passes the flag check; any bit outside the three accepted flags, such as 0x0004,
    // is refused.
    if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE) || bytes > kMaxBlockSize)
        return nullptr;
    Block block;
    if (bytes > 0) {
        block.bytes.reset(new (std::nothrow) uint8_t[bytes]);
        if (!block.bytes)
            return nullptr;
        std::memset(block.bytes.get(), (flags & GMEM_ZEROINIT) ? 0x00 : 0xCD, bytes);
    }
    block.size = bytes;
    auto &reg = registry();
    const uintptr_t id = reg.nextId;
    reg.nextId += 0x10; // ids are never reused, so a stale handle never reaches a new block
    reg.blocks.emplace(id, std::move(block));
    return reinterpret_cast<HGLOBAL>(id);
}

void *GlobalLock(HGLOBAL memory)
{
    if (desktopFaults().take(DesktopOp::GlobalLock))
        return nullptr;
    Block *block = find(memory);
    // A 0-byte block has no storage, so it cannot be locked and its count stays 0.
    if (!block || block->size == 0)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

bool GlobalUnlock(HGLOBAL memory)
{
    if (desktopFaults().take(DesktopOp::GlobalUnlock))
        return false;
    Block *block = find(memory);
    if (!block || block->locks == 0)
        return false;
    // After two locks, the first unlock returns true (1 left) and the second false (0 left); a
    // third finds 0 and also returns false.
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    // On an armed failure the handle comes back unchanged, the same value as any other refusal.
    if (desktopFaults().take(DesktopOp::GlobalFree))
        return memory;
    Block *block = find(memory);
    if (!block || block->clipboardOwned)
        return memory;
    registry().blocks.erase(reinterpret_cast<uintptr_t>(memory));
    return nullptr;
}

size_t GlobalSize(HGLOBAL memory)
{
    const Block *block = find(memory);
    return block ? block->size : 0;
}

int globalLockCount(HGLOBAL memory)
{
    const Block *block = find(memory);
    return block ? block->locks : 0;
}

size_t globalBlockCount()
{
    return registry().blocks.size();
}

void RtlMoveMemory(void *destination, const void *source, size_t length)
{
    if (length > 0)
        std::memmove(destination, source, length);
}

// The mark is what makes GlobalFree refuse the block.
bool globalmemory::setClipboardOwned(HGLOBAL memory, bool owned)
{
    Block *block = find(memory);
    if (!block)
        return false;
    block->clipboardOwned = owned;
    return true;
}

bool globalmemory::isClipboardOwned(HGLOBAL memory)
{
    const Block *block = find(memory);
    return block && block->clipboardOwned;
}

// Erases without looking at the ownership mark; an unknown handle erases nothing.
void globalmemory::releaseOwned(HGLOBAL memory)
{
    registry().blocks.erase(reinterpret_cast<uintptr_t>(memory));
}

} // namespace platform::desktop
