// The battle's decisions as functions of the state, without a window.

#include "battle_state_builder.h"

#include "game/battle_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using game::test::battleWith;
using game::test::setHpAt;

// living is the number of living enemies passed to thresholdsFor; want is the expected set of four
// flags.
struct ThresholdCase
{
    int living;
    bool inFinalPhase;
    Thresholds want;
};

void PrintTo(const ThresholdCase &c, std::ostream *os)
{
    *os << c.living << " living" << (c.inFinalPhase ? ", in the final phase" : "");
}

class LivingThresholds : public testing::TestWithParam<ThresholdCase>
{
};

TEST_P(LivingThresholds, RaiseTheFlagsOfTheFinal)
{
    const ThresholdCase c = GetParam();
    BattleState s = battleWith();
    s.FinalPhase = c.inFinalPhase ? kFlagTrue : kFlagFalse;
    EXPECT_EQ(thresholdsFor(s, c.living), c.want);
}

// With 6 or 4 living, no flag is raised. With 3, the first flag is raised only outside the final
// phase. With 2 in the final phase, only the third flag is raised. With 1 outside it, the first
// three are raised. With 0 in it, the last two are raised.
INSTANTIATE_TEST_SUITE_P(Cases, LivingThresholds,
    testing::Values(ThresholdCase { 6, false, {} }, ThresholdCase { 4, false, {} },
        ThresholdCase { 3, false, { true, false, false, false } },
        ThresholdCase { 3, true, { false, false, false, false } },
        ThresholdCase { 2, true, { false, false, true, false } },
        ThresholdCase { 1, false, { true, true, true, false } },
        ThresholdCase { 0, true, { false, false, true, true } }));

TEST(LivingEnemies, CountsLivingCardsOfTheColumnOnly)
{
    // Position 2 is empty, so the five placed cards count as living.
    BattleState s = battleWith({ 1, 0, 3, 4, 5, 6 });
    EXPECT_EQ(livingEnemies(s), 5);
    setHpAt(s, 4, 0);
    setHpAt(s, 1, -2);
    // Positions 4 and 1 are dead (HP 0 and HP -2), and card 7 is alive but in no cell, so the
    // count drops from 5 to 3.
    s.EnemyCards(7).HP = 5; // alive but out of the column
    EXPECT_EQ(livingEnemies(s), 3);
    // The back row is positions 1 to 3; with 1 dead and 2 empty, only 3 keeps it alive.
    EXPECT_TRUE(livingInBackRow(s));
    setHpAt(s, 3, 0);
    EXPECT_FALSE(livingInBackRow(s));
}

struct DamageCase
{
    EnemyType type;
    int want;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << "type " << int(c.type);
}

class Damage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(Damage, TheFirstDigitHitsArmourTheSecondArtilleryAndInfantry)
{
    // The first damage digit, 3, goes to armoured vehicles; the second, 5, goes to artillery and
    // infantry; static obstacles take 0.
    EXPECT_EQ(damageFor(GetParam().type, 3, 5), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Damage,
    testing::Values(DamageCase { EnemyType::ArmouredVehicle, 3 }, DamageCase { EnemyType::Artillery, 5 },
        DamageCase { EnemyType::Infantry, 5 }, DamageCase { EnemyType::StaticObstacle, 0 }));

struct DiceCountCase
{
    int base;
    bool adrenaline;
    bool chaos;
    int want;
};

void PrintTo(const DiceCountCase &c, std::ostream *os)
{
    *os << "base " << c.base << (c.adrenaline ? ", adrenaline" : "") << (c.chaos ? ", chaos" : "");
}

class DiceCount : public testing::TestWithParam<DiceCountCase>
{
};

TEST_P(DiceCount, AdrenalineAddsOneChaosTakesOne)
{
    const DiceCountCase c = GetParam();
    BattleState s = battleWith();
    s.BaseDice = int16_t(c.base);
    s.AdrenalineNext = c.adrenaline ? kFlagTrue : kFlagFalse;
    s.ChaosNext = c.chaos ? kFlagTrue : kFlagFalse;
    EXPECT_EQ(fullDiceCount(s), c.want);
}

// Starting from base 3, adrenaline adds one die and chaos takes one away, so both together give 3
// again; base 2 with chaos gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, DiceCount,
    testing::Values(DiceCountCase { 3, false, false, 3 }, DiceCountCase { 3, true, false, 4 },
        DiceCountCase { 3, false, true, 2 }, DiceCountCase { 3, true, true, 3 },
        DiceCountCase { 2, false, true, 1 }));

// A front cell i with the hit points of the three back cells (0: destroyed, -1: empty cell).
struct ReserveCase
{
    const char *name;
    int front;
    std::array<int, 3> backHp;
    bool frontDamaged;
    int wantReserve;
    int wantRetreat;
};

void PrintTo(const ReserveCase &c, std::ostream *os)
{
    *os << c.name;
}

class Reserve : public testing::TestWithParam<ReserveCase>
{
};

TEST_P(Reserve, TheCellBehindFirstThenTheFirstLivingBackCell)
{
    const ReserveCase c = GetParam();
    BattleState s = battleWith();
    for (int k = 1; k <= 3; ++k) {
        // A negative hit-point value marks the cell as empty by clearing EnemyAt rather than
        // killing its card.
        if (c.backHp[size_t(k - 1)] < 0)
            s.EnemyAt(k) = 0;
        else
            setHpAt(s, k, c.backHp[size_t(k - 1)]);
    }
    if (c.frontDamaged)
        setHpAt(s, c.front, 1);
    EXPECT_EQ(reserveFor(s, int16_t(c.front)), c.wantReserve);
    EXPECT_EQ(retreatSource(s, int16_t(c.front)), c.wantRetreat);
}

// The cell behind front cell p is p - 3. Front 6 with cell 3 destroyed or empty falls back to the
// first living back cell (2 or 1). Front 4 with nothing living behind it gets 0. A front card at
// full hit points keeps reserve 2 but retreats from nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, Reserve,
    testing::Values(ReserveCase { "BehindLives", 5, { 3, 3, 3 }, true, 2, 2 },
        ReserveCase { "FullHitPointsNeverRetreat", 5, { 3, 3, 3 }, false, 2, 0 },
        ReserveCase { "BehindDestroyed", 6, { 0, 3, 0 }, true, 2, 2 },
        ReserveCase { "BehindEmpty", 6, { 3, 3, -1 }, true, 1, 1 },
        ReserveCase { "ReserveSpent", 4, { 0, -1, 0 }, true, 0, 0 }));

TEST(AttackTarget, FinalPartSendsEveryShotToTheFirstLivingFrontEnemy)
{
    BattleState s = battleWith();
    EXPECT_EQ(attackTarget(s, 6), 6);
    EXPECT_EQ(attackTarget(s, 2), 2);
    s.FinalPart = kFlagTrue;
    setHpAt(s, 4, 0);
    // In the final part, position 4 is dead, so both shots go to position 5, the first living
    // front cell.
    EXPECT_EQ(attackTarget(s, 6), 5);
    EXPECT_EQ(attackTarget(s, 2), 5);
    setHpAt(s, 5, 0);
    setHpAt(s, 6, 0);
    EXPECT_EQ(attackTarget(s, 2), 2) << "no living front enemy: the shot stays";
}

struct SwapCase
{
    int p1;
    int p2;
    bool want;
};

void PrintTo(const SwapCase &c, std::ostream *os)
{
    *os << c.p1 << " with " << c.p2;
}

class Swap : public testing::TestWithParam<SwapCase>
{
};

// Column 1 2 3 / 4 5 6 with catalogue card 6 (a mine field) at position 6 and position 2 destroyed.
TEST_P(Swap, NeighboursOnlyBothAliveNoObstacle)
{
    const SwapCase c = GetParam();
    BattleState s = battleWith({ 1, 2, 3, 4, 5, 6 });
    setHpAt(s, 2, 0);
    EXPECT_EQ(swapAllowed(s, int16_t(c.p1), int16_t(c.p2)), c.want);
}

// 4 with 5 and 3 with 4 are allowed. 4 with 6 are not neighbours, 6 holds the obstacle, 2 is
// destroyed, and a cell never swaps with itself.
INSTANTIATE_TEST_SUITE_P(Cases, Swap,
    testing::Values(SwapCase { 4, 5, true }, SwapCase { 5, 4, true }, SwapCase { 3, 4, true },
        SwapCase { 4, 6, false }, SwapCase { 5, 6, false }, SwapCase { 1, 2, false },
        SwapCase { 4, 4, false }));

TEST(PlayerDice, RepairableSlotsAndOtherDice)
{
    BattleState s = battleWith();
    EXPECT_EQ(repairableSlots(s), 3);
    s.PartSpent(1) = kFlagTrue;
    s.Vehicle(3).HP = 0;
    // Slot 1 is spent and vehicle part 3 is at HP 0, leaving one of the three slots repairable.
    EXPECT_EQ(repairableSlots(s), 1);

    s.DiceCount = 1;
    // With one die shown, die 1 has no other shown die, while die 2 still finds die 1.
    EXPECT_FALSE(otherShownDie(s, 1));
    EXPECT_TRUE(otherShownDie(s, 2));
    s.DiceCount = 2;
    EXPECT_TRUE(otherShownDie(s, 1));
}

TEST(PlayerDice, ASlotActsOnTheTokenItsDieSelects)
{
    BattleState s = battleWith();
    s.Dice(2) = 4;
    s.PartDie(1) = 2; // "Пушка" A10_C20_A11_A11_NNN_F21: face 4
    EXPECT_EQ(slotToken(s, 1), (PartToken { u'A', 1, 1 }));
    s.Dice(2) = 6;
    // Die 2 showing 6 selects the last face, F21, read as the token F, 2, 1.
    EXPECT_EQ(slotToken(s, 1), (PartToken { u'F', 2, 1 }));
}

} // namespace
