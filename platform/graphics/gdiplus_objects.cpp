/*
 * Implements the objects behind the GDI+ handles on top of QImage. Bitmaps keep their pixels in a
 * zeroed buffer of their own, in an adopted QImage, or in the caller's memory. Image attributes
 * hold an optional colour key and matrix, and a graphics context finds its target only when asked
 * for a surface. Each constructor registers the object with the live registry and each destructor
 * unregisters it, so a disposed handle fails isLive. Writes to pixels first call aboutToChange,
 * which counts a generation and tells a noting PaintSurface; convertImage unpremultiplies through
 * unpremultiplyPixel.
 */
#include "platform/graphics/gdiplus_objects.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/live_registry.h"
#include "platform/graphics/paint_surface.h"

#include <atomic>
#include <cstring>

namespace platform::graphics {

using detail::LiveKind;

namespace {

// Only 24bppRGB packs three bytes; every other format, including unsupported ones, is taken as
// four.
int bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat24bppRGB ? 3 : 4;
}

// Rounds each row up to a multiple of 4 bytes: width 5 at 24bpp gives 15 bytes, and (15 + 3) / 4 *
// 4 = 16.
int alignedStride(int width, PixelFormat format)
{
    return ((width * bytesPerPixel(format) + 3) / 4) * 4;
}

// A process-wide counter whose first value is 1, so 0, the default serial of a KeyedCopy, is never
// given to a bitmap.
uint64_t nextSerial()
{
    static std::atomic<uint64_t> last { 0 };
    return ++last;
}

} // namespace

// --- Bitmap --------------------------------------------------------------------------------------

QImage::Format Bitmap::qtFormat(PixelFormat format)
{
    // 24bppRGB maps to BGR888 because pixel() and setPixel() store the bytes blue first.
    switch (format) {
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_Invalid;
    }
}

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : m_width(width)
    , m_height(height)
    , m_stride(alignedStride(width, format))
    , m_format(format)
    , m_serial(nextSerial())
{
    // Zero-filled, which is already transparent black for the ARGB formats.
    m_owned = PixelBuffer(size_t(m_stride) * size_t(height), PixelBuffer::Fill::Zero);
    m_scan0 = m_owned.get();
    if (format == PixelFormat32bppRGB) {
        // Black, with the alpha byte an RGB image keeps at 0xFF.
        auto *pixels = reinterpret_cast<uint32_t *>(m_scan0);
        // For a 4-byte format the stride equals width * 4, so the rows are contiguous and one fill
        // covers them all.
        std::fill(pixels, pixels + size_t(width) * size_t(height), 0xFF000000u);
    }
    detail::registerLive(this, LiveKind::GpBitmap);
}

// Takes no ownership: m_owned and m_ownedImage stay empty, so ownsPixels() is false and the
// caller's memory has to outlive the bitmap.
Bitmap::Bitmap(int width, int height, int stride, PixelFormat format, uint8_t *scan0)
    : m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_format(format)
    , m_scan0(scan0)
    , m_serial(nextSerial())
{
    detail::registerLive(this, LiveKind::GpBitmap);
}

Bitmap::Bitmap(QImage image, PixelFormat format)
    : m_width(image.width())
    , m_height(image.height())
    , m_stride(alignedStride(m_width, format))
    , m_format(format)
    , m_serial(nextSerial())
{
    const QImage::Format target = qtFormat(format);
    // When the format already matches, a move avoids an extra reference; otherwise the conversion
    // yields a new image.
    QImage converted = image.format() == target ? std::move(image) : convertImage(image, target);
    image = QImage(); // our own reference must not count as a sharer below
    // The image becomes the pixel memory only when it has 4 bytes per pixel and its row length
    // equals the aligned stride. 24-bit images, other row lengths and a null image take the copy
    // path.
    if (!converted.isNull() && bytesPerPixel(format) == 4 && converted.bytesPerLine() == m_stride) {
        // bits() copies only when someone else still holds these pixels.
        m_scan0 = converted.bits();
        m_ownedImage = std::move(converted);
    } else {
        m_owned = PixelBuffer(size_t(m_stride) * size_t(m_height), PixelBuffer::Fill::Zero);
        m_scan0 = m_owned.get();
        // Copies only the pixel bytes of each row and leaves the stride padding zero. A null
        // conversion leaves the whole buffer zeroed.
        const size_t rowBytes = size_t(m_width) * size_t(bytesPerPixel(format));
        for (int y = 0; y < m_height && !converted.isNull(); ++y)
            std::memcpy(scanLine(y), converted.constScanLine(y), rowBytes);
    }
    detail::registerLive(this, LiveKind::GpBitmap);
}

Bitmap::~Bitmap()
{
    // A paint surface that noted this bitmap still views its pixels, so it takes over the buffer
    // or image rather than let them be freed with the bitmap.
    if (m_notedIn != nullptr)
        m_notedIn->adoptPixels(std::move(m_owned), std::move(m_ownedImage));
    detail::unregisterLive(this);
}

void Bitmap::aboutToChange() const
{
    // Runs before the write, so a noting paint surface is told while the pixels are still as it
    // noted them.
    ++m_generation;
    if (m_notedIn != nullptr)
        m_notedIn->bitmapChanging();
}

uint8_t *Bitmap::scanLine(int y) const
{
    // Row y lies y strides from the top row. With a negative stride this walks to lower addresses,
    // so row 0 is the highest address of bottom-up memory.
    return m_scan0 + qsizetype(y) * m_stride;
}

QImage Bitmap::view() const
{
    // In bottom-up memory the lowest address is the bottom picture row. The view starts there with
    // a positive stride and so shows the picture upside down; surface() carries the flag that says
    // so.
    uint8_t *base = m_stride < 0 ? scanLine(m_height - 1) : m_scan0;
    return QImage(base, m_width, m_height, std::abs(m_stride), qtFormat(m_format));
}

Surface Bitmap::surface() const
{
    return Surface { view(), m_stride < 0, QPoint(0, 0), QRect(0, 0, m_width, m_height) };
}

QImage Bitmap::toImage(const QRect &area) const
{
    const Surface whole = surface();
    // A null area means the whole bitmap, taken from the surface's clip rectangle.
    const QImage copy = copySurface(whole, area.isNull() ? whole.clip : area);
    return convertImage(copy, QImage::Format_ARGB32_Premultiplied);
}

ARGB Bitmap::pixel(int x, int y) const
{
    // There is no bounds check: x and y must lie inside the bitmap.
    const uint8_t *at = scanLine(y) + x * bytesPerPixel(m_format);
    // The bytes are blue, green, red, and alpha is reported as opaque.
    if (m_format == PixelFormat24bppRGB)
        return 0xFF000000u | (uint32_t(at[2]) << 16) | (uint32_t(at[1]) << 8) | at[0];
    uint32_t value;
    std::memcpy(&value, at, 4);
    switch (m_format) {
    case PixelFormat32bppPARGB:
        // PARGB memory holds premultiplied values, so they are undone before returning.
        return unpremultiplyPixel(value);
    case PixelFormat32bppRGB:
        // The alpha byte of RGB memory, which may be the caller's, is forced opaque.
        return value | 0xFF000000u;
    default:
        return value;
    }
}

void Bitmap::setPixel(int x, int y, ARGB color)
{
    // Marked before writing, so a noting surface and any kept copy see that the pixels changed.
    aboutToChange();
    uint8_t *at = scanLine(y) + x * bytesPerPixel(m_format);
    if (m_format == PixelFormat24bppRGB) {
        // Only blue, green and red are stored; the alpha of color is dropped.
        at[0] = uint8_t(color);
        at[1] = uint8_t(color >> 8);
        at[2] = uint8_t(color >> 16);
        return;
    }
    uint32_t value = color;
    // PARGB memory stores the premultiplied value that pixel() undoes; RGB memory keeps its alpha
    // at 0xFF.
    if (m_format == PixelFormat32bppPARGB)
        value = qPremultiply(color);
    else if (m_format == PixelFormat32bppRGB)
        value = color | 0xFF000000u;
    std::memcpy(at, &value, 4);
}

bool Bitmap::isLive(const Bitmap *bitmap)
{
    return detail::isLive(bitmap, LiveKind::GpBitmap);
}

// --- ImageAttributes -----------------------------------------------------------------------------

ImageAttributes::ImageAttributes()
{
    detail::registerLive(this, LiveKind::GpAttributes);
}

ImageAttributes::~ImageAttributes()
{
    detail::unregisterLive(this);
}

bool ImageAttributes::matrixIsOpacityOnly(float *opacity) const
{
    if (!m_colorMatrix)
        return false;
    const ColorMatrix &matrix = *m_colorMatrix;
    // Every entry except m[3][3] must equal the identity exactly. With m[3][3] = 0.5 and the rest
    // identity, the result is true and the opacity is 0.5; any nonzero offset in row 4 gives
    // false.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (row == 3 && column == 3)
                continue;
            const float expected = row == column ? 1.0f : 0.0f;
            if (matrix.m[row][column] != expected)
                return false;
        }
    }
    *opacity = matrix.m[3][3];
    return true;
}

bool ImageAttributes::isLive(const ImageAttributes *attributes)
{
    return detail::isLive(attributes, LiveKind::GpAttributes);
}

// --- Graphics ------------------------------------------------------------------------------------

Graphics::Graphics(Bitmap *target)
    : m_bitmap(target)
{
    detail::registerLive(this, LiveKind::GpGraphics);
}

Graphics::Graphics(DeviceContext *target)
    : m_dc(target)
{
    detail::registerLive(this, LiveKind::GpGraphics);
}

Graphics::~Graphics()
{
    detail::unregisterLive(this);
}

Surface Graphics::surface() const
{
    if (m_bitmap != nullptr) {
        // A disposed bitmap yields an empty Surface instead of its freed memory.
        if (!Bitmap::isLive(m_bitmap))
            return Surface();
        // Asking for the surface counts as the start of drawing, so the bitmap counts a change
        // even if nothing is then drawn.
        m_bitmap->aboutToChange(); // drawn on
        return m_bitmap->surface();
    }
    return DeviceContext::isLive(m_dc) ? m_dc->surface() : Surface();
}

bool Graphics::isLive(const Graphics *graphics)
{
    return detail::isLive(graphics, LiveKind::GpGraphics);
}

// --- pixel helpers -------------------------------------------------------------------------------

ARGB unpremultiplyPixel(uint32_t premultiplied)
{
    // For 0x80402000 the alpha is 128: red (64 * 255 + 64) / 128 = 128, green (32 * 255 + 64) /
    // 128 = 64, blue 0, giving 0x80804000. Adding alpha / 2 rounds to the nearest value.
    const uint32_t alpha = premultiplied >> 24;
    if (alpha == 255)
        return premultiplied;
    // A fully transparent pixel has no colour to recover and becomes 0.
    if (alpha == 0)
        return 0;
    uint32_t out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // Clamped: a colour above its alpha is not a valid premultiplied value, but memory that
        // GDI wrote can hold one.
        const uint32_t channel
            = std::min<uint32_t>(255, (((premultiplied >> shift) & 0xFF) * 255 + alpha / 2) / alpha);
        out |= channel << shift;
    }
    return out;
}

QImage convertImage(const QImage &image, QImage::Format format)
{
    if (image.format() == format)
        return image;
    // Qt's own conversion is bypassed for this pair, so rounding and clamping follow
    // unpremultiplyPixel.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && format == QImage::Format_ARGB32) {
        QImage out(image.size(), QImage::Format_ARGB32);
        // A failed allocation returns the null image.
        if (out.isNull())
            return out;
        for (int y = 0; y < image.height(); ++y) {
            const auto *in = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
            auto *pixels = reinterpret_cast<uint32_t *>(out.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pixels[x] = unpremultiplyPixel(in[x]);
        }
        return out;
    }
    // Other targets from premultiplied input go through straight ARGB32 first, so they share the
    // same unpremultiply step.
    if (image.format() == QImage::Format_ARGB32_Premultiplied
        && format != QImage::Format_ARGB32_Premultiplied)
        return convertImage(convertImage(image, QImage::Format_ARGB32), format);
    return image.convertToFormat(format);
}

} // namespace platform::graphics
