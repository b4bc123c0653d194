// The enemy's decisions as functions of the state, without a window.

#include "battle_state_builder.h"

#include "game/enemy_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using game::test::battleWith;
using game::test::setHpAt;

// One row of the sort table: the values written to enemy dice 1 to 3 and the order sortEnemyDice
// must leave them in.
struct SortCase
{
    std::array<int16_t, 3> rolled;
    std::array<int16_t, 3> want;
};

// Google Test finds this PrintTo by argument lookup and uses it to name a failing parameter; only
// the rolled values are printed, the wanted order shows in the failed expectation.
void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << "rolled " << c.rolled[0] << ' ' << c.rolled[1] << ' ' << c.rolled[2];
}

class EnemyDiceSort : public testing::TestWithParam<SortCase>
{
};

TEST_P(EnemyDiceSort, Ascending)
{
    BattleState s = battleWith();
    for (int k = 1; k <= 3; ++k)
        s.Dice(k) = GetParam().rolled[size_t(k - 1)];
    // Die 4 is set beside the three enemy dice and must still hold its 9 after the sort.
    s.Dice(4) = 9;
    sortEnemyDice(s);
    EXPECT_EQ((std::array<int16_t, 3> { s.Dice(1), s.Dice(2), s.Dice(3) }), GetParam().want);
    EXPECT_EQ(s.Dice(4), 9) << "only the three enemy dice";
}

// The cases cover a shuffled roll, a descending roll, a repeated value and three equal dice.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyDiceSort,
    testing::Values(SortCase { { 6, 1, 3 }, { 1, 3, 6 } }, SortCase { { 3, 2, 1 }, { 1, 2, 3 } },
        SortCase { { 2, 2, 1 }, { 1, 2, 2 } }, SortCase { { 4, 4, 4 }, { 4, 4, 4 } }));

// The points of a token: catalogue card 1 "Бур" (H2_H1_1-_NN_WW_C1) and card 4 "Артиллерия"
// (NN_SS_RR_SS_WW_T1), with the flags that change them.
struct PointsCase
{
    const char *name;
    // card is a catalogue number and die a face index from 1 to 6; shield2 and shield3 set
    // ShieldSlot2 and ShieldSlot3, infantryInFront picks the column, cardHalfDown lowers the
    // card's HP and finalPhase sets FinalPhase.
    int card;
    int die;
    bool shield2;
    bool shield3;
    bool infantryInFront;
    bool cardHalfDown;
    bool finalPhase;
    int want;
};

void PrintTo(const PointsCase &c, std::ostream *os)
{
    *os << c.name;
}

class TokenPoints : public testing::TestWithParam<PointsCase>
{
};

TEST_P(TokenPoints, ScoreWhatTheTokenWouldDo)
{
    const PointsCase c = GetParam();
    // The infantry card (5) stands at 5 in the front row, or at 2 behind.
    BattleState s = c.infantryInFront ? battleWith({ 1, 2, 3, 4, 5, 6 }) : battleWith({ 1, 5, 3, 4, 2, 6 });
    s.ShieldSlot2 = c.shield2 ? kFlagTrue : kFlagFalse;
    s.ShieldSlot3 = c.shield3 ? kFlagTrue : kFlagFalse;
    s.FinalPhase = c.finalPhase ? kFlagTrue : kFlagFalse;
    // Only the retreat cases set this flag; it decides between 0 points at full hit points and 4
    // below half.
    if (c.cardHalfDown)
        s.EnemyCards(c.card).HP = 2; // of 6
    EXPECT_EQ(tokenPoints(s, int16_t(c.card), int16_t(c.die)), c.want);
}

// Card 1 face 1 "H2" scores 4 and drops to 0 behind a raised slot 2 shield, while face 6 "C1"
// keeps its 2 with both shields up; card 4 face 2 "SS" scores 2, 4 with card 5 alive in front and
// 0 under the slot 2 shield, and face 6 "T1" scores 2 unless slot 3 is shielded.
INSTANTIATE_TEST_SUITE_P(Cases, TokenPoints,
    testing::Values(PointsCase { "HullHit", 1, 1, false, false, false, false, false, 4 },
        PointsCase { "HullHitShielded", 1, 1, true, false, false, false, false, 0 },
        PointsCase { "Chaos", 1, 3, false, false, false, false, false, 2 },
        PointsCase { "Miss", 1, 4, false, false, false, false, false, 0 },
        PointsCase { "GunHitIgnoresShields", 1, 6, true, true, false, false, false, 2 },
        PointsCase { "RetreatAtFullHitPoints", 1, 5, false, false, false, false, false, 0 },
        PointsCase { "RetreatBelowHalf", 1, 5, false, false, false, true, false, 4 },
        PointsCase { "RetreatInTheFinalPhase", 1, 5, false, false, false, true, true, 0 },
        PointsCase { "SWithoutInfantry", 4, 2, false, false, false, false, false, 2 },
        PointsCase { "SWithInfantryInFront", 4, 2, false, false, true, false, false, 4 },
        PointsCase { "SShielded", 4, 2, true, false, true, false, false, 0 },
        PointsCase { "SideHit", 4, 6, false, false, false, false, false, 2 },
        PointsCase { "SideHitShielded", 4, 6, false, true, false, false, false, 0 },
        PointsCase { "Rotation", 4, 3, false, false, false, false, false, 0 }));

// Front row: "Бур" (H2_H1_1-_NN_WW_C1) at 4, the mine field (H2_NN_NN_H1_T1_NN) at 5 and
// "Артиллерия" (NN_SS_RR_SS_WW_T1) at 6; sorted dice 1, 2, 6.
struct ArrangementCase
{
    // r is the arrangement number given to arrangementScore, and want is written as the points of
    // the front positions added together.
    int r;
    bool mineDestroyed;
    int want;
};

void PrintTo(const ArrangementCase &c, std::ostream *os)
{
    *os << "arrangement " << c.r << (c.mineDestroyed ? ", mine field destroyed" : "");
}

class Arrangements : public testing::TestWithParam<ArrangementCase>
{
};

TEST_P(Arrangements, ScoreEveryLivingFrontCardForItsDie)
{
    // In this column card 1 stands at 4, card 6 at 5, card 4 at 6 and card 5 at 3, in the back
    // row. Arrangement 1 gives the sorted dice out in order: face 1 "H2" scores 4, the mine
    // field's face 2 "NN" 0 and face 6 "T1" 2, for 6.
    BattleState s = battleWith({ 2, 3, 5, 1, 6, 4 });
    s.Dice(1) = 1;
    s.Dice(2) = 2;
    s.Dice(3) = 6;
    if (GetParam().mineDestroyed)
        setHpAt(s, 5, 0);
    EXPECT_EQ(arrangementScore(s, int16_t(GetParam().r)), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Arrangements,
    testing::Values(ArrangementCase { 1, false, 4 + 0 + 2 }, ArrangementCase { 2, false, 2 + 4 + 2 },
        ArrangementCase { 2, true, 2 + 2 }, ArrangementCase { 3, false, 2 + 0 + 0 }));

TEST(Arrangements, HandTheDiceOutInTheRowsOrder)
{
    BattleState s = battleWith();
    s.Dice(1) = 1;
    s.Dice(2) = 2;
    s.Dice(3) = 6;
    // Arrangement 5 is the triple 3, 1, 2: die 1 takes the old die 3 (6), die 2 the old die 1 (1)
    // and die 3 the old die 2 (2).
    applyArrangement(s, 5); // 3, 1, 2
    EXPECT_EQ(
        (std::array<int16_t, 3> { s.Dice(1), s.Dice(2), s.Dice(3) }), (std::array<int16_t, 3> { 6, 1, 2 }));
}

TEST(FrontToken, TheCardAtThePositionForItsDie)
{
    BattleState s = battleWith({ 2, 3, 5, 1, 6, 4 });
    s.Dice(1) = 6;
    s.Dice(3) = 2;
    // Position p reads the face of Dice(p - 3): card 1 at 4 with die 6 gives "C1", and card 4 at 6
    // with die 2 gives "SS", whose second character is no digit and reads 0.
    EXPECT_EQ(frontToken(s, 4), (EnemyToken { u'C', 1 }));
    EXPECT_EQ(frontToken(s, 6), (EnemyToken { u'S', 0 }));
}

// Rotations of the card at p in the column 1 2 3 / 4 5 7, with the card at `dead` destroyed (0:
// none); when moverIsObstacle the mover is a mine field (catalogue card 6).
struct RotationCase
{
    // p is the front position that rotates, dead a position set to 0 HP, and left and right the
    // expected answers of the two checks.
    const char *name;
    int p;
    int dead;
    bool moverIsObstacle;
    bool left;
    bool right;
};

void PrintTo(const RotationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Rotations : public testing::TestWithParam<RotationCase>
{
};

TEST_P(Rotations, ApplyAsTheNeighboursAllow)
{
    const RotationCase c = GetParam();
    // Positions 4, 5 and 6 hold cards 4, 5 and 7. In these cases 4 never turns left and 6 never
    // turns right, a destroyed card at 5 blocks the moves that would cross it, and a mine field as
    // mover keeps the move right from 4 and left from 5 but loses right from 5 and left from 6.
    BattleState s = battleWith({ 1, 2, 3, 4, 5, 7 });
    if (c.dead != 0)
        setHpAt(s, c.dead, 0);
    // The mover's data is passed apart from its position, so an obstacle card's data can be tried
    // at p without changing the column.
    const EnemyCard &mover = c.moverIsObstacle ? s.EnemyCards(6) : s.EnemyCards(s.EnemyAt(c.p));
    EXPECT_EQ(leftRotationApplies(s, int16_t(c.p), mover), c.left);
    EXPECT_EQ(rightRotationApplies(s, int16_t(c.p), mover), c.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rotations,
    testing::Values(RotationCase { "AtFour", 4, 0, false, false, true },
        RotationCase { "AtFourNextDestroyed", 4, 5, false, false, false },
        RotationCase { "AtFourObstacleStillGoesRight", 4, 0, true, false, true },
        RotationCase { "AtFive", 5, 0, false, true, true },
        RotationCase { "AtFiveObstacle", 5, 0, true, true, false },
        RotationCase { "AtSix", 6, 0, false, true, false },
        RotationCase { "AtSixLeftDestroyed", 6, 5, false, false, false },
        RotationCase { "AtSixObstacle", 6, 0, true, false, false }));

TEST(Exchange, RefusedInTheFinalPartOrWithADestroyedCard)
{
    BattleState s = battleWith();
    // Position 5 starts open to exchange; at 0 HP it is refused while position 4 is still allowed,
    // and FinalPart then refuses position 4 as well.
    EXPECT_TRUE(exchangeAllowed(s, 5));
    setHpAt(s, 5, 0);
    EXPECT_FALSE(exchangeAllowed(s, 5));
    EXPECT_TRUE(exchangeAllowed(s, 4));
    s.FinalPart = kFlagTrue;
    EXPECT_FALSE(exchangeAllowed(s, 4));
}

TEST(InfantryInFront, OnlyAliveAndInTheFrontRow)
{
    // Card 5 counts only alive and in the front row: first alive at position 5, then at 0 HP, then
    // moved back to position 2.
    BattleState s = battleWith({ 1, 2, 3, 4, 5, 6 });
    EXPECT_TRUE(infantryInFront(s));
    setHpAt(s, 5, 0);
    EXPECT_FALSE(infantryInFront(s));
    s = battleWith({ 1, 5, 3, 4, 2, 6 });
    EXPECT_FALSE(infantryInFront(s));
}

} // namespace
