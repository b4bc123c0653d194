#include "platform/desktop/dib_format.h"
#include "tests/platform/desktop/dib_fixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::desktop;
using desktoptest::dibBlock;
using desktoptest::dibHeader;
using desktoptest::smallPicture;
using desktoptest::words;

namespace {

class BothHeaders : public testing::TestWithParam<bool>
{
};

TEST_P(BothHeaders, BmpFileIsTheBlockBehindAFileHeaderThatQtReads)
{
    const QByteArray block = dibBlock(smallPicture(), GetParam());
    const QByteArray bmp = bmpFileFromDib(block);
    ASSERT_EQ(bmp.size(), block.size() + 14);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 10), quint32(14 + (GetParam() ? 124 : 52)));
    EXPECT_EQ(bmp.mid(14), block);
    const QImage read = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(3, 2));
    // Rows are top-down in the block: the first row stays the first.
    EXPECT_EQ(qRed(read.pixel(0, 0)), 255);
    EXPECT_EQ(QColor(read.pixel(2, 1)), QColor(70, 80, 90));
}

TEST_P(BothHeaders, ImageKeepsStraightAlpha)
{
    const QImage image = imageFromDib(dibBlock(smallPicture(), GetParam()));
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 255, 0, 128));
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 0);
    EXPECT_EQ(image.pixel(0, 1), qRgba(10, 20, 30, 255));
}

INSTANTIATE_TEST_SUITE_P(Headers, BothHeaders, testing::Bool());

TEST(DibFormat, BlockWithoutAlphaIsOpaque)
{
    QByteArray block = dibBlock(smallPicture(), false);
    for (qsizetype i = 52 + 3; i < block.size(); i += 4)
        block[i] = 0;
    const QImage image = imageFromDib(block);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 255);
    EXPECT_EQ(QColor(image.pixel(2, 0)), QColor(0, 0, 255));
}

TEST(DibFormat, BottomUpRowsAreTurned)
{
    QByteArray block = dibBlock(smallPicture(), false);
    qToLittleEndian<qint32>(2, block.data() + 8);
    EXPECT_EQ(QColor(imageFromDib(block).pixel(0, 0)), QColor(10, 20, 30));
}

TEST(DibFormat, MalformedBlocksAreRefused)
{
    const QByteArray good = dibBlock(smallPicture(), false);
    QByteArray badHeader = good;
    qToLittleEndian<quint32>(41, badHeader.data());
    QByteArray hugeWidth = good;
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeWidth.data() + 4);
    QByteArray minHeight = good;
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), minHeight.data() + 8);
    QByteArray oddBits = good;
    qToLittleEndian<quint16>(7, oddBits.data() + 14);
    for (const QByteArray &bytes : { QByteArray(), good.left(40), good.chopped(1), badHeader, hugeWidth,
             minHeight, oddBits, QByteArray(200, '\xFF') }) {
        DibLayout layout;
        EXPECT_FALSE(parseDib(bytes, &layout));
        EXPECT_TRUE(bmpFileFromDib(bytes).isEmpty());
        EXPECT_TRUE(imageFromDib(bytes).isNull());
    }
}

struct HugeHeaderCase
{
    const char *name;
    qint32 width;
    qint32 height;
    quint16 bitCount;
};

class HugeHeader : public testing::TestWithParam<HugeHeaderCase>
{
};

// Rows of 2^31 - 1 pixels, 2^31 - 1 of them, claimed by 41 bytes: refused, the size they would
// need compared without overflowing.
TEST_P(HugeHeader, ShortBlockIsRefused)
{
    const HugeHeaderCase &c = GetParam();
    const QByteArray block = desktoptest::shortBlock(c.width, c.height, c.bitCount);
    DibLayout layout;
    EXPECT_FALSE(parseDib(block, &layout));
    EXPECT_TRUE(bmpFileFromDib(block).isEmpty());
    EXPECT_TRUE(imageFromDib(block).isNull());
}

constexpr qint32 kMostPixels = std::numeric_limits<qint32>::max();

INSTANTIATE_TEST_SUITE_P(Sizes, HugeHeader,
    testing::Values(HugeHeaderCase { "BottomUpThirtyTwoBits", kMostPixels, kMostPixels, 32 },
        HugeHeaderCase { "TopDownTwentyFourBits", kMostPixels, -kMostPixels, 24 },
        HugeHeaderCase { "OneBit", kMostPixels, kMostPixels, 1 }),
    [](const testing::TestParamInfo<HugeHeaderCase> &info) { return std::string(info.param.name); });

// Blocks the three readers once disagreed on: parseDib and bmpFileFromDib took them, and Qt's BMP
// reader made nothing of them, or a picture of another size or of memory never written.
struct BadBlockCase
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BadBlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadBlock : public testing::TestWithParam<BadBlockCase>
{
};

TEST_P(BadBlock, IsRefusedByAllThreeReaders)
{
    const QByteArray &bytes = GetParam().bytes;
    DibLayout layout;
    EXPECT_FALSE(parseDib(bytes, &layout));
    EXPECT_TRUE(bmpFileFromDib(bytes).isEmpty());
    EXPECT_TRUE(imageFromDib(bytes).isNull());
}

// Two rows of two 24-bit pixels, padded to four bytes.
const QByteArray kRows24 = QByteArray::fromHex("010203040506"
                                               "0000"
                                               "0708090a0b0c"
                                               "0000");

INSTANTIATE_TEST_SUITE_P(Shapes, BadBlock,
    testing::Values(
        // Found by the fuzzer: 2,046,820,355 x 2,097,153 at 32 bits with compression 0xFFFF0003; Qt
        // read the 56-byte header as a 12-byte one and made a 3 x 31232 picture.
        BadBlockCase { "UnknownCompression",
            QByteArray::fromBase64(
                "OAAAAAMAAHoBACAAAQAgAAMA//8AADwAAAATCwAAEwsAAAAAAAAAAHQoAAAABQAAAAMAAAAAAAE=") },
        BadBlockCase { "JpegData", dibHeader({ 40, 2, 2, 24, 4 }) + kRows24 },
        BadBlockCase { "PngData", dibHeader({ 40, 2, 2, 24, 5 }) + kRows24 },
        BadBlockCase { "BitFieldsOnTwentyFourBits",
            dibHeader({ 40, 2, 2, 24, 3 }, { 0xFF0000, 0xFF00, 0xFF }) + kRows24 },
        BadBlockCase { "EightBitRunLengthOnFourBits",
            dibHeader({ 40, 2, 2, 4, 1, 1 }) + words({ 0 }) + QByteArray::fromHex("0001") },
        BadBlockCase { "FourBitRunLengthOnEightBits",
            dibHeader({ 40, 2, 2, 8, 2, 1 }) + words({ 0 }) + QByteArray::fromHex("0001") },
        BadBlockCase { "ColourMaskOfAllThirtyTwoBits",
            dibHeader({ 108, 1, 1, 32, 3 }, { 0xFFFFFFFF, 0, 0, 0 }) + words({ 0x80102030 }) },
        BadBlockCase { "AlphaBitFieldsInAHeaderOfThreeMasks",
            dibHeader({ 52, 1, 1, 32, 6 }, { 0xFF0000, 0xFF00, 0xFF }) + words({ 0x80102030 }) },
        BadBlockCase { "RunLengthWithoutData", dibHeader({ 40, 2, 2, 8, 1, 1 }) + words({ 0 }) },
        BadBlockCase { "RunLengthCutInAnAbsoluteRun",
            dibHeader({ 40, 4, 2, 8, 1, 1 }) + words({ 0 }) + QByteArray::fromHex("000300") },
        BadBlockCase { "RunLengthEndingBeforeThePicture",
            dibHeader({ 40, 2, 2, 8, 1, 1 }) + words({ 0 }) + QByteArray::fromHex("02000000") }),
    [](const testing::TestParamInfo<BadBlockCase> &info) { return std::string(info.param.name); });

// Blocks Qt's BMP reader cannot take as they are (a 52- or 56-byte header, alpha bit fields, a
// 1-bit table of more than two colours, run-length data that skips pixels) read as a plain block
// that Qt does take reads: the same size and the same pixels.
struct PlainEquivalentCase
{
    const char *name;
    QByteArray bytes;
    QByteArray plain;
};

void PrintTo(const PlainEquivalentCase &c, std::ostream *os)
{
    *os << c.name;
}

// The same size and, exactly, the same colour at every pixel (whatever the formats).
testing::AssertionResult samePixels(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", not "
                                           << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                   << actual.pixel(x, y) << ", not " << expected.pixel(x, y);
        }
    }
    return testing::AssertionSuccess();
}

class PlainEquivalent : public testing::TestWithParam<PlainEquivalentCase>
{
};

TEST_P(PlainEquivalent, ReadsAsItsPlainBlock)
{
    const PlainEquivalentCase &c = GetParam();
    DibLayout layout;
    ASSERT_TRUE(parseDib(c.bytes, &layout));
    EXPECT_EQ(bmpFileFromDib(c.bytes).mid(14), c.bytes);
    const QImage picture = imageFromDib(c.bytes);
    const QImage plain = imageFromDib(c.plain);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(picture.size(), QSize(layout.width, layout.height));
    EXPECT_TRUE(samePixels(picture, plain));
}

// One row of two 16-bit pixels.
const QByteArray kRow16 = QByteArray::fromHex("00f8e07f");
// Two colours, and two rows of two 8-bit indexes, padded.
const QByteArray kTwoColours = words({ 0xFF0000, 0x00FF00 });
const QByteArray kRows8 = QByteArray::fromHex("01000000"
                                              "00010000");
// 32-bit pixels in the order of the masks below: alpha, then blue, green, red.
const QByteArray kRow32 = words({ 0x80302010, 0x00605040 });
const std::initializer_list<quint32> kMasks565 = { 0xF800, 0x07E0, 0x001F };
const std::initializer_list<quint32> kAlphaBgrMasks = { 0xFF, 0xFF00, 0xFF0000, 0xFF000000 };

INSTANTIATE_TEST_SUITE_P(Shapes, PlainEquivalent,
    testing::Values(PlainEquivalentCase { "TwentyFourBitsUnderAFiftySixByteHeader",
                        dibHeader({ 56, 2, 2, 24 }) + kRows24, dibHeader({ 40, 2, 2, 24 }) + kRows24 },
        PlainEquivalentCase { "PaletteUnderAFiftySixByteHeader",
            dibHeader({ 56, 2, -2, 8, 0, 2 }) + kTwoColours + kRows8,
            dibHeader({ 40, 2, -2, 8, 0, 2 }) + kTwoColours + kRows8 },
        PlainEquivalentCase { "SixteenBitFieldsUnderAFiftyTwoByteHeader",
            dibHeader({ 52, 2, 1, 16, 3 }, kMasks565) + kRow16,
            dibHeader({ 40, 2, 1, 16, 3 }, kMasks565) + kRow16 },
        PlainEquivalentCase { "OtherBitFieldsUnderAFiftySixByteHeader",
            dibHeader({ 56, 2, 1, 32, 3 }, kAlphaBgrMasks) + kRow32,
            dibHeader({ 108, 2, 1, 32, 3 }, kAlphaBgrMasks) + kRow32 },
        PlainEquivalentCase { "AlphaBitFieldsBehindAFortyByteHeader",
            dibHeader({ 40, 2, 1, 32, 6 }, kAlphaBgrMasks) + kRow32,
            dibHeader({ 108, 2, 1, 32, 3 }, kAlphaBgrMasks) + kRow32 },
        PlainEquivalentCase { "SixteenBitAlphaBitFields",
            dibHeader({ 124, 2, 1, 16, 6 }, { 0x7C00, 0x03E0, 0x001F, 0x8000 }) + kRow16,
            dibHeader({ 108, 2, 1, 16, 3 }, { 0x7C00, 0x03E0, 0x001F, 0x8000 }) + kRow16 },
        PlainEquivalentCase { "AlphaMaskOfAllThirtyTwoBits",
            dibHeader({ 124, 2, 1, 32, 3 }, { 0xFF, 0xFF00, 0xFF0000, 0xFFFFFFFF }) + kRow32,
            dibHeader({ 108, 2, 1, 32, 3 }, { 0xFF, 0xFF00, 0xFF0000, 0 }) + kRow32 },
        // Qt warned once for each colour past the second.
        PlainEquivalentCase { "OneBitCountingThreeColours",
            dibHeader({ 40, 2, 1, 1, 0, 3 }) + kTwoColours + words({ 0x0000FF })
                + QByteArray::fromHex("40000000"),
            dibHeader({ 40, 2, 1, 1, 0, 2 }) + kTwoColours + QByteArray::fromHex("40000000") },
        // A delta over the middle of the bottom row, then the end of the picture before the top
        // row: those pixels take the first colour, not what the memory held.
        PlainEquivalentCase { "RunLengthSkippingPixels",
            dibHeader({ 40, 3, 2, 8, 1, 2 }) + kTwoColours
                + QByteArray::fromHex("0101"
                                      "00020100"
                                      "0101"
                                      "0001"),
            dibHeader({ 40, 3, 2, 8, 0, 2 }) + kTwoColours
                + QByteArray::fromHex("01000100"
                                      "00000000") }),
    [](const testing::TestParamInfo<PlainEquivalentCase> &info) { return std::string(info.param.name); });

// Run-length data is read here, not by Qt: it reads as the uncompressed rows it stands for, in 8
// and 4 bits, either way up, with runs and absolute runs (padded to 16 bits) cut at the row's end.
INSTANTIATE_TEST_SUITE_P(RunLength, PlainEquivalent,
    testing::Values(PlainEquivalentCase { "EightBitsBottomUp",
                        dibHeader({ 40, 4, 2, 8, 1, 4 }) + words({ 0xFF0000, 0x00FF00, 0x0000FF, 0x808080 })
                            + QByteArray::fromHex("0201020200000003030201000103"
                                                  "0001"),
                        dibHeader({ 40, 4, 2, 8, 0, 4 }) + words({ 0xFF0000, 0x00FF00, 0x0000FF, 0x808080 })
                            + QByteArray::fromHex("01010202"
                                                  "03020103") },
        PlainEquivalentCase { "FourBitsTopDown",
            dibHeader({ 40, 5, -2, 4, 2, 8 }) + words({ 0, 0xFF0000, 0x00FF00, 0x0000FF, 1, 2, 3, 4 })
                + QByteArray::fromHex("05120000000534567000"
                                      "0001"),
            dibHeader({ 40, 5, -2, 4, 0, 8 }) + words({ 0, 0xFF0000, 0x00FF00, 0x0000FF, 1, 2, 3, 4 })
                + QByteArray::fromHex("12121000"
                                      "34567000") },
        PlainEquivalentCase { "RunPastTheRow",
            dibHeader({ 40, 3, 1, 8, 1, 2 }) + kTwoColours + QByteArray::fromHex("05010001"),
            dibHeader({ 40, 3, 1, 8, 0, 2 }) + kTwoColours + QByteArray::fromHex("01010100") },
        PlainEquivalentCase { "DeltaPastThePicture",
            dibHeader({ 40, 2, 2, 8, 1, 2 }) + kTwoColours + QByteArray::fromHex("010100020005"),
            dibHeader({ 40, 2, 2, 8, 0, 2 }) + kTwoColours
                + QByteArray::fromHex("01000000"
                                      "00000000") }),
    [](const testing::TestParamInfo<PlainEquivalentCase> &info) { return std::string(info.param.name); });

// Four bytes of run-length data may claim a picture of any size: past the bound Qt's own readers
// keep, the block reads but makes no picture.
TEST(DibFormat, RunLengthPastTheAllocationBoundMakesNoPicture)
{
    const QByteArray block
        = dibHeader({ 40, 40000, 40000, 8, 1, 1 }) + words({ 0 }) + QByteArray::fromHex("0001");
    DibLayout layout;
    EXPECT_TRUE(parseDib(block, &layout));
    EXPECT_EQ(bmpFileFromDib(block).mid(14), block);
    EXPECT_TRUE(imageFromDib(block).isNull());
}

TEST(DibFormat, AnySingleByteChangeIsSafe)
{
    const QByteArray good = dibBlock(smallPicture(), true);
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (const char mask : { char(0xFF), char(0x80), char(0x01) }) {
            QByteArray bytes = good;
            bytes[at] = char(bytes[at] ^ mask);
            const QImage image = imageFromDib(bytes);
            EXPECT_TRUE(image.isNull() || image.width() > 0);
        }
    }
}

} // namespace
