#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/layered_window.h"
#include "platform/graphics/gdi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace platform::desktop;
namespace gdi = platform::graphics;

namespace {

// A memory DC with a 4x2 top-down 32-bpp DIB selected, as the picture control prepares it:
// pixel (0, 0) opaque red, (1, 0) red at half alpha (premultiplied), (2, 0) transparent, the
// rest opaque grey.
class SourceDc
{
public:
    SourceDc()
    {
        m_dc = gdi::CreateCompatibleDC(nullptr);
        gdi::BITMAPINFO info {};
        info.bmiHeader = { 40, 4, -2, 1, 32, gdi::BI_RGB, 4 * 4 * 2, 0, 0, 0, 0 };
        void *bits = nullptr;
        m_bitmap = gdi::CreateDIBSection(m_dc, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
        const uint8_t pixels[8][4]
            = { { 0, 0, 255, 255 }, { 0, 0, 128, 128 }, { 0, 0, 0, 0 }, { 90, 90, 90, 255 },
                  { 90, 90, 90, 255 }, { 90, 90, 90, 255 }, { 90, 90, 90, 255 }, { 90, 90, 90, 255 } };
        std::memcpy(bits, pixels, sizeof pixels);
        m_previous = gdi::SelectObject(m_dc, reinterpret_cast<gdi::HGDIOBJ>(m_bitmap));
    }
    ~SourceDc()
    {
        gdi::SelectObject(m_dc, m_previous);
        gdi::DeleteObject(reinterpret_cast<gdi::HGDIOBJ>(m_bitmap));
        gdi::DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    gdi::HBITMAP m_bitmap;
    gdi::HGDIOBJ m_previous;
};

struct LayeredWindow : testing::Test
{
    LayeredWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(4, 2);
        hwnd = hwndOf(window.get());
    }
    void TearDown() override { desktopFaults().clear(); }
    void makeLayered()
    {
        SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    }
    bool update(uint8_t constantAlpha, uint32_t flags = ULW_ALPHA)
    {
        const POINT origin { 0, 0 };
        const SIZE size { 4, 2 };
        const BLENDFUNCTION blend { gdi::AC_SRC_OVER, 0, constantAlpha, gdi::AC_SRC_ALPHA };
        return UpdateLayeredWindow(hwnd, nullptr, &origin, &size, source.dc(), &origin, 0, &blend, flags);
    }

    std::unique_ptr<QWidget> window;
    HWND hwnd = 0;
    SourceDc source;
};

TEST_F(LayeredWindow, ShowsPerPixelAlphaTimesConstantAlpha)
{
    makeLayered();
    ASSERT_TRUE(update(128));
    const QImage shown = layeredWindowImage(hwnd);
    ASSERT_EQ(shown.size(), QSize(4, 2));
    ASSERT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown.pixel(0, 0), qRgba(128, 0, 0, 128));
    EXPECT_EQ(shown.pixel(1, 0), qRgba(64, 0, 0, 64));
    EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 0);
    EXPECT_EQ(shown.pixel(0, 1), qRgba(45, 45, 45, 128));
}

TEST_F(LayeredWindow, FullConstantAlphaKeepsThePixels)
{
    makeLayered();
    ASSERT_TRUE(update(255));
    const QImage shown = layeredWindowImage(hwnd);
    EXPECT_EQ(shown.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(shown.pixel(1, 0), qRgba(128, 0, 0, 128));
    // The window paints what it was given.
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(painted.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(painted.pixel(3, 1), qRgba(90, 90, 90, 255));
}

TEST_F(LayeredWindow, OpaqueFlagIgnoresAlpha)
{
    makeLayered();
    ASSERT_TRUE(update(255, ULW_OPAQUE));
    EXPECT_EQ(qAlpha(layeredWindowImage(hwnd).pixel(2, 0)), 255);
}

TEST_F(LayeredWindow, WindowThatIsNotLayeredIsRefused)
{
    EXPECT_FALSE(update(255));
    EXPECT_TRUE(layeredWindowImage(hwnd).isNull());
}

TEST_F(LayeredWindow, SourceRectangleBeyondTheSourceIsRefused)
{
    makeLayered();
    const POINT origin { 0, 0 };
    const POINT inside { 1, 0 };
    const SIZE tooBig { 5, 2 };
    const SIZE size { 4, 2 };
    const BLENDFUNCTION blend { 0, 0, 255, gdi::AC_SRC_ALPHA };
    EXPECT_FALSE(
        UpdateLayeredWindow(hwnd, nullptr, &origin, &tooBig, source.dc(), &origin, 0, &blend, ULW_ALPHA));
    EXPECT_FALSE(
        UpdateLayeredWindow(hwnd, nullptr, &origin, &size, source.dc(), &inside, 0, &blend, ULW_ALPHA));
    EXPECT_FALSE(
        UpdateLayeredWindow(hwnd, nullptr, &origin, &size, source.dc(), &origin, 0, nullptr, ULW_ALPHA));
    EXPECT_FALSE(UpdateLayeredWindow(hwnd, nullptr, &origin, &size, source.dc(), &origin, 0, &blend, 0x10));
    EXPECT_TRUE(layeredWindowImage(hwnd).isNull());
    EXPECT_EQ(window->size(), QSize(4, 2));
}

// A rectangle whose far edge would leave the int range is refused before a QRect is made of it.
TEST_F(LayeredWindow, RectanglesEndingPastTheIntRangeAreRefused)
{
    makeLayered();
    const POINT origin { 0, 0 };
    // 4 x 2 pixels from here end one pixel past the int range.
    const POINT farRight { std::numeric_limits<int32_t>::max() - 2, 0 };
    const POINT farDown { 0, std::numeric_limits<int32_t>::max() };
    const SIZE size { 4, 2 };
    const BLENDFUNCTION blend { 0, 0, 255, gdi::AC_SRC_ALPHA };
    const QRect placed = window->geometry();
    for (const POINT &far : { farRight, farDown }) {
        EXPECT_FALSE(
            UpdateLayeredWindow(hwnd, nullptr, &origin, &size, source.dc(), &far, 0, &blend, ULW_ALPHA));
        EXPECT_FALSE(
            UpdateLayeredWindow(hwnd, nullptr, &far, &size, source.dc(), &origin, 0, &blend, ULW_ALPHA));
    }
    EXPECT_TRUE(layeredWindowImage(hwnd).isNull());
    EXPECT_EQ(window->geometry(), placed);
}

TEST_F(LayeredWindow, ClosedWindowIsRefused)
{
    makeLayered();
    window.reset();
    EXPECT_FALSE(update(255));
}

TEST_F(LayeredWindow, InjectedFailureLeavesThePictureAsItWas)
{
    makeLayered();
    ASSERT_TRUE(update(255));
    desktopFaults().arm(DesktopOp::UpdateLayeredWindow);
    EXPECT_FALSE(update(10));
    EXPECT_EQ(qAlpha(layeredWindowImage(hwnd).pixel(0, 0)), 255);
    EXPECT_TRUE(update(10));
}

// A child window that counts its paints and fills itself with blue.
class CountingChild : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::blue);
    }
};

void pumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A shown 4 x 2 top-level window covered by a child of its own, layered.
struct ShownLayeredWindow : LayeredWindow
{
    ShownLayeredWindow()
    {
        child = new CountingChild(window.get());
        child->setGeometry(0, 0, 4, 2);
        window->show();
        makeLayered();
        pumpEvents();
        child->paints = 0;
    }
    // An update that leaves the window where it is.
    bool updateInPlace(uint8_t constantAlpha)
    {
        const POINT origin { 0, 0 };
        const SIZE size { 4, 2 };
        const BLENDFUNCTION blend { gdi::AC_SRC_OVER, 0, constantAlpha, gdi::AC_SRC_ALPHA };
        return UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, source.dc(), &origin, 0, &blend, ULW_ALPHA);
    }
    CountingChild *child = nullptr; // owned by the window
};

TEST_F(ShownLayeredWindow, AnUpdateShowsThePictureWithoutRepaintingTheWindowsContent)
{
    // The desktop sends no paint for an update: a window whose paint handler updates it again
    // must not be made to repaint itself for ever.
    ASSERT_TRUE(updateInPlace(255));
    pumpEvents();
    EXPECT_EQ(child->paints, 0);
    ASSERT_TRUE(updateInPlace(128));
    pumpEvents();
    EXPECT_EQ(child->paints, 0);
    // What shows is the picture alone, not the child window under it.
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(painted.pixel(0, 0), qRgba(128, 0, 0, 128));
    EXPECT_EQ(painted.pixel(3, 1), qRgba(45, 45, 45, 128));
}

TEST_F(ShownLayeredWindow, ContentInvalidatedBeforeAnUpdateIsStillPainted)
{
    // Paint handlers of a layered window still run when something invalidates the window (they
    // are what gives it new pictures); an update must not swallow a pending repaint.
    child->update();
    ASSERT_TRUE(updateInPlace(255));
    pumpEvents();
    EXPECT_EQ(child->paints, 1);
}

TEST_F(ShownLayeredWindow, AFramedTopLevelWindowUpdatedAtItsClientOriginStaysWhereItIs)
{
    // The caller passes the client area's place on the screen; the frame around it must not
    // push the window further by its own size at every update.
    window->move(40, 50);
    pumpEvents();
    const QRect before = window->geometry();
    for (int i = 0; i < 3; ++i) {
        POINT corners[2] = { { 0, 0 }, { 4, 2 } };
        MapWindowPoints(hwnd, GetParent(hwnd), corners, 2);
        const SIZE size { corners[1].x - corners[0].x, corners[1].y - corners[0].y };
        const POINT origin { 0, 0 };
        const BLENDFUNCTION blend { gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA };
        ASSERT_TRUE(UpdateLayeredWindow(
            hwnd, nullptr, &corners[0], &size, source.dc(), &origin, 0, &blend, ULW_ALPHA));
        pumpEvents();
    }
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(ShownLayeredWindow, AnUpdateToANewPlaceMovesTheClientAreaThere)
{
    const POINT place { 70, 80 };
    const SIZE size { 4, 2 };
    const POINT origin { 0, 0 };
    const BLENDFUNCTION blend { gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA };
    ASSERT_TRUE(
        UpdateLayeredWindow(hwnd, nullptr, &place, &size, source.dc(), &origin, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(window->mapToGlobal(QPoint(0, 0)), QPoint(70, 80));
}

} // namespace
