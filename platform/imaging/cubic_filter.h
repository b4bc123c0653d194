#pragma once

// The weights of the separable cubic filter (see cubic_resampler.h), for the resampler and its
// row kernels only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imaging {

// Weights are fixed-point numbers with this many fraction bits.
constexpr int kCubicShift = 14;
constexpr int32_t kCubicOne = 1 << kCubicShift;

// For each destination position, the first of `taps` consecutive source positions and their
// fixed-point weights, which add up to exactly kCubicOne. Positions outside the source read its edge
// pixel; targets in [interiorBegin, interiorEnd) read none.
struct CubicFilter
{
    int taps = 0; // even, so that the vector loops can take the taps two at a time
    int interiorBegin = 0;
    int interiorEnd = 0;
    std::vector<int> first;
    std::vector<int32_t> weight;
    // The weights of taps 2k and 2k+1 as two 16-bit halves of one word (a weight never leaves
    // -kCubicOne..kCubicOne), four copies side by side: what one multiply-add of four channels needs, made
    // once instead of for every pixel.
    std::vector<uint32_t> pairs;

    const int32_t *weightsOf(int target) const { return weight.data() + size_t(target) * size_t(taps); }
    const uint32_t *pairsOf(int target) const { return pairs.data() + size_t(target) * size_t(taps) * 2; }
};

// The Catmull-Rom filter from sourceLength positions to targetLength, with `widen` stretched by
// the reduction factor when shrinking. Throws std::bad_alloc.
CubicFilter buildCubicFilter(int sourceLength, int targetLength, bool widen);

} // namespace platform::imaging
