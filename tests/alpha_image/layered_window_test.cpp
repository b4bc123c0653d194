// AlphaImage layered-window painting: the style change, the client rectangle mapped to the
// parent, the constant alpha from Opacity, the failure paths, and the call from the control's own
// painting for a layered container.

#include "alpha_image_host.h"

#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/user32.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/std_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace desk = platform::desktop;
namespace gfx = platform::graphics;
using platform::picture::pictureFromImageAsBitmap;

namespace {

// Counts the paints a widget receives while it lives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget *m_widget; // not owned
};

constexpr int32_t kOtherStyleBits = 0x00000120;

// A 40 x 40 control showing an opaque 40 x 40 picture (blue mark top left, green elsewhere), composed,
// and a 20 x 10 child window of the form at (5, 7) to paint on.
class LayeredWindow : public ::testing::Test
{
protected:
    explicit LayeredWindow(HostOptions options = withSize(QSize(40, 40)))
        : host(options)
    {
        img().setOffersControlExtender(false);
        img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
        host.grab(); // composes
        target = new QWidget(host.form().window());
        target->setGeometry(5, 7, 20, 10);
        target->show();
        hwnd = desk::hwndOf(target);
    }
    void TearDown() override
    {
        desk::desktopFaults().clear();
        gfx::graphicsFaults().clear();
    }
    static HostOptions withSize(QSize size)
    {
        HostOptions options;
        options.controlPixels = size;
        return options;
    }
    AlphaImage &img() { return host.image(); }

    AlphaImageHost host;
    QWidget *target = nullptr; // owned by the form's window
    desk::HWND hwnd = 0;
};

TEST_F(LayeredWindow, MakesTheWindowLayeredKeepingItsOtherStyleBits)
{
    desk::SetWindowLongA(hwnd, desk::GWL_EXSTYLE, kOtherStyleBits);
    EXPECT_TRUE(img().GdipUpdateLayeredWindow(hwnd));
    EXPECT_EQ(desk::GetWindowLongA(hwnd, desk::GWL_EXSTYLE), kOtherStyleBits | desk::WS_EX_LAYERED);
}

TEST_F(LayeredWindow, AnAlreadyLayeredWindowKeepsItsStyle)
{
    desk::SetWindowLongA(hwnd, desk::GWL_EXSTYLE, kOtherStyleBits | desk::WS_EX_LAYERED);
    // a write of the style would fail now and show as a changed value; there is none
    desk::desktopFaults().arm(desk::DesktopOp::SetWindowLongA);
    EXPECT_TRUE(img().GdipUpdateLayeredWindow(hwnd));
    EXPECT_EQ(desk::GetWindowLongA(hwnd, desk::GWL_EXSTYLE), kOtherStyleBits | desk::WS_EX_LAYERED);
}

TEST_F(LayeredWindow, ShowsTheComposedPictureAtTheWindowsClientSizeAndPlace)
{
    ASSERT_TRUE(img().GdipUpdateLayeredWindow(hwnd));
    const QImage shown = desk::layeredWindowImage(hwnd);
    EXPECT_EQ(shown.size(), QSize(20, 10)); // the client size, not the 40 x 40 composed bitmap
    EXPECT_EQ(target->geometry(), QRect(5, 7, 20, 10));
    EXPECT_EQ(shown.pixel(0, 0), 0xFF0000FFu); // the blue mark of the top-left corner
    EXPECT_EQ(shown.pixel(19, 9), 0xFF00FF00u);
}

struct OpacityCase
{
    float opacity;
    int alpha;
};

class LayeredOpacity : public LayeredWindow, public ::testing::WithParamInterface<OpacityCase>
{
};

TEST_P(LayeredOpacity, TheConstantAlphaIsOpacityTimes255RoundedHalfToEven)
{
    img().setOpacity(GetParam().opacity);
    host.grab();
    ASSERT_TRUE(img().GdipUpdateLayeredWindow(hwnd));
    EXPECT_EQ(qAlpha(desk::layeredWindowImage(hwnd).pixel(10, 5)), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(AlphaImageLayered, LayeredOpacity,
    ::testing::Values(OpacityCase { 0.0f, 0 }, OpacityCase { 0.5f, 128 }, OpacityCase { 1.0f, 255 }),
    [](const auto &info) { return "alpha_" + std::to_string(info.param.alpha); });

TEST_F(LayeredWindow, ARefusedUpdateStillAnswersTrue)
{
    desk::desktopFaults().arm(desk::DesktopOp::UpdateLayeredWindow);
    EXPECT_TRUE(img().GdipUpdateLayeredWindow(hwnd));
    EXPECT_TRUE(desk::layeredWindowImage(hwnd).isNull());
    EXPECT_TRUE(img().LastError().isEmpty());
}

struct PlatformFailure
{
    const char *name;
    std::function<void()> arm;
};

void PrintTo(const PlatformFailure &row, std::ostream *os)
{
    *os << row.name;
}

class LayeredFailure : public LayeredWindow, public ::testing::WithParamInterface<PlatformFailure>
{
};

TEST_P(LayeredFailure, AnswersFalseLayeredButWithoutNewContentAndNothingRecordedOrLeaked)
{
    const int objects = gfx::test::liveObjects().total();
    GetParam().arm();
    EXPECT_FALSE(img().GdipUpdateLayeredWindow(hwnd));
    EXPECT_TRUE(desk::GetWindowLongA(hwnd, desk::GWL_EXSTYLE) & desk::WS_EX_LAYERED);
    EXPECT_TRUE(desk::layeredWindowImage(hwnd).isNull());
    EXPECT_TRUE(img().LastError().isEmpty());
    EXPECT_EQ(gfx::test::liveObjects().total(), objects);
}

INSTANTIATE_TEST_SUITE_P(AlphaImageLayered, LayeredFailure,
    ::testing::Values(
        PlatformFailure { "screen_dc", [] { desk::desktopFaults().arm(desk::DesktopOp::GetDC); } },
        PlatformFailure {
            "memory_dc", [] { gfx::graphicsFaults().arm(gfx::GraphicsOp::CreateCompatibleDC); } },
        PlatformFailure {
            "gdi_bitmap", [] { gfx::graphicsFaults().arm(gfx::GraphicsOp::GdipCreateHBITMAPFromBitmap); } },
        PlatformFailure { "select", [] { gfx::graphicsFaults().arm(gfx::GraphicsOp::SelectObject); } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageLayeredWindow, WithoutAComposedBitmapAnswersFalseAndRecordsNothing)
{
    // A control of no width cannot compose its picture.
    HostOptions options;
    options.controlPixels = QSize(0, 30);
    AlphaImageHost host(options);
    host.image().setOffersControlExtender(false);
    host.grab();
    ASSERT_EQ(Access::composedBitmap(host.image()), nullptr);
    QWidget target(host.form().window());
    target.resize(10, 10);
    EXPECT_FALSE(host.image().GdipUpdateLayeredWindow(desk::hwndOf(&target)));
    EXPECT_TRUE(host.image().LastError().isEmpty());
}

TEST(AlphaImageLayeredWindow, AnOpacityBeyondOneFromTheSavedPropertiesIsAnOverflow)
{
    HostOptions options;
    options.controlPixels = QSize(30, 30);
    options.bagLines = { QStringLiteral("opacity = 2") };
    AlphaImageHost host(options);
    host.grab();
    ASSERT_EQ(host.image().Opacity(), 2.0f);
    QWidget target(host.form().window());
    target.resize(10, 10);
    const desk::HWND hwnd = desk::hwndOf(&target);
    EXPECT_FALSE(host.image().GdipUpdateLayeredWindow(hwnd));
    EXPECT_EQ(host.image().LastError(), QStringLiteral("Overflow"));
    EXPECT_TRUE(desk::layeredWindowImage(hwnd).isNull());
}

// A control covering the whole 400 x 400 client area of its form, showing the marked picture, in
// a container made layered: the container's client rectangle lies inside the composed bitmap.
class LayeredContainer : public ::testing::Test
{
protected:
    LayeredContainer()
        : host(fullClient())
        , img(host.image())
    {
        img.setOffersControlExtender(false);
        img.setPicture(pictureFromImageAsBitmap(markedImage(400, 400), false));
        container = img.ContainerHwnd();
        desk::SetWindowLongA(container, desk::GWL_EXSTYLE, desk::WS_EX_LAYERED);
    }
    static HostOptions fullClient()
    {
        HostOptions options;
        options.controlPixels = QSize(400, 400);
        options.place = QPoint(0, 0);
        return options;
    }

    AlphaImageHost host;
    AlphaImage &img;
    desk::HWND container = 0;
};

TEST_F(LayeredContainer, EveryPaintRefreshesALayeredContainer)
{
    host.grab();
    QImage shown = desk::layeredWindowImage(container);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixel(5, 5), 0xFF0000FFu);

    img.setOpacity(0.5f);
    host.grab();
    shown = desk::layeredWindowImage(container);
    EXPECT_EQ(qAlpha(shown.pixel(200, 200)), 128);
    // The update from a paint must not bring the container's content (and so the control) back
    // to paint again: they would repaint each other for ever.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    PaintCounter counter(host.form().clientWidget());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(qAlpha(desk::layeredWindowImage(container).pixel(200, 200)), 128);
    EXPECT_TRUE(img.LastError().isEmpty());
}

TEST_F(LayeredContainer, AChangeOnALayeredContainerPaintsOnceAndSettles)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    PaintCounter counter(host.form().clientWidget());
    img.setRotation(180); // the blue mark moves to the bottom-right corner
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(desk::layeredWindowImage(container).pixel(395, 395), 0xFF0000FFu);
}

TEST_F(LayeredContainer, APaintThatDoesNotRecomposeStillRefreshesALayeredContainer)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(Access::isComposed(img));

    // A written pixel reaches the screen through a paint of the composed bitmap as it is.
    img.setPixelARGB(200, 200, int32_t(0xFFFF0000u));
    img.Refresh();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(desk::layeredWindowImage(container).pixel(200, 200), 0xFFFF0000u);
}

} // namespace
