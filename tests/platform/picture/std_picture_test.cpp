/*
 * Tests the picture object itself. It covers HIMETRIC conversion both ways, pictures built from a
 * QImage as a bitmap or an icon, and pictures built from a QPicture recording as a metafile. It
 * checks how Render copies, scales, masks, blends or plays each of them into the fixture's
 * memory-DC Canvas. Render's source rectangle is in HIMETRIC, and a source that starts at the
 * picture's height with a negative height puts the picture upright. Further tests fix the limits:
 * HIMETRIC overflow, metafiles too large to play, rectangles whose edges leave the int range,
 * handle ownership through OleCreatePictureIndirect, and faults armed through pictureFaults, which
 * fire once.
 */
#include "picture_fixture.h"

#include "platform/core/platform_error.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace platform::picture {
namespace {

using StdPictureTest = PictureTest;

struct HimetricCase
{
    int32_t pixels;
    int32_t himetric;
};

class HimetricTable : public ::testing::TestWithParam<HimetricCase>
{
};

TEST_P(HimetricTable, ConvertsBothWays)
{
    EXPECT_EQ(pixelsToHimetric(GetParam().pixels), GetParam().himetric);
    EXPECT_EQ(himetricToPixels(GetParam().himetric), GetParam().pixels);
}

// Each pair converts exactly both ways at 2540 HIMETRIC per 96 pixels, rounded to nearest. 250 x
// 2540 / 96 = 6614.6 goes to 6615, 75 pixels give 1984.4 and go to 1984, and 6615 x 96 / 2540 =
// 250.02 comes back to 250.
INSTANTIATE_TEST_SUITE_P(Sizes, HimetricTable,
    ::testing::Values(HimetricCase { 173, 4577 }, HimetricCase { 250, 6615 }, HimetricCase { 75, 1984 },
        HimetricCase { 0, 0 }, HimetricCase { 96, 2540 }));

// Top row red, bottom row blue: shows which way up a picture lands.
QImage twoRows()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(0, 0, 255));
    return image;
}

TEST_F(StdPictureTest, BitmapPictureReportsItsSizeInHimetric)
{
    QImage image(173, 250, QImage::Format_RGB32);
    image.fill(Qt::white);
    // With false the stored pixels carry alpha byte 0, as the render test below shows. With true
    // they keep the image's alpha, as the scaling test shows.
    StdPicturePtr picture = pictureFromImageAsBitmap(image, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Type(), PICTYPE_BITMAP);
    EXPECT_NE(picture->Handle(), 0u);
    EXPECT_EQ(picture->Width(), 4577);
    EXPECT_EQ(picture->Height(), 6615);
    EXPECT_EQ(picture->pixelSize(), QSize(173, 250));
}

TEST_F(StdPictureTest, RenderWithTheUpsideDownSourcePutsTheBitmapUpright)
{
    StdPicturePtr picture = pictureFromImageAsBitmap(twoRows(), false);
    Canvas canvas(2, 2, 0x00FF00FF);
    ASSERT_EQ(
        picture->Render(canvas.dc, 0, 0, 2, 2, 0, picture->Height(), picture->Width(), -picture->Height()),
        S_OK);
    EXPECT_EQ(canvas.at(0, 0), 0x00FF0000u); // copied as stored: alpha byte 0
    EXPECT_EQ(canvas.at(1, 1), 0x000000FFu);

    // A positive source height draws it upside down.
    ASSERT_EQ(picture->Render(canvas.dc, 0, 0, 2, 2, 0, 0, picture->Width(), picture->Height()), S_OK);
    // Now the blue bottom row lands at canvas (0,0).
    EXPECT_EQ(canvas.at(0, 0), 0x000000FFu);
}

TEST_F(StdPictureTest, RenderScalesIntoTheDestination)
{
    StdPicturePtr picture = pictureFromImageAsBitmap(twoRows(), true);
    Canvas canvas(4, 4);
    // Each 2x2 source pixel covers a 2x2 block of the 4x4 canvas. So (3,1) is still in the red top
    // half and (0,2) is in the blue bottom half.
    ASSERT_EQ(
        picture->Render(canvas.dc, 0, 0, 4, 4, 0, picture->Height(), picture->Width(), -picture->Height()),
        S_OK);
    EXPECT_EQ(canvas.at(3, 1), 0xFFFF0000u); // the picture's own alpha comes along
    EXPECT_EQ(canvas.at(0, 2), 0xFF0000FFu);
}

TEST_F(StdPictureTest, RenderOfAnIconCutsItsMaskOutOfTheBackground)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 255, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    StdPicturePtr plain = pictureFromImageAsIcon(image, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Type(), PICTYPE_ICON);
    Canvas canvas(2, 1, 0x00FF00FF);
    ASSERT_EQ(
        plain->Render(canvas.dc, 0, 0, 2, 1, 0, plain->Height(), plain->Width(), -plain->Height()), S_OK);
    // The opaque green pixel is copied with alpha byte 0, and the fully transparent one leaves the
    // magenta fill untouched.
    EXPECT_EQ(canvas.at(0, 0), 0x0000FF00u);
    EXPECT_EQ(canvas.at(1, 0), 0x00FF00FFu);
}

TEST_F(StdPictureTest, RenderOfAnAlphaIconBlendsIt)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 128));
    StdPicturePtr icon = pictureFromImageAsIcon(image, true);
    Canvas canvas(1, 1, 0xFF0000FF);
    ASSERT_EQ(icon->Render(canvas.dc, 0, 0, 1, 1, 0, icon->Height(), icon->Width(), -icon->Height()), S_OK);
    const uint32_t value = canvas.at(0, 0);
    // Red at alpha 128 over opaque blue gives red about 255 x 128 / 255 = 128 and blue about 255 x
    // 127 / 255 = 127. The tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(int((value >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(value & 0xFF), 127, 2);
}

TEST_F(StdPictureTest, RenderPlaysAMetafileIntoTheRectangle)
{
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 4, 2), Qt::red); // top half of a 4x4 frame
    }
    for (bool enhanced : { true, false }) {
        // The frame is declared 4 x 4 though only 4 x 2 is painted, so the declared size, not the
        // painted area, sets the HIMETRIC width.
        StdPicturePtr picture = pictureFromRecording(recording, QSize(4, 4), enhanced);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Type(), enhanced ? PICTYPE_ENHMETAFILE : PICTYPE_METAFILE);
        EXPECT_EQ(picture->Width(), pixelsToHimetric(4));
        Canvas canvas(8, 8, 0x00FF00FF);
        ASSERT_EQ(picture->Render(
                      canvas.dc, 0, 0, 8, 8, 0, picture->Height(), picture->Width(), -picture->Height()),
            S_OK);
        // Played at twice the size, the red top half covers rows 0 to 3 of the 8 x 8 canvas, so
        // (7,3) is in the last red row and row 4 is background.
        EXPECT_EQ(canvas.at(7, 3), 0x00FF0000u);
        EXPECT_EQ(canvas.at(0, 4), 0x00FF00FFu); // the background shows where nothing was drawn
    }
}

struct PlayedSizeCase
{
    const char *name;
    int32_t cx;
    int32_t cy;
    bool fits;
};

class MetafileRenderSize : public StdPictureTest, public ::testing::WithParamInterface<PlayedSizeCase>
{
};

// A caller can ask before it makes pixels for a destination: the answer is Render's own.
TEST_P(MetafileRenderSize, FitsRenderAnswersAsRenderDoes)
{
    // cx and cy are the destination extents; the source is the whole picture, upright.
    const PlayedSizeCase &c = GetParam();
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 4, 4), Qt::red);
    }
    StdPicturePtr picture = pictureFromRecording(recording, QSize(4, 4));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->fitsRender(c.cx, c.cy, picture->Width(), -picture->Height()), c.fits);
    Canvas canvas(8, 8);
    const HRESULT rendered = picture->Render(
        canvas.dc, 0, 0, c.cx, c.cy, 0, picture->Height(), picture->Width(), -picture->Height());
    EXPECT_EQ(rendered, c.fits ? S_OK : E_OUTOFMEMORY);
    // Bitmaps are drawn from their own pixels, at any size.
    EXPECT_TRUE(pictureFromImageAsBitmap(twoRows(), false)->fitsRender(c.cx, c.cy, 1, -1));
}

// A side of 32768 pixels either way is refused. So is 30000 x 20000 = 600 million pixels, although
// each side stays under 32768. 8 x 8 fits. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Sizes, MetafileRenderSize,
    ::testing::Values(PlayedSizeCase { "Small", 8, 8, true },
        PlayedSizeCase { "OnePixelTooWide", 32768, 1, false },
        PlayedSizeCase { "MirroredTooTall", 1, -32768, false },
        PlayedSizeCase { "TooManyPixelsWithinEachSide", 30000, 20000, false }),
    [](const auto &info) { return std::string(info.param.name); });

// A metafile's size is only declared: one larger than Render plays gives no image rather than
// pixels for all of it (5 x 61.5 million pixels once meant 1.2 GB for an image box).
TEST_F(StdPictureTest, ToImageOfAMetafileTooLargeToPlayIsNull)
{
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 4, 4), Qt::red);
    }
    for (bool enhanced : { true, false }) {
        StdPicturePtr picture = pictureFromRecording(recording, QSize(5, 61507652), enhanced);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->toImage().isNull());
        // The 5 x 4 picture from the same recording still gives an image of its declared size, so
        // only the declared size decides.
        EXPECT_EQ(pictureFromRecording(recording, QSize(5, 4), enhanced)->toImage().size(), QSize(5, 4));
    }
}

// 100 million pixels are more HIMETRIC than 32 bits hold: making the picture raises overflow, and
// the metafile made for it goes with the raise (the fixture counts what is left).
TEST_F(StdPictureTest, APictureTooWideForHimetricRaisesOverflowAndLeavesNothing)
{
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 4, 4), Qt::red);
    }
    // Returns the number of the PlatformError that make raises, or 0 if make returns normally.
    // Exceptions of other types pass through.
    const auto raised = [](const std::function<void()> &make) {
        try {
            make();
        } catch (const PlatformError &error) {
            return error.number();
        }
        return 0;
    };
    for (bool enhanced : { true, false }) {
        SCOPED_TRACE(enhanced ? "enhanced" : "plain");
        // 100,000,000 x 2540 / 96 is about 2.65 billion, above the int32 maximum of 2,147,483,647.
        // The picture itself is discarded; TearDown then counts what is left.
        EXPECT_EQ(raised([&] { pictureFromRecording(recording, QSize(100'000'000, 1), enhanced); }),
            PlatformError::Overflow);
    }
}

TEST_F(StdPictureTest, RenderFailsForNoPictureADeadDCAndAnInjectedFailure)
{
    StdPicturePtr empty;
    PICTDESC desc;
    desc.picType = PICTYPE_NONE;
    // A PICTYPE_NONE description needs no handle and succeeds, giving a picture with nothing to
    // render.
    ASSERT_EQ(OleCreatePictureIndirect(&desc, false, &empty), S_OK);
    EXPECT_EQ(empty->Handle(), 0u);
    EXPECT_EQ(empty->Type(), PICTYPE_NONE);
    Canvas canvas(1, 1);
    // Rendering a picture with nothing in it fails with CTL_E_INVALIDPICTURE rather than drawing
    // nothing.
    EXPECT_EQ(empty->Render(canvas.dc, 0, 0, 1, 1, 0, 0, 1, -1), CTL_E_INVALIDPICTURE);

    StdPicturePtr picture = pictureFromImageAsBitmap(twoRows(), false);
    HDC dead = graphics::CreateCompatibleDC(nullptr);
    graphics::DeleteDC(dead);
    // A DC that has already been deleted is refused with E_INVALIDARG.
    EXPECT_EQ(picture->Render(dead, 0, 0, 1, 1, 0, 0, 1, -1), E_INVALIDARG);
    pictureFaults().arm(PictureOp::Render, E_OUTOFMEMORY);
    EXPECT_EQ(
        picture->Render(canvas.dc, 0, 0, 1, 1, 0, picture->Height(), picture->Width(), -picture->Height()),
        E_OUTOFMEMORY);
    // The armed fault is used up by one call, so the same Render succeeds next time.
    EXPECT_EQ(
        picture->Render(canvas.dc, 0, 0, 1, 1, 0, picture->Height(), picture->Width(), -picture->Height()),
        S_OK);
}

// A rectangle whose far edge leaves the int range, or whose extent has no positive counterpart,
// is refused before any int arithmetic on it, for every kind of picture; the canvas stays.
TEST_F(StdPictureTest, RenderRefusesARectangleWhoseFarEdgeIsNoInt)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Rectangle
    {
        int32_t x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc;
    };
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 2, 2), Qt::red);
    }
    const StdPicturePtr pictures[]
        = { pictureFromImageAsBitmap(twoRows(), false), pictureFromRecording(recording, QSize(2, 2), true) };
    for (const StdPicturePtr &picture : pictures) {
        const int32_t w = picture->Width(), h = picture->Height();
        // Each row breaks one rule. x of kMax - 1 plus cx 2 passes kMax, and y of kMin + 1 with cy
        // -2 passes below kMin. A cx, cy or cxSrc of kMin has no positive int. xSrc kMax plus
        // cxSrc w overflows, and ySrc kMin + 1 plus cySrc -h goes below kMin.
        const Rectangle rectangles[] = {
            { kMax - 1, 0, 2, 2, 0, h, w, -h },
            { 0, kMin + 1, 2, -2, 0, h, w, -h },
            { 0, 0, kMin, 2, 0, h, w, -h },
            { 0, 0, 2, kMin, 0, h, w, -h },
            { 0, 0, 2, 2, kMax, h, w, -h },
            { 0, 0, 2, 2, 0, kMin + 1, w, -h },
            { 0, 0, 2, 2, 0, h, kMin, -h },
        };
        for (const Rectangle &r : rectangles) {
            SCOPED_TRACE(testing::Message()
                << "type " << picture->Type() << " x " << r.x << " y " << r.y << " cx " << r.cx << " cy "
                << r.cy << " src " << r.xSrc << "," << r.ySrc << " " << r.cxSrc << "x" << r.cySrc);
            Canvas canvas(2, 2, 0x00FF00FF);
            EXPECT_EQ(picture->Render(canvas.dc, r.x, r.y, r.cx, r.cy, r.xSrc, r.ySrc, r.cxSrc, r.cySrc),
                E_INVALIDARG);
            // Both corners keep the magenta fill, so a refused call draws nothing.
            EXPECT_EQ(canvas.at(0, 0), 0x00FF00FFu);
            EXPECT_EQ(canvas.at(1, 1), 0x00FF00FFu);
        }
    }
}

// A metafile played nine times wider and cut from far to the right of it: the cut's start, 9 x
// xSrc pixels, is past 2^31 (it wrapped into the picture as an int) or near it (its far edge
// overflowed). Either draws as a cut just right of the picture does: none of its pixels.
TEST_F(StdPictureTest, RenderOfAMetafileCutFarOutsideDrawsNoneOfIt)
{
    QPicture recording;
    {
        QPainter painter(&recording);
        painter.fillRect(QRect(0, 0, 4, 2), Qt::red);
    }
    const StdPicturePtr picture = pictureFromRecording(recording, QSize(4, 4), true);
    const int32_t h = picture->Height();
    const auto canvasFor = [&](int32_t xSrc) {
        Canvas canvas(9, 8, 0x00FF00FF);
        // A destination 9 pixels wide for a source 1 HIMETRIC wide makes 9 pixels per HIMETRIC
        // unit, so xSrc lands at 9 x xSrc pixels.
        EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 9, 8, xSrc, h, 1, -h), S_OK);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x)
                pixels.push_back(canvas.at(x, y));
        return pixels;
    };
    const std::vector<uint32_t> justOutside = canvasFor(picture->Width() + 10);
    // The cut just right of the picture draws no red, and the far cuts must leave the canvas
    // exactly as this one does.
    EXPECT_EQ(std::count(justOutside.begin(), justOutside.end(), 0x00FF0000u), 0);
    // 238609294 x 9 = 2,147,483,646, two under the int32 maximum, so the far edge of that cut
    // overflows. 477218588 x 9 = 4,294,967,292 = 2^32 - 4, which would wrap to -4 as an int32 and
    // fall inside the picture.
    for (const int32_t farOutside : { 238609294, 477218588 }) {
        SCOPED_TRACE(farOutside);
        EXPECT_EQ(canvasFor(farOutside), justOutside);
    }
}

TEST_F(StdPictureTest, OwnedHandleGoesWithThePictureAndAnUnownedOneStays)
{
    graphics::HBITMAP owned = graphics::CreateBitmap(2, 2, 1, 32, nullptr);
    graphics::HBITMAP kept = graphics::CreateBitmap(2, 2, 1, 32, nullptr);
    {
        StdPicturePtr a, b;
        PICTDESC desc;
        desc.picType = PICTYPE_BITMAP;
        desc.bmp = { owned, nullptr };
        ASSERT_EQ(OleCreatePictureIndirect(&desc, true, &a), S_OK);
        // Copying the pointer shares the one picture, so the owned bitmap goes only when the last
        // reference does.
        StdPicturePtr shared = a; // a counted reference, the same object
        EXPECT_EQ(shared.get(), a.get());
        // A second owner would destroy the handle twice.
        StdPicturePtr twice;
        // a already owns the handle, so a second owning picture of it is refused and twice stays
        // null.
        EXPECT_EQ(OleCreatePictureIndirect(&desc, true, &twice), E_INVALIDARG);
        EXPECT_FALSE(twice);
        desc.bmp = { kept, nullptr };
        ASSERT_EQ(OleCreatePictureIndirect(&desc, false, &b), S_OK);
        // Both bitmaps are alive while a and b exist.
        EXPECT_EQ(graphics::test::liveObjects().gdiBitmaps, 2);
    }
    // Leaving the scope frees a, which owned its bitmap and deleted it. b did not own kept, so
    // kept survives and is deleted here for TearDown's count to reach 0.
    EXPECT_EQ(graphics::test::liveObjects().gdiBitmaps, 1);
    EXPECT_TRUE(graphics::DeleteObject(kept));
}

TEST_F(StdPictureTest, CreationRefusesBadDescriptions)
{
    StdPicturePtr picture;
    EXPECT_EQ(OleCreatePictureIndirect(nullptr, false, &picture), E_POINTER);
    PICTDESC desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp = { nullptr, nullptr };
    // A null output pointer is refused with E_POINTER even though the null handle would otherwise
    // give E_INVALIDARG, so the output pointer is checked first.
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, nullptr), E_POINTER);
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, &picture), E_INVALIDARG);
    graphics::HBITMAP dead = graphics::CreateBitmap(1, 1, 1, 32, nullptr);
    graphics::DeleteObject(dead);
    desc.bmp = { dead, nullptr };
    // A handle that has already been deleted is refused just as a null one is.
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, &picture), E_INVALIDARG);
    desc.picType = 7;
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, &picture), E_INVALIDARG);
    desc.picType = PICTYPE_NONE;
    desc.cbSizeofstruct = 3;
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, &picture), E_INVALIDARG);
    // Put back to 16 so the description passes and the call reaches the armed fault.
    desc.cbSizeofstruct = 16;
    pictureFaults().arm(PictureOp::OleCreatePictureIndirect, E_OUTOFMEMORY);
    EXPECT_EQ(OleCreatePictureIndirect(&desc, false, &picture), E_OUTOFMEMORY);
    // A failed creation leaves the output pointer empty.
    EXPECT_FALSE(picture);
}

TEST_F(StdPictureTest, ToImageShowsAPlainBitmapOpaque)
{
    StdPicturePtr picture = pictureFromImageAsBitmap(twoRows(), false);
    const QImage image = picture->toImage();
    // A bitmap made with false stores alpha 0, yet toImage reads it as opaque.
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF0000FFu);
}

} // namespace
} // namespace platform::picture
