/*
 * Resets a filled and altered BattleState with clear() and requires it to equal a
 * default-constructed one. Checks that flags are 16-bit with true stored as -1, and that the
 * indexed accessors throw PlatformError just past their declared bounds.
 */
#include "game/battle_state.h"

#include "game/catalogues.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

TEST(BattleState, ClearEmptiesEveryFieldLikeTheFirstStart)
{
    BattleState state;
    fillPartCatalogue(state);
    fillEnemyCatalogue(state);
    fillArrangements(state);
    state.Vehicle(3).HP = -1;
    state.EnemyAt(6) = 9;
    state.FinalPhase = kFlagTrue;
    state.UIMode = 3;
    state.clear();
    EXPECT_EQ(state, BattleState {});
    EXPECT_TRUE(state.PartCards(1).Name.isEmpty());
    EXPECT_EQ(state.Arrangements(6, 3), 0);
}

TEST(BattleState, FlagsAreSixteenBitZeroOrMinusOne)
{
    BattleState state;
    static_assert(std::is_same_v<decltype(state.FinalPhase), int16_t>);
    static_assert(std::is_same_v<decltype(state.EnemyCards(1).Weight), float>);
    EXPECT_EQ(kFlagTrue, -1);
    EXPECT_EQ(state.AIEnabled, kFlagFalse);
}

TEST(BattleState, ArraysHaveTheirDeclaredBounds)
{
    BattleState state;
    EXPECT_NO_THROW(state.EnemyAt(12));
    EXPECT_THROW(state.EnemyAt(13), platform::PlatformError);
    // PartDie reaches index 4 while PartSpent stops at 3, so the two arrays have different upper
    // bounds; Vehicle starts at 1, so index 0 throws.
    EXPECT_NO_THROW(state.PartDie(4));
    EXPECT_THROW(state.PartSpent(4), platform::PlatformError);
    EXPECT_THROW(state.Vehicle(0), platform::PlatformError);
    EXPECT_THROW(state.PartCards(6), platform::PlatformError);
    EXPECT_THROW(state.Arrangements(6, 4), platform::PlatformError);
}

} // namespace
