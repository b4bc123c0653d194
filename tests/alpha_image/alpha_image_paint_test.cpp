// AlphaImage: composition read back through PixelARGB, and the painted pixels of the control, with
// and without AutoRedraw, in the design environment and at run time, and every failure path.

#include "alpha_image_host.h"

#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/std_picture.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace gfx = platform::graphics;
using platform::picture::pictureFromImageAsBitmap;

namespace {

// ARGB values: alpha in the top byte, then red, green and blue, so kBlue is opaque blue.
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

int alphaOf(uint32_t argb)
{
    // Example: alphaOf(0xFF0000FF) is 255; a keyed pixel reads 0.
    return int(argb >> 24);
}

// A host whose control keeps its own size (the extender offers no fit), 40 x 40 pixels.
struct FixedHost
{
    FixedHost(QSize size = QSize(40, 40))
        : host([size] {
            HostOptions o;
            o.controlPixels = size;
            return o;
        }())
    {
        // Without the extender's fit, the control keeps the size it was placed with, so control
        // pixels equal picture pixels for a 40 x 40 picture.
        host.image().setOffersControlExtender(false);
    }
    AlphaImage &img() { return host.image(); }
    AlphaImageHost host;
};

TEST(AlphaImageComposition, TheColourKeyIsTransparent)
{
    FixedHost f;
    QImage image = markedImage(40, 40);
    // The magenta pixel is expected to be keyed out with no mask colour set, while its neighbour
    // keeps the picture's green.
    image.setPixel(20, 20, qRgb(255, 0, 255));
    f.img().setPicture(pictureFromImageAsBitmap(image, false));
    EXPECT_EQ(alphaOf(f.img().PixelARGB(20, 20)), 0);
    EXPECT_EQ(f.img().PixelARGB(21, 20), kGreen);
    // The painted surface agrees with PixelARGB at the keyed pixel.
    EXPECT_EQ(alphaOf(f.host.controlSurface().pixel(20, 20)), 0);
}

TEST(AlphaImageComposition, RotationNinetyMovesTheMarkToTheTopRight)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    ASSERT_EQ(f.img().PixelARGB(1, 1), kBlue);
    f.img().setRotation(90);
    // A quarter turn about the centre carries the 4 x 4 mark from the top-left corner to the
    // top-right, so (38, 1) is blue and (1, 1) green.
    EXPECT_EQ(f.img().PixelARGB(38, 1), kBlue);
    EXPECT_EQ(f.img().PixelARGB(1, 1), kGreen);
    EXPECT_EQ(f.host.controlSurface().pixel(38, 1), kBlue);
}

struct ZoomCase
{
    const char *name;
    int pictureSide; // a square picture with a blue mark of a tenth of its side
    float zoom;
    bool stretch;
    QPoint blue; // a point expected blue
    QPoint green;
    QPoint clear; // a point expected transparent (x < 0: none)
};

class ZoomedComposition : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(ZoomedComposition, PlacesThePictureAboutTheCentre)
{
    const ZoomCase &c = GetParam();
    FixedHost f;
    f.img().setStretch(c.stretch);
    f.img().setZoom(c.zoom);
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(c.pictureSide, c.pictureSide), false));
    EXPECT_EQ(f.img().PixelARGB(c.blue.x(), c.blue.y()), kBlue);
    EXPECT_EQ(f.img().PixelARGB(c.green.x(), c.green.y()), kGreen);
    if (c.clear.x() >= 0) {
        EXPECT_EQ(alphaOf(f.img().PixelARGB(c.clear.x(), c.clear.y())), 0);
    }
}

// Worked placements in the 40 x 40 control: a 20 pixel picture at zoom 1 spans 10 to 29 with its 2
// pixel mark at 10 and 11, leaving (5, 5) clear; zoom 2 or -2 spans the whole control with a 4
// pixel mark covering (2, 2); zoom 0 and the bound 0.0001 fall back to own size; a 40 pixel
// picture at zoom 0.5 lands as in the zoom 1 case; stretch fills the control whatever the zoom.
INSTANTIATE_TEST_SUITE_P(Table, ZoomedComposition,
    // the 40 x 40 control's centre is (20, 20)
    ::testing::Values(ZoomCase { "ZoomOneCentres", 20, 1, false, { 10, 10 }, { 20, 20 }, { 5, 5 } },
        ZoomCase { "ZoomTwoFills", 20, 2, false, { 2, 2 }, { 20, 20 }, { -1, -1 } },
        ZoomCase { "ZoomMinusTwoUsesTheAbsoluteValue", 20, -2, false, { 2, 2 }, { 20, 20 }, { -1, -1 } },
        ZoomCase { "ZoomZeroDrawsAtOwnSize", 20, 0, false, { 10, 10 }, { 20, 20 }, { 5, 5 } },
        ZoomCase { "ZoomAtTheBoundDrawsAtOwnSize", 20, 0.0001f, false, { 10, 10 }, { 20, 20 }, { 5, 5 } },
        ZoomCase { "ZoomHalfShrinks", 40, 0.5f, false, { 10, 10 }, { 20, 20 }, { 5, 5 } },
        ZoomCase { "StretchIgnoresZoomAndFills", 20, 3, true, { 2, 2 }, { 38, 38 }, { -1, -1 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageComposition, AZoomJustAboveTheBoundShrinksThePictureAway)
{
    FixedHost f;
    // 0.00011 is just above the bound, so it is applied, and the picture shrinks to nothing at the
    // centre and at the former mark.
    f.img().setZoom(0.00011f);
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(20, 20), false));
    EXPECT_EQ(alphaOf(f.img().PixelARGB(20, 20)), 0);
    EXPECT_EQ(alphaOf(f.img().PixelARGB(10, 10)), 0);
}

TEST(AlphaImageComposition, OddClientWidthsLandHalfAPixelRightEvenOnesLeft)
{
    // -86.5 goes to the even -86: the picture starts half a pixel right of the client's left
    // edge; at 175 pixels -87.5 goes to -88: half a pixel left, so its right column is the half one
    for (int width : { 173, 175 }) {
        FixedHost f(QSize(width, 20));
        QImage solid(width, 20, QImage::Format_RGB32);
        solid.fill(QColor(0, 255, 0));
        f.img().setPicture(pictureFromImageAsBitmap(solid, false));
        const int left = alphaOf(f.img().PixelARGB(0, 10));
        const int right = alphaOf(f.img().PixelARGB(width - 1, 10));
        if (width == 173) {
            EXPECT_LT(left, 255) << width;
            EXPECT_EQ(right, 255) << width;
        } else {
            EXPECT_EQ(left, 255) << width;
            EXPECT_LT(right, 255) << width;
        }
    }
}

TEST(AlphaImageComposition, OwnerDrawWithClientWidthZeroLeavesOnlyItsOwnDrawing)
{
    FixedHost f;
    QVariantList entry;
    // The handler clears the composition's graphics to red, then sets the client width argument to
    // 0, so the control draws nothing over it; args[1] to args[4] arrive as 0, 0, 40, 40 and
    // args[5] carries the source bitmap.
    f.host.onEvent(QStringLiteral("OwnerDraw"), [&entry](std::vector<QVariant> &args) {
        entry = { args[1], args[2], args[3], args[4], args[5] };
        gfx::GdipGraphicsClear(AlphaImage::graphicsOf(args[0]), 0xFFFF0000u);
        args[3] = 0;
    });
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    EXPECT_EQ(f.img().PixelARGB(1, 1), 0xFFFF0000u);
    EXPECT_EQ(f.img().PixelARGB(30, 30), 0xFFFF0000u);
    ASSERT_EQ(entry.size(), 5);
    EXPECT_EQ(entry[0].toInt(), 0);
    EXPECT_EQ(entry[1].toInt(), 0);
    EXPECT_EQ(entry[2].toInt(), 40);
    EXPECT_EQ(entry[3].toInt(), 40);
    EXPECT_NE(AlphaImage::bitmapOf(entry[4]), nullptr); // the source bitmap
}

TEST(AlphaImageComposition, OwnerDrawShiftMovesThePicture)
{
    FixedHost f;
    // Raising args[1] to 10 shifts the picture 10 pixels right: column 5 is left uncovered, and
    // the mark now spans 10 to 13, so (11, 1) is blue.
    f.host.onEvent(QStringLiteral("OwnerDraw"), [](std::vector<QVariant> &args) { args[1] = 10; });
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    EXPECT_EQ(alphaOf(f.img().PixelARGB(5, 20)), 0);
    EXPECT_EQ(f.img().PixelARGB(11, 1), kBlue);
}

// --- painting ---

TEST(AlphaImagePainting, OpacityHalfHalvesEveryAlpha)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    f.img().setOpacity(0.5f);
    // Half opacity scales each alpha of the painted surface: 255 x 0.5 = 127.5, so 128 within one;
    // the composition read by PixelARGB keeps full alpha.
    const QImage surface = f.host.controlSurface();
    EXPECT_NEAR(qAlpha(surface.pixel(30, 30)), 128, 1);
    EXPECT_NEAR(qAlpha(surface.pixel(1, 1)), 128, 1);
    EXPECT_EQ(f.img().PixelARGB(30, 30), kGreen); // the composed picture itself stays opaque
}

TEST(AlphaImagePainting, OpacityZeroShowsNothing)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    f.img().setOpacity(0);
    EXPECT_EQ(qAlpha(f.host.controlSurface().pixel(30, 30)), 0);
}

TEST(AlphaImagePainting, TheFormShowsThePictureWhereTheControlStands)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    const QImage client = f.host.grab();
    // The control stands at (10, 10) in the client, so control pixel (1, 1) is client pixel (11,
    // 11).
    EXPECT_EQ(client.pixel(10 + 1, 10 + 1), kBlue);
    EXPECT_EQ(client.pixel(10 + 30, 10 + 30), kGreen);
}

TEST(AlphaImagePainting, AutoRedrawReusesItsCacheWithoutANewOwnerDraw)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    f.img().setAutoRedraw(true);
    f.host.grab();
    // The first grab after AutoRedraw is turned on builds the cache; a later paint must reuse the
    // same handle and raise no OwnerDraw.
    const AlphaImage::HBITMAP cache = Access::redrawCache(f.img());
    ASSERT_NE(cache, nullptr);
    const int composed = int(f.host.events.count(QStringLiteral("OwnerDraw")));
    const QImage surface = f.host.controlSurface();
    EXPECT_EQ(int(f.host.events.count(QStringLiteral("OwnerDraw"))), composed);
    EXPECT_EQ(Access::redrawCache(f.img()), cache);
    EXPECT_EQ(surface.pixel(1, 1), kBlue);
    EXPECT_EQ(surface.pixel(30, 30), kGreen);
}

struct ModeCase
{
    const char *name;
    bool userMode;
    bool autoRedraw;
    bool outline;
};

class PaintWithoutPicture : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(PaintWithoutPicture, DrawsTheOutlineOnlyWhileDesigning)
{
    const ModeCase &c = GetParam();
    FixedHost f;
    f.img().setUserMode(c.userMode);
    f.img().setAutoRedraw(c.autoRedraw);
    // Any property change forces a paint; with no picture, design mode draws a black outline on
    // the border pixels and leaves the inside transparent.
    f.img().setRotation(1); // invalidate
    const QImage surface = f.host.controlSurface();
    EXPECT_EQ(surface.pixel(0, 0) == 0xFF000000u, c.outline);
    EXPECT_EQ(surface.pixel(39, 39) == 0xFF000000u, c.outline);
    EXPECT_EQ(surface.pixel(39, 0) == 0xFF000000u, c.outline);
    EXPECT_EQ(qAlpha(surface.pixel(20, 20)), 0); // an outline, not a fill
    // An outline paint also leaves no composed bitmap and no cache, while at run time AutoRedraw
    // keeps a cache even without a picture.
    EXPECT_EQ(Access::composedBitmap(f.img()) == nullptr, c.outline);
    if (c.outline) {
        EXPECT_EQ(Access::redrawCache(f.img()), nullptr); // dropped, so the next paint builds it anew
    } else if (c.autoRedraw) {
        EXPECT_NE(Access::redrawCache(f.img()), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaintWithoutPicture,
    ::testing::Values(ModeCase { "DesignDirect", false, false, true },
        ModeCase { "DesignAutoRedraw", false, true, true }, ModeCase { "RunTimeDirect", true, false, false },
        ModeCase { "RunTimeAutoRedraw", true, true, false }),
    [](const auto &info) { return std::string(info.param.name); });

// --- failures of the composition and painting ---

struct CompositionFailureCase
{
    const char *name;
    gfx::GraphicsOp operation;
    bool attributes; // pvPrepareAttribs rather than pvPrepareBitmap
};

class CompositionFailure : public ::testing::TestWithParam<CompositionFailureCase>
{
};

TEST_P(CompositionFailure, LeavesTheSlotAndLastErrorAsTheyWere)
{
    const CompositionFailureCase &c = GetParam();
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    // Rotation 30 makes the composition reach the rotate, translate and scale calls; the pending
    // check below confirms each armed call is hit.
    f.img().setRotation(30);
    f.host.grab();
    AlphaImage::GpBitmap *composed = Access::composedBitmap(f.img());
    AlphaImage::GpImageAttributes *opacity = Access::opacityAttributes(f.img());
    ASSERT_NE(composed, nullptr);
    ASSERT_NE(opacity, nullptr);
    // The live object count taken before the fault must come back unchanged, so partial work of a
    // failed step is released.
    const int before = gfx::test::liveObjects().total();

    // The fault is armed on the next call of the case's operation and returns OutOfMemory.
    gfx::graphicsFaults().arm(c.operation, gfx::GpStatus::OutOfMemory);
    const bool done
        = c.attributes ? Access::pvPrepareAttribs(f.img(), 0.5f) : Access::pvPrepareBitmap(f.img());

    EXPECT_FALSE(done);
    EXPECT_EQ(gfx::graphicsFaults().pending(), 0) << "the operation was never called";
    // A failed preparation leaves the existing composed bitmap and opacity attributes in their
    // slots and records no LastError.
    EXPECT_EQ(Access::composedBitmap(f.img()), composed);
    EXPECT_EQ(Access::opacityAttributes(f.img()), opacity);
    EXPECT_TRUE(f.img().LastError().isEmpty());
    EXPECT_EQ(gfx::test::liveObjects().total(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, CompositionFailure,
    ::testing::Values(
        CompositionFailureCase { "NewBitmap", gfx::GraphicsOp::GdipCreateBitmapFromScan0, false },
        CompositionFailureCase { "Graphics", gfx::GraphicsOp::GdipGetImageGraphicsContext, false },
        CompositionFailureCase { "Interpolation", gfx::GraphicsOp::GdipSetInterpolationMode, false },
        CompositionFailureCase { "Dimension", gfx::GraphicsOp::GdipGetImageDimension, false },
        CompositionFailureCase { "Rotate", gfx::GraphicsOp::GdipRotateWorldTransform, false },
        CompositionFailureCase { "Translate", gfx::GraphicsOp::GdipTranslateWorldTransform, false },
        CompositionFailureCase { "Scale", gfx::GraphicsOp::GdipScaleWorldTransform, false },
        CompositionFailureCase { "Draw", gfx::GraphicsOp::GdipDrawImageRectRect, false },
        CompositionFailureCase { "Attributes", gfx::GraphicsOp::GdipCreateImageAttributes, true },
        CompositionFailureCase { "ColorMatrix", gfx::GraphicsOp::GdipSetImageAttributesColorMatrix, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImagePainting, AFailedRecompositionKeepsPaintingThePreviousPicture)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    f.host.grab();
    AlphaImage::GpBitmap *composed = Access::composedBitmap(f.img());
    gfx::graphicsFaults().arm(gfx::GraphicsOp::GdipGetImageDimension, gfx::GpStatus::GenericError);
    // The fault hits the recomposition on the next grab; the control stays composed with the old,
    // unrotated bitmap and records no error.
    f.img().setRotation(90); // the repaint recomposes and fails
    f.host.grab();
    EXPECT_TRUE(Access::isComposed(f.img()));
    EXPECT_EQ(Access::composedBitmap(f.img()), composed);
    EXPECT_EQ(f.img().lastPaintedSurface().pixel(1, 1), kBlue); // unrotated, as before
    EXPECT_TRUE(f.img().LastError().isEmpty());
}

struct PaintFailureCase
{
    const char *name;
    gfx::GraphicsOp operation;
    int skip; // calls of the operation to let through first (the composition's own draw)
    bool autoRedraw;
};

class PaintFailure : public ::testing::TestWithParam<PaintFailureCase>
{
};

TEST_P(PaintFailure, DropsTheCacheDrawsTheOutlineAndRecordsNothing)
{
    const PaintFailureCase &c = GetParam();
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    f.img().setAutoRedraw(c.autoRedraw);
    // Rotation 1 and a grab give a composed, painted state, and the live count is taken after it.
    f.img().setRotation(1);
    f.host.grab();
    const int before = gfx::test::liveObjects().total();
    // the repaint after the invalidation composes afresh and must build its cache again
    gfx::graphicsFaults().arm(c.operation, gfx::GpStatus::OutOfMemory, { .skip = c.skip });
    f.img().setRotation(2);
    // setRotation may already have repainted and consumed the fault; a grab runs only while the
    // fault is still armed.
    if (gfx::graphicsFaults().pending() > 0)
        f.host.grab();
    EXPECT_EQ(gfx::graphicsFaults().pending(), 0) << "the operation was never called";
    // Clears the faults so none leaks into later tests, even when the check above fails.
    gfx::graphicsFaults().clear();
    const QImage surface = f.img().lastPaintedSurface();
    // A failed paint falls back to the outline: the corner is black, the centre transparent, the
    // cache gone and LastError empty.
    EXPECT_EQ(surface.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(qAlpha(surface.pixel(20, 20)), 0) << "nothing but the outline is drawn";
    EXPECT_EQ(Access::redrawCache(f.img()), nullptr);
    EXPECT_TRUE(f.img().LastError().isEmpty());
    // LE, not EQ: dropping the cache may release objects held before the fault.
    EXPECT_LE(gfx::test::liveObjects().total(), before);
}

// DirectDraw lets one draw call through, the composition's own, so the fault strikes the draw onto
// the window instead; the cache cases run with AutoRedraw, the direct ones without.
INSTANTIATE_TEST_SUITE_P(Table, PaintFailure,
    ::testing::Values(PaintFailureCase { "DirectGraphics", gfx::GraphicsOp::GdipCreateFromHDC, 0, false },
        PaintFailureCase { "DirectDraw", gfx::GraphicsOp::GdipDrawImageRectRect, 1, false },
        PaintFailureCase { "CacheGraphics", gfx::GraphicsOp::GdipCreateFromHDC, 0, true },
        PaintFailureCase { "CacheDc", gfx::GraphicsOp::CreateCompatibleDC, 0, true },
        PaintFailureCase { "CacheDib", gfx::GraphicsOp::CreateDIBSection, 0, true },
        PaintFailureCase { "Blend", gfx::GraphicsOp::AlphaBlend, 0, true }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(AlphaImagePainting, ANotANumberOpacityPaintsWithoutFault)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    // A NaN opacity still paints a 40 x 40 surface and leaves the composed picture green at (30,
    // 30).
    f.img().setOpacity(std::nanf(""));
    const QImage surface = f.host.controlSurface();
    EXPECT_EQ(surface.size(), QSize(40, 40));
    EXPECT_EQ(f.img().PixelARGB(30, 30), kGreen);
}

} // namespace

namespace {

struct ExtremeTransform
{
    const char *name;
    float rotation;
    float zoom;
    bool stretch;
};

class ExtremeComposition : public ::testing::TestWithParam<ExtremeTransform>
{
};

TEST_P(ExtremeComposition, PaintsWithoutFault)
{
    FixedHost f;
    f.img().setPicture(pictureFromImageAsBitmap(markedImage(40, 40), false));
    // Each case sets one extreme value (NaN, infinity, 3e38 or a zoom just over the bound), and
    // the surface must keep the control's 40 x 40 size.
    f.img().setRotation(GetParam().rotation);
    f.img().setZoom(GetParam().zoom);
    f.img().setStretch(GetParam().stretch);
    const QImage surface = f.host.controlSurface();
    EXPECT_EQ(surface.size(), QSize(40, 40));
    f.img().PixelARGB(20, 20); // whatever it reads, it reads without fault
    // The transforms pass no integer conversion, so nothing is raised or recorded.
    EXPECT_TRUE(f.img().LastError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, ExtremeComposition,
    ::testing::Values(ExtremeTransform { "NanRotation", std::nanf(""), 1, false },
        ExtremeTransform { "InfiniteRotation", INFINITY, 1, false },
        ExtremeTransform { "HugeRotation", 3e38f, 1, false },
        ExtremeTransform { "NanZoom", 0, std::nanf(""), false },
        ExtremeTransform { "InfiniteZoom", 0, INFINITY, false },
        ExtremeTransform { "HugeZoom", 45, 3e38f, false },
        ExtremeTransform { "TinyZoom", 0, 0.00011f, false },
        ExtremeTransform { "NanRotationStretched", std::nanf(""), 1, true }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// --- work kept between paints: the keyed source and the paint's note ---

// The client area with the control hidden, and with it shown: what lies under it and what the
// form shows.
struct Grabs
{
    QImage under;
    QImage shown;
};

Grabs grabBoth(AlphaImageHost &host)
{
    Grabs grabs;
    // The control is hidden first and shown last, so it is left visible after both grabs.
    host.image().setVisible(false);
    grabs.under = host.grab();
    host.image().setVisible(true);
    grabs.shown = host.grab();
    return grabs;
}

struct WindowCase
{
    const char *name;
    float opacity;
    float rotation;
    bool opaque; // BackStyle opaque, filled with the back colour first
};

class WindowPixels : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(WindowPixels, AreTheSurfaceBlendedOverWhatLiesUnder)
{
    const WindowCase &c = GetParam();
    FixedHost f;
    QImage picture = markedImage(40, 40);
    picture.setPixel(20, 20, qRgb(255, 0, 255));
    f.img().setPicture(pictureFromImageAsBitmap(picture, false));
    f.img().setMaskColor(0xFF00FF);
    f.img().setOpacity(c.opacity);
    f.img().setRotation(c.rotation);
    if (c.opaque) {
        // The opaque case fills the back colour before the picture; the expectation below assumes
        // lastPaintedSurface already holds that fill.
        f.img().setBackStyle(platform::usercontrol::BackStyleOpaque);
        f.img().setBackColor(0x00336699);
    }
    const Grabs grabs = grabBoth(f.host);
    // The expected client is the hidden grab with the control's last painted surface drawn over it
    // at (10, 10) in QPainter's default source-over blend; the shown grab must match it pixel for
    // pixel.
    QImage expected = grabs.under;
    QPainter painter(&expected);
    painter.drawImage(10, 10, f.img().lastPaintedSurface());
    painter.end();
    EXPECT_EQ(grabs.shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowPixels,
    ::testing::Values(WindowCase { "Half", 0.5f, 0, false }, WindowCase { "HalfRotated", 0.5f, 30, false },
        WindowCase { "Whole", 1.0f, 30, false }, WindowCase { "None", 0.0f, 0, false },
        WindowCase { "OpaqueBackThird", 0.3f, 30, true }),
    [](const auto &info) { return std::string(info.param.name); });

struct SourceChange
{
    const char *name;
    std::function<void(FixedHost &)> apply;
    QPoint clear; // transparent after the change
    QPoint shown; // opaque after the change
};

class KeyedSourceAfterAPaint : public ::testing::TestWithParam<SourceChange>
{
};

TEST_P(KeyedSourceAfterAPaint, FollowsThePictureAndTheKey)
{
    // Green with a blue mark at the top left and magenta at (20, 20), keyed on magenta.
    FixedHost f;
    QImage picture = markedImage(40, 40);
    picture.setPixel(20, 20, qRgb(255, 0, 255));
    // The mask colour is set before the picture, so the first composition already keys magenta.
    f.img().setMaskColor(0xFF00FF);
    f.img().setPicture(pictureFromImageAsBitmap(picture, false));
    // Each controlSurface call grabs again, so both checks see a fresh paint.
    ASSERT_EQ(alphaOf(f.host.controlSurface().pixel(20, 20)), 0);
    ASSERT_EQ(f.host.controlSurface().pixel(1, 1), kBlue);

    GetParam().apply(f);

    const QImage surface = f.host.controlSurface();
    EXPECT_EQ(alphaOf(surface.pixel(GetParam().clear)), 0);
    EXPECT_EQ(alphaOf(surface.pixel(GetParam().shown)), 255);
    // The form pixel at the control's offset must equal the surface's shown pixel, so the window
    // shows what was painted.
    EXPECT_EQ(f.host.grab().pixel(QPoint(10, 10) + GetParam().shown), surface.pixel(GetParam().shown));
    EXPECT_TRUE(f.img().LastError().isEmpty());
}

// Keying 0xFF0000 clears the blue mark at (1, 1) and lets the former magenta pixel at (20, 20)
// show again, so the keyed source is rebuilt for the new key.
INSTANTIATE_TEST_SUITE_P(Table, KeyedSourceAfterAPaint,
    ::testing::Values(SourceChange { "KeyOnBlue", [](FixedHost &f) { f.img().setMaskColor(0xFF0000); },
                          { 1, 1 }, { 20, 20 } },
        SourceChange { "NewPicture",
            [](FixedHost &f) {
                QImage picture = markedImage(40, 40);
                // The new picture moves the magenta pixel to (30, 30) under the unchanged key, so
                // (20, 20) is green.
                picture.setPixel(30, 30, qRgb(255, 0, 255));
                f.img().setPicture(pictureFromImageAsBitmap(picture, false));
            },
            { 30, 30 }, { 20, 20 } },
        SourceChange { "SourceChangedByOwnerDraw",
            [](FixedHost &f) {
                // The handler keys the mark's corner away by painting it magenta in the source.
                f.host.onEvent(QStringLiteral("OwnerDraw"), [](std::vector<QVariant> &args) {
                    // args[5] is the source bitmap; painting (1, 1) magenta there makes the key
                    // remove it at this paint, so keying follows the handler's change.
                    gfx::GdipBitmapSetPixel(AlphaImage::bitmapOf(args[5]), 1, 1, 0xFFFF00FFu);
                });
                // Repaint raises OwnerDraw again, now with the handler in place.
                f.img().Repaint();
            },
            { 1, 1 }, { 30, 30 } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
