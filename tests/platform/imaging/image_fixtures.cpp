/*
 * Builds every test input in memory. It makes synthetic QImages with predictable pixels and
 * encodes them with Qt's image writers. It also hand-assembles byte files: a header-only BMP, and
 * a two-image ICO spliced from two single-image ones. An animated GIF is written with giflib into
 * a QByteArray through a write callback. Encoding failures throw std::runtime_error, so a missing
 * writer stops the calling test instead of handing it empty bytes. frameColor and animatedGif
 * follow the same three-colour cycle, so decoder tests can check each frame against frameColor.
 */
#include "tests/platform/imaging/image_fixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <gif_lib.h>
#include <stdexcept>
#include <vector>

namespace imagingtest {

QImage gradientPicture(QSize size, bool withAlpha)
{
    QImage picture(size, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Columns from width / 2 on are half transparent; for width 17 that is columns 8 to
            // 16.
            const int alpha = (withAlpha && x >= size.width() / 2) ? 128 : 255;
            picture.setPixel(x, y,
                qRgba(x * 255 / qMax(1, size.width() - 1), y * 255 / qMax(1, size.height() - 1), 200, alpha));
        }
    }
    return picture;
}

QImage noisePicture(QSize size, QImage::Format format)
{
    QImage image(size, format);
    // A fixed seed gives the same pixels on every call, so two resampler runs can be compared byte
    // for byte.
    quint32 state = 12345u;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition.
            state = state * 1664525u + 1013904223u;
            const int alpha = format == QImage::Format_RGB32 ? 255 : int(state >> 24);
            // Scaling each channel by alpha / 255 with integer division keeps it at or below
            // alpha; a raw 255 with alpha 100 becomes 100.
            image.setPixel(x, y,
                qRgba(int((state >> 16) & 0xFF) * alpha / 255, int((state >> 8) & 0xFF) * alpha / 255,
                    int(state & 0xFF) * alpha / 255, alpha));
        }
    }
    return image;
}

QByteArray encode(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // JPEG is the only lossy format here; a high quality keeps the decoded pixels close to the
    // gradient.
    if (QByteArray(format) == "jpeg")
        writer.setQuality(95);
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode test picture as " + std::string(format));
    return bytes;
}

QByteArray bmpHeaderOnly(qint32 width, qint32 height, quint16 bitCount)
{
    constexpr int kFileHeader = 14;
    constexpr int kInfoHeader = 40;
    // 14 + 40 + 8 = 62 bytes, where the 8 are two 4-byte colour-table entries left zero except
    // where set below.
    QByteArray bytes(kFileHeader + kInfoHeader + 8, '\0');
    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    data[0] = 'B';
    data[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), data + 2);
    qToLittleEndian<quint32>(quint32(bytes.size()), data + 10); // the rows would start at the end
    // The info header size goes at offset 14, then the signed width at 18 and height at 22.
    qToLittleEndian<quint32>(kInfoHeader, data + 14);
    qToLittleEndian<qint32>(width, data + 18);
    qToLittleEndian<qint32>(height, data + 22);
    qToLittleEndian<quint16>(1, data + 26); // planes
    qToLittleEndian<quint16>(bitCount, data + 28);
    // Offset 58 is 14 + 40 + 4, the second table entry.
    qToLittleEndian<quint32>(0xFFFFFF, data + 58); // the second colour white; compression 0 (rows)
    return bytes;
}

QByteArray twoImageIcon()
{
    QImage redImage(16, 16, QImage::Format_ARGB32);
    redImage.fill(Qt::red);
    QImage blueImage(32, 32, QImage::Format_ARGB32);
    blueImage.fill(Qt::blue);
    const QByteArray red = encode(redImage, "ico");
    const QByteArray blue = encode(blueImage, "ico");
    // Each single-image file is a 6-byte directory, one 16-byte entry, then the image; the entry
    // ends with the image's size and offset.
    const QByteArray redData = red.mid(22);
    const QByteArray blueData = blue.mid(22);
    QByteArray entryRed = red.mid(6, 16);
    QByteArray entryBlue = blue.mid(6, 16);
    // The offset field sits at byte 12 of an entry; with two entries the directory is 6 + 32 = 38
    // bytes, so red's data starts at 38 and blue's right after red's data.
    qToLittleEndian<quint32>(6 + 32, entryRed.data() + 12);
    qToLittleEndian<quint32>(quint32(6 + 32 + redData.size()), entryBlue.data() + 12);
    // The reserved and type fields are taken from red's file, then the image count 2 is written as
    // a little-endian 16-bit value.
    QByteArray icon = red.left(4);
    icon.append(char(2)).append(char(0));
    icon += entryRed + entryBlue + redData + blueData;
    return icon;
}

QColor frameColor(int frame)
{
    // frame % 3 cycles through red, green and blue, the same order as palette indices 1 to 3 in
    // animatedGif.
    static const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    return colours[frame % 3];
}

namespace {

int appendToBytes(GifFileType *gif, const GifByteType *data, int length)
{
    // giflib hands back the UserData given to EGifOpen, here the QByteArray being built; returning
    // length reports every byte as written.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

} // namespace

QByteArray animatedGif(int frames)
{
    constexpr int width = 8;
    constexpr int height = 6;
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendToBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    // Index 0 is the transparent colour; frame i is filled with index 1 + i % 3, which is
    // frameColor(i).
    GifColorType colours[4] = { { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    ColorMapObject *map = GifMakeMapObject(4, colours);
    // Selects GIF89, which the graphics control extension written for each frame needs.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (int frame = 0; frame < frames; ++frame) {
        // Each frame gets a control block: no disposal, a delay of 10 hundredths of a second and
        // index 0 as transparent.
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 10;
        control.TransparentColor = 0;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        std::vector<GifPixelType> row(width, GifPixelType(1 + frame % 3));
        for (int y = 0; y < height; ++y) {
            // Only column 0 differs between frames: frame 0 writes the transparent index there and
            // later frames write their colour.
            row[0] = frame == 0 ? 0 : GifPixelType(1 + frame % 3);
            EGifPutLine(gif, row.data(), width);
        }
    }
    // Closing writes the trailer through appendToBytes, so bytes is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

} // namespace imagingtest
