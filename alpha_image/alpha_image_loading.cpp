// AlphaImage: the picture loaders. An image decoded by GDI+ or by the imaging component, from a
// file or from bytes in memory, is resampled into a 32-bpp DIB of the target size, wrapped in an
// icon (whose colour bits carry the per-pixel alpha, premultiplied) and handed back as a new
// picture object. Picture itself is never touched.

#include "alpha_image/alpha_image.h"

#include "platform/core/memory_stream.h"
#include "platform/core/platform_error.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus.h"
#include "platform/imaging/wic.h"

#include <cmath>
#include <exception>
#include <limits>

using namespace platform::graphics;
namespace wic = platform::imaging;
using platform::PlatformError;

namespace {

// A target size below this counts as missing (the image's own size is taken).
constexpr float kMissingSize = 0.0001f;
// Within this the WIC path copies the converted pixels without a scaler.
constexpr float kSameSize = 0.0001f;
// The picture-description size the icon description is given with.
constexpr uint32_t kPictDescIconSize = 16;

int32_t checkedProduct(int64_t a, int64_t b)
{
    const int64_t product = a * b;
    if (product < std::numeric_limits<int32_t>::min() || product > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    return int32_t(product);
}

} // namespace

int32_t AlphaImage::pvRaiseOnFailure(wic::HRESULT hr)
{
    if (hr < 0)
        throw PlatformError::fromResultCode(hr, wic::resultCodeMeaning(hr));
    return 0;
}

const uint8_t *AlphaImage::pvArrayBytes(const platform::SafeByteArray &baBuffer, int32_t &lCount)
{
    // Unallocated, more than one dimension, or no element at LBound: all subscript out of range.
    if (!baBuffer.isAllocated() || baBuffer.dimensions() != 1)
        throw PlatformError::subscriptOutOfRange();
    const uint8_t *first = baBuffer.elementAddress(baBuffer.LBound());
    const int64_t count = int64_t(baBuffer.UBound()) - baBuffer.LBound() + 1;
    if (count > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    lCount = int32_t(count);
    return first;
}

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight)
{
    try {
        GpImage *hImage = nullptr;
        if (GdipLoadImageFromFile(sFileName, &hImage) != GpStatus::Ok)
            return nullptr;
        return pvLoadPicture(hImage, nullptr, float(TargetWidth), float(TargetHeight));
    } catch (const std::exception &) {
        pvRecordError("GdipLoadPicture");
    }
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPictureArray(
    const platform::SafeByteArray &baBuffer, int32_t TargetWidth, int32_t TargetHeight)
{
    // The GDI+ image reads from the stream, so the stream outlives pvLoadPicture, which disposes
    // the image.
    platform::MemoryStreamPtr oStream;
    StdPicturePtr oResult;
    try {
        int32_t lCount = 0;
        const uint8_t *pBytes = pvArrayBytes(baBuffer, lCount);
        oStream = platform::SHCreateMemStream(pBytes, lCount);
        GpImage *hImage = nullptr;
        if (oStream && GdipLoadImageFromStream(oStream.get(), &hImage) == GpStatus::Ok)
            oResult = pvLoadPicture(hImage, nullptr, float(TargetWidth), float(TargetHeight));
    } catch (const std::exception &) {
        pvRecordError("GdipLoadPictureArray");
        oResult.reset();
    }
    oStream.reset();
    return oResult;
}

void AlphaImage::pvEnsureImagingFactory()
{
    if (m_ImagingFactory)
        return;
    // The newer version first; only the older one's failure is reported.
    if (wic::WICCreateImagingFactory_Proxy(wic::WINCODEC_SDK_VERSION2, &m_ImagingFactory) < 0)
        pvRaiseOnFailure(wic::WICCreateImagingFactory_Proxy(wic::WINCODEC_SDK_VERSION1, &m_ImagingFactory));
}

AlphaImage::StdPicturePtr AlphaImage::pvLoadFrame(
    wic::WicBitmapDecoder *oDecoder, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    uint32_t lFrameCount = 0;
    pvRaiseOnFailure(wic::IWICBitmapDecoder_GetFrameCount_Proxy(oDecoder, &lFrameCount));
    // Compared as signed numbers: a negative frame passes and is refused by the decoder.
    if (ImageFrame >= int32_t(lFrameCount))
        return nullptr;
    wic::WicBitmapFramePtr oFrame;
    pvRaiseOnFailure(wic::IWICBitmapDecoder_GetFrame_Proxy(oDecoder, uint32_t(ImageFrame), &oFrame));
    if (!oFrame)
        return nullptr;
    return pvLoadPicture(nullptr, oFrame, float(TargetWidth), float(TargetHeight));
}

AlphaImage::StdPicturePtr AlphaImage::WicLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    try {
        pvEnsureImagingFactory();
        wic::WicBitmapDecoderPtr oDecoder;
        pvRaiseOnFailure(wic::IWICImagingFactory_CreateDecoderFromFilename_Proxy(m_ImagingFactory.get(),
            sFileName, nullptr, wic::GENERIC_READ, wic::WICDecodeMetadataCacheOnDemand, &oDecoder));
        if (!oDecoder)
            return nullptr;
        return pvLoadFrame(oDecoder.get(), TargetWidth, TargetHeight, ImageFrame);
    } catch (const std::exception &) {
        pvRecordError("WicLoadPicture");
    }
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::WicLoadPictureArray(
    const platform::SafeByteArray &baBuffer, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    try {
        pvEnsureImagingFactory(); // a factory failure is reported before the buffer is looked at
        int32_t lCount = 0;
        const uint8_t *pBytes = pvArrayBytes(baBuffer, lCount);
        const platform::MemoryStreamPtr oStream = platform::SHCreateMemStream(pBytes, lCount);
        if (!oStream)
            return nullptr;
        wic::WicBitmapDecoderPtr oDecoder;
        pvRaiseOnFailure(wic::IWICImagingFactory_CreateDecoderFromStream_Proxy(
            m_ImagingFactory.get(), oStream, nullptr, wic::WICDecodeMetadataCacheOnDemand, &oDecoder));
        if (!oDecoder)
            return nullptr;
        return pvLoadFrame(oDecoder.get(), TargetWidth, TargetHeight, ImageFrame);
    } catch (const std::exception &) {
        pvRecordError("WicLoadPictureArray");
    }
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::pvLoadPicture(
    GpImage *hImage, const wic::WicBitmapSourcePtr &oSource, float sngTargetWidth, float sngTargetHeight)
{
    StdPicturePtr oResult;
    HDC hMemDC = nullptr;
    HBITMAP hDib = nullptr;
    HGDIOBJ hPrevBitmap = nullptr;
    GpGraphics *hGraphics = nullptr;
    HBITMAP hMask = nullptr;
    HICON hIcon = nullptr;
    wic::WicFormatConverterPtr oConverter;
    wic::WicBitmapScalerPtr oScaler;

    try {
        float sngWidth = 0;
        float sngHeight = 0;
        bool bOk = true;
        if (hImage) {
            bOk = GdipGetImageDimension(hImage, &sngWidth, &sngHeight) == GpStatus::Ok;
        } else {
            uint32_t lWidth = 0;
            uint32_t lHeight = 0;
            pvRaiseOnFailure(wic::IWICBitmapSource_GetSize_Proxy(oSource.get(), &lWidth, &lHeight));
            sngWidth = float(lWidth);
            sngHeight = float(lHeight);
        }
        if (bOk) {
            hMemDC = CreateCompatibleDC(nullptr);
            bOk = hMemDC != nullptr;
        }

        int32_t lWidth = 0;
        int32_t lHeight = 0;
        void *lpBits = nullptr;
        if (bOk) {
            if (std::fabs(sngTargetWidth) < kMissingSize)
                sngTargetWidth = sngWidth;
            if (std::fabs(sngTargetHeight) < kMissingSize)
                sngTargetHeight = sngHeight;
            lWidth = platform::roundToInt32(sngTargetWidth);
            lHeight = platform::roundToInt32(sngTargetHeight);
            // A negative size is a picture that cannot be made, like a DIB the platform refuses.
            bOk = lWidth >= 0 && lHeight >= 0 && pvCreateDib(hMemDC, lWidth, lHeight, hDib, lpBits);
        }

        if (bOk && hImage) {
            hPrevBitmap = SelectObject(hMemDC, hDib);
            bOk = hPrevBitmap != nullptr && GdipCreateFromHDC(hMemDC, &hGraphics) == GpStatus::Ok
                && GdipDrawImageRectRect(hGraphics, hImage, 0, 0, sngTargetWidth, sngTargetHeight, 0, 0,
                       sngWidth, sngHeight, UnitPixel, nullptr)
                    == GpStatus::Ok;
            if (hPrevBitmap) {
                SelectObject(hMemDC, hPrevBitmap);
                hPrevBitmap = nullptr;
            }
        } else if (bOk) {
            pvRaiseOnFailure(
                wic::IWICImagingFactory_CreateFormatConverter_Proxy(m_ImagingFactory.get(), &oConverter));
            bOk = oConverter != nullptr;
            wic::WicBitmapSourcePtr oFinal = oConverter;
            if (bOk) {
                pvRaiseOnFailure(wic::IWICFormatConverter_Initialize_Proxy(oConverter.get(), oSource,
                    wic::GUID_WICPixelFormat32bppPBGRA, wic::WICBitmapDitherTypeNone, nullptr, 0.0,
                    wic::WICBitmapPaletteTypeCustom));
                if (std::fabs(sngWidth - sngTargetWidth) > kSameSize
                    || std::fabs(sngHeight - sngTargetHeight) > kSameSize) {
                    pvRaiseOnFailure(
                        wic::IWICImagingFactory_CreateBitmapScaler_Proxy(m_ImagingFactory.get(), &oScaler));
                    bOk = oScaler != nullptr;
                    if (bOk) {
                        // Where the high-quality filter is refused, Fant still gives a picture.
                        if (wic::IWICBitmapScaler_Initialize_Proxy(oScaler.get(), oConverter,
                                uint32_t(lWidth), uint32_t(lHeight),
                                wic::WICBitmapInterpolationModeHighQualityCubic)
                            < 0)
                            pvRaiseOnFailure(wic::IWICBitmapScaler_Initialize_Proxy(oScaler.get(), oConverter,
                                uint32_t(lWidth), uint32_t(lHeight), wic::WICBitmapInterpolationModeFant));
                        oFinal = oScaler;
                    }
                }
            }
            if (bOk) {
                const int32_t lStride = checkedProduct(lWidth, 4);
                const int32_t lSize = checkedProduct(lStride, lHeight);
                pvRaiseOnFailure(wic::IWICBitmapSource_CopyPixels_Proxy(oFinal.get(), nullptr,
                    uint32_t(lStride), uint32_t(lSize), static_cast<uint8_t *>(lpBits)));
            }
        }

        if (bOk) {
            // Zero-filled: every pixel opaque as far as the mask goes; the colour bits' alpha rules.
            hMask = CreateBitmap(lWidth, lHeight, 1, 1, nullptr);
            if (hMask) {
                const ICONINFO uIconInfo { true, 0, 0, hMask, hDib };
                hIcon = CreateIconIndirect(&uIconInfo);
            }
            // A missing mask or icon ends here: a picture without an icon would be no picture.
            if (hIcon) {
                platform::picture::PICTDESC uDesc;
                uDesc.cbSizeofstruct = kPictDescIconSize;
                uDesc.picType = platform::picture::PICTYPE_ICON;
                uDesc.icon.hicon = hIcon;
                StdPicturePtr oPicture;
                if (platform::picture::OleCreatePictureIndirect(&uDesc, true, &oPicture) == 0 && oPicture) {
                    hIcon = nullptr; // the picture owns it now
                    oResult = oPicture;
                }
            }
        }
    } catch (const std::exception &) {
        pvRecordError("pvLoadPicture");
        oResult.reset();
    }

    if (hImage)
        GdipDisposeImage(hImage);
    if (hGraphics)
        GdipDeleteGraphics(hGraphics); // while its device context still exists
    if (hMemDC) {
        if (hPrevBitmap)
            SelectObject(hMemDC, hPrevBitmap);
        DeleteDC(hMemDC);
    }
    if (hDib)
        DeleteObject(hDib); // the icon keeps copies of the DIB and the mask
    if (hIcon)
        DestroyIcon(hIcon);
    if (hMask)
        DeleteObject(hMask);
    oScaler.reset();
    oConverter.reset();
    return oResult;
}
