#pragma once

// Which events a control can raise, so that a handler registered for a misspelt control or event
// is refused at registration instead of never firing.

#include "platform/runtime/window_definition.h"

#include <QString>
#include <QStringList>

namespace rt {

// The events of the form itself (control ""): Activate, QueryUnload, Terminate.
QStringList formEvents();
// The events the runtime raises for a control of this kind: Click (and DblClick for labels and
// pictures; a timer raises Timer, a shape nothing). For a user control, the events its class
// declared with declareUserControlEvents (none when it declared nothing).
QStringList controlEvents(ControlKind kind, const QString &className = QString());

// Declares the events a user-control class raises to its container (names as its RaiseEvent
// spells them; class matched without case). A later declaration replaces the earlier; kept when
// the class is unregistered, since it describes the class, not its factory.
void declareUserControlEvents(const QString &className, const QStringList &events);

// Refuses a handler registration that could never fire: raises PlatformError
// (SubscriptOutOfRange) naming the control when the definition has no control or menu item of
// that name, and (InvalidProcedureCall) naming the event and what the control does raise when the
// control's kind does not raise it. Names are matched without case; control "" is the form.
void checkHandlerWiring(const FormDef &def, const QString &control, const QString &event);

} // namespace rt
