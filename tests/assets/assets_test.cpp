// The embedded pictures: each one is present under :/assets/, of the kind and size the windows
// expect, and the GIF transparency and BMP depth that the picture code relies on hold.

#include "assets/assets.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Returns an empty array when the resource cannot be opened, so callers test isEmpty() rather than
// handle an error.
QByteArray readResource(const QString &name)
{
    QFile file(QStringLiteral(":/assets/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct PictureCase
{
    const char *name;
    const char *format; // as QImageReader names it
    int width;
    int height;
};

// Lets googletest print a case by its file name instead of dumping the struct's bytes.
void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

const PictureCase kPictures[] = {
    { "battlefield.jpg", "jpeg", 900, 700 },
    { "button_face.jpg", "jpeg", 300, 100 },
    { "dice.bmp", "bmp", 30, 193 },
    { "help_legend.jpg", "jpeg", 915, 424 },
    { "enemy_01.jpg", "jpeg", 200, 141 },
    { "enemy_02.jpg", "jpeg", 200, 141 },
    { "enemy_03.jpg", "jpeg", 200, 141 },
    { "enemy_04.jpg", "jpeg", 200, 141 },
    { "enemy_05.jpg", "jpeg", 200, 141 },
    { "enemy_06.jpg", "jpeg", 200, 141 },
    { "enemy_07.jpg", "jpeg", 200, 141 },
    { "enemy_08.jpg", "jpeg", 200, 141 },
    { "enemy_09.jpg", "jpeg", 200, 141 },
    { "enemy_10.jpg", "jpeg", 200, 141 },
    { "enemy_11.jpg", "jpeg", 200, 141 },
    { "enemy_12.jpg", "jpeg", 200, 141 },
    { "part_1.jpg", "jpeg", 173, 250 },
    { "part_2.jpg", "jpeg", 173, 250 },
    { "part_3.jpg", "jpeg", 173, 250 },
    { "part_4.jpg", "jpeg", 173, 250 },
    { "part_5.jpg", "jpeg", 173, 250 },
    { "explosion.gif", "gif", 75, 75 },
    { "title.gif", "gif", 210, 85 },
};

class EmbeddedPicture : public ::testing::TestWithParam<PictureCase>
{
};

// Format and size are first read from the header without decoding, then the full decode must
// succeed and give the same size.
TEST_P(EmbeddedPicture, HasItsKindAndSizeAndDecodes)
{
    const PictureCase &c = GetParam();
    const QString path = QStringLiteral(":/assets/") + QLatin1String(c.name);
    ASSERT_TRUE(QFile::exists(path)) << c.name;
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    EXPECT_EQ(reader.size(), QSize(c.width, c.height));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
}

// Test names may hold only letters, digits and underscores, so each dot becomes an underscore:
// "dice.bmp" gives "dice_bmp".
INSTANTIATE_TEST_SUITE_P(All, EmbeddedPicture, ::testing::ValuesIn(kPictures),
    [](const ::testing::TestParamInfo<PictureCase> &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == '.')
                ch = '_';
        return n;
    });

TEST(EmbeddedAssets, ExplicitInitialisationIsHarmlessAfterTheAutomaticOne)
{
    // Calling the initialiser twice more must leave the resources readable.
    varnok::initAssets();
    varnok::initAssets();
    EXPECT_FALSE(readResource(QStringLiteral("title.gif")).isEmpty());
}

// --- die-face sheet -------------------------------------------------------------------------

uint32_t le32(const QByteArray &b, int at)
{
    // Assembles four bytes little-endian: bytes 0x1E 0x00 0x00 0x00 at `at` give 30.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(DieSheet, IsAnUncompressed24BitBitmap)
{
    const QByteArray bmp = readResource(QStringLiteral("dice.bmp"));
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // BMP header offsets: 14 is the info header size, 18 the width, 22 the height, 28 the bits per
    // pixel as a 16-bit value and 30 the compression.
    EXPECT_GE(le32(bmp, 14), 40u); // info header size
    EXPECT_EQ(int32_t(le32(bmp, 18)), 30);
    // A negative height marks a top-down bitmap, so only the magnitude is compared.
    EXPECT_EQ(std::abs(int32_t(le32(bmp, 22))), 193);
    EXPECT_EQ(uint8_t(bmp[28]) | uint8_t(bmp[29]) << 8, 24); // bits per pixel
    EXPECT_EQ(le32(bmp, 30), 0u); // no compression
}

// Counts the dark blobs (pips) inside the face of one 32-row band.
int countPips(const QImage &sheet, int band)
{
    // Each face fills a 32-row band; a 4-pixel margin is skipped on every side, so band 2 scans x
    // 4..25 and y 68..91.
    const int x0 = 4, x1 = 26, y0 = band * 32 + 4, y1 = band * 32 + 28;
    // One flag per scanned pixel: 22 by 24 gives 528.
    std::vector<int> seen(size_t((x1 - x0) * (y1 - y0)), 0);
    auto dark = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 100; };
    int blobs = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // A dark pixel already visited belongs to a blob counted earlier, so it does not start
            // a new one.
            if (!dark(x, y) || seen[size_t((y - y0) * (x1 - x0) + (x - x0))])
                continue;
            ++blobs;
            // The flood fill uses an explicit stack and four neighbours, so diagonal contact does
            // not join two pips.
            std::vector<std::pair<int, int>> stack { { x, y } };
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                // Out-of-range and light neighbours are dropped before marking, which keeps the
                // fill inside the band's window.
                if (cx < x0 || cx >= x1 || cy < y0 || cy >= y1 || !dark(cx, cy))
                    continue;
                int &mark = seen[size_t((cy - y0) * (x1 - x0) + (cx - x0))];
                if (mark)
                    continue;
                mark = 1;
                stack.push_back({ cx + 1, cy });
                stack.push_back({ cx - 1, cy });
                stack.push_back({ cx, cy + 1 });
                stack.push_back({ cx, cy - 1 });
            }
        }
    return blobs;
}

TEST(DieSheet, BandsShowTheValuesOneToSixFromTheTop)
{
    const QImage sheet(QStringLiteral(":/assets/dice.bmp"));
    ASSERT_FALSE(sheet.isNull());
    for (int band = 0; band < 6; ++band) {
        EXPECT_EQ(countPips(sheet, band), band + 1) << "band " << band;
        // Row band*32+2 lies in the skipped margin, where the face itself must be light (gray
        // above 200).
        EXPECT_GT(qGray(sheet.pixel(15, band * 32 + 2)), 200) << "face of band " << band << " is not white";
    }
}

// --- GIF transparency -------------------------------------------------------------------------

struct MemoryReader
{
    const QByteArray *data;
    int pos;
};

// giflib read callback: copies at most `wanted` bytes from the current position and returns 0 at
// the end of the data; with 100 bytes, pos 90 and wanted 16 it copies 10.
int readFromMemory(GifFileType *gif, GifByteType *out, int wanted)
{
    auto *r = static_cast<MemoryReader *>(gif->UserData);
    const int n = std::min(wanted, int(r->data->size()) - r->pos);
    if (n <= 0)
        return 0;
    std::memcpy(out, r->data->constData() + r->pos, size_t(n));
    r->pos += n;
    return n;
}

struct GifCloser
{
    // Deleter for the unique_ptr; the close error code is read into a local and not checked.
    void operator()(GifFileType *gif) const
    {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

struct GifCase
{
    const char *name;
    int transparentIndex;
    int opaqueFromRow; // no opaque pixel above this row
};

void PrintTo(const GifCase &c, std::ostream *os)
{
    *os << c.name;
}

class GifTransparency : public ::testing::TestWithParam<GifCase>
{
};

TEST_P(GifTransparency, UsesTheAgreedIndexWhichIsBlackAndOnlyIt)
{
    const GifCase &c = GetParam();
    const QByteArray bytes = readResource(QString::fromLatin1(c.name));
    ASSERT_FALSE(bytes.isEmpty());
    MemoryReader reader { &bytes, 0 };
    int err = 0;
    // The reader state is handed to giflib as UserData, which readFromMemory casts back.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &err));
    ASSERT_TRUE(gif) << GifErrorString(err);
    // The whole file is decoded into SavedImages before the raster is inspected.
    ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, 1);

    GraphicsControlBlock gcb {};
    // The transparent index comes from the graphics control extension of image 0.
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.TransparentColor, c.transparentIndex);

    const SavedImage &frame = gif->SavedImages[0];
    // A frame's local colour map takes precedence over the global one.
    const ColorMapObject *map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    // The index must fall inside the map before Colors is indexed with it.
    ASSERT_GT(map->ColorCount, c.transparentIndex);
    const GifColorType key = map->Colors[c.transparentIndex];
    EXPECT_EQ(key.Red | key.Green | key.Blue, 0) << "the transparent entry must be black";

    const int w = frame.ImageDesc.Width, h = frame.ImageDesc.Height;
    int opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int index = frame.RasterBits[y * w + x];
            if (index == c.transparentIndex)
                continue;
            ++opaque;
            EXPECT_GE(y, c.opaqueFromRow) << "opaque pixel at " << x << "," << y;
            const GifColorType col = map->Colors[index];
            // A visible pixel in pure black would vanish under the black colour key.
            ASSERT_NE(col.Red | col.Green | col.Blue, 0) << "black visible pixel at " << x << "," << y;
        }
    // More than one pixel in twenty must be visible: for 75 by 75 that is over 281.
    EXPECT_GT(opaque, w * h / 20) << "the picture is (nearly) empty";
    EXPECT_EQ(frame.RasterBits[0], c.transparentIndex) << "top-left corner should be transparent";
}

INSTANTIATE_TEST_SUITE_P(All, GifTransparency,
    ::testing::Values(GifCase { "explosion.gif", 83, 37 }, GifCase { "title.gif", 255, 0 }),
    [](const ::testing::TestParamInfo<GifCase> &info) {
        // Drops the four-character ".gif" suffix, so "explosion.gif" names the test "explosion".
        return std::string(info.param.name).substr(0, std::strlen(info.param.name) - 4);
    });

} // namespace
