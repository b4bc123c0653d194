#pragma once

// The objects behind the GDI handles of gdi.h. Callers use the flat functions; other layers of the
// platform (the desktop's layered windows, the picture objects) read pixels through these
// classes. Every object registers itself while it lives, so a dead handle is recognised.

#include "platform/graphics/gdi.h"
#include "platform/graphics/paint_surface.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/surface.h"

#include <QColor>
#include <QPicture>
#include <QRectF>
#include <memory>
#include <vector>

namespace platform::graphics {

// Base of bitmaps, brushes, pens and palettes.
class GdiObject
{
public:
    enum class Kind { Bitmap, Brush, Pen, Palette };

    virtual ~GdiObject();
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;

    Kind kind() const { return m_kind; }
    // Stock objects belong to the layer and are never deleted.
    bool isStock() const { return m_stock; }

    // True when object is a live object of this layer (null is not).
    static bool isLive(const GdiObject *object);

protected:
    GdiObject(Kind kind, bool stock);

private:
    Kind m_kind;
    bool m_stock;
};

// A GDI bitmap: 32 bpp (four bytes blue, green, red, alpha) or 1 bpp (bit set = white).
class GdiBitmap : public GdiObject
{
public:
    // Zeroed pixels. bitsPerPixel 1 or 32; rows padded to 4 bytes.
    GdiBitmap(int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, bool stock = false);
    // Pixels left as they come (for a copy that writes every byte at once).
    GdiBitmap(
        int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, PixelBuffer::Fill fill);
    ~GdiBitmap() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bitsPerPixel; }
    bool isDibSection() const { return m_dibSection; }
    // The pixels (memory order) as the caller of CreateDIBSection addresses them.
    uint8_t *bits() const { return m_bits.get(); }
    int bytesPerLine() const { return m_bytesPerLine; }
    bool isBottomUp() const { return m_bottomUp; }
    // A view over the pixels in memory order: 32 bpp as Format_ARGB32_Premultiplied (the alpha
    // bytes as they are), 1 bpp as Format_Mono.
    QImage view() const;
    Surface surface() const;
    // A top-down copy as ARGB32_Premultiplied: 32 bpp as stored, 1 bpp black or white opaque.
    QImage toImage() const;
    // The memory DC this bitmap is selected into, or null.
    DeviceContext *selectedInto() const { return m_selectedInto; }

private:
    friend class DeviceContext;
    GdiBitmap(int width, int height, int bitsPerPixel, bool dibSection, bool bottomUp, bool stock,
        PixelBuffer::Fill fill);

    int m_width;
    int m_height;
    int m_bitsPerPixel;
    int m_bytesPerLine;
    PixelBuffer m_bits;
    bool m_dibSection;
    bool m_bottomUp;
    DeviceContext *m_selectedInto = nullptr;
};

class GdiBrush : public GdiObject
{
public:
    explicit GdiBrush(COLORREF color, bool stock = false);
    COLORREF color() const { return m_color; }

private:
    COLORREF m_color;
};

class GdiPen : public GdiObject
{
public:
    GdiPen(int style, int width, COLORREF color, bool stock = false);
    int style() const { return m_style; }
    int width() const { return m_width; }
    COLORREF color() const { return m_color; }

private:
    int m_style;
    int m_width;
    COLORREF m_color;
};

class Palette : public GdiObject
{
public:
    explicit Palette(std::vector<QRgb> colors);
    const std::vector<QRgb> &colors() const { return m_colors; }

private:
    std::vector<QRgb> m_colors;
};

// A device context: a memory DC drawing on its selected bitmap, or an image DC drawing on a
// caller's QImage. Holds the selected brush, pen and the current point.
class DeviceContext
{
public:
    enum class Type { Memory, Image };

    // A memory DC with the stock 1x1 monochrome bitmap selected.
    DeviceContext();
    // An image DC over target (not owned), user (0, 0) at origin, clipped to size.
    DeviceContext(QImage *target, QPoint origin, QSize size, bool ownsTarget = false);
    // An image DC over a control's paint surface (not owned), which must outlive it.
    explicit DeviceContext(PaintSurface *target);
    ~DeviceContext();
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    Type type() const { return m_type; }
    // Where drawing lands now; invalid for a memory DC whose bitmap is the stock one.
    Surface surface();
    // The paint surface under an image DC made over one, or null; drawing that the surface can
    // note goes to it before surface() is asked for, since asking carries the note out.
    PaintSurface *paintSurface() const { return m_paintSurface; }
    // The bitmap selected into a memory DC (the stock bitmap when none of the caller's).
    GdiBitmap *selectedBitmap() const { return m_bitmap; }
    GdiBrush *selectedBrush() const { return m_brush; }
    GdiPen *selectedPen() const { return m_pen; }
    // Drawing that is not a copy writes alpha 0 on a 32-bpp memory bitmap, as GDI does.
    bool writesZeroAlpha() const;
    QPoint currentPosition() const { return m_position; }
    void setCurrentPosition(QPoint position) { m_position = position; }

    // Replaces the selected object of the same kind; returns the previous one, null on failure.
    GdiObject *select(GdiObject *object);

    static bool isLive(const DeviceContext *dc);

private:
    Type m_type;
    QImage *m_target = nullptr;
    bool m_ownsTarget = false;
    PaintSurface *m_paintSurface = nullptr;
    QPoint m_origin;
    QSize m_size;
    GdiBitmap *m_bitmap = nullptr;
    GdiBrush *m_brush = nullptr;
    GdiPen *m_pen = nullptr;
    QPoint m_position;
};

// An icon: its own copies of a mask (1 bpp) and a colour bitmap (32 bpp; none for a monochrome
// icon, whose mask is twice as high).
class Icon
{
public:
    Icon(std::unique_ptr<GdiBitmap> mask, std::unique_ptr<GdiBitmap> color, bool isIcon, QPoint hotspot);
    ~Icon();
    Icon(const Icon &) = delete;
    Icon &operator=(const Icon &) = delete;

    const GdiBitmap &mask() const { return *m_mask; }
    const GdiBitmap *color() const { return m_color.get(); }
    bool isIcon() const { return m_isIcon; }
    QPoint hotspot() const { return m_hotspot; }
    QSize size() const;
    // Some alpha byte of the colour bits is not 0.
    bool hasAlpha() const;
    // The icon as ARGB32_Premultiplied: alpha icons as stored (premultiplied), others opaque
    // colour where the mask is clear and transparent where it is set.
    QImage toImage() const;

    static bool isLive(const Icon *icon);

private:
    std::unique_ptr<GdiBitmap> m_mask;
    std::unique_ptr<GdiBitmap> m_color;
    bool m_isIcon;
    QPoint m_hotspot;
};

// A metafile: a recording of Qt drawing commands and the frame it covers.
class Metafile
{
public:
    Metafile(const QPicture &recording, const QRectF &frame, bool enhanced);
    ~Metafile();
    Metafile(const Metafile &) = delete;
    Metafile &operator=(const Metafile &) = delete;

    const QPicture &recording() const { return m_recording; }
    QRectF frame() const { return m_frame; }
    bool isEnhanced() const { return m_enhanced; }
    // The recording played into an ARGB32_Premultiplied image of size, transparent elsewhere.
    QImage render(QSize size) const;

    static bool isLive(const Metafile *metafile);

private:
    QPicture m_recording;
    QRectF m_frame;
    bool m_enhanced;
};

} // namespace platform::graphics
