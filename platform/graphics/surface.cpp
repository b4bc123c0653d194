/*
 * Maps picture rows to memory rows and builds painters and copies that honour a Surface's origin,
 * clip and row order. User coordinates become surface coordinates by adding origin, and rows flip
 * only where bottomUp is set.
 */
#include "platform/graphics/surface.h"

#include <cstring>

namespace platform::graphics {

uchar *Surface::scanLine(int y) const
{
    // With bottomUp and a height of 10, picture row 0 is memory row 9.
    const int row = bottomUp ? image.height() - 1 - y : y;
    // constBits: the view never owns its memory, so no detach can happen and writing is fine.
    return const_cast<uchar *>(image.constBits()) + qsizetype(row) * image.bytesPerLine();
}

QImage Surface::freshView() const
{
    QImage view(const_cast<uchar *>(image.constBits()), image.width(), image.height(), image.bytesPerLine(),
        image.format());
    if (image.colorCount() > 0)
        view.setColorTable(image.colorTable());
    return view;
}

void Surface::beginPainter(QPainter &painter, QImage &device) const
{
    device = freshView();
    painter.begin(&device);
    const bool whole = clip == QRect(QPoint(0, 0), image.size());
    if (!whole) {
        QRect memoryClip = clip;
        // The clip is set while the transform is still identity, so it is in memory rows: picture
        // rows 2 to 4 of a 10-row image become rows 5 to 7.
        if (bottomUp)
            memoryClip.moveTop(image.height() - 1 - clip.bottom());
        painter.setClipRect(memoryClip);
    }
    QTransform transform = QTransform::fromTranslate(origin.x(), origin.y());
    // After the translation, the flip sends surface row y to memory row height - 1 - y, the row
    // scanLine reads.
    if (bottomUp)
        transform *= QTransform(1, 0, 0, -1, 0, image.height());
    if (!transform.isIdentity())
        painter.setWorldTransform(transform);
}

QRect Surface::toImageRect(const QRect &user) const
{
    return user.translated(origin) & clip;
}

QImage copySurface(const Surface &surface, const QRect &user)
{
    const QRect area = surface.toImageRect(user);
    if (area.isEmpty())
        return QImage();
    // Bottom-up rows are copied one by one through scanLine, so the copy comes out top-down.
    if (!surface.bottomUp)
        return surface.image.copy(area);
    QImage copy(area.size(), surface.image.format());
    if (copy.isNull())
        return copy;
    const int bytes = area.width() * surface.image.depth() / 8;
    for (int y = 0; y < area.height(); ++y) {
        const uchar *from = surface.scanLine(area.top() + y) + area.left() * surface.image.depth() / 8;
        std::memcpy(copy.scanLine(y), from, size_t(bytes));
    }
    return copy;
}

} // namespace platform::graphics
