#include "platform/desktop/dib_format.h"

#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::desktop {

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kV2HeaderSize = 52;
constexpr int kV3HeaderSize = 56;
constexpr int kV4HeaderSize = 108;
constexpr int kV5HeaderSize = 124;
// The colour masks start here whatever the header: right behind a 40-byte one, inside the others.
constexpr int kMaskOffset = 40;
constexpr int kAlphaMaskOffset = 52;
constexpr int kColorsUsedOffset = 32;
constexpr int kCompressionOffset = 16;

// The escapes of run-length data (a zero count, then one of these).
constexpr uchar kEndOfLine = 0;
constexpr uchar kEndOfPicture = 1;
constexpr uchar kDelta = 2;

// Qt's BMP reader makes nothing of bit fields with a mask of all 32 bits.
constexpr quint32 kWholeMask = 0xFFFFFFFFu;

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

bool isRunLength(uint32_t compression)
{
    return compression == kRle8 || compression == kRle4;
}

// The compressions this layer reads, each with the bit counts it is defined for. JPEG and PNG
// data (4, 5) are valid in the format, but nothing here decodes them.
bool knownCompression(uint32_t compression, int bitCount, int headerSize)
{
    switch (compression) {
    case kRgb:
        return true;
    case kRle8:
        return bitCount == 8;
    case kRle4:
        return bitCount == 4;
    case kBitFields:
        return bitCount == 16 || bitCount == 32;
    case kAlphaBitFields:
        // Four masks: behind a 40-byte header, or inside one with room for them (a 52-byte header
        // holds three).
        return (bitCount == 16 || bitCount == 32) && headerSize != kV2HeaderSize;
    default:
        return false;
    }
}

// How many colour masks the block carries (in or behind its header) for its compression.
int maskCount(const DibLayout &layout)
{
    if (layout.compression != kBitFields && layout.compression != kAlphaBitFields)
        return 0;
    const bool alphaMask = layout.compression == kAlphaBitFields || layout.headerSize >= kV3HeaderSize;
    return alphaMask ? 4 : 3;
}

// Where the header and the masks end: the colour table starts there.
qint64 masksEnd(const DibLayout &layout)
{
    return layout.headerSize == kInfoHeaderSize ? kInfoHeaderSize + 4 * maskCount(layout) : layout.headerSize;
}

// One of the two 4-bit indexes of a byte, the high one first.
uchar nibble(uchar pair, bool second)
{
    return second ? pair & 0x0F : pair >> 4;
}

// Walks run-length data code by code and, when there is a picture (Format_Indexed8, the block's
// size), writes the indexes into it. Runs past the end of a row and deltas past the picture write
// nothing there. False when the bytes end inside a code, or before an end of picture while rows
// are left.
bool readRunLength(const QByteArray &dib, const DibLayout &layout, QImage *picture)
{
    const auto *data = reinterpret_cast<const uchar *>(dib.constData());
    const qint64 end = dib.size();
    const bool fourBits = layout.compression == kRle4;
    qint64 at = layout.pixelOffset;
    qint64 x = 0;
    qint64 y = 0; // in the order of the data: from the bottom row unless the block is top-down
    auto put = [&](qint64 count, auto indexAt) {
        if (picture) {
            uchar *line = picture->scanLine(int(layout.topDown ? y : layout.height - 1 - y));
            for (qint64 i = 0; i < count && x + i < layout.width; ++i)
                line[x + i] = indexAt(i);
        }
        x += count;
    };
    while (y < layout.height) {
        if (end - at < 2)
            return false;
        const uchar count = data[at];
        const uchar code = data[at + 1];
        at += 2;
        if (count != 0) {
            // One index repeated; in 4-bit data two alternate.
            put(count, [&](qint64 i) { return fourBits ? nibble(code, i % 2) : code; });
            continue;
        }
        if (code == kEndOfLine) {
            x = 0;
            ++y;
        } else if (code == kEndOfPicture) {
            return true;
        } else if (code == kDelta) {
            if (end - at < 2)
                return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // `code` indexes as they are, padded to an even number of bytes.
            const qint64 bytes = fourBits ? (code + 1) / 2 : code;
            const qint64 padded = (bytes + 1) & ~qint64(1);
            if (end - at < padded)
                return false;
            const uchar *run = data + at;
            put(code, [&](qint64 i) { return fourBits ? nibble(run[i / 2], i % 2) : run[i]; });
            at += padded;
        }
    }
    return true;
}

// The block's colour table, as many colours as its bit count indexes (missing ones black).
QList<QRgb> colourTable(const QByteArray &dib, const DibLayout &layout)
{
    const qint64 first = masksEnd(layout);
    QList<QRgb> table(qsizetype(1) << layout.bitCount, qRgb(0, 0, 0));
    for (qsizetype i = 0; i < table.size() && first + 4 * (i + 1) <= layout.pixelOffset; ++i) {
        const quint32 bgr = readAt<quint32>(dib, first + 4 * i);
        table[i] = qRgb(int(bgr >> 16) & 0xFF, int(bgr >> 8) & 0xFF, int(bgr) & 0xFF);
    }
    return table;
}

// Qt 6.4's BMP reader leaves the pixels that run-length data skips as the memory held them, so
// these blocks are decoded here.
QImage runLengthPicture(const QByteArray &dib, const DibLayout &layout)
{
    // A few bytes can claim any size: the bound Qt's own readers keep.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && ((qint64(layout.width) + 3) & ~qint64(3)) * layout.height > limit)
        return QImage();
    QImage picture(layout.width, layout.height, QImage::Format_Indexed8);
    if (picture.isNull())
        return QImage();
    // What the data skips (a delta, an early end of line or of picture) takes the first colour.
    picture.fill(0);
    picture.setColorTable(colourTable(dib, layout));
    readRunLength(dib, layout, &picture);
    return picture;
}

// A BITMAPFILEHEADER in front of the block. Empty when the file would be too long for one.
QByteArray withFileHeader(const QByteArray &block, qint64 pixelOffset)
{
    if (qint64(block.size()) + kFileHeaderSize > std::numeric_limits<quint32>::max())
        return QByteArray();
    QByteArray file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(block.size() + kFileHeaderSize), file.data() + 2);
    qToLittleEndian<quint32>(quint32(pixelOffset + kFileHeaderSize), file.data() + 10);
    file += block;
    return file;
}

// The BMP file Qt's reader reads as this layer reads the block. Measured with Qt 6.4: the reader
// knows headers of 40, 108 and 124 bytes and takes any other size for the 12-byte core header (a
// 56-byte one came out 3 x 31232 pixels), and it knows no alpha bit fields. Such a block gets a
// 108-byte header of the same fields and masks, with plain bit fields. A block that counts more
// colours than its bit count indexes gets that many counted (the 1-bit reader warned once for
// each past the second), and an alpha mask of all 32 bits, which the reader refuses, names no
// alpha, as with the 32-bit blocks read here. The colour table and the rows follow unchanged.
QByteArray qtBmpFile(const QByteArray &dib, const DibLayout &layout)
{
    const bool ownHeader = layout.headerSize == kV2HeaderSize || layout.headerSize == kV3HeaderSize
        || layout.compression == kAlphaBitFields;
    const quint32 colorsUsed = readAt<quint32>(dib, kColorsUsedOffset);
    const bool tooManyColours = layout.bitCount <= 8 && colorsUsed > (quint32(1) << layout.bitCount);
    const bool wholeAlphaMask
        = maskCount(layout) == 4 && readAt<quint32>(dib, kAlphaMaskOffset) == kWholeMask;
    if (!ownHeader && !tooManyColours && !wholeAlphaMask)
        return withFileHeader(dib, layout.pixelOffset);
    const qint64 rest = masksEnd(layout);
    QByteArray header = ownHeader ? dib.left(kInfoHeaderSize) + dib.mid(kMaskOffset, 4 * maskCount(layout))
                                  : dib.left(rest);
    if (ownHeader) {
        header.resize(kV4HeaderSize, '\0');
        qToLittleEndian<quint32>(kV4HeaderSize, header.data());
    }
    if (layout.compression == kAlphaBitFields)
        qToLittleEndian<quint32>(kBitFields, header.data() + kCompressionOffset);
    if (tooManyColours)
        qToLittleEndian<quint32>(quint32(1) << layout.bitCount, header.data() + kColorsUsedOffset);
    if (wholeAlphaMask)
        qToLittleEndian<quint32>(0, header.data() + kAlphaMaskOffset);
    return withFileHeader(header + dib.mid(rest), layout.pixelOffset - rest + header.size());
}

} // namespace

bool parseDib(const QByteArray &dib, DibLayout *layout)
{
    if (dib.size() < kInfoHeaderSize)
        return false;
    DibLayout out;
    out.headerSize = int(readAt<quint32>(dib, 0));
    if (out.headerSize != kInfoHeaderSize && out.headerSize != kV2HeaderSize
        && out.headerSize != kV3HeaderSize && out.headerSize != kV4HeaderSize
        && out.headerSize != kV5HeaderSize)
        return false;
    if (dib.size() < out.headerSize)
        return false;
    const qint32 width = readAt<qint32>(dib, 4);
    const qint32 height = readAt<qint32>(dib, 8);
    const quint16 planes = readAt<quint16>(dib, 12);
    out.bitCount = readAt<quint16>(dib, 14);
    out.compression = readAt<quint32>(dib, kCompressionOffset);
    const quint32 colorsUsed = readAt<quint32>(dib, kColorsUsedOffset);
    // INT_MIN has no positive counterpart.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return false;
    if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 16
        && out.bitCount != 24 && out.bitCount != 32)
        return false;
    if (!knownCompression(out.compression, out.bitCount, out.headerSize))
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.topDown = height < 0;

    qint64 offset = masksEnd(out);
    const qint64 colors
        = colorsUsed ? qint64(colorsUsed) : (out.bitCount <= 8 ? (qint64(1) << out.bitCount) : 0);
    if (colors > 256 && out.bitCount <= 8)
        return false;
    offset += colors * 4;
    out.pixelOffset = offset;
    if (offset > dib.size())
        return false;
    // A colour mask of all 32 bits: no reader here takes one (an alpha mask of all 32 bits is read
    // as none).
    for (int i = 0; i < std::min(maskCount(out), 3); ++i) {
        if (readAt<quint32>(dib, kMaskOffset + 4 * i) == kWholeMask)
            return false;
    }
    if (isRunLength(out.compression)) {
        if (!readRunLength(dib, out, nullptr))
            return false;
    } else {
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
    if (!parseDib(dib, &layout))
        return QByteArray();
    return withFileHeader(dib, layout.pixelOffset);
}

QImage imageFromDib(const QByteArray &dib)
{
    DibLayout layout;
    if (!parseDib(dib, &layout))
        return QImage();
    if (isRunLength(layout.compression))
        return runLengthPicture(dib, layout);
    const bool plain32 = layout.bitCount == 32
        && (layout.compression == kRgb
            || (layout.compression == kBitFields && standardMasks(dib, kMaskOffset)));
    if (!plain32) {
        // Palettes, 16/24-bit rows and other bit fields: Qt's BMP reader knows them.
        return QImage::fromData(qtBmpFile(dib, layout), "BMP");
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
    if (layout.headerSize >= kV3HeaderSize && layout.compression == kBitFields)
        anyAlpha = readAt<quint32>(dib, kAlphaMaskOffset) == 0xFF000000u;
    return anyAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace platform::desktop
