#pragma once

// The imaging component: decoders for every format Qt's image readers know, a converter to
// 32-bit premultiplied BGRA, a scaler, and pixel copies, under the names of the calls that use
// them. Each call answers a result code (wic_result.h: S_OK, or a failing code whose text
// resultCodeMeaning() gives) and never throws. Objects are shared: a std::shared_ptr is a
// reference, reset() is a Release. One thread.

#include "platform/core/memory_stream.h"
#include "platform/imaging/wic_bitmap_scaler.h"
#include "platform/imaging/wic_bitmap_source.h"
#include "platform/imaging/wic_decoder.h"
#include "platform/imaging/wic_format_converter.h"
#include "platform/imaging/wic_result.h"
#include "platform/imaging/wic_types.h"

#include <QString>
#include <memory>

namespace platform::imaging {

// Makes decoders, converters and scalers. Holds no state of its own; kept by its callers
// between loads.
class WicImagingFactory
{
public:
    // Reads the whole file; a missing file answers 0x80070002, a missing folder 0x80070003, a
    // folder or unreadable file E_ACCESSDENIED. desiredAccess must include GENERIC_READ.
    HRESULT CreateDecoderFromFilename(const QString &fileName, const WicGuid *preferredVendor,
        uint32_t desiredAccess, WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder) const;
    // Decodes the stream's bytes from its current position on; the stream is not moved.
    HRESULT CreateDecoderFromStream(const MemoryStreamPtr &stream, const WicGuid *preferredVendor,
        WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder) const;
    HRESULT CreateFormatConverter(WicFormatConverterPtr *converter) const;
    HRESULT CreateBitmapScaler(WicBitmapScalerPtr *scaler) const;
};

using WicImagingFactoryPtr = std::shared_ptr<WicImagingFactory>;

// sdkVersion must be WINCODEC_SDK_VERSION1 or WINCODEC_SDK_VERSION2
// (else WINCODEC_ERR_UNSUPPORTEDVERSION, *factory left empty).
HRESULT WICCreateImagingFactory_Proxy(uint32_t sdkVersion, WicImagingFactoryPtr *factory);

// The calls as their callers name them: the first argument is the object (null: E_POINTER), the
// out argument is reset on failure.
HRESULT IWICImagingFactory_CreateDecoderFromFilename_Proxy(WicImagingFactory *factory,
    const QString &fileName, const WicGuid *preferredVendor, uint32_t desiredAccess,
    WICDecodeOptions metadataOptions, WicBitmapDecoderPtr *decoder);
HRESULT IWICImagingFactory_CreateDecoderFromStream_Proxy(WicImagingFactory *factory,
    const MemoryStreamPtr &stream, const WicGuid *preferredVendor, WICDecodeOptions metadataOptions,
    WicBitmapDecoderPtr *decoder);
HRESULT IWICBitmapDecoder_GetFrameCount_Proxy(WicBitmapDecoder *decoder, uint32_t *count);
HRESULT IWICBitmapDecoder_GetFrame_Proxy(WicBitmapDecoder *decoder, uint32_t index, WicBitmapFramePtr *frame);
HRESULT IWICBitmapSource_GetSize_Proxy(WicBitmapSource *source, uint32_t *width, uint32_t *height);
HRESULT IWICBitmapSource_GetPixelFormat_Proxy(WicBitmapSource *source, WICPixelFormatGUID *format);
HRESULT IWICBitmapSource_CopyPixels_Proxy(
    WicBitmapSource *source, const WICRect *rect, uint32_t stride, uint32_t bufferSize, uint8_t *buffer);
HRESULT IWICImagingFactory_CreateFormatConverter_Proxy(
    WicImagingFactory *factory, WicFormatConverterPtr *converter);
HRESULT IWICFormatConverter_Initialize_Proxy(WicFormatConverter *converter, const WicBitmapSourcePtr &source,
    const WICPixelFormatGUID &destinationFormat, WICBitmapDitherType dither, const void *palette,
    double alphaThresholdPercent, WICBitmapPaletteType paletteType);
HRESULT IWICImagingFactory_CreateBitmapScaler_Proxy(WicImagingFactory *factory, WicBitmapScalerPtr *scaler);
HRESULT IWICBitmapScaler_Initialize_Proxy(WicBitmapScaler *scaler, const WicBitmapSourcePtr &source,
    uint32_t width, uint32_t height, WICBitmapInterpolationMode mode);

} // namespace platform::imaging
