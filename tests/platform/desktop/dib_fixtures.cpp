#include "tests/platform/desktop/dib_fixtures.h"

#include <QtEndian>

namespace desktoptest {

QByteArray dibBlock(const QImage &picture, bool v5)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    const int headerSize = v5 ? 124 : 52;
    const int stride = straight.width() * 4;
    QByteArray block(headerSize + stride * straight.height(), '\0');
    char *d = block.data();
    qToLittleEndian<quint32>(v5 ? 124 : 40, d);
    qToLittleEndian<qint32>(straight.width(), d + 4);
    qToLittleEndian<qint32>(-straight.height(), d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(32, d + 14);
    qToLittleEndian<quint32>(3, d + 16);
    qToLittleEndian<quint32>(quint32(stride * straight.height()), d + 20);
    qToLittleEndian<quint32>(0x00FF0000u, d + 40);
    qToLittleEndian<quint32>(0x0000FF00u, d + 44);
    qToLittleEndian<quint32>(0x000000FFu, d + 48);
    if (v5)
        qToLittleEndian<quint32>(0xFF000000u, d + 52);
    for (int y = 0; y < straight.height(); ++y)
        memcpy(d + headerSize + y * stride, straight.constScanLine(y), size_t(stride));
    return block;
}

QByteArray shortBlock(qint32 width, qint32 height, quint16 bitCount)
{
    QByteArray block(41, '\0');
    char *d = block.data();
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(width, d + 4);
    qToLittleEndian<qint32>(height, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(bitCount, d + 14);
    return block;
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
