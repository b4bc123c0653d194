#pragma once

// Window handles of the runtime's windows: the top-level widget of a form and the child widgets
// of its windowed controls. A handle is the widget's address as a number (the user-control
// framework hands out the same value), but it is only ever used after it has been found among the
// application's live widgets: a handle of a destroyed or unknown window is refused, never
// dereferenced. Needs a QApplication for any window; 0 is no window. One thread.

#include "platform/graphics/gdi.h"

#include <QRect>
#include <cstdint>

class QWidget;

namespace platform::desktop {

using HWND = uintptr_t;
using graphics::HDC;
using graphics::POINT;
using graphics::RECT;

struct SIZE
{
    int32_t cx;
    int32_t cy;
};

constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr int32_t WS_EX_LAYERED = 0x00080000;

// The handle of a widget (0 for null), and the live widget of a handle (null when none lives).
HWND hwndOf(const QWidget *widget);
QWidget *widgetOf(HWND hwnd);

// Only GWL_EXSTYLE is kept (starting at 0 for every window); other indices and unknown windows
// answer 0. SetWindowLongA answers the previous value, 0 on failure. Setting WS_EX_LAYERED on a
// top-level window makes its background translucent, so that what UpdateLayeredWindow gives it
// shows with its alpha.
int32_t GetWindowLongA(HWND hwnd, int32_t index);
int32_t SetWindowLongA(HWND hwnd, int32_t index, int32_t value);

// GetDC(0) is the screen's DC; GetDC(window) a DC on an image of the window's client size (what
// is drawn there is not shown: windows are painted by the runtime). Give each back with
// ReleaseDC, which answers 1, or 0 for a DC that did not come from GetDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// The client area, (0, 0, width, height).
bool GetClientRect(HWND hwnd, RECT *rect);
// The parent window (0 for a top-level window or an unknown one).
HWND GetParent(HWND hwnd);
// Maps points from the client coordinates of one window to another's (0: the screen). Answers
// the horizontal offset in the low 16 bits and the vertical offset in the high 16 bits; 0 on
// failure (an unknown window, or no points), which a zero offset also gives.
int32_t MapWindowPoints(HWND from, HWND to, POINT *points, uint32_t count);

} // namespace platform::desktop
