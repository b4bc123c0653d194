/*
 * Exercises the WIC-style imaging layer through both its proxy functions and its member calls. It
 * covers factory creation and version checks, decoding a PNG from a file or a memory stream,
 * converting to premultiplied BGRA, scaling and copying pixels. Error tests pin the result code
 * for each bad argument, null object and file problem. A parameterised suite arms wicFaults() so
 * that each operation fails once with an injected code, and further tests cover injected null
 * results and repeat counts. TearDown or an explicit clear keeps armed faults from reaching later
 * tests.
 */
#include "platform/imaging/wic.h"
#include "platform/imaging/wic_faults.h"
#include "tests/platform/imaging/image_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::imaging;

namespace {

WicImagingFactoryPtr makeFactory()
{
    WicImagingFactoryPtr factory;
    // EXPECT rather than ASSERT reports a failed creation but still returns, possibly with no
    // factory.
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory), S_OK);
    return factory;
}

platform::MemoryStreamPtr pngStream()
{
    // Encodes a 12 x 10 gradient as PNG in memory. Each call builds a fresh stream, so no two
    // calls share a read position.
    return std::make_shared<platform::MemoryStream>(
        imagingtest::encode(imagingtest::gradientPicture({ 12, 10 }, true), "png"));
}

TEST(WICCreateImagingFactory, AcceptsBothSdkVersionsAndRefusesOthers)
{
    WicImagingFactoryPtr factory;
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION1, &factory), S_OK);
    EXPECT_TRUE(factory);
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory), S_OK);
    EXPECT_TRUE(factory);
    // An unrecognised SDK version is refused and the output pointer is reset; the earlier
    // successes had set it, so EXPECT_FALSE shows the reset.
    EXPECT_EQ(WICCreateImagingFactory_Proxy(0x238, &factory), WINCODEC_ERR_UNSUPPORTEDVERSION);
    EXPECT_FALSE(factory);
    // Through the proxy, a null output pointer gives E_POINTER.
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, nullptr), E_POINTER);
}

// What the picture loader does: decode, convert to premultiplied BGRA, scale, copy.
TEST(WicPipeline, FileDecodesConvertsScalesAndCopies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imagingtest::encode(imagingtest::gradientPicture({ 12, 10 }, true), "png"));
    file.close();

    auto factory = makeFactory();
    WicBitmapDecoderPtr decoder;
    ASSERT_EQ(IWICImagingFactory_CreateDecoderFromFilename_Proxy(
                  factory.get(), path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        S_OK);
    uint32_t count = 0;
    ASSERT_EQ(IWICBitmapDecoder_GetFrameCount_Proxy(decoder.get(), &count), S_OK);
    // The encoded PNG holds one frame, so index 0 is the only valid frame index.
    ASSERT_EQ(count, 1u);
    WicBitmapFramePtr frame;
    ASSERT_EQ(IWICBitmapDecoder_GetFrame_Proxy(decoder.get(), 0, &frame), S_OK);
    WicFormatConverterPtr converter;
    ASSERT_EQ(IWICImagingFactory_CreateFormatConverter_Proxy(factory.get(), &converter), S_OK);
    ASSERT_EQ(IWICFormatConverter_Initialize_Proxy(converter.get(), frame, GUID_WICPixelFormat32bppPBGRA,
                  WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom),
        S_OK);
    WicBitmapScalerPtr scaler;
    ASSERT_EQ(IWICImagingFactory_CreateBitmapScaler_Proxy(factory.get(), &scaler), S_OK);
    // Scales 12 x 10 to 24 x 5, so width doubles and height halves in the same step.
    ASSERT_EQ(IWICBitmapScaler_Initialize_Proxy(
                  scaler.get(), converter, 24, 5, WICBitmapInterpolationModeHighQualityCubic),
        S_OK);
    // Releasing frame, decoder and converter in turn leaves the scaler as the only holder of the
    // chain. The reads that follow show that it keeps its sources alive.
    frame.reset();
    decoder.reset();
    converter.reset(); // the scaler keeps what it needs
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(IWICBitmapSource_GetSize_Proxy(scaler.get(), &width, &height), S_OK);
    EXPECT_EQ(width, 24u);
    EXPECT_EQ(height, 5u);
    WICPixelFormatGUID format;
    ASSERT_EQ(IWICBitmapSource_GetPixelFormat_Proxy(scaler.get(), &format), S_OK);
    EXPECT_EQ(format, GUID_WICPixelFormat32bppPBGRA);
    // 24 x 5 pixels at 4 bytes each make 480 bytes, with a stride of 24 * 4 = 96 bytes per row.
    std::vector<uint8_t> pixels(24 * 5 * 4);
    ASSERT_EQ(IWICBitmapSource_CopyPixels_Proxy(
                  scaler.get(), nullptr, 24 * 4, uint32_t(pixels.size()), pixels.data()),
        S_OK);
    // The right half of the picture is half transparent, premultiplied.
    const uint8_t *right = pixels.data() + (2 * 24 + 22) * 4;
    // Row 2, column 22 starts at byte (2 * 24 + 22) * 4 = 280. Alpha 128 and a blue near 200 * 128
    // / 255 = 100 (within 3, to allow for cubic filtering) show that premultiplying happened
    // before scaling.
    EXPECT_EQ(right[3], 128);
    EXPECT_LE(right[0], 128);
    EXPECT_NEAR(right[0], 200 * 128 / 255, 3);
}

TEST(WicImagingFactory, FileErrorsHaveTheirOwnCodes)
{
    QTemporaryDir dir;
    auto factory = makeFactory();
    WicBitmapDecoderPtr decoder;
    // Four failures, four codes: a missing file in an existing directory, a missing directory, a
    // directory given as the file, and an empty name.
    EXPECT_EQ(factory->CreateDecoderFromFilename(dir.filePath(QStringLiteral("missing.png")), nullptr,
                  GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        HRESULT_ERROR_FILE_NOT_FOUND);
    // Pins the constant to its numeric value, so a changed definition fails here.
    EXPECT_EQ(HRESULT_ERROR_FILE_NOT_FOUND, HRESULT(0x80070002u));
    EXPECT_EQ(factory->CreateDecoderFromFilename(dir.filePath(QStringLiteral("nowhere/missing.png")), nullptr,
                  GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        HRESULT_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(factory->CreateDecoderFromFilename(
                  dir.path(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        E_ACCESSDENIED);
    EXPECT_EQ(factory->CreateDecoderFromFilename(
                  QString(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        E_INVALIDARG);
    // None of the failed calls set the decoder.
    EXPECT_FALSE(decoder);
}

TEST(WicImagingFactory, BadArgumentsAreRefused)
{
    auto factory = makeFactory();
    WicBitmapDecoderPtr decoder;
    // The member calls report bad arguments as E_INVALIDARG: a null stream, options value 7, an
    // access mask other than GENERIC_READ, and a null output pointer. For a null output pointer,
    // the factory-creation proxy answered E_POINTER instead.
    EXPECT_EQ(factory->CreateDecoderFromStream(nullptr, nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        E_INVALIDARG);
    EXPECT_EQ(
        factory->CreateDecoderFromStream(pngStream(), nullptr, WICDecodeOptions(7), &decoder), E_INVALIDARG);
    EXPECT_EQ(factory->CreateDecoderFromFilename(QStringLiteral("/tmp/x.png"), nullptr, 0x40000000u,
                  WICDecodeMetadataCacheOnDemand, &decoder),
        E_INVALIDARG);
    EXPECT_EQ(factory->CreateDecoderFromStream(pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, nullptr),
        E_INVALIDARG);
}

TEST(WicProxies, NullObjectsAnswerEPointer)
{
    WicBitmapDecoderPtr decoder;
    // Each proxy answers E_POINTER when its object pointer is null, whatever the other arguments
    // are.
    EXPECT_EQ(IWICImagingFactory_CreateDecoderFromStream_Proxy(
                  nullptr, pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        E_POINTER);
    EXPECT_EQ(IWICImagingFactory_CreateDecoderFromFilename_Proxy(nullptr, QStringLiteral("a"), nullptr,
                  GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder),
        E_POINTER);
    uint32_t count = 0;
    EXPECT_EQ(IWICBitmapDecoder_GetFrameCount_Proxy(nullptr, &count), E_POINTER);
    WicBitmapFramePtr frame;
    EXPECT_EQ(IWICBitmapDecoder_GetFrame_Proxy(nullptr, 0, &frame), E_POINTER);
    uint32_t width = 0;
    // One variable serves as both width and height, since only the E_POINTER answer is checked
    // here.
    EXPECT_EQ(IWICBitmapSource_GetSize_Proxy(nullptr, &width, &width), E_POINTER);
    uint8_t pixel[4];
    EXPECT_EQ(IWICBitmapSource_CopyPixels_Proxy(nullptr, nullptr, 4, 4, pixel), E_POINTER);
    WicFormatConverterPtr converter;
    EXPECT_EQ(IWICImagingFactory_CreateFormatConverter_Proxy(nullptr, &converter), E_POINTER);
    EXPECT_EQ(IWICFormatConverter_Initialize_Proxy(nullptr, nullptr, GUID_WICPixelFormat32bppPBGRA,
                  WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom),
        E_POINTER);
    WicBitmapScalerPtr scaler;
    EXPECT_EQ(IWICImagingFactory_CreateBitmapScaler_Proxy(nullptr, &scaler), E_POINTER);
    EXPECT_EQ(
        IWICBitmapScaler_Initialize_Proxy(nullptr, nullptr, 1, 1, WICBitmapInterpolationModeFant), E_POINTER);
}

// Each operation, made to fail once: it answers the injected code, and the next call works again.
struct InjectedCase
{
    // Becomes the generated test's name.
    const char *name;
    // The operation whose fault gets armed.
    WicOp operation;
    // Performs the operation from scratch and returns its result, so it can run twice with the
    // same setup.
    std::function<HRESULT()> call;
};

class InjectedFailures : public testing::TestWithParam<InjectedCase>
{
protected:
    // Clears every armed fault after each case, so a fault that a call did not consume cannot fail
    // a later test.
    void TearDown() override { wicFaults().clear(); }
};

WicBitmapFramePtr firstFrame()
{
    // Decodes the in-memory PNG and returns frame 0. The results are not checked, so the cases
    // that use it rely on these steps succeeding.
    WicBitmapDecoderPtr decoder;
    makeFactory()->CreateDecoderFromStream(pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    WicBitmapFramePtr frame;
    decoder->GetFrame(0, &frame);
    return frame;
}

const InjectedCase kInjected[] = {
    { "CreateImagingFactory", WicOp::CreateImagingFactory,
        [] {
            WicImagingFactoryPtr factory;
            const HRESULT result = WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory);
            // A success that hands back no factory counts as E_UNEXPECTED, so the case cannot pass
            // on an empty result.
            return SUCCEEDED(result) && !factory ? E_UNEXPECTED : result;
        } },
    { "CreateDecoderFromFilename", WicOp::CreateDecoderFromFilename,
        [] {
            WicBitmapDecoderPtr decoder;
            // The path does not exist, so the second, unfaulted call answers
            // HRESULT_ERROR_PATH_NOT_FOUND. Getting the injected code on the first call shows the
            // fault is answered before the file is looked up.
            return makeFactory()->CreateDecoderFromFilename(QStringLiteral("/nonexistent/x.png"), nullptr,
                GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder);
        } },
    { "CreateDecoderFromStream", WicOp::CreateDecoderFromStream,
        [] {
            WicBitmapDecoderPtr decoder;
            return makeFactory()->CreateDecoderFromStream(
                pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
        } },
    { "GetFrameCount", WicOp::GetFrameCount,
        [] {
            WicBitmapDecoderPtr decoder;
            makeFactory()->CreateDecoderFromStream(
                pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
            uint32_t count = 0;
            return decoder->GetFrameCount(&count);
        } },
    { "GetFrame", WicOp::GetFrame,
        [] {
            WicBitmapDecoderPtr decoder;
            makeFactory()->CreateDecoderFromStream(
                pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
            WicBitmapFramePtr frame;
            return decoder->GetFrame(0, &frame);
        } },
    { "GetSize", WicOp::GetSize,
        [] {
            uint32_t width = 0;
            uint32_t height = 0;
            return firstFrame()->GetSize(&width, &height);
        } },
    { "CreateFormatConverter", WicOp::CreateFormatConverter,
        [] {
            WicFormatConverterPtr converter;
            return makeFactory()->CreateFormatConverter(&converter);
        } },
    { "FormatConverterInitialize", WicOp::FormatConverterInitialize,
        [] {
            WicFormatConverter converter;
            return converter.Initialize(firstFrame(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                nullptr, 0.0, WICBitmapPaletteTypeCustom);
        } },
    { "CreateBitmapScaler", WicOp::CreateBitmapScaler,
        [] {
            WicBitmapScalerPtr scaler;
            return makeFactory()->CreateBitmapScaler(&scaler);
        } },
    { "BitmapScalerInitialize", WicOp::BitmapScalerInitialize,
        [] {
            WicBitmapScaler scaler;
            return scaler.Initialize(firstFrame(), 3, 3, WICBitmapInterpolationModeFant);
        } },
    { "CopyPixels", WicOp::CopyPixels,
        [] {
            std::vector<uint8_t> pixels(12 * 10 * 4);
            // 12 x 10 pixels at 4 bytes make 480 bytes, with a stride of 12 * 4 = 48.
            return firstFrame()->CopyPixels(nullptr, 48, uint32_t(pixels.size()), pixels.data());
        } },
};

TEST_P(InjectedFailures, FailOnceWithTheInjectedCode)
{
    // Armed without options, the fault fires once. The first call returns WINCODEC_ERR_BADIMAGE
    // and the second behaves normally.
    wicFaults().arm(GetParam().operation, WINCODEC_ERR_BADIMAGE);
    EXPECT_EQ(GetParam().call(), WINCODEC_ERR_BADIMAGE);
    EXPECT_EQ(GetParam().call(),
        GetParam().operation == WicOp::CreateDecoderFromFilename ? HRESULT_ERROR_PATH_NOT_FOUND : S_OK);
}

// The name field becomes the test name, giving each operation its own entry in the results.
INSTANTIATE_TEST_SUITE_P(Operations, InjectedFailures, testing::ValuesIn(kInjected),
    [](const testing::TestParamInfo<InjectedCase> &info) { return std::string(info.param.name); });

TEST(InjectedNullResults, ObjectCallsCanSucceedWithoutAnObject)
{
    auto factory = makeFactory();
    // kWicNullObject makes the next call succeed while handing back no object, so callers must
    // check the pointer as well as the result.
    wicFaults().arm(WicOp::CreateDecoderFromStream, kWicNullObject);
    WicBitmapDecoderPtr decoder;
    EXPECT_EQ(
        factory->CreateDecoderFromStream(pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        S_OK);
    EXPECT_FALSE(decoder);
    // The first call used up the fault, so this one returns a real decoder, which GetFrame below
    // needs.
    ASSERT_EQ(
        factory->CreateDecoderFromStream(pngStream(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
        S_OK);
    wicFaults().arm(WicOp::GetFrame, kWicNullObject);
    WicBitmapFramePtr frame;
    EXPECT_EQ(decoder->GetFrame(0, &frame), S_OK);
    EXPECT_FALSE(frame);
    // Cleared by hand, since this test has no fixture TearDown.
    wicFaults().clear();
}

TEST(InjectedFailures, RepeatCountFailsThatManyTimes)
{
    // times = 2 makes the fault fire on two calls, whatever SDK version is passed; the third call
    // then succeeds.
    wicFaults().arm(WicOp::CreateImagingFactory, E_OUTOFMEMORY, { .times = 2 });
    WicImagingFactoryPtr factory;
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION2, &factory), E_OUTOFMEMORY);
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION1, &factory), E_OUTOFMEMORY);
    EXPECT_EQ(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION1, &factory), S_OK);
}

} // namespace
