#pragma once

// Fixtures shared by the loading and imaging benchmarks: the two pictures every loader is timed
// on, Qt decoding and scaling the same bytes (the yardstick), and a counter of the page faults an
// iteration costs (fresh pixel memory is paid for in faults, which CPU time alone hides).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <benchmark/benchmark.h>

namespace bench {

struct Picture
{
    QByteArray bytes;
    QSize own;
    // The size the scaled runs ask for.
    QSize scaled;
};

// 0: a 900 x 700 photo-like JPEG (quality 90), 1: a 173 x 250 PNG with half-transparent rows.
// Shrinking the JPEG halves it; the PNG is scaled to 120 x 173.
const Picture &picture(int index);

// Photo-like content (gradients, noise, a shape), so that the codecs have real work.
QImage photoLike(QSize size, bool alpha);
QByteArray encoded(const QImage &image, const char *format);

// QImageReader over the bytes, QImage::scaled (smooth) when the size differs, and, with
// premultiplied, a conversion to ARGB32_Premultiplied (what a loader hands to the screen).
QImage qtDecode(const QByteArray &bytes, QSize target, bool premultiplied);

// Reports the minor page faults per iteration as the counter "faults" when it goes out of scope.
class FaultCounter
{
public:
    explicit FaultCounter(benchmark::State &state);
    ~FaultCounter();
    FaultCounter(const FaultCounter &) = delete;
    FaultCounter &operator=(const FaultCounter &) = delete;

private:
    benchmark::State &m_state;
    long m_start;
};

} // namespace bench
