/*
 * Implements the factory's creating calls and the free functions that callers reach by the
 * component's call names. Each creating call checks its out argument, then asks wicFaults() for an
 * injected result of that operation, and only then validates its arguments and builds the object.
 * Decoders from a file and from a stream both end in WicBitmapDecoder::create with the bytes to
 * decode. The free functions guard a null object, reset the out argument where there is one, and
 * forward to the member call.
 */
#include "platform/imaging/wic.h"

#include "platform/imaging/wic_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::imaging {

namespace {

// An injected fault of an operation that hands out an object: the failing code, or S_OK with
// no object.
template <typename Ptr> bool injected(WicOp operation, Ptr *out, HRESULT *result)
{
    // Only a fault armed for this very operation stops the call; otherwise the caller goes on with
    // its own checks.
    const auto failure = wicFaults().take(operation);
    if (!failure)
        return false;
    *result = *failure;
    // Emptying the out argument means an injected S_OK still leaves the caller without an object,
    // which a caller that tests only for success must be ready for.
    out->reset();
    return true;
}

HRESULT readWholeFile(const QString &fileName, QByteArray *bytes)
{
    // An empty name is refused before QFileInfo is asked about it.
    if (fileName.isEmpty())
        return E_INVALIDARG;
    const QFileInfo info(fileName);
    // For a missing file the parent folder picks the code: for dir/a.png, an existing dir gives
    // HRESULT_ERROR_FILE_NOT_FOUND and a missing dir gives HRESULT_ERROR_PATH_NOT_FOUND.
    if (!info.exists())
        return info.absoluteDir().exists() ? HRESULT_ERROR_FILE_NOT_FOUND : HRESULT_ERROR_PATH_NOT_FOUND;
    // A folder is refused before any open is tried, so it gets the same answer as an unreadable
    // file.
    if (info.isDir())
        return E_ACCESSDENIED;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return E_ACCESSDENIED;
    *bytes = file.readAll();
    // A read that stops part-way answers E_FAIL even though *bytes was already assigned what was
    // read.
    if (file.error() != QFileDevice::NoError)
        return E_FAIL;
    return S_OK;
}

} // namespace

HRESULT WicImagingFactory::CreateDecoderFromFilename(const QString &fileName, const WicGuid *,
    uint32_t desiredAccess, WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder) const
{
    // A null out argument answers E_INVALIDARG before any fault is looked at.
    if (!decoder)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    // The fault is checked before the arguments, so a test can inject a result even with arguments
    // that would be refused.
    if (injected(WicOp::CreateDecoderFromFilename, decoder, &result))
        return result;
    // Emptied before validation, so that every later failure leaves no earlier decoder in place;
    // the vendor argument is never read.
    decoder->reset();
    // Of the access bits only GENERIC_READ matters; any metadata option other than the two caching
    // modes is E_INVALIDARG.
    if (!(desiredAccess & GENERIC_READ)
        || (metadataOptions != WICDecodeMetadataCacheOnDemand
            && metadataOptions != WICDecodeMetadataCacheOnLoad))
        return E_INVALIDARG;
    QByteArray bytes;
    result = readWholeFile(fileName, &bytes);
    if (FAILED(result))
        return result;
    // Every read failure has already returned, so create only ever sees a complete read.
    return WicBitmapDecoder::create(std::move(bytes), decoder);
}

HRESULT WicImagingFactory::CreateDecoderFromStream(const MemoryStreamPtr &stream, const WicGuid *,
    WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder) const
{
    if (!decoder)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    if (injected(WicOp::CreateDecoderFromStream, decoder, &result))
        return result;
    decoder->reset();
    // A null stream is refused like a bad option, after *decoder was emptied.
    if (!stream
        || (metadataOptions != WICDecodeMetadataCacheOnDemand
            && metadataOptions != WICDecodeMetadataCacheOnLoad))
        return E_INVALIDARG;
    // The whole buffer is shared, not copied, in the usual case of a stream at its start.
    const QByteArray bytes
        = stream->position() == 0 ? stream->bytes() : stream->bytes().mid(stream->position());
    // For a 100-byte stream at position 40, only the last 60 bytes are decoded, and the stream
    // stays at 40.
    return WicBitmapDecoder::create(bytes, decoder);
}

// A converter has no arguments to validate here; once past the null and fault checks it is made
// uninitialised and needs its own Initialize.
HRESULT WicImagingFactory::CreateFormatConverter(WicFormatConverterPtr *converter) const
{
    if (!converter)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    if (injected(WicOp::CreateFormatConverter, converter, &result))
        return result;
    *converter = std::make_shared<WicFormatConverter>();
    return S_OK;
}

// A new scaler answers WINCODEC_ERR_NOTINITIALIZED to size and format queries until Initialize
// succeeds.
HRESULT WicImagingFactory::CreateBitmapScaler(WicBitmapScalerPtr *scaler) const
{
    if (!scaler)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    if (injected(WicOp::CreateBitmapScaler, scaler, &result))
        return result;
    *scaler = std::make_shared<WicBitmapScaler>();
    return S_OK;
}

HRESULT WICCreateImagingFactory_Proxy(uint32_t sdkVersion, WicImagingFactoryPtr *factory)
{
    // A null out argument answers E_POINTER here, whereas the member calls answer E_INVALIDARG.
    if (!factory)
        return E_POINTER;
    HRESULT result = S_OK;
    if (injected(WicOp::CreateImagingFactory, factory, &result))
        return result;
    factory->reset();
    // Any other version number is refused after *factory was emptied.
    if (sdkVersion != WINCODEC_SDK_VERSION1 && sdkVersion != WINCODEC_SDK_VERSION2)
        return WINCODEC_ERR_UNSUPPORTEDVERSION;
    *factory = std::make_shared<WicImagingFactory>();
    return S_OK;
}

HRESULT IWICImagingFactory_CreateDecoderFromFilename_Proxy(WicImagingFactory *factory,
    const QString &fileName, const WicGuid *preferredVendor, uint32_t desiredAccess,
    WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder)
{
    // A null object still clears a given out argument, so the caller holds no object left from an
    // earlier call.
    if (!factory) {
        if (decoder)
            decoder->reset();
        return E_POINTER;
    }
    return factory->CreateDecoderFromFilename(
        fileName, preferredVendor, desiredAccess, metadataOptions, decoder);
}

HRESULT IWICImagingFactory_CreateDecoderFromStream_Proxy(WicImagingFactory *factory,
    const MemoryStreamPtr &stream, const WicGuid *preferredVendor, WICDecodeOptions metadataOptions,
    WicBitmapDecoderPtr *decoder)
{
    if (!factory) {
        if (decoder)
            decoder->reset();
        return E_POINTER;
    }
    return factory->CreateDecoderFromStream(stream, preferredVendor, metadataOptions, decoder);
}

// Outputs that are plain values have nothing to reset: a null object only answers E_POINTER and
// leaves them untouched.
HRESULT IWICBitmapDecoder_GetFrameCount_Proxy(WicBitmapDecoder *decoder, uint32_t *count)
{
    return decoder ? decoder->GetFrameCount(count) : E_POINTER;
}

HRESULT IWICBitmapDecoder_GetFrame_Proxy(WicBitmapDecoder *decoder, uint32_t index, WicBitmapFramePtr *frame)
{
    if (!decoder) {
        if (frame)
            frame->reset();
        return E_POINTER;
    }
    return decoder->GetFrame(index, frame);
}

HRESULT IWICBitmapSource_GetSize_Proxy(WicBitmapSource *source, uint32_t *width, uint32_t *height)
{
    return source ? source->GetSize(width, height) : E_POINTER;
}

HRESULT IWICBitmapSource_GetPixelFormat_Proxy(WicBitmapSource *source, WICPixelFormatGUID *format)
{
    return source ? source->GetPixelFormat(format) : E_POINTER;
}

HRESULT IWICBitmapSource_CopyPixels_Proxy(
    WicBitmapSource *source, const WICRect *rect, uint32_t stride, uint32_t bufferSize, uint8_t *buffer)
{
    // Every check on the rectangle, stride and buffer happens in CopyPixels itself; this only
    // guards the object.
    return source ? source->CopyPixels(rect, stride, bufferSize, buffer) : E_POINTER;
}

HRESULT IWICImagingFactory_CreateFormatConverter_Proxy(
    WicImagingFactory *factory, WicFormatConverterPtr *converter)
{
    if (!factory) {
        if (converter)
            converter->reset();
        return E_POINTER;
    }
    return factory->CreateFormatConverter(converter);
}

HRESULT IWICFormatConverter_Initialize_Proxy(WicFormatConverter *converter, const WicBitmapSourcePtr &source,
    const WICPixelFormatGUID &destinationFormat, WICBitmapDitherType dither, const void *palette,
    double alphaThresholdPercent, WICBitmapPaletteType paletteType)
{
    return converter ? converter->Initialize(
               source, destinationFormat, dither, palette, alphaThresholdPercent, paletteType)
                     : E_POINTER;
}

HRESULT IWICImagingFactory_CreateBitmapScaler_Proxy(WicImagingFactory *factory, WicBitmapScalerPtr *scaler)
{
    if (!factory) {
        if (scaler)
            scaler->reset();
        return E_POINTER;
    }
    return factory->CreateBitmapScaler(scaler);
}

HRESULT IWICBitmapScaler_Initialize_Proxy(WicBitmapScaler *scaler, const WicBitmapSourcePtr &source,
    uint32_t width, uint32_t height, WICBitmapInterpolationMode mode)
{
    return scaler ? scaler->Initialize(source, width, height, mode) : E_POINTER;
}

} // namespace platform::imaging
