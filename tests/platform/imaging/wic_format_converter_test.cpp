/*
 * Tests the format converter on its own: each test builds a WicBitmapFrame from a QImage,
 * initialises a WicFormatConverter over it with a target pixel format, then reads the result back
 * through GetPixelFormat, CopyPixels or image(). The two helpers keep the usual Initialize
 * arguments and the single-pixel read in one place. The tests cover premultiplying, buffer sharing
 * for opaque input and source lifetime. They also cover the error codes for bad arguments, for
 * calls made in the wrong order and for an uninitialised source.
 */
#include "platform/imaging/wic.h"

#include <gtest/gtest.h>

using namespace platform::imaging;

namespace {

WicFormatConverterPtr initialisedConverter(const QImage &pixels, const WICPixelFormatGUID &target)
{
    // Initialises with no dither, no palette, alpha threshold 0.0 and the custom palette type.
    // EXPECT_EQ rather than ASSERT lets the converter be returned even when Initialize fails, so
    // the caller's own checks still run and report it.
    auto converter = std::make_shared<WicFormatConverter>();
    EXPECT_EQ(converter->Initialize(std::make_shared<WicBitmapFrame>(pixels), target, WICBitmapDitherTypeNone,
                  nullptr, 0.0, WICBitmapPaletteTypeCustom),
        S_OK);
    return converter;
}

std::array<uint8_t, 4> firstPixel(WicBitmapSource &source)
{
    // A 1 x 1 rectangle with a stride of 4 and a 4-byte buffer reads exactly one 32-bit pixel. For
    // the BGRA formats tested here the bytes come in B, G, R, A order.
    std::array<uint8_t, 4> pixel {};
    const WICRect rect { 0, 0, 1, 1 };
    EXPECT_EQ(source.CopyPixels(&rect, 4, 4, pixel.data()), S_OK);
    return pixel;
}

TEST(WicFormatConverter, HalfTransparentPixelComesOutPremultipliedBgra)
{
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(200, 100, 50, 128));
    auto converter = initialisedConverter(straight, GUID_WICPixelFormat32bppPBGRA);
    WICPixelFormatGUID format;
    ASSERT_EQ(converter->GetPixelFormat(&format), S_OK);
    EXPECT_EQ(format, GUID_WICPixelFormat32bppPBGRA);
    const auto pixel = firstPixel(*converter);
    // Blue, green, red each times 128/255, then alpha.
    EXPECT_NEAR(pixel[0], 25, 1);
    EXPECT_NEAR(pixel[1], 50, 1);
    EXPECT_NEAR(pixel[2], 100, 1);
    // Alpha itself is not scaled, so it must stay exactly 128.
    EXPECT_EQ(pixel[3], 128);
}

TEST(WicFormatConverter, OpaqueSourceIsSharedNotCopied)
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    auto frame = std::make_shared<WicBitmapFrame>(opaque);
    auto converter = std::make_shared<WicFormatConverter>();
    ASSERT_EQ(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                  0.0, WICBitmapPaletteTypeCustom),
        S_OK);
    QImage in;
    QImage out;
    ASSERT_EQ(frame->image(&in), S_OK);
    ASSERT_EQ(converter->image(&out), S_OK);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
    // Equal bit pointers show that the converter exposes the frame's own buffer. With every alpha
    // at 255, straight and premultiplied bytes are the same, so only the format label changes.
    EXPECT_EQ(out.constBits(), in.constBits());
    // qRgb(1, 2, 3) read back as BGRA gives blue 3, green 2, red 1 and opaque alpha 255.
    EXPECT_EQ(firstPixel(*converter), (std::array<uint8_t, 4> { 3, 2, 1, 255 }));
}

TEST(WicFormatConverter, KeepsItsSourceAlive)
{
    QImage straight(2, 2, QImage::Format_ARGB32);
    straight.fill(qRgba(10, 20, 30, 255));
    // Only the converter holds the frame once the helper returns. Reading qRgba(10, 20, 30, 255)
    // back correctly as bytes 30, 20, 10, 255 therefore shows that the converter keeps its source
    // alive.
    auto converter = initialisedConverter(straight, GUID_WICPixelFormat32bppPBGRA);
    // The frame made in initialisedConverter is gone from the caller's hands.
    EXPECT_EQ(firstPixel(*converter), (std::array<uint8_t, 4> { 30, 20, 10, 255 }));
}

TEST(WicFormatConverter, UnsupportedTargetFormatIsRefused)
{
    auto converter = std::make_shared<WicFormatConverter>();
    // A 24-bit BGR target is refused at Initialize with the unsupported-pixel-format code.
    EXPECT_EQ(
        converter->Initialize(std::make_shared<WicBitmapFrame>(QImage(1, 1, QImage::Format_RGB32)),
            GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom),
        WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
}

TEST(WicFormatConverter, BadArgumentsAreRefused)
{
    auto source = std::make_shared<WicBitmapFrame>(QImage(1, 1, QImage::Format_RGB32));
    auto converter = std::make_shared<WicFormatConverter>();
    const int fakePalette = 0;
    // Each call changes one argument from the accepted set. A null source, a non-null palette
    // pointer, a NaN alpha threshold and a threshold of 101.0 each give E_INVALIDARG.
    EXPECT_EQ(converter->Initialize(nullptr, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                  0.0, WICBitmapPaletteTypeCustom),
        E_INVALIDARG);
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                  &fakePalette, 0.0, WICBitmapPaletteTypeCustom),
        E_INVALIDARG);
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                  std::nan(""), WICBitmapPaletteTypeCustom),
        E_INVALIDARG);
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                  101.0, WICBitmapPaletteTypeCustom),
        E_INVALIDARG);
}

TEST(WicFormatConverter, UseBeforeInitializeAndSecondInitializeFail)
{
    auto converter = std::make_shared<WicFormatConverter>();
    uint32_t width = 0;
    uint32_t height = 0;
    // Before Initialize, both the size and the pixel queries answer WINCODEC_ERR_NOTINITIALIZED.
    EXPECT_EQ(converter->GetSize(&width, &height), WINCODEC_ERR_NOTINITIALIZED);
    uint8_t pixel[4] = {};
    EXPECT_EQ(converter->CopyPixels(nullptr, 4, 4, pixel), WINCODEC_ERR_NOTINITIALIZED);
    auto source = std::make_shared<WicBitmapFrame>(QImage(1, 1, QImage::Format_RGB32));
    ASSERT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                  0.0, WICBitmapPaletteTypeCustom),
        S_OK);
    // A converter is initialised once. A second Initialize is refused with
    // WINCODEC_ERR_WRONGSTATE, even when it asks for a different target format.
    EXPECT_EQ(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                  0.0, WICBitmapPaletteTypeCustom),
        WINCODEC_ERR_WRONGSTATE);
}

TEST(WicFormatConverter, UninitialisedScalerAsSourceIsRefused)
{
    auto converter = std::make_shared<WicFormatConverter>();
    // Passing a scaler that was never initialised as the source makes Initialize itself answer
    // WINCODEC_ERR_NOTINITIALIZED.
    EXPECT_EQ(converter->Initialize(std::make_shared<WicBitmapScaler>(), GUID_WICPixelFormat32bppPBGRA,
                  WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom),
        WINCODEC_ERR_NOTINITIALIZED);
}

} // namespace
