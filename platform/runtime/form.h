#pragma once

#include "platform/runtime/control.h"
#include "platform/runtime/event_args.h"
#include "platform/runtime/window_definition.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace rt {

class Label;
class ImageBox;
class Shape;
class CommandButton;
class TextBox;
class Frame;
class TimerControl;
class OptionButton;
class CheckBox;
class MenuItem;
class WindowlessControl;
class WindowlessHost;
class FormWindow;

// A window built from a window definition. The Form object is the owning game object's handle
// and lives as long as its owner: loading builds the window and all controls afresh from the
// definition, unloading destroys them, and the form's handlers and its owner's state stay.
//
// Events (handlers registered with on(); control "" is the form itself):
//  - "Activate": once each time the form is shown and becomes active; raised from the event loop
//    right after show(), never again while it stays shown (the desktop re-activating the window
//    after a message box or a switch of programs raises nothing).
//  - "QueryUnload": QueryUnloadArgs (cancel by reference: non-zero keeps the form, and the
//    UnloadMode). The player's close box raises it with User, unload() with Code.
//  - "Terminate": the end of the form object with the program, raised once for each form that
//    was ever loaded when the program ends otherwise than by rt::End() (End raises nothing).
//
// The application does not quit when a window closes; only rt::End() ends the program, except
// that a close by the player that leaves no form of the program visible ends it too (a process
// without any window could never be ended by the player). UI thread only.
class Form
{
public:
    // From a definition file (Qt resource path); it is read on the first load.
    explicit Form(const QString &definitionPath);
    explicit Form(FormDef definition);
    ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    QString name() const;
    // The definition (read on the first call; raises PlatformError with the parser's message and
    // line when the file is bad).
    const FormDef &definition() const;

    // Builds the window and every control, hidden. Does nothing when loaded. Raises
    // platform::PlatformError (invalidProcedureCall, with the definition's error) when the
    // definition is bad, and WaitCancelled while the program is ending.
    void load();
    // Loads when needed, shows the window non-modal, centred on the screen at the first showing of
    // each load, and raises Activate once for this showing (from the event loop).
    void show();
    // Hides the window; the controls and their state stay.
    void hide();
    // Closes the form from code: raises QueryUnload(Code) (a handler may cancel), then destroys the
    // window and every control. Every wait of this form is cancelled. Returns false when cancelled
    // or not loaded.
    bool unload();
    bool isLoaded() const { return m_loaded; }
    // Shown (between show() and hide()/unload()), whatever the desktop does to the window.
    bool isShown() const { return m_shown; }
    // Incremented by every load and every unload; a wait compares it.
    quint64 loadGeneration() const { return m_generation; }

    QString caption() const;
    void setCaption(const QString &caption);
    ScaleMode scaleMode() const;

    // Handlers, by control name and event, both without case; kept across loads. A later
    // registration for the same control and event replaces the earlier. For a control array the
    // handler gets the member's index in Event::index. A handler that could never fire is
    // refused with platform::PlatformError naming it: a control the definition does not have
    // (SubscriptOutOfRange), an event its kind does not raise (InvalidProcedureCall; see
    // control_events.h). The definition is read for that (so a bad one raises here too).
    void on(const QString &control, const QString &event, Handler handler);
    // The same with typed arguments (event_args.h); an event whose arguments are of another
    // type is refused with InvalidProcedureCall.
    void on(const QString &control, const QString &event, std::function<void(ClickArgs &)> handler);
    void on(const QString &control, const QString &event, std::function<void(MouseArgs &)> handler);
    void on(const QString &control, const QString &event, std::function<void(QueryUnloadArgs &)> handler);
    void on(const QString &control, const QString &event, std::function<void(OwnerDrawArgs &)> handler);
    void onActivate(std::function<void()> handler);
    void onQueryUnload(std::function<void(int &cancel, UnloadMode mode)> handler);
    void onTerminate(std::function<void()> handler);
    // Runs the handler registered for (control, event) through the dispatch point; no handler: nothing.
    void raise(const QString &control, int index, const QString &event, std::vector<QVariant> &args);
    void raise(const QString &control, int index, const QString &event);

    // Controls. Reading a control of a form that is not loaded loads it first, hidden (kept on
    // purpose: the program reads the new-game dialog's choices before it was ever shown). A
    // missing name or member raises PlatformError::subscriptOutOfRange(); index -1 names a control
    // that is not in an array. The typed accessors raise typeMismatch() for another kind.
    Control &control(const QString &name, int index = -1);
    bool hasControl(const QString &name, int index = -1) const;
    template <class T> T &get(const QString &name, int index = -1)
    {
        auto *typed = dynamic_cast<T *>(&control(name, index));
        if (!typed)
            throwTypeMismatch(name);
        return *typed;
    }
    Label &label(const QString &name, int index = -1);
    ImageBox &image(const QString &name, int index = -1);
    Shape &shape(const QString &name, int index = -1);
    CommandButton &button(const QString &name, int index = -1);
    TextBox &textBox(const QString &name, int index = -1);
    Frame &frame(const QString &name, int index = -1);
    TimerControl &timer(const QString &name, int index = -1);
    OptionButton &option(const QString &name, int index = -1);
    CheckBox &checkBox(const QString &name, int index = -1);
    MenuItem &menuItem(const QString &name, int index);
    WindowlessControl &windowless(const QString &name, int index = -1);

    // Control arrays. Members' indices, ascending (empty for an unknown name).
    std::vector<int> memberIndices(const QString &name) const;
    // Load NAME(index): a new member copied from the array's lowest-indexed member of the
    // definition (its properties as they are now), hidden until made visible, at the front of its
    // band. Raises subscriptOutOfRange() for a name that is no array and invalidProcedureCall() for
    // an index that is already loaded or negative.
    Control &loadMember(const QString &name, int index);
    // Unloads a member loaded at run time; invalidProcedureCall() for a member of the definition.
    void unloadMember(const QString &name, int index);
    // Every control, in definition order then load order.
    std::vector<Control *> controls() const;

    // Widgets for the desktop layer (nullptr while not loaded): the top-level window, its client
    // area (the surface the windowless controls are painted on), and the client area's top-left
    // corner on the screen in pixels.
    QWidget *window() const;
    QWidget *clientWidget() const;
    QPoint screenPosition() const;
    // The windowless painter and mouse router of the client area (nullptr while not loaded).
    WindowlessHost *host() const;

    // The player's close box, as the desktop delivers it (QueryUnload with UnloadMode::User).
    void requestUserClose();

    // For the runtime itself: close without events at the end of the program; raise Terminate
    // once; free the controls and windows of earlier loads (only when no handler runs).
    void closeForEnd();
    void raiseTerminate();
    void purgeGraveyard();

private:
    friend class Control;
    friend class FormWindow;
    friend class Runtime;
    [[noreturn]] static void throwTypeMismatch(const QString &name);
    template <class Args>
    void onTyped(const QString &control, const QString &event, std::function<void(Args &)> handler);
    std::unique_ptr<Control> createControl(const ControlDef &def, Frame *container);
    void buildWindow();
    void applyTabOrder();
    void raiseActivate(quint64 generation, quint64 showing);
    void unloadNow();
    Control *findControl(const QString &name, int index) const;
    const ControlDef *templateDef(const QString &name) const;

    struct Private;
    std::unique_ptr<Private> d;
    bool m_loaded = false;
    bool m_shown = false;
    quint64 m_generation = 0;
};

} // namespace rt
