/*
 * Throws the platform error for a control that cannot be bound, keeping the base error's number
 * and naming the control and form in its description.
 */
#include "game/control_binding.h"

namespace game {

void throwBadBinding(const rt::Form &form, const QString &name, int index, BindingFault fault)
{
    // An array member reads as NAME(index), for example Option1(1); index -1 gives the bare name.
    const QString control = index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
    const bool missing = fault == BindingFault::Missing;
    const platform::PlatformError base
        = missing ? platform::PlatformError::subscriptOutOfRange() : platform::PlatformError::typeMismatch();
    const QString problem
        = missing ? QStringLiteral("no control") : QStringLiteral("another kind of control");
    throw platform::PlatformError(base.number(),
        QStringLiteral("%1: %2 %3 in %4").arg(base.description(), problem, control, form.name()));
}

} // namespace game
