/*
 * Paints the windowless controls of one container and routes its mouse to them. The host keeps a
 * stack of control pointers it does not own, front-most first: hit tests walk the stack from the
 * front and painting walks it from the back. A press or a double click picks a control by hit test
 * and captures it. Moves go to the captured control, or to the control under the pointer when
 * nothing is captured, and the release goes to the captured control and ends the capture.
 * WindowlessHostWidget forwards Qt's mouse events to the host and accepts them only when a control
 * took them. Every call into a control passes through dispatch with a name for the event.
 */
#include "platform/runtime/windowless_host.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/windowless_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace rt {

namespace {

// Maps Qt's buttons to the controls' own mask bits; any other button contributes nothing.
int16_t buttonMask(Qt::MouseButtons buttons)
{
    int16_t m = 0;
    if (buttons & Qt::LeftButton)
        m |= LeftButton;
    if (buttons & Qt::RightButton)
        m |= RightButton;
    if (buttons & Qt::MiddleButton)
        m |= MiddleButton;
    return m;
}

int16_t shiftMask(Qt::KeyboardModifiers mods)
{
    int16_t m = 0;
    if (mods & Qt::ShiftModifier)
        m |= ShiftKey;
    if (mods & Qt::ControlModifier)
        m |= CtrlKey;
    if (mods & Qt::AltModifier)
        m |= AltKey;
    return m;
}

QPointF local(const WindowlessControl *c, const QPointF &p)
{
    // Converts container pixels to control pixels: a point at (50, 30) over a control whose
    // top-left is (40, 20) becomes (10, 10).
    return p - QPointF(c->pixelRect().topLeft());
}

using MouseHandler = void (WindowlessControl::*)(int16_t button, int16_t shift, float x, float y);

// One mouse event to one control, in its own coordinates, through the dispatch point. `buttons`
// is the button that changed for a press or release, the buttons held for a move.
void deliver(WindowlessControl *c, MouseHandler handler, int16_t buttons, const QMouseEvent *event,
    const char *eventName)
{
    const QPointF p = local(c, event->position());
    const int16_t shift = shiftMask(event->modifiers());
    dispatch([&] { (c->*handler)(buttons, shift, float(p.x()), float(p.y())); },
        c->name() + QLatin1Char(' ') + QLatin1String(eventName));
}

} // namespace

WindowlessHost::WindowlessHost(QWidget *widget)
    : m_widget(widget)
{
}

WindowlessHost::~WindowlessHost() = default;

void WindowlessHost::addAtBack(WindowlessControl *control)
{
    // The back is the end of the vector, since the stack is ordered front-most first.
    m_stack.push_back(control);
}

void WindowlessHost::addAtFront(WindowlessControl *control)
{
    m_stack.insert(m_stack.begin(), control);
}

void WindowlessHost::remove(WindowlessControl *control)
{
    // Removes every copy of the pointer. It also drops the capture, so later moves and releases
    // never reach a removed control.
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), control), m_stack.end());
    if (m_capture == control)
        m_capture = nullptr;
}

void WindowlessHost::bringToFront(WindowlessControl *control)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), control);
    if (it != m_stack.end())
        std::rotate(m_stack.begin(), it, it + 1);
}

void WindowlessHost::sendToBack(WindowlessControl *control)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), control);
    if (it != m_stack.end())
        std::rotate(it, it + 1, m_stack.end());
}

WindowlessControl *WindowlessHost::controlAt(const QPointF &point) const
{
    for (WindowlessControl *c : m_stack) {
        if (!c->isVisible() || !c->isEnabled())
            continue;
        const QRect r = c->pixelRect();
        // The right and bottom edges are exclusive: a control at x = 10 with width 20 takes x =
        // 29.5 but not x = 30.
        if (point.x() < r.left() || point.y() < r.top() || point.x() >= r.left() + r.width()
            || point.y() >= r.top() + r.height())
            continue;
        const QPointF p = local(c, point);
        bool hit = false;
        // A hit test of another layer may raise; a control that fails it takes no mouse.
        dispatch([&] { hit = c->hitTest(float(p.x()), float(p.y())); }, QStringLiteral("HitTest"));
        if (hit)
            return c;
    }
    return nullptr;
}

void WindowlessHost::paint(QPainter &painter)
{
    // isPainting() reports this flag while the loop below runs.
    m_painting = true;
    // Copy: a paint handler may change the stacking order.
    const std::vector<WindowlessControl *> order(m_stack.rbegin(), m_stack.rend());
    for (WindowlessControl *c : order) {
        if (!c->isVisible())
            continue;
        const QRect r = c->pixelRect();
        if (r.isEmpty())
            continue;
        // Each control's translation and clip are undone before the next control is painted.
        // IntersectClip also keeps any clip the widget has already set.
        painter.save();
        painter.translate(r.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), r.size()), Qt::IntersectClip);
        dispatch([&] { c->paint(painter); }, c->name() + QStringLiteral(" Paint"));
        painter.restore();
    }
    m_painting = false;
}

bool WindowlessHost::mousePress(QMouseEvent *event)
{
    WindowlessControl *c = controlAt(event->position());
    if (!c)
        return false;
    // The capture is set before the handler runs, so moves and the release reach this control even
    // when the pointer leaves it.
    m_capture = c;
    deliver(c, &WindowlessControl::mousePress, buttonMask(event->button()), event, "MouseDown");
    return true;
}

bool WindowlessHost::mouseMove(QMouseEvent *event)
{
    // Without a capture, a move goes to the control under the pointer, carrying the buttons held
    // (usually none).
    WindowlessControl *c = m_capture ? m_capture : controlAt(event->position());
    if (!c)
        return false;
    deliver(c, &WindowlessControl::mouseMove, buttonMask(event->buttons()), event, "MouseMove");
    return true;
}

bool WindowlessHost::mouseRelease(QMouseEvent *event)
{
    WindowlessControl *c = m_capture;
    // The capture is cleared before the handler runs, so captured() is nullptr inside the release
    // handler. A release with no capture is left to the widget.
    m_capture = nullptr;
    if (!c)
        return false;
    deliver(c, &WindowlessControl::mouseRelease, buttonMask(event->button()), event, "MouseUp");
    return true;
}

bool WindowlessHost::mouseDoubleClick(QMouseEvent *event)
{
    WindowlessControl *c = controlAt(event->position());
    if (!c)
        return false;
    // Captures like a press, so the release that follows a double click reaches the same control.
    m_capture = c;
    deliver(c, &WindowlessControl::mouseDoubleClick, buttonMask(event->button()), event, "DblClick");
    return true;
}

void WindowlessHost::notifyHidden()
{
    // Dropping the capture means a release after hiding reaches no control.
    m_capture = nullptr;
    // Iterates over a copy, because a Hide handler may add or remove controls. Only controls whose
    // own visible flag is set are told.
    for (WindowlessControl *c : std::vector<WindowlessControl *>(m_stack)) {
        if (c->isVisible())
            dispatch([&] { c->hidden(); }, c->name() + QStringLiteral(" Hide"));
    }
}

WindowlessHostWidget::WindowlessHostWidget(QWidget *parent)
    : QWidget(parent)
    , m_host(this)
{
}

void WindowlessHostWidget::mousePressEvent(QMouseEvent *e)
{
    // An event that no control took is marked ignored, so Qt passes it on to the parent widget.
    e->setAccepted(m_host.mousePress(e));
}

void WindowlessHostWidget::mouseMoveEvent(QMouseEvent *e)
{
    e->setAccepted(m_host.mouseMove(e));
}

void WindowlessHostWidget::mouseReleaseEvent(QMouseEvent *e)
{
    e->setAccepted(m_host.mouseRelease(e));
}

void WindowlessHostWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->setAccepted(m_host.mouseDoubleClick(e));
}

} // namespace rt
