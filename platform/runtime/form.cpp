/*
 * Runs a form's life cycle. The definition is read lazily from the path; load builds the window
 * and creates controls and menu items from it; show centres and shows the window and queues
 * Activate; unload asks QueryUnload before tearing the form down. Handlers live in a map keyed by
 * lower-cased control and event names and run only through dispatch. Teardown marks controls dead
 * and moves them and the window into a graveyard that is purged later, since the handler doing the
 * unload may belong to one of them. m_generation and d->showing stamp each load and each showing
 * so that queued work from an earlier one is ignored.
 */
#include "platform/runtime/form.h"

#include "platform/core/checked_convert.h"
#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/control_events.h"
#include "platform/runtime/form_private.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowless_control.h"
#include "platform/runtime/windowless_host.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

namespace rt {

namespace {

QString handlerKey(const QString &control, const QString &event)
{
    // Both names are lower-cased, so lookups ignore case. The separator keeps the pair apart: "ab"
    // with "c" gives a different key from "a" with "bc".
    return control.toLower() + QLatin1Char('\x1f') + event.toLower();
}

} // namespace

// Only the path is stored here; the definition itself is read on the first call to definition().
Form::Form(const QString &definitionPath)
    : d(std::make_unique<Private>())
{
    d->path = definitionPath;
    detail::registerForm(this);
}

// An already parsed definition is kept, so definition() never reads a file for this form.
Form::Form(FormDef definition)
    : d(std::make_unique<Private>())
{
    d->path = definition.source;
    d->def = std::move(definition);
    detail::registerForm(this);
}

Form::~Form()
{
    detail::unregisterForm(this);
    if (m_loaded)
        unloadNow();
    // Destroys any dead controls and windows still held, including those the unload just above
    // moved there.
    purgeGraveyard();
}

QString Form::name() const
{
    // Until the definition has been read, the path serves as the name.
    return d->def ? d->def->name : d->path;
}

const FormDef &Form::definition() const
{
    // Read on first use and cached in d->def. If loading fails, InvalidProcedureCall is raised
    // with the loader's message and d->def stays empty, so the next call tries again.
    if (!d->def) {
        DefinitionError error;
        auto def = loadWindowDefinition(d->path, &error);
        if (!def)
            throw platform::PlatformError(
                platform::PlatformError::InvalidProcedureCall, error.toString(d->path));
        d->def = std::move(*def);
    }
    return *d->def;
}

ScaleMode Form::scaleMode() const
{
    return definition().scaleMode;
}

void Form::throwTypeMismatch(const QString &)
{
    throw platform::PlatformError::typeMismatch();
}

// ---- loading ----

void Form::buildWindow()
{
    const FormDef &def = definition();
    // The size first: a client area past the int range raises, and must leave no window behind.
    const int w = platform::roundToInt32(scaleX(def.clientWidth, def.scaleMode, ScaleMode::Pixels));
    const int h = platform::roundToInt32(scaleY(def.clientHeight, def.scaleMode, ScaleMode::Pixels));
    auto *window = new FormWindow(this);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setObjectName(def.name);
    auto *surface = new FormSurface(window);
    surface->setObjectName(def.name + QStringLiteral("_client"));
    // The client area is at least 1×1 pixel, so a zero or negative client size still yields a
    // widget.
    surface->setFixedSize(std::max(1, w), std::max(1, h));
    surface->setFont(makeFont(def.font));
    // A fixed default colour is used when the definition names no back colour.
    surface->background = platform::oleColorToQColor(def.backColor.value_or(0x8000000Fu));
    if (!def.picture.isEmpty()) {
        QImageReader reader(def.picture);
        surface->picture = reader.read();
        // An unreadable picture only logs a warning, and the form loads without a background
        // picture.
        if (surface->picture.isNull())
            qWarning("rt: background %s of %s cannot be read: %s", qPrintable(def.picture),
                qPrintable(def.name), qPrintable(reader.errorString()));
    }
    window->setCentralWidget(surface);
    window->layout()->setSizeConstraint(QLayout::SetFixedSize); // fixed size, no maximise
    window->setWindowTitle(def.caption);
    d->window = window;
    d->surface = surface;
}

void Form::load()
{
    // Loading twice does nothing, which is why show() can call load() every time.
    if (m_loaded)
        return;
    if (isEnding())
        throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
    const FormDef &def = definition();
    buildWindow();
    // The form is marked loaded before its controls exist, so the catch below can tear down a
    // half-built form through unloadNow.
    m_loaded = true;
    // A new generation makes any Activate queued during an earlier load stale.
    ++m_generation;
    d->everLoaded = true;
    d->caption = def.caption;
    // Each load centres the window again on its first show.
    d->centred = false;
    try {
        for (const ControlDef &cd : def.controls) {
            Frame *container = nullptr;
            // A container must be created before its children. dynamic_cast yields nullptr for
            // anything that is not a Frame, and the control then sits in the form's client area.
            if (!cd.containerName.isEmpty())
                container = dynamic_cast<Frame *>(findControl(cd.containerName, cd.containerIndex));
            std::unique_ptr<Control> c = createControl(cd, container);
            Control *raw = c.get();
            // The control is stored before it is added to a host, so unloadNow still finds and
            // removes it if a later step throws.
            d->controls.push_back(std::move(c));
            if (raw->isWindowless()) {
                auto *wl = static_cast<WindowlessControl *>(raw);
                (container ? container->host() : *host()).addAtBack(wl);
                if (cd.kind == ControlKind::User) {
                    const PropertyBag bag = cd.bag;
                    // ReadProperties runs like a handler, through dispatch, on a copy of the
                    // definition's property bag.
                    dispatch([&] { wl->readProperties(bag); }, cd.name + QStringLiteral(" ReadProperties"));
                }
            }
        }
        // Windowed controls: the first listed lies in front.
        for (auto it = d->controls.rbegin(); it != d->controls.rend(); ++it) {
            if (QWidget *w = (*it)->widget())
                w->raise();
        }
        applyTabOrder();
        for (const MenuItemDef &md : def.menu) {
            auto item = std::make_unique<MenuItem>(*this, md.name, md.index);
            QAction *action = d->window->menuBar()->addAction(md.caption);
            item->m_action = action;
            item->m_caption = md.caption;
            // These calls set only the control's own flags; the QAction's visibility and enabled
            // state are set by hand just below.
            item->Control::setVisible(md.visible);
            item->Control::setEnabled(md.enabled);
            action->setVisible(md.visible);
            action->setEnabled(md.enabled);
            const QString name = md.name;
            const int index = md.index;
            // The lambda copies name and index, and the action is the connection's context, so the
            // connection ends when the action is destroyed.
            QObject::connect(action, &QAction::triggered, action,
                [this, name, index] { raise(name, index, QStringLiteral("Click")); });
            d->controls.push_back(std::move(item));
        }
    } catch (...) {
        // Any failure unloads whatever was built, and the original error then propagates to the
        // caller.
        unloadNow();
        throw;
    }
}

void Form::show()
{
    // show loads the form first; showing a form that is already loaded does not load it again.
    load();
    FormWindow *window = d->window;
    // The offscreen platform of the tests cannot raise windows and says so on every call.
    const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    // Already shown: the window is only brought forward. There is no new showing, so no second
    // Activate.
    if (m_shown) {
        if (canRaise)
            window->raise();
        window->activateWindow();
        return;
    }
    m_shown = true;
    // A new showing number lets Activate fire once more for this showing.
    ++d->showing;
    d->activatedThisShowing = false;
    if (!d->centred) {
        d->centred = true;
        window->adjustSize();
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
        }
    }
    window->show();
    if (canRaise)
        window->raise();
    window->activateWindow();
    // Both stamps are captured so the queued call can tell whether the form was unloaded,
    // reloaded, or hidden and reshown before the event loop reached it.
    const quint64 generation = m_generation;
    const quint64 showing = d->showing;
    // Activate comes from the event loop, once for this showing; the desktop's later
    // re-activations of the window (after a message box, a switch of programs) raise nothing.
    QMetaObject::invokeMethod(
        window, [this, generation, showing] { raiseActivate(generation, showing); }, Qt::QueuedConnection);
}

void Form::raiseActivate(quint64 generation, quint64 showing)
{
    // Any change since the call was queued drops it. For example, a hide and show before delivery
    // raises the showing number, so the first queued call is ignored and only the second one
    // raises Activate.
    if (!m_loaded || !m_shown || generation != m_generation || showing != d->showing
        || d->activatedThisShowing)
        return;
    d->activatedThisShowing = true;
    raise(QString(), -1, QStringLiteral("Activate"));
}

void Form::hide()
{
    if (!m_loaded || !m_shown)
        return;
    m_shown = false;
    d->window->hide();
    // The loop walks a copy of the control list, so a Hide handler that changes the form's
    // controls cannot invalidate it.
    for (const auto &c : std::vector<Control *>(controls())) {
        // Only visible windowless controls are told; windowed controls, being child widgets, hide
        // along with the window.
        if (c->isWindowless() && c->isVisible()) {
            auto *wl = static_cast<WindowlessControl *>(c);
            dispatch([&] { wl->hidden(); }, wl->name() + QStringLiteral(" Hide"));
        }
    }
}

bool Form::unload()
{
    if (!m_loaded)
        return false;
    // Cancel starts at 0 in position 0 and the mode sits in position 1, matching the
    // QueryUnloadArgs layout.
    std::vector<QVariant> args { QVariant(0), QVariant(int(UnloadMode::Code)) };
    raise(QString(), -1, QStringLiteral("QueryUnload"), args);
    // A handler that leaves a non-zero cancel keeps the form loaded, and unload returns false.
    if (args[0].toInt() != 0)
        return false;
    // Checked again because the QueryUnload handler may itself have unloaded the form.
    if (m_loaded)
        unloadNow();
    return true;
}

void Form::requestUserClose()
{
    if (!m_loaded)
        return;
    std::vector<QVariant> args { QVariant(0), QVariant(int(UnloadMode::User)) };
    raise(QString(), -1, QStringLiteral("QueryUnload"), args);
    if (args[0].toInt() != 0)
        return;
    if (m_loaded)
        unloadNow();
    // The player closed the last visible window: nothing could end the process any more.
    if (!isEnding()) {
        // The program ends only when no registered form is still shown: closing one of two shown
        // forms leaves the other one running.
        const auto &forms = detail::state().forms;
        const bool anyShown = std::any_of(forms.begin(), forms.end(), [](Form *f) { return f->isShown(); });
        if (!anyShown)
            dispatch([] { End(); }, QStringLiteral("end of the program"));
    }
}

void Form::unloadNow()
{
    // The flags and the generation change first, so a queued Activate or a nested unload sees the
    // form as already gone.
    m_loaded = false;
    m_shown = false;
    ++m_generation;
    d->loadedAtRunTime.clear();
    // Dead controls are kept until no handler runs: one of them may be the sender of the
    // handler that unloads the form.
    for (auto it = d->controls.rbegin(); it != d->controls.rend(); ++it) {
        Control *c = it->get();
        // Dead controls raise no more events but stay alive until the graveyard is purged.
        c->m_dead = true;
        if (auto *t = dynamic_cast<TimerControl *>(c))
            t->stopForUnload();
        if (c->isWindowless()) {
            Frame *f = c->container();
            // A control inside a frame is removed from the frame's host and any other control from
            // the form's host; host() is null when the form has no surface.
            WindowlessHost *h = f ? &f->host() : host();
            if (h)
                h->remove(static_cast<WindowlessControl *>(c));
        }
    }
    for (auto &c : d->controls)
        d->graveControls.push_back(std::move(c));
    d->controls.clear();
    if (d->window) {
        d->window->hide();
        // The window is hidden now and deleted at the purge. The QPointer becomes null if Qt
        // deletes the window first, which makes the later delete a no-op.
        d->graveWindows.push_back(d->window.data());
    }
    d->window = nullptr;
    d->surface = nullptr;
    detail::wakeUp();
    if (detail::state().depth == 0)
        detail::schedulePurge();
}

void Form::closeForEnd()
{
    if (m_loaded)
        unloadNow();
}

void Form::raiseTerminate()
{
    // Terminate fires at most once per form, and only for a form that has been loaded at least
    // once.
    if (!d->everLoaded || d->terminated)
        return;
    d->terminated = true;
    raise(QString(), -1, QStringLiteral("Terminate"));
}

void Form::purgeGraveyard()
{
    // Children were stored after their frames: destroy in reverse.
    while (!d->graveControls.empty())
        d->graveControls.pop_back();
    for (const QPointer<QWidget> &w : d->graveWindows)
        delete w.data();
    d->graveWindows.clear();
}

// ---- properties ----

QString Form::caption() const
{
    // Before the first load, the caption comes from the definition; after that it is the last
    // caption loaded or set, even while the form is unloaded.
    if (!d->everLoaded)
        return definition().caption;
    return d->caption;
}

void Form::setCaption(const QString &caption)
{
    d->caption = caption;
    // Without a window, the caption is only stored until the next load replaces it with the
    // definition's caption.
    if (d->window)
        d->window->setWindowTitle(caption);
}

// ---- handlers ----

void Form::on(const QString &control, const QString &event, Handler handler)
{
    // A registration is refused at once if the control or event does not exist. A later
    // registration for the same pair, in any case, replaces the earlier one.
    checkHandlerWiring(definition(), control, event);
    d->handlers[handlerKey(control, event)] = std::move(handler);
}

template <class Args>
void Form::onTyped(const QString &control, const QString &event, std::function<void(Args &)> handler)
{
    // The typed struct must match the event: a MouseArgs handler for Click, for example, raises
    // InvalidProcedureCall.
    if (!Args::carries(event)) {
        throw platform::PlatformError(platform::PlatformError::InvalidProcedureCall,
            QStringLiteral("%1: the handler of %2 %3 takes the arguments of another event")
                .arg(name(), control.isEmpty() ? QStringLiteral("the form") : control, event));
    }
    on(control, event, typedHandler(std::move(handler)));
}

void Form::on(const QString &control, const QString &event, std::function<void(ClickArgs &)> handler)
{
    onTyped(control, event, std::move(handler));
}

void Form::on(const QString &control, const QString &event, std::function<void(MouseArgs &)> handler)
{
    onTyped(control, event, std::move(handler));
}

void Form::on(const QString &control, const QString &event, std::function<void(QueryUnloadArgs &)> handler)
{
    onTyped(control, event, std::move(handler));
}

void Form::on(const QString &control, const QString &event, std::function<void(OwnerDrawArgs &)> handler)
{
    onTyped(control, event, std::move(handler));
}

void Form::onActivate(std::function<void()> handler)
{
    on(QString(), QStringLiteral("Activate"), [h = std::move(handler)](Event &) { h(); });
}

void Form::onQueryUnload(std::function<void(int &, UnloadMode)> handler)
{
    // args.cancel is bound by reference, so whatever the handler leaves there is written back by
    // typedHandler.
    on(QString(), QStringLiteral("QueryUnload"),
        [h = std::move(handler)](QueryUnloadArgs &args) { h(args.cancel, args.mode); });
}

void Form::onTerminate(std::function<void()> handler)
{
    on(QString(), QStringLiteral("Terminate"), [h = std::move(handler)](Event &) { h(); });
}

void Form::raise(const QString &control, int index, const QString &event, std::vector<QVariant> &args)
{
    // When no handler is registered, the event is dropped and args stay as the raiser passed them.
    auto it = d->handlers.find(handlerKey(control, event));
    if (it == d->handlers.end())
        return;
    const Handler handler = it->second; // a copy: the handler may register another in its place
    Event e { control, index, event, args };
    // The label passed to dispatch: control Cmd, index 2 and event Click give "Cmd(2) Click"; the
    // form's own events use the form's name.
    QString what = (control.isEmpty() ? name() : control);
    if (index >= 0)
        what += QStringLiteral("(%1)").arg(index);
    dispatch([&] { handler(e); }, what + QLatin1Char(' ') + event);
}

void Form::raise(const QString &control, int index, const QString &event)
{
    // Event holds a reference to its argument list, so events without arguments still need a real,
    // empty vector.
    std::vector<QVariant> none;
    raise(control, index, event, none);
}

// ---- widgets ----

QWidget *Form::window() const
{
    return d->window.data();
}

QWidget *Form::clientWidget() const
{
    return d->surface;
}

QPoint Form::screenPosition() const
{
    // The client area's top-left corner on screen, or (0,0) when the form has no surface.
    return d->surface ? d->surface->mapToGlobal(QPoint(0, 0)) : QPoint();
}

WindowlessHost *Form::host() const
{
    return d->surface ? &d->surface->host() : nullptr;
}

} // namespace rt
