/*
 * Runs the decoding path end to end. WICCreateImagingFactory_Proxy makes a factory, which builds a
 * WicBitmapDecoder from a MemoryStream or a file. The decoder hands out frames by index, and each
 * frame reports its size and pixel format and copies its pixels. Five generated formats go through
 * the same checks: stream and file input, frame bounds, truncation, broken signatures and
 * single-byte corruption. The three gradient formats are also compared pixel by pixel. Header-only
 * BMPs of impossible sizes must fail at GetFrame. Further tests cover GIF frame order, ICO images
 * as frames, unknown input, the stream position, and a decoder outliving its stream.
 */
#include "platform/imaging/wic.h"
#include "tests/platform/imaging/image_fixtures.h"
#include "tests/support/log_listener.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::imaging;
using namespace imagingtest;

namespace {

struct FormatCase
{
    const char *name;
    // A generator rather than bytes, so each test builds its input afresh.
    QByteArray (*bytes)();
    QSize size; // of frame 0
    uint32_t frames;
    bool keepsAlpha; // the half-transparent half survives the format
    int tolerance; // per channel, for lossy formats
};

QByteArray pngBytes()
{
    return encode(gradientPicture({ 17, 11 }, true), "png");
}
QByteArray jpegBytes()
{
    return encode(gradientPicture({ 17, 11 }, false), "jpeg");
}
QByteArray bmpBytes()
{
    return encode(gradientPicture({ 17, 11 }, false), "bmp");
}
QByteArray gifBytes()
{
    return animatedGif(3);
}
QByteArray icoBytes()
{
    return twoImageIcon();
}

// keepsAlpha must match the withAlpha each generator passed to gradientPicture, since the pixel
// test rebuilds the expected picture from it; JPEG alone needs a tolerance.
const FormatCase kFormats[] = {
    { "png", pngBytes, { 17, 11 }, 1, true, 0 },
    { "jpeg", jpegBytes, { 17, 11 }, 1, false, 24 },
    { "bmp", bmpBytes, { 17, 11 }, 1, false, 0 },
    { "gif", gifBytes, { 8, 6 }, 3, true, 0 },
    { "ico", icoBytes, { 16, 16 }, 2, true, 0 },
};

WicImagingFactoryPtr makeFactory()
{
    WicImagingFactoryPtr factory;
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory), S_OK);
    return factory;
}

HRESULT decodeBytes(const QByteArray &bytes, WicBitmapDecoderPtr *decoder)
{
    // A new factory for each decode.
    return makeFactory()->CreateDecoderFromStream(
        std::make_shared<platform::MemoryStream>(bytes), nullptr, WICDecodeMetadataCacheOnDemand, decoder);
}

// Decodes every frame and copies its pixels; the first failing code, or S_OK.
HRESULT decodeAllFrames(const QByteArray &bytes)
{
    WicBitmapDecoderPtr decoder;
    HRESULT result = decodeBytes(bytes, &decoder);
    if (FAILED(result))
        return result;
    uint32_t count = 0;
    result = decoder->GetFrameCount(&count);
    // A failing GetFrame returns at once and a failing CopyPixels ends the loop, so the result is
    // the first failure or S_OK.
    for (uint32_t index = 0; SUCCEEDED(result) && index < count; ++index) {
        WicBitmapFramePtr frame;
        result = decoder->GetFrame(index, &frame);
        if (FAILED(result))
            return result;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_EQ(frame->GetSize(&width, &height), S_OK);
        EXPECT_GT(width, 0u);
        // size_t before multiplying, so the byte count of a large frame cannot overflow int.
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        result = frame->CopyPixels(nullptr, width * 4, uint32_t(pixels.size()), pixels.data());
    }
    return result;
}

class DecoderFormats : public testing::TestWithParam<FormatCase>
{
};

void expectFirstFrameMatches(const FormatCase &format, WicBitmapDecoder &decoder)
{
    uint32_t count = 0;
    ASSERT_EQ(decoder.GetFrameCount(&count), S_OK);
    EXPECT_EQ(count, format.frames);
    WicBitmapFramePtr frame;
    ASSERT_EQ(decoder.GetFrame(0, &frame), S_OK);
    ASSERT_TRUE(frame);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(frame->GetSize(&width, &height), S_OK);
    EXPECT_EQ(QSize(int(width), int(height)), format.size);
    WICPixelFormatGUID pixelFormat;
    ASSERT_EQ(frame->GetPixelFormat(&pixelFormat), S_OK);
    // Any of the three 32-bit BGR layouts is accepted, as the layout may differ by format.
    EXPECT_TRUE(pixelFormat == GUID_WICPixelFormat32bppBGRA || pixelFormat == GUID_WICPixelFormat32bppBGR
        || pixelFormat == GUID_WICPixelFormat32bppPBGRA);
}

TEST_P(DecoderFormats, DecodesFromStream)
{
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(GetParam().bytes(), &decoder), S_OK);
    ASSERT_TRUE(decoder);
    expectFirstFrameMatches(GetParam(), *decoder);
}

TEST_P(DecoderFormats, DecodesFromFileWhateverItsSuffix)
{
    QTemporaryDir dir;
    // A misleading suffix: the format comes from the content.
    const QString path = dir.filePath(QStringLiteral("picture.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes());
    file.close();
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(IWICImagingFactory_CreateDecoderFromFilename_Proxy(
                  makeFactory().get(), path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        S_OK);
    expectFirstFrameMatches(GetParam(), *decoder);
}

TEST_P(DecoderFormats, FrameIndexAtTheCountIsMissing)
{
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(GetParam().bytes(), &decoder), S_OK);
    WicBitmapFramePtr frame;
    // frames - 1 is the last valid index.
    EXPECT_EQ(decoder->GetFrame(GetParam().frames - 1, &frame), S_OK);
    EXPECT_EQ(decoder->GetFrame(GetParam().frames, &frame), WINCODEC_ERR_FRAMEMISSING);
    // The failed call must clear the pointer the previous call had filled.
    EXPECT_FALSE(frame);
    // A negative index handed on by a caller arrives as a huge unsigned one.
    EXPECT_EQ(decoder->GetFrame(uint32_t(-1), &frame), WINCODEC_ERR_FRAMEMISSING);
}

TEST_P(DecoderFormats, EveryTruncationFails)
{
    const QByteArray bytes = GetParam().bytes();
    // The whole file must decode first, so each failure below comes from the cut alone.
    ASSERT_EQ(decodeAllFrames(bytes), S_OK);
    // About 97 cut lengths, with a step of at least 1; chopped(1) adds the one-byte-short file
    // that the stepping can miss.
    for (qsizetype length = 0; length < bytes.size(); length += qMax<qsizetype>(1, bytes.size() / 97))
        EXPECT_TRUE(FAILED(decodeAllFrames(bytes.left(length)))) << "length " << length;
    EXPECT_TRUE(FAILED(decodeAllFrames(bytes.chopped(1))));
}

TEST_P(DecoderFormats, BrokenSignatureIsNotRecognised)
{
    QByteArray bytes = GetParam().bytes();
    // XOR with a nonzero mask always changes the byte, so the first three bytes no longer match
    // any format's start.
    bytes[0] = char(bytes[0] ^ 0x5A);
    bytes[1] = char(bytes[1] ^ 0x5A);
    bytes[2] = char(bytes[2] ^ 0x5A);
    WicBitmapDecoderPtr decoder;
    const HRESULT result = decodeBytes(bytes, &decoder);
    EXPECT_TRUE(FAILED(result));
    EXPECT_FALSE(decoder);
}

// Flipping any one byte must not crash or read out of bounds (run under the sanitizers too): the
// answer is either a failing code or frames of a sane size whose pixels copy.
TEST_P(DecoderFormats, CorruptedBytesNeverCrash)
{
    // Qt's readers complain about the corrupt data they are fed, as they should.
    const testguard::ExpectLog corruptData(QtWarningMsg, QStringLiteral("."), 0);
    const QByteArray original = GetParam().bytes();
    // At most about 300 positions, each flipped three ways: every bit, the high bit, the low bit.
    const qsizetype step = qMax<qsizetype>(1, original.size() / 300);
    for (qsizetype at = 0; at < original.size(); at += step) {
        for (const char mask : { char(0xFF), char(0x80), char(0x01) }) {
            QByteArray bytes = original;
            bytes[at] = char(bytes[at] ^ mask);
            const HRESULT result = decodeAllFrames(bytes);
            // Only rejects success codes other than S_OK; crashes and out-of-bounds reads are
            // caught by running at all.
            EXPECT_TRUE(result == S_OK || FAILED(result));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats, testing::ValuesIn(kFormats),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

class GradientFormats : public testing::TestWithParam<FormatCase>
{
};

TEST_P(GradientFormats, PixelsMatchTheEncodedPicture)
{
    const FormatCase &format = GetParam();
    // Comparing with QByteArray compares contents, not const char pointers.
    if (format.name != QByteArray("png") && format.name != QByteArray("jpeg")
        && format.name != QByteArray("bmp"))
        GTEST_SKIP() << "gradient fixtures only";
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(format.bytes(), &decoder), S_OK);
    WicBitmapFramePtr frame;
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    const QImage expected = gradientPicture(format.size, format.keepsAlpha);
    std::vector<uint8_t> pixels(size_t(format.size.width() * format.size.height() * 4));
    ASSERT_EQ(
        frame->CopyPixels(nullptr, uint32_t(format.size.width() * 4), uint32_t(pixels.size()), pixels.data()),
        S_OK);
    for (int y = 0; y < format.size.height(); ++y) {
        for (int x = 0; x < format.size.width(); ++x) {
            // With stride width * 4, pixel (x, y) starts at (y * width + x) * 4 and holds blue,
            // green, red, alpha.
            const uint8_t *p = pixels.data() + (y * format.size.width() + x) * 4;
            const QRgb want = expected.pixel(x, y);
            EXPECT_NEAR(p[0], qBlue(want), format.tolerance) << x << "," << y;
            EXPECT_NEAR(p[1], qGreen(want), format.tolerance) << x << "," << y;
            EXPECT_NEAR(p[2], qRed(want), format.tolerance) << x << "," << y;
            // Alpha must be exact even for JPEG, whose picture is fully opaque.
            EXPECT_EQ(p[3], qAlpha(want)) << x << "," << y;
        }
    }
}

// kFormats to kFormats + 3 selects png, jpeg and bmp.
INSTANTIATE_TEST_SUITE_P(Formats, GradientFormats, testing::ValuesIn(kFormats, kFormats + 3),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

struct BmpHeaderCase
{
    const char *name;
    qint32 width;
    qint32 height;
    quint16 bitCount;
};

class ImpossibleBmpHeader : public testing::TestWithParam<BmpHeaderCase>
{
};

// A header of a size no file can hold, or of a bit count no rows come in, is a bad image, decided
// without computing the size in a way that overflows.
TEST_P(ImpossibleBmpHeader, IsABadImage)
{
    const BmpHeaderCase &c = GetParam();
    const QByteArray bytes = bmpHeaderOnly(c.width, c.height, c.bitCount);
    ASSERT_EQ(bytes.size(), 62);
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(bytes, &decoder), S_OK); // the signature is a BMP's
    WicBitmapFramePtr frame;
    EXPECT_EQ(decoder->GetFrame(0, &frame), WINCODEC_ERR_BADIMAGE);
    EXPECT_FALSE(frame);
}

// The largest qint32.
constexpr qint32 kMostPixels = std::numeric_limits<qint32>::max();

// Cases: the largest sizes at a bit count of 0xFFFF; a top-down height of minus the largest; the
// lowest qint32 height, which has no positive qint32 counterpart; and a height of zero.
INSTANTIATE_TEST_SUITE_P(Headers, ImpossibleBmpHeader,
    testing::Values(BmpHeaderCase { "HugeAtSixtyFiveThousandBits", kMostPixels, kMostPixels, 0xFFFF },
        BmpHeaderCase { "HugeTopDownAtThirtyTwoBits", kMostPixels, -kMostPixels, 32 },
        BmpHeaderCase { "LowestHeight", 1, std::numeric_limits<qint32>::min(), 24 },
        BmpHeaderCase { "NoRows", 1, 0, 24 }),
    [](const testing::TestParamInfo<BmpHeaderCase> &info) { return std::string(info.param.name); });

TEST(WicBitmapDecoder, GifFramesComeInOrderWithTransparency)
{
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(animatedGif(3), &decoder), S_OK);
    for (uint32_t index = 0; index < 3; ++index) {
        WicBitmapFramePtr frame;
        ASSERT_EQ(decoder->GetFrame(index, &frame), S_OK);
        QImage pixels;
        ASSERT_EQ(frame->image(&pixels), S_OK);
        // Pixel (4,3) lies away from column 0, so it always holds the frame's colour.
        EXPECT_EQ(QColor(pixels.pixel(4, 3)), frameColor(int(index))) << index;
    }
    WicBitmapFramePtr first;
    ASSERT_EQ(decoder->GetFrame(0, &first), S_OK);
    WICPixelFormatGUID format;
    ASSERT_EQ(first->GetPixelFormat(&format), S_OK);
    EXPECT_EQ(format, GUID_WICPixelFormat32bppBGRA);
    QImage pixels;
    ASSERT_EQ(first->image(&pixels), S_OK);
    // Column 0 of frame 0 holds palette index 0, the transparent one.
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(1, 0)), 255);
}

TEST(WicBitmapDecoder, IconImagesAreSeparateFrames)
{
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(decodeBytes(twoImageIcon(), &decoder), S_OK);
    WicBitmapFramePtr second;
    // Index 1 is the 32x32 blue image, the second in twoImageIcon.
    ASSERT_EQ(decoder->GetFrame(1, &second), S_OK);
    QImage pixels;
    ASSERT_EQ(second->image(&pixels), S_OK);
    EXPECT_EQ(pixels.size(), QSize(32, 32));
    EXPECT_EQ(QColor(pixels.pixel(5, 5)), QColor(Qt::blue));
}

TEST(WicBitmapDecoder, UnknownAndEmptyBytesHaveNoDecoder)
{
    WicBitmapDecoderPtr decoder;
    EXPECT_EQ(
        decodeBytes(QByteArray("this is not a picture at all"), &decoder), WINCODEC_ERR_COMPONENTNOTFOUND);
    // Empty input gets the same code as unknown bytes.
    EXPECT_EQ(decodeBytes(QByteArray(), &decoder), WINCODEC_ERR_COMPONENTNOTFOUND);
    EXPECT_FALSE(decoder);
}

TEST(WicBitmapDecoder, StreamIsReadFromItsPosition)
{
    const QByteArray png = pngBytes();
    // Four bytes of junk before the PNG; the decoder must start at the stream's current position.
    auto stream = std::make_shared<platform::MemoryStream>(QByteArray("junk") + png);
    ASSERT_TRUE(stream->seek(4));
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(
        makeFactory()->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        S_OK);
    EXPECT_EQ(decoder->format(), QByteArray("png"));
    // Creating the decoder leaves the position where it found it.
    EXPECT_EQ(stream->position(), 4);
}

TEST(WicBitmapDecoder, DecoderOutlivesItsStream)
{
    WicBitmapDecoderPtr decoder;
    {
        // The test's only reference to the stream ends with this block; GetFrame afterwards must
        // still succeed.
        auto stream = std::make_shared<platform::MemoryStream>(pngBytes());
        ASSERT_EQ(
            makeFactory()->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
            S_OK);
    }
    WicBitmapFramePtr frame;
    EXPECT_EQ(decoder->GetFrame(0, &frame), S_OK);
}

} // namespace
