// The form's controls: creating them from their definitions, the tab order, finding them by
// name and index, and the control arrays whose members a program loads and unloads at run time.
#include "platform/runtime/form.h"

#include "platform/core/platform_error.h"
#include "platform/runtime/form_private.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"

#include <algorithm>

namespace rt {

// A factory that is empty, or one that returns nothing, leads createControl to the placeholder.
UserControlFactory userControlFactory(const QString &className); // windowless_control.cpp

// ---- creation ----

std::unique_ptr<Control> Form::createControl(const ControlDef &def, Frame *container)
{
    // Each ControlKind maps to its class, and menu items take no container. Once built, the
    // control takes the definition's properties. For a user control, the saved extent then
    // replaces the size those properties gave.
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
        // An unknown class still yields a control, so lookups by name and the handlers registered
        // for it keep working.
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
    // Applied after the object is fully constructed, so the overrides of Frame and the other kinds
    // take effect.
    c->applyDefinition(def);
    if (def.kind == ControlKind::User) {
        // The saved extent, in HIMETRIC, is the instance's size.
        double w = c->width(), h = c->height();
        const ScaleMode mode = scaleMode();
        // The extent may be saved as an integer or a real. It is turned into pixels, then into the
        // form's scale mode. A missing or non-numeric key keeps the size applyDefinition set.
        if (const BagValue *x = def.bag.find(QStringLiteral("_extentx")); x && x->isNumber())
            w = scaleX(himetricToPixels(x->kind == BagValue::Kind::Integer ? double(x->integer) : x->real),
                ScaleMode::Pixels, mode);
        if (const BagValue *y = def.bag.find(QStringLiteral("_extenty")); y && y->isNumber())
            h = scaleY(himetricToPixels(y->kind == BagValue::Kind::Integer ? double(y->integer) : y->real),
                ScaleMode::Pixels, mode);
        // Only the width and height change; left and top stay as the definition placed them.
        c->move(c->left(), c->top(), w, h);
    }
    return c;
}

void Form::applyTabOrder()
{
    // The keyboard walks the windowed controls by tab index (equal indices in file order), not in
    // the order Qt created their widgets; the lowest index that can take the focus has it when
    // the window is first shown. Frames keep an index but never take the focus, and Qt would
    // move their children along with them, so only the focusable widgets are chained.
    std::vector<Control *> order;
    for (const auto &c : d->controls) {
        // Windowless controls have no widget, and a negative tab index leaves a control out of the
        // chain.
        if (c->tabIndex() >= 0 && c->widget() && (c->widget()->focusPolicy() & Qt::TabFocus))
            order.push_back(c.get());
    }
    // stable_sort keeps file order among equal indices: tab indices 2, 0, 2 give the order second,
    // first, third.
    std::stable_sort(order.begin(), order.end(),
        [](const Control *a, const Control *b) { return a->tabIndex() < b->tabIndex(); });
    // Linking each widget to the next builds one chain across all of them.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
    for (Control *c : order) {
        QWidget *w = c->widget();
        // isVisibleTo asks about visibility within the window, which may itself be hidden at load
        // time.
        if (c->isEnabled() && w->isVisibleTo(d->window)) {
            w->setFocus();
            break;
        }
    }
}

// ---- controls ----

Control *Form::findControl(const QString &name, int index) const
{
    // A linear scan that returns the first control whose name matches without case and whose index
    // matches exactly, with -1 for a control outside any array.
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
    // Unlike control(), this does not load the form first.
    return findControl(name, index) != nullptr;
}

// The typed accessors all go through get<T>, which loads the form when needed and raises
// typeMismatch for a control of another kind.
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
// Menu items take no default index.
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
    // Members loaded at run time are appended at the end of the list, so the indices are sorted
    // before they are returned.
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
    // The template comes from the definition, never from members loaded at run time. For example,
    // a definition holding Cell(3) then Cell(1) yields Cell(1).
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
    // Indices run from 0 to 32767, and an index already in use is refused.
    if (index < 0 || index > 32767 || findControl(name, index))
        throw platform::PlatformError::invalidProcedureCall();
    // The template's live control supplies the current property values, not the saved ones.
    Control *templ = findControl(tdef->name, tdef->index);
    if (!templ)
        throw platform::PlatformError::subscriptOutOfRange();
    ControlDef def = *tdef;
    def.index = index;
    // The new member goes into the same container as its template.
    std::unique_ptr<Control> c = createControl(def, templ->container());
    templ->copyPropertiesTo(*c);
    c->m_visible = false; // a loaded member stays hidden until the program shows it
    // The flag was set directly, so the widget or host is told to follow it.
    c->visibilityChanged();
    Control *raw = c.get();
    // Appended at the end, so controls() lists it after the definition's controls. The set marks
    // it as removable by unloadMember.
    d->controls.push_back(std::move(c));
    d->loadedAtRunTime.insert(raw);
    if (raw->isWindowless()) {
        auto *wl = static_cast<WindowlessControl *>(raw);
        Frame *f = raw->container();
        (f ? f->host() : *host()).addAtFront(wl);
        if (def.kind == ControlKind::User)
            dispatch([&] { wl->readProperties(def.bag); }, def.name + QStringLiteral(" ReadProperties"));
    } else if (QWidget *w = raw->widget()) {
        // Brings a windowed member to the top among its sibling widgets.
        w->raise();
    }
    return *raw;
}

void Form::unloadMember(const QString &name, int index)
{
    Control *c = findControl(name, index);
    if (!c)
        throw platform::PlatformError::subscriptOutOfRange();
    // Only members loaded at run time may be unloaded.
    if (!d->loadedAtRunTime.count(c))
        throw platform::PlatformError::invalidProcedureCall(); // members of the definition stay
    d->loadedAtRunTime.erase(c);
    // The member is marked dead before it leaves the list.
    c->m_dead = true;
    // Stopping the timer keeps its events from firing for an unloaded member.
    if (auto *t = dynamic_cast<TimerControl *>(c))
        t->stopForUnload();
    if (c->isWindowless()) {
        Frame *f = c->container();
        // host() is null while the form is not loaded, hence the check.
        if (WindowlessHost *h = f ? &f->host() : host()) {
            h->remove(static_cast<WindowlessControl *>(c));
            // The repaint clears the area the member covered.
            h->widget()->update();
        }
    } else if (QWidget *w = c->widget()) {
        w->hide();
    }
    auto it
        = std::find_if(d->controls.begin(), d->controls.end(), [c](const auto &p) { return p.get() == c; });
    // The control is parked rather than destroyed, since a handler of that control may still be
    // running; freeing it now could pull it out from under that handler.
    d->graveControls.push_back(std::move(*it));
    d->controls.erase(it);
    // A purge is scheduled here only when no handler is running (depth 0).
    if (detail::state().depth == 0)
        detail::schedulePurge();
}

// The raw pointers stay valid only until the control is unloaded and purged.
std::vector<Control *> Form::controls() const
{
    std::vector<Control *> out;
    for (const auto &c : d->controls)
        out.push_back(c.get());
    return out;
}

} // namespace rt
