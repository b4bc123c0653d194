#pragma once

// The offscreen surface a windowless control paints on, premultiplied, the control's size.
//
// A paint fills the surface and, most often, draws one picture over all of it; the surface then
// goes onto the window. Done as it reads, that is three passes over the pixels where one does:
// so the fill, and one picture drawn whole on it, are kept as a note and carried out only when
// someone needs the pixels. The window can take the note straight (the fill, then the picture at
// its opacity), which gives the pixels the surface would have given, in one pass.
//
// Owned by its control; a device context over it (createImageDC) and the noted bitmap hold
// pointers to it, and each side lets the other go when it ends. UI thread only.

#include "platform/graphics/pixel_buffer.h"

#include <QColor>
#include <QImage>

class QPainter;

namespace platform::graphics {

class Bitmap;

class PaintSurface
{
public:
    PaintSurface() = default;
    ~PaintSurface();
    PaintSurface(const PaintSurface &) = delete;
    PaintSurface &operator=(const PaintSurface &) = delete;

    // Starts a paint: the surface becomes size (reallocated only when it changes), filled with
    // fill. A size that cannot be had leaves the surface null.
    void begin(QSize size, const QColor &fill);
    QSize size() const { return m_image.size(); }
    bool isNull() const { return m_image.isNull(); }
    // The pixels, with what the note holds carried out. Null before the first paint.
    QImage &pixels();

    // Whether bitmap drawn over the whole surface at opacity (0 to 1), one to one, can be noted
    // instead of drawn: on a surface that holds nothing but its fill, with a premultiplied
    // top-down bitmap of the surface's size that owns its pixels and sits in no other note.
    bool canNote(const Bitmap &bitmap, float opacity) const;
    // Notes that draw (canNote must hold); nothing is drawn.
    void noteDraw(const Bitmap &bitmap, float opacity);
    // Draws the surface at the painter's (0, 0) as drawImage draws an image: straight from the
    // note where the painter gives the same pixels that way.
    void drawOnto(QPainter &painter);

    // --- for the noted bitmap ---
    // It is about to change: the note is carried out while its pixels are as they were drawn.
    void bitmapChanging() { carryOut(); }
    // It is going: the note keeps its memory, so the pixels stay readable.
    void adoptPixels(PixelBuffer buffer, QImage image);

private:
    // Fills the pixels and draws the noted bitmap on them.
    void carryOut();
    // Lets go of the noted bitmap and of memory adopted from one.
    void dropNote();
    bool straightOnto(const QPainter &painter) const;

    QImage m_image;
    bool m_pending = false; // the pixels do not hold the fill and the draw below yet
    QColor m_fill;
    const Bitmap *m_noted = nullptr; // the bitmap drawn whole, while it lives; not owned
    QImage m_notedPixels; // a view over its pixels, or over the memory adopted from it
    float m_notedOpacity = 1.0f;
    bool m_hasNote = false;
    PixelBuffer m_adoptedBuffer;
    QImage m_adoptedImage;
};

} // namespace platform::graphics
