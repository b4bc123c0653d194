// AlphaImage: the mouse events as the container receives them, driven through the form's real
// mouse handling, with the synthesised Click, ContextMenu and DblClick.

#include "alpha_image_host.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The host's client widget takes the mouse; the control stands at (10, 10), 173 x 250 pixels.
QPoint at(int controlX, int controlY)
{
    // Offsets by the default place (10, 10), so at(172, 249) is the control's last pixel, at
    // client (182, 259).
    return QPoint(10 + controlX, 10 + controlY);
}

// The events of the buttons: moves and the compositions of the first paint left out.
QStringList withoutMoves(const QStringList &events)
{
    QStringList result;
    for (const QString &e : events) {
        if (e != QLatin1String("MouseMove") && e != QLatin1String("OwnerDraw"))
            result << e;
    }
    return result;
}

struct ClickCase
{
    const char *name;
    Qt::MouseButton pressButton;
    Qt::MouseButton releaseButton;
    QPoint press; // control pixels
    QPoint release;
    QStringList expected;
};

class MouseOrder : public ::testing::TestWithParam<ClickCase>
{
};

// One press and one release on the client widget; afterwards the control must hold no pressed
// button, whatever events it raised.
TEST_P(MouseOrder, ContainerReceivesTheEventsInOrder)
{
    const ClickCase &c = GetParam();
    AlphaImageHost host;
    QWidget *client = host.form().clientWidget();
    QTest::mousePress(client, c.pressButton, Qt::NoModifier, at(c.press.x(), c.press.y()));
    QTest::mouseRelease(client, c.releaseButton, Qt::NoModifier, at(c.release.x(), c.release.y()));
    EXPECT_EQ(withoutMoves(host.events), c.expected);
    // The press field is read straight from the control, so a stale press would show here even
    // when the event order is right.
    EXPECT_EQ(Access::pressButton(host.image()), 0);
}

const QStringList kDownUp { QStringLiteral("MouseDown"), QStringLiteral("MouseUp") };

// The control is 173 x 250, so x = 173 or y = 250 is one past its last pixel and counts as
// outside, while (0, 0) is its first pixel; a release outside raises no Click, and only a right
// button inside gives ContextMenu.
INSTANTIATE_TEST_SUITE_P(Table, MouseOrder,
    ::testing::Values(ClickCase { "LeftInsideClicks", Qt::LeftButton, Qt::LeftButton, { 20, 20 }, { 20, 20 },
                          kDownUp + QStringList { QStringLiteral("Click") } },
        ClickCase { "RightInsideOpensContextMenu", Qt::RightButton, Qt::RightButton, { 20, 20 }, { 20, 20 },
            kDownUp + QStringList { QStringLiteral("ContextMenu") } },
        ClickCase {
            "MiddleRaisesNothingMore", Qt::MiddleButton, Qt::MiddleButton, { 20, 20 }, { 20, 20 }, kDownUp },
        ClickCase {
            "DraggedOffDoesNotClick", Qt::LeftButton, Qt::LeftButton, { 20, 20 }, { 200, 20 }, kDownUp },
        ClickCase { "ReleaseOnTheRightEdgeIsOutside", Qt::LeftButton, Qt::LeftButton, { 20, 20 }, { 173, 20 },
            kDownUp },
        ClickCase { "ReleaseOnTheBottomEdgeIsOutside", Qt::LeftButton, Qt::LeftButton, { 20, 20 },
            { 20, 250 }, kDownUp },
        ClickCase { "ReleaseAtZeroIsInside", Qt::LeftButton, Qt::LeftButton, { 20, 20 }, { 0, 0 },
            kDownUp + QStringList { QStringLiteral("Click") } }),
    [](const auto &info) { return std::string(info.param.name); });

struct ButtonOverrideCase
{
    const char *name;
    const char *event; // the container's handler that changes Button
    int button;
    bool clicks;
    int16_t pressAfter;
};

class ContainerSetsButton : public ::testing::TestWithParam<ButtonOverrideCase>
{
};

TEST_P(ContainerSetsButton, DecidesTheClickAndThePress)
{
    const ButtonOverrideCase &c = GetParam();
    AlphaImageHost host;
    const int button = c.button;
    // args[0] is the Button argument; the handler overwrites it in the event named by the case,
    // and the control goes on with the changed value.
    host.onEvent(QString::fromLatin1(c.event), [button](std::vector<QVariant> &args) { args[0] = button; });
    QWidget *client = host.form().clientWidget();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    EXPECT_EQ(host.events.contains(QStringLiteral("Click")), c.clicks);
    EXPECT_EQ(Access::pressButton(host.image()), c.pressAfter);
}

// With the left button recorded as 1, -1 on release leaves that press in place, 0 clears it, and 0
// on press stores none; no case raises Click.
INSTANTIATE_TEST_SUITE_P(Table, ContainerSetsButton,
    ::testing::Values(ButtonOverrideCase { "MinusOneOnReleaseKeepsThePress", "MouseUp", -1, false, 1 },
        ButtonOverrideCase { "ZeroOnReleaseClearsThePress", "MouseUp", 0, false, 0 },
        ButtonOverrideCase { "ZeroOnPressStoresNoPress", "MouseDown", 0, false, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageMouse, PressedLeftAndReleasedRightRaisesNeitherClickNorContextMenu)
{
    AlphaImageHost host;
    // straight through the runtime's windowless entry points: a press of one button and a
    // release of another, as the framework reports them
    rt::WindowlessControl &control = host.image();
    // The buttons differ, so neither Click nor ContextMenu follows, yet the release still clears
    // the press.
    control.mousePress(rt::LeftButton, 0, 5, 5);
    control.mouseRelease(rt::RightButton, 0, 5, 5);
    EXPECT_EQ(withoutMoves(host.events), kDownUp);
    EXPECT_EQ(Access::pressButton(host.image()), 0);
}

TEST(AlphaImageMouse, ChangedCoordinatesInMouseUpDoNotMoveTheInsideTest)
{
    AlphaImageHost host;
    // args[2] and args[3] are X and Y; moving them far outside still yields Click, so the inside
    // test uses the coordinates from before the event.
    host.onEvent(QStringLiteral("MouseUp"), [](std::vector<QVariant> &args) {
        args[2] = -500.0f;
        args[3] = -500.0f;
    });
    QWidget *client = host.form().clientWidget();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    EXPECT_TRUE(host.events.contains(QStringLiteral("Click")));
}

TEST(AlphaImageMouse, DoubleClickGivesClickDblClickAndClickAgain)
{
    AlphaImageHost host;
    QWidget *client = host.form().clientWidget();
    // as the framework reports a double click: press, release, double click, release
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at(30, 40));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at(30, 40));
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, at(30, 40));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at(30, 40));
    // The double click gives DblClick where a second MouseDown would stand, and its release is
    // again followed by Click.
    const QStringList expected { QStringLiteral("MouseDown"), QStringLiteral("MouseUp"),
        QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("MouseUp"),
        QStringLiteral("Click") };
    EXPECT_EQ(withoutMoves(host.events), expected);
}

struct CoordinateCase
{
    const char *name;
    bool twips;
    float x;
    float y;
};

class MouseCoordinates : public ::testing::TestWithParam<CoordinateCase>
{
};

TEST_P(MouseCoordinates, AreInTheContainersScaleFromTheControlsCorner)
{
    const CoordinateCase &c = GetParam();
    HostOptions options;
    options.twips = c.twips;
    AlphaImageHost host(options);
    QVariantList seen;
    host.onEvent(QStringLiteral("MouseDown"), [&seen](std::vector<QVariant> &args) {
        // Keeps X and Y as the container receives them in MouseDown.
        seen = { args[2], args[3] };
    });
    QTest::mousePress(host.form().clientWidget(), Qt::LeftButton, Qt::NoModifier, at(10, 20));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FLOAT_EQ(seen[0].toFloat(), c.x);
    EXPECT_FLOAT_EQ(seen[1].toFloat(), c.y);
    // The release ends the press, so the host is torn down with no button held.
    QTest::mouseRelease(host.form().clientWidget(), Qt::LeftButton, Qt::NoModifier, at(10, 20));
}

// Client point (20, 30) is (10, 20) from the control's corner; in twips each pixel counts 15,
// giving 150 and 300.
INSTANTIATE_TEST_SUITE_P(Table, MouseCoordinates,
    ::testing::Values(CoordinateCase { "PixelsUnchanged", false, 10, 20 },
        CoordinateCase { "TwipsFifteenPerPixel", true, 150, 300 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageMouse, HitTestTakesTheWholeRectangleWithoutAPicture)
{
    AlphaImageHost host;
    // With no picture loaded, the bottom-right pixel still hits, so the whole 173 x 250 rectangle
    // takes the click.
    QTest::mouseClick(host.form().clientWidget(), Qt::LeftButton, Qt::NoModifier, at(172, 249));
    EXPECT_TRUE(host.events.contains(QStringLiteral("Click")));
}

TEST(AlphaImageMouse, AnOutOfRangeButtonFromTheContainerIsRecordedByTheRelease)
{
    AlphaImageHost host;
    // 70000 does not fit the 16-bit press field, so the release records Overflow and stops there:
    // no Click, and the left press, 1, stays stored.
    host.onEvent(QStringLiteral("MouseUp"), [](std::vector<QVariant> &args) { args[0] = 70000; });
    QWidget *client = host.form().clientWidget();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at(5, 5));
    EXPECT_EQ(host.image().LastError(), QStringLiteral("Overflow"));
    EXPECT_FALSE(host.events.contains(QStringLiteral("Click")));
    EXPECT_EQ(Access::pressButton(host.image()), 1); // the steps after the error are skipped
}

TEST(AlphaImageMouse, HideAndResizeDropTheComposition)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    // The first grab composes; hiding must drop the composition at once, without another paint.
    host.grab();
    ASSERT_TRUE(Access::isComposed(img));
    img.setVisible(false);
    EXPECT_FALSE(Access::isComposed(img));

    img.setVisible(true);
    host.grab();
    const int composed = int(host.events.count(QStringLiteral("OwnerDraw")));
    // A width change forces a new composition on the next paint, seen as exactly one more
    // OwnerDraw and a 100 pixel wide surface.
    img.setWidth(100);
    host.grab();
    EXPECT_EQ(int(host.events.count(QStringLiteral("OwnerDraw"))), composed + 1);
    EXPECT_EQ(img.lastPaintedSurface().width(), 100);
}

} // namespace
