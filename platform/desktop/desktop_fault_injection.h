#pragma once

// Test-only: lets a test make one desktop call fail (a null handle, FALSE, 0), so that every
// failure path of the callers runs on the real code. The program itself never includes this header.

namespace platform::desktop {

enum class DesktopOperation {
    GlobalAlloc,
    GlobalLock,
    GlobalUnlock,
    GlobalFree,
    OpenClipboard,
    EmptyClipboard,
    SetClipboardData,
    CloseClipboard,
    GetWindowLongA,
    SetWindowLongA,
    GetDC,
    ReleaseDC,
    GetClientRect,
    GetParent,
    MapWindowPoints,
    UpdateLayeredWindow,
};

// The next `times` calls of the operation fail and change nothing.
void injectDesktopFailure(DesktopOperation operation, int times = 1);
void clearDesktopFaults();

namespace desktopfault {
// Used by the layer itself: true when this call is to fail.
bool take(DesktopOperation operation);
} // namespace desktopfault

} // namespace platform::desktop
