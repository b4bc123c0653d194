// The opponent AI: scoring the six arrangements of the enemy dice and applying the best.

#include "battle_fixture.h"

#include "platform/runtime/windowless_controls.h"

namespace {

using game::kFlagFalse;
using game::kFlagTrue;

struct AiCase
{
    const char *name;
    std::array<int16_t, 6> column;
    std::vector<std::pair<int, int>> hp; // (position, hit points) set after the column is laid
    std::array<int, 3> dice; // sorted, as the roll leaves them
    bool shield2 = false;
    bool shield3 = false;
    bool finalPhase = false;
    std::vector<std::pair<int, int>> lines; // (arrangement, score) of each line written
    std::array<int, 3> after;
};

// Front positions 4, 5, 6 hold "Артиллерия" (NN_SS_RR_SS_WW_T1), "Пехота" (NN_RR_C1_T1_T1_WW) and
// "Минное поле" (H2_NN_NN_H1_T1_NN) unless a case lays another column.
constexpr std::array<int16_t, 6> kColumn { 1, 2, 3, 4, 5, 6 };

const AiCase kCases[] = {
    { "EachNewBestWritesALineAndTheLastOneIsApplied", kColumn, {}, { 1, 2, 4 }, false, false, false,
        { { 1, 2 }, { 2, 6 }, { 3, 8 }, { 6, 10 } }, { 2, 4, 1 } },
    // The hull shield makes "H" and "S" worthless; arrangements 4 and 6 then tie and 4 stays.
    { "ShieldOfTheHullZeroesHAndSAndTheEarlierOfEqualScoresStays", kColumn, {}, { 1, 2, 4 }, true, false,
        false, { { 4, 2 } }, { 1, 4, 2 } },
    { "BothShieldsLeaveNothingToScoreAndTheOrderStays", kColumn, {}, { 1, 2, 4 }, true, true, false, {},
        { 1, 2, 4 } },
    { "GunHitsCountWhateverTheShields", kColumn, {}, { 3, 3, 3 }, true, true, false, { { 1, 2 } },
        { 3, 3, 3 } },
    { "DestroyedFrontEnemyScoresNothing", kColumn, { { 6, 0 } }, { 1, 2, 4 }, false, false, false,
        { { 2, 4 }, { 6, 6 } }, { 2, 4, 1 } },
    { "RotationsAndMissesEverywhereWriteNoLine", { 1, 2, 5, 3, 8, 4 }, {}, { 1, 1, 3 }, false, false, false,
        {}, { 1, 1, 3 } },
    // "W" is worth 4 below half the maximum outside the final phase: "Баджер" 5 points, "Бур" 6.
    { "RetreatOfABadgerAtTwoOfFiveScores", { 3, 5, 6, 2, 9, 4 }, { { 4, 2 } }, { 1, 1, 4 }, true, false,
        false, { { 3, 4 } }, { 4, 1, 1 } },
    { "RetreatOfABadgerAtThreeOfFiveScoresNothing", { 3, 5, 6, 2, 9, 4 }, { { 4, 3 } }, { 1, 1, 4 }, true,
        false, false, {}, { 1, 1, 4 } },
    { "RetreatOfABurAtTwoOfSixScores", { 3, 5, 6, 1, 9, 4 }, { { 4, 2 } }, { 1, 1, 5 }, true, false, false,
        { { 3, 4 } }, { 5, 1, 1 } },
    { "RetreatOfABurAtThreeOfSixScoresNothing", { 3, 5, 6, 1, 9, 4 }, { { 4, 3 } }, { 1, 1, 5 }, true, false,
        false, {}, { 1, 1, 5 } },
    { "RetreatScoresNothingInTheFinalPhase", { 3, 5, 6, 2, 9, 4 }, { { 4, 1 } }, { 1, 1, 4 }, true, false,
        true, {}, { 1, 1, 4 } },
    // "S" is worth 4 only while catalogue card 5 stands alive in the front row.
    { "SWithInfantryAliveInFront", { 1, 2, 6, 4, 5, 3 }, {}, { 1, 1, 2 }, false, false, false, { { 3, 4 } },
        { 2, 1, 1 } },
    { "SWithInfantryBehind", { 5, 2, 6, 4, 8, 3 }, {}, { 1, 1, 2 }, false, false, false, { { 3, 2 } },
        { 2, 1, 1 } },
    { "SWithInfantryDestroyedInFront", { 1, 2, 6, 4, 5, 3 }, { { 5, 0 } }, { 1, 1, 2 }, false, false, false,
        { { 3, 2 } }, { 2, 1, 1 } },
    { "SWithoutInfantryInTheColumn", { 1, 2, 6, 4, 8, 3 }, {}, { 1, 1, 2 }, false, false, false, { { 3, 2 } },
        { 2, 1, 1 } },
};

void PrintTo(const AiCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpponentAi : public BattleFixture, public testing::WithParamInterface<AiCase>
{
protected:
    void lay(const AiCase &c)
    {
        craftBattle(c.column);
        for (const auto &[p, hp] : c.hp)
            setHpAt(p, hp);
        game::BattleState &s = state();
        s.AIEnabled = kFlagTrue;
        s.ShieldSlot2 = c.shield2 ? kFlagTrue : kFlagFalse;
        s.ShieldSlot3 = c.shield3 ? kFlagTrue : kFlagFalse;
        s.FinalPhase = c.finalPhase ? kFlagTrue : kFlagFalse;
        for (int16_t k = 1; k <= 3; ++k)
            s.Dice(k) = int16_t(c.dice[k - 1]);
    }
};

TEST_P(OpponentAi, ScoresTheArrangementsAndAppliesTheFirstBest)
{
    const AiCase &c = GetParam();
    lay(c);
    const game::BattleState before = state();
    ASSERT_TRUE(run([&] { game().AI(); }));

    QStringList expected;
    for (const auto &[r, score] : c.lines)
        expected << QStringLiteral("ИИ выбрал  %1 расклад. Score= %2").arg(r).arg(score);
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(enemyDice(), c.after);
    // Nothing else of the battle changes.
    game::BattleState expectedState = before;
    for (int16_t k = 1; k <= 3; ++k)
        expectedState.Dice(k) = int16_t(c.after[k - 1]);
    EXPECT_EQ(state(), expectedState);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpponentAi, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<AiCase> &info) { return std::string(info.param.name); });

class OpponentAiOff : public OpponentAi
{
};

TEST_F(OpponentAiOff, SwitchedOffOrWithFewEnemiesItLeavesTheDiceAloneAndDrawsNothing)
{
    for (const bool fewEnemies : { false, true }) {
        lay(kCases[0]);
        state().AIEnabled = fewEnemies ? kFlagTrue : kFlagFalse;
        state().FewEnemies = fewEnemies ? kFlagTrue : kFlagFalse;
        game().Image_cubic_enemy(2).setVisible(false);
        ASSERT_TRUE(run([&] { game().AI(); }));
        EXPECT_TRUE(log().isEmpty());
        EXPECT_EQ(enemyDice(), (std::array<int, 3> { 1, 2, 4 }));
        EXPECT_FALSE(game().Image_cubic_enemy(2).isVisible()) << "no redraw";
        form().unload();
    }
}

} // namespace
