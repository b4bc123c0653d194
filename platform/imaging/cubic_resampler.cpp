#include "platform/imaging/cubic_resampler.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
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
// pixel: `padBefore` and `padAfter` say how far the positions reach beyond either end.
struct Filter
{
    int taps = 0;
    int padBefore = 0;
    int padAfter = 0;
    std::vector<int> first;
    std::vector<int32_t> weight;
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
    // An even count, so that the vector loops can take the taps two at a time.
    filter.taps = std::max(2, used + (used & 1));
    filter.weight.resize(size_t(targetLength) * size_t(filter.taps));
    for (int target = 0; target < targetLength; ++target) {
        std::copy_n(weights.data() + size_t(target) * size_t(taps), filter.taps,
            filter.weight.data() + size_t(target) * size_t(filter.taps));
        const int first = filter.first[size_t(target)];
        filter.padBefore = std::max(filter.padBefore, -first);
        filter.padAfter = std::max(filter.padAfter, first + filter.taps - sourceLength);
    }
    return filter;
}

inline uint8_t toByte(int32_t accumulated)
{
    return uint8_t(std::clamp((accumulated + (kOne / 2)) >> kShift, 0, 255));
}

// One target pixel from `taps` consecutive pixels starting at `pixels` (taps is even).
inline void filterPixel(const uint8_t *pixels, const int32_t *weight, int taps, uint8_t *out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_setzero_si128();
    for (int tap = 0; tap < taps; tap += 2) {
        // Two neighbouring pixels, their channels side by side as 16-bit values, times their
        // two weights.
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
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

// A source row filtered across into `out` (width target pixels). `padded` is scratch for the
// row with its edge pixels repeated into the padding.
void filterRow(
    const uint8_t *in, int sourceWidth, const Filter &across, std::vector<uint32_t> &padded, uint8_t *out)
{
    const auto *pixels = reinterpret_cast<const uint32_t *>(in);
    uint32_t *row = padded.data();
    std::fill_n(row, across.padBefore, pixels[0]);
    std::memcpy(row + across.padBefore, pixels, size_t(sourceWidth) * 4);
    std::fill_n(row + across.padBefore + sourceWidth, across.padAfter, pixels[sourceWidth - 1]);
    const auto *start = reinterpret_cast<const uint8_t *>(row + across.padBefore);
    const int width = int(across.first.size());
    for (int x = 0; x < width; ++x) {
        filterPixel(start + ptrdiff_t(across.first[size_t(x)]) * 4,
            across.weight.data() + size_t(x) * size_t(across.taps), across.taps, out);
        out += 4;
    }
}

// A target row from the rows its taps read (taps is even): every byte is the weighted sum of the
// same byte of those rows. Colours are clamped to their pixel's alpha (opaque: alpha 255).
void filterDown(
    const uint8_t *const *rows, const int32_t *weight, int taps, size_t rowBytes, bool opaque, uint8_t *out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kOne / 2);
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 8 <= rowBytes; i += 8) {
        // Two pixels at a time, summed over all taps in registers.
        __m128i low = _mm_setzero_si128();
        __m128i high = _mm_setzero_si128();
        for (int tap = 0; tap < taps; tap += 2) {
            const __m128i weights
                = _mm_set1_epi32((weight[tap] & 0xFFFF) | int32_t(uint32_t(weight[tap + 1]) << 16));
            const __m128i mixed
                = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(rows[tap] + i)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i *>(rows[tap + 1] + i)));
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), weights));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero), weights));
        }
        low = _mm_srai_epi32(_mm_add_epi32(low, half), kShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, half), kShift);
        // Saturating packs clamp to 0..255 as toByte does.
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), zero);
        if (opaque) {
            bytes = _mm_or_si128(bytes, alphaMask);
        } else {
            const __m128i alpha = _mm_and_si128(bytes, alphaMask);
            const __m128i spread = _mm_or_si128(_mm_or_si128(alpha, _mm_srli_epi32(alpha, 8)),
                _mm_or_si128(_mm_srli_epi32(alpha, 16), _mm_srli_epi32(alpha, 24)));
            bytes = _mm_min_epu8(bytes, spread);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), bytes);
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

// Target rows [firstRow, endRow). Each band owns its ring of filtered rows and its scratch row,
// so bands share nothing they write but their own target rows; a target row depends only on the
// source and the filters, so any split gives the same bytes. The source rows next to a band
// boundary are filtered across by both neighbouring bands.
void resampleBand(
    const BandImages &images, const Filter &across, const Filter &down, bool opaque, int firstRow, int endRow)
{
    const int sourceWidth = images.sourceWidth;
    std::vector<uint32_t> padded(size_t(across.padBefore) + size_t(sourceWidth) + size_t(across.padAfter));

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
                filterRow(images.input + row * images.inputStride, sourceWidth, across, padded, narrowed);
                held[slot] = row;
            }
            rows[size_t(tap)] = narrowed;
        }
        filterDown(rows.data(), down.weight.data() + size_t(y) * size_t(down.taps), down.taps, rowBytes,
            opaque, images.target + y * images.targetStride);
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
        auto run = [&](int band) {
            try {
                resampleBand(images, across, down, opaque, rowOf(band), rowOf(band + 1));
            } catch (const std::bad_alloc &) {
                failed = true;
            }
        };
        std::vector<std::thread> workers;
        workers.reserve(size_t(bands - 1));
        int inlineFrom = bands; // bands from here on run on this thread
        for (int band = 1; band < bands; ++band) {
            try {
                workers.emplace_back(run, band);
            } catch (const std::system_error &) {
                // No thread to be had: the rest is computed here, after the first band.
                inlineFrom = band;
                break;
            }
        }
        run(0);
        for (int band = inlineFrom; band < bands; ++band)
            run(band);
        for (std::thread &worker : workers)
            worker.join();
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
