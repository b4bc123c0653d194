// AlphaImage picture loaders: every format through both decoders, from files and from bounded
// byte arrays, the target sizes, frames, the Fant fallback, the buffer test and every failure row
// with what it leaves in LastError; nothing leaks on any path.

#include "alpha_image_host.h"

#include "platform/core/safe_array.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/graphics_faults.h"
#include "platform/graphics/graphics_test.h"
#include "platform/imaging/wic_faults.h"
#include "platform/picture/picture_faults.h"
#include "platform/picture/picture_test.h"
#include "tests/platform/imaging/image_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace gfx = platform::graphics;
namespace pic = platform::picture;
namespace wic = platform::imaging;
using platform::SafeByteArray;
using platform::picture::StdPicturePtr;

namespace {

// Chooses between the Gdip and the Wic families of loader methods on AlphaImage.
enum class Decoder { Gdip, Wic };

// Used only to build test names.
const char *decoderName(Decoder decoder)
{
    return decoder == Decoder::Gdip ? "Gdip" : "Wic";
}

// A width and height of 0 ask for the image's own size. The frame only reaches the WIC loader; the
// GDI+ loader takes none.
StdPicturePtr loadArray(
    AlphaImage &img, Decoder decoder, const SafeByteArray &bytes, int w = 0, int h = 0, int frame = 0)
{
    return decoder == Decoder::Gdip ? img.GdipLoadPictureArray(bytes, w, h)
                                    : img.WicLoadPictureArray(bytes, w, h, frame);
}

// Neither file loader is given a frame here.
StdPicturePtr loadFile(AlphaImage &img, Decoder decoder, const QString &path, int w = 0, int h = 0)
{
    return decoder == Decoder::Gdip ? img.GdipLoadPicture(path, w, h) : img.WicLoadPicture(path, w, h);
}

// The icon's colour bits exactly as stored: premultiplied BGRA, top row first.
QImage iconBits(const StdPicturePtr &picture)
{
    // Gives a null image when there is no picture or no icon information; the callers' size
    // assertions then fail.
    gfx::ICONINFO info {};
    if (!picture || !gfx::GetIconInfo(picture->iconHandle(), &info))
        return QImage();
    gfx::BITMAP bm {};
    // Width and height come from the colour bitmap itself, so a stretched picture is read at its
    // stretched size.
    gfx::GetObject(info.hbmColor, sizeof(bm), &bm);
    QImage bits(bm.bmWidth, bm.bmHeight, QImage::Format_ARGB32_Premultiplied);
    gfx::BITMAPINFO header {};
    header.bmiHeader.biSize = sizeof(gfx::BITMAPINFOHEADER);
    header.bmiHeader.biWidth = bm.bmWidth;
    // Negative height asks for top-down rows, so row 0 of bits is the icon's top row.
    header.bmiHeader.biHeight = -bm.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    gfx::HDC dc = gfx::CreateCompatibleDC(nullptr);
    // The DC exists only for this call and is deleted straight afterwards.
    gfx::GetDIBits(dc, info.hbmColor, 0, uint32_t(bm.bmHeight), bits.bits(), &header, gfx::DIB_RGB_COLORS);
    gfx::DeleteDC(dc);
    // Both bitmaps that GetIconInfo handed back are deleted, so the helper leaves no objects
    // behind.
    gfx::DeleteObject(info.hbmColor);
    gfx::DeleteObject(info.hbmMask);
    return bits;
}

// The largest absolute difference over the four channels. Example: (255, 16, 32, 48) against (255,
// 18, 45, 48) gives max(0, 2, 13, 0) = 13.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
}

// Live objects of every kind the loaders make, to compare before and after.
struct LiveObjects
{
    // The default member initializers take the counts when an object is built, so "const
    // LiveObjects before;" takes a snapshot and a temporary LiveObjects() takes the current
    // counts. The defaulted == compares both.
    int graphics = gfx::test::liveObjects().total();
    int pictures = platform::picture::test::livePictures();
    bool operator==(const LiveObjects &) const = default;
};

struct Format
{
    const char *name;
    // A function, so each test encodes its own fresh bytes.
    std::function<QByteArray()> bytes;
    QSize size; // the image's own size
    QPoint transparent; // a pixel with alpha 0 at the image's own size (x < 0: none)
};

// Width 24, height 16; most fixtures use this size.
const QSize kSize(24, 16);

// LoadEveryFormat indexes this list with Range(0, 5), so the list and the range must hold the same
// count. The GIF is 8 x 6 and its pixel (0, 3) is transparent.
std::vector<Format> formats()
{
    using namespace imagingtest;
    return {
        { "jpeg", [] { return encode(gradientPicture(kSize, false), "jpeg"); }, kSize, QPoint(-1, -1) },
        { "png_alpha", [] { return encode(gradientPicture(kSize, true), "png"); }, kSize, QPoint(-1, -1) },
        { "gif_transparent", [] { return animatedGif(1); }, QSize(8, 6), QPoint(0, 3) },
        { "bmp", [] { return encode(gradientPicture(kSize, false), "bmp"); }, kSize, QPoint(-1, -1) },
        { "ico", [] { return encode(gradientPicture(QSize(16, 16), true), "ico"); }, QSize(16, 16),
            QPoint(-1, -1) },
    };
}

// What Qt's own reader gives for the same bytes, premultiplied, as the reference.
QImage reference(const QByteArray &bytes)
{
    // Premultiplied, so it compares directly with iconBits, which reads the stored premultiplied
    // bits.
    return QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct SizeCase
{
    const char *name;
    // The test replaces -1 with the image's own dimension before the call, while 0 is passed
    // through as it is.
    int targetWidth; // -1: the image's own
    int targetHeight;
};

// "equal_size" asks for the own size by explicit numbers; "wider" asks for a width of 40 at the
// own height.
const SizeCase kSizes[] = { { "own_size", 0, 0 }, { "equal_size", -1, -1 }, { "wider", 40, -1 } };

class LoadEveryFormat : public ::testing::TestWithParam<std::tuple<int, Decoder, int>>
{
};

TEST_P(LoadEveryFormat, GivesAnIconPictureOfTheTargetSizeWithTheImagePixels)
{
    const Format format = formats()[size_t(std::get<0>(GetParam()))];
    const Decoder decoder = std::get<1>(GetParam());
    const SizeCase sizeCase = kSizes[std::get<2>(GetParam())];
    // Example: the GIF with "wider" gives w = 40 and h = 6, so 40 x 6 is expected; with
    // "own_size", w = h = 0 and the expected size is the GIF's own 8 x 6.
    const int w = sizeCase.targetWidth < 0 ? format.size.width() : sizeCase.targetWidth;
    const int h = sizeCase.targetHeight < 0 ? format.size.height() : sizeCase.targetHeight;
    const QSize expected(w == 0 ? format.size.width() : w, h == 0 ? format.size.height() : h);
    const QByteArray bytes = format.bytes();

    AlphaImageHost host;
    StdPicturePtr picture = loadArray(host.image(), decoder, SafeByteArray::fromBytes(bytes), w, h);
    ASSERT_TRUE(picture) << host.image().LastError().toStdString();
    EXPECT_EQ(picture->Type(), platform::picture::PICTYPE_ICON);
    EXPECT_EQ(picture->pixelSize(), expected);
    EXPECT_TRUE(host.image().LastError().isEmpty());

    const QImage bits = iconBits(picture);
    ASSERT_EQ(bits.size(), expected);
    // True for "own_size" and "equal_size"; only "wider" stretches.
    if (expected == format.size) {
        // At the image's own size every pixel is the decoded one, alpha premultiplied.
        const QImage ref = reference(bytes);
        int worst = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                worst = std::max(worst, channelDistance(bits.pixel(x, y), ref.pixel(x, y)));
        // Two levels of rounding are allowed between the loader's decoding and Qt's.
        EXPECT_LE(worst, 2);
        if (format.transparent.x() >= 0) {
            EXPECT_EQ(qAlpha(bits.pixel(format.transparent)), 0);
        }
    } else {
        // Stretched: the corners keep their colours roughly.
        const QImage ref = reference(bytes).scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Only the top-right pixel is compared, against Qt's smooth scaling, with a wide tolerance
        // of 40.
        EXPECT_LE(
            channelDistance(bits.pixel(expected.width() - 1, 0), ref.pixel(expected.width() - 1, 0)), 40);
    }
}

// Five formats times two decoders times three sizes make thirty cases, named for example
// "png_alpha_Wic_wider".
INSTANTIATE_TEST_SUITE_P(AlphaImageLoading, LoadEveryFormat,
    ::testing::Combine(
        ::testing::Range(0, 5), ::testing::Values(Decoder::Gdip, Decoder::Wic), ::testing::Range(0, 3)),
    [](const auto &info) {
        return std::string(formats()[size_t(std::get<0>(info.param))].name) + "_"
            + decoderName(std::get<1>(info.param)) + "_" + kSizes[std::get<2>(info.param)].name;
    });

class LoadFromFile : public ::testing::TestWithParam<Decoder>
{
};

TEST_P(LoadFromFile, ReadsTheFileAtTheTargetSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imagingtest::encode(imagingtest::gradientPicture(kSize, true), "png"));
    file.close();

    AlphaImageHost host;
    // A width of 0 keeps the image's own 24 while the height is stretched to 30.
    StdPicturePtr picture = loadFile(host.image(), GetParam(), path, 0, 30);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelSize(), QSize(24, 30));
    // the right half keeps its alpha of 128 through the stretch
    EXPECT_NEAR(qAlpha(iconBits(picture).pixel(20, 15)), 128, 2);
}

// No picture and no leaked object; GDI+ leaves LastError empty, while the WIC path records a text
// holding the code checked below.
TEST_P(LoadFromFile, AMissingFileGivesNone)
{
    AlphaImageHost host;
    const LiveObjects before;
    EXPECT_FALSE(loadFile(host.image(), GetParam(), QStringLiteral("/nonexistent/folder/x.png")));
    EXPECT_EQ(LiveObjects(), before);
    if (GetParam() == Decoder::Gdip) {
        EXPECT_TRUE(host.image().LastError().isEmpty()); // a status, not an error
    } else {
        EXPECT_TRUE(host.image().LastError().contains(QStringLiteral("0x80070003")))
            << host.image().LastError().toStdString();
    }
}

// A negative width or a negative height is each refused without an error text and without leaking.
TEST_P(LoadFromFile, ANegativeTargetSizeGivesNoneAndNoError)
{
    AlphaImageHost host;
    const QByteArray bytes = imagingtest::encode(imagingtest::gradientPicture(kSize, false), "png");
    const LiveObjects before;
    EXPECT_FALSE(loadArray(host.image(), GetParam(), SafeByteArray::fromBytes(bytes), -5, 0));
    EXPECT_FALSE(loadArray(host.image(), GetParam(), SafeByteArray::fromBytes(bytes), 10, -1));
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_TRUE(host.image().LastError().isEmpty());
}

// The control is kSize pixels, so the picture is shown unstretched. PixelARGB is compared with
// Qt's straight ARGB32 decoding of the same bytes.
TEST_P(LoadFromFile, ALoadedPictureShownThroughPictureKeepsItsAlpha)
{
    HostOptions options;
    options.controlPixels = kSize;
    AlphaImageHost host(options);
    host.image().setOffersControlExtender(false);
    const QByteArray bytes = imagingtest::encode(imagingtest::gradientPicture(kSize, true), "png");
    host.image().setPicture(loadArray(host.image(), GetParam(), SafeByteArray::fromBytes(bytes)));
    const QImage ref = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    EXPECT_LE(channelDistance(host.image().PixelARGB(2, 3), ref.pixel(2, 3)), 2);
    EXPECT_LE(channelDistance(host.image().PixelARGB(20, 3), ref.pixel(20, 3)), 3);
    EXPECT_TRUE(host.image().LastError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AlphaImageLoading, LoadFromFile, ::testing::Values(Decoder::Gdip, Decoder::Wic),
    [](const auto &info) { return std::string(decoderName(info.param)); });

// --- the buffer test -------------------------------------------------------------------------

class BufferTest : public ::testing::TestWithParam<Decoder>
{
};

// With a lower bound of 5, the loader must start at element 5, where the first byte is stored.
TEST_P(BufferTest, ALowerBoundOfFiveIsReadFromItsFirstElement)
{
    AlphaImageHost host;
    const QByteArray bytes = imagingtest::encode(imagingtest::gradientPicture(kSize, false), "bmp");
    const SafeByteArray array = SafeByteArray::fromBytes(bytes, 5);
    ASSERT_EQ(array.LBound(), 5);
    StdPicturePtr picture = loadArray(host.image(), GetParam(), array);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelSize(), kSize);
}

// Lower bound -3 with one element is a valid buffer, so the failure comes from decoding and the
// buffer test's text must not appear.
TEST_P(BufferTest, AOneElementArrayPassesTheBufferTest)
{
    AlphaImageHost host;
    EXPECT_FALSE(loadArray(host.image(), GetParam(), SafeByteArray::fromBytes(QByteArray(1, 'x'), -3)));
    // one byte is no image; what fails is the decoding, never the buffer test
    EXPECT_NE(host.image().LastError(), QStringLiteral("Subscript out of range"));
}

// An unallocated array, an empty one with bound 1, and a 5 x 5 two-dimensional one each fail the
// buffer test with its text.
TEST_P(BufferTest, AnUnallocatedEmptyOrTwoDimensionalArrayIsOutOfRange)
{
    const SafeByteArray arrays[] = { SafeByteArray(), SafeByteArray::fromBytes(QByteArray(), 1),
        SafeByteArray::withBounds({ { 0, 4 }, { 0, 4 } }) };
    for (const SafeByteArray &array : arrays) {
        AlphaImageHost host;
        EXPECT_FALSE(loadArray(host.image(), GetParam(), array));
        EXPECT_EQ(host.image().LastError(), QStringLiteral("Subscript out of range"));
    }
}

// A 62-byte BMP whose header asks for 2^31 - 1 rows of 2^31 - 1 pixels at 65535 bits each: as
// any undecodable picture, none; GDI+ says so with a status, the imaging path records a bad image.
TEST_P(BufferTest, AHugeBmpHeaderIsABadImage)
{
    // The sentinel is recorded first, so the GDI+ row can show that LastError was left alone.
    AlphaImageHost host;
    ASSERT_FALSE(host.image().GdipLoadPictureArray(SafeByteArray())); // a known text
    const QString sentinel = host.image().LastError();
    const qint32 most = std::numeric_limits<qint32>::max();
    const LiveObjects before;
    EXPECT_FALSE(loadArray(
        host.image(), GetParam(), SafeByteArray::fromBytes(imagingtest::bmpHeaderOnly(most, most, 0xFFFF))));
    // None of the objects made on the way to refusing the header may survive.
    EXPECT_EQ(LiveObjects(), before);
    if (GetParam() == Decoder::Gdip) {
        EXPECT_EQ(host.image().LastError(), sentinel);
    } else {
        EXPECT_TRUE(host.image().LastError().contains(QStringLiteral("0x88982F60")))
            << host.image().LastError().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AlphaImageLoading, BufferTest, ::testing::Values(Decoder::Gdip, Decoder::Wic),
    [](const auto &info) { return std::string(decoderName(info.param)); });

// "abc" with lower bound -2 spans indices -2 to 0, so element 0 is 'c' and index 1 throws.
// LBound(2) asks for a second dimension, which this array lacks. Two elements from INT32_MAX would
// put the upper bound at INT32_MAX + 1, which overflows, so that throws too.
TEST(SafeByteArray, KeepsItsBoundsAndRefusesIndicesOutsideThem)
{
    SafeByteArray array = SafeByteArray::fromBytes(QByteArray("abc"), -2);
    EXPECT_EQ(array.LBound(), -2);
    EXPECT_EQ(array.UBound(), 0);
    EXPECT_EQ(*array.elementAddress(0), 'c');
    EXPECT_THROW(array.elementAddress(1), platform::PlatformError);
    EXPECT_THROW(array.LBound(2), platform::PlatformError);
    EXPECT_THROW(SafeByteArray().UBound(), platform::PlatformError);
    EXPECT_THROW(SafeByteArray::fromBytes(QByteArray(2, 'x'), std::numeric_limits<int32_t>::max()),
        platform::PlatformError);
}

// --- frames, factory, Fant ------------------------------------------------------------------

class WicLoading : public ::testing::Test
{
protected:
    // Fault counts armed with times can outlive a test's last load; clearing them keeps them out
    // of the next test.
    void TearDown() override { wic::wicFaults().clear(); }
    AlphaImageHost host;
    AlphaImage &img() { return host.image(); }
    // Three frames, indices 0 to 2.
    SafeByteArray gif = SafeByteArray::fromBytes(imagingtest::animatedGif(3));
    SafeByteArray png
        = SafeByteArray::fromBytes(imagingtest::encode(imagingtest::gradientPicture(kSize, true), "png"));
};

TEST_F(WicLoading, DecodesTheFrameAsked)
{
    StdPicturePtr picture = img().WicLoadPictureArray(gif, 0, 0, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(QColor(iconBits(picture).pixel(4, 3)), imagingtest::frameColor(2));
}

// Frame 3 of a three-frame GIF is past the end: the load returns none and records no error text,
// unlike a negative frame, which the decoder refuses with a code.
TEST_F(WicLoading, AFrameEqualToTheCountGivesNoneAndNoError)
{
    EXPECT_FALSE(img().WicLoadPictureArray(gif, 0, 0, 3));
    EXPECT_TRUE(img().LastError().isEmpty());
}

TEST_F(WicLoading, ANegativeFrameIsRefusedByTheDecoder)
{
    EXPECT_FALSE(img().WicLoadPictureArray(gif, 0, 0, -1));
    EXPECT_TRUE(img().LastError().contains(QStringLiteral("0x88982F62"))) << img().LastError().toStdString();
}

// After the first successful load, two armed factory failures change nothing, because no new
// factory is created.
TEST_F(WicLoading, TheFactoryIsMadeOnceAndReused)
{
    ASSERT_TRUE(img().WicLoadPictureArray(png));
    wic::wicFaults().arm(wic::WicOp::CreateImagingFactory, wic::E_FAIL, { .times = 2 });
    EXPECT_TRUE(img().WicLoadPictureArray(png));
    EXPECT_TRUE(img().LastError().isEmpty());
}

// Two failures cover both creation attempts within one load; the next load tries again and
// succeeds.
TEST_F(WicLoading, AFailedFactoryIsTriedAgainByTheNextLoad)
{
    wic::wicFaults().arm(wic::WicOp::CreateImagingFactory, wic::E_OUTOFMEMORY, { .times = 2 });
    // the factory is made before the buffer is looked at: its failure is what is recorded
    EXPECT_FALSE(img().WicLoadPictureArray(SafeByteArray()));
    EXPECT_TRUE(img().LastError().contains(QStringLiteral("0x8007000E"))) << img().LastError().toStdString();
    EXPECT_TRUE(img().WicLoadPictureArray(png));
}

// A single failure is absorbed by the second attempt, and nothing is recorded.
TEST_F(WicLoading, OnlyTheSecondFactoryVersionsFailureIsRecorded)
{
    wic::wicFaults().arm(wic::WicOp::CreateImagingFactory, wic::E_FAIL);
    EXPECT_TRUE(img().WicLoadPictureArray(png));
    EXPECT_TRUE(img().LastError().isEmpty());
}

// One failed initialization is followed by a Fant attempt, which succeeds at 12 x 8 with no error
// text.
TEST_F(WicLoading, AScalerRefusingHighQualityCubicFallsBackToFant)
{
    wic::wicFaults().arm(wic::WicOp::BitmapScalerInitialize, wic::E_INVALIDARG);
    StdPicturePtr picture = img().WicLoadPictureArray(png, 12, 8);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelSize(), QSize(12, 8));
    EXPECT_TRUE(img().LastError().isEmpty());
}

// 24 x 16 matches the PNG, so no scaler is made; 24 x 17 needs one, and the armed fault makes that
// load fail.
TEST_F(WicLoading, TheEqualSizeNeedsNoScaler)
{
    // a scaler would fail; at the image's own size none is made
    wic::wicFaults().arm(wic::WicOp::CreateBitmapScaler, wic::E_FAIL);
    EXPECT_TRUE(img().WicLoadPictureArray(png, kSize.width(), kSize.height()));
    wic::wicFaults().clear();
    wic::wicFaults().arm(wic::WicOp::CreateBitmapScaler, wic::E_FAIL);
    EXPECT_FALSE(img().WicLoadPictureArray(png, kSize.width(), kSize.height() + 1));
}

// A successful load leaves LastError as it was, which is what the sentinel checks in the failure
// tests depend on.
TEST_F(WicLoading, ALaterSuccessKeepsTheEarlierErrorText)
{
    EXPECT_FALSE(img().WicLoadPictureArray(SafeByteArray()));
    EXPECT_TRUE(img().WicLoadPictureArray(png));
    EXPECT_TRUE(img().GdipLoadPictureArray(png));
    EXPECT_EQ(img().LastError(), QStringLiteral("Subscript out of range"));
}

// --- the failure table -----------------------------------------------------------------------

struct FailureRow
{
    const char *name;
    Decoder decoder;
    std::function<void()> arm;
    // Only the scaler rows use a scaled target, since at the own size no scaler is made.
    QSize target; // (0, 0): the image's own size
    // Rows with null are GDI+ failures, graphics or picture-object failures, and WIC calls
    // answering an empty object; all of these must leave the sentinel text.
    const char *error; // a text LastError must contain; null: LastError unchanged
};

void PrintTo(const FailureRow &row, std::ostream *os)
{
    *os << row.name;
}

// The text the buffer test records for an empty SafeByteArray.
const char *const kSentinel = "Subscript out of range";

void failGraphics(gfx::GraphicsOp operation)
{
    gfx::graphicsFaults().arm(operation);
}

// times defaults to one failure; the "both" rows pass 2 so that the second attempt fails too.
void failWic(wic::WicOp operation, wic::HRESULT result, int times = 1)
{
    wic::wicFaults().arm(operation, result, { .times = times });
}

std::vector<FailureRow> failureRows()
{
    using gfx::GraphicsOp;
    using wic::WicOp;
    const QSize own(0, 0);
    const QSize scaled(10, 7);
    return {
        { "gdip_stream_not_an_image", Decoder::Gdip,
            [] { failGraphics(GraphicsOp::GdipCreateBitmapFromStream); }, own, nullptr },
        { "gdip_image_size", Decoder::Gdip, [] { failGraphics(GraphicsOp::GdipGetImageDimension); }, own,
            nullptr },
        { "gdip_memory_dc", Decoder::Gdip, [] { failGraphics(GraphicsOp::CreateCompatibleDC); }, own,
            nullptr },
        { "gdip_dib", Decoder::Gdip, [] { failGraphics(GraphicsOp::CreateDIBSection); }, own, nullptr },
        { "gdip_graphics", Decoder::Gdip, [] { failGraphics(GraphicsOp::GdipCreateFromHDC); }, own, nullptr },
        { "gdip_drawing", Decoder::Gdip, [] { failGraphics(GraphicsOp::GdipDrawImageRectRect); }, own,
            nullptr },
        { "gdip_mask", Decoder::Gdip, [] { failGraphics(GraphicsOp::CreateBitmap); }, own, nullptr },
        { "gdip_icon", Decoder::Gdip, [] { failGraphics(GraphicsOp::CreateIconIndirect); }, own, nullptr },
        { "gdip_picture_object", Decoder::Gdip,
            [] { pic::pictureFaults().arm(pic::PictureOp::OleCreatePictureIndirect); }, own, nullptr },
        { "wic_factory_both_versions", Decoder::Wic,
            [] { failWic(WicOp::CreateImagingFactory, wic::E_ACCESSDENIED, 2); }, own, "0x80070005" },
        { "wic_decoder", Decoder::Wic,
            [] { failWic(WicOp::CreateDecoderFromStream, wic::WINCODEC_ERR_BADHEADER); }, own, "0x88982F61" },
        { "wic_decoder_empty", Decoder::Wic,
            [] { wic::wicFaults().arm(WicOp::CreateDecoderFromStream, wic::kWicNullObject); }, own, nullptr },
        { "wic_frame_count", Decoder::Wic, [] { failWic(WicOp::GetFrameCount, wic::E_FAIL); }, own,
            "0x80004005" },
        { "wic_frame", Decoder::Wic, [] { failWic(WicOp::GetFrame, wic::WINCODEC_ERR_BADIMAGE); }, own,
            "0x88982F60" },
        { "wic_frame_empty", Decoder::Wic, [] { wic::wicFaults().arm(WicOp::GetFrame, wic::kWicNullObject); },
            own, nullptr },
        { "wic_image_size", Decoder::Wic, [] { failWic(WicOp::GetSize, wic::E_UNEXPECTED); }, own,
            "0x8000FFFF" },
        { "wic_memory_dc", Decoder::Wic, [] { failGraphics(GraphicsOp::CreateCompatibleDC); }, own, nullptr },
        { "wic_dib", Decoder::Wic, [] { failGraphics(GraphicsOp::CreateDIBSection); }, own, nullptr },
        { "wic_converter", Decoder::Wic, [] { failWic(WicOp::CreateFormatConverter, wic::E_OUTOFMEMORY); },
            own, "0x8007000E" },
        { "wic_converter_empty", Decoder::Wic,
            [] { wic::wicFaults().arm(WicOp::CreateFormatConverter, wic::kWicNullObject); }, own, nullptr },
        { "wic_converter_initialize", Decoder::Wic,
            [] { failWic(WicOp::FormatConverterInitialize, wic::WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT); }, own,
            "0x88982F80" },
        { "wic_scaler", Decoder::Wic, [] { failWic(WicOp::CreateBitmapScaler, wic::E_OUTOFMEMORY); }, scaled,
            "0x8007000E" },
        { "wic_scaler_both_modes", Decoder::Wic,
            [] { failWic(WicOp::BitmapScalerInitialize, wic::E_NOTIMPL, 2); }, scaled, "0x80004001" },
        { "wic_copy_pixels", Decoder::Wic,
            [] { failWic(WicOp::CopyPixels, wic::WINCODEC_ERR_INSUFFICIENTBUFFER); }, own, "0x88982F8C" },
        { "wic_mask", Decoder::Wic, [] { failGraphics(GraphicsOp::CreateBitmap); }, own, nullptr },
        { "wic_icon", Decoder::Wic, [] { failGraphics(GraphicsOp::CreateIconIndirect); }, own, nullptr },
        { "wic_picture_object", Decoder::Wic,
            [] { pic::pictureFaults().arm(pic::PictureOp::OleCreatePictureIndirect); }, own, nullptr },
    };
}

class LoadFailure : public ::testing::TestWithParam<FailureRow>
{
protected:
    // Clears all three fault registries, so that a fault left unused by one row does not fire in
    // the next.
    void TearDown() override
    {
        wic::wicFaults().clear();
        gfx::graphicsFaults().clear();
        pic::pictureFaults().clear();
    }
};

TEST_P(LoadFailure, GivesNoneRecordsWhatTheTableSaysAndReleasesEverything)
{
    const FailureRow &row = GetParam();
    AlphaImageHost host;
    AlphaImage &img = host.image();
    // The 24 x 16 PNG with alpha loads cleanly by both decoders; each row's armed fault is the
    // only reason for it to fail.
    const SafeByteArray png
        = SafeByteArray::fromBytes(imagingtest::encode(imagingtest::gradientPicture(kSize, true), "png"));
    // A known text, to see it kept (through GDI+, so that no imaging factory is made yet).
    ASSERT_FALSE(img.GdipLoadPictureArray(SafeByteArray()));
    ASSERT_EQ(img.LastError(), QString::fromLatin1(kSentinel));

    // Taken after the sentinel load, so only the row's own load is measured.
    const LiveObjects before;
    row.arm();
    // A target of (0, 0) passes zeros through to the loader, which means the own size.
    EXPECT_FALSE(loadArray(img, row.decoder, png, row.target.width(), row.target.height()));
    EXPECT_EQ(LiveObjects(), before);
    if (row.error) {
        EXPECT_TRUE(img.LastError().contains(QLatin1String(row.error))) << img.LastError().toStdString();
    } else {
        EXPECT_EQ(img.LastError(), QString::fromLatin1(kSentinel));
    }
}

// Each case is named after its row, for example "wic_scaler".
INSTANTIATE_TEST_SUITE_P(AlphaImageLoading, LoadFailure, ::testing::ValuesIn(failureRows()),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
