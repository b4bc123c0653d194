/*
 * Runs the two passes of the cubic resampler over four-byte pixels: across a row, where each
 * target reads taps consecutive pixels, and down, where each output row mixes taps rows byte by
 * byte. Each pass has a portable set, using SSE2 where the build has it, and, on x86-64 builds
 * with GNU extensions, an AVX2 set. An atomic pointer picks the set from the processor on first
 * use, and useCubicKernels can switch it. Both sets round and clamp as toByte does, and only the
 * down pass keeps each colour channel at or below alpha.
 */
#include "platform/imaging/cubic_kernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The attribute lets single functions use AVX2 while the rest of the file stays baseline, so those
// functions may run only where hasAvx2 holds.
#define VARNOK_CUBIC_AVX2 1
#define VARNOK_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace platform::imaging {

namespace {

// Rounds half up and clamps: 200 * kCubicOne + 100 gives 200, and a negative sum from undershoot
// gives 0.
inline uint8_t toByte(int32_t accumulated)
{
    return uint8_t(std::clamp((accumulated + (kCubicOne / 2)) >> kCubicShift, 0, 255));
}

// The pixels of the targets whose taps reach past either end of the row: gathered into `window`
// with the edge pixel repeated, then filtered by `pixel`.
template <typename PixelKernel>
inline void filterEdges(const uint8_t *in, int sourceWidth, const CubicFilter &across, uint32_t *window,
    uint8_t *out, PixelKernel pixel)
{
    const auto *pixels = reinterpret_cast<const uint32_t *>(in);
    // window must hold across.taps pixels; positions outside the row repeat its end pixel, so with
    // first = -2 the window opens with pixel 0 three times.
    const auto gather = [&](int x) {
        const int first = across.first[size_t(x)];
        for (int tap = 0; tap < across.taps; ++tap)
            window[tap] = pixels[std::clamp(first + tap, 0, sourceWidth - 1)];
        pixel(reinterpret_cast<const uint8_t *>(window), across, x, out + size_t(x) * 4);
    };
    for (int x = 0; x < across.interiorBegin; ++x)
        gather(x);
    for (int x = across.interiorEnd; x < int(across.first.size()); ++x)
        gather(x);
}

// One target pixel from `taps` consecutive pixels starting at `pixels` (taps is even).
inline void pixelBaseline(const uint8_t *pixels, const CubicFilter &filter, int target, uint8_t *out)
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
        // Dword order becomes pixels 0, 2, 1, 3; interleaving its low half with its high half
        // alternates the bytes of pixels 0 and 1, then those of pixels 2 and 3.
        const __m128i evenOdd = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i mixed = _mm_unpacklo_epi8(evenOdd, _mm_unpackhi_epi64(evenOdd, evenOdd));
        // Widened to 16 bits, each channel of pixel 0 sits beside the same channel of pixel 1, so
        // one madd with the pair words gives w0 * p0 + w1 * p1 for blue, green, red and alpha in
        // the four lanes.
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2 + 4))));
    }
    // taps is even, so exactly two pixels are left; shifting by 4 bytes lines pixel 1 up under
    // pixel 0 for the interleave.
    if (tap < taps) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(
                pair, _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
    }
    // Adding half before the arithmetic shift rounds as toByte does; the packs narrow to bytes, so
    // the pixel ends up in the low four.
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kCubicOne / 2)), kCubicShift);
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

// Interior targets read straight from the row at first, with no copy, since all their taps lie
// inside it.
void acrossBaseline(
    const uint8_t *in, int sourceWidth, const CubicFilter &across, uint32_t *window, uint8_t *out)
{
    filterEdges(in, sourceWidth, across, window, out, pixelBaseline);
    for (int x = across.interiorBegin; x < across.interiorEnd; ++x)
        pixelBaseline(in + ptrdiff_t(across.first[size_t(x)]) * 4, across, x, out + size_t(x) * 4);
}

// filterDown from byte `from` of the row on.
void downBaseline(const uint8_t *const *rows, const CubicFilter &down, int target, size_t from,
    size_t rowBytes, bool opaque, uint8_t *out)
{
    // rows holds taps row pointers; each output byte is the weighted sum of the same byte in those
    // rows.
    const int taps = down.taps;
    const int32_t *weight = down.weightsOf(target);
    size_t i = from;
#if defined(__SSE2__)
    const uint32_t *pairs = down.pairsOf(target);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kCubicOne / 2);
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    // With opaque, alpha is forced to 255; otherwise each byte is cut to its pixel's alpha, so a
    // blue of 210 under alpha 200 becomes 200.
    const auto finish = [&](__m128i low, __m128i high) {
        low = _mm_srai_epi32(_mm_add_epi32(low, half), kCubicShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, half), kCubicShift);
        // Saturating packs clamp to 0..255 as toByte does.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), zero);
        if (opaque)
            return _mm_or_si128(bytes, alphaMask);
        // Shifting the alpha byte down by 8, 16 and 24 bits copies it into every byte of its
        // pixel; the minimum leaves alpha itself unchanged.
        const __m128i alpha = _mm_and_si128(bytes, alphaMask);
        const __m128i spread = _mm_or_si128(_mm_or_si128(alpha, _mm_srli_epi32(alpha, 8)),
            _mm_or_si128(_mm_srli_epi32(alpha, 16), _mm_srli_epi32(alpha, 24)));
        return _mm_min_epu8(bytes, spread);
    };
    for (; i + 16 <= rowBytes; i += 16) {
        // Four pixels at a time, summed over all taps in registers.
        __m128i sums[4] = { zero, zero, zero, zero };
        // Two tap rows per step, matching the pair words; taps is even, so rows[tap + 1] is always
        // there.
        for (int tap = 0; tap < taps; tap += 2) {
            const __m128i weights
                = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[tap] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[tap + 1] + i));
            // Interleaving puts each byte beside the same byte of the next row; sums[0] to sums[3]
            // collect pixels 0 to 3, four channel lanes each.
            const __m128i mixedLow = _mm_unpacklo_epi8(a, b);
            const __m128i mixedHigh = _mm_unpackhi_epi8(a, b);
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(mixedLow, zero), weights));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(mixedLow, zero), weights));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(mixedHigh, zero), weights));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(mixedHigh, zero), weights));
        }
        // finish leaves two pixels in the low 8 bytes, so two 8-byte stores cover the 16.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), finish(sums[0], sums[1]));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i + 8), finish(sums[2], sums[3]));
    }
#endif
    // The leftover pixels, or the whole row without SSE2, go one at a time under the same rounding
    // and alpha rules.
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

void downBaselineWhole(const uint8_t *const *rows, const CubicFilter &down, int target, size_t rowBytes,
    bool opaque, uint8_t *out)
{
    downBaseline(rows, down, target, 0, rowBytes, opaque, out);
}

#if defined(VARNOK_CUBIC_AVX2)

// Byte shuffles that put the channels of pixels 0 and 1 (low) or 2 and 3 (high) of a 128-bit
// lane side by side as 16-bit values, ready for a multiply-add with their two weights.
#define VARNOK_PAIR_LOW 0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1
// A -1 index has its high bit set, so the byte shuffle writes zero there, widening each chosen
// byte to 16 bits in the same step.
#define VARNOK_PAIR_HIGH 8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1

VARNOK_TARGET_AVX2 inline void pixelAvx2(
    const uint8_t *pixels, const CubicFilter &filter, int target, uint8_t *out)
{
    const int taps = filter.taps;
    const uint32_t *pairs = filter.pairsOf(target);
    __m128i sum = _mm_setzero_si128();
    int tap = 0;
    // With fewer than eight taps the 256-bit loop is skipped; otherwise its two lanes are added
    // into sum at the end.
    if (taps >= 8) {
        const __m256i low = _mm256_setr_epi8(VARNOK_PAIR_LOW, VARNOK_PAIR_LOW);
        const __m256i high = _mm256_setr_epi8(VARNOK_PAIR_HIGH, VARNOK_PAIR_HIGH);
        __m256i wide = _mm256_setzero_si256();
        for (; tap + 8 <= taps; tap += 8) {
            // Eight pixels, regrouped so that lane 0 holds pixels 0, 1, 4, 5 and lane 1 pixels
            // 2, 3, 6, 7: the pairs' weights are then in memory order.
            const __m256i eight = _mm256_permute4x64_epi64(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + size_t(tap) * 4)),
                _MM_SHUFFLE(3, 1, 2, 0));
            // Lane 0 takes pixels 0 and 1 with pair words 0 to 3 and lane 1 pixels 2 and 3 with
            // words 4 to 7; the second madd does pixels 4 to 7 with words 8 to 15.
            wide = _mm256_add_epi32(wide,
                _mm256_madd_epi16(_mm256_shuffle_epi8(eight, low),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pairs + size_t(tap) * 2))));
            wide = _mm256_add_epi32(wide,
                _mm256_madd_epi16(_mm256_shuffle_epi8(eight, high),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pairs + size_t(tap) * 2 + 8))));
        }
        sum = _mm_add_epi32(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    }
    const __m128i low = _mm_setr_epi8(VARNOK_PAIR_LOW);
    // Since taps is even and fewer than eight remain, at most one group of four and one pair are
    // left.
    if (tap + 4 <= taps) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_shuffle_epi8(four, low),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_shuffle_epi8(four, _mm_setr_epi8(VARNOK_PAIR_HIGH)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2 + 4))));
        tap += 4;
    }
    if (tap < taps) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + size_t(tap) * 4));
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_shuffle_epi8(two, low),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2))));
    }
    // Narrowed as in pixelBaseline, so interior and edge pixels round alike.
    sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kCubicOne / 2)), kCubicShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), _mm_setzero_si128());
    const int32_t pixel = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &pixel, 4);
}

VARNOK_TARGET_AVX2 void acrossAvx2(
    const uint8_t *in, int sourceWidth, const CubicFilter &across, uint32_t *window, uint8_t *out)
{
    // The few edge pixels go the baseline way: the same bytes.
    filterEdges(in, sourceWidth, across, window, out, pixelBaseline);
    for (int x = across.interiorBegin; x < across.interiorEnd; ++x)
        pixelAvx2(in + ptrdiff_t(across.first[size_t(x)]) * 4, across, x, out + size_t(x) * 4);
}

// As finish in downBaseline, but the packs work within each 128-bit lane, so each lane's two
// pixels land in that lane's low 8 bytes.
VARNOK_TARGET_AVX2 inline __m256i finishAvx2(__m256i low, __m256i high, bool opaque)
{
    const __m256i half = _mm256_set1_epi32(kCubicOne / 2);
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    low = _mm256_srai_epi32(_mm256_add_epi32(low, half), kCubicShift);
    high = _mm256_srai_epi32(_mm256_add_epi32(high, half), kCubicShift);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(low, high), _mm256_setzero_si256());
    if (opaque)
        return _mm256_or_si256(bytes, alphaMask);
    const __m256i alpha = _mm256_and_si256(bytes, alphaMask);
    const __m256i spread = _mm256_or_si256(_mm256_or_si256(alpha, _mm256_srli_epi32(alpha, 8)),
        _mm256_or_si256(_mm256_srli_epi32(alpha, 16), _mm256_srli_epi32(alpha, 24)));
    return _mm256_min_epu8(bytes, spread);
}

VARNOK_TARGET_AVX2 void downAvx2(const uint8_t *const *rows, const CubicFilter &down, int target,
    size_t rowBytes, bool opaque, uint8_t *out)
{
    const int taps = down.taps;
    const uint32_t *pairs = down.pairsOf(target);
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= rowBytes; i += 32) {
        // Eight pixels at a time; every unpack and pack works within a 128-bit lane, so lane 0
        // carries pixels 0 to 3 and lane 1 pixels 4 to 7 from the loads to the store.
        __m256i sums[4] = { zero, zero, zero, zero };
        for (int tap = 0; tap < taps; tap += 2) {
            // The pair words are the same for every pixel, so one 128-bit load serves both lanes.
            const __m256i weights = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs + size_t(tap) * 2)));
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[tap] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[tap + 1] + i));
            const __m256i mixedLow = _mm256_unpacklo_epi8(a, b);
            const __m256i mixedHigh = _mm256_unpackhi_epi8(a, b);
            // sums[0] holds pixel 0 in lane 0 and pixel 4 in lane 1; sums[1] holds pixels 1 and 5,
            // sums[2] pixels 2 and 6, sums[3] pixels 3 and 7.
            sums[0]
                = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(mixedLow, zero), weights));
            sums[1]
                = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(mixedLow, zero), weights));
            sums[2] = _mm256_add_epi32(
                sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(mixedHigh, zero), weights));
            sums[3] = _mm256_add_epi32(
                sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(mixedHigh, zero), weights));
        }
        const __m256i first = finishAvx2(sums[0], sums[1], opaque); // pixels 0, 1 and 4, 5
        const __m256i second = finishAvx2(sums[2], sums[3], opaque); // pixels 2, 3 and 6, 7
        // Taking each lane's low 8 bytes from first and then second puts pixels 0 to 3 in lane 0
        // and 4 to 7 in lane 1, in memory order.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_unpacklo_epi64(first, second));
    }
    // The remaining bytes, fewer than 32, go the baseline way from byte i.
    downBaseline(rows, down, target, i, rowBytes, opaque, out);
}

#endif

// One pointer per pass, so a switch changes both passes together.
struct KernelSet
{
    void (*across)(const uint8_t *, int, const CubicFilter &, uint32_t *, uint8_t *);
    void (*down)(const uint8_t *const *, const CubicFilter &, int, size_t, bool, uint8_t *);
};

constexpr KernelSet kBaseline { acrossBaseline, downBaselineWhole };
#if defined(VARNOK_CUBIC_AVX2)
constexpr KernelSet kAvx2 { acrossAvx2, downAvx2 };
#endif

bool hasAvx2()
{
#if defined(VARNOK_CUBIC_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Initialised once, thread-safely, on first use; relaxed loads are enough because the sets pointed
// at are constants.
std::atomic<const KernelSet *> &kernelsInUse()
{
#if defined(VARNOK_CUBIC_AVX2)
    static std::atomic<const KernelSet *> inUse = hasAvx2() ? &kAvx2 : &kBaseline;
#else
    static std::atomic<const KernelSet *> inUse = &kBaseline;
#endif
    return inUse;
}

} // namespace

void cubicFilterAcross(
    const uint8_t *in, int sourceWidth, const CubicFilter &across, uint32_t *window, uint8_t *out)
{
    kernelsInUse().load(std::memory_order_relaxed)->across(in, sourceWidth, across, window, out);
}

void cubicFilterDown(const uint8_t *const *rows, const CubicFilter &down, int target, size_t rowBytes,
    bool opaque, uint8_t *out)
{
    kernelsInUse().load(std::memory_order_relaxed)->down(rows, down, target, rowBytes, opaque, out);
}

// Baseline always succeeds. Any other request gets AVX2 only when the build has it and the
// processor supports it; otherwise the result is false and the set in use stays.
bool useCubicKernels(CubicKernels kernels)
{
    if (kernels == CubicKernels::Baseline) {
        // A sequentially consistent store; calls already running finish with the set they loaded.
        kernelsInUse() = &kBaseline;
        return true;
    }
#if defined(VARNOK_CUBIC_AVX2)
    if (hasAvx2()) {
        kernelsInUse() = &kAvx2;
        return true;
    }
#endif
    return false;
}

} // namespace platform::imaging
