// Leaks one block on purpose, then asks for a leak check with the defaults every program here
// runs with: it must report the block. Exit status 0 only when it did.

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kMask = 0x5A5A5A5A5A5A5A5Au;

// The block's address is kept only in a form the leak check cannot recognise, so the block is
// lost to it; the frame that saw the real address is gone before the check.
__attribute__((noinline)) std::uintptr_t plantLeak()
{
    return reinterpret_cast<std::uintptr_t>(std::malloc(48)) ^ kMask;
}

} // namespace

int main()
{
    const std::uintptr_t hidden = plantLeak();
    const bool reported = __lsan_do_recoverable_leak_check() != 0;
    std::free(reinterpret_cast<void *>(hidden ^ kMask)); // nothing left for the check at exit
    std::printf(reported ? "the planted leak was reported\n" : "the planted leak went unreported\n");
    return reported ? 0 : 1;
}
