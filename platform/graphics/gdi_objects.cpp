/*
 * Defines the layer's GDI objects and the registry bookkeeping that makes their handles checkable:
 * each object registers as live on construction and unregisters on destruction. A bitmap owns a
 * row-padded pixel buffer and exposes it as a QImage without copying. A memory DC draws into the
 * bitmap it has selected, while an image DC draws into a caller's QImage or a paint surface, cut
 * to the DC's rectangle. Selection keeps a non-stock bitmap in at most one DC through
 * m_selectedInto, and icons hold private bitmaps taken out of the registry.
 */
#include "platform/graphics/gdi_objects.h"

#include "platform/graphics/live_registry.h"

#include <QPainter>
#include <cstring>

namespace platform::graphics {

using detail::LiveKind;

namespace {

// Bitmaps get their own live kind, so bitmap-only checks such as createIcon's can tell them apart
// from other objects.
LiveKind liveKindOf(GdiObject::Kind kind)
{
    return kind == GdiObject::Kind::Bitmap ? LiveKind::GdiBitmap : LiveKind::GdiOther;
}

// The layer's stock objects: alive for the whole process and shared by every DC.
GdiBitmap *stockBitmap()
{
    // Stock objects are built once on first use and never deleted; this 1×1 1-bpp bitmap is what a
    // fresh memory DC draws into.
    static GdiBitmap *bitmap = new GdiBitmap(1, 1, 1, false, false, true);
    return bitmap;
}

GdiBrush *stockBrush()
{
    static GdiBrush *brush = new GdiBrush(RGB(255, 255, 255), true);
    return brush;
}

GdiPen *stockPen()
{
    static GdiPen *pen = new GdiPen(PS_SOLID, 1, RGB(0, 0, 0), true);
    return pen;
}

} // namespace

// --- GdiObject ---------------------------------------------------------------------------------

GdiObject::GdiObject(Kind kind, bool stock)
    : m_kind(kind)
    , m_stock(stock)
{
    // Registration happens in the base constructor, so each derived object is registered before
    // its own constructor body runs.
    detail::registerLive(this, liveKindOf(kind), !stock);
}

GdiObject::~GdiObject()
{
    detail::unregisterLive(this);
}

bool GdiObject::isLive(const GdiObject *object)
{
    return detail::isLive(object, LiveKind::GdiBitmap) || detail::isLive(object, LiveKind::GdiOther);
}

// --- GdiBitmap ---------------------------------------------------------------------------------

GdiBitmap::GdiBitmap(int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, bool stock)
    : GdiBitmap(width, height, bitsPerPixel, dibSection, bottomUp, stock, PixelBuffer::Fill::Zero)
{
}

GdiBitmap::GdiBitmap(
    int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, PixelBuffer::Fill fill)
    : GdiBitmap(width, height, bitsPerPixel, dibSection, bottomUp, false, fill)
{
}

// Rows are padded to whole 32-bit words: width 10 at 1 bpp gives (10 + 31)/32 = 1 word, 4 bytes,
// and width 3 at 32 bpp gives 3 words, 12 bytes; the buffer holds that times the height.
GdiBitmap::GdiBitmap(int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, bool stock,
    PixelBuffer::Fill fill)
    : GdiObject(Kind::Bitmap, stock)
    , m_width(width)
    , m_height(height)
    , m_bitsPerPixel(bitsPerPixel)
    // In 64 bits: a row of 2^26 pixels at 32 bits is within the bitmap limit, but its bit count
    // is not an int.
    , m_bytesPerLine(int(((int64_t(width) * bitsPerPixel + 31) / 32) * 4))
    , m_bits(size_t(m_bytesPerLine) * size_t(height), fill)
    , m_dibSection(dibSection)
    , m_bottomUp(bottomUp)
{
}

GdiBitmap::~GdiBitmap() = default;

// Wraps the buffer without copying, so drawing through the image writes into the bitmap and the
// view must not outlive it; 1-bpp rows are MSB first with 0 black and 1 white, matching the bit
// tests in the blit code.
QImage GdiBitmap::view() const
{
    if (m_bitsPerPixel == 1) {
        QImage image(m_bits.get(), m_width, m_height, m_bytesPerLine, QImage::Format_Mono);
        image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
        return image;
    }
    return QImage(m_bits.get(), m_width, m_height, m_bytesPerLine, QImage::Format_ARGB32_Premultiplied);
}

Surface GdiBitmap::surface() const
{
    // A bitmap's surface has no origin offset, and its clip is the whole bitmap.
    return Surface { view(), m_bottomUp, QPoint(0, 0), QRect(0, 0, m_width, m_height) };
}

QImage GdiBitmap::toImage() const
{
    const Surface whole = surface();
    QImage copy = copySurface(whole, whole.clip);
    // Mono copies are widened so callers always get premultiplied ARGB pixels.
    if (m_bitsPerPixel == 1)
        return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return copy;
}

// --- brushes, pens, palettes ----------------------------------------------------------------------

GdiBrush::GdiBrush(COLORREF color, bool stock)
    : GdiObject(Kind::Brush, stock)
    , m_color(color & 0xFFFFFF)
{
}

// The colour keeps only its low 24 bits, and a width below 1 becomes 1.
GdiPen::GdiPen(int style, int width, COLORREF color, bool stock)
    : GdiObject(Kind::Pen, stock)
    , m_style(style)
    , m_width(width < 1 ? 1 : width)
    , m_color(color & 0xFFFFFF)
{
}

Palette::Palette(std::vector<QRgb> colors)
    : GdiObject(Kind::Palette, false)
    , m_colors(std::move(colors))
{
}

// --- DeviceContext -------------------------------------------------------------------------------

DeviceContext::DeviceContext()
    : m_type(Type::Memory)
    , m_bitmap(stockBitmap())
    , m_brush(stockBrush())
    , m_pen(stockPen())
{
    detail::registerLive(this, LiveKind::DeviceContext);
}

// The target image is deleted with the DC only when ownsTarget is set; origin and size give the
// DC's rectangle within the image.
DeviceContext::DeviceContext(QImage *target, QPoint origin, QSize size, bool ownsTarget)
    : m_type(Type::Image)
    , m_target(target)
    , m_ownsTarget(ownsTarget)
    , m_origin(origin)
    , m_size(size)
    , m_brush(stockBrush())
    , m_pen(stockPen())
{
    detail::registerLive(this, LiveKind::DeviceContext);
}

DeviceContext::DeviceContext(PaintSurface *target)
    : m_type(Type::Image)
    , m_paintSurface(target)
    , m_size(target->size())
    , m_brush(stockBrush())
    , m_pen(stockPen())
{
    detail::registerLive(this, LiveKind::DeviceContext);
}

DeviceContext::~DeviceContext()
{
    // Releases the selected bitmap, so it can go into another DC or have its pixels taken by
    // createIconTakingPixels.
    if (m_bitmap != nullptr && !m_bitmap->isStock())
        m_bitmap->m_selectedInto = nullptr;
    if (m_ownsTarget)
        delete m_target;
    detail::unregisterLive(this);
}

Surface DeviceContext::surface()
{
    if (m_type == Type::Memory)
        return m_bitmap->surface();
    // Whatever a paint surface noted is carried out before anything else lands on it.
    QImage *target = m_paintSurface != nullptr ? &m_paintSurface->pixels() : m_target;
    if (target == nullptr || target->isNull())
        return Surface();
    // bits() detaches the caller's image from any copy it shares data with, as painting would.
    QImage view(target->bits(), target->width(), target->height(), target->bytesPerLine(), target->format());
    // The DC's rectangle is cut to the image: origin (10,10) and size 100×100 on a 50×50 image
    // give a 40×40 clip at (10,10).
    const QRect clip = QRect(m_origin, m_size) & QRect(QPoint(0, 0), target->size());
    return Surface { view, false, m_origin, clip };
}

// Only 32-bpp memory bitmaps get zero alpha from gdiDraw; image DCs and 1-bpp bitmaps do not.
bool DeviceContext::writesZeroAlpha() const
{
    return m_type == Type::Memory && m_bitmap->bitsPerPixel() == 32;
}

GdiObject *DeviceContext::select(GdiObject *object)
{
    switch (object->kind()) {
    case GdiObject::Kind::Bitmap: {
        auto *bitmap = static_cast<GdiBitmap *>(object);
        // Bitmaps go only into memory DCs; on an image DC the call returns null.
        if (m_type != Type::Memory)
            return nullptr;
        // Reselecting the current bitmap succeeds and returns it unchanged.
        if (bitmap == m_bitmap)
            return bitmap;
        // A non-stock bitmap held by another DC is refused; stock bitmaps can sit in any number of
        // DCs and never record an owner.
        if (!bitmap->isStock() && bitmap->m_selectedInto != nullptr)
            return nullptr;
        GdiBitmap *previous = m_bitmap;
        if (!previous->isStock())
            previous->m_selectedInto = nullptr;
        if (!bitmap->isStock())
            bitmap->m_selectedInto = this;
        m_bitmap = bitmap;
        return previous;
    }
    // Brushes and pens are swapped without checks, and the previous one is returned.
    case GdiObject::Kind::Brush: {
        GdiBrush *previous = m_brush;
        m_brush = static_cast<GdiBrush *>(object);
        return previous;
    }
    case GdiObject::Kind::Pen: {
        GdiPen *previous = m_pen;
        m_pen = static_cast<GdiPen *>(object);
        return previous;
    }
    // Palettes are not selected here and yield null.
    case GdiObject::Kind::Palette:
        return nullptr;
    }
    return nullptr;
}

bool DeviceContext::isLive(const DeviceContext *dc)
{
    return detail::isLive(dc, LiveKind::DeviceContext);
}

// --- Icon ----------------------------------------------------------------------------------------

Icon::Icon(std::unique_ptr<GdiBitmap> mask, std::unique_ptr<GdiBitmap> color, bool isIcon, QPoint hotspot)
    : m_mask(std::move(mask))
    , m_color(std::move(color))
    , m_isIcon(isIcon)
    , m_hotspot(hotspot)
{
    // The icon's bitmaps are its own, not the caller's handles.
    detail::unregisterLive(m_mask.get());
    if (m_color)
        detail::unregisterLive(m_color.get());
    detail::registerLive(this, LiveKind::Icon);
}

Icon::~Icon()
{
    detail::unregisterLive(this);
}

QSize Icon::size() const
{
    if (m_color)
        return QSize(m_color->width(), m_color->height());
    // Without a colour bitmap the mask stacks an AND half over an XOR half, so a 32×64 mask is a
    // 32×32 icon.
    return QSize(m_mask->width(), m_mask->height() / 2);
}

bool Icon::hasAlpha() const
{
    if (!m_color)
        return false;
    const Surface surface = m_color->surface();
    for (int y = 0; y < m_color->height(); ++y) {
        const uchar *row = surface.scanLine(y);
        for (int x = 0; x < m_color->width(); ++x) {
            // Any non-zero fourth byte in a pixel counts as alpha; an all-zero alpha channel means
            // the icon is drawn through its mask.
            if (row[x * 4 + 3] != 0)
                return true;
        }
    }
    return false;
}

QImage Icon::toImage() const
{
    const QSize extent = size();
    // With alpha, the colour bitmap is returned as it is and the mask is not applied.
    if (m_color && hasAlpha())
        return m_color->toImage();
    QImage image(extent, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const QImage mask = m_mask->toImage();
    const QImage color = m_color ? m_color->toImage() : QImage();
    for (int y = 0; y < extent.height(); ++y) {
        const auto *andRow = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        // Without a colour bitmap the XOR rows are the mask's lower half, starting extent.height()
        // rows down.
        const auto *xorRow = m_color
            ? reinterpret_cast<const QRgb *>(color.constScanLine(y))
            : reinterpret_cast<const QRgb *>(mask.constScanLine(y + extent.height()));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < extent.width(); ++x) {
            // A set mask bit keeps the screen (an inverting XOR part is not shown).
            out[x] = (andRow[x] & 0xFFFFFF) != 0 ? 0u : (xorRow[x] | 0xFF000000u);
        }
    }
    return image;
}

bool Icon::isLive(const Icon *icon)
{
    return detail::isLive(icon, LiveKind::Icon);
}

// --- Metafile ------------------------------------------------------------------------------------

Metafile::Metafile(const QPicture &recording, const QRectF &frame, bool enhanced)
    : m_recording(recording)
    , m_frame(frame)
    , m_enhanced(enhanced)
{
    detail::registerLive(this, LiveKind::Metafile);
}

Metafile::~Metafile()
{
    detail::unregisterLive(this);
}

QImage Metafile::render(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is returned null, so callers can test isNull.
    if (image.isNull() || m_frame.isEmpty())
        return image;
    // Starts transparent, so areas the picture leaves unpainted have zero alpha and gdiDraw skips
    // them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Maps the frame onto the image: a frame at (100,50), 200×100 in size, rendered at 400×200 is
    // scaled by 2 and shifted so that (100,50) lands on (0,0).
    painter.scale(size.width() / m_frame.width(), size.height() / m_frame.height());
    painter.translate(-m_frame.topLeft());
    painter.drawPicture(0, 0, m_recording);
    return image;
}

bool Metafile::isLive(const Metafile *metafile)
{
    return detail::isLive(metafile, LiveKind::Metafile);
}

} // namespace platform::graphics
