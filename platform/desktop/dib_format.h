#pragma once

// Packed device-independent bitmaps (a header, optional colour masks and table, then the pixel
// rows), the clipboard's picture blocks, read so that other programs can be offered the same
// picture as a BMP file and as an image. Every read is bounds-checked: any bytes are safe.

#include <QByteArray>
#include <QImage>

namespace platform::desktop {

struct DibLayout
{
    int headerSize = 0;
    int width = 0;
    int height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = 0;
    // Where the pixel rows start, from the start of the block.
    qint64 pixelOffset = 0;
};

// False when the bytes are not a complete packed DIB of a header size, bit count and compression
// this layer knows: uncompressed (any bit count), run-length (8 bits, 4 bits), bit fields and
// alpha bit fields (16 and 32 bits). Uncompressed pixel rows must all be there; run-length data
// must reach an end of picture or the end of its last row, no code cut off.
bool parseDib(const QByteArray &dib, DibLayout *layout);
// The BMP file of a packed DIB: a 14-byte BITMAPFILEHEADER, then the block unchanged. Empty when
// the block is not a DIB.
QByteArray bmpFileFromDib(const QByteArray &dib);
// The picture of a packed DIB. 32-bit blocks keep their alpha as straight (not premultiplied)
// alpha, Format_ARGB32, unless every alpha byte is 0 (a DIB that carries no alpha): then they are
// opaque, Format_RGB32. Run-length blocks are Format_Indexed8, the pixels their data skips in the
// first colour. Null when the block is not a DIB, or its picture too large to make: past the
// allocation bound of Qt's image readers, which run-length blocks keep as well.
QImage imageFromDib(const QByteArray &dib);

} // namespace platform::desktop
