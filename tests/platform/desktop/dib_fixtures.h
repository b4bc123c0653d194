#pragma once

#include <QByteArray>
#include <QImage>

namespace desktoptest {

// A 32-bit top-down packed DIB of a straight-alpha picture, laid out as the picture control
// copies it: a 40-byte header with BI_BITFIELDS and three masks, or a 124-byte V5 header with an
// alpha mask.
QByteArray dibBlock(const QImage &picture, bool v5);
// A 3x2 picture with one half-transparent and one fully transparent pixel.
QImage smallPicture();

} // namespace desktoptest
