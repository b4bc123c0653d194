#pragma once

// Pixel memory as the layer draws on it: a QImage over the rows (lowest address first) and
// whether those rows run bottom-up. Shared by GDI bitmaps, GDI+ bitmaps and device contexts.

#include <QImage>
#include <QPainter>
#include <QRect>

namespace platform::graphics {

struct Surface
{
    // Rows in memory order; never shallow-copied while it references foreign memory, so that
    // painting on it always reaches that memory.
    QImage *image = nullptr;
    // Memory row 0 is the picture's bottom row.
    bool bottomUp = false;
    // Where the user's (0, 0) lies, and the part of the image the user may touch.
    QPoint origin;
    QRect clip;

    bool isValid() const { return image != nullptr && !image->isNull(); }
    int width() const { return clip.width(); }
    int height() const { return clip.height(); }
    // Row y of the picture (0 = top), in surface coordinates (origin not applied).
    uchar *scanLine(int y) const;
    // A painter set up so that user coordinates land right: origin, clip and row order applied.
    void beginPainter(QPainter &painter) const;
    // The user's rectangle in surface coordinates, cut to the clip.
    QRect toImageRect(const QRect &user) const;
};

// A copy of part of the surface (user coordinates), top-down, in the surface's format.
QImage copySurface(const Surface &surface, const QRect &user);

} // namespace platform::graphics
