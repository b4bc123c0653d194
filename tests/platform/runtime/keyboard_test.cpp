// The desktop's keys on the windowed controls of a real form: Return and Enter press the focused
// command button, Tab leaves a multi-line text box and Ctrl+Tab types into it.

#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"
#include "tests/platform/runtime/support/runtime_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// The tab order follows tabindex: Roll (a graphical button), Log, Level(0), Level(1), Ai, Go.
// Level(0) starts chosen because its value is 1.
const char *kWindow = R"(form W
  client = 400, 300
  scalemode = pixels
control button Roll
  place = 300, 200
  size = 90, 30
  caption = "Бросить"
  style = graphical
  tabindex = 0
control textbox Log
  place = 0, 0
  size = 280, 200
  tabindex = 1
control option Level(0)
  place = 300, 0
  size = 90, 20
  value = 1
  tabindex = 2
control option Level(1)
  place = 300, 30
  size = 90, 20
  tabindex = 3
control checkbox Ai
  place = 300, 60
  size = 90, 20
  tabindex = 4
control button Go
  place = 300, 250
  size = 90, 30
  caption = "Ход"
  tabindex = 5
)";

class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetForTests();
        form = testsupport::formFromText(QString::fromUtf8(kWindow));
        form->show();
        // Focus and key events reach the widgets only in the active window, so the window is
        // activated, events are pumped and activation is asserted first.
        QApplication::setActiveWindow(form->window());
        QCoreApplication::processEvents();
        ASSERT_TRUE(form->window()->isActiveWindow());
        // One Click handler is registered per name. "Level" covers both option members. Each name
        // is a string literal, so the captured pointer stays valid for the whole test.
        for (const char *name : { "Roll", "Log", "Level", "Ai", "Go" })
            form->on(QString::fromLatin1(name), QStringLiteral("Click"),
                [this, name](Event &) { clicks << QString::fromLatin1(name); });
    }
    void TearDown() override
    {
        form.reset();
        test::resetForTests();
    }

    // Gives the control the focus, as the player's Tab would, and presses the key on it.
    void press(Control &control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The ASSERT inside this void helper ends only the helper, not the calling test. It does
        // still record the failure.
        control.widget()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control.widget());
        QTest::keyClick(control.widget(), key, modifiers);
    }
    QWidget *focused() const { return QApplication::focusWidget(); }

    std::unique_ptr<Form> form;
    QStringList clicks;
};

// `name` doubles as the generated test's name. `clicks` is how many Click events the key must
// raise on each button.
struct ButtonKey
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

class ButtonKeys : public Keyboard, public ::testing::WithParamInterface<ButtonKey>
{
};

// A press by keyboard raises one Click, as a mouse click does; other keys raise none.
TEST_P(ButtonKeys, TheFocusedButtonIsPressedByReturnEnterAndSpaceOnly)
{
    const ButtonKey c = GetParam();
    // Each key is tried on both buttons. The focus must stay on the button after the press.
    for (const char *name : { "Roll", "Go" }) { // a graphical button and a plain one
        clicks.clear();
        press(form->button(QString::fromLatin1(name)), c.key, c.modifiers);
        EXPECT_EQ(clicks.size(), c.clicks) << name;
        EXPECT_EQ(focused(), form->button(QString::fromLatin1(name)).widget()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKeys,
    ::testing::Values(ButtonKey { "Return", Qt::Key_Return, Qt::NoModifier, 1 },
        ButtonKey { "KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1 },
        ButtonKey { "Space", Qt::Key_Space, Qt::NoModifier, 1 },
        ButtonKey { "CtrlReturn", Qt::Key_Return, Qt::ControlModifier, 0 },
        ButtonKey { "AltReturn", Qt::Key_Return, Qt::AltModifier, 0 },
        ButtonKey { "Escape", Qt::Key_Escape, Qt::NoModifier, 0 },
        ButtonKey { "Letter", Qt::Key_A, Qt::NoModifier, 0 }),
    [](const ::testing::TestParamInfo<ButtonKey> &info) { return std::string(info.param.name); });

TEST_F(Keyboard, AHeldReturnPressesTheButtonOnce)
{
    QWidget *roll = form->button(QStringLiteral("Roll")).widget();
    roll->setFocus(Qt::TabFocusReason);
    QTest::keyPress(roll, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks these events as auto-repeats. They must not press the button
        // again, so the whole hold raises one Click.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(roll, &repeat);
    }
    QTest::keyRelease(roll, Qt::Key_Return);
    EXPECT_EQ(clicks, QStringList { QStringLiteral("Roll") });
}

TEST_F(Keyboard, ReturnOnADisabledButtonDoesNothing)
{
    CommandButton &roll = form->button(QStringLiteral("Roll"));
    roll.widget()->setFocus(Qt::TabFocusReason);
    // The button is disabled after it has the focus, so the keys still go to it.
    roll.setEnabled(false);
    QTest::keyClick(roll.widget(), Qt::Key_Return);
    QTest::keyClick(roll.widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(clicks.isEmpty());
}

// Return has no meaning on an option button or a check box; Space chooses or toggles them, and
// an arrow key chooses the next option of the group.
TEST_F(Keyboard, ReturnLeavesOptionsAndCheckBoxesAsTheyAreSpaceAndArrowsChooseThem)
{
    // Level(1) starts unchosen because Level(0) holds the group's value.
    OptionButton &medium = form->option(QStringLiteral("Level"), 1);
    CheckBox &ai = form->checkBox(QStringLiteral("Ai"));
    press(medium, Qt::Key_Return);
    press(ai, Qt::Key_Return);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(medium.value());
    EXPECT_EQ(ai.value(), 0);
    press(medium, Qt::Key_Space);
    press(ai, Qt::Key_Space);
    EXPECT_EQ(clicks, QStringList({ QStringLiteral("Level"), QStringLiteral("Ai") }));
    EXPECT_TRUE(medium.value());
    EXPECT_EQ(ai.value(), 1);
    clicks.clear();
    // Up moves from Level(1) to Level(0). It chooses Level(0), raises the group's Click once and
    // moves the focus with it.
    press(medium, Qt::Key_Up);
    EXPECT_EQ(clicks, QStringList { QStringLiteral("Level") });
    EXPECT_TRUE(form->option(QStringLiteral("Level"), 0).value());
    EXPECT_EQ(focused(), form->option(QStringLiteral("Level"), 0).widget());
}

struct TextBoxKey
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Compared against the focused widget's objectName, which for an array member includes its
    // index, as "Level(0)".
    const char *focusAfter; // the widget that has the focus after the key
    const char *text; // the text box's text after the key, typed after "ab"
};

class TextBoxKeys : public Keyboard, public ::testing::WithParamInterface<TextBoxKey>
{
};

TEST_P(TextBoxKeys, TabMovesTheFocusOnAndCtrlTabTypesATab)
{
    const TextBoxKey c = GetParam();
    TextBox &log = form->textBox(QStringLiteral("Log"));
    log.setText(QStringLiteral("ab"));
    // The cursor is moved to the end, so anything typed lands after "ab".
    log.editor()->moveCursor(QTextCursor::End);
    press(log, c.key, c.modifiers);
    EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focusAfter));
    EXPECT_EQ(log.text(), QString::fromLatin1(c.text));
}

// Tab from Log stops at Level(0), the chosen option, and Shift+Tab goes back to Roll at tabindex
// 0. Neither changes the text. Ctrl+Tab types a tab character. Return and keypad Enter keep the
// focus, and the text reads back with a CR LF line end.
INSTANTIATE_TEST_SUITE_P(Keys, TextBoxKeys,
    ::testing::Values(TextBoxKey { "Tab", Qt::Key_Tab, Qt::NoModifier, "Level(0)", "ab" },
        TextBoxKey { "ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "Roll", "ab" },
        TextBoxKey { "CtrlTab", Qt::Key_Tab, Qt::ControlModifier, "Log", "ab\t" },
        TextBoxKey { "Return", Qt::Key_Return, Qt::NoModifier, "Log", "ab\r\n" },
        TextBoxKey { "KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "Log", "ab\r\n" }),
    [](const ::testing::TestParamInfo<TextBoxKey> &info) { return std::string(info.param.name); });

// An option group is one stop, at its chosen option, as on the desktop.
TEST_F(Keyboard, TabWalksTheWholeWindowThroughTheTextBoxAndBack)
{
    // Five Tabs from Roll visit every stop once and wrap back to Roll. Level(1) is skipped because
    // the group is a single stop. Shift+Tab walks the same ring in reverse.
    form->button(QStringLiteral("Roll")).widget()->setFocus(Qt::TabFocusReason);
    QStringList forward;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        forward << focused()->objectName();
    }
    EXPECT_EQ(forward,
        QStringList({ QStringLiteral("Log"), QStringLiteral("Level(0)"), QStringLiteral("Ai"),
            QStringLiteral("Go"), QStringLiteral("Roll") }));
    QStringList backward;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focused()->objectName();
    }
    EXPECT_EQ(backward,
        QStringList({ QStringLiteral("Go"), QStringLiteral("Ai"), QStringLiteral("Level(0)"),
            QStringLiteral("Log"), QStringLiteral("Roll") }));
    // Passing through Log with Tab types nothing into it and raises no Click.
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(form->textBox(QStringLiteral("Log")).text().isEmpty());
}

} // namespace
