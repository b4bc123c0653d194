// AlphaImage: the property setters (equality, clamping, re-convert, fit, invalidate, announce),
// the extender fit, PixelARGB, Refresh, Repaint and LastError.

#include "alpha_image_host.h"

#include "platform/graphics/graphics_test.h"
#include "platform/picture/std_picture.h"

#include <functional>
#include <gtest/gtest.h>

using platform::picture::pictureFromImageAsBitmap;

namespace {

// How often the control recomposed (each composition raises OwnerDraw once).
int compositions(const AlphaImageHost &host)
{
    // Each composition raises exactly one OwnerDraw, so the count of recorded OwnerDraw events
    // serves as the count of compositions.
    return int(host.events.count(QStringLiteral("OwnerDraw")));
}

// set and get are member pointers, so one test body covers Opacity, Rotation and Zoom. start is
// set and painted first, given is the value under test, and stored is the value expected after any
// clamping.
struct FloatSetterCase
{
    const char *name;
    void (AlphaImage::*set)(float);
    float (AlphaImage::*get)() const;
    float start;
    float given;
    float stored;
    bool changes; // invalidates (recomposes) and announces
};

class FloatSetter : public ::testing::TestWithParam<FloatSetterCase>
{
};

// Turning the extender off keeps the fit from resizing the control, because a resize would add
// compositions and spoil the count.
TEST_P(FloatSetter, ComparesStoresInvalidatesAndAnnouncesAsTheTableSays)
{
    const FloatSetterCase &c = GetParam();
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setOffersControlExtender(false); // no fit: its resizes recompose too
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    (img.*c.set)(c.start);
    // Painting after start makes the counts below include only what the given value causes.
    host.grab();
    const int composedBefore = compositions(host);
    const int announcedBefore = img.propertyChangedCount();

    (img.*c.set)(c.given);
    host.grab();

    EXPECT_FLOAT_EQ((img.*c.get)(), c.stored);
    EXPECT_EQ(img.propertyChangedCount() - announcedBefore, c.changes ? 1 : 0);
    EXPECT_EQ(compositions(host) - composedBefore, c.changes ? 1 : 0);
}

// Opacity going from 1 to 1.5 stores 1 yet still changes, so the equality test compares the given
// value before clamping. Zoom stores negative and zero values as given.
INSTANTIATE_TEST_SUITE_P(Table, FloatSetter,
    ::testing::Values(FloatSetterCase { "OpacityAboveOneStoresOneButStillChanges", &AlphaImage::setOpacity,
                          &AlphaImage::Opacity, 1.0f, 1.5f, 1.0f, true },
        FloatSetterCase { "OpacityBelowZeroStoresZero", &AlphaImage::setOpacity, &AlphaImage::Opacity, 1.0f,
            -0.25f, 0.0f, true },
        FloatSetterCase { "OpacityRepeatedHalfIsFree", &AlphaImage::setOpacity, &AlphaImage::Opacity, 0.5f,
            0.5f, 0.5f, false },
        FloatSetterCase { "RotationIsNotNormalised", &AlphaImage::setRotation, &AlphaImage::Rotation, 0.0f,
            370.0f, 370.0f, true },
        FloatSetterCase { "RotationRepeatedIsFree", &AlphaImage::setRotation, &AlphaImage::Rotation, 90.0f,
            90.0f, 90.0f, false },
        FloatSetterCase {
            "ZoomNegativeIsStored", &AlphaImage::setZoom, &AlphaImage::Zoom, 1.0f, -2.0f, -2.0f, true },
        FloatSetterCase {
            "ZoomZeroIsStored", &AlphaImage::setZoom, &AlphaImage::Zoom, 1.0f, 0.0f, 0.0f, true },
        FloatSetterCase {
            "ZoomRepeatedIsFree", &AlphaImage::setZoom, &AlphaImage::Zoom, 2.0f, 2.0f, 2.0f, false }),
    [](const auto &info) { return std::string(info.param.name); });

// Reassigning the identical object skips everything: no reconversion, no announcement and no
// composition.
TEST(AlphaImageSetters, AssigningTheSamePictureObjectDoesNothing)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    const auto picture = pictureFromImageAsBitmap(markedImage(40, 40), false);
    img.setPicture(picture);
    host.grab();
    AlphaImage::GpBitmap *source = Access::sourceBitmap(img);
    const int announced = img.propertyChangedCount();
    const int composed = compositions(host);

    img.setPicture(img.Picture());
    host.grab();

    EXPECT_EQ(img.Picture(), picture); // the very object, shared
    EXPECT_EQ(Access::sourceBitmap(img), source);
    EXPECT_EQ(img.propertyChangedCount(), announced);
    EXPECT_EQ(compositions(host), composed);
}

// Two separately made but equal pictures are not compared by content, so the second one is
// converted into a new source bitmap and announced.
TEST(AlphaImageSetters, AnEqualButDistinctPictureIsConvertedAgain)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    AlphaImage::GpBitmap *source = Access::sourceBitmap(img);
    const int announced = img.propertyChangedCount();

    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));

    EXPECT_NE(Access::sourceBitmap(img), source);
    EXPECT_EQ(img.propertyChangedCount(), announced + 1);
}

// Clearing the picture drops the source bitmap and the key attributes, keeps the 40 x 30 size and
// composes once more, which gives a fully transparent result.
TEST(AlphaImageSetters, NoPictureEmptiesTheSlotsKeepsTheSizeAndRepaints)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 30), false));
    ASSERT_NE(Access::sourceBitmap(img), nullptr);
    ASSERT_NE(Access::keyAttributes(img), nullptr);
    const int composed = compositions(host);

    img.setPicture(nullptr);

    EXPECT_EQ(Access::sourceBitmap(img), nullptr);
    EXPECT_EQ(Access::keyAttributes(img), nullptr);
    EXPECT_DOUBLE_EQ(img.width(), 40);
    EXPECT_DOUBLE_EQ(img.height(), 30);
    EXPECT_EQ(compositions(host), composed + 1);
    EXPECT_EQ(img.PixelARGB(5, 5), 0u); // a transparent composition at run time
}

// With Stretch on there is no fit, so the size stays 40 x 30 through the zoom, the mask color and
// the rotation changes.
TEST(AlphaImageSetters, MaskColorReconvertsWithoutResizing)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 30), false));
    img.setStretch(true);
    img.setZoom(3); // stretched: no fit
    AlphaImage::GpImageAttributes *key = Access::keyAttributes(img);

    img.setMaskColor(0x00FF00); // green, the picture's ground
    img.setRotation(45);

    // A new mask color rebuilds the key attributes and makes a new object.
    EXPECT_NE(Access::keyAttributes(img), key);
    EXPECT_DOUBLE_EQ(img.width(), 40);
    EXPECT_DOUBLE_EQ(img.height(), 30);

    // -1 means no mask color, so no key attributes are kept at all.
    img.setMaskColor(-1);
    EXPECT_EQ(Access::keyAttributes(img), nullptr); // no key at all
}

// --- the extender fit ---

struct FitCase
{
    const char *name;
    bool twips;
    float zoom;
    double width; // in the container's units
    double height;
};

class ExtenderFit : public ::testing::TestWithParam<FitCase>
{
};

// The 50 x 50 starting size is replaced by the fit, which is zoom times the picture size in the
// container's units.
TEST_P(ExtenderFit, SizesTheExtenderToZoomTimesThePicture)
{
    const FitCase &c = GetParam();
    HostOptions options;
    options.twips = c.twips;
    options.controlPixels = { 50, 50 };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(173, 250), false));
    img.setZoom(c.zoom);

    EXPECT_DOUBLE_EQ(img.width(), c.width);
    EXPECT_DOUBLE_EQ(img.height(), c.height);
}

// In twips each pixel counts as 15, so 173 x 250 becomes 2595 x 3750. A zoom of -2 fits like 2,
// giving 346 x 500, and a zoom of 0 gives 0 x 0.
INSTANTIATE_TEST_SUITE_P(Table, ExtenderFit,
    ::testing::Values(FitCase { "PixelsZoomOne", false, 1, 173, 250 },
        FitCase { "TwipsZoomOne", true, 1, 2595, 3750 }, FitCase { "ZoomTwo", false, 2, 346, 500 },
        FitCase { "ZoomMinusTwoUsesItsAbsoluteValue", false, -2, 346, 500 },
        FitCase { "ZoomZeroGivesNothing", false, 0, 0, 0 }, FitCase { "TwipsZoomTwo", true, 2, 5190, 7500 }),
    [](const auto &info) { return std::string(info.param.name); });

// Turning Stretch off fits again at zoom 2, so 60 x 40 becomes 120 x 80.
TEST(AlphaImageFit, StretchNeverResizesAndTurningItOffResizesToZoom)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(60, 40), false));
    img.setStretch(true);
    img.setZoom(2);
    EXPECT_DOUBLE_EQ(img.width(), 60);
    EXPECT_DOUBLE_EQ(img.height(), 40);

    img.setStretch(false);
    EXPECT_DOUBLE_EQ(img.width(), 120);
    EXPECT_DOUBLE_EQ(img.height(), 80);
}

// With no extender interface, the control keeps the host's starting size of 173 x 250 and not 120
// x 80.
TEST(AlphaImageFit, AContainerWithoutTheControlExtenderInterfaceGetsNoSize)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setOffersControlExtender(false);
    img.setPicture(pictureFromImageAsBitmap(markedImage(60, 40), false));
    img.setZoom(2);
    EXPECT_DOUBLE_EQ(img.width(), 173);
    EXPECT_DOUBLE_EQ(img.height(), 250);
}

// 60 times 1e38 is 6e39, which is beyond the largest single-precision value, so the fit throws.
// The error goes to the caller and is not recorded, and the width stays 60.
TEST(AlphaImageFit, AZoomBeyondTheSingleRangeRaisesOverflowToTheCaller)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(60, 40), false));
    EXPECT_THROW(img.setZoom(1e38f), platform::PlatformError);
    EXPECT_TRUE(img.LastError().isEmpty()); // a property procedure records nothing
    EXPECT_DOUBLE_EQ(img.width(), 60);
}

// --- PixelARGB ---

TEST(AlphaImagePixels, ReadsNonPremultipliedArgbAndZeroOutside)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    EXPECT_EQ(img.PixelARGB(1, 1), 0xFF0000FFu);
    EXPECT_EQ(img.PixelARGB(30, 30), 0xFF00FF00u);
    EXPECT_EQ(img.PixelARGB(-1, 0), 0u);
    EXPECT_EQ(img.PixelARGB(40, 0), 0u);
}

// The written pixel goes into the composition and is painted as it is, without any announcement.
TEST(AlphaImagePixels, AWrittenPixelShowsUntilTheNextComposition)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    host.grab();
    const int announced = img.propertyChangedCount();

    img.setPixelARGB(20, 20, int32_t(0xFFFF0000u));
    EXPECT_EQ(img.PixelARGB(20, 20), 0xFFFF0000u);
    EXPECT_EQ(img.propertyChangedCount(), announced);
    EXPECT_EQ(host.controlSurface().pixel(20, 20), 0xFFFF0000u); // painted as it is

    // The value is set to 0.5 first because setting 0 straight away would equal the current
    // rotation and cause no recomposition.
    img.setRotation(0.5f); // recomposes from the picture
    img.setRotation(0);
    EXPECT_EQ(img.PixelARGB(20, 20), 0xFF00FF00u);
}

// At design time the composition makes no bitmap, and reading a pixel returns 0 without making
// one.
TEST(AlphaImagePixels, WithoutAComposableBitmapReadsZeroAtDesignTime)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setUserMode(false);
    img.setRotation(1); // the repaint composes again, at design time: no bitmap
    EXPECT_EQ(Access::composedBitmap(img), nullptr);
    EXPECT_EQ(img.PixelARGB(1, 1), 0u);
    EXPECT_EQ(Access::composedBitmap(img), nullptr);
}

// --- Refresh, Repaint, LastError ---

TEST(AlphaImageMethods, RepaintBeforeTheFirstPaintDoesNothing)
{
    HostOptions options;
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    img.form().hide(); // no paint can run
    img.setRotation(10);
    const int composed = compositions(host);
    img.Repaint();
    EXPECT_EQ(compositions(host), composed);
    EXPECT_FALSE(Access::isComposed(img));
}

TEST(AlphaImageMethods, RepaintRecomposesAndRaisesOwnerDrawAgain)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    host.grab();
    ASSERT_TRUE(Access::isComposed(img));
    const int composed = compositions(host);
    img.Repaint();
    EXPECT_EQ(compositions(host), composed + 1);
    EXPECT_TRUE(Access::isComposed(img));
}

// Refresh asks for a paint, and with AutoRedraw that paint draws from the cache, which stays
// alive.
TEST(AlphaImageMethods, RefreshWithAutoRedrawPaintsFromTheCacheItJustMade)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    img.setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    img.setAutoRedraw(true);
    host.grab();
    img.Refresh();
    // the paint that Refresh asked for could use the cache: it is kept and shows the picture
    EXPECT_NE(Access::redrawCache(img), nullptr);
    EXPECT_EQ(img.lastPaintedSurface().pixel(30, 30), 0xFF00FF00u);
    EXPECT_EQ(img.lastPaintedSurface().pixel(0, 0), 0xFF0000FFu);
}

// With a width of 0 there is nothing to cache, and this is not recorded as an error.
TEST(AlphaImageMethods, RefreshWithAutoRedrawOnAnEmptyControlMakesNoCache)
{
    HostOptions options;
    options.controlPixels = { 0, 20 };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    img.setAutoRedraw(true);
    img.Refresh();
    EXPECT_EQ(Access::redrawCache(img), nullptr);
    EXPECT_TRUE(img.LastError().isEmpty());
}

// Setting args[3] to 1e12 puts a width beyond the 32-bit range. The composition catches this and
// records "Overflow". A later clean composition does not clear it, so LastError keeps the last
// caught error until another one replaces it.
TEST(AlphaImageMethods, LastErrorStartsEmptyAndKeepsTheLastCaughtError)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    EXPECT_TRUE(img.LastError().isEmpty());
    // an OwnerDraw handler that hands back a width beyond 32 bits: the composition catches it
    host.onEvent(QStringLiteral("OwnerDraw"), [](std::vector<QVariant> &args) { args[3] = 1e12; });
    img.setRotation(5);
    host.grab();
    EXPECT_EQ(img.LastError(), QStringLiteral("Overflow"));

    host.onEvent(QStringLiteral("OwnerDraw"), [](std::vector<QVariant> &) {});
    img.setRotation(6);
    img.Refresh();
    EXPECT_EQ(img.LastError(), QStringLiteral("Overflow"));
}

} // namespace
