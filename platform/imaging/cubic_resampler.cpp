#include "platform/imaging/cubic_resampler.h"

#include "platform/imaging/cubic_kernels.h"
#include "platform/imaging/parallel_bands.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace platform::imaging {

namespace {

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
void resampleBand(const BandImages &images, const CubicFilter &across, const CubicFilter &down, bool opaque,
    int firstRow, int endRow)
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
                cubicFilterAcross(images.input + row * images.inputStride, images.sourceWidth, across,
                    window.data(), narrowed);
                held[slot] = row;
            }
            rows[size_t(tap)] = narrowed;
        }
        cubicFilterDown(rows.data(), down, y, rowBytes, opaque, images.target + y * images.targetStride);
    }
}

} // namespace

int cubicBandCount(QSize size)
{
    // A band of fewer target pixels than this costs more to hand to another thread (waking it,
    // and the source rows at its edges filtered twice) than it saves: measured on a 450 x 350
    // target, two bands took less process time than eight, and as little wall time.
    constexpr qsizetype kMinimumBandPixels = 64 * 1024;
    // Fewer rows than this per band would filter more source rows twice than it shares out.
    constexpr int kMinimumBandRows = 16;
    if (size.isEmpty())
        return 1;
    const qsizetype pixels = qsizetype(size.width()) * size.height();
    const int byPixels = int(std::min<qsizetype>(pixels / kMinimumBandPixels, 1024));
    return std::max(1, std::min({ QThread::idealThreadCount(), size.height() / kMinimumBandRows, byPixels }));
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
        const CubicFilter across = buildCubicFilter(source.width(), size.width(), widenWhenShrinking);
        const CubicFilter down = buildCubicFilter(source.height(), height, widenWhenShrinking);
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
