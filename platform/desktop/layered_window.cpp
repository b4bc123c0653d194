#include "platform/desktop/layered_window.h"

#include "platform/desktop/desktop_faults.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/surface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <limits>

namespace platform::desktop {

namespace {

// What a layered window shows: its picture, above everything the widget and its children paint,
// as the desktop shows only the picture of a layered window. Owned by the widget (a child of it).
//
// An update shows the new picture without repainting the window's own content: the desktop sends
// a layered window no paint for an update, and a paint handler that updates its own window (the
// picture control does) would otherwise repaint it for ever. The window's content still repaints,
// unseen under the picture, whenever something invalidates it.
class LayeredPicture : public QWidget
{
public:
    explicit LayeredPicture(QWidget *widget)
        : QWidget(widget)
    {
        setObjectName(name());
        setAttribute(Qt::WA_TransparentForMouseEvents); // the mouse still reaches the content
        setGeometry(widget->rect());
        widget->installEventFilter(this);
        show(); // transparent, and so showing the content, until the window is given a picture
    }
    // Found by name: the class has no meta-object of its own for findChild to go by.
    static QString name() { return QStringLiteral("platform_desktop_layered_picture"); }

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        if (m_presentPending)
            return;
        // Presented from the event loop: an update may come from inside a paint of the window.
        m_presentPending = true;
        QMetaObject::invokeMethod(
            this, [this] { present(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_picture);
    }

private:
    void present()
    {
        m_presentPending = false;
        // Repaints of the content that were asked for before this update run first: painted
        // below, the picture taken as opaque would leave them out altogether.
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
        // Taken as opaque while it is shown and repainted, so that only the picture is painted
        // again.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        raise(); // above children added since the last update
        repaint();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    QImage m_picture;
    bool m_presentPending = false;
};

LayeredPicture *layeredPictureOf(QWidget *widget, bool create)
{
    auto *found = dynamic_cast<LayeredPicture *>(
        widget->findChild<QObject *>(LayeredPicture::name(), Qt::FindDirectChildrenOnly));
    if (!found && create)
        found = new LayeredPicture(widget);
    return found;
}

uint8_t times(uint8_t channel, uint32_t alpha)
{
    // channel x alpha / 255, rounded
    const uint32_t product = uint32_t(channel) * alpha + 128;
    return uint8_t((product + (product >> 8)) >> 8);
}

bool edgesFit(QPoint topLeft, QSize size)
{
    return int64_t(topLeft.x()) + size.width() - 1 <= std::numeric_limits<int>::max()
        && int64_t(topLeft.y()) + size.height() - 1 <= std::numeric_limits<int>::max();
}

// The source pixels as the window will show them, premultiplied.
QImage blended(QImage pixels, COLORREF key, const BLENDFUNCTION *blend, uint32_t flags)
{
    pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool perPixelAlpha = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & graphics::AC_SRC_ALPHA);
    const uint32_t constant = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
    const bool opaque = (flags & ULW_OPAQUE) || !perPixelAlpha;
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            QRgb pixel = row[x];
            if (opaque)
                pixel |= 0xFF000000u;
            if ((flags & ULW_COLORKEY) && graphics::RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)) == key
                && qAlpha(pixel) == 255) {
                row[x] = 0;
                continue;
            }
            if (constant != 255)
                pixel = qRgba(times(qRed(pixel), constant), times(qGreen(pixel), constant),
                    times(qBlue(pixel), constant), times(qAlpha(pixel), constant));
            row[x] = pixel;
        }
    }
    return pixels;
}

} // namespace

void layeredwindow::makeLayered(QWidget *widget)
{
    if (widget->isWindow())
        widget->setAttribute(Qt::WA_TranslucentBackground);
    layeredPictureOf(widget, true);
}

bool UpdateLayeredWindow(HWND hwnd, HDC, const POINT *pptDst, const SIZE *psize, HDC hdcSrc,
    const POINT *pptSrc, COLORREF crKey, const BLENDFUNCTION *pblend, uint32_t flags)
{
    if (desktopFaults().take(DesktopOp::UpdateLayeredWindow))
        return false;
    QWidget *widget = widgetOf(hwnd);
    if (!widget || !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED))
        return false;
    if (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE))
        return false;
    const QSize size = psize ? QSize(psize->cx, psize->cy) : widget->size();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    // Both rectangles end inside the int range: a QRect's far edge is an int sum.
    if ((hdcSrc && pptSrc && !edgesFit(QPoint(pptSrc->x, pptSrc->y), size))
        || (pptDst && !edgesFit(QPoint(pptDst->x, pptDst->y), size)))
        return false;

    QImage picture;
    if (hdcSrc) {
        if (!graphics::DeviceContext::isLive(hdcSrc) || ((flags & ULW_ALPHA) && !pblend))
            return false;
        const graphics::Surface surface = hdcSrc->surface();
        const QPoint from = pptSrc ? QPoint(pptSrc->x, pptSrc->y) : QPoint(0, 0);
        const QRect source(from, size);
        if (!surface.isValid() || from.x() < 0 || from.y() < 0
            || !QRect(0, 0, surface.width(), surface.height()).contains(source))
            return false;
        picture = blended(graphics::copySurface(surface, source), crKey, pblend, flags);
        if (picture.isNull())
            return false;
    }

    // The point places the client area, which shows the picture: for a top-level window that is
    // not where its frame starts, and moving the frame there would push the window down by its
    // title bar at every update.
    const QRect place(pptDst ? QPoint(pptDst->x, pptDst->y) : widget->geometry().topLeft(), size);
    if (widget->geometry() != place)
        widget->setGeometry(place);
    if (!picture.isNull())
        layeredPictureOf(widget, true)->setPicture(picture);
    return true;
}

QImage layeredWindowImage(HWND hwnd)
{
    QWidget *widget = widgetOf(hwnd);
    LayeredPicture *layered = widget ? layeredPictureOf(widget, false) : nullptr;
    return layered ? layered->picture() : QImage();
}

} // namespace platform::desktop
