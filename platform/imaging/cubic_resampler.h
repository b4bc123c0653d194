#pragma once

#include <QImage>
#include <QSize>

namespace platform::imaging {

// Separable cubic (Catmull-Rom) resampling of a 32bppBGR (QImage::Format_RGB32) or premultiplied
// 32bppPBGRA (Format_ARGB32_Premultiplied) image; the result has the same format. With
// `widenWhenShrinking` the filter grows with the reduction factor, so that shrinking averages
// every source pixel instead of sampling a few. Colours are clamped to their alpha, so the
// overshoot of the cubic never makes an invalid premultiplied pixel. A null image when memory
// runs out or the format is another one.
// Large targets are computed in bands of rows on the calling thread and threads of Qt's global
// pool (see cubicBandCount and runInBands); the call returns when every band is done. The source
// must not be changed by another thread meanwhile.
QImage resampleCubic(const QImage &source, QSize size, bool widenWhenShrinking);

// resampleCubic with its target rows split into `bands` bands (clamped to 1..height), shared out
// between the calling thread and the pool. Every band count gives the same bytes; resampleCubic
// uses cubicBandCount(size).
QImage resampleCubicInBands(const QImage &source, QSize size, bool widenWhenShrinking, int bands);

// The bands resampleCubic uses for a target size: up to QThread::idealThreadCount(), with at
// least 64K pixels and 16 rows in each (one below that).
int cubicBandCount(QSize size);

} // namespace platform::imaging
