#pragma once

#include <QByteArray>
#include <QImage>

namespace desktoptest {

// A 32-bit top-down packed DIB of a straight-alpha picture, laid out as the picture control
// copies it: a 40-byte header with BI_BITFIELDS and three masks, or a 124-byte V5 header with an
// alpha mask.
QByteArray dibBlock(const QImage &picture, bool v5);
// A 41-byte block: a 40-byte header (uncompressed rows, no colour table) of the size and bit
// count given, and one byte where the rows would start.
QByteArray shortBlock(qint32 width, qint32 height, quint16 bitCount);
// A 3x2 picture with one half-transparent and one fully transparent pixel.
QImage smallPicture();

} // namespace desktoptest
