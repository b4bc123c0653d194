/*
 * Tests the conversion between OLE colour values and Qt colours. A fixed colour is stored as
 * 0x00BBGGRR, and a value with the high bit set is looked up in a system-colour palette. A
 * malformed value is refused by oleColorToBgr without writing its output, and oleColorToQColor
 * turns it into black.
 */
#include "platform/core/ole_color.h"

#include <gtest/gtest.h>

TEST(OleColor, FixedColoursAreBgr)
{
    // Red sits in the low byte, so 0x000000FF reads as (255, 0, 0); 0x00C0FFFF splits into R=FF,
    // G=FF, B=C0, giving (255, 255, 192).
    EXPECT_EQ(platform::oleColorToQColor(0x000000FFu), QColor(255, 0, 0));
    EXPECT_EQ(platform::oleColorToQColor(0x00C0FFFFu), QColor(255, 255, 192));
    EXPECT_EQ(platform::qColorToOleColor(QColor(0, 255, 0)), 0x0000FF00u);
}

TEST(OleColor, SystemColoursComeFromThePalette)
{
    uint32_t bgr = 0;
    ASSERT_TRUE(platform::oleColorToBgr(0x80000005u, &bgr)); // window background
    EXPECT_EQ(bgr, 0x00FFFFFFu);
    ASSERT_TRUE(platform::oleColorToBgr(0x80000008u, &bgr)); // window text
    EXPECT_EQ(bgr, 0x00000000u);
    ASSERT_TRUE(platform::oleColorToBgr(0x8000000Bu, &bgr)); // inactive border: light on the board
    EXPECT_GT(platform::oleColorToQColor(0x8000000Bu).lightness(), 200);
}

TEST(OleColor, MalformedValuesAreRefused)
{
    // The output is seeded with a marker so that the last check proves that none of the refused
    // values wrote to it.
    uint32_t bgr = 0x12345678u;
    EXPECT_FALSE(platform::oleColorToBgr(0x800000FFu, &bgr)); // no such system colour
    EXPECT_FALSE(platform::oleColorToBgr(0x80010005u, &bgr)); // stray bits
    EXPECT_FALSE(platform::oleColorToBgr(0x01000000u, &bgr)); // a palette index
    EXPECT_EQ(bgr, 0x12345678u);
    EXPECT_EQ(platform::oleColorToQColor(0x800000FFu), QColor(Qt::black));
}
