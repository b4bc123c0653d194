/*
 * Tests the host that places, stacks, paints and routes the mouse to windowless controls on a
 * form, using the Board form parsed from kBoard. SetUp resets the runtime, registers the Probe
 * user-control class, builds and shows the form, and hooks Click handlers that append control
 * names to clicks. Each test then drives the form through the test-support helpers or QTest and
 * checks clicks, the probe's recorded events or a grabbed image of the client area. The class is
 * registered as "test.probe", while the form and TearDown name it "Test.Probe", so these tests
 * rely on class names matching without regard to case.
 */
#include "platform/runtime/control_events.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"
#include "tests/platform/runtime/support/runtime_test_support.h"
#include "tests/support/log_listener.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// A windowless user control that records what reaches it.
class Probe : public WindowlessControl
{
public:
    // Builds the base as a control of the User kind, from the form, container, name and index that
    // the runtime hands the registered factory.
    explicit Probe(const UserControlInit &init)
        : WindowlessControl(ControlKind::User, init.form, init.container, init.name, init.index)
    {
    }
    // Fills the whole control with yellow, so that TheHostPaintsControlsBackToFront can find the
    // probe in a grabbed image by that colour.
    void paint(QPainter &p) override { p.fillRect(0, 0, pixelWidth(), pixelHeight(), Qt::yellow); }
    // Records "down button shift x,y" with x and y in control pixels; for example, a press at form
    // point (130,125) is recorded as "10,5" because the probe lies at (120,120).
    void mousePress(int16_t b, int16_t s, float x, float y) override { record("down", b, s, x, y); }
    // Raises MouseUp with the arguments (button, 0) and keeps whatever the handler left in the
    // second argument; the MouseCoordinates test's handler sets it to 42.
    void mouseRelease(int16_t b, int16_t s, float x, float y) override
    {
        record("up", b, s, x, y);
        std::vector<QVariant> args { QVariant(int(b)), QVariant(0) };
        raiseEvent(QStringLiteral("MouseUp"), args);
        answer = args[1].toInt(); // the handler may change a by-reference argument
    }
    // Keeps a copy of the bag, so the test can check the keys the definition's bag.* lines
    // produced.
    void readProperties(const PropertyBag &b) override { bag = b; }
    void hidden() override { ++hides; }
    void resized() override { ++resizes; }

    // QString::arg prints floats in their shortest form, so a centre of 86.5 appears as "86.5" and
    // 10.0 appears as "10".
    void record(const char *what, int16_t b, int16_t s, float x, float y)
    {
        events << QStringLiteral("%1 %2 %3 %4,%5").arg(QLatin1String(what)).arg(b).arg(s).arg(x).arg(y);
    }
    QStringList events;
    PropertyBag bag;
    int answer = 0;
    int hides = 0;
    int resizes = 0;
};

// Front, Middle and Back are declared in that order at the same place; Front is hidden and Middle
// is disabled, so a click at (10,10) reaches Back. Frame1 spans form x 250..349, and Inner sits at
// 90,90 inside it, which puts it at form x 340..389.
const char *kBoard = R"(form Board
  client = 400, 300
  scalemode = pixels
  backcolor = &H00FFFFFF&
control button Command1
  place = 100, 100
  size = 50, 50
control shape Sh_Hull(1)
  place = 0, 0
  size = 200, 200
  bordercolor = &H0000FF00&
  borderwidth = 2
control image Front
  place = 0, 0
  size = 60, 60
  visible = false
control image Middle
  place = 0, 0
  size = 60, 60
  enabled = false
control image Back
  place = 0, 0
  size = 60, 60
control user Image_tank(1)
  class = Test.Probe
  place = 120, 120
  bag._extentx = 4577
  bag._EXTENTY = 6615
  bag.maskcolor = 0
control user Ghost
  class = Nobody.Registered
  place = 300, 0
  size = 50, 50
control frame Frame1
  place = 250, 100
  size = 100, 100
  caption = "Помощь"
control image Inner
  container = Frame1
  place = 90, 90
  size = 50, 50
)";

class Windowless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        // Declares MouseUp as an event of the class, which the Probe raises from mouseRelease and
        // the MouseCoordinates test handles.
        declareUserControlEvents(QStringLiteral("test.probe"), { QStringLiteral("MouseUp") });
        registerUserControlClass(QStringLiteral("test.probe"),
            [](const UserControlInit &init) { return std::make_unique<Probe>(init); });
        board = testsupport::formFromText(QString::fromUtf8(kBoard));
        // The board holds an instance of a class nobody registered, on purpose.
        const testguard::ExpectLog placeholder(QtWarningMsg,
            QStringLiteral("^rt: no user-control class \"Nobody.Registered\" for Ghost; an empty placeholder "
                           "stands in$"));
        board->show();
        for (const char *name : { "Front", "Middle", "Back", "Inner" })
            board->on(QLatin1String(name), QStringLiteral("Click"),
                [this, name](Event &) { clicks << QLatin1String(name); });
        board->on(
            QStringLiteral("Command1"), QStringLiteral("Click"), [this](Event &) { clicks << "Command1"; });
    }
    void TearDown() override
    {
        // The form, and the probe it owns, go first, while the class is still registered.
        board.reset();
        unregisterUserControlClass(QStringLiteral("Test.Probe"));
        test::resetForTests();
    }
    // The static_cast relies on Image_tank(1) being built by the Probe factory registered in
    // SetUp.
    Probe &probe() { return static_cast<Probe &>(board->windowless(QStringLiteral("Image_tank"), 1)); }
    std::unique_ptr<Form> board;
    QStringList clicks;
};

TEST_F(Windowless, HitTestingPicksTheFrontMostVisibleEnabledControlAndShapesTakeNoMouse)
{
    // At (10,10) the point lies under the shape, which takes no mouse, the hidden Front and the
    // disabled Middle, so Back is the control found.
    EXPECT_EQ(board->host()->controlAt(QPointF(10, 10)), &board->windowless(QStringLiteral("Back")));
    testsupport::mouseClickAt(*board, QPoint(10, 10)); // under the shape, the hidden and the disabled one
    EXPECT_EQ(clicks, QStringList { "Back" });
    board->image(QStringLiteral("Front")).setVisible(true);
    board->image(QStringLiteral("Middle")).setEnabled(true);
    testsupport::mouseClickAt(*board, QPoint(10, 10));
    EXPECT_EQ(clicks, (QStringList { "Back", "Front" }));
    // The shape covers 0..199 on both axes and no other control reaches (195,5), so no control is
    // found there.
    EXPECT_EQ(board->host()->controlAt(QPointF(195, 5)), nullptr); // only the shape lies there
}

TEST_F(Windowless, ZOrderBringsAWindowlessControlToTheFrontOfItsBandButNeverAboveWindowedOnes)
{
    ImageBox &back = board->image(QStringLiteral("Back"));
    // At 90,90 with size 60, Back covers 90..149, which overlaps Command1 at 100..149.
    back.move(90, 90);
    back.zOrder(0);
    EXPECT_EQ(board->host()->stack().front(), &back);
    testsupport::mouseClickAt(*board, QPoint(110, 110)); // where it overlaps the button
    testsupport::mouseClickAt(*board, QPoint(95, 95)); // beside the button
    // The click at (110,110) goes to the windowed button even though Back was brought to the
    // front, because windowless controls stay below windowed ones.
    EXPECT_EQ(clicks, (QStringList { "Command1", "Back" }));
    back.zOrder(1);
    EXPECT_EQ(board->host()->stack().back(), &back);
}

TEST_F(Windowless, AUserControlGetsItsBagAndItsSizeFromTheHimetricExtents)
{
    // The HIMETRIC extents give the size at 2540 units per inch and 96 pixels per inch: 4577
    // becomes 173 and 6615 becomes 250.
    EXPECT_EQ(probe().pixelRect(), QRect(120, 120, 173, 250));
    // The definition wrote maskcolor and _EXTENTY, so these lookups rely on bag keys matching
    // without regard to case.
    EXPECT_EQ(probe().bag.find(QStringLiteral("MaskColor"))->integer, 0);
    EXPECT_TRUE(probe().bag.contains(QStringLiteral("_ExtentY")));
    EXPECT_EQ(probe().containerScaleMode(), ScaleMode::Pixels);
}

TEST_F(Windowless, AnUnregisteredClassBecomesAnInertPlaceholder)
{
    WindowlessControl &ghost = board->windowless(QStringLiteral("Ghost"));
    // The placeholder takes no mouse, yet it keeps the place and size given in the definition.
    EXPECT_EQ(board->host()->controlAt(QPointF(310, 10)), nullptr);
    EXPECT_EQ(ghost.pixelRect(), QRect(300, 0, 50, 50));
}

TEST_F(Windowless, MouseCoordinatesAreControlPixelsAndTheReleaseGoesToThePressedControlEvenOutside)
{
    board->on(QStringLiteral("Image_tank"), QStringLiteral("MouseUp"), [](Event &e) { e.args[1] = 42; });
    QWidget *surface = board->clientWidget();
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(130, 125));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 290));
    // The release at (20,290) lies outside the probe and still reaches it, giving 20-120 = -100
    // and 290-120 = 170. The left button maps to 1 and Shift maps to 1.
    EXPECT_EQ(probe().events, (QStringList { "down 1 1 10,5", "up 1 1 -100,170" }));
    EXPECT_EQ(probe().answer, 42);
    QTest::mouseClick(surface, Qt::RightButton, Qt::ControlModifier, QPoint(121, 121));
    // The right button maps to 2 and Control maps to 2; (121,121) is 1,1 in the probe.
    EXPECT_EQ(probe().events.mid(2), (QStringList { "down 2 2 1,1", "up 2 2 1,1" }));
}

TEST_F(Windowless, AControlInAFrameIsClippedByItAndClickedThroughIt)
{
    const QImage shot = board->clientWidget()->grab().toImage();
    // Inner lies at 340..389 on the form, the frame ends at 350: nothing beyond is the picture.
    EXPECT_EQ(board->windowless(QStringLiteral("Inner")).hostWidget(),
        board->frame(QStringLiteral("Frame1")).widget());
    testsupport::mouseClick(board->image(QStringLiteral("Inner")));
    EXPECT_EQ(clicks, QStringList { "Inner" });
    // The shot was grabbed before the click; x 355 lies past the frame's right edge at 349, so the
    // form's white back colour shows there instead of Inner.
    EXPECT_EQ(QColor(shot.pixel(355, 195)), QColor(Qt::white));
}

TEST_F(Windowless, HidingTheControlOrTheFormNotifiesIt)
{
    probe().setVisible(false);
    EXPECT_EQ(probe().hides, 1);
    probe().setVisible(true);
    board->hide();
    // Hiding the form counts as a second hide of the probe.
    EXPECT_EQ(probe().hides, 2);
    const int resizes = probe().resizes;
    probe().setWidth(10);
    probe().setLeft(0); // a move is no resize
    EXPECT_EQ(probe().resizes, resizes + 1);
}

TEST_F(Windowless, ADirectClickOfAUserControlIsAPressAndReleaseAtItsCentre)
{
    probe().click();
    EXPECT_EQ(probe().events.size(), 2);
    // The centre of the 173 by 250 probe is 86.5,125; the direct click uses button 1 with no
    // shift.
    EXPECT_TRUE(probe().events[0].startsWith(QStringLiteral("down 1 0 86.5,125")));
}

TEST_F(Windowless, TheHostPaintsControlsBackToFront)
{
    const QImage shot = board->clientWidget()->grab().toImage();
    // (125,200) lies inside the probe and one row below the shape, which ends at 199.
    EXPECT_EQ(QColor(shot.pixel(125, 200)), QColor(Qt::yellow)); // the probe
    EXPECT_EQ(QColor(shot.pixel(0, 199)), QColor(Qt::green)); // the shape's border
    // The shape's inside is not filled, so the form's white back colour shows there.
    EXPECT_EQ(QColor(shot.pixel(5, 180)), QColor(Qt::white));
}

} // namespace

TEST_F(Windowless, ADoubleClickOnAPictureIsOneClickAndOneDoubleClick)
{
    QStringList doubles;
    board->on(QStringLiteral("Back"), QStringLiteral("DblClick"), [&](Event &) { doubles << "Back"; });
    QWidget *surface = board->clientWidget();
    const QPoint point(10, 10); // Back lies under the hidden and the disabled picture
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, point);
    // What the desktop delivers for the second click of a double click: a double-click press, then a release.
    QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(clicks, QStringList { "Back" });
    EXPECT_EQ(doubles, QStringList { "Back" });
    // After the double click, a single click raises Click again.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, point); // a later single click counts again
    EXPECT_EQ(clicks, (QStringList { "Back", "Back" }));
}
