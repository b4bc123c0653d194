#include "platform/desktop/dib_format.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace platform::desktop {

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr int kFileHeaderSize = 14;

template <typename T> T readAt(const QByteArray &bytes, qint64 offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

bool standardMasks(const QByteArray &dib, qint64 maskOffset)
{
    return readAt<quint32>(dib, maskOffset) == 0x00FF0000u
        && readAt<quint32>(dib, maskOffset + 4) == 0x0000FF00u
        && readAt<quint32>(dib, maskOffset + 8) == 0x000000FFu;
}

} // namespace

bool parseDib(const QByteArray &dib, DibLayout *layout)
{
    if (dib.size() < 40)
        return false;
    DibLayout out;
    out.headerSize = int(readAt<quint32>(dib, 0));
    if (out.headerSize != 40 && out.headerSize != 52 && out.headerSize != 56 && out.headerSize != 108
        && out.headerSize != 124)
        return false;
    if (dib.size() < out.headerSize)
        return false;
    const qint32 width = readAt<qint32>(dib, 4);
    const qint32 height = readAt<qint32>(dib, 8);
    const quint16 planes = readAt<quint16>(dib, 12);
    out.bitCount = readAt<quint16>(dib, 14);
    out.compression = readAt<quint32>(dib, 16);
    const quint32 colorsUsed = readAt<quint32>(dib, 32);
    // INT_MIN has no positive counterpart.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return false;
    if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 16
        && out.bitCount != 24 && out.bitCount != 32)
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.topDown = height < 0;

    qint64 offset = out.headerSize;
    if (out.headerSize == 40 && out.compression == kBitFields)
        offset += 12;
    else if (out.headerSize == 40 && out.compression == kAlphaBitFields)
        offset += 16;
    const qint64 colors
        = colorsUsed ? qint64(colorsUsed) : (out.bitCount <= 8 ? (qint64(1) << out.bitCount) : 0);
    if (colors > 256 && out.bitCount <= 8)
        return false;
    offset += colors * 4;
    out.pixelOffset = offset;
    if (offset > dib.size())
        return false;
    if (out.compression == kRgb || out.compression == kBitFields || out.compression == kAlphaBitFields) {
        // Compared by division: 2^31 rows of 2^33 bytes are more than 64 bits can count.
        const qint64 stride = ((qint64(out.width) * out.bitCount + 31) / 32) * 4;
        if (out.height > (dib.size() - offset) / stride)
            return false;
    }
    *layout = out;
    return true;
}

QByteArray bmpFileFromDib(const QByteArray &dib)
{
    DibLayout layout;
    if (!parseDib(dib, &layout) || qint64(dib.size()) + kFileHeaderSize > std::numeric_limits<quint32>::max())
        return QByteArray();
    QByteArray file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(dib.size() + kFileHeaderSize), file.data() + 2);
    qToLittleEndian<quint32>(quint32(layout.pixelOffset + kFileHeaderSize), file.data() + 10);
    file += dib;
    return file;
}

QImage imageFromDib(const QByteArray &dib)
{
    DibLayout layout;
    if (!parseDib(dib, &layout))
        return QImage();
    const bool plain32 = layout.bitCount == 32
        && (layout.compression == kRgb || (layout.compression == kBitFields && standardMasks(dib, 40)));
    if (!plain32) {
        // Palettes, 16/24-bit rows and run-length data: Qt's BMP reader knows them.
        return QImage::fromData(bmpFileFromDib(dib), "BMP");
    }
    QImage image(layout.width, layout.height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    const qint64 stride = qint64(layout.width) * 4;
    bool anyAlpha = false;
    for (int row = 0; row < layout.height; ++row) {
        const int sourceRow = layout.topDown ? row : layout.height - 1 - row;
        const uchar *from
            = reinterpret_cast<const uchar *>(dib.constData()) + layout.pixelOffset + stride * sourceRow;
        uchar *to = image.scanLine(row);
        std::memcpy(to, from, size_t(stride));
        for (qint64 i = 3; !anyAlpha && i < stride; i += 4)
            anyAlpha = from[i] != 0;
    }
    // A header that names an alpha mask says whether alpha is meant; without one, alpha is meant
    // when some pixel has any.
    if (layout.headerSize >= 56 && layout.compression == kBitFields)
        anyAlpha = readAt<quint32>(dib, 52) == 0xFF000000u;
    return anyAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace platform::desktop
