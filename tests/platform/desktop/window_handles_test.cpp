/*
 * Checks the Win32-style window calls that map handles to Qt widgets: handle lookup, the extended
 * style and its layered bit, client rectangles, parents, point mapping and device contexts. Each
 * test builds a fresh Windows pair, a 200 x 150 top-level widget with a 60 x 40 child at (10, 20),
 * and compares the answers with that geometry. The fault suite arms one operation, expects one
 * failure that leaves the style as it was, then expects the same call to succeed.
 */
#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/window_handles.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace platform::desktop;

namespace {

// A top-level window with a child placed at (10, 20).
struct Windows
{
    Windows()
    {
        top = std::make_unique<QWidget>();
        top->resize(200, 150);
        // The child gets top as its Qt parent, so destroying top deletes the child too.
        child = new QWidget(top.get());
        child->setGeometry(10, 20, 60, 40);
    }
    std::unique_ptr<QWidget> top;
    QWidget *child; // owned by top
};

TEST(WindowHandles, HandleFindsOnlyLiveWidgets)
{
    // Leaving the inner scope destroys both widgets, so the handle taken from the child must then
    // find nothing, like 0x1234, which names no widget, and the zero handle.
    HWND stale = 0;
    {
        Windows windows;
        EXPECT_EQ(widgetOf(hwndOf(windows.child)), windows.child);
        stale = hwndOf(windows.child);
    }
    EXPECT_EQ(widgetOf(stale), nullptr);
    EXPECT_EQ(widgetOf(0x1234), nullptr);
    EXPECT_EQ(widgetOf(0), nullptr);
}

TEST(WindowHandles, ExtendedStyleKeepsItsOtherBitsAndLayeringMakesTheWindowTranslucent)
{
    Windows windows;
    const HWND top = hwndOf(windows.top.get());
    EXPECT_EQ(GetWindowLongA(top, GWL_EXSTYLE), 0);
    // SetWindowLongA answers the value it replaces: 0 here, 0x8 on the next write.
    EXPECT_EQ(SetWindowLongA(top, GWL_EXSTYLE, 0x8), 0);
    // What the picture control does: read, add the layered bit, write back.
    const int32_t style = GetWindowLongA(top, GWL_EXSTYLE);
    EXPECT_EQ(SetWindowLongA(top, GWL_EXSTYLE, style | WS_EX_LAYERED), 0x8);
    EXPECT_EQ(GetWindowLongA(top, GWL_EXSTYLE), 0x8 | WS_EX_LAYERED);
    // Setting the layered bit on the top-level window turns on Qt's translucent-background
    // attribute, while the child's style stays 0, so the bits are kept per window.
    EXPECT_TRUE(windows.top->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(GetWindowLongA(hwndOf(windows.child), GWL_EXSTYLE), 0);
}

TEST(WindowHandles, OtherIndicesAndUnknownWindowsAnswerZero)
{
    Windows windows;
    // Reads and writes of GWL_STYLE answer 0, as does either call on a handle that belongs to no
    // widget.
    EXPECT_EQ(GetWindowLongA(hwndOf(windows.top.get()), GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongA(hwndOf(windows.top.get()), GWL_STYLE, 5), 0);
    EXPECT_EQ(GetWindowLongA(0x1234, GWL_EXSTYLE), 0);
    EXPECT_EQ(SetWindowLongA(0x1234, GWL_EXSTYLE, WS_EX_LAYERED), 0);
}

TEST(WindowHandles, ClientRectParentAndPointMapping)
{
    Windows windows;
    const HWND top = hwndOf(windows.top.get());
    const HWND child = hwndOf(windows.child);
    RECT rect {};
    // GetClientRect gives the child's rectangle in its own coordinates, so left and top are 0 and
    // right and bottom are its 60 x 40 size.
    ASSERT_TRUE(GetClientRect(child, &rect));
    EXPECT_EQ(rect.right, 60);
    EXPECT_EQ(rect.bottom, 40);
    EXPECT_FALSE(GetClientRect(0x1234, &rect));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(top), 0u);

    // The corners of the child's client rectangle in the parent's client coordinates.
    POINT corners[2] = { { rect.left, rect.top }, { rect.right, rect.bottom } };
    // The answer packs the offset that was added, x in the low 16 bits and y in the high: 10 | (20
    // << 16) is 1310730. Each corner moves by (10, 20), so (60, 40) becomes (70, 60).
    EXPECT_EQ(MapWindowPoints(child, top, corners, 2), 10 | (20 << 16));
    EXPECT_EQ(corners[0].x, 10);
    EXPECT_EQ(corners[0].y, 20);
    EXPECT_EQ(corners[1].x, 70);
    EXPECT_EQ(corners[1].y, 60);
    POINT back = { 10, 20 };
    // Mapping the other way subtracts the same offset, taking (10, 20) back to the child's origin.
    MapWindowPoints(top, child, &back, 1);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    EXPECT_EQ(MapWindowPoints(0x1234, top, corners, 2), 0);
}

TEST(WindowHandles, DeviceContextsComeAndGo)
{
    Windows windows;
    // Handle 0 asks for the screen's DC; each DC here is released once with ReleaseDC answering 1.
    HDC screen = GetDC(0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    HDC window = GetDC(hwndOf(windows.top.get()));
    ASSERT_TRUE(window);
    EXPECT_EQ(ReleaseDC(hwndOf(windows.top.get()), window), 1);
    EXPECT_EQ(ReleaseDC(0, window), 0); // already given back
    EXPECT_EQ(GetDC(0x1234), nullptr);
}

class WindowFaults : public testing::TestWithParam<DesktopOp>
{
protected:
    // Clearing in TearDown keeps a fault that no call consumed from firing in a later test.
    void TearDown() override { desktopFaults().clear(); }
};

TEST_P(WindowFaults, InjectedFailureFailsOnceAndChangesNothing)
{
    Windows windows;
    const HWND top = hwndOf(windows.top.get());
    const HWND child = hwndOf(windows.child);
    // The style is set to 0x8 before arming, so the read and write cases have a known value to
    // compare and the check after the failed call can show nothing changed.
    SetWindowLongA(top, GWL_EXSTYLE, 0x8);
    auto call = [&]() -> bool {
        switch (GetParam()) {
        case DesktopOp::GetWindowLongA:
            return GetWindowLongA(top, GWL_EXSTYLE) == 0x8;
        case DesktopOp::SetWindowLongA:
            // A working write answers the previous value, which stays 0x8 because the same value
            // is written.
            return SetWindowLongA(top, GWL_EXSTYLE, 0x8) == 0x8;
        case DesktopOp::GetDC: {
            HDC dc = GetDC(0);
            return dc && ReleaseDC(0, dc) == 1;
        }
        case DesktopOp::ReleaseDC: {
            HDC dc = GetDC(0);
            // When the armed release fails the DC must still be held, so the second release in the
            // failing branch answers 1.
            if (ReleaseDC(0, dc) == 1)
                return true;
            EXPECT_EQ(ReleaseDC(0, dc), 1); // still there to give back
            return false;
        }
        case DesktopOp::GetClientRect: {
            RECT rect {};
            return GetClientRect(top, &rect);
        }
        case DesktopOp::GetParent:
            return GetParent(child) == top;
        // The default branch serves DesktopOp::MapWindowPoints, the one instantiated value without
        // its own case; a working call moves the child's origin to x 10.
        default: {
            POINT point { 0, 0 };
            MapWindowPoints(child, top, &point, 1);
            return point.x == 10;
        }
        }
    };
    desktopFaults().arm(GetParam());
    EXPECT_FALSE(call());
    EXPECT_EQ(GetWindowLongA(top, GWL_EXSTYLE), 0x8);
    // The second call succeeds, so an armed fault fires once only.
    EXPECT_TRUE(call());
}

INSTANTIATE_TEST_SUITE_P(Operations, WindowFaults,
    testing::Values(DesktopOp::GetWindowLongA, DesktopOp::SetWindowLongA, DesktopOp::GetDC,
        DesktopOp::ReleaseDC, DesktopOp::GetClientRect, DesktopOp::GetParent, DesktopOp::MapWindowPoints));

} // namespace
