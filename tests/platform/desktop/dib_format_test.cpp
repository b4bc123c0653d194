#include "platform/desktop/dib_format.h"
#include "tests/platform/desktop/dib_fixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::desktop;
using desktoptest::dibBlock;
using desktoptest::smallPicture;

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
