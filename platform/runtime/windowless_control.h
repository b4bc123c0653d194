#pragma once

#include "platform/runtime/control.h"

#include <QPointF>
#include <functional>
#include <memory>

class QPainter;

namespace rt {

class WindowlessHost;

// Mouse button mask as the controls' events report it.
enum MouseButtonMask : int16_t { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
// Shift-key mask.
enum ShiftMask : int16_t { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// Base of every windowless control: labels, pictures, shapes and user-control instances. Its
// container (the form's client area or a frame) paints it in stacking order and routes the mouse
// to it after a front-to-back hit test; hidden and disabled controls take no mouse.
//
// Subclass it for a windowless user control (register the class with registerUserControlClass):
// override paint() and the mouse handlers, all in CONTROL pixels with (0,0) at the control's
// top-left corner. Between a press and its release the pressed control holds the mouse capture:
// the release (and every move in between) reaches it even outside its rectangle, with
// coordinates relative to it. Owned by its Form; UI thread only.
class WindowlessControl : public Control
{
public:
    bool isWindowless() const final { return true; }

    // Paints the control; the painter's origin is the control's top-left pixel and its clip is
    // the control's rectangle. The default paints nothing.
    virtual void paint(QPainter &painter);

    // Mouse, in control pixels. button: the one button pressed or released (a mask bit); for a
    // move, the buttons held. shift: the ShiftMask bits.
    virtual void mousePress(int16_t button, int16_t shift, float x, float y);
    virtual void mouseMove(int16_t button, int16_t shift, float x, float y);
    virtual void mouseRelease(int16_t button, int16_t shift, float x, float y);
    // Comes instead of the second press of a double click; its release follows as usual.
    virtual void mouseDoubleClick(int16_t button, int16_t shift, float x, float y);
    // Does the point (control pixels) take the mouse? Asked only for visible, enabled controls.
    // The default: the whole rectangle.
    virtual bool hitTest(float x, float y) const;

    // Notifications: the control's pixel size changed; the control was hidden (its own Visible
    // went false, or its form or container was hidden).
    virtual void resized() { }
    virtual void hidden() { }

    // Saved properties of a user-control instance, handed over once after the control has its
    // place and size and before it is first painted. Only user controls get it.
    virtual void readProperties(const PropertyBag &bag);

    // A left press and release at the centre, through the mouse handlers; nothing while the
    // control is hidden or disabled.
    void click() override;

    // Repaint request: repaints at once when the control is on screen and its container is not
    // painting already, otherwise schedules a repaint (a user control's Refresh).
    void update();
    // Marks the control's rectangle for repainting, as a change of one of its properties does: the
    // changes of a handler are painted together when events are next pumped, and a wait paints
    // them before it blocks (rt::pump).
    void invalidate();
    // Is the control on screen now (its own flag, its container's and its form's)?
    bool isShown() const;
    // Size in pixels, as the control paints itself.
    int pixelWidth() const { return pixelRect().width(); }
    int pixelHeight() const { return pixelRect().height(); }
    // The widget that paints this control (the form's client area or the frame's widget), or
    // nullptr while the form is not loaded.
    QWidget *hostWidget() const;
    // The painter and mouse router of that widget (nullptr while the form is not loaded).
    WindowlessHost *host() const;

protected:
    WindowlessControl(ControlKind kind, Form &form, Frame *container, const QString &name, int index);
    void geometryChanging() override;
    void geometryChanged(bool sizeChanged) override;
    void visibilityChanged() override;
};

// What a user-control factory gets to build an instance.
struct UserControlInit
{
    Form &form;
    Frame *container; // nullptr: the form's client area
    QString name;
    int index;
    QString className;
};

using UserControlFactory = std::function<std::unique_ptr<WindowlessControl>(const UserControlInit &)>;

// Registers a user-control class by name (matched without case, e.g. "Varnok_Trundeck.AlphaImage").
// A later registration of the same name replaces the earlier. An instance of an unregistered
// class becomes an inert placeholder (paints nothing, takes no mouse) and a warning is logged.
void registerUserControlClass(const QString &className, UserControlFactory factory);
void unregisterUserControlClass(const QString &className);

// Creates what a factory can give: the concrete classes need WindowlessControl's protected
// constructor, so the factory builds them itself; this is the placeholder used otherwise.
std::unique_ptr<WindowlessControl> makeUserControlPlaceholder(const UserControlInit &init);

} // namespace rt
