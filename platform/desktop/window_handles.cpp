/*
 * Finds the application's live widgets behind window handles and answers the window calls from
 * them. The extended style is kept as a dynamic property on the widget. GetDC backs each window DC
 * with an offscreen image, held in a table until ReleaseDC. Client rectangles, parents and point
 * mapping are read from widget geometry. Each call first asks the fault injector, which can make
 * it fail as the desktop call would; widgetOf runs before any widget is touched, so a stale handle
 * fails the call. Setting WS_EX_LAYERED hands the widget to the layered-window code when the bit
 * goes from clear to set.
 */
#include "platform/desktop/window_handles.h"

#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/layered_window.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <map>
#include <memory>

namespace platform::desktop {

namespace {

// Name of the dynamic property that holds the extended style; a widget that never had it set reads
// 0 through toInt.
const char kExStyleProperty[] = "_platform_desktop_exstyle";

// Images behind the DCs GetDC handed out for windows, until ReleaseDC. One UI thread.
std::map<HDC, std::unique_ptr<QImage>> &windowDcs()
{
    // Keyed by the DC, so ReleaseDC can free the image without knowing which window it belonged
    // to.
    static std::map<HDC, std::unique_ptr<QImage>> table;
    return table;
}

} // namespace

HWND hwndOf(const QWidget *widget)
{
    return HWND(reinterpret_cast<uintptr_t>(widget));
}

QWidget *widgetOf(HWND hwnd)
{
    // Without a QApplication there are no widgets to match, so every handle is unknown.
    if (hwnd == 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // Compare addresses only: an unknown number is never taken for a widget.
    const QWidgetList widgets = QApplication::allWidgets();
    // Each lookup is linear in the number of live widgets.
    for (QWidget *widget : widgets) {
        if (hwndOf(widget) == hwnd)
            return widget;
    }
    return nullptr;
}

int32_t GetWindowLongA(HWND hwnd, int32_t index)
{
    if (desktopFaults().take(DesktopOp::GetWindowLongA))
        return 0;
    QWidget *widget = widgetOf(hwnd);
    if (!widget || index != GWL_EXSTYLE)
        return 0;
    return widget->property(kExStyleProperty).toInt();
}

int32_t SetWindowLongA(HWND hwnd, int32_t index, int32_t value)
{
    if (desktopFaults().take(DesktopOp::SetWindowLongA))
        return 0;
    QWidget *widget = widgetOf(hwnd);
    if (!widget || index != GWL_EXSTYLE)
        return 0;
    const int32_t previous = widget->property(kExStyleProperty).toInt();
    widget->setProperty(kExStyleProperty, value);
    // Only when the bit goes from clear to set, so repeated sets do not run makeLayered again;
    // clearing the bit undoes nothing here.
    if ((value & WS_EX_LAYERED) && !(previous & WS_EX_LAYERED))
        layeredwindow::makeLayered(widget);
    return previous;
}

HDC GetDC(HWND hwnd)
{
    if (desktopFaults().take(DesktopOp::GetDC))
        return nullptr;
    if (hwnd == 0)
        return graphics::createScreenDC();
    QWidget *widget = widgetOf(hwnd);
    if (!widget)
        return nullptr;
    // expandedTo keeps a widget of size 0 from giving a null image: 0x0 becomes 1x1.
    auto image = std::make_unique<QImage>(
        widget->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return nullptr;
    image->fill(Qt::transparent);
    HDC dc = graphics::createImageDC(image.get());
    // The table takes the image only once the DC exists; otherwise the unique_ptr frees it on
    // return.
    if (dc)
        windowDcs()[dc] = std::move(image);
    return dc;
}

int ReleaseDC(HWND, HDC hdc)
{
    if (desktopFaults().take(DesktopOp::ReleaseDC) || !hdc)
        return 0;
    // The screen DC and window DCs are both plain DCs of the graphics layer.
    if (!graphics::DeleteDC(hdc))
        return 0;
    windowDcs().erase(hdc); // after the DC that drew on the image is gone
    return 1;
}

bool GetClientRect(HWND hwnd, RECT *rect)
{
    if (desktopFaults().take(DesktopOp::GetClientRect))
        return false;
    QWidget *widget = widgetOf(hwnd);
    if (!widget || !rect)
        return false;
    *rect = RECT { 0, 0, widget->width(), widget->height() };
    return true;
}

HWND GetParent(HWND hwnd)
{
    if (desktopFaults().take(DesktopOp::GetParent))
        return 0;
    QWidget *widget = widgetOf(hwnd);
    if (!widget || widget->isWindow())
        return 0;
    return hwndOf(widget->parentWidget());
}

int32_t MapWindowPoints(HWND from, HWND to, POINT *points, uint32_t count)
{
    if (desktopFaults().take(DesktopOp::MapWindowPoints))
        return 0;
    QWidget *source = from ? widgetOf(from) : nullptr;
    QWidget *target = to ? widgetOf(to) : nullptr;
    if ((from && !source) || (to && !target) || !points || count == 0)
        return 0;
    // Both windows are taken through screen coordinates, and a null window is the screen itself.
    // E.g. source client origin at (100, 50) and target at (40, 20) give an offset of (60, 30),
    // added to every point.
    const QPoint origin = source ? source->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    const QPoint destination = target ? target->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    const QPoint offset = origin - destination;
    for (uint32_t i = 0; i < count; ++i) {
        points[i].x += offset.x();
        points[i].y += offset.y();
    }
    // Each offset is cut to 16 bits, so an offset of -1 gives 0xFFFF in its half.
    return int32_t((uint32_t(uint16_t(offset.x()))) | (uint32_t(uint16_t(offset.y())) << 16));
}

} // namespace platform::desktop
