// Preparing the player's turn, "-" and "+" before the roll, the roll with its emergency repairs,
// and the meaning of clicks in each click mode, on the real window.

#include "scripted_player.h"

#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <gtest/gtest.h>

using game::kFlagFalse;
using game::kFlagTrue;
using game::test::BattleDriver;

namespace {

class PlayerTurn : public testing::Test
{
protected:
    // Every test starts from a crafted battle whose first player turn is already prepared.
    void SetUp() override { d.craft(); }

    game::BattleState &s() { return d.state(); }
    void prepare()
    {
        // Prepares the turn again, for tests that change BaseDice, AdrenalineNext or ChaosNext
        // first.
        d.run([this] { d.game().PreparePlayer(); });
    }
    // Rolls three dice showing these values.
    void roll(int a, int b, int c)
    {
        // The scripted values must be set before pressRoll consumes them.
        d.scriptDice({ a, b, c });
        d.pressRoll();
    }

    BattleDriver d;
};

TEST_F(PlayerTurn, PreparedTurnShowsFullCountOfDiceAtOneAndWaitsForTheRoll)
{
    // The freshly prepared turn has three dice, each showing 1, in pre-roll mode 4. Command2 is
    // enabled and Command1 is disabled, a pair the roll swaps.
    EXPECT_EQ(s().DiceCount, 3);
    EXPECT_EQ(s().UIMode, 4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s().Dice(i), 1);
    EXPECT_TRUE(d.game().Command2().isEnabled());
    EXPECT_FALSE(d.game().Command1().isEnabled());
    EXPECT_EQ(d.status(), QStringLiteral("Ход игрока"));
}

struct CountCase
{
    int baseDice;
    bool adrenaline;
    bool chaos;
    // Expected die count: BaseDice, plus one for adrenaline, minus one for chaos.
    int full;
};

class DiceCountBounds : public PlayerTurn, public testing::WithParamInterface<CountCase>
{
};

TEST_P(DiceCountBounds, MinusStopsAtZeroAndPlusAtTheFullCount)
{
    const CountCase c = GetParam();
    s().BaseDice = int16_t(c.baseDice);
    s().AdrenalineNext = c.adrenaline ? kFlagTrue : kFlagFalse;
    s().ChaosNext = c.chaos ? kFlagTrue : kFlagFalse;
    prepare();
    // Plus at the full count changes nothing; full + 2 presses of minus stop at 0, with the label
    // at "0" and the first die hidden.
    EXPECT_EQ(s().DiceCount, c.full);
    d.pressPlus();
    EXPECT_EQ(s().DiceCount, c.full);
    for (int n = 0; n < c.full + 2; ++n)
        d.pressMinus();
    EXPECT_EQ(s().DiceCount, 0);
    EXPECT_EQ(d.game().Label1().caption(), QStringLiteral("0"));
    EXPECT_FALSE(d.game().Image_cubic(1).isVisible());
    for (int n = 0; n < c.full + 2; ++n)
        d.pressPlus();
    EXPECT_EQ(s().DiceCount, c.full);
    EXPECT_EQ(d.game().Label1().caption(), QString::number(c.full));
    EXPECT_TRUE(d.game().Image_cubic(int16_t(c.full)).isVisible());
}

// For example, 3 base dice with adrenaline give 4, and 2 base dice with chaos give 1.
INSTANTIATE_TEST_SUITE_P(Counts, DiceCountBounds,
    testing::Values(CountCase { 3, false, false, 3 }, CountCase { 3, true, false, 4 },
        CountCase { 3, false, true, 2 }, CountCase { 2, false, false, 2 }, CountCase { 2, false, true, 1 },
        CountCase { 2, true, false, 3 }));

TEST_F(PlayerTurn, RollGivesTheCountedDiceAndOpensPlacing)
{
    roll(5, 2, 6);
    EXPECT_EQ(s().Dice(1), 5);
    EXPECT_EQ(s().Dice(2), 2);
    EXPECT_EQ(s().Dice(3), 6);
    // UIMode 1 is the placing mode that lets dice be laid on slots.
    EXPECT_EQ(s().UIMode, 1);
    EXPECT_FALSE(d.game().Command2().isEnabled());
    EXPECT_TRUE(d.game().Command1().isEnabled());
    EXPECT_EQ(d.status(), QStringLiteral("Ход игрока"));
    EXPECT_TRUE(d.log().isEmpty()); // no die kept back: no repair asked
}

TEST_F(PlayerTurn, EveryDieKeptBackBuysAnEmergencyRepairOfTheChosenSlot)
{
    // Each slot starts 2 below its MaxHP, so a repair of 1 is visible.
    for (int k = 1; k <= 3; ++k)
        s().Vehicle(k).HP = int16_t(s().Vehicle(k).MaxHP - 2);
    for (int n = 0; n < 3; ++n)
        d.pressMinus();
    // All three dice are kept back, so the roll asks for a slot three times. The answers 1, 3, 2
    // set the order of the log lines.
    d.then([this] {
        EXPECT_EQ(d.status(), QStringLiteral("Выберите карту для экстр. ремонта"));
        EXPECT_EQ(s().UIMode, 2);
        d.clickSlot(1);
    });
    d.thenSlot(3);
    d.thenSlot(2);
    d.pressRoll();
    EXPECT_EQ(d.log(),
        QStringList({ QStringLiteral("Экстренный ремонт Пушка на 1"),
            QStringLiteral("Экстренный ремонт Спонсоны на 1"),
            QStringLiteral("Экстренный ремонт Корпус на 1") }));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(s().Vehicle(k).HP, s().Vehicle(k).MaxHP - 1) << "slot " << k;
        EXPECT_EQ(s().PartSpent(k), kFlagTrue) << "slot " << k;
    }
    EXPECT_EQ(s().UIMode, 1);
    EXPECT_TRUE(d.game().Command1().isEnabled());
    EXPECT_EQ(d.status(), QStringLiteral("Ход игрока"));
}

TEST_F(PlayerTurn, EmergencyRepairAtFullStrengthKeepsMaxHpAndStillMarksTheSlot)
{
    d.pressMinus();
    d.thenSlot(2);
    d.pressRoll();
    // Slot 2 is already at its MaxHP of 6, which the repair keeps, yet the line still says 1 and
    // the slot is marked spent.
    EXPECT_EQ(s().Vehicle(2).HP, 6);
    EXPECT_EQ(s().PartSpent(2), kFlagTrue);
    EXPECT_EQ(d.log(), QStringList({ QStringLiteral("Экстренный ремонт Корпус на 1") }));
}

TEST_F(PlayerTurn, SlotRepairedThisTurnIsRefusedWithoutAWord)
{
    // Two repairs; picking slot 1 a second time is refused without a log line, the prompt keeps
    // waiting, and slot 3 then takes the second repair.
    d.pressMinus();
    d.pressMinus();
    d.thenSlot(1);
    d.thenSlot(1);
    d.then([this] {
        EXPECT_EQ(s().PartSpent(3), kFlagFalse);
        EXPECT_EQ(d.log().size(), 1);
        d.clickSlot(3);
    });
    d.pressRoll();
    EXPECT_EQ(d.log().size(), 2);
    EXPECT_EQ(s().PartSpent(1), kFlagTrue);
    EXPECT_EQ(s().PartSpent(2), kFlagFalse);
    EXPECT_EQ(s().PartSpent(3), kFlagTrue);
    EXPECT_EQ(d.pendingActions(), 0);
}

TEST_F(PlayerTurn, RepairsNeverOutnumberTheLivingUnrepairedSlots)
{
    // Four dice with adrenaline, all kept back, but only three slots to repair.
    s().AdrenalineNext = kFlagTrue;
    prepare();
    // All four dice are kept back, but after three repairs no living, unrepaired slot is left. The
    // prompts must stop there and not wait for a fourth click.
    for (int n = 0; n < 4; ++n)
        d.pressMinus();
    d.thenSlot(1);
    d.thenSlot(2);
    d.thenSlot(3);
    d.pressRoll();
    EXPECT_FALSE(d.stuck());
    EXPECT_EQ(d.log().size(), 3);
    EXPECT_TRUE(d.game().Command1().isEnabled());
}

TEST_F(PlayerTurn, DestroyedSlotTakesNoRepairAndLowersTheLimit)
{
    // Slot 1 lost in the enemy's opening move: no turn end has run yet, so three dice are rolled.
    s().Vehicle(1).HP = 0;
    d.run([this] { d.game().Showall(); });
    for (int n = 0; n < 3; ++n)
        d.pressMinus();
    d.then([this] {
        // PickedTarget at 0 shows the click on the hidden slot reached nothing; only slots 2 and 3
        // are repaired.
        d.clickSlot(1); // hidden: takes no click
        EXPECT_EQ(s().PickedTarget, 0);
        d.clickSlot(2);
    });
    d.thenSlot(3);
    d.pressRoll();
    EXPECT_FALSE(d.stuck());
    EXPECT_EQ(s().Vehicle(1).HP, 0);
    EXPECT_EQ(d.log().size(), 2);
}

TEST_F(PlayerTurn, FinalPhaseRefusesRepairsAtEveryRoll)
{
    // In the final phase a kept-back die buys no repair: the refusal is logged and no slot is
    // marked spent.
    s().FinalPhase = kFlagTrue;
    d.pressMinus();
    d.pressRoll();
    EXPECT_EQ(d.log(), QStringList({ QStringLiteral("Ремонт недоступен в финале!") }));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(s().PartSpent(k), kFlagFalse);
    prepare();
    // Empties the log, which d.log() reads, so the second check sees only this roll's refusal; the
    // line comes again even with no die kept back.
    d.game().TXT_Debug().setText(QString());
    d.pressRoll();
    EXPECT_EQ(d.log(), QStringList({ QStringLiteral("Ремонт недоступен в финале!") }));
}

TEST_F(PlayerTurn, BeforeTheRollDiceAndSlotsIgnoreClicksButAnEnemyAnswers)
{
    // In pre-roll mode, dice and slots ignore clicks, but an enemy click still sets PickedTarget
    // to its position.
    d.clickDie(1);
    d.clickSlot(1);
    EXPECT_EQ(s().SelectedDie, 0);
    EXPECT_EQ(s().PartDie(1), 0);
    d.clickEnemyAt(5);
    EXPECT_EQ(s().PickedTarget, 5);
}

// Any card of the enemy catalogue, the last number included, answers a click once it stands in
// the column.
class EnemyCardClick : public testing::TestWithParam<int>
{
protected:
    BattleDriver d;
};

TEST_P(EnemyCardClick, CatalogueCardInTheColumnIsPicked)
{
    const int card = GetParam();
    BattleDriver::Setup setup;
    int other = 0; // the rest of the column: the lowest other numbers, in order
    for (int p = 1; p <= 6; ++p) {
        if (p == 5) {
            setup.column[p - 1] = card;
            continue;
        }
        do
            ++other;
        while (other == card);
        setup.column[p - 1] = other;
    }
    d.craft(setup);
    d.clickEnemyAt(5);
    EXPECT_EQ(d.state().PickedTarget, 5);
}

// Range excludes its end, hence the + 1 so the last catalogue number is covered.
INSTANTIATE_TEST_SUITE_P(Catalogue, EnemyCardClick, testing::Range(1, game::kEnemyCatalogueSize + 1));

TEST_F(PlayerTurn, SecondDieClickClearsTheSelectionAndAThirdSelects)
{
    roll(3, 4, 5);
    // A click on a second die clears the selection instead of switching it; clicking that die
    // again selects it.
    d.clickDie(1);
    EXPECT_EQ(s().SelectedDie, 1);
    EXPECT_TRUE(d.game().LB_Cubic(1).isVisible());
    d.clickDie(2);
    EXPECT_EQ(s().SelectedDie, 0);
    EXPECT_FALSE(d.game().LB_Cubic(1).isVisible());
    d.clickDie(2);
    EXPECT_EQ(s().SelectedDie, 2);
}

TEST_F(PlayerTurn, SelectedDieIsLaidOnAFreeSlotAndTakenBackByEitherClick)
{
    roll(3, 4, 5);
    d.clickDie(2);
    d.clickSlot(3);
    EXPECT_EQ(s().DieOnPart(2), 3);
    EXPECT_EQ(s().PartDie(3), 2);
    EXPECT_EQ(s().SelectedDie, 0);
    // A laid die's picture moves to its slot's picture, offset by 10 across and 40 down.
    EXPECT_EQ(d.game().Image_cubic(2).left(), d.game().Image_tank(3).left() + 10);
    EXPECT_EQ(d.game().Image_cubic(2).top(), d.game().Image_tank(3).top() + 40);

    d.clickDie(2); // the laid die itself
    EXPECT_EQ(s().DieOnPart(2), 0);
    EXPECT_EQ(s().PartDie(3), 0);
    EXPECT_EQ(s().SelectedDie, 0);

    d.clickDie(1);
    d.clickSlot(1);
    d.clickSlot(1); // the slot holding it, with nothing selected
    EXPECT_EQ(s().DieOnPart(1), 0);
    EXPECT_EQ(s().PartDie(1), 0);
}

TEST_F(PlayerTurn, OccupiedSlotIgnoresASelectedDieAndFreeSlotIgnoresAnEmptyHand)
{
    roll(3, 4, 5);
    // A free slot clicked with nothing selected stays empty. Die 2, selected over an occupied slot
    // 1, is neither laid nor deselected.
    d.clickSlot(2);
    EXPECT_EQ(s().PartDie(2), 0);
    d.clickDie(1);
    d.clickSlot(1);
    d.clickDie(2);
    d.clickSlot(1);
    EXPECT_EQ(s().PartDie(1), 1);
    EXPECT_EQ(s().DieOnPart(2), 0);
    EXPECT_EQ(s().SelectedDie, 2);
}

TEST_F(PlayerTurn, WhileASlotIsAskedDiceAndEnemiesDoNothing)
{
    // While the kept-back die asks for a slot (mode 2), die and enemy clicks are ignored; only the
    // slot click ends the prompt.
    d.pressMinus();
    d.then([this] {
        d.clickDie(1);
        d.clickEnemyAt(4);
        EXPECT_EQ(s().SelectedDie, 0);
        EXPECT_EQ(s().PickedTarget, 0);
        d.clickSlot(2);
    });
    d.pressRoll();
    EXPECT_EQ(s().PartSpent(2), kFlagTrue);
    EXPECT_EQ(d.pendingActions(), 0);
}

TEST_F(PlayerTurn, PlusAndMinusDoNothingAfterTheRoll)
{
    roll(3, 4, 5);
    // Once rolled, minus and plus leave both the count and the rolled values alone.
    d.pressMinus();
    d.pressPlus();
    EXPECT_EQ(s().DiceCount, 3);
    EXPECT_EQ(s().Dice(1), 3);
}

TEST_F(PlayerTurn, DieAboveTheTurnsCountIsNeverSelectedNorPlaced)
{
    // Before the first redraw of a battle the four die pictures of the definition are shown while
    // no die is counted yet (the enemy's opening move runs in placing mode).
    s().DiceCount = 0;
    s().UIMode = 1;
    // Die 4 lies above DiceCount 0, so it cannot be selected.
    d.run([this] { d.game().Image_cubic_Click(4); });
    EXPECT_EQ(s().SelectedDie, 0);
    s().SelectedDie = 4; // however it came to be there
    // Even with die 4 forced into the selection, a slot click lays nothing.
    d.run([this] { d.game().Image_tank_Click(1); });
    EXPECT_EQ(s().PartDie(1), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s().DieOnPart(i), 0);
}

TEST_F(PlayerTurn, SelectionIsDroppedWhenTheNextTurnIsPrepared)
{
    roll(3, 4, 5);
    d.clickDie(3);
    ASSERT_EQ(s().SelectedDie, 3);
    // Preparing the next turn drops the selection and hides its frame, even for a die that the new
    // count no longer shows.
    s().ChaosNext = kFlagTrue; // the next turn has two dice: die 3 is not shown
    prepare();
    EXPECT_EQ(s().DiceCount, 2);
    EXPECT_EQ(s().SelectedDie, 0);
    EXPECT_FALSE(d.game().LB_Cubic(3).isVisible());
}

} // namespace

namespace {

TEST(PlayerTurnSetUp, TurnButtonsIgnorePressesDuringTheEnemysOpeningMove)
{
    // The scripted randoms lay out the column, make the enemy move first and give three dice
    // values. The presses posted during that opening move must use none of them, which the empty
    // script at the end confirms.
    BattleDriver d;
    std::vector<float> script;
    for (int v = 1; v <= 6; ++v)
        script.push_back(game::test::rndForDie(v)); // the column in catalogue order
    script.push_back(0.95f); // the enemy opens
    for (int v : { 1, 1, 2 })
        script.push_back(game::test::rndForDie(v)); // three misses
    rt::test::setRandomScript(script);
    int presses = 0;
    // While the window is loaded and the opening move is running, every chatter posts a roll and a
    // Go; the counter shows that at least one arrived then.
    d.onChatter([&] {
        if (!d.game().isLoaded() || !d.game().setupRunning())
            return false;
        ++presses;
        BattleDriver::post([&d] {
            d.pressRoll();
            d.pressGo();
        });
        return true;
    });
    d.start();
    EXPECT_GT(presses, 0);
    EXPECT_FALSE(d.game().setupRunning());
    EXPECT_EQ(rt::test::randomScriptRemaining(), 0);
    const game::BattleState &s = d.state();
    // The first player turn is prepared and untouched: pre-roll mode, three dice, the log holding
    // the enemy's lines and no player header.
    EXPECT_EQ(s.UIMode, 4);
    EXPECT_EQ(s.DiceCount, 3);
    EXPECT_TRUE(d.game().Command2().isEnabled());
    EXPECT_FALSE(d.game().Command1().isEnabled());
    EXPECT_EQ(d.log().value(1), QStringLiteral("Враги"));
    EXPECT_FALSE(d.log().contains(QStringLiteral("Игрок")));
}

} // namespace
