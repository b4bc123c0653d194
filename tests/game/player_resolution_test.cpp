// "Ход" on the real window: the order of the resolution, every token letter of the part cards with
// its line and effect, the repair with its slot choice, Attack with FinalPart and Type 4, and the
// end of a battle after a slot or at the turn end.

#include "scripted_player.h"

#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using game::kFlagFalse;
using game::kFlagTrue;
using game::test::BattleDriver;
using game::test::str;

namespace {

QStringList header(std::initializer_list<const char *> lines)
{
    // Builds the expected player log: the two fixed lines that open it, then each given line
    // converted by str. An empty list gives only those two lines, which is what a turn that logs
    // nothing leaves.
    QStringList all = { str("Игрок"), str("------") };
    for (const char *line : lines)
        all << str(line);
    return all;
}

// Each test gets a fresh BattleDriver. s() reaches its battle state, so HP and flags can be set
// after craft and before the roll.
class Resolution : public testing::Test
{
protected:
    game::BattleState &s() { return d.state(); }
    BattleDriver d;
};

// One token acting on one slot: the armament and column, the die laid, the enemy clicked (position,
// or 0 when none is asked), the player's lines after the header, and what must hold afterwards.
struct TokenCase
{
    const char *what;
    BattleDriver::Setup setup;
    // Vehicle slot (1 to 3) that gets the die under test; the other two dice show 1 and go with
    // slot 0.
    int slot;
    int value;
    // Position of the enemy clicked when the slot asks for a target; 0 scripts no enemy click, so
    // a prompt would stay unanswered and fail the pendingActions check.
    int pick;
    std::vector<const char *> lines;
    // Optional edit of the state after craft; when present the window is redrawn with Showall so
    // the shown cards follow the changed HP.
    std::function<void(game::BattleState &)> before;
    // Runs when the enemy turn is reached, so the asserted values are the ones the player's slots
    // left, before any enemy move.
    std::function<void(BattleDriver &)> check;
};

// Lets gtest name a failing parameter by its what text instead of dumping the struct's bytes.
void PrintTo(const TokenCase &c, std::ostream *os)
{
    *os << c.what;
}

class Token : public Resolution, public testing::WithParamInterface<TokenCase>
{
};

TEST_P(Token, ActsWithItsLineAndEffect)
{
    const TokenCase &c = GetParam();
    d.craft(c.setup);
    if (c.before) {
        c.before(s());
        d.run([this] { d.game().Showall(); });
    }
    d.rollAndPlace({ { c.value, c.slot }, { 1, 0 }, { 1, 0 } });
    if (c.pick != 0)
        d.thenEnemyAt(c.pick);
    // Proves the enemy turn was reached; an assertion inside a callback that never fires would
    // pass silently.
    bool checked = false;
    d.atEnemyTurn([&] {
        checked = true;
        if (c.check)
            c.check(d);
    });
    d.pressGo();
    EXPECT_TRUE(checked);
    // Every scripted click must have been used: a prompt that was expected but never raised leaves
    // an action pending.
    EXPECT_EQ(d.pendingActions(), 0);
    QStringList expected = { str("Игрок"), str("------") };
    for (const char *line : c.lines)
        expected << str(line);
    EXPECT_EQ(d.playerLog(), expected);
}

// This column puts enemy cards 3, 4 and 5 at positions 4, 5 and 6, which is why a hit at position
// 4 shows up in EnemyCards(3).
const BattleDriver::Setup kBase { 1, 3, { 1, 2, 6, 3, 4, 5 } }; // front: Баджер, Артиллерия, Пехота
// Same column as kBase; only the second number differs.
const BattleDriver::Setup kDesant { 1, 4, { 1, 2, 6, 3, 4, 5 } };
// Same column as kBase; only the first number differs.
const BattleDriver::Setup kCorvette { 5, 3, { 1, 2, 6, 3, 4, 5 } };
const BattleDriver::Setup kMineInFront { 1, 3, { 1, 2, 3, 4, 6, 5 } }; // "Минное поле" at 5

// Worked case: "A11 on Type 3" lays a 3 on slot 1 and clicks position 6, card 5, whose HP goes
// from 3 to 2 with one line for the prompt and one for the hit.
INSTANTIATE_TEST_SUITE_P(Letters, Token,
    testing::Values(TokenCase { "A10 on Type 1", kBase, 1, 1, 4,
                        { "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Баджер : 1" },
                        nullptr, [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(3).HP, 4); } },
        TokenCase { "A10 on Type 2 deals its second digit 0", kBase, 1, 1, 5,
            { "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Артиллерия : 0" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(4).HP, 3); } },
        TokenCase { "A11 on Type 3", kBase, 1, 3, 6,
            { "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Пехота : 1" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(5).HP, 2); } },
        TokenCase { "L12 at position 4", kBase, 3, 3, 0, { "Спонсоны наносит урон Баджер : 1" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(3).HP, 4); } },
        TokenCase { "C12 at position 5", kBase, 3, 4, 0, { "Спонсоны наносит урон Артиллерия : 2" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(4).HP, 1); } },
        TokenCase { "R12 at position 6", kBase, 3, 5, 0, { "Спонсоны наносит урон Пехота : 2" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(5).HP, 1); } },
        TokenCase { "C20 on Type 2", kBase, 1, 2, 0, { "Пушка наносит урон Артиллерия : 0" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(4).HP, 3); } },
        TokenCase { "Type 4 takes no damage", kMineInFront, 3, 4, 0,
            { "Спонсоны наносит урон Минное поле : 0" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(6).HP, 2); } },
        TokenCase { "U02 costs the slot a point", kDesant, 3, 6, 6,
            { "Десант готов атаковать. Выберите врага", "Десант наносит урон Пехота : 2", "Потери -1" },
            nullptr,
            [](BattleDriver &d) {
                // The enemy at position 6 goes from 3 to 1.
                EXPECT_EQ(d.state().EnemyCards(5).HP, 1);
                // The acting slot pays for the assault, 3 down to 2, and logs "Потери -1".
                EXPECT_EQ(d.state().Vehicle(3).HP, 2);
            } },
        TokenCase { "B11 at the back row", kDesant, 3, 4, 1,
            { "Десант готов выстрелить. Выберите врага", "Десант наносит урон Бур : 1" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(1).HP, 5); } },
        TokenCase { "B11 with no living enemy behind finds no target", kDesant, 3, 4, 0,
            { "Десант: нет целей в тылу" },
            [](game::BattleState &s) {
                // Kills the three back positions through EnemyAt, so the die finds no target
                // behind.
                for (int p = 1; p <= 3; ++p)
                    s.EnemyCards(s.EnemyAt(p)).HP = 0;
                s.FinalPhase = kFlagTrue; // three left: begun already
            },
            [](BattleDriver &d) {
                // The front is untouched as well: every front card is still at its MaxHP.
                for (int p = 4; p <= 6; ++p)
                    EXPECT_EQ(d.state().EnemyCards(d.state().EnemyAt(p)).HP,
                        d.state().EnemyCards(d.state().EnemyAt(p)).MaxHP);
            } },
        TokenCase { "B11 with no living enemy behind, FinalPart: the first front enemy", kDesant, 3, 4, 0,
            { "Десант наносит урон Баджер : 1" },
            [](game::BattleState &s) {
                // Same empty back row as the case before; with FinalPart also set, the same die
                // goes to the first front enemy instead, card 3 from 5 to 4.
                for (int p = 1; p <= 3; ++p)
                    s.EnemyCards(s.EnemyAt(p)).HP = 0;
                s.FinalPhase = kFlagTrue;
                s.FinalPart = kFlagTrue;
            },
            [](BattleDriver &d) { EXPECT_EQ(d.state().EnemyCards(3).HP, 4); } },
        TokenCase { "4++ gives a fourth die next turn", kBase, 2, 5, 0, { "Андреналин на следующий ход!" },
            nullptr, [](BattleDriver &d) { EXPECT_EQ(d.state().AdrenalineNext, kFlagTrue); } },
        TokenCase { "Hul on slot 3 raises its shield", kDesant, 3, 2, 0, { "Защита на следующий ход!" },
            nullptr,
            [](BattleDriver &d) {
                // The flag, the visible frame and its colour are checked together while the enemy
                // turn has not yet cleared them.
                EXPECT_EQ(d.state().ShieldSlot3, kFlagTrue);
                EXPECT_TRUE(d.game().Sh_Hull(3).isVisible());
                EXPECT_EQ(d.game().Sh_Hull(3).borderColor(), 0xFFFFu);
            } },
        TokenCase { "NNN does nothing", kBase, 1, 5, 0, {}, nullptr, nullptr },
        TokenCase { "F20 repairs its own slot by 2 without asking", kCorvette, 1, 6, 0,
            { "Корвет отремонтирован на  2" }, [](game::BattleState &s) { s.Vehicle(1).HP = 2; },
            [](BattleDriver &d) { EXPECT_EQ(d.state().Vehicle(1).HP, 4); } },
        TokenCase { "F20 at full strength names the whole amount", kCorvette, 1, 6, 0,
            { "Корвет отремонтирован на  2" }, nullptr,
            [](BattleDriver &d) { EXPECT_EQ(d.state().Vehicle(1).HP, 5); } },
        TokenCase { "F20 in the final phase does nothing", kCorvette, 1, 6, 0, {},
            [](game::BattleState &s) {
                // With the final phase on, the slot stays at 2 and nothing is logged, even with no
                // prompt involved.
                s.FinalPhase = kFlagTrue;
                s.Vehicle(1).HP = 2;
            },
            [](BattleDriver &d) { EXPECT_EQ(d.state().Vehicle(1).HP, 2); } }));

// Die 5 on slot 2 is the "4++" face from the table. The first Go leaves four dice for the next
// turn; the Go after that clears the flag and goes back to three.
TEST_F(Resolution, AdrenalineGivesTheNextTurnAFourthDieAndTheNextPressClearsIt)
{
    d.craft();
    d.rollAndPlace({ { 1, 0 }, { 5, 2 }, { 1, 0 } });
    d.pressGo();
    EXPECT_EQ(s().DiceCount, 4);
    // The fourth die picture must be shown, not just counted.
    EXPECT_TRUE(d.game().Image_cubic(4).isVisible());
    d.rollAndPlace({ { 1, 0 }, { 1, 0 }, { 1, 0 }, { 1, 0 } });
    d.pressGo();
    EXPECT_EQ(s().AdrenalineNext, kFlagFalse);
    EXPECT_EQ(s().DiceCount, 3);
}

TEST_F(Resolution, HullShieldIsUpFromItsSlotToTheEndOfTheEnemyTurn)
{
    d.craft();
    d.rollAndPlace({ { 1, 2 }, { 1, 0 }, { 1, 0 } }); // "Корпус" face 1: "Hul"
    bool framed = false;
    // Watches every event pump. framed is set only if the flag, the visible frame and its colour
    // all hold at the same moment during resolution.
    d.onPump([&] {
        if (s().ShieldSlot2 && d.game().Sh_Hull(2).isVisible()
            && d.game().Sh_Hull(2).borderColor() == 0xFFFFu)
            framed = true;
    });
    d.pressGo();
    EXPECT_TRUE(framed);
    EXPECT_EQ(d.playerLog(), header({ "Защита на следующий ход!" }));
}

// Slot 1 is damaged and the face-4 die on slot 2 asks for a slot. Picking slot 1 applies the
// second digit: 1 + 1 = 2.
TEST_F(Resolution, RepairOfAnotherSlotOfTheSameKindTakesTheSecondDigit)
{
    d.craft();
    s().Vehicle(1).HP = 1;
    d.rollAndPlace({ { 1, 0 }, { 4, 2 }, { 1, 0 } }); // "Корпус" face 4: "F21"
    d.then([this] {
        EXPECT_EQ(d.status(), str("Карта для ремонта"));
        // UIMode 2 is the slot-asking click mode, the same one the emergency repair uses.
        EXPECT_EQ(s().UIMode, 2);
        d.clickSlot(1);
    });
    d.pressGo();
    EXPECT_EQ(s().Vehicle(1).HP, 2);
    EXPECT_EQ(d.playerLog(), header({ "Пушка отремонтирован на  1" }));
}

// Picking the acting slot itself applies the first digit: slot 2 goes from 1 to 1 + 2 = 3.
TEST_F(Resolution, RepairOfTheActingSlotTakesTheFirstDigit)
{
    d.craft();
    s().Vehicle(2).HP = 1;
    d.rollAndPlace({ { 4, 2 }, { 1, 0 }, { 1, 0 } });
    d.thenSlot(2);
    d.pressGo();
    EXPECT_EQ(s().Vehicle(2).HP, 3);
    EXPECT_EQ(d.playerLog(), header({ "Корпус отремонтирован на  2" }));
}

// Under kDesant, slot 3 is refused. The refusal line is logged and the prompt is raised again; the
// second pick, slot 1 at full strength, still logs 1.
TEST_F(Resolution, RepairOfASlotOfTheOtherKindIsRefusedAndAskedAgain)
{
    d.craft(kDesant);
    s().Vehicle(3).HP = 1;
    d.rollAndPlace({ { 4, 2 }, { 1, 0 }, { 1, 0 } });
    d.thenSlot(3);
    d.then([this] {
        // Index 2 is the first line after the two-line header.
        EXPECT_EQ(d.log().value(2), str("Выберите для ремонта другую карту"));
        EXPECT_EQ(d.status(), str("Карта для ремонта"));
        d.clickSlot(1);
    });
    d.pressGo();
    EXPECT_EQ(s().Vehicle(3).HP, 1);
    EXPECT_EQ(d.playerLog(), header({ "Выберите для ремонта другую карту", "Пушка отремонтирован на  1" }));
}

// The slot prompt still runs, so the scripted click is used and nothing is left pending, but HP
// stays at 1.
TEST_F(Resolution, RepairInTheFinalPhaseIsAskedButChangesNothing)
{
    d.craft();
    s().FinalPhase = kFlagTrue;
    s().Vehicle(2).HP = 1;
    d.rollAndPlace({ { 4, 2 }, { 1, 0 }, { 1, 0 } });
    d.thenSlot(2);
    d.pressGo();
    EXPECT_EQ(d.pendingActions(), 0);
    EXPECT_EQ(s().Vehicle(2).HP, 1);
    EXPECT_EQ(d.playerLog(), header({})); // the roll's refusal line went with the old log
}

// With FinalPart set and position 4 dead, an aimed shot ignores the clicked position 6 and lands
// on the first living front enemy, position 5, for that card's digit 1.
TEST_F(Resolution, FinalPartSendsAnAimedShotToTheFirstLivingFrontEnemy)
{
    d.craft();
    s().FinalPart = kFlagTrue;
    s().EnemyCards(3).HP = 0; // position 4 destroyed, no refill before the slot acts
    d.run([this] { d.game().Showall(); });
    d.rollAndPlace({ { 3, 1 }, { 1, 0 }, { 1, 0 } }); // "A11"
    d.thenEnemyAt(6);
    d.pressGo();
    EXPECT_EQ(s().EnemyCards(5).HP, 3); // picked, but not hit
    // Index 3: the header, then the prompt line, then the hit.
    EXPECT_EQ(d.playerLog().value(3), str("Пушка наносит урон Артиллерия : 1"));
}

// An R12 fixed at position 6 lands on Баджер at position 4 under FinalPart, and card 5 keeps its
// 3.
TEST_F(Resolution, FinalPartSendsAFixedShotToTheFirstLivingFrontEnemy)
{
    d.craft();
    s().FinalPart = kFlagTrue;
    d.rollAndPlace({ { 1, 0 }, { 1, 0 }, { 5, 3 } }); // "R12" aims at position 6
    d.pressGo();
    EXPECT_EQ(s().EnemyCards(5).HP, 3);
    EXPECT_EQ(d.playerLog(), header({ "Спонсоны наносит урон Баджер : 1" }));
}

// Only card 5 survives, at position 6. The L12 aimed at position 4 reaches it for 2: 3 - 2 = 1.
TEST_F(Resolution, FixedShotAtPositionFourHitsTheLastEnemyStandingAtSix)
{
    d.craft();
    for (int e : { 1, 2, 6, 3, 4 })
        s().EnemyCards(e).HP = 0;
    s().FinalPart = kFlagTrue;
    s().FinalPhase = kFlagTrue;
    d.run([this] { d.game().Showall(); });
    d.rollAndPlace({ { 1, 0 }, { 1, 0 }, { 3, 3 } }); // "L12"
    d.pressGo();
    EXPECT_EQ(s().EnemyCards(5).HP, 1);
    EXPECT_EQ(d.playerLog().value(2), str("Спонсоны наносит урон Пехота : 2"));
}

// The assault's own cost of one point takes slot 3 from 1 to 0. The pump watch checks that its
// picture is hidden during resolution, and a destroyed slot does not start the final phase.
TEST_F(Resolution, AssaultOnSlotThreeWithOnePointLeavesItDestroyedWithoutAFinalPhase)
{
    d.craft(kDesant);
    s().Vehicle(3).HP = 1;
    d.rollAndPlace({ { 6, 3 }, { 1, 0 }, { 1, 0 } });
    bool hiddenAfterTheSlot = false;
    d.onPump([&] {
        if (s().Vehicle(3).HP == 0 && !d.game().Image_tank(3).isVisible())
            hiddenAfterTheSlot = true;
    });
    d.thenEnemyAt(4);
    d.pressGo();
    EXPECT_TRUE(hiddenAfterTheSlot);
    EXPECT_EQ(s().Vehicle(3).HP, 0);
    EXPECT_EQ(s().FinalPhase, kFlagFalse);
}

// Die 2 sits on slot 3. Taking it back while slot 1 is asking for a target clears PartDie(3), so
// after A10 hits Артиллерия for 0, the sponsons do not act: Баджер stays at 5.
TEST_F(Resolution, DieTakenBackFromALaterSlotDuringAPromptDoesNotAct)
{
    d.craft();
    d.rollAndPlace({ { 1, 1 }, { 3, 3 }, { 1, 0 } }); // "A10" on the gun, "L12" on the sponsons
    d.then([this] {
        d.clickDie(2); // taken back from slot 3
        EXPECT_EQ(s().PartDie(3), 0);
        d.clickEnemyAt(5);
    });
    d.pressGo();
    EXPECT_EQ(s().EnemyCards(3).HP, 5);
    EXPECT_EQ(d.playerLog(),
        header({ "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Артиллерия : 0" }));
}

TEST_F(Resolution, SlotsActInOrderEachFramedWhileItActs)
{
    d.craft();
    d.rollAndPlace({ { 1, 1 }, { 5, 2 }, { 4, 3 } }); // A10, adrenaline, C12
    std::vector<int> framed;
    // Records each slot whose hull frame becomes visible, dropping repeats and frames left up by a
    // slot 2 or 3 shield, so the list gives the order in which the slots were framed.
    d.onPump([&] {
        for (int k = 1; k <= 3; ++k)
            if (d.game().Sh_Hull(int16_t(k)).isVisible() && (framed.empty() || framed.back() != k)
                && !(k == 2 && s().ShieldSlot2) && !(k == 3 && s().ShieldSlot3))
                framed.push_back(k);
    });
    d.thenEnemyAt(4);
    d.pressGo();
    EXPECT_EQ(framed, std::vector<int>({ 1, 2, 3 }));
    EXPECT_EQ(d.playerLog(),
        header({ "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Баджер : 1",
            "Андреналин на следующий ход!", "Спонсоны наносит урон Артиллерия : 2" }));
    // After the enemy turn the next player turn is ready: buttons back to the pre-roll pair and
    // UIMode 4.
    EXPECT_FALSE(d.game().Command1().isEnabled());
    EXPECT_TRUE(d.game().Command2().isEnabled());
    EXPECT_EQ(s().UIMode, 4);
}

TEST_F(Resolution, SlotSpentByAnEmergencyRepairDoesNotActEvenWithADie)
{
    d.craft();
    // Keeps one die back and spends slot 3 on an emergency repair. Only two dice are rolled, and
    // the C12 laid on slot 3 is neither framed nor applied: card 4 keeps 3.
    d.pressMinus();
    d.thenSlot(3);
    d.rollAndPlace({ { 1, 0 }, { 4, 3 } }); // "C12" on the spent sponsons
    bool framed = false;
    d.onPump([&] { framed = framed || d.game().Sh_Hull(3).isVisible(); });
    d.pressGo();
    EXPECT_FALSE(framed);
    EXPECT_EQ(s().EnemyCards(4).HP, 3);
    EXPECT_EQ(d.playerLog(), header({}));
}

// Without a roll, Go writes nothing, not even the player header, and the mode stays pre-roll.
TEST_F(Resolution, GoDoesNothingBeforeTheRoll)
{
    d.craft();
    d.pressGo();
    EXPECT_TRUE(d.log().isEmpty());
    EXPECT_EQ(s().UIMode, 4);
}

} // namespace

namespace {

// Only Баджер is left, at 1 HP. A10 kills it, the victory box appears at once, and slot 2's
// adrenaline never acts, which AdrenalineNext still being false shows.
TEST_F(Resolution, VictoryAfterASlotEndsTheProgramBeforeLaterSlotsAndTheEnemyTurn)
{
    d.craft();
    for (int e : { 1, 2, 6, 4, 5 })
        s().EnemyCards(e).HP = 0;
    s().EnemyCards(3).HP = 1; // the last enemy, "Баджер" at position 4
    s().FinalPhase = kFlagTrue;
    s().FinalPart = kFlagTrue;
    d.run([this] { d.game().Showall(); });
    d.rollAndPlace({ { 1, 1 }, { 5, 2 }, { 3, 3 } }); // A10, then adrenaline and L12 that never act
    d.thenEnemyAt(4);
    d.pressGo();
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.messageBoxes(), QStringList({ str("Вы выиграли битву!") }));
    EXPECT_EQ(
        d.logAtBox(), header({ "Пушка готов выстрелить. Выберите врага", "Пушка наносит урон Баджер : 1" }));
    EXPECT_EQ(s().AdrenalineNext, kFlagFalse);
}

// Slot 1 starts the turn dead and its die is not laid. Defeat is checked only after the enemy
// turn, so the L12 on slot 3 still hits and "Враги" is in the log before the box.
TEST_F(Resolution, DefeatIsFoundAtTheTurnEndAfterTheEnemyTurn)
{
    d.craft();
    s().Vehicle(1).HP = 0; // lost in the enemy's opening move: the battle went on until now
    d.run([this] { d.game().Showall(); });
    d.rollAndPlace({ { 3, 0 }, { 1, 0 }, { 3, 3 } }); // L12 on the sponsons still acts
    d.pressGo();
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.messageBoxes(), QStringList({ str("Вы проиграли битву!") }));
    const QStringList log = d.logAtBox();
    // The first three lines are the header and the sponsons' hit, before the enemy's lines.
    EXPECT_EQ(log.mid(0, 3), header({ "Спонсоны наносит урон Баджер : 1" }));
    EXPECT_TRUE(log.contains(str("Враги"))); // the enemy turn ran before the defeat
}

} // namespace
