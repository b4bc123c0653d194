// The menu bar, the help frame, the close box and the new-game dialog.

#include "varnok_fixture.h"

#include "platform/runtime/frame.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace {

// Menu tests run with the window shown and its activation processed, as a player would see it.
class VarnokMenu : public VarnokFixture
{
protected:
    void SetUp() override
    {
        VarnokFixture::SetUp();
        game().Show();
        QCoreApplication::processEvents(); // the activation
    }

    void choose(const char *item, int index)
    {
        // The index is the item's index in the menu control array, which choose passes through
        // unchanged.
        game().menuItem(QString::fromLatin1(item), int16_t(index)).click();
    }
};

TEST_F(VarnokMenu, OptionsDoesNothing)
{
    game().TXT_Debug().setText(QStringLiteral("log"));
    // A copy of the whole state is taken to show that the item changes nothing, comparing field by
    // field through operator==.
    const game::BattleState before = state();
    choose("option", 1);
    EXPECT_EQ(m_ends, 0);
    EXPECT_TRUE(game().isLoaded());
    EXPECT_TRUE(form().isShown());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(game().TXT_Debug().text(), QStringLiteral("log"));
}

TEST_F(VarnokMenu, ExitEndsTheProgramWithBothWindowsClosed)
{
    // A running timer is set up first, to show that Exit stops every timer.
    game().Timer1().setInterval(1000);
    game().Timer1().setEnabled(true);
    choose("exit", 2);
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(game().isLoaded());
    EXPECT_FALSE(game().frmNew().form().isShown());
    EXPECT_TRUE(rt::isEnding());
    EXPECT_EQ(rt::test::activeTimerCount(), 0);
}

TEST_F(VarnokMenu, CloseBoxEndsTheProgramLikeExit)
{
    form().requestUserClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(game().isLoaded());
}

TEST_F(VarnokMenu, ExitDuringAPauseEndsAtOnceAndNothingAfterTheWaitRuns)
{
    bool after = false;
    // Exit is chosen during the pause, so the waiting handler must unwind and its next line must
    // never run.
    duringNextPump([&] { choose("exit", 2); });
    handler([&] {
        game().sleep(1000, QStringLiteral("Ход врагов"));
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(m_ends, 1);
}

TEST_F(VarnokMenu, HelpShowsTheFrameAtTheTopOfTheBoardInFrontAndCloseHidesIt)
{
    choose("help", 4);
    rt::Frame &help = game().Frame1();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.left(), 0);
    // The frame sits at (0, 120) and spans the board's 896-pixel width.
    EXPECT_EQ(help.top(), 120);
    EXPECT_EQ(help.width(), 896);
    // In front of the log and the buttons: the last raised sibling widget.
    QWidget *frameWidget = help.widget();
    ASSERT_NE(frameWidget, nullptr);
    const QObjectList siblings = frameWidget->parentWidget()->children();
    QWidget *top = nullptr;
    // Qt paints later children over earlier ones, so the last visible child in the list is the
    // widget drawn on top.
    for (QObject *o : siblings)
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
            top = w;
    EXPECT_EQ(top, frameWidget);

    choose("help", 4); // again: only repeats the steps
    EXPECT_TRUE(help.isVisible());
    game().frame1Close().click();
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(m_ends, 0);
}

TEST_F(VarnokMenu, NewGameClosesTheWindowShowsTheDialogAndKeepsTheBattleState)
{
    state().EnemyAt(4) = 7;
    state().FinalPhase = game::kFlagTrue;
    choose("new_game", 0);
    EXPECT_FALSE(game().isLoaded());
    EXPECT_TRUE(game().frmNew().form().isShown());
    // New game closes the window but leaves the battle state untouched until the dialog starts a
    // battle.
    EXPECT_EQ(state().EnemyAt(4), 7);
    EXPECT_EQ(m_ends, 0);
    EXPECT_FALSE(rt::isEnding());
}

TEST_F(VarnokMenu, NewGameDuringAWaitUnwindsTheWaitingTurn)
{
    bool after = false;
    duringNextPump([&] { choose("new_game", 0); });
    handler([&] {
        game().sleep(1000, QStringLiteral("Выберите врага для атаки"));
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(m_ends, 0);
    EXPECT_TRUE(game().frmNew().form().isShown());
}

TEST_F(VarnokMenu, DialogButtonShowsTheWindowBuiltAfreshAndTheChoicesStay)
{
    game().TXT_Debug().setText(QStringLiteral("old log"));
    // The die picture is moved to (1, 1) before the rebuild; any other place afterwards shows the
    // controls were rebuilt from the definition.
    game().Image_cubic(1).move(1, 1);
    choose("new_game", 0);
    game::FRM_New &dialog = game().frmNew();
    dialog.Option_level(2).click();
    dialog.Check_AI().click();
    dialog.Option2(1).click();
    dialog.Command1().click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(game().isLoaded());
    EXPECT_TRUE(form().isShown());
    EXPECT_NE(game().Image_cubic(1).left(), 1) << "controls are rebuilt from the definition";
    EXPECT_TRUE(dialog.Option_level(2).value());
    EXPECT_FALSE(dialog.Option_level(0).value());
    EXPECT_EQ(dialog.Check_AI().value(), 1);
    EXPECT_TRUE(dialog.Option2(1).value());
    // The armament choice left untouched keeps its default, index 0, beside the changed ones.
    EXPECT_TRUE(dialog.Option1(0).value());

    // A second round keeps them again.
    choose("new_game", 0);
    dialog.Command1().click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.Option_level(2).value());
    EXPECT_EQ(dialog.Check_AI().value(), 1);
    EXPECT_EQ(m_ends, 0);
}

// The next widget after w that the Tab key (forward) or Shift+Tab (backward) gives the focus to.
QWidget *tabStop(QWidget *w, bool forward)
{
    // The focus chain is circular, so the walk stops when it comes back to w, and w is returned
    // when no other stop is found.
    for (QWidget *n = forward ? w->nextInFocusChain() : w->previousInFocusChain(); n != w;
         n = forward ? n->nextInFocusChain() : n->previousInFocusChain()) {
        // A stop must accept Tab focus and be visible in w's window; the window itself is skipped.
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(w->window()) && n != w->window())
            return n;
    }
    return w;
}

TEST_F(VarnokMenu, DialogOpensWithTheFocusOnItsButtonFirstInTheTabOrder)
{
    choose("new_game", 0);
    QCoreApplication::processEvents();
    game::FRM_New &dialog = game().frmNew();
    QWidget *start = dialog.Command1().widget();
    EXPECT_EQ(dialog.form().window()->focusWidget(), start);
    // First in the order: Tab leads on to the difficulty, Shift+Tab back to the last armament.
    EXPECT_EQ(tabStop(start, true), dialog.Option_level(0).widget());
    // Shift+Tab from the first stop wraps around to the last one, the second choice of the other
    // armament group.
    EXPECT_EQ(tabStop(start, false), dialog.Option1(1).widget());
    EXPECT_EQ(tabStop(dialog.Check_AI().widget(), true), dialog.Option2(0).widget());
}

TEST_F(VarnokMenu, ClosingTheDialogWhileTheGameWindowIsClosedEndsTheProgram)
{
    choose("new_game", 0);
    // With the game window already closed by New game, closing the dialog leaves no window open,
    // so the program ends.
    game().frmNew().form().requestUserClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ends, 1);
}

TEST_F(VarnokMenu, DialogDefaultsAreEasyNoAiCannonAndSponsons)
{
    game::FRM_New &dialog = game().frmNew();
    EXPECT_TRUE(dialog.Option_level(0).value());
    EXPECT_FALSE(dialog.Option_level(1).value());
    EXPECT_FALSE(dialog.Option_level(2).value());
    EXPECT_EQ(dialog.Check_AI().value(), 0);
    EXPECT_TRUE(dialog.Option2(0).value());
    EXPECT_TRUE(dialog.Option1(0).value());
    // The defaults are read from the dialog without ever showing it.
    EXPECT_FALSE(dialog.form().isShown()) << "read unseen";
}

} // namespace
