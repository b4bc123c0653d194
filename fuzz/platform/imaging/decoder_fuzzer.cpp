// Fuzz target: the imaging component on any bytes from a memory stream: decoder, frame, format
// converter, scaler and CopyPixels, each step's choices read from the input
// (fuzz::DecoderLayout). Contract:
//  - a failing call resets its out argument; asking for a frame at or past the count answers
//    WINCODEC_ERR_FRAMEMISSING; a frame is in one of the three 32-bit formats;
//  - the converter takes every 32-bit target, then gives that format, and refuses every other;
//    the scaler takes every known mode at a size it can hold, refuses an unknown one, and then has
//    the size asked for;
//  - CopyPixels succeeds only for a rectangle inside the source, a stride of at least a row and a
//    buffer of at least stride x (rows - 1) + one row; when it fails it has written nothing, and
//    when it succeeds it has written exactly the rectangle's pixels, never the padding between
//    rows nor a byte past the buffer;
//  - no graphics object, picture, global block or window outlives the input.

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/input_layouts.h"

#include "platform/core/memory_stream.h"
#include "platform/imaging/wic.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

namespace wic = platform::imaging;

namespace {

// Scaled sides are kept below this, and copies below kMaxCopyBytes: a run spends its time on the
// decoders, not on big memory.
constexpr uint16_t kMaxScaledSide = 1024;
constexpr uint64_t kMaxCopyBytes = 64u << 20;
constexpr uint8_t kUnknownMode = 5;
constexpr uint8_t kFilling = 0xA5; // what nobody wrote
constexpr uint32_t kGuardBytes = 64;

// The converter's targets, the three it makes first.
const wic::WICPixelFormatGUID kFormats[] = { wic::GUID_WICPixelFormat32bppPBGRA,
    wic::GUID_WICPixelFormat32bppBGRA, wic::GUID_WICPixelFormat32bppBGR, wic::GUID_WICPixelFormat24bppBGR,
    wic::GUID_WICPixelFormat8bppIndexed, wic::GUID_WICPixelFormatUndefined };
constexpr size_t kMadeFormats = 3;

bool isMadeFormat(const wic::WICPixelFormatGUID &format)
{
    return std::find(std::begin(kFormats), std::begin(kFormats) + kMadeFormats, format)
        != std::begin(kFormats) + kMadeFormats;
}

wic::WicImagingFactoryPtr g_factory;

// Checks one CopyPixels call against the contract above.
void copyAndCheck(const wic::WicBitmapSourcePtr &source, const fuzz::DecoderLayout &p)
{
    uint32_t width = 0;
    uint32_t height = 0;
    fuzz::require(source->GetSize(&width, &height) >= 0, "an initialised source tells its size");
    const wic::WICRect whole { 0, 0, int32_t(width), int32_t(height) };
    const wic::WICRect rect
        = p.useRect ? wic::WICRect { p.rectX, p.rectY, p.rectWidth, p.rectHeight } : whole;
    const bool inside = rect.X >= 0 && rect.Y >= 0 && rect.Width > 0 && rect.Height > 0
        && int64_t(rect.X) + rect.Width <= whole.Width && int64_t(rect.Y) + rect.Height <= whole.Height;
    const int64_t rowBytes = int64_t(std::max(rect.Width, 0)) * 4;
    const int64_t stride = rowBytes + p.strideExtra;
    const int64_t needed = stride * (std::max(rect.Height, 1) - 1) + rowBytes;
    const int64_t bufferSize = std::max<int64_t>(0, needed + p.bufferSlack);
    if (uint64_t(bufferSize) > kMaxCopyBytes || stride > UINT32_MAX)
        return;

    std::vector<uint8_t> buffer(size_t(bufferSize) + kGuardBytes, kFilling);
    const wic::HRESULT hr = wic::IWICBitmapSource_CopyPixels_Proxy(
        source.get(), p.useRect ? &rect : nullptr, uint32_t(stride), uint32_t(bufferSize), buffer.data());
    const bool untouched = std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kFilling; });
    if (hr < 0) {
        fuzz::require(untouched, "a failed CopyPixels wrote nothing");
        return;
    }
    fuzz::require(inside, "CopyPixels copied a rectangle that is not inside the source");
    fuzz::require(bufferSize >= needed, "CopyPixels took a buffer too short");
    QImage pixels;
    fuzz::require(source->image(&pixels) >= 0, "a source that copied has its pixels");
    for (int32_t row = 0; row < rect.Height; ++row) {
        const uint8_t *written = buffer.data() + stride * row;
        const uchar *expected = pixels.constScanLine(rect.Y + row) + size_t(rect.X) * 4;
        fuzz::require(
            std::memcmp(written, expected, size_t(rowBytes)) == 0, "CopyPixels copied the rectangle");
        const int64_t padding = row + 1 < rect.Height ? p.strideExtra : bufferSize - needed + kGuardBytes;
        fuzz::require(std::all_of(written + rowBytes, written + rowBytes + padding,
                          [](uint8_t b) { return b == kFilling; }),
            "CopyPixels wrote nothing between the rows nor past the rectangle");
    }
}

// Decoder, frame, converter, scaler and CopyPixels as the input chooses them; every object
// made here is gone when it returns.
void decodeAndCheck(const fuzz::DecoderLayout &p, const QByteArray &bytes)
{
    const platform::MemoryStreamPtr stream
        = platform::SHCreateMemStream(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());

    wic::WicBitmapDecoderPtr decoder;
    if (wic::IWICImagingFactory_CreateDecoderFromStream_Proxy(
            g_factory.get(), stream, nullptr, wic::WICDecodeMetadataCacheOnDemand, &decoder)
        < 0) {
        fuzz::require(!decoder, "a failed decoder creation hands out no decoder");
        return;
    }
    uint32_t frameCount = 0;
    fuzz::require(wic::IWICBitmapDecoder_GetFrameCount_Proxy(decoder.get(), &frameCount) >= 0,
        "a decoder tells its frame count");
    wic::WicBitmapFramePtr frame;
    const wic::HRESULT frameResult = wic::IWICBitmapDecoder_GetFrame_Proxy(decoder.get(), p.frame, &frame);
    if (p.frame >= frameCount)
        fuzz::require(frameResult == wic::WINCODEC_ERR_FRAMEMISSING, "a frame past the count is missing");
    if (frameResult < 0) {
        fuzz::require(!frame, "a failed GetFrame hands out no frame");
        return;
    }
    wic::WICPixelFormatGUID frameFormat;
    fuzz::require(wic::IWICBitmapSource_GetPixelFormat_Proxy(frame.get(), &frameFormat) >= 0
            && isMadeFormat(frameFormat),
        "a frame is in a 32-bit format");

    wic::WicBitmapSourcePtr source = frame;
    wic::WicFormatConverterPtr converter;
    fuzz::require(wic::IWICImagingFactory_CreateFormatConverter_Proxy(g_factory.get(), &converter) >= 0,
        "a converter is made");
    const wic::WICPixelFormatGUID &target = kFormats[p.format % std::size(kFormats)];
    const wic::HRESULT converted = wic::IWICFormatConverter_Initialize_Proxy(converter.get(), frame, target,
        wic::WICBitmapDitherTypeNone, nullptr, 0.0, wic::WICBitmapPaletteTypeCustom);
    fuzz::require((converted >= 0) == isMadeFormat(target), "the converter takes exactly the 32-bit formats");
    if (converted >= 0) {
        wic::WICPixelFormatGUID convertedFormat;
        fuzz::require(wic::IWICBitmapSource_GetPixelFormat_Proxy(converter.get(), &convertedFormat) >= 0
                && convertedFormat == target,
            "a converter gives the format asked for");
        source = converter;
    }

    const uint16_t scaleWidth = p.scaleWidth % (kMaxScaledSide + 1);
    const uint16_t scaleHeight = p.scaleHeight % (kMaxScaledSide + 1);
    if (scaleWidth && scaleHeight) {
        wic::WicBitmapScalerPtr scaler;
        fuzz::require(wic::IWICImagingFactory_CreateBitmapScaler_Proxy(g_factory.get(), &scaler) >= 0,
            "a scaler is made");
        const uint8_t mode = p.mode % (kUnknownMode + 1);
        const wic::HRESULT scaled = wic::IWICBitmapScaler_Initialize_Proxy(
            scaler.get(), source, scaleWidth, scaleHeight, wic::WICBitmapInterpolationMode(mode));
        fuzz::require((scaled >= 0) == (mode != kUnknownMode), "the scaler takes exactly the known modes");
        if (scaled >= 0) {
            uint32_t w = 0;
            uint32_t h = 0;
            fuzz::require(wic::IWICBitmapSource_GetSize_Proxy(scaler.get(), &w, &h) >= 0 && w == scaleWidth
                    && h == scaleHeight,
                "the scaler has the size asked for");
            source = scaler;
        }
    }
    copyAndCheck(source, p);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    fuzz::require(wic::WICCreateImagingFactory_Proxy(wic::WINCODEC_SDK_VERSION2, &g_factory) >= 0,
        "the imaging factory is made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::LiveObjects before = fuzz::LiveObjects::now();
    fuzz::InputReader reader(data, size);
    const auto p = fuzz::readLayout<fuzz::DecoderLayout>(reader);
    decodeAndCheck(p, reader.rest());
    fuzz::requireNothingLeft(before, "decoding a picture");
    return 0;
}
