/*
 * Tests PictureClip, which cuts a picture sheet into a grid of Rows by Cols cells and hands out
 * each cell by index through GraphicCell. The grid is sized with setRows and setCols, and the
 * sheet is set with setPicture. Cell size is the sheet size divided by the grid, rounded down. The
 * tests cover cell contents and size, row-by-row numbering, the errors for bad indexes, a missing
 * sheet or a too-fine grid, and the bundled die sheet.
 */
#include "platform/picclip/picture_clip.h"

#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

#include <QImage>

using platform::PlatformError;
using platform::picclip::PictureClip;
using namespace platform::picture;

namespace {

// A 30 x 193 sheet like the die faces: six bands of 32 rows, each its own colour, plus one
// leftover row in magenta.
QImage bandedSheet()
{
    // Each pixel's colour encodes its position: red is 40 times the band number, green is the
    // column and blue is 200. For example, row 100 lies in band 3 and has red 120.
    QImage sheet(30, 193, QImage::Format_RGB32);
    for (int y = 0; y < 193; ++y)
        for (int x = 0; x < 30; ++x)
            sheet.setPixel(x, y, y >= 192 ? qRgb(255, 0, 255) : qRgb(40 * (y / 32), x, 200));
    return sheet;
}

PictureClip dieClip()
{
    PictureClip clip;
    clip.setRows(6);
    clip.setCols(1);
    clip.setPicture(pictureFromImageAsBitmap(bandedSheet(), false));
    return clip;
}

class PictureClipCell : public testing::TestWithParam<int>
{
};

TEST_P(PictureClipCell, IsANewThirtyByThirtyTwoBitmapOfItsBand)
{
    const int index = GetParam();
    const PictureClip clip = dieClip();
    const StdPicturePtr cell = clip.GraphicCell(int16_t(index));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Type(), PICTYPE_BITMAP);
    EXPECT_TRUE(cell->ownsHandle());
    EXPECT_EQ(cell->pixelSize(), QSize(30, 32));
    EXPECT_EQ(cell->Width(), pixelsToHimetric(30));
    EXPECT_EQ(cell->Height(), pixelsToHimetric(32));
    const QImage pixels = cell->toImage();
    for (int y : { 0, 31 })
        for (int x : { 0, 29 })
            EXPECT_EQ(pixels.pixel(x, y) | 0xFF000000u, qRgb(40 * index, x, 200)) << x << "," << y;
    EXPECT_NE(clip.GraphicCell(int16_t(index)), cell) << "every read makes a new picture";
}

INSTANTIATE_TEST_SUITE_P(Faces, PictureClipCell, testing::Range(0, 6));

TEST(PictureClip, CellSizeIsTheWholePartOfTheSheetDividedByTheGrid)
{
    const PictureClip clip = dieClip();
    EXPECT_EQ(clip.CellWidth(), 30);
    EXPECT_EQ(clip.CellHeight(), 32); // 193 / 6: the last row belongs to no cell
    // Cell 5 covers sheet rows 160 to 191, so its row 31 is sheet row 191 and the magenta row 192
    // must not appear.
    const QImage last = clip.GraphicCell(5)->toImage();
    for (int x = 0; x < 30; ++x)
        EXPECT_NE(last.pixel(x, 31) | 0xFF000000u, qRgb(255, 0, 255));
}

TEST(PictureClip, IndexOutsideTheGridRaisesSubscriptOutOfRange)
{
    const PictureClip clip = dieClip();
    // With 6 x 1 cells the valid indexes are 0 to 5, so -1, 6 and 100 each raise
    // SubscriptOutOfRange.
    for (int bad : { -1, 6, 100 }) {
        try {
            clip.GraphicCell(int16_t(bad));
            FAIL() << bad;
        } catch (const PlatformError &error) {
            EXPECT_EQ(error.number(), PlatformError::SubscriptOutOfRange);
        }
    }
}

TEST(PictureClip, CellsAreNumberedRowByRowOnAWiderGrid)
{
    QImage sheet(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            sheet.setPixel(x, y, qRgb(10 * (y * 4 + x), 0, 0));
    PictureClip clip;
    clip.setRows(2);
    clip.setCols(4);
    clip.setPicture(pictureFromImageAsBitmap(sheet, false));
    for (int i = 0; i < 8; ++i) {
        const QImage cell = clip.GraphicCell(int16_t(i))->toImage();
        ASSERT_EQ(cell.size(), QSize(1, 1));
        EXPECT_EQ(qRed(cell.pixel(0, 0)), 10 * i);
    }
}

TEST(PictureClip, WithoutASheetOrWithCellsSmallerThanAPixelThereIsNoPicture)
{
    PictureClip empty;
    empty.setRows(6);
    try {
        empty.GraphicCell(0);
        FAIL();
    } catch (const PlatformError &error) {
        // With no picture set, GraphicCell raises error number 481.
        EXPECT_EQ(error.number(), 481);
    }
    PictureClip fine;
    fine.setRows(200); // finer than the 193 rows of the sheet
    fine.setPicture(pictureFromImageAsBitmap(bandedSheet(), false));
    // 193 / 200 rounds down to 0, so cells have no height and GraphicCell throws.
    EXPECT_EQ(fine.CellHeight(), 0);
    EXPECT_THROW(fine.GraphicCell(0), PlatformError);
}

TEST(PictureClip, GridOfLessThanOneIsRefusedAndChangesNothing)
{
    PictureClip clip;
    clip.setRows(6);
    // Rejected values leave the earlier 6 rows and the default single column in place.
    EXPECT_THROW(clip.setRows(0), PlatformError);
    EXPECT_THROW(clip.setCols(-1), PlatformError);
    EXPECT_EQ(clip.Rows(), 6);
    EXPECT_EQ(clip.Cols(), 1);
}

TEST(PictureClip, TheDieSheetOfTheGameCutsIntoSixFaces)
{
    PictureClip clip;
    clip.setRows(6);
    // Loads the sheet from a Qt resource path, so the asset has to be built into the test's
    // resources.
    clip.setPicture(LoadPicture(QStringLiteral(":/assets/dice.bmp")));
    EXPECT_EQ(clip.Picture()->pixelSize(), QSize(30, 193));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(clip.GraphicCell(int16_t(i))->pixelSize(), QSize(30, 32));
    // The first and last faces differ, so the cut does not return the same cell for every index.
    EXPECT_NE(clip.GraphicCell(0)->toImage(), clip.GraphicCell(5)->toImage());
}

} // namespace
