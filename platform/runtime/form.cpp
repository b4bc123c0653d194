#include "platform/runtime/form.h"

#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <set>

namespace rt {

UserControlFactory userControlFactory(const QString &className); // windowless_control.cpp

// The top-level window of a loaded form. The close box never closes it directly: the form decides.
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(Form *form)
        : m_form(form)
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_form->requestUserClose();
    }

private:
    Form *m_form; // not owned
};

namespace {

// The client area: background colour and picture, then the windowless controls.
class FormSurface : public QWidget
{
public:
    explicit FormSurface(QWidget *parent)
        : QWidget(parent)
        , m_host(this)
    {
    }
    WindowlessHost &host() { return m_host; }
    QColor background = Qt::black;
    QImage picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), background);
        if (!picture.isNull())
            p.drawImage(QPoint(0, 0), picture); // from the top-left corner, not scaled
        m_host.paint(p);
    }
    void mousePressEvent(QMouseEvent *e) override { e->setAccepted(m_host.mousePress(e)); }
    void mouseMoveEvent(QMouseEvent *e) override { e->setAccepted(m_host.mouseMove(e)); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->setAccepted(m_host.mouseRelease(e)); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->setAccepted(m_host.mouseDoubleClick(e)); }

private:
    WindowlessHost m_host;
};

QString handlerKey(const QString &control, const QString &event)
{
    return control.toLower() + QLatin1Char('\x1f') + event.toLower();
}

} // namespace

struct Form::Private
{
    QString path;
    std::optional<FormDef> def;
    std::vector<std::unique_ptr<Control>> controls;
    std::set<Control *> loadedAtRunTime;
    std::vector<std::unique_ptr<Control>> graveControls;
    std::vector<QPointer<QWidget>> graveWindows;
    QPointer<FormWindow> window;
    FormSurface *surface = nullptr; // child of window
    std::map<QString, Handler> handlers;
    QString caption;
    quint64 showing = 0;
    bool activatedThisShowing = false;
    bool everLoaded = false;
    bool terminated = false;
    bool centred = false;
};

Form::Form(const QString &definitionPath)
    : d(std::make_unique<Private>())
{
    d->path = definitionPath;
    detail::registerForm(this);
}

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
    purgeGraveyard();
}

QString Form::name() const
{
    return d->def ? d->def->name : d->path;
}

const FormDef &Form::definition() const
{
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
    auto *window = new FormWindow(this);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setObjectName(def.name);
    auto *surface = new FormSurface(window);
    surface->setObjectName(def.name + QStringLiteral("_client"));
    const int w = platform::roundToInt32(scaleX(def.clientWidth, def.scaleMode, ScaleMode::Pixels));
    const int h = platform::roundToInt32(scaleY(def.clientHeight, def.scaleMode, ScaleMode::Pixels));
    surface->setFixedSize(std::max(1, w), std::max(1, h));
    surface->setFont(makeFont(def.font));
    surface->background = platform::oleColorToQColor(def.backColor.value_or(0x8000000Fu));
    if (!def.picture.isEmpty()) {
        QImageReader reader(def.picture);
        surface->picture = reader.read();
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

std::unique_ptr<Control> Form::createControl(const ControlDef &def, Frame *container)
{
    std::unique_ptr<Control> c;
    switch (def.kind) {
    case ControlKind::Label:
        c = std::make_unique<Label>(*this, container, def.name, def.index);
        break;
    case ControlKind::Image:
        c = std::make_unique<ImageBox>(*this, container, def.name, def.index);
        break;
    case ControlKind::Shape:
        c = std::make_unique<Shape>(*this, container, def.name, def.index);
        break;
    case ControlKind::Button:
        c = std::make_unique<CommandButton>(*this, container, def.name, def.index);
        break;
    case ControlKind::TextBox:
        c = std::make_unique<TextBox>(*this, container, def.name, def.index);
        break;
    case ControlKind::Frame:
        c = std::make_unique<Frame>(*this, container, def.name, def.index);
        break;
    case ControlKind::Timer:
        c = std::make_unique<TimerControl>(*this, container, def.name, def.index);
        break;
    case ControlKind::Option:
        c = std::make_unique<OptionButton>(*this, container, def.name, def.index);
        break;
    case ControlKind::CheckBox:
        c = std::make_unique<CheckBox>(*this, container, def.name, def.index);
        break;
    case ControlKind::User: {
        const UserControlInit init { *this, container, def.name, def.index, def.className };
        std::unique_ptr<WindowlessControl> u;
        if (UserControlFactory factory = userControlFactory(def.className))
            u = factory(init);
        if (!u) {
            qWarning("rt: no user-control class \"%s\" for %s; an empty placeholder stands in",
                qPrintable(def.className), qPrintable(def.name));
            u = makeUserControlPlaceholder(init);
        }
        c = std::move(u);
        break;
    }
    case ControlKind::Menu:
        c = std::make_unique<MenuItem>(*this, def.name, def.index);
        break;
    }
    c->applyDefinition(def);
    if (def.kind == ControlKind::User) {
        // The saved extent, in HIMETRIC, is the instance's size.
        double w = c->width(), h = c->height();
        const ScaleMode mode = scaleMode();
        if (const BagValue *x = def.bag.find(QStringLiteral("_extentx")); x && x->isNumber())
            w = scaleX(himetricToPixels(x->kind == BagValue::Kind::Integer ? double(x->integer) : x->real),
                ScaleMode::Pixels, mode);
        if (const BagValue *y = def.bag.find(QStringLiteral("_extenty")); y && y->isNumber())
            h = scaleY(himetricToPixels(y->kind == BagValue::Kind::Integer ? double(y->integer) : y->real),
                ScaleMode::Pixels, mode);
        c->move(c->left(), c->top(), w, h);
    }
    return c;
}

void Form::load()
{
    if (m_loaded)
        return;
    if (isEnding())
        throw WaitCancelled(WaitCancelled::Reason::ProgramEnd);
    const FormDef &def = definition();
    buildWindow();
    m_loaded = true;
    ++m_generation;
    d->everLoaded = true;
    d->caption = def.caption;
    d->centred = false;
    try {
        for (const ControlDef &cd : def.controls) {
            Frame *container = nullptr;
            if (!cd.containerName.isEmpty())
                container = dynamic_cast<Frame *>(findControl(cd.containerName, cd.containerIndex));
            std::unique_ptr<Control> c = createControl(cd, container);
            Control *raw = c.get();
            d->controls.push_back(std::move(c));
            if (raw->isWindowless()) {
                auto *wl = static_cast<WindowlessControl *>(raw);
                (container ? container->host() : *host()).addAtBack(wl);
                if (cd.kind == ControlKind::User) {
                    const PropertyBag bag = cd.bag;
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
            item->Control::setVisible(md.visible);
            item->Control::setEnabled(md.enabled);
            action->setVisible(md.visible);
            action->setEnabled(md.enabled);
            const QString name = md.name;
            const int index = md.index;
            QObject::connect(action, &QAction::triggered, action,
                [this, name, index] { raise(name, index, QStringLiteral("Click")); });
            d->controls.push_back(std::move(item));
        }
    } catch (...) {
        unloadNow();
        throw;
    }
}

void Form::applyTabOrder()
{
    // The keyboard walks the windowed controls by tab index (equal indices in file order), not in
    // the order Qt created their widgets; the lowest index that can take the focus has it when
    // the window is first shown. Frames keep an index but never take the focus, and Qt would
    // move their children along with them, so only the focusable widgets are chained.
    std::vector<Control *> order;
    for (const auto &c : d->controls) {
        if (c->tabIndex() >= 0 && c->widget() && (c->widget()->focusPolicy() & Qt::TabFocus))
            order.push_back(c.get());
    }
    std::stable_sort(order.begin(), order.end(),
        [](const Control *a, const Control *b) { return a->tabIndex() < b->tabIndex(); });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
    for (Control *c : order) {
        QWidget *w = c->widget();
        if (c->isEnabled() && w->isVisibleTo(d->window)) {
            w->setFocus();
            break;
        }
    }
}

void Form::show()
{
    load();
    FormWindow *window = d->window;
    // The offscreen platform of the tests cannot raise windows and says so on every call.
    const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (m_shown) {
        if (canRaise)
            window->raise();
        window->activateWindow();
        return;
    }
    m_shown = true;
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
    const quint64 generation = m_generation;
    const quint64 showing = d->showing;
    // Activate comes from the event loop, once for this showing; the desktop's later
    // re-activations of the window (after a message box, a switch of programs) raise nothing.
    QMetaObject::invokeMethod(
        window, [this, generation, showing] { raiseActivate(generation, showing); }, Qt::QueuedConnection);
}

void Form::raiseActivate(quint64 generation, quint64 showing)
{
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
    for (const auto &c : std::vector<Control *>(controls())) {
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
    std::vector<QVariant> args { QVariant(0), QVariant(int(UnloadMode::Code)) };
    raise(QString(), -1, QStringLiteral("QueryUnload"), args);
    if (args[0].toInt() != 0)
        return false;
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
        const auto &forms = detail::state().forms;
        const bool anyShown = std::any_of(forms.begin(), forms.end(), [](Form *f) { return f->isShown(); });
        if (!anyShown)
            dispatch([] { End(); }, QStringLiteral("end of the program"));
    }
}

void Form::unloadNow()
{
    m_loaded = false;
    m_shown = false;
    ++m_generation;
    d->loadedAtRunTime.clear();
    // Dead controls are kept until no handler runs: one of them may be the sender of the
    // handler that unloads the form.
    for (auto it = d->controls.rbegin(); it != d->controls.rend(); ++it) {
        Control *c = it->get();
        c->m_dead = true;
        if (auto *t = dynamic_cast<TimerControl *>(c))
            t->stopForUnload();
        if (c->isWindowless()) {
            Frame *f = c->container();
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
    if (!d->everLoaded)
        return definition().caption;
    return d->caption;
}

void Form::setCaption(const QString &caption)
{
    d->caption = caption;
    if (d->window)
        d->window->setWindowTitle(caption);
}

// ---- handlers ----

void Form::on(const QString &control, const QString &event, Handler handler)
{
    d->handlers[handlerKey(control, event)] = std::move(handler);
}

void Form::onActivate(std::function<void()> handler)
{
    on(QString(), QStringLiteral("Activate"), [h = std::move(handler)](Event &) { h(); });
}

void Form::onQueryUnload(std::function<void(int &, UnloadMode)> handler)
{
    on(QString(), QStringLiteral("QueryUnload"), [h = std::move(handler)](Event &e) {
        int cancel = e.args.size() > 0 ? e.args[0].toInt() : 0;
        const auto mode = UnloadMode(e.args.size() > 1 ? e.args[1].toInt() : 1);
        h(cancel, mode);
        if (!e.args.empty())
            e.args[0] = cancel;
    });
}

void Form::onTerminate(std::function<void()> handler)
{
    on(QString(), QStringLiteral("Terminate"), [h = std::move(handler)](Event &) { h(); });
}

bool Form::hasHandler(const QString &control, const QString &event) const
{
    return d->handlers.count(handlerKey(control, event)) > 0;
}

void Form::raise(const QString &control, int index, const QString &event, std::vector<QVariant> &args)
{
    auto it = d->handlers.find(handlerKey(control, event));
    if (it == d->handlers.end())
        return;
    const Handler handler = it->second; // a copy: the handler may register another in its place
    Event e { control, index, event, args };
    QString what = (control.isEmpty() ? name() : control);
    if (index >= 0)
        what += QStringLiteral("(%1)").arg(index);
    dispatch([&] { handler(e); }, what + QLatin1Char(' ') + event);
}

void Form::raise(const QString &control, int index, const QString &event)
{
    std::vector<QVariant> none;
    raise(control, index, event, none);
}

// ---- controls ----

Control *Form::findControl(const QString &name, int index) const
{
    for (const auto &c : d->controls) {
        if (c->index() == index && c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

Control &Form::control(const QString &name, int index)
{
    if (!m_loaded)
        load();
    Control *c = findControl(name, index);
    if (!c)
        throw platform::PlatformError::subscriptOutOfRange();
    return *c;
}

bool Form::hasControl(const QString &name, int index) const
{
    return findControl(name, index) != nullptr;
}

Label &Form::label(const QString &name, int index)
{
    return get<Label>(name, index);
}
ImageBox &Form::image(const QString &name, int index)
{
    return get<ImageBox>(name, index);
}
Shape &Form::shape(const QString &name, int index)
{
    return get<Shape>(name, index);
}
CommandButton &Form::button(const QString &name, int index)
{
    return get<CommandButton>(name, index);
}
TextBox &Form::textBox(const QString &name, int index)
{
    return get<TextBox>(name, index);
}
Frame &Form::frame(const QString &name, int index)
{
    return get<Frame>(name, index);
}
TimerControl &Form::timer(const QString &name, int index)
{
    return get<TimerControl>(name, index);
}
OptionButton &Form::option(const QString &name, int index)
{
    return get<OptionButton>(name, index);
}
CheckBox &Form::checkBox(const QString &name, int index)
{
    return get<CheckBox>(name, index);
}
MenuItem &Form::menuItem(const QString &name, int index)
{
    return get<MenuItem>(name, index);
}
WindowlessControl &Form::windowless(const QString &name, int index)
{
    return get<WindowlessControl>(name, index);
}

std::vector<int> Form::memberIndices(const QString &name) const
{
    std::vector<int> out;
    for (const auto &c : d->controls) {
        if (c->index() >= 0 && c->name().compare(name, Qt::CaseInsensitive) == 0)
            out.push_back(c->index());
    }
    std::sort(out.begin(), out.end());
    return out;
}

const ControlDef *Form::templateDef(const QString &name) const
{
    const ControlDef *best = nullptr;
    for (const ControlDef &cd : definition().controls) {
        if (cd.index >= 0 && cd.name.compare(name, Qt::CaseInsensitive) == 0
            && (!best || cd.index < best->index))
            best = &cd;
    }
    return best;
}

Control &Form::loadMember(const QString &name, int index)
{
    if (!m_loaded)
        load();
    const ControlDef *tdef = templateDef(name);
    if (!tdef)
        throw platform::PlatformError::subscriptOutOfRange();
    if (index < 0 || index > 32767 || findControl(name, index))
        throw platform::PlatformError::invalidProcedureCall();
    Control *templ = findControl(tdef->name, tdef->index);
    if (!templ)
        throw platform::PlatformError::subscriptOutOfRange();
    ControlDef def = *tdef;
    def.index = index;
    std::unique_ptr<Control> c = createControl(def, templ->container());
    templ->copyPropertiesTo(*c);
    c->m_visible = false; // a loaded member stays hidden until the program shows it
    c->visibilityChanged();
    Control *raw = c.get();
    d->controls.push_back(std::move(c));
    d->loadedAtRunTime.insert(raw);
    if (raw->isWindowless()) {
        auto *wl = static_cast<WindowlessControl *>(raw);
        Frame *f = raw->container();
        (f ? f->host() : *host()).addAtFront(wl);
        if (def.kind == ControlKind::User)
            dispatch([&] { wl->readProperties(def.bag); }, def.name + QStringLiteral(" ReadProperties"));
    } else if (QWidget *w = raw->widget()) {
        w->raise();
    }
    return *raw;
}

void Form::unloadMember(const QString &name, int index)
{
    Control *c = findControl(name, index);
    if (!c)
        throw platform::PlatformError::subscriptOutOfRange();
    if (!d->loadedAtRunTime.count(c))
        throw platform::PlatformError::invalidProcedureCall(); // members of the definition stay
    d->loadedAtRunTime.erase(c);
    c->m_dead = true;
    if (auto *t = dynamic_cast<TimerControl *>(c))
        t->stopForUnload();
    if (c->isWindowless()) {
        Frame *f = c->container();
        if (WindowlessHost *h = f ? &f->host() : host()) {
            h->remove(static_cast<WindowlessControl *>(c));
            h->widget()->update();
        }
    } else if (QWidget *w = c->widget()) {
        w->hide();
    }
    auto it
        = std::find_if(d->controls.begin(), d->controls.end(), [c](const auto &p) { return p.get() == c; });
    d->graveControls.push_back(std::move(*it));
    d->controls.erase(it);
    if (detail::state().depth == 0)
        detail::schedulePurge();
}

std::vector<Control *> Form::controls() const
{
    std::vector<Control *> out;
    for (const auto &c : d->controls)
        out.push_back(c.get());
    return out;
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
    return d->surface ? d->surface->mapToGlobal(QPoint(0, 0)) : QPoint();
}

WindowlessHost *Form::host() const
{
    return d->surface ? &d->surface->host() : nullptr;
}

} // namespace rt
