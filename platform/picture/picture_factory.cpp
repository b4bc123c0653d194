/*
 * Builds picture objects from Qt images, QPicture recordings and files. Images are copied into a
 * top-down 32-bpp DIB section; icons also get a 1-bpp mask built from the alpha channel;
 * recordings become enhanced or old-style metafiles. Each maker hands its new GDI handle to
 * OleCreatePictureIndirect with ownership through pictureOwning, which frees the handle itself
 * when no picture comes of it, so a failed call leaves no handle behind. LoadPicture picks the
 * maker from the file extension or the reader's format and turns failures into PlatformError
 * codes.
 */
#include "platform/picture/std_picture.h"

#include "platform/core/platform_error.h"
#include "platform/graphics/gdi_objects.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPicture>
#include <cstring>

namespace platform::picture {

namespace {

// A top-down 32-bpp DIB section holding pixels as a GDI bitmap does: premultiplied with alpha, or
// the colours with alpha bytes 0.
HBITMAP dibFromImage(const QImage &image, bool keepAlpha)
{
    graphics::BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(graphics::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width();
    // A negative height makes the DIB top-down, so image row y is DIB row y and the copy loop
    // needs no flip.
    info.bmiHeader.biHeight = -image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = graphics::BI_RGB;
    void *bits = nullptr;
    HBITMAP dib = graphics::CreateDIBSection(nullptr, &info, graphics::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr)
        return nullptr;
    // Premultiplied ARGB32 gives every source the same 32-bit 0xAARRGGBB words that are written
    // into each DIB row.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(
            static_cast<uint8_t *>(bits) + size_t(y) * size_t(dib->bytesPerLine()));
        const auto *in = reinterpret_cast<const uint32_t *>(pixels.constScanLine(y));
        // Without alpha the top byte is cleared after premultiplying, e.g. red at alpha 128 is
        // 0x80800000 premultiplied and is stored as 0x00800000.
        if (keepAlpha) {
            std::memcpy(row, in, size_t(pixels.width()) * 4);
        } else {
            // Transparent pixels keep what lies under them in the image: black.
            for (int x = 0; x < pixels.width(); ++x)
                row[x] = in[x] & 0x00FFFFFFu;
        }
    }
    return dib;
}

// True only when some pixel's alpha is below 255, so an image with an alpha channel but only
// opaque pixels gives false.
bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    // Plain ARGB32, so the top byte is the stored alpha whatever the source format.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if ((row[x] >> 24) != 0xFF)
                return true;
        }
    }
    return false;
}

// A picture that owns the handle in desc; when none can be made, release() frees the handle, and
// so it does when making it raises (a size beyond the HIMETRIC range).
template <class Release> StdPicturePtr pictureOwning(PICTDESC &desc, Release release)
{
    StdPicturePtr picture;
    HRESULT made = E_FAIL;
    try {
        // With fOwn true, a successful call gives the handle to the picture, which destroys it
        // with itself; it must not be freed here then.
        made = OleCreatePictureIndirect(&desc, true, &picture);
    } catch (...) {
        release();
        throw;
    }
    // A failure code or a null result leaves the handle with no owner, so it is freed here and the
    // caller only sees null.
    if (made != S_OK || !picture) {
        release();
        return nullptr;
    }
    return picture;
}

} // namespace

StdPicturePtr pictureFromImageAsBitmap(const QImage &image, bool keepAlpha)
{
    if (image.isNull())
        return nullptr;
    // Alpha is kept only when it is asked for and the image has a channel to keep.
    HBITMAP dib = dibFromImage(image, keepAlpha && image.hasAlphaChannel());
    if (dib == nullptr)
        return nullptr;
    PICTDESC desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp = PictDescBitmap { dib, nullptr };
    // The lambda captures dib by reference; it runs only inside pictureOwning, before this
    // function returns.
    return pictureOwning(desc, [&] { graphics::DeleteObject(dib); });
}

StdPicturePtr pictureFromImageAsIcon(const QImage &image, bool keepAlpha)
{
    if (image.isNull())
        return nullptr;
    // Not premultiplied, so the alpha thresholds below compare stored alpha values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const bool alpha = keepAlpha && image.hasAlphaChannel();
    QImage colorSource = argb;
    // Without alpha each pixel becomes fully opaque at alpha 128 or more and zero below, e.g.
    // alpha 200 keeps its colour at alpha 255 and alpha 100 becomes 0x00000000.
    if (!alpha) {
        // Without alpha the mask alone cuts the icon out; the colour under it is black.
        for (int y = 0; y < colorSource.height(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(colorSource.scanLine(y));
            for (int x = 0; x < colorSource.width(); ++x)
                row[x] = (row[x] >> 24) >= 128 ? (row[x] | 0xFF000000u) : 0u;
        }
    }
    HBITMAP color = dibFromImage(colorSource, alpha);
    // A monochrome bitmap of the image size; the loop sets one bit per transparent pixel, most
    // significant bit first.
    HBITMAP mask = graphics::CreateBitmap(image.width(), image.height(), 1, 1, nullptr);
    HICON icon = nullptr;
    if (color != nullptr && mask != nullptr) {
        for (int y = 0; y < argb.height(); ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(argb.constScanLine(y));
            uint8_t *bits = mask->bits() + size_t(y) * size_t(mask->bytesPerLine());
            for (int x = 0; x < argb.width(); ++x) {
                const uint32_t a = row[x] >> 24;
                // With alpha, only fully transparent pixels are masked because the colour alpha
                // handles the rest; without it, the same 128 threshold as the colour pass keeps
                // mask and colour in agreement.
                if (alpha ? a == 0 : a < 128)
                    bits[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
        graphics::ICONINFO info { true, 0, 0, mask, color };
        icon = graphics::CreateIconIndirect(&info);
    }
    // Both bitmaps are freed on every path; from here on the icon is used without them.
    graphics::DeleteObject(color);
    graphics::DeleteObject(mask);
    if (icon == nullptr)
        return nullptr;
    PICTDESC desc;
    desc.picType = PICTYPE_ICON;
    desc.icon = PictDescIcon { icon };
    return pictureOwning(desc, [&] { graphics::DestroyIcon(icon); });
}

StdPicturePtr pictureFromRecording(const QPicture &recording, QSize sizePixels, bool enhanced)
{
    // A zero or negative side gives no picture.
    if (sizePixels.width() < 1 || sizePixels.height() < 1)
        return nullptr;
    const QRectF frame(QPointF(0, 0), QSizeF(sizePixels));
    PICTDESC desc;
    if (enhanced) {
        HENHMETAFILE metafile = graphics::createEnhMetaFile(recording, frame);
        if (metafile == nullptr)
            return nullptr;
        desc.picType = PICTYPE_ENHMETAFILE;
        desc.emf = PictDescEnhMetafile { metafile };
        return pictureOwning(desc, [&] { graphics::DeleteEnhMetaFile(metafile); });
    }
    // The extent first: one beyond the HIMETRIC range raises before the metafile exists.
    const int32_t extentX = pixelsToHimetric(sizePixels.width());
    const int32_t extentY = pixelsToHimetric(sizePixels.height());
    HMETAFILE metafile = graphics::createMetaFile(recording, frame);
    if (metafile == nullptr)
        return nullptr;
    desc.picType = PICTYPE_METAFILE;
    // For this type OleCreatePictureIndirect takes the picture's size from these HIMETRIC extents.
    desc.wmf = PictDescMetafile { metafile, extentX, extentY };
    return pictureOwning(desc, [&] { graphics::DeleteMetaFile(metafile); });
}

StdPicturePtr LoadPicture(const QString &path)
{
    // An empty path gives a picture of type NONE with no handle.
    if (path.isEmpty()) {
        StdPicturePtr empty;
        PICTDESC desc;
        desc.picType = PICTYPE_NONE;
        OleCreatePictureIndirect(&desc, false, &empty);
        return empty;
    }
    if (!QFileInfo(path).isFile())
        throw PlatformError(53, QStringLiteral("File not found: %1").arg(path));
    // Built once up front and thrown from either branch.
    const PlatformError invalid(481, QStringLiteral("Invalid picture: %1").arg(path));
    StdPicturePtr picture;
    if (path.endsWith(QLatin1String(".qpic"), Qt::CaseInsensitive)) {
        QPicture recording;
        // An empty bounding rectangle counts as unreadable because pictureFromRecording needs a
        // size of at least 1.
        if (!recording.load(path) || recording.boundingRect().isEmpty())
            throw invalid;
        const QRect bounds = recording.boundingRect();
        // The recording is kept from its own origin on, as it was drawn.
        picture = pictureFromRecording(recording, QSize(bounds.right() + 1, bounds.bottom() + 1), true);
    } else {
        QImageReader reader(path);
        // Lower-cased so the comparison below ignores case.
        const QByteArray format = reader.format().toLower();
        const QImage image = reader.read();
        if (image.isNull())
            throw invalid;
        // Icons and cursors keep their alpha in an icon picture; every other format becomes a
        // bitmap that keeps alpha only when some pixel is not opaque.
        if (format == "ico" || format == "cur")
            picture = pictureFromImageAsIcon(image, true);
        else
            picture = pictureFromImageAsBitmap(image, hasTransparency(image));
    }
    // Here a null picture means a handle or picture object could not be made, which is reported as
    // out of memory.
    if (!picture)
        throw PlatformError(PlatformError::OutOfMemory, QStringLiteral("Out of memory"));
    return picture;
}

} // namespace platform::picture
