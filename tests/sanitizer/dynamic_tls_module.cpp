// A library with thread-local storage of its own, loaded at run time by dynamic_tls_probe, as
// Qt's image plugins load libjpeg.

#include <cstdint>

namespace {
thread_local std::uint64_t counter = 0;
}

// Where this thread's block lies: the first use allocates it.
extern "C" __attribute__((visibility("default"))) void *dynamicTlsBlock()
{
    ++counter;
    return &counter;
}
