/*
 * Checks OneBasedArray and OneBasedArray2: indices run from 1 to the upper bound, elements start
 * value-initialised, both operator() and at() check bounds and throw PlatformError with
 * SubscriptOutOfRange, clear restores empty elements, and in the two-dimensional form each (row,
 * column) pair holds its own value.
 */
#include "game/one_based_array.h"

#include <gtest/gtest.h>

#include <QString>

using game::OneBasedArray;
using game::OneBasedArray2;
using platform::PlatformError;

TEST(OneBasedArray, IndexesFromOneToUpperAndStartsValueInitialised)
{
    OneBasedArray<int16_t, 4> dice;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(dice(i), 0);
    dice(1) = 5;
    dice.at(4) = 6;
    EXPECT_EQ(dice.at(1), 5);
    EXPECT_EQ(dice(4), 6);
}

TEST(OneBasedArray, IndexOutsideTheBoundsRaisesSubscriptOutOfRange)
{
    OneBasedArray<QString, 3> names;
    for (int bad : { 0, -1, 4, 1000 }) {
        try {
            // Writing through operator() at a bad index must throw before anything is assigned;
            // reaching FAIL means the index was accepted.
            names(bad) = QStringLiteral("x");
            FAIL() << "index " << bad << " was accepted";
        } catch (const PlatformError &error) {
            EXPECT_EQ(error.number(), PlatformError::SubscriptOutOfRange);
        }
        // std::as_const makes this call pick the const overload of at, so both overloads are
        // checked at every bad index.
        EXPECT_THROW(std::as_const(names).at(bad), PlatformError);
    }
}

TEST(OneBasedArray, ClearRestoresEmptyElements)
{
    OneBasedArray<QString, 2> names;
    names(2) = QStringLiteral("Пушка");
    names.clear();
    EXPECT_TRUE(names(2).isEmpty());
}

TEST(OneBasedArray2, RowMajorCellsAreDistinctAndCheckedOnBothAxes)
{
    OneBasedArray2<int16_t, 6, 3> table;
    for (int r = 1; r <= 6; ++r)
        for (int k = 1; k <= 3; ++k)
            table(r, k) = static_cast<int16_t>(10 * r + k);
    for (int r = 1; r <= 6; ++r)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(table.at(r, k), 10 * r + k);
    EXPECT_THROW(table(0, 1), PlatformError);
    EXPECT_THROW(table(7, 1), PlatformError);
    EXPECT_THROW(table(1, 0), PlatformError);
    EXPECT_THROW(table(1, 4), PlatformError);
}
