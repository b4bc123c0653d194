// The user-control framework: a probe control on a real form of the runtime.

#include "platform/usercontrol/user_control.h"

#include "platform/graphics/graphics_test.h"
#include "platform/runtime/control_events.h"
#include "platform/runtime/form.h"
#include "platform/runtime/window_definition.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::usercontrol;

namespace {

// Records what the framework tells it; paints what the test asks for.
class Probe : public UserControl
{
public:
    explicit Probe(const rt::UserControlInit &init)
        : UserControl(init)
    {
    }
    // Calling endLifetime here runs while the Probe part still exists, so the Probe's Terminate
    // override is the one reached; a call from the base destructor could not dispatch to it.
    ~Probe() override { endLifetime(); }

    QStringList log;
    // Set by a test to draw inside Paint, where hDC is available.
    std::function<void(Probe &)> onPaint;
    // Sampled inside Paint, because HdcExistsOnlyWhilePainting shows that hDC is null outside it.
    bool hadDcWhilePainting = false;
    QVariant readValue;
    QString readError;
    int terminations = 0;

protected:
    void Initialize() override { log << QStringLiteral("Initialize"); }
    void InitProperties() override { log << QStringLiteral("InitProperties"); }
    // The error is caught and kept so that load still succeeds and the test can inspect the
    // description; ReadProperty raises only when the stored value cannot be read.
    void ReadProperties(PropertyBag &bag) override
    {
        log << QStringLiteral("ReadProperties");
        try {
            readValue = bag.ReadProperty(QStringLiteral("Picture"));
        } catch (const platform::PlatformError &e) {
            readError = e.description();
        }
    }
    void Terminate() override { ++terminations; }
    void Paint() override
    {
        hadDcWhilePainting = hDC() != nullptr;
        if (onPaint)
            onPaint(*this);
    }
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y) override
    {
        log << QStringLiteral("MouseDown %1 %2 %3 %4").arg(Button).arg(Shift).arg(X).arg(Y);
    }
    void DblClick() override { log << QStringLiteral("DblClick"); }
    void Resize() override { log << QStringLiteral("Resize"); }
    void Hide() override { log << QStringLiteral("Hide"); }
};

class UserControlTest : public ::testing::Test
{
protected:
    // Registers the class for the suite, and FrameworkScale inherits this setup. The factory
    // starts each probe's lifetime before handing it to the runtime as a plain WindowlessControl.
    static void SetUpTestSuite()
    {
        rt::declareUserControlEvents(QStringLiteral("Test.Probe"), { QStringLiteral("Ping") });
        rt::registerUserControlClass(QStringLiteral("Test.Probe"), [](const rt::UserControlInit &init) {
            auto probe = std::make_unique<Probe>(init);
            probe->startLifetime();
            return std::unique_ptr<rt::WindowlessControl>(std::move(probe));
        });
    }

    void load(const QString &extra = QString(), bool twips = false)
    {
        // In twips mode every number is multiplied by 15, giving a 3000 twip client, a place of
        // 150,300 and a size of 600,450: the same pixel geometry as pixel mode at 15 twips per
        // pixel.
        const int u = twips ? 15 : 1;
        QString text = QStringLiteral("form Host\n  client = %1, %1\n  scalemode = %2\n")
                           .arg(200 * u)
                           .arg(twips ? QStringLiteral("twips") : QStringLiteral("pixels"));
        text += QStringLiteral("control user P\n  class = Test.Probe\n  place = %1, %2\n  size = %3, %4\n")
                    .arg(10 * u)
                    .arg(20 * u)
                    .arg(40 * u)
                    .arg(30 * u);
        // Lines in extra follow P's own lines, so indented bag.* lines become properties of P.
        text += extra;
        rt::DefinitionError error;
        auto def = rt::parseWindowDefinition(text, QStringLiteral("host"), &error);
        ASSERT_TRUE(def) << error.toString().toStdString();
        form = std::make_unique<rt::Form>(std::move(*def));
        form->show();
        // Lets the shown form process its pending events before the test looks at it.
        QCoreApplication::processEvents();
    }

    Probe &probe() { return dynamic_cast<Probe &>(form->windowless(QStringLiteral("P"))); }

    // Grabbing the client widget forces a paint; the control's own 40 by 30 surface from that
    // paint is returned, not the form's image.
    QImage paintNow()
    {
        form->clientWidget()->grab();
        return probe().lastPaintedSurface();
    }

    void TearDown() override
    {
        if (form && form->isLoaded())
            form->unload();
    }

    std::unique_ptr<rt::Form> form;
};

TEST_F(UserControlTest, InitializeComesFirstThenTheSavedProperties)
{
    load();
    ASSERT_GE(probe().log.size(), 2);
    EXPECT_EQ(probe().log.at(0), QStringLiteral("Initialize"));
    EXPECT_TRUE(probe().log.contains(QStringLiteral("ReadProperties")));
    // InitProperties is not called here, because this load follows the ReadProperties path.
    EXPECT_FALSE(probe().log.contains(QStringLiteral("InitProperties")));
}

TEST_F(UserControlTest, APictureInTheBagIsReadAsAPictureObject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    load(QStringLiteral("  bag.picture = picture(%1)\n").arg(path));
    const auto picture = variantToPicture(probe().readValue);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelSize(), QSize(4, 3));
}

TEST_F(UserControlTest, AnUnloadablePictureRaisesItsErrorOnlyWhenRead)
{
    // Loading succeeds; the missing file surfaces only when ReadProperty is called.
    load(QStringLiteral("  bag.picture = picture(/nonexistent/p.png)\n"));
    EXPECT_TRUE(probe().readError.startsWith(QStringLiteral("File not found")))
        << probe().readError.toStdString();
}

TEST_F(UserControlTest, TerminateRunsOnceWhenTheFormGoes)
{
    load();
    Probe &p = probe();
    p.endLifetime();
    p.endLifetime();
    // Repeated endLifetime calls, including the later one from ~Probe, run Terminate at most once.
    EXPECT_EQ(p.terminations, 1);
}

TEST_F(UserControlTest, HdcExistsOnlyWhilePainting)
{
    load();
    EXPECT_EQ(probe().hDC(), nullptr);
    paintNow();
    EXPECT_TRUE(probe().hadDcWhilePainting);
    EXPECT_EQ(probe().hDC(), nullptr);
}

TEST_F(UserControlTest, TheOutlineLineSpansTheClientRectangle)
{
    load();
    probe().setBackStyle(BackStyleTransparent);
    // The line ends at ScaleWidth-1 and ScaleHeight-1, so it reaches the last pixel column 39 and
    // row 29 of the 40 by 30 surface.
    probe().onPaint = [](Probe &p) { p.Line(0x16, 0, 0, p.ScaleWidth() - 1, p.ScaleHeight() - 1, 0); };
    const QImage surface = paintNow();
    ASSERT_EQ(surface.size(), QSize(40, 30));
    for (const QPoint corner : { QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(20, 0) })
        EXPECT_EQ(surface.pixel(corner), 0xFF000000u) << corner.x() << "," << corner.y();
    // With a transparent back style, the inside of the outline stays fully transparent.
    EXPECT_EQ(qAlpha(surface.pixel(20, 15)), 0);
    // The control's top-left pixel lands at form point 10,20, its place.
    EXPECT_EQ(form->clientWidget()->grab().toImage().pixel(10, 20), 0xFF000000u); // composited at its place
}

TEST_F(UserControlTest, AnOpaqueControlIsFilledWithItsBackColour)
{
    load();
    probe().setBackStyle(BackStyleOpaque);
    probe().setBackColor(0x0000FF); // red
    // The colour is stored in blue-green-red order, so 0x0000FF is red, which reads back as ARGB
    // 0xFFFF0000.
    EXPECT_EQ(paintNow().pixel(5, 5), 0xFFFF0000u);
}

TEST_F(UserControlTest, ExtenderMembersAreInTheContainersUnits)
{
    load(QString(), true);
    ControlExtender *extender = probe().Extender();
    ASSERT_NE(extender, nullptr);
    // In twips, 10 and 20 pixels become 150 and 300, and a width of 40 pixels becomes 600.
    EXPECT_DOUBLE_EQ(extender->Left(), 150);
    EXPECT_DOUBLE_EQ(extender->Top(), 300);
    EXPECT_DOUBLE_EQ(extender->Width(), 600);
    extender->setWidth(900);
    // 900 twips divided by 15 gives 60 pixels in the control's own scale.
    EXPECT_EQ(probe().ScaleWidth(), 60.0f); // the control's own scale is pixels
    EXPECT_TRUE(probe().log.contains(QStringLiteral("Resize")));
    extender->setVisible(false);
    EXPECT_FALSE(extender->Visible());
    EXPECT_TRUE(probe().log.contains(QStringLiteral("Hide")));
    probe().setOffersControlExtender(false);
    EXPECT_EQ(probe().Extender(), nullptr);
}

TEST_F(UserControlTest, AmbientNamesTheFormsScaleAndDesignModeIsReachable)
{
    load(QString(), true);
    // The name comes from the form's twips scale mode.
    EXPECT_EQ(probe().Ambient().ScaleUnits, QStringLiteral("Twip"));
    EXPECT_TRUE(probe().Ambient().UserMode);
    probe().setUserMode(false);
    EXPECT_FALSE(probe().Ambient().UserMode);
    // A windowless control reports no window handle.
    EXPECT_EQ(probe().hWnd(), 0u);
}

struct ScaleCase
{
    const char *name;
    int32_t mode;
    // The number of twips in one unit of the mode along each axis; only Character differs between
    // the two axes.
    double twipsPerUnitX;
    double twipsPerUnitY;
    const char *units;
};

class FrameworkScale : public UserControlTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(FrameworkScale, ConvertsThroughTwipsAndNamesTheMode)
{
    const ScaleCase &c = GetParam();
    load();
    // This converts one unit of the case's mode to mode 1, twips, so the result is twips per unit;
    // for example, Pixel gives 15 and Inch gives 1440.
    EXPECT_NEAR(probe().ScaleX(1, c.mode, 1), c.twipsPerUnitX, 1e-9);
    EXPECT_NEAR(probe().ScaleY(1, c.mode, 1), c.twipsPerUnitY, 1e-9);
    EXPECT_EQ(UserControl::scaleUnitsName(c.mode), QString::fromLatin1(c.units));
}

INSTANTIATE_TEST_SUITE_P(Table, FrameworkScale,
    ::testing::Values(ScaleCase { "Twip", 1, 1, 1, "Twip" }, ScaleCase { "Point", 2, 20, 20, "Point" },
        ScaleCase { "Pixel", 3, 15, 15, "Pixel" }, ScaleCase { "Character", 4, 120, 240, "Character" },
        ScaleCase { "Inch", 5, 1440, 1440, "Inch" },
        ScaleCase { "Millimeter", 6, 1440 / 25.4, 1440 / 25.4, "Millimeter" },
        ScaleCase { "Centimeter", 7, 1440 / 2.54, 1440 / 2.54, "Centimeter" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserControlTest, AnUnknownScaleModeIsAnInvalidCall)
{
    load();
    // Mode 0 and mode 8 lie outside the modes 1..7 in the table.
    EXPECT_THROW(probe().ScaleX(1, 0, 3), platform::PlatformError);
    EXPECT_THROW(probe().setScaleMode(8), platform::PlatformError);
}

TEST_F(UserControlTest, MouseCoordinatesArriveInTheControlsOwnScale)
{
    load();
    // With the scale in twips, the press at form point (14,22) is 4,2 in control pixels, which
    // arrives as 60,30 twips.
    probe().setScaleMode(1);
    QTest::mousePress(form->clientWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10 + 4, 20 + 2));
    QTest::mouseRelease(form->clientWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10 + 4, 20 + 2));
    EXPECT_TRUE(probe().log.contains(QStringLiteral("MouseDown 1 1 60 30")))
        << probe().log.join(';').toStdString();
}

TEST_F(UserControlTest, RaisedEventsReturnTheContainersChanges)
{
    load();
    form->on(
        QStringLiteral("P"), QStringLiteral("Ping"), [](rt::Event &e) { e.args[0] = e.args[0].toInt() + 1; });
    std::vector<QVariant> args { QVariant(41) };
    // The handler adds one to the first argument, and RaiseEvent writes the change back into args,
    // so 41 becomes 42.
    probe().RaiseEvent(QStringLiteral("Ping"), args);
    EXPECT_EQ(args[0].toInt(), 42);
}

TEST_F(UserControlTest, PaintingLeavesNoGraphicsObjectBehind)
{
    load();
    // The first paint runs before counting, so objects it creates once are not counted as left
    // behind by the measured paint.
    paintNow();
    const int before = platform::graphics::test::liveObjects().total();
    probe().onPaint = [](Probe &p) { p.Line(0x16, 0, 0, 10, 10, 0x0000FF); };
    paintNow();
    EXPECT_EQ(platform::graphics::test::liveObjects().total(), before);
}

} // namespace
