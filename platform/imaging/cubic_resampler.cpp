#include "platform/imaging/cubic_resampler.h"

#include "platform/imaging/parallel_bands.h"

#include <QThread>

#include <algorithm>
#include <atomic>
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

// For each destination position, the first of `taps` consecutive source positions and their
// fixed-point weights, which add up to exactly kOne. Positions outside the source read its edge
// pixel; targets in [interiorBegin, interiorEnd) read none.
struct Filter
{
    int taps = 0; // even, so that the vector loops can take the taps two at a time
    int interiorBegin = 0;
    int interiorEnd = 0;
    std::vector<int> first;
    std::vector<int32_t> weight;
    // The weights of taps 2k and 2k+1 as two 16-bit halves of one word (a weight never leaves
    // -kOne..kOne), four copies side by side: what one multiply-add of four channels needs, made
    // once instead of for every pixel.
    std::vector<uint32_t> pairs;

    const int32_t *weightsOf(int target) const { return weight.data() + size_t(target) * size_t(taps); }
    const uint32_t *pairsOf(int target) const { return pairs.data() + size_t(target) * size_t(taps) * 2; }
};

Filter buildFilter(int sourceLength, int targetLength, bool widen)
{
    const double scale = double(targetLength) / double(sourceLength);
    const double stretch = (widen && scale < 1.0) ? 1.0 / scale : 1.0;
    const double radius = 2.0 * stretch;
    // Enough positions for any centre; those that end up with no weight are trimmed below.
    const int taps = int(std::ceil(radius)) * 2 + 2;
    Filter filter;
    filter.first.resize(size_t(targetLength));
    std::vector<int32_t> weights(size_t(targetLength) * size_t(taps));
    std::vector<double> raw(static_cast<size_t>(taps));
    int used = 0; // taps up to the last one that carries weight anywhere
    for (int target = 0; target < targetLength; ++target) {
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
            weight[tap] = int32_t(std::lround(raw[size_t(tap)] / sum * kOne));
            total += weight[tap];
            if (std::fabs(raw[size_t(tap)]) > std::fabs(raw[size_t(largest)]))
                largest = tap;
        }
        weight[largest] += kOne - total;
        for (int tap = taps - 1; tap >= used; --tap) {
            if (weight[tap] != 0) {
                used = tap + 1;
                break;
            }
        }
        filter.first[size_t(target)] = first;
    }
    filter.taps = std::max(2, used + (used & 1));
    filter.weight.resize(size_t(targetLength) * size_t(filter.taps));
    filter.pairs.resize(size_t(targetLength) * size_t(filter.taps) * 2);
    filter.interiorBegin = targetLength;
    for (int target = 0; target < targetLength; ++target) {
        const int32_t *from = weights.data() + size_t(target) * size_t(taps);
        std::copy_n(from, filter.taps, filter.weight.data() + size_t(target) * size_t(filter.taps));
        uint32_t *pair = filter.pairs.data() + size_t(target) * size_t(filter.taps) * 2;
        for (int tap = 0; tap < filter.taps; tap += 2)
            std::fill_n(pair + tap * 2, 4, (uint32_t(from[tap]) & 0xFFFFu) | (uint32_t(from[tap + 1]) << 16));
        // `first` never decreases, so the targets that read only source pixels are one run.
        const int first = filter.first[size_t(target)];
        if (first >= 0 && first + filter.taps <= sourceLength) {
            filter.interiorBegin = std::min(filter.interiorBegin, target);
            filter.interiorEnd = target + 1;
        }
    }
    filter.interiorEnd = std::max(filter.interiorEnd, filter.interiorBegin);
    return filter;
}

inline uint8_t toByte(int32_t accumulated)
{
    return uint8_t(std::clamp((accumulated + (kOne / 2)) >> kShift, 0, 255));
}

// One target pixel from `taps` consecutive pixels starting at `pixels` (taps is even).
inline void filterPixel(const uint8_t *pixels, const Filter &filter, int target, uint8_t *out)
{
    const int taps = filter.taps;
#if defined(__SSE2__)
    const uint32_t *pairs = filter.pairsOf(target);
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_setzero_si128();
    int tap = 0;
    for (; tap + 4 <= taps; tap += 4) {
        // Four pixels: the channels of pixels 0 and 1, then of 2 and 3, side by side as 16-bit
        // values, times their two weights.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        const __m128i evenOdd = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i mixed = _mm_unpacklo_epi8(evenOdd, _mm_unpackhi_epi64(evenOdd, evenOdd));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2 + 4))));
    }
    if (tap < taps) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(
                pair, _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
    }
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kOne / 2)), kShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
    const int32_t pixel = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &pixel, 4);
#else
    const int32_t *weight = filter.weightsOf(target);
    int32_t b = 0, g = 0, r = 0, a = 0;
    for (int tap = 0; tap < taps; ++tap) {
        const uint8_t *pixel = pixels + size_t(tap) * 4;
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

// A source row filtered across into `out`. The targets whose taps reach past either end read
// their pixels from `window` (scratch of `taps` pixels) with the edge pixel repeated; the others
// straight from the row.
void filterRow(
    const uint8_t *in, int sourceWidth, const Filter &across, std::vector<uint32_t> &window, uint8_t *out)
{
    const auto *pixels = reinterpret_cast<const uint32_t *>(in);
    const int width = int(across.first.size());
    const auto edge = [&](int x) {
        const int first = across.first[size_t(x)];
        for (int tap = 0; tap < across.taps; ++tap)
            window[size_t(tap)] = pixels[std::clamp(first + tap, 0, sourceWidth - 1)];
        filterPixel(reinterpret_cast<const uint8_t *>(window.data()), across, x, out + size_t(x) * 4);
    };
    for (int x = 0; x < across.interiorBegin; ++x)
        edge(x);
    for (int x = across.interiorBegin; x < across.interiorEnd; ++x)
        filterPixel(in + ptrdiff_t(across.first[size_t(x)]) * 4, across, x, out + size_t(x) * 4);
    for (int x = across.interiorEnd; x < width; ++x)
        edge(x);
}

// A target row from the rows its taps read (taps is even): every byte is the weighted sum of the
// same byte of those rows. Colours are clamped to their pixel's alpha (opaque: alpha 255).
void filterDown(
    const uint8_t *const *rows, const Filter &down, int target, size_t rowBytes, bool opaque, uint8_t *out)
{
    const int taps = down.taps;
    const int32_t *weight = down.weightsOf(target);
    size_t i = 0;
#if defined(__SSE2__)
    const uint32_t *pairs = down.pairsOf(target);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kOne / 2);
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    const auto finish = [&](__m128i low, __m128i high) {
        low = _mm_srai_epi32(_mm_add_epi32(low, half), kShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, half), kShift);
        // Saturating packs clamp to 0..255 as toByte does.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), zero);
        if (opaque)
            return _mm_or_si128(bytes, alphaMask);
        const __m128i alpha = _mm_and_si128(bytes, alphaMask);
        const __m128i spread = _mm_or_si128(_mm_or_si128(alpha, _mm_srli_epi32(alpha, 8)),
            _mm_or_si128(_mm_srli_epi32(alpha, 16), _mm_srli_epi32(alpha, 24)));
        return _mm_min_epu8(bytes, spread);
    };
    for (; i + 16 <= rowBytes; i += 16) {
        // Four pixels at a time, summed over all taps in registers.
        __m128i sums[4] = { zero, zero, zero, zero };
        for (int tap = 0; tap < taps; tap += 2) {
            const __m128i weights
                = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[tap] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[tap + 1] + i));
            const __m128i mixedLow = _mm_unpacklo_epi8(a, b);
            const __m128i mixedHigh = _mm_unpackhi_epi8(a, b);
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(mixedLow, zero), weights));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(mixedLow, zero), weights));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(mixedHigh, zero), weights));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(mixedHigh, zero), weights));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), finish(sums[0], sums[1]));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i + 8), finish(sums[2], sums[3]));
    }
#endif
    for (; i < rowBytes; i += 4) {
        int32_t sums[4] = { 0, 0, 0, 0 };
        for (int tap = 0; tap < taps; ++tap) {
            for (int channel = 0; channel < 4; ++channel)
                sums[channel] += weight[tap] * rows[tap][i + size_t(channel)];
        }
        const uint8_t alpha = opaque ? uint8_t(255) : toByte(sums[3]);
        out[i] = std::min(toByte(sums[0]), alpha);
        out[i + 1] = std::min(toByte(sums[1]), alpha);
        out[i + 2] = std::min(toByte(sums[2]), alpha);
        out[i + 3] = alpha;
    }
}

// The bytes a band reads and writes, taken once on the calling thread: QImage::bits() detaches
// and counts detaches, which is no call to make from several threads at once.
struct BandImages
{
    const uint8_t *input = nullptr;
    qsizetype inputStride = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    uint8_t *target = nullptr;
    qsizetype targetStride = 0;
    int width = 0;
};

// Target rows [firstRow, endRow). Each band owns its ring of filtered rows and its scratch,
// so bands share nothing they write but their own target rows; a target row depends only on the
// source and the filters, so any split gives the same bytes. The source rows next to a band
// boundary are filtered across by both neighbouring bands.
void resampleBand(
    const BandImages &images, const Filter &across, const Filter &down, bool opaque, int firstRow, int endRow)
{
    std::vector<uint32_t> window(size_t(across.taps));

    // Across first, then down. The rows filtered across live in a ring of `taps` rows: a target
    // row reads at most that many consecutive source rows, and later target rows read later ones,
    // so each source row is filtered across once and stays in cache.
    const size_t rowBytes = size_t(images.width) * 4;
    const int ringRows = down.taps;
    std::vector<uint8_t> ring(rowBytes * size_t(ringRows));
    std::vector<int> held(size_t(ringRows), -1); // which source row each ring row holds
    std::vector<const uint8_t *> rows(size_t(down.taps));
    for (int y = firstRow; y < endRow; ++y) {
        const int first = down.first[size_t(y)];
        for (int tap = 0; tap < down.taps; ++tap) {
            const int row = std::clamp(first + tap, 0, images.sourceHeight - 1);
            const size_t slot = size_t(row % ringRows);
            uint8_t *narrowed = ring.data() + rowBytes * slot;
            if (held[slot] != row) {
                filterRow(
                    images.input + row * images.inputStride, images.sourceWidth, across, window, narrowed);
                held[slot] = row;
            }
            rows[size_t(tap)] = narrowed;
        }
        filterDown(rows.data(), down, y, rowBytes, opaque, images.target + y * images.targetStride);
    }
}

} // namespace

int cubicBandCount(QSize size)
{
    // Below this many target pixels starting threads costs more than it saves.
    constexpr qsizetype kParallelPixels = 64 * 1024;
    // Fewer rows than this per band would filter more source rows twice than it shares out.
    constexpr int kMinimumBandRows = 16;
    if (size.isEmpty() || qsizetype(size.width()) * size.height() < kParallelPixels)
        return 1;
    return std::max(1, std::min(QThread::idealThreadCount(), size.height() / kMinimumBandRows));
}

QImage resampleCubicInBands(const QImage &source, QSize size, bool widenWhenShrinking, int bands)
{
    const QImage::Format format = source.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || source.isNull()
        || size.isEmpty())
        return QImage();
    QImage result(size, format);
    if (result.isNull())
        return QImage();
    const int height = size.height();
    bands = std::clamp(bands, 1, height);
    const bool opaque = format == QImage::Format_RGB32;
    try {
        const Filter across = buildFilter(source.width(), size.width(), widenWhenShrinking);
        const Filter down = buildFilter(source.height(), height, widenWhenShrinking);
        const BandImages images { source.constBits(), source.bytesPerLine(), source.width(), source.height(),
            result.bits(), result.bytesPerLine(), size.width() };
        auto rowOf = [&](int band) { return int(qsizetype(height) * band / bands); };
        std::atomic<bool> failed = false;
        runInBands(bands, [&](int band) {
            try {
                resampleBand(images, across, down, opaque, rowOf(band), rowOf(band + 1));
            } catch (const std::bad_alloc &) {
                failed = true;
            }
        });
        if (failed)
            return QImage();
    } catch (const std::bad_alloc &) {
        return QImage();
    }
    return result;
}

QImage resampleCubic(const QImage &source, QSize size, bool widenWhenShrinking)
{
    return resampleCubicInBands(source, size, widenWhenShrinking, cubicBandCount(size));
}

} // namespace platform::imaging
