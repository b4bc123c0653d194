/*
 * Exercises the runtime's form controls through forms parsed from text descriptions. It covers
 * picture boxes that grow to fit, pictures from another layer through a resolver, option buttons
 * grouped by container, check boxes, disabled and graphical buttons, a text box's line ends,
 * timers, font mapping, label backgrounds, geometry checks, and how visible option and check marks
 * are. Each fixture resets the runtime's test state in SetUp, and again in TearDown after its own
 * form is destroyed. Tests that build their own form keep it in a local pointer, which is gone
 * before TearDown runs.
 */
#include "platform/core/ole_color.h"
#include "platform/core/platform_error.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"

#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// The description sets up the form, then each control with its kind and name. Members of a control
// array carry an index in parentheses. Each control also has its container and its place and size
// in the form's twips.
const char *kDialog = R"(form D
  client = 8160, 5955
  scalemode = twips
  backcolor = &H00000000&
control frame Frame1
  place = 2880, 1920
  size = 3195, 1635
  borderstyle = none
control option Option_level(0)
  container = Frame1
  place = 0, 0
  size = 3255, 375
  caption = "Легкая"
  value = 1
control option Option_level(1)
  container = Frame1
  place = 0, 405
  size = 3255, 375
  caption = "Средняя"
control check Check_AI
  container = Frame1
  place = 0, 1140
  size = 3975, 375
control frame Frame3
  place = 4560, 3900
  size = 2115, 1095
control option Option2(0)
  container = Frame3
  place = 0, 0
  size = 2775, 555
  value = 1
control option Option2(1)
  container = Frame3
  place = 0, 420
  size = 2775, 555
control image Image_cubic(1)
  place = 1500, 1500
  size = 375, 375
control textbox TXT_Debug
  place = 0, 0
  size = 1500, 1500
  backcolor = &H00000000&
  forecolor = &H00E0E0E0&
control timer Timer1
  interval = 1000
  enabled = false
)";

class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        QString text = QString::fromUtf8(kDialog);
        // The dialog spells the check box kind as "check", while the other forms in this file use
        // "checkbox", so the text is rewritten before it is parsed.
        text.replace(QStringLiteral("control check "), QStringLiteral("control checkbox "));
        form = testsupport::formFromText(text);
        form->show();
    }
    void TearDown() override
    {
        // Destroying the form first means the reset runs with none of its controls left.
        form.reset();
        test::resetForTests();
    }
    std::unique_ptr<Form> form;
};

TEST_F(Controls, AnEmptyPictureControlGrowsToShowABiggerPictureWhole)
{
    ImageBox &die = form->image(QStringLiteral("Image_cubic"), 1);
    // 375 twips at 15 twips per pixel is 25 pixels each way.
    EXPECT_EQ(die.pixelRect().size(), QSize(25, 25));
    QImage face(30, 32, QImage::Format_ARGB32);
    face.fill(Qt::white);
    die.setPicture(face);
    // The 30 x 32 picture is larger than 25 x 25, so the control grows to it: 30 x 15 = 450 and 32
    // x 15 = 480 twips.
    EXPECT_EQ(die.pixelRect().size(), QSize(30, 32));
    EXPECT_DOUBLE_EQ(die.width(), 450); // in the form's twips
    EXPECT_DOUBLE_EQ(die.height(), 480);
    // The picture object keeps its identity for whoever reads it back.
    EXPECT_EQ(die.picture().value<QImage>(), face);
}

TEST_F(Controls, APictureOfAnotherLayerNeedsAResolverOtherwiseItIsATypeMismatch)
{
    struct Foreign
    {
        int id;
    };
    ImageBox &die = form->image(QStringLiteral("Image_cubic"), 1);
    // A QVariant holding a string is not an image the control takes by itself, so without a
    // resolver it raises TypeMismatch.
    const QVariant foreign = QVariant::fromValue(QStringLiteral("picture #7"));
    try {
        die.setPicture(foreign);
        FAIL() << "accepted";
    } catch (const platform::PlatformError &e) {
        EXPECT_EQ(e.number(), platform::PlatformError::TypeMismatch);
    }
    // The resolver answers only this one string, turning it into a 40 x 10 image, and gives
    // nullopt for anything else.
    setPictureResolver([](const QVariant &v) -> std::optional<QImage> {
        if (v.toString() != QStringLiteral("picture #7"))
            return std::nullopt;
        QImage img(40, 10, QImage::Format_ARGB32);
        img.fill(Qt::green);
        return img;
    });
    die.setPicture(foreign);
    // Clearing the resolver at once keeps it from later tests. The control keeps the variant it
    // was given but sizes itself from the resolved image.
    setPictureResolver(nullptr);
    EXPECT_EQ(die.picture(), foreign);
    EXPECT_EQ(die.pixelRect().size(), QSize(40, 10));
    // A QPixmap is accepted with no resolver, and the control takes its 5 x 6 size.
    die.setPicture(QVariant::fromValue(QPixmap(5, 6)));
    EXPECT_EQ(die.pixelRect().size(), QSize(5, 6));
}

TEST_F(Controls, OptionButtonsAreGroupedByTheirContainer)
{
    OptionButton &easy = form->option(QStringLiteral("Option_level"), 0);
    OptionButton &medium = form->option(QStringLiteral("Option_level"), 1);
    OptionButton &gun = form->option(QStringLiteral("Option2"), 0);
    OptionButton &corvette = form->option(QStringLiteral("Option2"), 1);
    EXPECT_TRUE(easy.value());
    EXPECT_TRUE(gun.value());
    std::vector<int> clicks;
    // The handler is on the Option_level array, so e.index is the member clicked; Option2 changes
    // never reach it.
    form->on(QStringLiteral("Option_level"), QStringLiteral("Click"),
        [&](Event &e) { clicks.push_back(e.index); });
    testsupport::mouseClick(medium);
    EXPECT_TRUE(medium.value());
    EXPECT_FALSE(easy.value());
    EXPECT_TRUE(gun.value()); // the other frame keeps its choice
    corvette.setValue(true);
    // Choosing corvette clears gun within Frame3 only, while medium in Frame1 stays chosen.
    EXPECT_FALSE(gun.value());
    EXPECT_TRUE(medium.value());
    // Only the mouse click on medium reached the handler.
    EXPECT_EQ(clicks, std::vector<int> { 1 });
}

TEST_F(Controls, CheckBoxValueIsZeroOrOneAndAClickTogglesIt)
{
    CheckBox &ai = form->checkBox(QStringLiteral("Check_AI"));
    int clicks = 0;
    form->on(QStringLiteral("Check_AI"), QStringLiteral("Click"), [&](Event &) { ++clicks; });
    EXPECT_EQ(ai.value(), 0);
    // click() raises Click just as the mouse click does, and each one toggles the value between 0
    // and 1.
    ai.click();
    EXPECT_EQ(ai.value(), 1);
    testsupport::mouseClick(ai);
    EXPECT_EQ(ai.value(), 0);
    EXPECT_EQ(clicks, 2);
    // A value of 3 is outside what the check box takes, so it raises.
    EXPECT_THROW(ai.setValue(3), platform::PlatformError);
}

TEST_F(Controls, ADisabledButtonTakesNoClick)
{
    auto game = testsupport::formFromText(QStringLiteral(
        "form G\nclient = 100, 100\nscalemode = pixels\ncontrol button B\n place = 0,0\n size = 50, 20\n"));
    int clicks = 0;
    game->on(QStringLiteral("B"), QStringLiteral("Click"), [&](Event &) { ++clicks; });
    game->show();
    CommandButton &b = game->button(QStringLiteral("B"));
    b.setEnabled(false);
    // While the button is disabled, neither click() nor a mouse click reaches the handler; only
    // the click after it is enabled again counts.
    b.click();
    testsupport::mouseClick(b);
    b.setEnabled(true);
    testsupport::mouseClick(b);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ADisabledGraphicalButtonEmbossesItsCaptionOnTheFace)
{
    auto game = testsupport::formFromText(
        QStringLiteral("form G\nclient = 120, 50\nscalemode = pixels\ncontrol button B\n place = 0, 0\n"
                       " size = 98, 33\n caption = \"Ход\"\n style = graphical\n backcolor = &H00FFFFFF&\n"
                       " font = \"Times New Roman\", 18, bold\n"));
    game->show();
    CommandButton &b = game->button(QStringLiteral("B"));
    QImage face(98, 33, QImage::Format_RGB32);
    face.fill(QColor(0xC8, 0xB4, 0x8C)); // a light face picture
    b.setFacePicture(face);
    b.setEnabled(false);
    const QImage shot = b.widget()->grab().toImage();
    int highlight = 0, grey = 0;
    // Staying 3 pixels in from each side skips the shaded border, so only the face and caption are
    // counted.
    const QRect inside = shot.rect().adjusted(3, 3, -3, -3); // within the shaded edge
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            // A pixel counts as highlight when every channel is 0xF0 or above.
            highlight += c.red() >= 0xF0 && c.green() >= 0xF0 && c.blue() >= 0xF0;
            // A pixel counts as grey when each channel is within 0x18 of 0x6D.
            grey += std::abs(c.red() - 0x6D) < 0x18 && std::abs(c.green() - 0x6D) < 0x18
                && std::abs(c.blue() - 0x6D) < 0x18;
        }
    }
    EXPECT_GE(highlight, 15) << "the highlight under the caption";
    EXPECT_GE(grey, 30) << "the caption in grey text";
}

TEST_F(Controls, TheTextBoxKeepsItsLineEndsAndHasNoScrollBars)
{
    TextBox &log = form->textBox(QStringLiteral("TXT_Debug"));
    log.setText(log.text() + QStringLiteral("Игрок\r\n------\r\n"));
    EXPECT_EQ(log.text(), QStringLiteral("Игрок\r\n------\r\n"));
    // The editor shows bare newlines, while text() keeps the CRLF pairs.
    EXPECT_EQ(log.editor()->toPlainText(), QStringLiteral("Игрок\n------\n"));
    EXPECT_EQ(log.editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    log.editor()->setPlainText(QStringLiteral("a\nb")); // as the player's typing
    // Text typed into the editor with bare newlines reads back with CRLF.
    EXPECT_EQ(log.text(), QStringLiteral("a\r\nb"));
}

TEST_F(Controls, TimersCountAsRunningOnlyWhileEnabledWithAnInterval)
{
    TimerControl &t = form->timer(QStringLiteral("Timer1"));
    EXPECT_EQ(test::activeTimerCount(), 0);
    t.setEnabled(true);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(test::activeTimerCount(), 1);
    t.setInterval(0); // an interval of 0 never fires
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(test::activeTimerCount(), 0);
    t.setInterval(500);
    EXPECT_EQ(test::activeTimerCount(), 1);
    // A negative interval raises.
    EXPECT_THROW(t.setInterval(-1), platform::PlatformError);
    form->unload();
    // Unloading the form stops its timer.
    EXPECT_EQ(test::activeTimerCount(), 0);
}

TEST_F(Controls, ReArmingAnEnabledTimerRestartsItsCountdown)
{
    TimerControl &t = form->timer(QStringLiteral("Timer1"));
    int ticks = 0;
    form->on(QStringLiteral("Timer1"), QStringLiteral("Timer"), [&](Event &) {
        ++ticks;
        t.setEnabled(false);
    });
    t.setInterval(600000);
    t.setEnabled(true);
    test::setClockScale(0);
    t.setEnabled(true); // re-armed at the new scale: fires at the next pass
    // The handler disables the timer, so the wait ends after the first tick and ticks stays at 1.
    waitWhile(*form, [&] { return t.isEnabled(); });
    EXPECT_EQ(ticks, 1);
}

TEST_F(Controls, FontsMapToInstalledFacesAndKeepFractionalSizes)
{
    // Times New Roman maps to Liberation Serif, and the 9.75 point size is kept as it is rather
    // than rounded.
    const QFont serif = makeFont({ QStringLiteral("Times New Roman"), 9.75, true, false });
    EXPECT_EQ(serif.families().value(0), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(serif.pointSizeF(), 9.75);
    EXPECT_TRUE(serif.bold());
    const QFont sans = makeFont({ QStringLiteral("MS Sans Serif"), 8.25, false, false });
    EXPECT_EQ(sans.families().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(sans.pointSizeF(), 8.25);
}

TEST_F(Controls, LabelsPaintTheirBackOnlyWhenOpaque)
{
    auto f = testsupport::formFromText(
        QStringLiteral("form L\nclient = 40, 20\nscalemode = pixels\nbackcolor = &H00FF0000&\n"
                       "control label A\n place = 0, 0\n size = 20, 20\n backcolor = &H0000FF00&\n"
                       "control label B\n place = 20, 0\n size = 20, 20\n backcolor = &H0000FF00&\n "
                       "backstyle = transparent\n"));
    f->show();
    const QImage shot = f->clientWidget()->grab().toImage();
    // OLE colours are laid out as 0x00BBGGRR, so &H0000FF00& is green and the form's &H00FF0000&
    // is blue. The opaque label A shows its own green, and the transparent label B shows the
    // form's blue.
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(shot.pixel(30, 10)), QColor(Qt::blue));
}

TEST_F(Controls, GeometryIsKeptInTheContainersUnitsAndBadValuesChangeNothing)
{
    ImageBox &die = form->image(QStringLiteral("Image_cubic"), 1);
    die.move(150, 300);
    // 150 and 300 twips are 10 and 20 pixels at 15 twips per pixel.
    EXPECT_EQ(die.pixelRect().topLeft(), QPoint(10, 20));
    EXPECT_THROW(die.setLeft(std::nan("")), platform::PlatformError);
    EXPECT_THROW(die.setTop(1e300), platform::PlatformError);
    EXPECT_THROW(die.setWidth(-15), platform::PlatformError);
    // The rejected values left the position as move set it.
    EXPECT_DOUBLE_EQ(die.left(), 150);
    EXPECT_DOUBLE_EQ(die.top(), 300);
    EXPECT_THROW(die.zOrder(2), platform::PlatformError);
}

// The round and square marks stay readable whatever the control's back colour, as the desktop
// draws them in its own window colours: the clear mark stands out from the back, and choosing
// it draws a dot or tick that stands out from the clear mark.
struct MarkCase
{
    const char *name;
    const char *backColor;
    bool checkBox;
};

void PrintTo(const MarkCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChoiceMark : public ::testing::TestWithParam<MarkCase>
{
protected:
    void SetUp() override { test::resetForTests(); }
    void TearDown() override
    {
        form.reset();
        test::resetForTests();
    }

    // Pixels of the mark that differ from colour by more than a third of the full range.
    static int standingOut(const QImage &shot, const QRect &mark, const std::function<QRgb(int, int)> &colour)
    {
        int n = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y) {
            for (int x = mark.left(); x <= mark.right(); ++x) {
                const QRgb a = shot.pixel(x, y), b = colour(x, y);
                // Black against a 0x6D grey differs by 3 x 109 = 327 and counts. Against a 0x40
                // grey it differs by 192 and does not.
                n += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                        + std::abs(qBlue(a) - qBlue(b))
                    > 255;
            }
        }
        return n;
    }
    std::unique_ptr<Form> form;
};

TEST_P(ChoiceMark, MarkStandsOutFromTheBackColourClearAndChosen)
{
    const MarkCase &c = GetParam();
    const QString kind = c.checkBox ? QStringLiteral("checkbox") : QStringLiteral("option");
    // %1 is the back colour of both the form and the control, so the mark sits on one colour all
    // round; %2 picks the control kind.
    form = testsupport::formFromText(QStringLiteral("form M\nclient = 160, 40\nscalemode = pixels\n"
                                                    "backcolor = %1\ncontrol %2 X\n place = 0, 0\n"
                                                    " size = 150, 25\n caption = \"Легкая\"\n"
                                                    " backcolor = %1\n forecolor = &H8000000B&\n")
                                         .arg(QLatin1String(c.backColor), kind));
    form->show();
    Control &control = form->control(QStringLiteral("X"));
    QWidget *w = control.widget();
    ASSERT_NE(w, nullptr);
    QStyleOptionButton opt;
    opt.initFrom(w);
    // The indicator's rectangle comes from the widget's own style, so the pixels checked are the
    // mark's wherever that style places it.
    const QRect mark = w->style()->subElementRect(
        c.checkBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, w);
    ASSERT_FALSE(mark.isEmpty());

    const QImage clear = w->grab().toImage();
    // The sample is taken 2 pixels in from the right edge at mid height, and the check below
    // confirms it is the back colour.
    const QRgb back = clear.pixel(w->width() - 2, w->height() / 2);
    EXPECT_EQ(QColor(back),
        platform::oleColorToQColor(uint32_t(QString::fromLatin1(c.backColor).mid(2, 8).toUInt(nullptr, 16))));
    // At least 20 pixels of the clear mark must stand out from the back colour.
    EXPECT_GE(standingOut(clear, mark, [back](int, int) { return back; }), 20)
        << "the clear mark is lost in the back colour";

    if (c.checkBox)
        form->checkBox(QStringLiteral("X")).setValue(1);
    else
        form->option(QStringLiteral("X")).setValue(true);
    const QImage chosen = w->grab().toImage();
    // The chosen shot is compared with the clear shot pixel by pixel, so only what choosing
    // changed counts, and 6 such pixels are required.
    EXPECT_GE(standingOut(chosen, mark, [&clear](int x, int y) { return clear.pixel(x, y); }), 6)
        << "the dot or tick cannot be told from the clear mark";
}

// The cases cover black, white, navy and a system colour with the high bit set, and each case name
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(BackColours, ChoiceMark,
    testing::Values(MarkCase { "OptionOnBlack", "&H00000000&", false },
        MarkCase { "CheckBoxOnBlack", "&H00000000&", true },
        MarkCase { "OptionOnWhite", "&H00FFFFFF&", false },
        MarkCase { "CheckBoxOnWhite", "&H00FFFFFF&", true },
        MarkCase { "OptionOnNavy", "&H00800000&", false },
        MarkCase { "CheckBoxOnButtonFace", "&H8000000F&", true }),
    [](const testing::TestParamInfo<MarkCase> &info) { return std::string(info.param.name); });

} // namespace
