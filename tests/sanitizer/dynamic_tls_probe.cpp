// Lays the heap out so that the dynamic TLS block of a library loaded at run time starts 16 bytes
// past a page boundary, then ends: the leak check at exit must pass. That layout is the one that
// made the sanitizer runtime record a bogus range for the block and crash its leak check on some
// machines (see tests/support/sanitizer_options.cpp).
//
// The sanitizer allocator hands out blocks of one size class one after another, so after a
// small block that ends a page, the next block of its class (the TLS block, made by the dynamic
// linker with malloc) starts the next page.
//
// Exit status: 0 with the trap laid, 77 (skipped) when this allocator could not be steered.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kTrapOffset = 16; // the block's start within its page
constexpr std::size_t kBlockSize = sizeof(std::uint64_t); // the module's TLS block size
constexpr int kMostPads = 4 * int(kPage / 16);

// Kept reachable, and never destroyed (the leak check runs after static destructors): these are
// not leaks.
void *pads[kMostPads];
int padCount = 0;

void pad()
{
    pads[padCount++] = std::malloc(kBlockSize);
}

std::uintptr_t pageOffset(const void *p)
{
    return reinterpret_cast<std::uintptr_t>(p) % kPage;
}

} // namespace

int main()
{
    void *module = dlopen(VARNOK_DYNAMIC_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load the module: %s\n", dlerror());
        return 1;
    }
    auto *block = reinterpret_cast<void *(*)()>(dlsym(module, "dynamicTlsBlock"));
    if (!block) {
        std::fprintf(stderr, "the module has no dynamicTlsBlock\n");
        return 1;
    }
    // Two blocks show the class's stride; then pad until the next block is the trap's.
    pad();
    pad();
    const std::uintptr_t stride
        = reinterpret_cast<std::uintptr_t>(pads[1]) - reinterpret_cast<std::uintptr_t>(pads[0]);
    while (
        padCount < kMostPads && pageOffset(static_cast<char *>(pads[padCount - 1]) + stride) != kTrapOffset)
        pad();

    const void *tls = block();
    std::printf("dynamic TLS block at %p (page offset %zu) after %d small blocks\n", tls,
        std::size_t(pageOffset(tls)), padCount);
    std::fflush(stdout);
    if (pageOffset(tls) != kTrapOffset) {
        std::printf("the allocator could not be steered to the layout: nothing tested\n");
        return 77;
    }
    // The leak check runs at exit, after this.
    return 0;
}
