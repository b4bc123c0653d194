#pragma once

// The fault plan of the desktop layer: a test arms a call to fail (a null handle, FALSE, 0) and
// change nothing, so that every failure path of the callers runs on the real code.
//
//     desktopFaults().arm(DesktopOp::GlobalAlloc);
//
// The program never arms anything; tests clear the plan between cases.

#include "platform/core/fault_plan.h"

namespace platform::desktop {

enum class DesktopOp {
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

// A failing desktop call has nothing to tell beyond its failure value.
using DesktopFaultPlan = FaultPlan<DesktopOp>;

DesktopFaultPlan &desktopFaults();

} // namespace platform::desktop
