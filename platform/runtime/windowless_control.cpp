/*
 * Gives windowless controls their default behaviour: they paint nothing and ignore the mouse
 * unless a subclass overrides that, and they draw on their container's widget (a frame's, or else
 * the form's client widget) instead of on a widget of their own. Changes of geometry and
 * visibility invalidate the control's rectangle on that widget, and hiding also releases any mouse
 * capture held through the host. A registry keyed by lower-cased class name holds the user-control
 * factories, beside a placeholder control that never takes a hit.
 */
#include "platform/runtime/windowless_control.h"

#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowless_host.h"

#include <QWidget>
#include <map>

namespace rt {

WindowlessControl::WindowlessControl(
    ControlKind kind, Form &form, Frame *container, const QString &name, int index)
    : Control(kind, form, container, name, index)
{
}

void WindowlessControl::paint(QPainter &) { }
void WindowlessControl::mousePress(int16_t, int16_t, float, float) { }
void WindowlessControl::mouseMove(int16_t, int16_t, float, float) { }
void WindowlessControl::mouseRelease(int16_t, int16_t, float, float) { }

// A double click reaches a subclass as a second press unless it overrides this.
void WindowlessControl::mouseDoubleClick(int16_t button, int16_t shift, float x, float y)
{
    mousePress(button, shift, x, y);
}

// Every point counts as a hit by default; Placeholder below refuses every point.
bool WindowlessControl::hitTest(float, float) const
{
    return true;
}

void WindowlessControl::readProperties(const PropertyBag &) { }

// Simulates a left click at the centre: for a 100 by 40 pixel control, the press and the release
// land at (50, 20). The release is skipped when isDead() reports the control dead after the press
// handler ran.
void WindowlessControl::click()
{
    if (!isVisible() || !isEnabled())
        return;
    const float x = float(pixelWidth()) / 2.0f;
    const float y = float(pixelHeight()) / 2.0f;
    dispatch([&] { mousePress(LeftButton, 0, x, y); }, name() + QStringLiteral(" MouseDown"));
    if (!isDead())
        dispatch([&] { mouseRelease(LeftButton, 0, x, y); }, name() + QStringLiteral(" MouseUp"));
}

QWidget *WindowlessControl::hostWidget() const
{
    if (Frame *f = container())
        return f->widget();
    return form().clientWidget();
}

WindowlessHost *WindowlessControl::host() const
{
    return container() ? &container()->host() : form().host();
}

bool WindowlessControl::isShown() const
{
    if (!isVisible() || !form().isShown())
        return false;
    for (Frame *f = container(); f; f = f->container()) {
        if (!f->isVisible())
            return false;
    }
    return true;
}

// Paints at once only when the control is shown, the host widget is visible and the host is not
// already painting; otherwise it only schedules an update, so a call made during the host's
// painting does not start another repaint.
void WindowlessControl::update()
{
    QWidget *w = hostWidget();
    if (!w)
        return;
    const QRect r = pixelRect();
    WindowlessHost *painter = host();
    if (isShown() && w->isVisible() && painter && !painter->isPainting())
        w->repaint(r);
    else
        w->update(r);
}

void WindowlessControl::invalidate()
{
    if (QWidget *w = hostWidget())
        w->update(pixelRect());
}

// Runs before the move, so the old rectangle gets repainted; geometryChanged then invalidates the
// new one.
void WindowlessControl::geometryChanging()
{
    invalidate(); // the old place
}

void WindowlessControl::geometryChanged(bool sizeChanged)
{
    invalidate();
    if (sizeChanged)
        resized();
}

void WindowlessControl::visibilityChanged()
{
    invalidate();
    if (!isVisible()) {
        if (WindowlessHost *router = host())
            router->releaseCapture(this);
        hidden();
    }
}

namespace {

struct Placeholder : WindowlessControl
{
    explicit Placeholder(const UserControlInit &init)
        : WindowlessControl(ControlKind::User, init.form, init.container, init.name, init.index)
    {
    }
    bool hitTest(float, float) const override { return false; }
};

std::map<QString, UserControlFactory> &registry()
{
    static std::map<QString, UserControlFactory> r;
    return r;
}

} // namespace

void registerUserControlClass(const QString &className, UserControlFactory factory)
{
    // Lower-casing makes class names match without regard to case; registering a name again
    // replaces its factory.
    registry()[className.toLower()] = std::move(factory);
}

void unregisterUserControlClass(const QString &className)
{
    registry().erase(className.toLower());
}

std::unique_ptr<WindowlessControl> makeUserControlPlaceholder(const UserControlInit &init)
{
    return std::make_unique<Placeholder>(init);
}

// Used by Form: the factory of a class, or an empty function.
UserControlFactory userControlFactory(const QString &className)
{
    // An unknown class gives an empty function, which the caller must test before calling it.
    auto it = registry().find(className.toLower());
    return it == registry().end() ? UserControlFactory() : it->second;
}

} // namespace rt
