// Refilling the front row, the thresholds of the final phase, victory, and the turn end.

#include "battle_fixture.h"

#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowless_controls.h"

namespace {

using game::kFlagFalse;
using game::kFlagTrue;

// Lays out a column from a pattern and reads it back; run, log, state and game come from
// BattleFixture.
class ColumnUpkeep : public BattleFixture
{
protected:
    // Cells 1 to 6 hold cards 1 to 6 ("Бур", "Баджер", "Баджер", "Артиллерия", "Пехота",
    // "Минное поле"); the pattern marks each cell 'L' living, 'D' destroyed or '0' empty.
    void lay(const char *pattern)
    {
        // The pattern is applied on top of the battle craftBattle lays out, so 'L' needs no change
        // and each case starts from the same column.
        craftBattle();
        for (int p = 1; p <= 6; ++p) {
            if (pattern[p - 1] == 'D')
                setHpAt(p, 0);
            else if (pattern[p - 1] == '0')
                state().EnemyAt(p) = 0;
        }
    }

    // Returns the card number in each cell, position 1 first, so a whole expected column can be
    // compared at once.
    std::vector<int> column()
    {
        std::vector<int> cards;
        for (int16_t p = 1; p <= 6; ++p)
            cards.push_back(state().EnemyAt(p));
        return cards;
    }
};

// One refill case: the starting pattern, the column expected afterwards and the log lines
// expected, in order.
struct Refill
{
    const char *pattern;
    std::vector<int> column;
    std::vector<const char16_t *> lines;
};

class ColumnUpkeepRefill : public ColumnUpkeep, public testing::WithParamInterface<Refill>
{
};

TEST_P(ColumnUpkeepRefill, DestroyedFrontCardsChangePlacesWithTheReserveInTheOrderOfTheRules)
{
    const Refill c = GetParam();
    lay(c.pattern);
    // run returns false when the program has been ended, as the victory case shows; here the
    // battle must go on.
    ASSERT_TRUE(run([&] { game().Test_Enemy(); }));
    EXPECT_EQ(column(), c.column);
    QStringList expected;
    for (const char16_t *line : c.lines)
        expected << QString::fromUtf16(line);
    EXPECT_EQ(log(), expected);
    // Only living front cards are checked, because a destroyed card left in place, as in "DD0DLL",
    // has no new place to match.
    for (int16_t p = 4; p <= 6; ++p) {
        const game::EnemyCard &card = state().EnemyCards(state().EnemyAt(p));
        if (card.HP > 0) {
            EXPECT_EQ(card.Pos, p) << "the board was redrawn at the new places";
        }
    }
}

// In "LLLLLD" the destroyed card 6 swaps with card 3, which stands straight behind it, giving 1 2
// 6 4 5 3. Five living cards remain, so no final line follows.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnUpkeepRefill,
    testing::Values(
        // Position 5 with nothing living straight behind takes the first living back cell, 3.
        Refill { "00LLDL", { 0, 0, 5, 4, 3, 6 },
            { u"Пехота уничтожен. Заменяем резервом  5 ->  3", u"Финал!!!" } },
        Refill { "DDLLDL", { 1, 2, 5, 4, 3, 6 },
            { u"Пехота уничтожен. Заменяем резервом  5 ->  3", u"Финал!!!" } },
        // Position 4 takes cell 1 straight behind; then position 5, with cell 2 destroyed, takes
        // cell 3 (cell 1 now holds the destroyed card).
        Refill { "LDLDDL", { 4, 2, 5, 1, 3, 6 },
            { u"Артиллерия уничтожен. Заменяем резервом  4 ->  1",
                u"Пехота уничтожен. Заменяем резервом  5 ->  3", u"Финал!!!" } },
        Refill { "LLLLLD", { 1, 2, 6, 4, 5, 3 }, { u"Минное поле уничтожен. Заменяем резервом  6 ->  3" } },
        Refill { "L00LLD", { 6, 0, 0, 4, 5, 1 },
            { u"Минное поле уничтожен. Заменяем резервом  6 ->  1", u"Финал!!!" } },
        Refill { "LLLDDD", { 4, 5, 6, 1, 2, 3 },
            { u"Артиллерия уничтожен. Заменяем резервом  4 ->  1",
                u"Пехота уничтожен. Заменяем резервом  5 ->  2",
                u"Минное поле уничтожен. Заменяем резервом  6 ->  3", u"Финал!!!" } },
        // No living reserve: the destroyed card keeps its place and is not drawn.
        Refill { "DD0DLL", { 1, 2, 0, 4, 5, 6 }, { u"Финал!!!" } }));

// The final-phase flag before the call, then the expected FinalPhase, whether the log gains the
// final line, and the expected FewEnemies and FinalPart.
struct Threshold
{
    const char *pattern;
    bool finalPhaseBefore;
    bool finalPhase;
    bool finalLine;
    bool fewEnemies;
    bool finalPart;
};

class ColumnUpkeepThreshold : public ColumnUpkeep, public testing::WithParamInterface<Threshold>
{
};

TEST_P(ColumnUpkeepThreshold, LivingCountSwitchesTheFinalFlags)
{
    const Threshold c = GetParam();
    lay(c.pattern);
    // Presetting FinalPhase shows that the final line is written only when the flag is switched
    // on, not while the phase is already running.
    state().FinalPhase = c.finalPhaseBefore ? kFlagTrue : kFlagFalse;
    ASSERT_TRUE(run([&] { game().Test_Enemy(); }));
    EXPECT_EQ(state().FinalPhase != 0, c.finalPhase);
    EXPECT_EQ(log().contains(QStringLiteral("Финал!!!")), c.finalLine);
    EXPECT_EQ(state().FewEnemies != 0, c.fewEnemies);
    EXPECT_EQ(state().FinalPart != 0, c.finalPart);
    EXPECT_TRUE(m_boxes.isEmpty());
}

// Each trailing comment gives the living count. Four keeps everything off and three starts the
// final phase; two also sets FewEnemies and one also sets FinalPart. With the phase already begun,
// the flag stays on but no line is written.
INSTANTIATE_TEST_SUITE_P(Counts, ColumnUpkeepThreshold,
    testing::Values(Threshold { "LDDLLL", false, false, false, false, false }, // 4
        Threshold { "DDDLLL", false, true, true, false, false }, // 3
        Threshold { "DDDLLL", true, true, false, false, false }, // begun
        Threshold { "DDDDLL", false, true, true, true, false }, // 2
        Threshold { "DD0DDL", false, true, true, true, true })); // 1

TEST_F(ColumnUpkeep, NoEnemyLeftShowsTheVictoryBoxOverTheUnredrawnBoardAndEndsTheProgram)
{
    lay("DD0DDD");
    QStringList logAtBox;
    bool lastCardStillShown = false;
    // The answerer records the state at the moment the box appears: the log so far, and whether
    // card 6's image is still shown.
    rt::test::setMsgBoxAnswerer([&](const QString &text, const QString &title) {
        m_boxes << text;
        EXPECT_EQ(title, QStringLiteral("Varnok_Trundeck"));
        logAtBox = log();
        lastCardStillShown = game().ImageEnemy(6).isVisible();
        return rt::vbOK;
    });
    bool after = false;
    // run returns false because the program is ended. after stays false, so nothing following the
    // box runs.
    EXPECT_FALSE(run([&] {
        game().Test_Enemy();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(m_boxes, QStringList { QStringLiteral("Вы выиграли битву!") });
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(game().isLoaded());
    EXPECT_EQ(logAtBox, QStringList { QStringLiteral("Финал!!!") });
    EXPECT_TRUE(lastCardStillShown) << "the board is not redrawn before the box";
    // A column with no living card also leaves FewEnemies set.
    EXPECT_EQ(state().FewEnemies, kFlagTrue);
}

// Builds a state in the middle of a turn: dice placed on parts, part 2 spent, a die selected,
// ChaosNext and ShieldSlot3 on, and all hull frames shown in another colour. This makes everything
// Reset clears visible.
class TurnEnd : public ColumnUpkeep
{
protected:
    void SetUp() override
    {
        ColumnUpkeep::SetUp();
        craftBattle();
        game::BattleState &s = state();
        s.DieOnPart(1) = 2;
        s.PartDie(2) = 1;
        s.DieOnPart(3) = 1;
        s.PartDie(1) = 3;
        s.PartSpent(2) = kFlagTrue;
        s.SelectedDie = 2;
        s.ChaosNext = kFlagTrue;
        s.ShieldSlot3 = kFlagTrue;
        for (int16_t k = 1; k <= 3; ++k) {
            game().Sh_Hull(k).setVisible(true);
            // 0x0000FFFF differs from the 0x0000FF00 that expectTurnCleared requires after Reset,
            // so an untouched frame would fail.
            game().Sh_Hull(k).setBorderColor(0x0000FFFF);
        }
    }

    // Shared check after Reset: placements, spent marks and hull frames are cleared, while the
    // selected die and the ChaosNext and ShieldSlot3 flags survive.
    void expectTurnCleared()
    {
        for (int16_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(state().PartDie(k), 0);
            EXPECT_EQ(state().PartSpent(k), 0);
            EXPECT_FALSE(game().Sh_Hull(k).isVisible());
            EXPECT_EQ(game().Sh_Hull(k).borderColor(), 0x0000FF00u);
        }
        for (int16_t i = 1; i <= 4; ++i)
            EXPECT_EQ(state().DieOnPart(i), 0);
        EXPECT_EQ(state().SelectedDie, 2) << "a picked-up die stays picked up";
        EXPECT_EQ(state().ChaosNext, kFlagTrue);
        EXPECT_EQ(state().ShieldSlot3, kFlagTrue);
    }
};

TEST_F(TurnEnd, ClearsPlacementsFramesAndMarksAndKeepsTheRest)
{
    ASSERT_TRUE(run([&] { game().Reset(); }));
    expectTurnCleared();
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(state().BaseDice, 3);
    EXPECT_EQ(state().FinalPart, kFlagFalse);
}

TEST_F(TurnEnd, LostSideSlotCostsADieHidesTheSlotAndStartsTheFinalPart)
{
    // With the side slot at 0 hit points, BaseDice drops from 3 to 2, the slot image is hidden and
    // FinalPart is set.
    state().Vehicle(3).HP = 0;
    ASSERT_TRUE(run([&] { game().Reset(); }));
    EXPECT_EQ(state().BaseDice, 2);
    EXPECT_FALSE(game().Image_tank(3).isVisible());
    EXPECT_EQ(state().FinalPart, kFlagTrue);
    EXPECT_EQ(log(), QStringList { QStringLiteral("Финальная часть!!!") });
    expectTurnCleared();

    // A destroyed slot never recovers: every later turn end says so again.
    ASSERT_TRUE(run([&] { game().Reset(); }));
    EXPECT_EQ(
        log(), (QStringList { QStringLiteral("Финальная часть!!!"), QStringLiteral("Финальная часть!!!") }));
}

// Hit points for the gun, hull and side slot. Every case has the gun or the hull at 0 or below,
// whatever the side slot holds.
struct Defeat
{
    int gun, hull, side;
};

class TurnEndDefeat : public TurnEnd, public testing::WithParamInterface<Defeat>
{
};

TEST_P(TurnEndDefeat, DestroyedGunOrHullShowsTheDefeatBoxAfterARedrawAndNothingAfterRuns)
{
    const Defeat c = GetParam();
    state().Vehicle(1).HP = int16_t(c.gun);
    state().Vehicle(2).HP = int16_t(c.hull);
    state().Vehicle(3).HP = int16_t(c.side);
    std::array<bool, 3> shownAtBox {};
    QStringList logAtBox;
    // The answerer notes which vehicle images are shown when the box appears, to prove the board
    // was redrawn first.
    rt::test::setMsgBoxAnswerer([&](const QString &text, const QString &) {
        m_boxes << text;
        for (int16_t k = 1; k <= 3; ++k)
            shownAtBox[k - 1] = game().Image_tank(k).isVisible();
        logAtBox = log();
        return rt::vbOK;
    });
    bool after = false;
    EXPECT_FALSE(run([&] {
        game().Reset();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(m_boxes, QStringList { QStringLiteral("Вы проиграли битву!") });
    EXPECT_EQ(m_ends, 1);
    // Only slots above 0 hit points stay shown; for example {4, -1, 0} leaves just the gun
    // visible.
    EXPECT_EQ(shownAtBox, (std::array<bool, 3> { c.gun > 0, c.hull > 0, c.side > 0 }))
        << "the board is redrawn before the box";
    EXPECT_TRUE(logAtBox.isEmpty()) << "the slot-3 step does not run";
    // BaseDice stays 3 even with the side slot at 0, as in {0, 0, 0}, because the slot-3 step
    // never runs.
    EXPECT_EQ(state().BaseDice, 3);
    EXPECT_EQ(state().PartDie(2), 1) << "the placements stay";
}

INSTANTIATE_TEST_SUITE_P(Slots, TurnEndDefeat,
    testing::Values(Defeat { 0, 6, 3 }, Defeat { 4, 0, 3 }, Defeat { -2, 6, 3 }, Defeat { 0, 0, 0 },
        Defeat { 4, -1, 0 }));

} // namespace
