#include "platform/imaging/cubic_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
    // An even count, so that the vector loops can take the taps two at a time.
    filter.taps = int(std::ceil(radius)) * 2 + 2;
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

// One target pixel from `taps` source pixels of a row (taps is even).
inline void filterPixel(const uint8_t *row, const int *index, const int32_t *weight, int taps, uint8_t *out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_setzero_si128();
    for (int tap = 0; tap < taps; tap += 2) {
        int32_t first;
        int32_t second;
        std::memcpy(&first, row + size_t(index[tap]) * 4, 4);
        std::memcpy(&second, row + size_t(index[tap + 1]) * 4, 4);
        // Channels of both pixels side by side as 16-bit values, times their two weights.
        const __m128i pair
            = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second)), zero);
        const __m128i weights
            = _mm_set1_epi32((weight[tap] & 0xFFFF) | int32_t(uint32_t(weight[tap + 1]) << 16));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(pair, weights));
    }
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kOne / 2)), kShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
    const int32_t pixel = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &pixel, 4);
#else
    int32_t b = 0, g = 0, r = 0, a = 0;
    for (int tap = 0; tap < taps; ++tap) {
        const uint8_t *pixel = row + size_t(index[tap]) * 4;
        b += weight[tap] * pixel[0];
        g += weight[tap] * pixel[1];
        r += weight[tap] * pixel[2];
        a += weight[tap] * pixel[3];
    }
    out[0] = toByte(b);
    out[1] = toByte(g);
    out[2] = toByte(r);
    out[3] = toByte(a);
#endif
}

// sums[i] += firstWeight * first[i] + secondWeight * second[i] over a row of bytes.
inline void accumulateRows(const uint8_t *first, const uint8_t *second, int32_t firstWeight,
    int32_t secondWeight, size_t length, int32_t *sums)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_set1_epi32((firstWeight & 0xFFFF) | int32_t(uint32_t(secondWeight) << 16));
    for (; i + 8 <= length; i += 8) {
        const __m128i mixed = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(first + i)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(second + i)));
        const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), weights);
        const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero), weights);
        __m128i *target = reinterpret_cast<__m128i *>(sums + i);
        _mm_storeu_si128(target, _mm_add_epi32(_mm_loadu_si128(target), low));
        _mm_storeu_si128(target + 1, _mm_add_epi32(_mm_loadu_si128(target + 1), high));
    }
#endif
    for (; i < length; ++i)
        sums[i] += firstWeight * first[i] + secondWeight * second[i];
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
                filterPixel(in, index, weight, across.taps, out);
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
            for (int tap = 0; tap < down.taps; tap += 2) {
                accumulateRows(narrowed.data() + rowBytes * size_t(index[tap]),
                    narrowed.data() + rowBytes * size_t(index[tap + 1]), weight[tap], weight[tap + 1],
                    rowBytes, sums.data());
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
