/*
 * Builds one axis's table of fixed-point Catmull-Rom weights for the row kernels. Each target gets
 * a window of source positions around its centre, with weights normalised to add to kCubicOne. The
 * window is then cut to the widest count any target uses, made even, and packed into 16-bit pairs.
 */
#include "platform/imaging/cubic_filter.h"

#include <algorithm>
#include <cmath>

namespace platform::imaging {

namespace {

double catmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

} // namespace

CubicFilter buildCubicFilter(int sourceLength, int targetLength, bool widen)
{
    const double scale = double(targetLength) / double(sourceLength);
    // Shrinking 100 to 50 with widen gives stretch 2, radius 4 and 10 raw taps; without widen,
    // radius 2 and 6 taps.
    const double stretch = (widen && scale < 1.0) ? 1.0 / scale : 1.0;
    const double radius = 2.0 * stretch;
    // Enough positions for any centre; those that end up with no weight are trimmed below.
    const int taps = int(std::ceil(radius)) * 2 + 2;
    CubicFilter filter;
    filter.first.resize(size_t(targetLength));
    std::vector<int32_t> weights(size_t(targetLength) * size_t(taps));
    std::vector<double> raw(static_cast<size_t>(taps));
    int used = 0; // taps up to the last one that carries weight anywhere
    for (int target = 0; target < targetLength; ++target) {
        // At scale 0.5, target 0 centres on source 0.5, so first is floor(0.5 - 4) + 1 = -3.
        const double center = (target + 0.5) / scale - 0.5;
        const int first = int(std::floor(center - radius)) + 1;
        double sum = 0.0;
        for (int tap = 0; tap < taps; ++tap) {
            raw[size_t(tap)] = catmullRom((first + tap - center) / stretch);
            sum += raw[size_t(tap)];
        }
        int32_t *weight = weights.data() + size_t(target) * size_t(taps);
        int32_t total = 0;
        int largest = 0;
        for (int tap = 0; tap < taps; ++tap) {
            // Dividing by sum keeps flat areas flat when stretching has changed the total; the
            // rounding remainder goes to the largest tap.
            weight[tap] = int32_t(std::lround(raw[size_t(tap)] / sum * kCubicOne));
            total += weight[tap];
            if (std::fabs(raw[size_t(tap)]) > std::fabs(raw[size_t(largest)]))
                largest = tap;
        }
        weight[largest] += kCubicOne - total;
        for (int tap = taps - 1; tap >= used; --tap) {
            if (weight[tap] != 0) {
                used = tap + 1;
                break;
            }
        }
        filter.first[size_t(target)] = first;
    }
    // A used of 7 becomes 8; only weights that are zero for every target are cut.
    filter.taps = std::max(2, used + (used & 1));
    filter.weight.resize(size_t(targetLength) * size_t(filter.taps));
    filter.pairs.resize(size_t(targetLength) * size_t(filter.taps) * 2);
    filter.interiorBegin = targetLength;
    for (int target = 0; target < targetLength; ++target) {
        const int32_t *from = weights.data() + size_t(target) * size_t(taps);
        std::copy_n(from, filter.taps, filter.weight.data() + size_t(target) * size_t(filter.taps));
        uint32_t *pair = filter.pairs.data() + size_t(target) * size_t(filter.taps) * 2;
        // A negative weight keeps its low 16 bits, which the signed multiply-add reads back as
        // negative.
        for (int tap = 0; tap < filter.taps; tap += 2)
            std::fill_n(pair + tap * 2, 4, (uint32_t(from[tap]) & 0xFFFFu) | (uint32_t(from[tap + 1]) << 16));
        // `first` never decreases, so the targets that read only source pixels are one run.
        const int first = filter.first[size_t(target)];
        if (first >= 0 && first + filter.taps <= sourceLength) {
            filter.interiorBegin = std::min(filter.interiorBegin, target);
            filter.interiorEnd = target + 1;
        }
    }
    // With no interior target, the run is empty at targetLength, so every target goes the edge
    // way.
    filter.interiorEnd = std::max(filter.interiorEnd, filter.interiorBegin);
    return filter;
}

} // namespace platform::imaging
