// AlphaImage: conversion of each kind of picture into the source bitmap and key attributes, and
// the helpers around it.

#include "alpha_image_host.h"

#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/imaging/wic_result.h"
#include "platform/picture/picture_faults.h"
#include "platform/picture/picture_test.h"
#include "platform/picture/std_picture.h"

#include <QPainter>
#include <QPicture>
#include <functional>
#include <gtest/gtest.h>
#include <variant>

namespace gfx = platform::graphics;
namespace pic = platform::picture;
using platform::graphics::GraphicsOp;

namespace {

// --- small helpers ---

struct HimetricCase
{
    // One row of the table: a length in himetric and the whole pixels expected from it.
    float himetric;
    int32_t pixels;
};

class HimetricToPixels : public ::testing::TestWithParam<HimetricCase>
{
};

TEST_P(HimetricToPixels, UsesFifteenTwipsPerPixelAndRoundsHalfUp)
{
    // For example, 4577 himetric is 4577 × 1440 / 2540 ≈ 2594.8 twips; at 15 twips per pixel that
    // is ≈ 172.99, which rounds to 173.
    EXPECT_EQ(Access::pvHimetricToPixels(GetParam().himetric), GetParam().pixels);
}

// The negative row mirrors the first, showing that rounding treats the sign symmetrically; 6615 (≈
// 250.01) and 1984 (≈ 74.99) land on either side of a whole number.
INSTANTIATE_TEST_SUITE_P(Table, HimetricToPixels,
    ::testing::Values(HimetricCase { 4577, 173 }, HimetricCase { 6615, 250 }, HimetricCase { 1984, 75 },
        HimetricCase { 0, 0 }, HimetricCase { -4577, -173 }));

TEST(AlphaImageConversion, HimetricBeyondThirtyTwoBitsOrNaNIsAnOverflow)
{
    // 1e15 does not fit in 32 bits once converted, and NaN has no integer value, so both must
    // raise rather than return some pixel count.
    EXPECT_THROW(Access::pvHimetricToPixels(1e15f), platform::PlatformError);
    EXPECT_THROW(Access::pvHimetricToPixels(std::nanf("")), platform::PlatformError);
}

struct ArgbCase
{
    const char *name;
    int32_t color;
    float alpha;
    uint32_t argb;
};

class ColorToArgb : public ::testing::TestWithParam<ArgbCase>
{
};

// The colour is in BGR order, so 0x0000FF (red in its low byte) becomes 0x80FF0000 at half alpha;
// 0.5 × 255 = 127.5, which rounds to even, giving 128.
TEST_P(ColorToArgb, SwapsRedAndBlueAndRoundsTheAlphaHalfToEven)
{
    EXPECT_EQ(Access::pvColorToArgb(GetParam().color, GetParam().alpha), GetParam().argb);
}

// Alphas of 2.0 and -1.0 clamp to 255 and 0; a system colour is translated through the palette
// first, and an unknown one gives black.
INSTANTIATE_TEST_SUITE_P(Table, ColorToArgb,
    ::testing::Values(ArgbCase { "MagentaOpaque", 0xFF00FF, 1.0f, 0xFFFF00FFu },
        ArgbCase { "RedHalfGoesToEven128", 0x0000FF, 0.5f, 0x80FF0000u },
        ArgbCase { "BlueQuarter", 0xFF0000, 0.25f, 0x400000FFu }, // 63.75 -> 64
        ArgbCase { "AlphaAboveOneClamps", 0x00FF00, 2.0f, 0xFF00FF00u },
        ArgbCase { "AlphaBelowZeroClamps", 0x00FF00, -1.0f, 0x0000FF00u },
        ArgbCase { "SystemWindowColourIsTranslated", int32_t(0x80000005u), 1.0f, 0xFFFFFFFFu },
        ArgbCase { "UnknownColourGivesBlack", int32_t(0x800000FFu), 1.0f, 0xFF000000u }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageConversion, ColorToArgbOverflowsForAnAlphaBeyondThirtyTwoBits)
{
    // 1e10 raises although 2.0 clamps, so only an alpha whose scaled value fits in 32 bits reaches
    // the clamp.
    EXPECT_THROW(Access::pvColorToArgb(0, 1e10f), platform::PlatformError);
    EXPECT_THROW(Access::pvColorToArgb(0, std::nanf("")), platform::PlatformError);
}

TEST(AlphaImageConversion, BufferHasAlphaLooksOnlyAtAlphaBytes)
{
    // Sixteen bytes are four BGRA pixels; bytes 3, 7, 11 and 15 are alpha and are set to 0, while
    // every colour byte stays 255 and must not count.
    std::vector<uint8_t> buffer(16, 255);
    for (size_t i = 3; i < buffer.size(); i += 4)
        buffer[i] = 0;
    EXPECT_FALSE(Access::pvBufferHasAlpha(buffer.data(), int32_t(buffer.size())));
    // A single non-zero alpha byte is enough for a true answer.
    buffer[11] = 1;
    EXPECT_TRUE(Access::pvBufferHasAlpha(buffer.data(), int32_t(buffer.size())));
    EXPECT_FALSE(Access::pvBufferHasAlpha(buffer.data(), 11)); // byte 11 lies beyond the size
    const uint8_t three[3] = { 255, 255, 255 };
    // Three bytes hold no whole pixel and so no alpha byte, which gives false even though every
    // byte is 255.
    EXPECT_FALSE(Access::pvBufferHasAlpha(three, 3));
}

TEST(AlphaImageConversion, CreateDibOverflowIsRecordedAndLeavesTheHandle)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    AlphaImage::HBITMAP dib = reinterpret_cast<AlphaImage::HBITMAP>(quintptr(0x1234));
    void *bits = nullptr;
    // A 40000 × 40000 DIB is too large for the 32-bit size arithmetic, so creation fails before
    // any handle is made.
    EXPECT_FALSE(Access::pvCreateDib(img, 40000, 40000, dib, bits));
    // The 0x1234 sentinel proves the out parameter was not written on failure.
    EXPECT_EQ(dib, reinterpret_cast<AlphaImage::HBITMAP>(quintptr(0x1234)));
    EXPECT_EQ(img.LastError(), QStringLiteral("Overflow"));
}

// --- each kind of picture ---

// A 20 x 10 picture: the left half opaque red, the right half half-transparent blue.
QImage halfAlphaImage()
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 128));
    }
    return image;
}

QImage opaqueImage()
{
    // Starts from the half-alpha image and makes its right half opaque blue, so the two kinds
    // differ only in alpha.
    QImage image = halfAlphaImage();
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    }
    image.setPixel(0, 0, qRgb(255, 0, 255)); // magenta, the default key
    return image;
}

pic::StdPicturePtr metafilePicture()
{
    // Only the left 10 × 10 square is recorded, while the declared size is 20 × 10.
    QPicture recording;
    QPainter painter(&recording);
    painter.fillRect(QRect(0, 0, 10, 10), QColor(255, 0, 0)); // the right half stays undrawn
    painter.end();
    return pic::pictureFromRecording(recording, QSize(20, 10));
}

struct KindCase
{
    const char *name;
    std::function<pic::StdPicturePtr()> make;
    int32_t key;
    gfx::PixelFormat format;
    uint32_t leftPixel; // (2, 5), as GDI+ reads it
    uint32_t rightPixel; // (15, 5)
    // Whether the conversion is expected to produce key attributes; the icon rows expect none even
    // though every row passes a key.
    bool attributes;
};

class PictureKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(PictureKind, ConvertsToTheExpectedSourceBitmap)
{
    // Each row checks the pixel format, the 20 × 10 size, one pixel from each half and whether
    // attributes exist.
    const KindCase &c = GetParam();
    AlphaImageHost host;
    AlphaImage::GpBitmap *bitmap = nullptr;
    AlphaImage::GpImageAttributes *attributes = nullptr;
    // pvPreparePicture fills both out slots; the test disposes of them itself at the end.
    ASSERT_TRUE(Access::pvPreparePicture(host.image(), c.make(), c.key, bitmap, attributes));
    ASSERT_NE(bitmap, nullptr);
    gfx::PixelFormat format = 0;
    gfx::GdipGetImagePixelFormat(bitmap, &format);
    EXPECT_EQ(format, c.format);
    float w = 0;
    float h = 0;
    gfx::GdipGetImageDimension(bitmap, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    gfx::ARGB left = 0;
    gfx::ARGB right = 0;
    gfx::GdipBitmapGetPixel(bitmap, 2, 5, &left);
    gfx::GdipBitmapGetPixel(bitmap, 15, 5, &right);
    EXPECT_EQ(left, c.leftPixel);
    // premultiplied round trips may move a colour channel by one
    EXPECT_NEAR(double(right >> 24), double(c.rightPixel >> 24), 1);
    EXPECT_NEAR(double(right & 0xFF), double(c.rightPixel & 0xFF), 1);
    EXPECT_EQ(attributes != nullptr, c.attributes);
    gfx::GdipDisposeImage(bitmap);
    if (attributes)
        gfx::GdipDisposeImageAttributes(attributes);
}

// A bitmap without alpha keeps an RGB format and gets key attributes; alpha bitmaps and icons come
// out ARGB. The metafile's undrawn half reads as magenta, 0xFFFF00FF, which its attributes then
// key out.
INSTANTIATE_TEST_SUITE_P(Table, PictureKind,
    ::testing::Values(KindCase { "BitmapWithoutAlphaComesFromItsOwnHandle",
                          [] { return pic::pictureFromImageAsBitmap(opaqueImage(), false); }, 0xFF00FF,
                          gfx::PixelFormat32bppRGB, 0xFFFF0000u, 0xFF0000FFu, true },
        KindCase { "BitmapWithAlphaIsClonedAsArgb",
            [] { return pic::pictureFromImageAsBitmap(halfAlphaImage(), true); }, 0xFF00FF,
            gfx::PixelFormat32bppARGB, 0xFFFF0000u, 0x800000FFu, true },
        KindCase { "IconWithAlphaIsClonedAsArgb",
            [] { return pic::pictureFromImageAsIcon(halfAlphaImage(), true); }, -1, gfx::PixelFormat32bppARGB,
            0xFFFF0000u, 0x800000FFu, false },
        KindCase { "IconWithoutAlphaComesFromTheIcon",
            [] { return pic::pictureFromImageAsIcon(opaqueImage(), false); }, -1, gfx::PixelFormat32bppARGB,
            0xFFFF0000u, 0xFF0000FFu, false },
        KindCase { "MetafileIsDrawnOverMagentaAndKeyedEvenWithoutAKey", metafilePicture, -1,
            gfx::PixelFormat32bppRGB, 0xFFFF0000u, 0xFFFF00FFu, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AlphaImageConversion, NoPictureEmptiesBothSlots)
{
    AlphaImageHost host;
    // The baseline is taken before the first conversion, so the final comparison proves that both
    // of its objects were released.
    const int before = gfx::test::liveObjects().total();
    AlphaImage::GpBitmap *bitmap = nullptr;
    AlphaImage::GpImageAttributes *attributes = nullptr;
    ASSERT_TRUE(Access::pvPreparePicture(
        host.image(), pic::pictureFromImageAsBitmap(opaqueImage(), false), 0xFF00FF, bitmap, attributes));
    // A null picture counts as success and empties both slots.
    EXPECT_TRUE(Access::pvPreparePicture(host.image(), nullptr, 0xFF00FF, bitmap, attributes));
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(attributes, nullptr);
    EXPECT_EQ(gfx::test::liveObjects().total(), before); // the old objects were released
}

TEST(AlphaImageConversion, AMetafileIsTransparentWhereItDrewNothing)
{
    HostOptions options;
    options.controlPixels = { 20, 10 };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    // -1 passes no mask colour, yet the metafile's undrawn half must still end up transparent.
    img.setMaskColor(-1);
    img.setPicture(metafilePicture());
    // Alpha 0 at (15, 5), in the undrawn half; (2, 5) keeps the opaque red that was recorded.
    EXPECT_EQ(img.PixelARGB(15, 5) >> 24, 0u);
    EXPECT_EQ(img.PixelARGB(2, 5), 0xFFFF0000u);
}

TEST(AlphaImageConversion, ASystemColourKeyIsTranslatedBeforeKeying)
{
    HostOptions options;
    options.controlPixels = { 20, 10 };
    AlphaImageHost host(options);
    AlphaImage &img = host.image();
    QImage image = opaqueImage();
    image.setPixel(5, 5, qRgb(255, 255, 255)); // the system window colour of the palette
    // The key is given as the system window colour and must be translated to white before keying,
    // so that the white pixel at (5, 5) becomes transparent.
    img.setMaskColor(int32_t(0x80000005u));
    img.setPicture(pic::pictureFromImageAsBitmap(image, false));
    EXPECT_EQ(img.PixelARGB(5, 5) >> 24, 0u);
    EXPECT_EQ(img.PixelARGB(2, 2), 0xFFFF0000u);
}

TEST(AlphaImageConversion, AMonochromeIconLeavesTheSlotsWithoutAnError)
{
    AlphaImageHost host;
    AlphaImage &img = host.image();
    // 64 bytes: a monochrome icon's mask is twice the icon height, 16 × 32 at 1 bit, and each
    // 16-pixel row takes 2 bytes.
    const std::vector<uint8_t> bits(2 * 16 * 2, 0);
    gfx::ICONINFO info {};
    info.fIcon = true;
    // Only a mask bitmap is given and no colour bitmap, so the icon is monochrome.
    info.hbmMask = gfx::CreateBitmap(16, 32, 1, 1, bits.data());
    gfx::HICON icon = gfx::CreateIconIndirect(&info);
    gfx::DeleteObject(info.hbmMask);
    ASSERT_NE(icon, nullptr);
    pic::PICTDESC desc;
    desc.picType = pic::PICTYPE_ICON;
    desc.icon.hicon = icon;
    pic::StdPicturePtr picture;
    // true hands ownership of the icon handle to the picture.
    ASSERT_EQ(pic::OleCreatePictureIndirect(&desc, true, &picture), pic::S_OK);

    AlphaImage::GpBitmap *bitmap = nullptr;
    AlphaImage::GpImageAttributes *attributes = nullptr;
    ASSERT_TRUE(Access::pvPreparePicture(
        img, pic::pictureFromImageAsBitmap(opaqueImage(), false), 0xFF00FF, bitmap, attributes));
    // The slots from the successful conversion are kept to show that the failed one leaves them
    // alone.
    AlphaImage::GpBitmap *const keptBitmap = bitmap;
    AlphaImage::GpImageAttributes *const keptAttributes = attributes;
    EXPECT_FALSE(Access::pvPreparePicture(img, picture, 0xFF00FF, bitmap, attributes));
    EXPECT_EQ(bitmap, keptBitmap);
    EXPECT_EQ(attributes, keptAttributes);
    // A monochrome icon is refused as a status, not an error, so LastError stays empty.
    EXPECT_TRUE(img.LastError().isEmpty());
    gfx::GdipDisposeImage(bitmap);
    gfx::GdipDisposeImageAttributes(attributes);
}

// --- a metafile declares its extent without pixels ---

struct ExtentCase
{
    const char *name;
    QSize pixels; // the declared extent
    bool enhanced;
};

class HugeMetafile : public ::testing::TestWithParam<ExtentCase>
{
};

// A metafile larger than Render can play is refused before its DIB is made or filled: a 5 x 61.5
// million pixel extent once cost 1.2 GB and seconds of the UI thread before the same refusal.
TEST_P(HugeMetafile, IsRefusedBeforeAnyPixelsAreMadeWithRendersError)
{
    const ExtentCase &c = GetParam();
    AlphaImageHost host;
    AlphaImage &img = host.image();
    QPicture recording;
    QPainter painter(&recording);
    painter.fillRect(QRect(0, 0, 4, 4), QColor(255, 0, 0));
    painter.end();
    // The extent is declared without drawing any pixels at that size; only a 4 × 4 square is
    // recorded.
    const pic::StdPicturePtr picture = pic::pictureFromRecording(recording, c.pixels, c.enhanced);
    ASSERT_TRUE(picture);
    AlphaImage::GpBitmap *bitmap = nullptr;
    AlphaImage::GpImageAttributes *attributes = nullptr;
    const int before = gfx::test::liveObjects().total();
    // Armed and still pending afterwards: the DIB was never asked for.
    gfx::graphicsFaults().arm(GraphicsOp::CreateDIBSection);

    // -1 passes no key, so the refusal cannot come from key handling.
    EXPECT_FALSE(Access::pvPreparePicture(img, picture, -1, bitmap, attributes));

    EXPECT_EQ(gfx::graphicsFaults().pending(), 1);
    gfx::graphicsFaults().clear();
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(attributes, nullptr);
    EXPECT_EQ(gfx::test::liveObjects().total(), before);
    // The refusal carries the same out-of-memory result text that Render would give.
    EXPECT_EQ(img.LastError(),
        QStringLiteral("Result code 0x8007000E: Not enough memory is available to complete this operation."));
}

INSTANTIATE_TEST_SUITE_P(Table, HugeMetafile,
    ::testing::Values(ExtentCase { "FiveBySixtyOneMillion", { 5, 61507652 }, false },
        ExtentCase { "OnePixelTooWide", { 32768, 1 }, true }),
    [](const auto &info) { return std::string(info.param.name); });

// --- every failure of the conversion leaves the slots, and LastError unless it is an error ---

struct FailureCase
{
    const char *name;
    std::variant<gfx::GraphicsOp, pic::PictureOp> operation;
    std::function<pic::StdPicturePtr()> make;
    const char *error; // "" when the failure is only a status
};

class ConversionFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ConversionFailure, LeavesBothSlotsAndLeaksNothing)
{
    const FailureCase &c = GetParam();
    AlphaImageHost host;
    AlphaImage &img = host.image();
    const pic::StdPicturePtr picture = c.make();
    AlphaImage::GpBitmap *bitmap = nullptr;
    AlphaImage::GpImageAttributes *attributes = nullptr;
    // A successful first conversion fills the slots with a plain bitmap keyed on green; the
    // failing conversion below must leave these objects in place.
    ASSERT_TRUE(Access::pvPreparePicture(
        img, pic::pictureFromImageAsBitmap(opaqueImage(), false), 0x00FF00, bitmap, attributes));
    AlphaImage::GpBitmap *const keptBitmap = bitmap;
    AlphaImage::GpImageAttributes *const keptAttributes = attributes;
    // Counted after the first conversion, so any object the failing attempt creates and does not
    // free shows up as a difference.
    const int before = gfx::test::liveObjects().total();

    // Picture operations fail with E_FAIL and graphics operations with an out-of-memory status,
    // each armed for a single call.
    if (const auto *operation = std::get_if<pic::PictureOp>(&c.operation))
        pic::pictureFaults().arm(*operation, pic::E_FAIL);
    else
        gfx::graphicsFaults().arm(std::get<gfx::GraphicsOp>(c.operation), gfx::GpStatus::OutOfMemory);
    EXPECT_FALSE(Access::pvPreparePicture(img, picture, 0xFF00FF, bitmap, attributes));

    // No graphics fault is left pending, which shows the armed operation was actually reached in
    // each graphics row.
    EXPECT_EQ(gfx::graphicsFaults().pending(), 0) << "the operation was never called";
    pic::pictureFaults().clear();
    EXPECT_EQ(bitmap, keptBitmap);
    EXPECT_EQ(attributes, keptAttributes);
    EXPECT_EQ(gfx::test::liveObjects().total(), before);
    // Only the Render row expects an error text; every graphics failure must leave LastError
    // empty.
    if (*c.error)
        EXPECT_TRUE(img.LastError().startsWith(QString::fromLatin1(c.error)))
            << img.LastError().toStdString();
    else
        EXPECT_TRUE(img.LastError().isEmpty());
    gfx::GdipDisposeImage(bitmap);
    gfx::GdipDisposeImageAttributes(attributes);
}

// A failing Render is an error whose description is the platform's text for its result code.
const std::string renderFailure
    = platform::PlatformError::fromResultCode(pic::E_FAIL, platform::imaging::resultCodeMeaning(pic::E_FAIL))
          .description()
          .toStdString();
// Each row picks the picture kind whose conversion path calls its armed operation, for example an
// alpha bitmap for the scan0 and clone steps.
const auto plainBitmap = [] { return pic::pictureFromImageAsBitmap(opaqueImage(), false); };
const auto alphaBitmap = [] { return pic::pictureFromImageAsBitmap(halfAlphaImage(), true); };
const auto alphaIcon = [] { return pic::pictureFromImageAsIcon(halfAlphaImage(), true); };
const auto plainIcon = [] { return pic::pictureFromImageAsIcon(opaqueImage(), false); };

// Rows are named after the step that fails, and Render is the only one that reports an error text.
INSTANTIATE_TEST_SUITE_P(Table, ConversionFailure,
    ::testing::Values(FailureCase { "MemoryDc", GraphicsOp::CreateCompatibleDC, plainBitmap, "" },
        FailureCase { "DibSection", GraphicsOp::CreateDIBSection, plainBitmap, "" },
        FailureCase { "BitmapFromGdiBitmap", GraphicsOp::GdipCreateBitmapFromHBITMAP, plainBitmap, "" },
        FailureCase { "KeyAttributes", GraphicsOp::GdipCreateImageAttributes, plainBitmap, "" },
        FailureCase { "ColorKeys", GraphicsOp::GdipSetImageAttributesColorKeys, plainBitmap, "" },
        FailureCase { "WrapAlphaPixels", GraphicsOp::GdipCreateBitmapFromScan0, alphaBitmap, "" },
        FailureCase { "CloneAlphaPixels", GraphicsOp::GdipCloneBitmapAreaI, alphaBitmap, "" },
        FailureCase { "IconInfo", GraphicsOp::GetIconInfo, alphaIcon, "" },
        FailureCase { "IconBits", GraphicsOp::GetDIBits, alphaIcon, "" },
        FailureCase { "BitmapFromIcon", GraphicsOp::GdipCreateBitmapFromHICON, plainIcon, "" },
        FailureCase { "RenderIsAnError", pic::PictureOp::Render, plainBitmap, renderFailure.c_str() }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
