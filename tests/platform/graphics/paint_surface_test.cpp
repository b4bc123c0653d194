// A control's paint surface: what it notes instead of drawing gives the pixels the drawing would
// have given, on the surface and on the window, however the noted bitmap changes afterwards; and
// the colour key kept between draws follows every change of the pixels or the key.

#include "graphics_fixture.h"

#include "platform/graphics/paint_surface.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <functional>
#include <string>

namespace platform::graphics {
namespace {

// The surface size shared by every draw, the expected image and the window's clip.
constexpr QSize kSize(9, 7);
// The offset is nonzero so that a surface drawn at the wrong place, or spilling past its clip,
// changes window pixels the test compares.
constexpr QPoint kPlace(3, 2); // where the surface lands on the window

// A PARGB bitmap of every kind of pixel: clear, opaque and half-transparent, from a fixed seed.
GpBitmap *variedBitmap(QSize size = kSize, PixelFormat format = PixelFormat32bppPARGB)
{
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    GpBitmap *bitmap = nullptr;
    EXPECT_EQ(
        GdipCreateBitmapFromScan0(size.width(), size.height(), 0, format, nullptr, &bitmap), GpStatus::Ok);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Kind 0 gives a clear pixel, kind 1 an opaque one, and kind 2 a partial alpha from
            // bounded(1, 255), that is 1 to 254.
            const int kind = int(random.bounded(3));
            const uint32_t alpha = kind == 0 ? 0 : (kind == 1 ? 255 : random.bounded(1, 255));
            // The colour is given as straight ARGB, as SetPixel takes it; the bitmap stores it in
            // its own format.
            GdipBitmapSetPixel(bitmap, x, y, (alpha << 24) | (random.generate() & 0xFFFFFF));
        }
    }
    return bitmap;
}

// A window's backing store stand-in: opaque pixels of every colour.
QImage windowPixels()
{
    QRandomGenerator random(11);
    // The window is 6 wider and 5 taller than the surface: 15 x 12 with the surface at x 3..11 and
    // y 2..8, leaving untouched margins on every side to compare.
    QImage window(kSize + QSize(6, 5), QImage::Format_RGB32);
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x)
            window.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFF));
    }
    return window;
}

GpImageAttributes *opacityAttributes(float opacity)
{
    GpImageAttributes *attributes = nullptr;
    EXPECT_EQ(GdipCreateImageAttributes(&attributes), GpStatus::Ok);
    ColorMatrix matrix {};
    // An identity matrix except for the alpha scale: opacity 0.5 turns an alpha of 200 into 100
    // and leaves the colour rows alone.
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1;
    matrix.m[3][3] = opacity;
    // The same matrix is passed as the grey matrix too, with default flags.
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(
                  attributes, ColorAdjustTypeDefault, true, &matrix, &matrix, ColorMatrixFlagsDefault),
        GpStatus::Ok);
    return attributes;
}

// One draw of a paint: the bitmap over the whole surface, as the control's Paint draws it.
struct Draw
{
    const char *name;
    QColor fill;
    // A negative opacity makes runDraw pass null attributes, so the draw runs with no colour
    // adjustment at all.
    float opacity; // below 0: no attributes
    bool keyed;
    float rotation;
};

// Fills dc's target as begin() does for a QImage, then runs the draw on dc.
void runDraw(HDC dc, GpBitmap *bitmap, const Draw &draw)
{
    GpGraphics *graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), GpStatus::Ok);
    GpImageAttributes *attributes = draw.opacity >= 0 ? opacityAttributes(draw.opacity) : nullptr;
    if (draw.keyed) {
        // A keyed draw without opacity still needs attributes to carry the key, so an empty set is
        // made here.
        if (!attributes)
            GdipCreateImageAttributes(&attributes);
        // The key is the range from opaque black to 0xFF808080, so dark source pixels in that
        // range are dropped from the draw.
        GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, true, 0xFF000000, 0xFF808080);
    }
    // The rotation is in degrees about the origin; 0 leaves the transform as it was.
    GdipRotateWorldTransform(graphics, draw.rotation, MatrixOrderAppend);
    // Source and destination rectangles are equal, so the bitmap is drawn without scaling.
    const float w = float(kSize.width()), h = float(kSize.height());
    EXPECT_EQ(
        GdipDrawImageRectRect(graphics, bitmap, 0, 0, w, h, 0, 0, w, h, UnitPixel, attributes), GpStatus::Ok);
    // runDraw owns the attributes it made, so it disposes them before deleting the graphics.
    if (attributes)
        GdipDisposeImageAttributes(attributes);
    GdipDeleteGraphics(graphics);
}

// The same draw on a plain image the way the surface was painted before it took notes.
QImage drawnPlainly(GpBitmap *bitmap, const Draw &draw)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    // The image is filled before the DC is made, matching what begin() does with draw.fill on the
    // surface.
    image.fill(draw.fill);
    HDC dc = createImageDC(&image);
    runDraw(dc, bitmap, draw);
    DeleteDC(dc);
    return image;
}

// The same draw in a paint on surface.
void paintOn(PaintSurface &surface, GpBitmap *bitmap, const Draw &draw)
{
    // begin sizes and fills the surface before any DC is made on it, so the draw below lands in a
    // fresh paint.
    surface.begin(kSize, draw.fill);
    HDC dc = createImageDC(&surface);
    runDraw(dc, bitmap, draw);
    DeleteDC(dc);
}

QImage onWindow(const std::function<void(QPainter &)> &paint)
{
    // Each call starts from the same seeded window, so the two windows in expectShows can be
    // compared pixel for pixel.
    QImage window = windowPixels();
    QPainter painter(&window);
    painter.translate(kPlace);
    // Clipping to the surface's rectangle after translating keeps any paint outside kSize off the
    // window, as the real window would.
    painter.setClipRect(QRect(QPoint(0, 0), kSize), Qt::IntersectClip);
    paint(painter);
    return window;
}

// The window first: it may take the paint straight, before the surface's pixels exist.
void expectShows(PaintSurface &surface, const QImage &expected)
{
    // The whole window is compared, margins included, so drawOnto must match drawing the plain
    // expected image at the same place.
    EXPECT_EQ(onWindow([&](QPainter &p) { surface.drawOnto(p); }),
        onWindow([&](QPainter &p) { p.drawImage(0, 0, expected); }));
    EXPECT_EQ(surface.pixels(), expected);
}

// The plain fixture under its own suite name, for the tests below that take no table.
class PaintSurfaceTest : public GraphicsTest
{
};

// Each row of the Draw table below runs as its own test, named by the row's name.
class PaintSurfaceDraws : public GraphicsTest, public ::testing::WithParamInterface<Draw>
{
};

TEST_P(PaintSurfaceDraws, GiveTheSurfaceAndTheWindowThePixelsOfADrawOnAPlainImage)
{
    const Draw &draw = GetParam();
    GpBitmap *bitmap = variedBitmap();
    // The expected image is drawn first, from the same bitmap, before the surface takes any note
    // of it.
    const QImage expected = drawnPlainly(bitmap, draw);

    PaintSurface surface;
    paintOn(surface, bitmap, draw);
    expectShows(surface, expected);
    GdipDisposeImage(bitmap);
}

// The clear rows run the opacities 0.5, 1 and 0 and the no-attributes case over a transparent
// fill. One row uses an opaque fill. The last two add a colour key or a 30-degree rotation.
INSTANTIATE_TEST_SUITE_P(Table, PaintSurfaceDraws,
    ::testing::Values(Draw { "ClearHalf", Qt::transparent, 0.5f, false, 0 },
        Draw { "ClearWhole", Qt::transparent, 1.0f, false, 0 },
        Draw { "ClearNone", Qt::transparent, 0.0f, false, 0 },
        Draw { "ClearWithoutAttributes", Qt::transparent, -1, false, 0 },
        Draw { "OpaqueFillThird", QColor(40, 90, 200), 0.3f, false, 0 },
        Draw { "KeyedIsDrawnAtOnce", Qt::transparent, 0.5f, true, 0 },
        Draw { "RotatedIsDrawnAtOnce", QColor(200, 10, 10), 0.5f, false, 30 }),
    [](const auto &info) { return std::string(info.param.name); });

// What happens to a noted bitmap after it was drawn, and what the surface then holds.
struct Change
{
    const char *name;
    // The function takes the pointer by reference so that disposing it can set it to null, which
    // the test then skips disposing.
    std::function<void(GpBitmap *&)> apply; // may dispose the bitmap (and null it)
};

class NotedBitmapChanges : public GraphicsTest, public ::testing::WithParamInterface<Change>
{
};

TEST_P(NotedBitmapChanges, LeaveTheSurfaceAsTheBitmapWasWhenDrawn)
{
    const Draw draw { "half", Qt::transparent, 0.5f, false, 0 };
    GpBitmap *bitmap = variedBitmap();
    // The expected pixels come from the bitmap as it is before the change, which is what the
    // surface must still show afterwards.
    const QImage expected = drawnPlainly(bitmap, draw);
    PaintSurface surface;
    paintOn(surface, bitmap, draw);

    // The change is applied after the paint and before anything reads the surface or the window.
    GetParam().apply(bitmap);

    expectShows(surface, expected);
    // Only a change that did not dispose the bitmap leaves it to dispose here.
    if (bitmap)
        GdipDisposeImage(bitmap);
}

// The rows cover a set pixel, a clear through a graphics, a write through a locked buffer, and
// disposing the bitmap outright.
INSTANTIATE_TEST_SUITE_P(Table, NotedBitmapChanges,
    ::testing::Values(Change { "PixelSet", [](GpBitmap *&b) { GdipBitmapSetPixel(b, 4, 3, 0xFF123456); } },
        Change { "Cleared",
            [](GpBitmap *&b) {
                GpGraphics *g = nullptr;
                GdipGetImageGraphicsContext(b, &g);
                GdipGraphicsClear(g, 0xFF00FF00);
                GdipDeleteGraphics(g);
            } },
        Change { "WrittenThroughALock",
            [](GpBitmap *&b) {
                BitmapData data {};
                // A null rectangle locks the whole bitmap, so Scan0[0] is the top-left pixel.
                GdipBitmapLockBits(b, nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data);
                static_cast<uint32_t *>(data.Scan0)[0] = 0xFFFFFFFF;
                GdipBitmapUnlockBits(b, &data);
            } },
        Change { "Disposed",
            [](GpBitmap *&b) {
                GdipDisposeImage(b);
                // The pointer is nulled so the test does not dispose the bitmap a second time.
                b = nullptr;
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaintSurfaceTest, DrawingAfterANotedDrawLandsOnTheNotedPixels)
{
    const Draw draw { "half", QColor(0, 0, 80), 0.5f, false, 0 };
    GpBitmap *bitmap = variedBitmap();
    QImage expected = drawnPlainly(bitmap, draw);
    // This covers x 2..4 and y 1..3, a 3 x 3 block inside the 9 x 7 surface.
    const RECT rect { 2, 1, 5, 4 };
    // COLORREF is 0x00BBGGRR, so 0x00FF00 is pure green.
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    // The same fill goes on the expected image after its draw, so both sides get the draw and then
    // the fill.
    HDC plain = createImageDC(&expected);
    FillRect(plain, &rect, brush);
    DeleteDC(plain);

    PaintSurface surface;
    surface.begin(kSize, draw.fill);
    HDC dc = createImageDC(&surface);
    runDraw(dc, bitmap, draw);
    // The fill comes after the noted draw on the same DC, so it must land on top of what the draw
    // would have given.
    FillRect(dc, &rect, brush);
    DeleteDC(dc);

    expectShows(surface, expected);
    DeleteObject(brush);
    GdipDisposeImage(bitmap);
}

TEST_F(PaintSurfaceTest, ANewPaintForgetsTheLastNoteAndItsBitmap)
{
    GpBitmap *bitmap = variedBitmap();
    PaintSurface surface;
    paintOn(surface, bitmap, { "whole", Qt::transparent, 1.0f, false, 0 });
    // A second begin starts a new paint in red before the bitmap changes or is disposed.
    surface.begin(kSize, QColor(255, 0, 0));
    GdipBitmapSetPixel(bitmap, 0, 0, 0xFF000000); // no longer noted: nothing to keep
    GdipDisposeImage(bitmap);
    QImage red(kSize, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    // Only the red fill of the new paint remains; nothing of the first draw or its bitmap shows
    // through.
    EXPECT_EQ(surface.pixels(), red);
}

// --- the colour key kept between draws ---

// A keyed draw of source onto a fresh 4 x 1 target; the target's pixels.
std::vector<ARGB> keyedDraw(GpBitmap *source, GpImageAttributes *key)
{
    GpBitmap *target = nullptr;
    // A fresh PARGB target starts transparent, so keyed-out pixels read back as 0.
    GdipCreateBitmapFromScan0(4, 1, 0, PixelFormat32bppPARGB, nullptr, &target);
    GpGraphics *graphics = nullptr;
    GdipGetImageGraphicsContext(target, &graphics);
    // Source and target are both 4 x 1, so each source pixel maps straight onto one target pixel.
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, source, 0, 0, 4, 1, 0, 0, 4, 1, UnitPixel, key), GpStatus::Ok);
    GdipDeleteGraphics(graphics);
    std::vector<ARGB> pixels(4);
    for (int x = 0; x < 4; ++x)
        GdipBitmapGetPixel(target, x, 0, &pixels[size_t(x)]);
    // The target is disposed here, so each call leaves no object alive for the fixture's check.
    GdipDisposeImage(target);
    return pixels;
}

struct KeyChange
{
    const char *name;
    std::function<void(GpBitmap *, GpImageAttributes *, uint32_t *memory)> apply;
    // The expected target pixels after the change, in the same left-to-right order as the memory.
    std::vector<ARGB> after;
};

class KeptKey : public GraphicsTest, public ::testing::WithParamInterface<KeyChange>
{
};

TEST_P(KeptKey, FollowsEveryChangeOfThePixelsOrTheKey)
{
    // Magenta, red, magenta, blue in the caller's memory, copied into a bitmap of its own.
    uint32_t memory[4] = { 0xFFFF00FF, 0xFFFF0000, 0xFFFF00FF, 0xFF0000FF };
    GpBitmap *borrowed = nullptr;
    // A stride of 16 is 4 pixels times 4 bytes, so the bitmap reads its one row straight from
    // memory.
    ASSERT_EQ(GdipCreateBitmapFromScan0(
                  4, 1, 16, PixelFormat32bppARGB, reinterpret_cast<uint8_t *>(memory), &borrowed),
        GpStatus::Ok);
    GpBitmap *own = nullptr;
    // The clone copies the pixels, so changes to memory reach only borrowed, never own.
    ASSERT_EQ(GdipCloneBitmapAreaI(0, 0, 4, 1, PixelFormat32bppARGB, borrowed, &own), GpStatus::Ok);
    // Only the row that writes the caller's memory draws from borrowed; all the others change own.
    const bool usesMemory = std::string(GetParam().name) == "CallersMemoryWritten";
    GpBitmap *source = usesMemory ? borrowed : own;
    GpImageAttributes *key = nullptr;
    GdipCreateImageAttributes(&key);
    // Low and high are both magenta, so the key drops that one colour only.
    GdipSetImageAttributesColorKeys(key, ColorAdjustTypeDefault, true, 0xFFFF00FF, 0xFFFF00FF);
    // Before any change, both magenta pixels are keyed out to 0 and red and blue stay.
    ASSERT_EQ(keyedDraw(source, key), (std::vector<ARGB> { 0, 0xFFFF0000, 0, 0xFF0000FF }));

    // The change comes after a first keyed draw, so the second draw shows whether anything kept
    // from the first one followed it.
    GetParam().apply(source, key, memory);

    EXPECT_EQ(keyedDraw(source, key), GetParam().after);
    GdipDisposeImageAttributes(key);
    GdipDisposeImage(own);
    GdipDisposeImage(borrowed);
}

// PixelSet turns red into magenta, so three pixels drop. DrawnOn makes every pixel green, so none
// drop. The lock write turns the first pixel green, so only the third drops. CallersMemoryWritten
// makes blue magenta, so it drops too.
INSTANTIATE_TEST_SUITE_P(Table, KeptKey,
    ::testing::Values(
        KeyChange { "PixelSet",
            [](GpBitmap *b, GpImageAttributes *, uint32_t *) { GdipBitmapSetPixel(b, 1, 0, 0xFFFF00FF); },
            { 0, 0, 0, 0xFF0000FF } },
        KeyChange { "DrawnOn",
            [](GpBitmap *b, GpImageAttributes *, uint32_t *) {
                GpGraphics *g = nullptr;
                GdipGetImageGraphicsContext(b, &g);
                GdipGraphicsClear(g, 0xFF00FF00);
                GdipDeleteGraphics(g);
            },
            { 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00 } },
        KeyChange { "WrittenThroughALock",
            [](GpBitmap *b, GpImageAttributes *, uint32_t *) {
                BitmapData data {};
                GdipBitmapLockBits(b, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
                static_cast<uint32_t *>(data.Scan0)[0] = 0xFF00FF00;
                GdipBitmapUnlockBits(b, &data);
            },
            { 0xFF00FF00, 0xFFFF0000, 0, 0xFF0000FF } },
        KeyChange { "KeyChanged",
            [](GpBitmap *, GpImageAttributes *k, uint32_t *) {
                // With red keyed instead, both magentas show again and only the red pixel drops.
                GdipSetImageAttributesColorKeys(k, ColorAdjustTypeDefault, true, 0xFFFF0000, 0xFFFF0000);
            },
            { 0xFFFF00FF, 0, 0xFFFF00FF, 0xFF0000FF } },
        KeyChange { "KeyDisabled",
            [](GpBitmap *, GpImageAttributes *k, uint32_t *) {
                // With keying disabled, the range passed is not used and all four pixels come
                // through.
                GdipSetImageAttributesColorKeys(k, ColorAdjustTypeDefault, false, 0, 0);
            },
            { 0xFFFF00FF, 0xFFFF0000, 0xFFFF00FF, 0xFF0000FF } },
        KeyChange { "CallersMemoryWritten",
            [](GpBitmap *, GpImageAttributes *, uint32_t *memory) { memory[3] = 0xFFFF00FF; },
            { 0, 0xFFFF0000, 0, 0 } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace platform::graphics
