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
QImage resampleCubic(const QImage &source, QSize size, bool widenWhenShrinking);

} // namespace platform::imaging
