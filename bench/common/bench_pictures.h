#pragma once

// Fixtures shared by the loading and imaging benchmarks: the two pictures every loader is timed
// on, and Qt decoding and scaling the same bytes (the yardstick).

#include "bench/common/bench_support.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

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

} // namespace bench
