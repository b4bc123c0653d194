#pragma once

// The row kernels of the cubic resampler (cubic_resampler.h): one source row filtered across, and
// one target row combined from the filtered rows it reads. Two sets give the same bytes, all
// sums being exact integers: the baseline (SSE2 on x86-64, plain C++ elsewhere) and one with
// AVX2, used where the processor has it. Any thread; they keep no state but the set in use.

#include "platform/imaging/cubic_filter.h"

#include <cstddef>
#include <cstdint>

namespace platform::imaging {

// A source row `in` of sourceWidth pixels filtered across into `out` (across.first.size()
// pixels). `window` is scratch for across.taps pixels.
void cubicFilterAcross(
    const uint8_t *in, int sourceWidth, const CubicFilter &across, uint32_t *window, uint8_t *out);

// Target row `target` from `rows`, the down.taps filtered rows it reads (rowBytes each): every
// byte the weighted sum of the same byte of those rows, colours clamped to their pixel's alpha
// (opaque: alpha set to 255).
void cubicFilterDown(const uint8_t *const *rows, const CubicFilter &down, int target, size_t rowBytes,
    bool opaque, uint8_t *out);

enum class CubicKernels { Baseline, Avx2 };

// For tests: makes later calls use `kernels`, so that each set can be checked on a machine that
// has both. False, and nothing changed, when the processor lacks them.
bool useCubicKernels(CubicKernels kernels);

} // namespace platform::imaging
