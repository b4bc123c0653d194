#pragma once

// Typed arguments of the events whose arguments the runtime knows. Each struct is read from an
// event's argument list, handed to the handler by reference, and its by-reference members are
// written back into the list for the raiser; event_args.cpp is the one place that knows the
// layout of those lists. An argument the raiser did not pass reads as the member's default and is
// not written back. Register handlers of these types with Form::on.

#include "platform/runtime/control.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace rt {

// Why a form is being closed; the second argument of QueryUnload.
enum class UnloadMode : int {
    User = 0, // the player's close box or system menu
    Code = 1, // Form::unload() from a handler
};

// Click and the other events that carry only the member of a control array: DblClick,
// ContextMenu, Timer.
struct ClickArgs
{
    int index = -1; // the member's index, -1 for a control that is not in an array

    static bool carries(const QString &event);
    static ClickArgs read(const Event &event);
    void writeBack(Event &event) const;
};

// MouseDown, MouseMove and MouseUp of a user control, in the container's scale units. Button
// (a MouseButtonMask bit; for a move, the buttons held) and shift (ShiftMask bits) are by
// reference: the control reads back what the handler leaves (a Button of -1 on MouseUp takes the
// release over). x and y are copies.
struct MouseArgs
{
    int index = -1;
    int16_t button = 0;
    int16_t shift = 0;
    float x = 0;
    float y = 0;

    static bool carries(const QString &event);
    static MouseArgs read(const Event &event);
    void writeBack(Event &event) const;
};

// QueryUnload of the form: cancel is by reference (non-zero keeps the form).
struct QueryUnloadArgs
{
    int cancel = 0;
    UnloadMode mode = UnloadMode::Code;

    static bool carries(const QString &event);
    static QueryUnloadArgs read(const Event &event);
    void writeBack(Event &event) const;
};

// OwnerDraw of a user control, before it draws its picture: the graphics object being drawn on
// and the control's source picture as opaque handles of the graphics layer (0: none), and the
// client rectangle in pixels, by reference: the control draws its picture into the rectangle the
// handler leaves.
struct OwnerDrawArgs
{
    int index = -1;
    quintptr graphics = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    quintptr picture = 0;

    static bool carries(const QString &event);
    static OwnerDrawArgs read(const Event &event);
    void writeBack(Event &event) const;
};

// A Handler over a typed one: reads the arguments, runs it, writes the by-reference ones back.
template <class Args> Handler typedHandler(std::function<void(Args &)> handler)
{
    return [h = std::move(handler)](Event &event) {
        Args args = Args::read(event);
        h(args);
        args.writeBack(event);
    };
}

} // namespace rt
