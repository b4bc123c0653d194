// The keyboard on the real windows: Return on the focused button does what a click does.

#include "scripted_player.h"
#include "varnok_fixture.h"

#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using game::test::BattleDriver;

namespace {

class VarnokKeyboard : public testing::Test
{
protected:
    void SetUp() override { d.craft(); }

    // Presses the key on whatever widget has the keyboard focus, as the desktop delivers it.
    void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        d.settle();
    }

    BattleDriver d;
};

TEST_F(VarnokKeyboard, ReturnOnTheFocusedRollButtonRollsOnceLikeAClick)
{
    ASSERT_EQ(QApplication::focusWidget(), d.game().Command2().widget())
        << "the roll button, first in the tab order, has the focus at the player's turn";
    d.scriptDice({ 5, 2, 6 });
    pressOnFocus(Qt::Key_Return);
    EXPECT_EQ(d.state().Dice(1), 5);
    EXPECT_EQ(d.state().Dice(2), 2);
    EXPECT_EQ(d.state().Dice(3), 6);
    EXPECT_EQ(d.state().UIMode, 1);
    EXPECT_FALSE(d.game().Command2().isEnabled());
    EXPECT_TRUE(d.game().Command1().isEnabled());

    // The roll button is disabled now: Return on it rolls nothing more.
    d.scriptDice({ 1, 1, 1 });
    QTest::keyClick(d.game().Command2().widget(), Qt::Key_Return);
    d.settle();
    EXPECT_EQ(d.state().Dice(1), 5);
    EXPECT_EQ(rt::test::randomScriptRemaining(), 3);
}

// The dialog with the runtime's own generator: the driver's set-up numbers serve one set-up only.
class DialogKeyboard : public VarnokFixture
{
};

TEST_F(DialogKeyboard, EnterOnTheDialogsFocusedButtonStartsTheNewBattle)
{
    game().Show();
    QCoreApplication::processEvents(); // the activation
    game().menuItem(QStringLiteral("new_game"), 0).click();
    QCoreApplication::processEvents();
    game::FRM_New &dialog = game().frmNew();
    ASSERT_TRUE(dialog.form().isShown());
    ASSERT_FALSE(game().isLoaded());
    ASSERT_EQ(QApplication::focusWidget(), dialog.Command1().widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(game().isLoaded());
    EXPECT_TRUE(form().isShown());
    EXPECT_FALSE(dialog.form().isShown());
    EXPECT_EQ(m_ends, 0);
}

} // namespace
