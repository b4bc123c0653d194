/*
 * Reads the argument lists of known events into the typed structs and writes their by-reference
 * members back. Each read takes values by position through argument, which yields an invalid
 * QVariant past the end of the list, so a missing argument converts to zero. store ignores
 * positions past the end, so a short list is never grown and an absent argument is never written.
 * The positions used here are the layouts that the raisers of these events pass.
 */
#include "platform/runtime/event_args.h"

#include <QStringList>

namespace rt {

namespace {

bool isOneOf(const QString &event, const QStringList &events)
{
    return events.contains(event, Qt::CaseInsensitive);
}

QVariant argument(const Event &event, size_t position)
{
    // An invalid QVariant converts to 0 through toInt, toFloat or value<quintptr>. That is how an
    // argument the raiser left out gets the member's zero default.
    return position < event.args.size() ? event.args[position] : QVariant();
}

void store(Event &event, size_t position, const QVariant &value)
{
    // Writes only into a slot the raiser passed, so writing back to an event with no arguments
    // changes nothing.
    if (position < event.args.size())
        event.args[position] = value;
}

} // namespace

bool ClickArgs::carries(const QString &event)
{
    return isOneOf(event,
        { QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("ContextMenu"),
            QStringLiteral("Timer") });
}

ClickArgs ClickArgs::read(const Event &event)
{
    // Only the control-array index travels; the argument list is not read at all.
    return ClickArgs { event.index };
}

// None of the members is by reference, so nothing goes back.
void ClickArgs::writeBack(Event &) const { }

bool MouseArgs::carries(const QString &event)
{
    return isOneOf(
        event, { QStringLiteral("MouseDown"), QStringLiteral("MouseMove"), QStringLiteral("MouseUp") });
}

// Layout: button, shift (both by reference), x, y.
MouseArgs MouseArgs::read(const Event &event)
{
    // Button and shift are narrowed to int16_t, the struct's width; x and y are read as float.
    return MouseArgs { event.index, int16_t(argument(event, 0).toInt()), int16_t(argument(event, 1).toInt()),
        argument(event, 2).toFloat(), argument(event, 3).toFloat() };
}

void MouseArgs::writeBack(Event &event) const
{
    // Only button and shift go back. A handler's change to x or y never reaches the raiser.
    store(event, 0, int(button));
    store(event, 1, int(shift));
}

bool QueryUnloadArgs::carries(const QString &event)
{
    return event.compare(QLatin1String("QueryUnload"), Qt::CaseInsensitive) == 0;
}

// Layout: cancel (by reference), mode.
QueryUnloadArgs QueryUnloadArgs::read(const Event &event)
{
    // An absent mode would convert to 0, which is User. It falls back to Code instead, so a list
    // holding only cancel reads as an unload from code.
    const QVariant mode = argument(event, 1);
    return QueryUnloadArgs { argument(event, 0).toInt(),
        mode.isValid() ? UnloadMode(mode.toInt()) : UnloadMode::Code };
}

void QueryUnloadArgs::writeBack(Event &event) const
{
    // Only cancel is written back; a change to mode is not seen by the raiser.
    store(event, 0, cancel);
}

bool OwnerDrawArgs::carries(const QString &event)
{
    return event.compare(QLatin1String("OwnerDraw"), Qt::CaseInsensitive) == 0;
}

// Layout: graphics, left, top, width, height (the four by reference), picture.
OwnerDrawArgs OwnerDrawArgs::read(const Event &event)
{
    // Graphics and picture are opaque quintptr handles; when absent, either one reads as 0,
    // meaning none.
    return OwnerDrawArgs { event.index, argument(event, 0).value<quintptr>(), argument(event, 1).toInt(),
        argument(event, 2).toInt(), argument(event, 3).toInt(), argument(event, 4).toInt(),
        argument(event, 5).value<quintptr>() };
}

void OwnerDrawArgs::writeBack(Event &event) const
{
    // Positions 1 to 4 hold the rectangle. Graphics (0) and picture (5) are not by reference and
    // stay as passed.
    store(event, 1, left);
    store(event, 2, top);
    store(event, 3, width);
    store(event, 4, height);
}

} // namespace rt
