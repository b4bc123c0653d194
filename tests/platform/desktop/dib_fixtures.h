#pragma once

#include <QByteArray>
#include <QImage>
#include <initializer_list>

namespace desktoptest {

// The header fields the tests vary; the others are zero (planes 1).
struct DibHeader
{
    quint32 size = 40;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 colorsUsed = 0;
};

// A packed DIB's header with the colour masks from byte 40 on: inside a longer header, behind a
// 40-byte one. Zero-filled to the header's size.
QByteArray dibHeader(const DibHeader &header, std::initializer_list<quint32> masks = {});
// Little-endian 32-bit words: masks, colour tables (0x00RRGGBB), 32-bit pixels.
QByteArray words(std::initializer_list<quint32> values);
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
