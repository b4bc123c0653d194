/*
 * Implements the GDI+ flat calls on top of the layer's Bitmap and ImageAttributes objects, with
 * start-up kept as a count of outstanding tokens. Every call except start-up first goes through
 * failsEarly, which answers GdiplusNotInitialized or an injected test fault before any argument is
 * looked at. Creation calls clear the out-pointer, validate, then allocate a Bitmap from caller
 * memory, a decoded image, a GDI bitmap, an icon or a clipped copy. Reads, pixel access, cloning
 * and HBITMAP export refuse a locked bitmap with WrongState, so GdipBitmapLockBits must be paired
 * with GdipBitmapUnlockBits before the pixels are used again. Image attributes only keep a colour
 * key and colour matrix for the bitmap adjust types.
 */
#include "platform/graphics/gdiplus.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/graphics/live_registry.h"
#include "platform/graphics/module_registry.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <set>

namespace platform::graphics {

namespace {

// Number of start-up tokens not yet shut down; gdiplusStarted() is true while it is above zero.
int g_startCount = 0;
// Tokens start at 1 and only grow, so a handed-out token is never 0 and never reused.
uintptr_t g_nextToken = 1;
HMODULE g_module = nullptr;

// Tokens issued by GdiplusStartup and not yet passed to GdiplusShutdown; a function-local static
// so it exists before first use.
std::set<uintptr_t> &startTokens()
{
    static std::set<uintptr_t> tokens;
    return tokens;
}

// Upper bound on a bitmap's padded byte size; larger requests get OutOfMemory instead of an
// allocation.
constexpr int64_t kMaxBytes = 0x7FFFFFFF;

// A format is accepted only if Bitmap maps it to a Qt image format.
bool supported(PixelFormat format)
{
    return Bitmap::qtFormat(format) != QImage::Format_Invalid;
}

// Only meaningful for supported formats: 24bppRGB packs 3 bytes per pixel, the 32-bit formats 4.
int bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat24bppRGB ? 3 : 4;
}

// Out-pointers are cleared before any check, so every failure, including an early fault, leaves
// the caller holding null.
template <typename T> void clearOut(T **out)
{
    if (out != nullptr)
        *out = nullptr;
}

// Reads one image from device, orientation metadata ignored, into a new Bitmap whose format
// depends on whether the decoded image has alpha.
GpStatus decode(QIODevice *device, GpBitmap **bitmap)
{
    QImageReader reader(device);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        // Invalid, unsupported or unknown-error reads map to UnknownImageFormat; any other reader
        // error, such as a device error, is reported as OutOfMemory.
        return reader.error() == QImageReader::InvalidDataError
                || reader.error() == QImageReader::UnsupportedFormatError
                || reader.error() == QImageReader::UnknownError
            ? GpStatus::UnknownImageFormat
            : GpStatus::OutOfMemory;
    }
    const PixelFormat format = image.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    *bitmap = new Bitmap(std::move(image), format); // the decoded pixels become the bitmap's own
    return GpStatus::Ok;
}

} // namespace

bool detail::gdiplusStarted()
{
    return g_startCount > 0;
}

// Returns the status a call must answer with before doing anything, or an empty optional to let it
// proceed; the started check comes first, so an injected fault is only consumed while GDI+ is
// started.
std::optional<GpStatus> detail::failsEarly(GraphicsOp operation)
{
    if (!gdiplusStarted())
        return GpStatus::GdiplusNotInitialized;
    return graphicsFaults().take(operation);
}

int test::gdiplusStartCount()
{
    return g_startCount;
}

// --- start-up ------------------------------------------------------------------------------------

GpStatus GdiplusStartup(uintptr_t *token, const GdiplusStartupInput *input, void * /*output*/)
{
    // Argument and version errors are answered before the fault injector is consulted, and neither
    // changes the start count.
    if (token == nullptr || input == nullptr)
        return GpStatus::InvalidParameter;
    if (input->GdiplusVersion != 1)
        return GpStatus::UnsupportedGdiplusVersion;
    if (const auto failure = graphicsFaults().take(GraphicsOp::GdiplusStartup))
        return *failure;
    *token = g_nextToken++;
    startTokens().insert(*token);
    ++g_startCount;
    // Each successful start loads the module again and each matching shut-down frees it once,
    // keeping loads and frees paired.
    g_module = LoadLibraryA("gdiplus");
    return GpStatus::Ok;
}

void GdiplusShutdown(uintptr_t token)
{
    // An unknown or already-ended token erases nothing, so a repeated shut-down neither decrements
    // the count nor frees the module.
    if (startTokens().erase(token) == 0)
        return;
    --g_startCount;
    FreeLibrary(g_module);
}

// --- bitmaps -------------------------------------------------------------------------------------

GpStatus GdipCreateBitmapFromScan0(
    int32_t width, int32_t height, int32_t stride, PixelFormat format, uint8_t *scan0, GpBitmap **bitmap)
{
    clearOut(bitmap);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateBitmapFromScan0))
        return *failure;
    if (bitmap == nullptr || width <= 0 || height <= 0 || !supported(format))
        return GpStatus::InvalidParameter;
    // Row size in 64 bits: a width near 2^31 at 4 bytes per pixel exceeds int.
    const int64_t rowBytes = int64_t(width) * bytesPerPixel(format);
    // Compared by division: 2^31 rows of 2^33 bytes are more than 64 bits can count.
    if (height > kMaxBytes / ((rowBytes + 3) & ~int64_t(3)))
        return GpStatus::OutOfMemory;
    // Without caller memory the stride argument is never checked.
    if (scan0 == nullptr) {
        *bitmap = new Bitmap(width, height, format);
        return GpStatus::Ok;
    }
    // The stride must be a multiple of 4 whose magnitude covers a row; e.g. width 5 at 24bpp needs
    // 15 bytes, so 16 or -16 pass and 15 fails.
    if (stride % 4 != 0 || std::abs(int64_t(stride)) < rowBytes)
        return GpStatus::InvalidParameter;
    *bitmap = new Bitmap(width, height, stride, format, scan0);
    return GpStatus::Ok;
}

GpStatus GdipCloneBitmapAreaI(int32_t x, int32_t y, int32_t width, int32_t height, PixelFormat format,
    GpBitmap *source, GpBitmap **clone)
{
    clearOut(clone);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCloneBitmapAreaI))
        return *failure;
    // Bounds are summed in 64 bits so x + width cannot wrap past INT_MAX and slip under the source
    // width.
    if (clone == nullptr || !Bitmap::isLive(source) || !supported(format) || width <= 0 || height <= 0
        || x < 0 || y < 0 || int64_t(x) + width > source->width() || int64_t(y) + height > source->height())
        return GpStatus::InvalidParameter;
    if (source->isLocked())
        return GpStatus::WrongState;
    const Surface surface = source->surface();
    *clone = new Bitmap(copySurface(surface, QRect(x, y, width, height)), format);
    return GpStatus::Ok;
}

GpStatus GdipCreateBitmapFromHICON(HICON icon, GpBitmap **bitmap)
{
    clearOut(bitmap);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateBitmapFromHICON))
        return *failure;
    if (bitmap == nullptr || !Icon::isLive(icon))
        return GpStatus::InvalidParameter;
    *bitmap = new Bitmap(icon->toImage(), PixelFormat32bppARGB);
    return GpStatus::Ok;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap **bitmap)
{
    clearOut(bitmap);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateBitmapFromHBITMAP))
        return *failure;
    // A palette, when given, only has to be a live GDI object; it is never read.
    if (bitmap == nullptr || !detail::isLive(hbm, detail::LiveKind::GdiBitmap)
        || (hpal != nullptr && !detail::isLive(hpal, detail::LiveKind::GdiOther)))
        return GpStatus::InvalidParameter;
    QImage pixels = hbm->toImage();
    // toImage already makes 1-bpp pixels opaque, so only 32-bpp bitmaps need their fourth byte
    // forced to 0xFF.
    if (hbm->bitsPerPixel() == 32) {
        // A GDI bitmap carries no alpha: its fourth byte is not looked at.
        for (int y = 0; y < pixels.height(); ++y) {
            auto *row = reinterpret_cast<uint32_t *>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    *bitmap = new Bitmap(std::move(pixels), PixelFormat32bppRGB);
    return GpStatus::Ok;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap *bitmap, HBITMAP *hbmReturn, ARGB background)
{
    if (hbmReturn != nullptr)
        *hbmReturn = nullptr;
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateHBITMAPFromBitmap))
        return *failure;
    if (hbmReturn == nullptr || !Bitmap::isLive(bitmap))
        return GpStatus::InvalidParameter;
    if (bitmap->isLocked())
        return GpStatus::WrongState;
    // A zeroed top-down 32-bpp DIB section; view() paints straight into its pixel memory, so the
    // painter writes the HBITMAP's own bits.
    auto *result = new GdiBitmap(bitmap->width(), bitmap->height(), 32, true, false);
    QImage device = result->view();
    device.fill(QColor::fromRgba(background));
    QPainter painter(&device);
    // Source-over blend onto the filled background; with background 0 the result equals the
    // bitmap's premultiplied pixels.
    painter.drawImage(0, 0, bitmap->toImage());
    painter.end();
    *hbmReturn = result;
    return GpStatus::Ok;
}

GpStatus GdipCreateBitmapFromFile(const QString &fileName, GpBitmap **bitmap)
{
    clearOut(bitmap);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateBitmapFromFile))
        return *failure;
    if (bitmap == nullptr || fileName.isEmpty())
        return GpStatus::InvalidParameter;
    QFile file(fileName);
    // Existence is checked separately so a missing file gives FileNotFound and a file that cannot
    // be opened gives AccessDenied.
    if (!QFileInfo(fileName).isFile())
        return GpStatus::FileNotFound;
    if (!file.open(QIODevice::ReadOnly))
        return GpStatus::AccessDenied;
    return decode(&file, bitmap);
}

GpStatus GdipCreateBitmapFromStream(MemoryStream *stream, GpBitmap **bitmap)
{
    clearOut(bitmap);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateBitmapFromStream))
        return *failure;
    if (bitmap == nullptr || stream == nullptr)
        return GpStatus::InvalidParameter;
    // Decodes from the current position to the end, and the stream is left at its end whether or
    // not decoding succeeds.
    QByteArray bytes = stream->bytes().mid(stream->position());
    stream->seek(stream->size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, bitmap);
}

GpStatus GdipLoadImageFromFile(const QString &fileName, GpImage **image)
{
    // Image and bitmap handles are the same type, so loading is the bitmap creation; an injected
    // fault for this call is looked up under GdipCreateBitmapFromFile.
    return GdipCreateBitmapFromFile(fileName, image);
}

GpStatus GdipLoadImageFromStream(MemoryStream *stream, GpImage **image)
{
    return GdipCreateBitmapFromStream(stream, image);
}

GpStatus GdipDisposeImage(GpImage *image)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipDisposeImage))
        return *failure;
    // A handle already disposed fails isLive, so a second dispose answers InvalidParameter instead
    // of deleting twice.
    if (!Bitmap::isLive(image))
        return GpStatus::InvalidParameter;
    delete image;
    return GpStatus::Ok;
}

GpStatus GdipGetImageDimension(GpImage *image, float *width, float *height)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetImageDimension))
        return *failure;
    if (!Bitmap::isLive(image) || width == nullptr || height == nullptr)
        return GpStatus::InvalidParameter;
    *width = float(image->width());
    *height = float(image->height());
    return GpStatus::Ok;
}

GpStatus GdipGetImageWidth(GpImage *image, uint32_t *width)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetImageWidth))
        return *failure;
    if (!Bitmap::isLive(image) || width == nullptr)
        return GpStatus::InvalidParameter;
    *width = uint32_t(image->width());
    return GpStatus::Ok;
}

GpStatus GdipGetImageHeight(GpImage *image, uint32_t *height)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetImageHeight))
        return *failure;
    if (!Bitmap::isLive(image) || height == nullptr)
        return GpStatus::InvalidParameter;
    *height = uint32_t(image->height());
    return GpStatus::Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage *image, PixelFormat *format)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipGetImagePixelFormat))
        return *failure;
    if (!Bitmap::isLive(image) || format == nullptr)
        return GpStatus::InvalidParameter;
    *format = image->pixelFormat();
    return GpStatus::Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap *bitmap, int32_t x, int32_t y, ARGB *color)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipBitmapGetPixel))
        return *failure;
    if (!Bitmap::isLive(bitmap) || color == nullptr || x < 0 || y < 0 || x >= bitmap->width()
        || y >= bitmap->height())
        return GpStatus::InvalidParameter;
    // During a lock that hands out a copy, the bitmap memory does not yet hold the caller's
    // changes, so per-pixel access is refused until unlock.
    if (bitmap->isLocked())
        return GpStatus::WrongState;
    *color = bitmap->pixel(x, y);
    return GpStatus::Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap *bitmap, int32_t x, int32_t y, ARGB color)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipBitmapSetPixel))
        return *failure;
    if (!Bitmap::isLive(bitmap) || x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height())
        return GpStatus::InvalidParameter;
    if (bitmap->isLocked())
        return GpStatus::WrongState;
    bitmap->setPixel(x, y, color);
    return GpStatus::Ok;
}

// --- locking -------------------------------------------------------------------------------------

GpStatus GdipBitmapLockBits(
    GpBitmap *bitmap, const GpRect *rect, uint32_t flags, PixelFormat format, BitmapData *lockedData)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipBitmapLockBits))
        return *failure;
    // At least one of Read or Write is required, and any bit beyond the three lock modes is
    // rejected.
    if (!Bitmap::isLive(bitmap) || lockedData == nullptr || !supported(format)
        || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0 || (flags & ~uint32_t(7)) != 0)
        return GpStatus::InvalidParameter;
    // The caller's rectangle is checked before a QRect is made of it: its right edge is computed
    // in int and would overflow for a corner and extent near the 32-bit limits.
    const GpRect whole { 0, 0, bitmap->width(), bitmap->height() };
    const GpRect &wanted = rect == nullptr ? whole : *rect;
    if (wanted.Width <= 0 || wanted.Height <= 0 || wanted.X < 0 || wanted.Y < 0
        || int64_t(wanted.X) + wanted.Width > bitmap->width()
        || int64_t(wanted.Y) + wanted.Height > bitmap->height())
        return GpStatus::InvalidParameter;
    const QRect area(wanted.X, wanted.Y, wanted.Width, wanted.Height);
    // Rectangle errors are reported before the lock state, so a bad rectangle on a locked bitmap
    // gets InvalidParameter.
    if (bitmap->isLocked())
        return GpStatus::WrongState;
    const bool user = (flags & ImageLockModeUserInputBuf) != 0;
    const int rowBytes = area.width() * bytesPerPixel(format);
    // In user-buffer mode the caller's Scan0 and Stride are inputs; the stride magnitude must hold
    // one row in the requested format.
    if (user && (lockedData->Scan0 == nullptr || std::abs(int64_t(lockedData->Stride)) < rowBytes))
        return GpStatus::InvalidParameter;

    bitmap->aboutToChange(); // a lock hands out the memory itself
    Bitmap::Lock lock { area, flags, format, QImage(), false, nullptr, 0 };
    if (user) {
        lock.userScan0 = lockedData->Scan0;
        lock.userStride = lockedData->Stride;
    }
    // Same format and no user buffer: the caller gets a pointer into the bitmap itself, e.g. area
    // (2, 3) at 32bpp starts 8 bytes into row 3, with the bitmap's own stride, possibly negative.
    if (!user && format == bitmap->pixelFormat()) {
        lock.direct = true;
        lockedData->Scan0 = bitmap->scanLine(area.top()) + area.left() * bytesPerPixel(format);
        lockedData->Stride = bitmap->m_stride;
    } else {
        // Read locks start from a converted copy of the area; write-only locks start from a zeroed
        // buffer because its old contents are never shown.
        if (flags & ImageLockModeRead) {
            lock.buffer = convertImage(copySurface(bitmap->surface(), area), Bitmap::qtFormat(format));
        } else {
            lock.buffer = QImage(area.size(), Bitmap::qtFormat(format));
            if (!lock.buffer.isNull())
                lock.buffer.fill(0);
        }
        if (lock.buffer.isNull())
            return GpStatus::OutOfMemory;
        // With a user buffer the pixels are copied out row by row and lockedData's Scan0 and
        // Stride stay as the caller gave them; otherwise they point at the lock's buffer.
        if (user) {
            if (flags & ImageLockModeRead) {
                for (int y = 0; y < area.height(); ++y) {
                    std::memcpy(static_cast<uint8_t *>(lock.userScan0) + qsizetype(y) * lock.userStride,
                        lock.buffer.constScanLine(y), size_t(rowBytes));
                }
            }
        } else {
            lockedData->Scan0 = lock.buffer.bits();
            lockedData->Stride = int32_t(lock.buffer.bytesPerLine());
        }
    }
    lockedData->Width = uint32_t(area.width());
    lockedData->Height = uint32_t(area.height());
    lockedData->PixelFormat = format;
    lockedData->Reserved = 0;
    // The lock is recorded only on success; an OutOfMemory return leaves the bitmap unlocked.
    bitmap->m_lock = std::move(lock);
    return GpStatus::Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap *bitmap, BitmapData *lockedData)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipBitmapUnlockBits))
        return *failure;
    // lockedData is only checked for null; area, format and buffers all come from the stored lock.
    if (!Bitmap::isLive(bitmap) || lockedData == nullptr)
        return GpStatus::InvalidParameter;
    if (!bitmap->isLocked())
        return GpStatus::WrongState;
    Bitmap::Lock &lock = *bitmap->m_lock;
    // A direct lock already wrote in place and a read-only lock has nothing to return, so only
    // non-direct write locks copy back.
    if ((lock.flags & ImageLockModeWrite) && !lock.direct) {
        bitmap->aboutToChange();
        const int rowBytes = lock.area.width() * bytesPerPixel(lock.format);
        // User-buffer rows are first gathered into the lock buffer so both modes share the
        // conversion below.
        if (lock.userScan0 != nullptr) {
            for (int y = 0; y < lock.area.height(); ++y) {
                std::memcpy(lock.buffer.scanLine(y),
                    static_cast<const uint8_t *>(lock.userScan0) + qsizetype(y) * lock.userStride,
                    size_t(rowBytes));
            }
        }
        // Converts back to the bitmap's own format and copies each row into the locked area, using
        // that format's pixel size for the byte offsets.
        const QImage back = convertImage(lock.buffer, Bitmap::qtFormat(bitmap->pixelFormat()));
        const int backBytes = lock.area.width() * bytesPerPixel(bitmap->pixelFormat());
        for (int y = 0; y < lock.area.height(); ++y) {
            std::memcpy(bitmap->scanLine(lock.area.top() + y)
                    + lock.area.left() * bytesPerPixel(bitmap->pixelFormat()),
                back.constScanLine(y), size_t(backBytes));
        }
    }
    bitmap->m_lock.reset();
    return GpStatus::Ok;
}

// --- image attributes ----------------------------------------------------------------------------

GpStatus GdipCreateImageAttributes(GpImageAttributes **attributes)
{
    clearOut(attributes);
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipCreateImageAttributes))
        return *failure;
    if (attributes == nullptr)
        return GpStatus::InvalidParameter;
    *attributes = new ImageAttributes();
    return GpStatus::Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes *attributes)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipDisposeImageAttributes))
        return *failure;
    if (!ImageAttributes::isLive(attributes))
        return GpStatus::InvalidParameter;
    delete attributes;
    return GpStatus::Ok;
}

GpStatus GdipSetImageAttributesColorKeys(
    GpImageAttributes *attributes, ColorAdjustType type, bool enable, ARGB colorLow, ARGB colorHigh)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipSetImageAttributesColorKeys))
        return *failure;
    // The type is range-checked before the ignored types are filtered out, so an out-of-range
    // value still fails.
    if (!ImageAttributes::isLive(attributes) || type < ColorAdjustTypeDefault || type > ColorAdjustTypeText)
        return GpStatus::InvalidParameter;
    // Only images are drawn here, so a key for brushes, pens or text has nothing to act on.
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap)
        return GpStatus::Ok;
    if (enable)
        attributes->setColorKey(ImageAttributes::ColorKey { colorLow, colorHigh });
    else
        attributes->setColorKey(std::nullopt);
    return GpStatus::Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes *attributes, ColorAdjustType type, bool enable,
    const ColorMatrix *colorMatrix, const ColorMatrix *grayMatrix, ColorMatrixFlags flags)
{
    if (const auto failure = detail::failsEarly(GraphicsOp::GdipSetImageAttributesColorMatrix))
        return *failure;
    if (!ImageAttributes::isLive(attributes) || type < ColorAdjustTypeDefault || type > ColorAdjustTypeText
        || flags < ColorMatrixFlagsDefault || flags > ColorMatrixFlagsAltGray)
        return GpStatus::InvalidParameter;
    // With AltGray only the presence of grayMatrix is required; setColorMatrix receives the colour
    // matrix and whether grays are skipped.
    if (enable && (colorMatrix == nullptr || (flags == ColorMatrixFlagsAltGray && grayMatrix == nullptr)))
        return GpStatus::InvalidParameter;
    if (enable) {
        // Every entry must be finite; this runs before the adjust-type filter, so a brush or pen
        // matrix with a NaN still answers InvalidParameter.
        for (const auto &row : colorMatrix->m) {
            for (float value : row) {
                if (!std::isfinite(value))
                    return GpStatus::InvalidParameter;
            }
        }
    }
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap)
        return GpStatus::Ok;
    if (enable)
        attributes->setColorMatrix(*colorMatrix, flags == ColorMatrixFlagsSkipGrays);
    else
        attributes->setColorMatrix(std::nullopt, false);
    return GpStatus::Ok;
}

} // namespace platform::graphics
