#pragma once

// Movable global memory blocks, the currency of the clipboard. A handle is an opaque id of this
// layer, never a pointer: a freed or unknown handle is recognised and refused, not dereferenced.
// One thread.

#include <cstddef>
#include <cstdint>

namespace platform::desktop {

struct GlobalMemoryHandle;
using HGLOBAL = GlobalMemoryHandle *;

constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
constexpr uint32_t GMEM_DDESHARE = 0x2000; // accepted, means nothing here
constexpr uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of `bytes` bytes; null for unknown flags, past 2^31 - 1 bytes or when memory runs out. Without
// GMEM_ZEROINIT the bytes are filled with 0xCD, so that a reader of a byte nobody wrote sees a
// recognisable pattern rather than leftovers. A block of 0 bytes exists but cannot be locked.
HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);
// The block's address, counting one more lock; null for an unknown handle or a 0-byte block.
void *GlobalLock(HGLOBAL memory);
// One lock fewer; true while locks remain, false when the count reaches 0 or was 0 already.
bool GlobalUnlock(HGLOBAL memory);
// Frees the block: null on success, the handle itself on failure (unknown handle, or a block
// that belongs to the clipboard).
HGLOBAL GlobalFree(HGLOBAL memory);
// The block's size in bytes; 0 for an unknown handle.
size_t GlobalSize(HGLOBAL memory);
// The number of locks held on the block (0 for an unknown handle); for tests and checks.
int globalLockCount(HGLOBAL memory);
// The number of blocks alive; lets a test see that nothing leaked.
size_t globalBlockCount();

// Copies `length` bytes; the ranges may overlap.
void RtlMoveMemory(void *destination, const void *source, size_t length);

namespace globalmemory {
// For the clipboard: marks a block as owned (or no longer) by the clipboard, which then refuses
// GlobalFree by anyone else; releaseOwned frees such a block.
bool setClipboardOwned(HGLOBAL memory, bool owned);
bool isClipboardOwned(HGLOBAL memory);
void releaseOwned(HGLOBAL memory);
} // namespace globalmemory

} // namespace platform::desktop
