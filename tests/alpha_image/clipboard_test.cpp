// AlphaImage clipboard export: the exact bytes of the CF_DIB and CF_DIBV5 blocks as the desktop
// clipboard hands them back, the pixels (straight alpha, key colour untouched, opaque bitmaps at
// 255), one format per call, and every failure row with what it leaves on the clipboard.

#include "alpha_image_host.h"

#include "platform/core/safe_array.h"
#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/user32.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/std_picture.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace desk = platform::desktop;
namespace gfx = platform::graphics;
using platform::picture::pictureFromImageAsBitmap;
using platform::picture::StdPicturePtr;

namespace {

// Format number under which putMarker stores its four-byte "mark" block; the failure rows ask
// whether that block is still there to tell whether the export emptied the clipboard.
constexpr uint32_t kMarkerFormat = 99;
// Given to setMaskColor in the key-colour test, where it is the colour of the (255, 0, 255) pixel.
constexpr int32_t kMagenta = 0xFF00FF; // OLE colour, red and blue full

// The bytes the clipboard holds for a format; empty when it holds none.
QByteArray clipboardBytes(uint32_t format)
{
    // Stays empty if the clipboard cannot be opened, holds no data for the format, or the block
    // cannot be locked; otherwise it takes the whole block, as GlobalSize reports it.
    QByteArray bytes;
    if (!desk::OpenClipboard(0))
        return bytes;
    // The block belongs to the clipboard: it is only locked, copied and unlocked here, never
    // freed.
    if (desk::HGLOBAL block = desk::GetClipboardData(format)) {
        if (const void *data = desk::GlobalLock(block)) {
            bytes = QByteArray(static_cast<const char *>(data), qsizetype(desk::GlobalSize(block)));
            desk::GlobalUnlock(block);
        }
    }
    // Closed on every path after a successful open, so the next open, here or in the code under
    // test, is not refused.
    desk::CloseClipboard();
    return bytes;
}

// Also answers false when the clipboard cannot be opened; the failure test clears the desktop
// faults before asking, so an unused OpenClipboard fault cannot turn into a false here.
bool clipboardHas(uint32_t format)
{
    if (!desk::OpenClipboard(0))
        return false;
    const bool has = desk::IsClipboardFormatAvailable(format);
    desk::CloseClipboard();
    return has;
}

// Leaves only a marker block on the clipboard.
void putMarker()
{
    // A failed ASSERT ends only this helper, not the calling test. Emptying first means the
    // clipboard holds the marker and nothing else before a failure row runs.
    ASSERT_TRUE(desk::OpenClipboard(0));
    ASSERT_TRUE(desk::EmptyClipboard());
    // Once SetClipboardData accepts this block, the clipboard owns it; it is counted in the
    // failure test's block total and disappears from that total only when the clipboard is
    // emptied.
    desk::HGLOBAL block = desk::GlobalAlloc(desk::GMEM_MOVEABLE, 4);
    std::memcpy(desk::GlobalLock(block), "mark", 4);
    desk::GlobalUnlock(block);
    ASSERT_TRUE(desk::SetClipboardData(kMarkerFormat, block));
    ASSERT_TRUE(desk::CloseClipboard());
}

// Reads four little-endian bytes at a byte offset with no bounds check; the header tests assert
// the block size before reading.
uint32_t u32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Used for the two 16-bit header fields, planes at 12 and bit count at 14.
uint16_t u16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Pixel (x, y) of a block: blue, green, red, alpha as 0xAARRGGBB.
QRgb blockPixel(const QByteArray &block, int headerBytes, int stride, int x, int y)
{
    // Rows run top-down at header + y * stride + x * 4; with a 52-byte header and a stride of 20,
    // pixel (4, 1) starts at 52 + 20 + 16 = 88. Bytes B, G, R, A read little-endian give
    // 0xAARRGGBB, which is QRgb's layout.
    return u32(block, headerBytes + y * stride + x * 4);
}

// 5 x 3 with a different straight alpha in each column and a colour per row.
QImage translucentImage()
{
    // Format_ARGB32 stores straight alpha, so image.pixel gives the unpremultiplied values the
    // tests expect back. Example: (4, 2) has alpha 255 - 200 = 55, red 200 - 120 = 80, green 80
    // and blue 10 + 80 = 90; column 0 is opaque.
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(200 - 60 * y, 40 * y, 10 + 20 * x, 255 - 50 * x));
    return image;
}

// The fields both headers begin with: the header's own size, the translucent image's 5 x 3
// (negative height: rows top-down), one plane, 32 bits, BI_BITFIELDS and the size of the rows.
void expectLeadingHeaderFields(const QByteArray &block, uint32_t headerBytes, int stride)
{
    // 40 for the plain header and 124 for the V5 header.
    EXPECT_EQ(u32(block, 0), headerBytes);
    EXPECT_EQ(int32_t(u32(block, 4)), 5);
    EXPECT_EQ(int32_t(u32(block, 8)), -3);
    EXPECT_EQ(u16(block, 12), 1);
    EXPECT_EQ(u16(block, 14), 32);
    EXPECT_EQ(u32(block, 16), 3u);
    // Five 4-byte pixels make a 20-byte row, so the image size is 60.
    EXPECT_EQ(u32(block, 20), uint32_t(stride * 3));
}

// Each test starts with the control extender off and the mask colour at -1; only
// KeyColourPixelsGoOutUnchanged sets a different mask colour.
class ClipboardExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        img().setOffersControlExtender(false);
        img().setMaskColor(-1);
    }
    // Clears every armed fault, including one that was never reached, so that it cannot fire in
    // the next test.
    void TearDown() override
    {
        desk::desktopFaults().clear();
        gfx::graphicsFaults().clear();
    }
    AlphaImage &img() { return host.image(); }
    AlphaImageHost host;
};

// The block is the 40-byte header, then three 4-byte masks (52 bytes), then three 20-byte rows:
// 112 bytes in all.
TEST_F(ClipboardExport, DibBlockHasTheHeaderMasksAndTopDownStraightRows)
{
    const QImage image = translucentImage();
    ASSERT_TRUE(img().GdipSetClipboardDib(pictureFromImageAsBitmap(image, true)));
    const QByteArray block = clipboardBytes(desk::CF_DIB);
    const int stride = 20;
    ASSERT_EQ(block.size(), 52 + stride * 3);
    expectLeadingHeaderFields(block, 40u, stride);
    // Offsets 24 to 36 are the two resolutions and the used and important colour counts; all must
    // be zero.
    for (int offset = 24; offset < 40; offset += 4)
        EXPECT_EQ(u32(block, offset), 0u) << offset;
    // Red, green and blue masks follow the 40-byte header; this form has no alpha mask.
    EXPECT_EQ(u32(block, 40), 0x00FF0000u);
    EXPECT_EQ(u32(block, 44), 0x0000FF00u);
    EXPECT_EQ(u32(block, 48), 0x000000FFu);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Example of the tolerance: red 200 at alpha 55 is stored as 200 * 55 / 255 ≈ 43, and
            // 43 * 255 / 55 ≈ 199 comes back, which is within 2.
            const QRgb got = blockPixel(block, 52, stride, x, y);
            const QRgb want = image.pixel(x, y);
            EXPECT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
            // straight colours, within what premultiplied storage keeps
            EXPECT_NEAR(qRed(got), qRed(want), 2) << x << "," << y;
            EXPECT_NEAR(qGreen(got), qGreen(want), 2) << x << "," << y;
            EXPECT_NEAR(qBlue(got), qBlue(want), 2) << x << "," << y;
        }
    }
}

// The V5 header carries all four masks inside its 124 bytes, the alpha mask at offset 52, so the
// pixels start at 124.
TEST_F(ClipboardExport, DibV5BlockHasTheAlphaMaskAndNoColourSpace)
{
    const QImage image = translucentImage();
    ASSERT_TRUE(img().GdipSetClipboardDibV5(pictureFromImageAsBitmap(image, true)));
    const QByteArray block = clipboardBytes(desk::CF_DIBV5);
    const int stride = 20;
    ASSERT_EQ(block.size(), 124 + stride * 3);
    expectLeadingHeaderFields(block, 124u, stride);
    EXPECT_EQ(u32(block, 40), 0x00FF0000u);
    EXPECT_EQ(u32(block, 44), 0x0000FF00u);
    EXPECT_EQ(u32(block, 48), 0x000000FFu);
    EXPECT_EQ(u32(block, 52), 0xFF000000u);
    for (int offset : { 24, 28, 32, 36 })
        EXPECT_EQ(u32(block, offset), 0u) << offset;
    for (int offset = 56; offset < 124; offset += 4) // colour space, end points, gamma, intent, profile
        EXPECT_EQ(u32(block, offset), 0u) << offset;
    // Pixel (4, 2) has alpha 55, the most translucent column; (3, 0) checks a straight red at
    // alpha 105.
    EXPECT_EQ(qAlpha(blockPixel(block, 124, stride, 4, 2)), qAlpha(image.pixel(4, 2)));
    EXPECT_NEAR(qRed(blockPixel(block, 124, stride, 3, 0)), qRed(image.pixel(3, 0)), 2);
}

// The 4 x 2 RGB32 picture has a 16-byte stride. The magenta pixel keeps full alpha, 0xFFFF00FF, so
// the key colour is not made transparent on export.
TEST_F(ClipboardExport, KeyColourPixelsGoOutUnchanged)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 0));
    image.setPixel(1, 1, qRgb(255, 0, 255));
    img().setMaskColor(kMagenta);
    ASSERT_TRUE(img().GdipSetClipboardDib(pictureFromImageAsBitmap(image, false)));
    const QByteArray block = clipboardBytes(desk::CF_DIB);
    EXPECT_EQ(blockPixel(block, 52, 16, 1, 1), 0xFFFF00FFu);
    EXPECT_EQ(blockPixel(block, 52, 16, 0, 0), 0xFF008000u);
}

// A 3 x 3 RGB32 source has 12-byte rows, giving 124 + 36 = 160 bytes; (10, 20, 30) is 0x0A, 0x14,
// 0x1E, and alpha must read 0xFF.
TEST_F(ClipboardExport, ABitmapWithoutAlphaGoesOutOpaque)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(img().GdipSetClipboardDibV5(pictureFromImageAsBitmap(image, false)));
    const QByteArray block = clipboardBytes(desk::CF_DIBV5);
    ASSERT_EQ(block.size(), 124 + 12 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(blockPixel(block, 124, 12, x, y), 0xFF0A141Eu);
}

// The export places one format per call: after the V5 call, the earlier CF_DIB is gone.
TEST_F(ClipboardExport, TheSecondCallLeavesOnlyItsOwnData)
{
    const StdPicturePtr picture = pictureFromImageAsBitmap(translucentImage(), true);
    ASSERT_TRUE(img().GdipSetClipboardDib(picture));
    ASSERT_TRUE(clipboardHas(desk::CF_DIB));
    ASSERT_TRUE(img().GdipSetClipboardDibV5(picture));
    EXPECT_FALSE(clipboardHas(desk::CF_DIB));
    EXPECT_TRUE(clipboardHas(desk::CF_DIBV5));
}

// The image goes out as PNG bytes and comes back through the WIC loader as an icon picture. Its
// pixel (4, 1) has alpha 55 and blue 90, which the export must keep.
TEST_F(ClipboardExport, ALoadedIconPictureGoesOutWithItsAlpha)
{
    QImage image = translucentImage();
    const QByteArray png = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    }();
    const StdPicturePtr picture = img().WicLoadPictureArray(platform::SafeByteArray::fromBytes(png));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(img().GdipSetClipboardDib(picture));
    const QByteArray block = clipboardBytes(desk::CF_DIB);
    EXPECT_EQ(qAlpha(blockPixel(block, 52, 20, 4, 1)), qAlpha(image.pixel(4, 1)));
    EXPECT_NEAR(qBlue(blockPixel(block, 52, 20, 4, 1)), qBlue(image.pixel(4, 1)), 2);
}

// --- the failure table -----------------------------------------------------------------------

struct ClipboardFailure
{
    // Used as the row's part of the test name, through PrintTo and the instantiation's naming
    // lambda.
    const char *name;
    // Arms the one fault that makes this row fail; the row "no_bitmap" arms none.
    std::function<void()> arm;
    // When set, the export is called with a null picture.
    bool nullPicture;
    bool markerKept; // false: the clipboard was emptied
};

// gtest prints parameters with this, so failure output shows the row name rather than the struct's
// raw bytes.
void PrintTo(const ClipboardFailure &row, std::ostream *os)
{
    *os << row.name;
}

void failDesktop(desk::DesktopOp operation)
{
    desk::desktopFaults().arm(operation);
}

// Only "data_refused" expects the marker to be gone. Every other failure must happen before the
// clipboard is emptied: the conversion, the lock, the block allocation, and the open and empty
// calls themselves.
const ClipboardFailure kFailures[] = {
    { "conversion_false", [] { gfx::graphicsFaults().arm(gfx::GraphicsOp::CreateCompatibleDC); }, false,
        true },
    { "no_bitmap", [] {}, true, true },
    { "lock", [] { gfx::graphicsFaults().arm(gfx::GraphicsOp::GdipBitmapLockBits); }, false, true },
    { "no_block", [] { failDesktop(desk::DesktopOp::GlobalAlloc); }, false, true },
    { "block_not_locked", [] { failDesktop(desk::DesktopOp::GlobalLock); }, false, true },
    { "clipboard_not_opened", [] { failDesktop(desk::DesktopOp::OpenClipboard); }, false, true },
    { "clipboard_not_emptied", [] { failDesktop(desk::DesktopOp::EmptyClipboard); }, false, true },
    { "data_refused", [] { failDesktop(desk::DesktopOp::SetClipboardData); }, false, false },
};

// Each table row runs twice, with the bool choosing the V5 export over the plain DIB export.
class ClipboardFailureRow : public ::testing::TestWithParam<std::tuple<ClipboardFailure, bool>>
{
protected:
    void TearDown() override
    {
        desk::desktopFaults().clear();
        gfx::graphicsFaults().clear();
    }
};

TEST_P(ClipboardFailureRow, AnswersFalseFreesTheBlockClosesTheClipboardAndRecordsNothing)
{
    const ClipboardFailure &row = std::get<0>(GetParam());
    const bool v5 = std::get<1>(GetParam());
    AlphaImageHost host;
    AlphaImage &img = host.image();
    // An empty array fails the buffer test and leaves a known text in LastError; the export must
    // not replace it.
    ASSERT_FALSE(img.GdipLoadPictureArray(platform::SafeByteArray())); // a known text to see it kept
    const QString sentinel = img.LastError();
    const StdPicturePtr picture
        = row.nullPicture ? nullptr : pictureFromImageAsBitmap(translucentImage(), true);
    // The marker is placed before the counts are taken, so its block is part of blocks.
    putMarker();
    const size_t blocks = desk::globalBlockCount();
    const int objects = gfx::test::liveObjects().total();

    row.arm();
    EXPECT_FALSE(v5 ? img.GdipSetClipboardDibV5(picture) : img.GdipSetClipboardDib(picture));
    // Cleared at once, so that the clipboard queries below cannot hit a desktop fault the export
    // left unused.
    desk::desktopFaults().clear();
    EXPECT_EQ(img.LastError(), sentinel);
    EXPECT_EQ(clipboardHas(kMarkerFormat), row.markerKept);
    EXPECT_FALSE(clipboardHas(v5 ? desk::CF_DIBV5 : desk::CF_DIB));
    // the marker's block goes with an emptied clipboard; ours never stays
    EXPECT_EQ(desk::globalBlockCount(), blocks - (row.markerKept ? 0 : 1));
    // Every graphics object the export made must be released on the failure path as well.
    EXPECT_EQ(gfx::test::liveObjects().total(), objects);
    // An open refused here is taken to mean the export left the clipboard open.
    ASSERT_TRUE(desk::OpenClipboard(0)) << "left open";
    desk::CloseClipboard();
}

// Eight rows times two exports make sixteen cases, named for example "lock_V5" or "no_block_Dib".
INSTANTIATE_TEST_SUITE_P(AlphaImageClipboard, ClipboardFailureRow,
    ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::Bool()), [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_V5" : "_Dib");
    });

} // namespace
