// Fuzz target: AlphaImage's clipboard export (GdipSetClipboardDib, GdipSetClipboardDibV5) of
// pictures built from the input (fuzz::ClipboardLayout): bitmaps with and without alpha, icons,
// both kinds of metafile with any declared extent, DIB sections, monochrome bitmaps, an empty
// picture or none, under any key colour. Contract:
//  - no picture, or an empty one, gives false and no new error;
//  - a bitmap, icon or DIB section, or a metafile whose extent is a sensible size, gives true and
//    no new error, and the clipboard then holds one 32-bpp top-down block of the format asked for:
//    its header, the picture's size (metafiles: the header's own), and exactly its rows; an opaque
//    bitmap's pixels are opaque;
//  - once the clipboard is emptied, no graphics object, picture, global block or window is left.

#include "fuzz/support/alpha_image_support.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/input_layouts.h"

#include "platform/core/platform_error.h"
#include "platform/desktop/clipboard.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/picture/std_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace desk = platform::desktop;
namespace gfx = platform::graphics;
namespace pic = platform::picture;
using Layout = fuzz::ClipboardLayout;

namespace {

// A metafile extent of 2 to 4096 pixels a side must export; outside, the export may refuse with an
// error (but must stay within memory). Not 1: the control rounds HIMETRIC its own way.
constexpr int kSensibleMinPixels = 2;
constexpr int kSensibleMaxPixels = 4096;
constexpr double kPlayableSide = 0x7FFF;
constexpr double kMaxPlayedPixels = 2048.0 * 2048.0;
constexpr int kDibHeaderBytes = 40 + 12;
constexpr int kDibV5HeaderBytes = 124;

QImage imageFrom(const QByteArray &bytes, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const qsizetype at = (qsizetype(y) * w + x) * 4;
            row[x] = bytes.size() >= 4
                ? qFromLittleEndian<uint32_t>(bytes.constData() + at % (bytes.size() & ~3))
                : 0xFF808080u;
        }
    }
    return image;
}

QPicture recordingOf(const QImage &image)
{
    QPicture recording;
    QPainter painter(&recording);
    painter.drawImage(0, 0, image);
    painter.setPen(QColor(image.pixel(0, 0)));
    painter.drawEllipse(QRect(QPoint(0, 0), image.size()));
    return recording;
}

// Wraps a handle in a picture that owns it; destroys the handle when the picture cannot be made.
pic::StdPicturePtr owningPicture(const pic::PICTDESC &desc, void (*destroy)(const pic::PICTDESC &))
{
    pic::StdPicturePtr picture;
    if (pic::OleCreatePictureIndirect(&desc, true, &picture) < 0 || !picture) {
        destroy(desc);
        return nullptr;
    }
    return picture;
}

pic::StdPicturePtr dibSection(const QImage &image, uint8_t options)
{
    gfx::BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(gfx::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width();
    info.bmiHeader.biHeight = (options & 1) ? image.height() : -image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = gfx::BI_RGB;
    void *bits = nullptr;
    gfx::HBITMAP dib = gfx::CreateDIBSection(nullptr, &info, gfx::DIB_RGB_COLORS, &bits, nullptr, 0);
    fuzz::require(dib && bits, "a small DIB section is made");
    std::memcpy(bits, image.constBits(), size_t(image.sizeInBytes()));
    pic::PICTDESC desc;
    desc.picType = pic::PICTYPE_BITMAP;
    desc.bmp = { dib, nullptr };
    return owningPicture(desc, [](const pic::PICTDESC &d) { gfx::DeleteObject(d.bmp.hbitmap); });
}

pic::StdPicturePtr monoBitmap(const QByteArray &bytes, int w, int h)
{
    const int stride = (w + 15) / 16 * 2;
    QByteArray bits(qsizetype(stride) * h, '\0');
    for (qsizetype i = 0; i < bits.size() && !bytes.isEmpty(); ++i)
        bits[i] = bytes[i % bytes.size()];
    pic::PICTDESC desc;
    desc.picType = pic::PICTYPE_BITMAP;
    desc.bmp = { gfx::CreateBitmap(w, h, 1, 1, bits.constData()), nullptr };
    fuzz::require(desc.bmp.hbitmap, "a small monochrome bitmap is made");
    return owningPicture(desc, [](const pic::PICTDESC &d) { gfx::DeleteObject(d.bmp.hbitmap); });
}

// A declared extent as the target plays it. Pictures the platform plays (up to 32767 pixels a
// side) are kept to kMaxPlayedPixels: a bigger one exports too, but takes seconds under the
// sanitizers and would only slow the run. Larger extents stay as they are: the export must refuse
// them without making their pixels.
void boundPlayedExtent(int32_t &extentX, int32_t &extentY)
{
    const double w = std::abs(double(pic::himetricToPixels(extentX)));
    const double h = std::abs(double(pic::himetricToPixels(extentY)));
    if (w > kPlayableSide || h > kPlayableSide || w * h <= kMaxPlayedPixels)
        return;
    const double shrink = std::sqrt(kMaxPlayedPixels / (w * h));
    extentX = int32_t(extentX * shrink);
    extentY = int32_t(extentY * shrink);
}

pic::StdPicturePtr metafile(const QImage &image, int32_t extentX, int32_t extentY)
{
    boundPlayedExtent(extentX, extentY);
    const QRectF frame(QPointF(0, 0), QSizeF(image.size()));
    pic::PICTDESC desc;
    desc.picType = pic::PICTYPE_METAFILE;
    desc.wmf = { gfx::createMetaFile(recordingOf(image), frame),
        extentX ? extentX : pic::pixelsToHimetric(image.width()),
        extentY ? extentY : pic::pixelsToHimetric(image.height()) };
    fuzz::require(desc.wmf.hmeta, "a metafile is made");
    return owningPicture(desc, [](const pic::PICTDESC &d) { gfx::DeleteMetaFile(d.wmf.hmeta); });
}

pic::StdPicturePtr pictureFor(const Layout &p, const QByteArray &bytes)
{
    const int w = 1 + p.width;
    const int h = 1 + p.height;
    const QImage image = imageFrom(bytes, w, h);
    switch (p.kind % Layout::KindCount) {
    case Layout::Nothing:
        return nullptr;
    case Layout::EmptyPicture: {
        pic::PICTDESC desc;
        pic::StdPicturePtr picture;
        fuzz::require(pic::OleCreatePictureIndirect(&desc, true, &picture) >= 0, "an empty picture is made");
        return picture;
    }
    case Layout::OpaqueBitmap:
        return pic::pictureFromImageAsBitmap(image, false);
    case Layout::AlphaBitmap:
        return pic::pictureFromImageAsBitmap(image, true);
    case Layout::Icon:
        return pic::pictureFromImageAsIcon(image, false);
    case Layout::AlphaIcon:
        return pic::pictureFromImageAsIcon(image, true);
    case Layout::EnhMetafile:
        return pic::pictureFromRecording(recordingOf(image), image.size(), true);
    case Layout::Metafile:
        return metafile(image, p.extentX, p.extentY);
    case Layout::DibSection:
        return dibSection(image, p.dibOptions);
    default:
        return monoBitmap(bytes, w, h);
    }
}

bool mustExport(const Layout &p, const pic::StdPicturePtr &picture)
{
    if (!picture || picture->Type() == pic::PICTYPE_NONE)
        return false;
    const QSize size = picture->pixelSize();
    if (p.kind % Layout::KindCount == Layout::Metafile)
        return std::min(size.width(), size.height()) >= kSensibleMinPixels
            && std::max(size.width(), size.height()) <= kSensibleMaxPixels;
    return true;
}

// The block as the desktop clipboard offers it to other programs.
QByteArray clipboardBlock(uint32_t format)
{
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    return offered ? offered->data(desk::clipboardMimeType(format)) : QByteArray();
}

void checkBlock(const QByteArray &block, bool v5, const Layout &p, const pic::StdPicturePtr &picture)
{
    const int headerBytes = v5 ? kDibV5HeaderBytes : kDibHeaderBytes;
    fuzz::require(block.size() >= headerBytes, "the clipboard holds the block");
    const auto u32 = [&](int at) { return qFromLittleEndian<uint32_t>(block.constData() + at); };
    const auto i32 = [&](int at) { return qFromLittleEndian<int32_t>(block.constData() + at); };
    fuzz::require(u32(0) == uint32_t(v5 ? kDibV5HeaderBytes : 40), "the block has the header of its format");
    fuzz::require(qFromLittleEndian<uint16_t>(block.constData() + 14) == 32, "the block has 32 bits a pixel");
    const int32_t width = i32(4);
    const int32_t height = -i32(8);
    fuzz::require(width > 0 && height > 0, "the block's rows are top-down and not empty");
    fuzz::require(int64_t(block.size()) == headerBytes + int64_t(width) * height * 4,
        "the block holds its header and exactly its rows");
    const int kind = p.kind % Layout::KindCount;
    if (kind != Layout::Metafile && kind != Layout::EnhMetafile)
        fuzz::require(QSize(width, height) == picture->pixelSize(), "the block has the picture's size");
    if (kind == Layout::OpaqueBitmap) {
        for (qsizetype at = headerBytes + 3; at < block.size(); at += 4)
            fuzz::require(uchar(block[at]) == 0xFF, "an opaque bitmap's pixels go out opaque");
    }
}

void emptyClipboard()
{
    fuzz::require(desk::OpenClipboard(0) && desk::EmptyClipboard(), "the clipboard empties");
    desk::CloseClipboard();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    fuzz::fuzzedImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::LiveObjects before = fuzz::LiveObjects::now();
    fuzz::InputReader reader(data, size);
    const auto p = fuzz::readLayout<Layout>(reader);
    AlphaImage &img = fuzz::fuzzedImage();
    try {
        img.setMaskColor(p.maskColor);
    } catch (const platform::PlatformError &) {
        // a key colour the property refuses; the export then keys on the one it had
    }
    {
        const pic::StdPicturePtr picture = pictureFor(p, reader.rest());
        const bool v5 = p.dibV5 & 1;
        const QString sentinel = fuzz::markLastError(img);
        const bool exported = v5 ? img.GdipSetClipboardDibV5(picture) : img.GdipSetClipboardDib(picture);
        if (mustExport(p, picture) && !exported)
            fuzz::fail(
                QStringLiteral("a picture of kind %1 did not export: %2").arg(p.kind).arg(img.LastError()));
        if (!picture || picture->Type() == pic::PICTYPE_NONE)
            fuzz::require(!exported, "nothing to export gives false");
        if (mustExport(p, picture) || !picture || picture->Type() == pic::PICTYPE_NONE)
            fuzz::require(img.LastError() == sentinel, "an export that must not fail recorded no error");
        if (exported)
            checkBlock(clipboardBlock(v5 ? desk::CF_DIBV5 : desk::CF_DIB), v5, p, picture);
    }
    emptyClipboard();
    fuzz::requireNothingLeft(before, "exporting a picture");
    return 0;
}
