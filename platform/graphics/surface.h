#pragma once

// Pixel memory as the layer draws on it: a QImage over the rows (lowest address first) and
// whether those rows run bottom-up. Shared by GDI bitmaps, GDI+ bitmaps and device contexts.

#include <QImage>
#include <QPainter>
#include <QRect>

namespace platform::graphics {

struct Surface
{
    // A view (not owning) over the rows in memory order, so painting on it always reaches the
    // memory of the bitmap or image it was made for.
    QImage image;
    // Memory row 0 is the picture's bottom row.
    bool bottomUp = false;
    // Where the user's (0, 0) lies, and the part of the image the user may touch.
    QPoint origin;
    QRect clip;

    bool isValid() const { return !image.isNull(); }
    int width() const { return clip.width(); }
    int height() const { return clip.height(); }
    // Row y of the picture (0 = top), in surface coordinates (origin not applied).
    uchar *scanLine(int y) const;
    // A fresh view over the same memory with no other user, so that writing through it (a
    // painter) never detaches into a copy.
    QImage freshView() const;
    // Begins painter on device (filled with freshView(); it must outlive the painting), set up so
    // that user coordinates land right: origin, clip and row order applied.
    void beginPainter(QPainter &painter, QImage &device) const;
    // The user's rectangle in surface coordinates, cut to the clip.
    QRect toImageRect(const QRect &user) const;
};

// A copy of part of the surface (user coordinates), top-down, in the surface's format.
QImage copySurface(const Surface &surface, const QRect &user);

} // namespace platform::graphics
