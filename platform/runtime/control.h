#pragma once

#include "platform/runtime/scale.h"
#include "platform/runtime/window_definition.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;

namespace rt {

class Form;
class Frame;

// An event on its way to the handlers of a form: which control (empty for the form itself), which
// member of a control array (-1 for none), which event, and its arguments. The arguments are
// passed by reference: a handler may change them and the raiser reads them back.
struct Event
{
    QString control;
    int index = -1;
    QString name;
    std::vector<QVariant> &args;
};

// A handler runs through the runtime's one dispatch point (rt::dispatch), never directly.
using Handler = std::function<void(Event &)>;

// Base of every control of a form: its identity, its place in its container and the flags every
// control has. Place and size are in the container's scale units (the form's scale mode; a frame
// uses its form's); Visible is the control's own flag, not "is it on screen now".
//
// Controls are owned by their Form and live from a load of the form to its unload; a reference
// kept across a wait is only safe while the wait has not been cancelled. Single (UI) thread.
class Control
{
public:
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    ControlKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    int index() const { return m_index; } // -1 when not in a control array
    Form &form() const { return *m_form; }
    Frame *container() const { return m_container; } // nullptr: the form's client area
    // Scale mode of the units of Left/Top/Width/Height (the form's).
    ScaleMode containerScaleMode() const;

    // Extender members. Setters raise platform::PlatformError::overflow() for NaN or a value
    // whose pixel position does not fit in 32 bits; nothing changes then.
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void move(double left, double top);
    void move(double left, double top, double width, double height);
    // The place in pixels of the container, from the stored units (a half pixel to even).
    QRect pixelRect() const;

    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    // ZOrder: 0 brings the control to the front of its band (windowless or windowed), 1 sends it
    // to the back. Any other value raises invalidProcedureCall().
    void zOrder(int position = 0);

    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }

    // Is this a windowless control (painted by its container) or a child widget?
    virtual bool isWindowless() const = 0;
    // The child widget of a windowed control (nullptr for windowless ones). The desktop layer maps
    // it to a window handle.
    virtual QWidget *widget() const { return nullptr; }

    // Raises a named event of this control to the form's handlers through the dispatch point.
    // Returns after the handler (if any) has returned; args may have been changed by it.
    void raiseEvent(const QString &event, std::vector<QVariant> &args);
    void raiseEvent(const QString &event);

    // A simulated click as the user would make it, without the mouse: buttons, options, check
    // boxes and menu items change their state and raise Click; labels and pictures raise Click;
    // windowless user controls get a left press and release at their centre.
    virtual void click();

protected:
    Control(ControlKind kind, Form &form, Frame *container, const QString &name, int index);
    // Called before the place or size changes, then after it changed (sizeChanged: width or
    // height changed).
    virtual void geometryChanging() { }
    virtual void geometryChanged(bool sizeChanged);
    virtual void visibilityChanged() { }
    virtual void enabledChanged() { }
    // Copies this kind's own properties (caption, colours, picture, ...) onto a run-time member
    // of the same control array. The base copies place, size, Enabled and TabIndex.
    virtual void copyPropertiesTo(Control &target) const;
    // Applies a definition entry's common fields (place, size, visible, enabled, tab index) and
    // then the kind's own (override and call the base first).
    virtual void applyDefinition(const ControlDef &def);
    // Unloaded with its form (or as a run-time member): kept alive until no handler runs.
    bool isDead() const { return m_dead; }

private:
    friend class Form;
    void setPixelGeometry(double left, double top, double width, double height);

    ControlKind m_kind;
    Form *m_form; // not owned: the form owns its controls
    Frame *m_container; // not owned
    QString m_name;
    int m_index;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    int m_tabIndex = -1;
    bool m_dead = false; // unloaded: raises no more events
};

// The QFont for a definition font: "Times New Roman" -> Liberation Serif, "MS Sans Serif" ->
// Liberation Sans (DejaVu Sans behind it), fractional point sizes kept (9.75).
QFont makeFont(const FontSpec &spec);

} // namespace rt
