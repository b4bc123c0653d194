// The prompts of the player's turn on the real window: the target pick in the asked row with its
// frame, the swap of two enemies, and the reroll and change effects of the sponsons and the hull.

#include "scripted_player.h"

#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <gtest/gtest.h>

using game::kFlagFalse;
using game::kFlagTrue;
using game::test::BattleDriver;
using game::test::str;

namespace {

// Front-row place of the attack frame in the window definition.
constexpr double kFrameTop = 168;

class PlayerPrompts : public testing::Test
{
protected:
    game::BattleState &s() { return d.state(); }
    BattleDriver d;
};

TEST_F(PlayerPrompts, BackRowPickFramesTheBackRowAndRefusesTheFrontSilently)
{
    d.craft({ 1, 4, { 1, 2, 6, 3, 4, 5 } }); // "Десант": face 4 shoots at the back row
    d.rollAndPlace({ { 4, 3 }, { 1, 0 }, { 1, 0 } });
    d.then([this] {
        EXPECT_TRUE(d.game().Sh_Attack().isVisible());
        EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop - 161);
        EXPECT_EQ(d.status(), str("Выберите врага для атаки"));
        d.clickEnemyAt(5);
    });
    d.then([this] {
        EXPECT_EQ(s().PickedTarget, 0);
        EXPECT_TRUE(d.game().Sh_Attack().isVisible());
        EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop - 161);
        EXPECT_EQ(d.status(), str("Выберите врага для атаки"));
        d.clickEnemyAt(2);
    });
    d.pressGo();
    EXPECT_EQ(d.pendingActions(), 0);
    EXPECT_FALSE(d.game().Sh_Attack().isVisible());
    EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop);
    EXPECT_EQ(s().EnemyCards(2).HP, 4);
    EXPECT_EQ(s().EnemyCards(4).HP, 3);
    EXPECT_EQ(d.playerLog(),
        QStringList({ str("Игрок"), str("------"), str("Десант готов выстрелить. Выберите врага"),
            str("Десант наносит урон Баджер : 1") }));
}

TEST_F(PlayerPrompts, FrontRowPickRefusesTheBackRowAndKeepsTheFrameInPlace)
{
    d.craft();
    d.rollAndPlace({ { 1, 1 }, { 1, 0 }, { 1, 0 } }); // "Пушка" face 1: "A10"
    d.then([this] {
        EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop);
        d.clickEnemyAt(1);
    });
    d.then([this] {
        EXPECT_EQ(s().PickedTarget, 0);
        EXPECT_EQ(d.status(), str("Выберите врага для атаки"));
        d.clickEnemyAt(4);
    });
    d.pressGo();
    EXPECT_EQ(s().EnemyCards(1).HP, 6);
    EXPECT_EQ(s().EnemyCards(3).HP, 4); // "Баджер" at position 4
    EXPECT_FALSE(d.game().Sh_Attack().isVisible());
    EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop);
}

struct SwapCase
{
    int first;
    int second;
    bool allowed;
};

void PrintTo(const SwapCase &c, std::ostream *os)
{
    *os << c.first << "-" << c.second;
}

class Swap : public PlayerPrompts, public testing::WithParamInterface<SwapCase>
{
};

TEST_P(Swap, NeighboursSwapUnlessAMineFieldOrTheSameCard)
{
    const SwapCase c = GetParam();
    // Column 1 to 6 in order: "Минное поле" (Type 4) stands at position 6.
    d.craft({ 5, 3, { 1, 2, 3, 4, 5, 6 } });
    const int16_t atFirst = s().EnemyAt(c.first), atSecond = s().EnemyAt(c.second);
    d.rollAndPlace({ { 3, 1 }, { 1, 0 }, { 1, 0 } }); // "Корвет" face 3: "WWW"
    d.then([this, c] {
        EXPECT_EQ(d.status(), str("Выберите врага #1 для обмена"));
        EXPECT_TRUE(d.game().Sh_Attack().isVisible());
        EXPECT_EQ(d.game().Sh_Attack().top(), kFrameTop);
        d.clickEnemyAt(c.first);
    });
    d.then([this, c] {
        EXPECT_EQ(d.status(), str("Выберите врага #2 для обмена"));
        EXPECT_TRUE(d.game().Sh_Attack().isVisible());
        d.clickEnemyAt(c.second);
    });
    d.pressGo();
    EXPECT_EQ(d.pendingActions(), 0);
    EXPECT_FALSE(d.game().Sh_Attack().isVisible());
    const QStringList refused = { str("Игрок"), str("------"), str("Обмен невозможен!") };
    if (c.allowed) {
        EXPECT_EQ(s().EnemyAt(c.first), atSecond);
        EXPECT_EQ(s().EnemyAt(c.second), atFirst);
        EXPECT_EQ(s().EnemyCards(atSecond).Pos, c.first); // brought up to date by the redraw
        EXPECT_EQ(d.playerLog(), QStringList({ str("Игрок"), str("------") }));
    } else {
        EXPECT_EQ(s().EnemyAt(c.first), atFirst);
        EXPECT_EQ(s().EnemyAt(c.second), atSecond);
        EXPECT_EQ(d.playerLog(), refused);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, Swap,
    testing::Values(SwapCase { 3, 4, true }, SwapCase { 4, 5, true }, SwapCase { 2, 1, true },
        SwapCase { 1, 4, false }, SwapCase { 2, 5, false }, SwapCase { 4, 4, false },
        SwapCase { 5, 6, false }, SwapCase { 6, 5, false }, SwapCase { 1, 3, false }));

TEST_F(PlayerPrompts, SixOnTheSponsonsRerollsAnotherDieWithTwoBlanksBeforeEachNumber)
{
    d.craft();
    d.rollAndPlace({ { 4, 0 }, { 3, 0 }, { 6, 3 } });
    d.then([this] {
        EXPECT_EQ(d.status(), str("Выберите куб для переброса"));
        EXPECT_EQ(s().UIMode, 3);
        EXPECT_FALSE(d.game().Image_cubic(3).isEnabled());
        d.clickDie(3); // the die that started it is disabled
        EXPECT_EQ(s().PickedDie, 0);
        d.clickSlot(1); // mode 3: a slot is no answer
        EXPECT_EQ(s().PartDie(1), 0);
        d.pressPlus(); // nothing picked yet: nothing to change
        d.pressMinus();
        EXPECT_EQ(s().Dice(1), 4);
        EXPECT_EQ(s().Dice(2), 3);
        d.scriptDice({ 5 });
        d.clickDie(2);
    });
    d.atEnemyTurn([this] {
        EXPECT_EQ(s().Dice(2), 5);
        EXPECT_EQ(s().Dice(3), 6);
    });
    d.pressGo();
    EXPECT_TRUE(d.game().Image_cubic(3).isEnabled());
    EXPECT_EQ(s().PickedDie, 0);
    EXPECT_EQ(d.playerLog(),
        QStringList({ str("Игрок"), str("------"), str("Выбран  2 кубик. Новое значение:  5"),
            str("Продолжим...") }));
}

TEST_F(PlayerPrompts, SixOnDesantInSlotThreeStartsNoReroll)
{
    d.craft({ 1, 4, { 1, 2, 6, 3, 4, 5 } });
    d.rollAndPlace({ { 5, 0 }, { 3, 0 }, { 6, 3 } });
    // "Десант" face 6 is an assault: the only prompt is its target.
    d.thenEnemyAt(4);
    d.pressGo();
    EXPECT_FALSE(d.playerLog().contains(str("Продолжим...")));
    EXPECT_EQ(d.playerLog().value(2), str("Десант готов атаковать. Выберите врага"));
}

TEST_F(PlayerPrompts, RerollToTwoOnTheHullStartsTheChangeAndOnePressEndsIt)
{
    d.craft();
    d.rollAndPlace({ { 4, 2 }, { 6, 3 }, { 3, 0 } });
    d.then([this] {
        d.scriptDice({ 2 });
        d.clickDie(1); // the hull's die, rerolled to 2
    });
    d.then([this] {
        EXPECT_EQ(d.status(), str("Выберите кубик для изменения"));
        EXPECT_FALSE(d.game().Image_cubic(1).isEnabled());
        d.pressPlus(); // no die picked yet
        EXPECT_EQ(s().Dice(3), 3);
        d.clickDie(3);
    });
    d.then([this] {
        EXPECT_EQ(d.status(), str("Нажмите на + или -"));
        EXPECT_EQ(s().UIMode, 3);
        d.clickDie(2); // the step awaits "-" or "+", not another die
        EXPECT_EQ(s().PickedDie, 3);
        d.pressPlus();
        EXPECT_EQ(s().Dice(3), 4);
        EXPECT_EQ(s().UIMode, 0);
        d.pressPlus(); // the step has ended: a second press changes nothing
    });
    d.atEnemyTurn([this] {
        EXPECT_EQ(s().Dice(1), 2);
        EXPECT_EQ(s().Dice(3), 4);
    });
    d.pressGo();
    EXPECT_TRUE(d.game().Image_cubic(1).isEnabled());
    EXPECT_EQ(d.playerLog(),
        QStringList({ str("Игрок"), str("------"), str("Выбран  1 кубик. Новое значение:  2"),
            str("Кубик  4"), str("Продолжим...") }));
}

TEST_F(PlayerPrompts, RerollAwayFromTwoOnTheHullCancelsTheChange)
{
    d.craft();
    d.rollAndPlace({ { 2, 2 }, { 6, 3 }, { 3, 0 } });
    d.then([this] {
        d.scriptDice({ 5 });
        d.clickDie(1);
    });
    d.pressGo();
    EXPECT_EQ(d.pendingActions(), 0);
    EXPECT_FALSE(d.stuck());
    EXPECT_EQ(d.playerLog(),
        QStringList(
            { str("Игрок"), str("------"), str("Выбран  1 кубик. Новое значение:  5"), str("Продолжим..."),
                str("Андреналин на следующий ход!") })); // the hull's die acts with its new 5
}

TEST_F(PlayerPrompts, ChangeStopsAtTheBoundsOfADie)
{
    d.craft();
    d.rollAndPlace({ { 2, 2 }, { 1, 0 }, { 6, 0 } });
    d.thenDie(2);
    d.thenMinus(); // 1 cannot go lower; the press still ends the step
    d.atEnemyTurn([this] { EXPECT_EQ(s().Dice(2), 1); });
    d.pressGo();
    EXPECT_EQ(d.playerLog().value(2), str("Кубик  1"));
    // The hull's die keeps its 2 and acts as "Int": nothing more happens.
    EXPECT_EQ(d.playerLog().size(), 4);
}

TEST_F(PlayerPrompts, WithASingleDieNeitherEffectWaitsForAnotherDie)
{
    // Chaos on two base dice: one die, which is the trigger itself; there is no other die to pick.
    d.craft();
    s().BaseDice = 2;
    s().ChaosNext = kFlagTrue;
    d.run([this] { d.game().PreparePlayer(); });
    ASSERT_EQ(s().DiceCount, 1);
    d.rollAndPlace({ { 2, 2 } });
    d.pressGo();
    EXPECT_FALSE(d.stuck());
    EXPECT_EQ(d.playerLog(), QStringList({ str("Игрок"), str("------") }));
    EXPECT_TRUE(d.game().Image_cubic(1).isEnabled());
}

TEST_F(PlayerPrompts, WithASingleDieOnTheSponsonsNoRerollIsAsked)
{
    d.craft();
    s().BaseDice = 2;
    s().ChaosNext = kFlagTrue;
    d.run([this] { d.game().PreparePlayer(); });
    d.rollAndPlace({ { 6, 3 } });
    d.pressGo();
    EXPECT_FALSE(d.stuck());
    EXPECT_EQ(d.playerLog(), QStringList({ str("Игрок"), str("------") }));
}

TEST_F(PlayerPrompts, DieLyingOnAnotherSlotCanBeRerolledAndActsWithItsNewValue)
{
    d.craft();
    // Die 1 on the gun shows 5 ("NNN"); rerolled to 1 it becomes "A10".
    d.rollAndPlace({ { 5, 1 }, { 6, 3 }, { 3, 0 } });
    d.then([this] {
        d.scriptDice({ 1 });
        d.clickDie(1);
    });
    d.thenEnemyAt(4);
    d.atEnemyTurn([this] {
        EXPECT_EQ(s().Dice(1), 1);
        EXPECT_EQ(s().EnemyCards(3).HP, 4);
    });
    d.pressGo();
    EXPECT_TRUE(d.playerLog().contains(str("Пушка наносит урон Баджер : 1")));
}

} // namespace
