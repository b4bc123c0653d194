/*
 * Keeps the lists of events that each control kind, each declared user-control class and the form
 * itself can raise, and checks a handler registration against a form's definition. User-control
 * events live in a function-local static map keyed by lower-case class name;
 * declareUserControlEvents writes to it and controlEvents reads from it. checkHandlerWiring looks
 * the name up among the definition's controls and then its menu items, and picks the matching
 * event list. It raises PlatformError when either the name or the event is unknown.
 */
#include "platform/runtime/control_events.h"

#include "platform/core/platform_error.h"

#include <algorithm>
#include <map>

namespace rt {

namespace {

// A function-local static is built on its first call, so it does not depend on the order of static
// initialisation. Lower-casing the key on every write and read makes class names match without
// case.
std::map<QString, QStringList> &userControlEvents()
{
    static std::map<QString, QStringList> events; // by lower-case class name
    return events;
}

// Text of an event list for an error message: an empty list, such as a Shape's, reads "none"
// rather than an empty string.
QString listed(const QStringList &events)
{
    return events.isEmpty() ? QStringLiteral("none") : events.join(QStringLiteral(", "));
}

} // namespace

QStringList formEvents()
{
    return { QStringLiteral("Activate"), QStringLiteral("QueryUnload"), QStringLiteral("Terminate") };
}

QStringList controlEvents(ControlKind kind, const QString &className)
{
    const QString click = QStringLiteral("Click");
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::Image:
        return { click, QStringLiteral("DblClick") };
    case ControlKind::Button:
    case ControlKind::TextBox: // only a simulated click() raises it
    case ControlKind::Frame: // only a simulated click() raises it
    case ControlKind::Option:
    case ControlKind::CheckBox:
    case ControlKind::Menu:
        return { click };
    case ControlKind::Timer:
        return { QStringLiteral("Timer") };
    case ControlKind::Shape:
        return {};
    // A class that never declared its events gets an empty list, so every handler on one of its
    // controls is refused.
    case ControlKind::User: {
        const auto it = userControlEvents().find(className.toLower());
        return it == userControlEvents().end() ? QStringList() : it->second;
    }
    }
    // A kind that the switch does not handle raises no events.
    return {};
}

void declareUserControlEvents(const QString &className, const QStringList &events)
{
    // Assignment replaces any earlier list: declaring "MyCtl" and then "myctl" leaves only the
    // second list.
    userControlEvents()[className.toLower()] = events;
}

void checkHandlerWiring(const FormDef &def, const QString &control, const QString &event)
{
    // Starts out describing the form (control ""). The variable what names the target in messages,
    // and events holds what that target raises.
    QString what = QStringLiteral("the form");
    QStringList events = formEvents();
    if (!control.isEmpty()) {
        const auto sameName
            = [&control](const auto &entry) { return entry.name.compare(control, Qt::CaseInsensitive) == 0; };
        // Both lists are searched, but the control list is tested first, so a control and a menu
        // item with the same name resolve to the control.
        const auto c = std::find_if(def.controls.begin(), def.controls.end(), sameName);
        const auto m = std::find_if(def.menu.begin(), def.menu.end(), sameName);
        if (c != def.controls.end()) {
            events = controlEvents(c->kind, c->className);
            const QString kind = c->kind == ControlKind::User ? c->className : controlKindName(c->kind);
            what = QStringLiteral("%1 (%2)").arg(c->name, kind);
        } else if (m != def.menu.end()) {
            events = controlEvents(ControlKind::Menu);
            what = QStringLiteral("%1 (%2)").arg(m->name, controlKindName(ControlKind::Menu));
        } else {
            throw platform::PlatformError(platform::PlatformError::SubscriptOutOfRange,
                QStringLiteral("%1: no control named \"%2\" for the handler of %3")
                    .arg(def.name, control, event));
        }
    }
    // The event is compared without case, so a handler for "click" on a button passes.
    if (!events.contains(event, Qt::CaseInsensitive)) {
        throw platform::PlatformError(platform::PlatformError::InvalidProcedureCall,
            QStringLiteral("%1: %2 raises no event \"%3\" (it raises: %4)")
                .arg(def.name, what, event, listed(events)));
    }
}

} // namespace rt
