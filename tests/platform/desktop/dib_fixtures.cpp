/*
 * Builds byte blocks for the DIB tests. dibHeader writes the BITMAPINFOHEADER fields little-endian
 * at their fixed offsets, appends the masks and zero-fills up to the header size. dibBlock uses it
 * to lay out a 32-bit top-down BI_BITFIELDS block from a picture, and shortBlock uses it for
 * headers whose size claims exceed their data. Fields that are not written stay zero.
 */
#include "tests/platform/desktop/dib_fixtures.h"

#include <QtEndian>

namespace desktoptest {

QByteArray dibHeader(const DibHeader &header, std::initializer_list<quint32> masks)
{
    QByteArray bytes(40, '\0');
    char *d = bytes.data();
    qToLittleEndian<quint32>(header.size, d);
    qToLittleEndian<qint32>(header.width, d + 4);
    qToLittleEndian<qint32>(header.height, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(header.bitCount, d + 14);
    qToLittleEndian<quint32>(header.compression, d + 16);
    qToLittleEndian<quint32>(header.colorsUsed, d + 32);
    // Masks always start at byte 40. With a 124-byte header and four masks the bytes reach 56 and
    // are zero-filled to 124. With a 40-byte header and three masks they reach 52 and no fill is
    // needed.
    bytes += words(masks);
    if (bytes.size() < qsizetype(header.size))
        bytes.resize(header.size, '\0');
    return bytes;
}

QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray bytes(qsizetype(4 * values.size()), '\0');
    char *d = bytes.data();
    for (const quint32 value : values) {
        qToLittleEndian<quint32>(value, d);
        d += 4;
    }
    return bytes;
}

QByteArray dibBlock(const QImage &picture, bool v5)
{
    // ARGB32 keeps one 32-bit word per pixel. On a little-endian host its bytes fall in the B, G,
    // R, A order that the masks describe.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    const int stride = straight.width() * 4;
    const quint32 headerSize = v5 ? 124 : 40;
    // A negative height marks the rows as top-down, and compression 3 selects bit fields.
    QByteArray block = dibHeader({ headerSize, straight.width(), -straight.height(), 32, 3 },
        v5 ? std::initializer_list<quint32> { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u }
           : std::initializer_list<quint32> { 0x00FF0000u, 0x0000FF00u, 0x000000FFu });
    // The image-size field at offset 20 holds stride × height, for example 12 × 2 = 24 for the 3x2
    // picture.
    qToLittleEndian<quint32>(quint32(stride * straight.height()), block.data() + 20);
    for (int y = 0; y < straight.height(); ++y)
        block.append(reinterpret_cast<const char *>(straight.constScanLine(y)), stride);
    return block;
}

QByteArray shortBlock(qint32 width, qint32 height, quint16 bitCount)
{
    // The appended NUL makes the block 41 bytes.
    return dibHeader({ 40, width, height, bitCount }) + '\0';
}

QImage smallPicture()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 255, 0, 128));
    picture.setPixel(2, 0, qRgba(0, 0, 255, 0));
    picture.setPixel(0, 1, qRgba(10, 20, 30, 255));
    picture.setPixel(1, 1, qRgba(40, 50, 60, 255));
    picture.setPixel(2, 1, qRgba(70, 80, 90, 255));
    return picture;
}

} // namespace desktoptest
