#include "platform/imaging/cubic_resampler.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace platform::imaging {

namespace {

constexpr int kShift = 14;
constexpr int32_t kOne = 1 << kShift;

double catmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each destination position, `taps` source indices (clamped at the edges) and fixed-point
// weights that add up to exactly kOne.
struct Filter
{
    int taps = 0;
    std::vector<int> index;
    std::vector<int32_t> weight;
};

Filter buildFilter(int sourceLength, int targetLength, bool widen)
{
    const double scale = double(targetLength) / double(sourceLength);
    const double stretch = (widen && scale < 1.0) ? 1.0 / scale : 1.0;
    const double radius = 2.0 * stretch;
    Filter filter;
    filter.taps = int(std::ceil(radius)) * 2 + 1;
    filter.index.resize(size_t(targetLength) * size_t(filter.taps));
    filter.weight.resize(filter.index.size());
    std::vector<double> raw(size_t(filter.taps));
    for (int target = 0; target < targetLength; ++target) {
        const double center = (target + 0.5) / scale - 0.5;
        const int first = int(std::floor(center - radius)) + 1;
        double sum = 0.0;
        for (int tap = 0; tap < filter.taps; ++tap) {
            raw[size_t(tap)] = catmullRom((first + tap - center) / stretch);
            sum += raw[size_t(tap)];
        }
        const size_t base = size_t(target) * size_t(filter.taps);
        int32_t total = 0;
        int largest = 0;
        for (int tap = 0; tap < filter.taps; ++tap) {
            const int32_t weight = int32_t(std::lround(raw[size_t(tap)] / sum * kOne));
            filter.weight[base + size_t(tap)] = weight;
            filter.index[base + size_t(tap)] = std::clamp(first + tap, 0, sourceLength - 1);
            total += weight;
            if (std::fabs(raw[size_t(tap)]) > std::fabs(raw[size_t(largest)]))
                largest = tap;
        }
        filter.weight[base + size_t(largest)] += kOne - total;
    }
    return filter;
}

inline uint8_t toByte(int32_t accumulated)
{
    return uint8_t(std::clamp((accumulated + (kOne / 2)) >> kShift, 0, 255));
}

} // namespace

QImage resampleCubic(const QImage &source, QSize size, bool widenWhenShrinking)
{
    const QImage::Format format = source.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || source.isNull()
        || size.isEmpty())
        return QImage();
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const int width = size.width();
    const int height = size.height();
    QImage result(size, format);
    if (result.isNull())
        return QImage();
    try {
        const Filter across = buildFilter(sourceWidth, width, widenWhenShrinking);
        const Filter down = buildFilter(sourceHeight, height, widenWhenShrinking);

        // Across first: every source row becomes a row of the target width.
        const size_t rowBytes = size_t(width) * 4;
        std::vector<uint8_t> narrowed(rowBytes * size_t(sourceHeight));
        for (int y = 0; y < sourceHeight; ++y) {
            const uint8_t *in = source.constScanLine(y);
            uint8_t *out = narrowed.data() + rowBytes * size_t(y);
            for (int x = 0; x < width; ++x) {
                const int *index = across.index.data() + size_t(x) * size_t(across.taps);
                const int32_t *weight = across.weight.data() + size_t(x) * size_t(across.taps);
                int32_t b = 0, g = 0, r = 0, a = 0;
                for (int tap = 0; tap < across.taps; ++tap) {
                    const uint8_t *pixel = in + size_t(index[tap]) * 4;
                    b += weight[tap] * pixel[0];
                    g += weight[tap] * pixel[1];
                    r += weight[tap] * pixel[2];
                    a += weight[tap] * pixel[3];
                }
                out[0] = toByte(b);
                out[1] = toByte(g);
                out[2] = toByte(r);
                out[3] = toByte(a);
                out += 4;
            }
        }

        // Then down, a whole row at a time so that the inner loop runs over contiguous bytes.
        std::vector<int32_t> sums(rowBytes);
        const bool opaque = format == QImage::Format_RGB32;
        for (int y = 0; y < height; ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            const int *index = down.index.data() + size_t(y) * size_t(down.taps);
            const int32_t *weight = down.weight.data() + size_t(y) * size_t(down.taps);
            for (int tap = 0; tap < down.taps; ++tap) {
                const uint8_t *in = narrowed.data() + rowBytes * size_t(index[tap]);
                const int32_t w = weight[tap];
                for (size_t i = 0; i < rowBytes; ++i)
                    sums[i] += w * in[i];
            }
            uint8_t *out = result.scanLine(y);
            for (size_t i = 0; i < rowBytes; i += 4) {
                const uint8_t alpha = opaque ? uint8_t(255) : toByte(sums[i + 3]);
                out[i] = std::min(toByte(sums[i]), alpha);
                out[i + 1] = std::min(toByte(sums[i + 1]), alpha);
                out[i + 2] = std::min(toByte(sums[i + 2]), alpha);
                out[i + 3] = alpha;
            }
        }
    } catch (const std::bad_alloc &) {
        return QImage();
    }
    return result;
}

} // namespace platform::imaging
