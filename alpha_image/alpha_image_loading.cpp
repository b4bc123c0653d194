// AlphaImage: the picture loaders. An image decoded by GDI+ or by the imaging component, from a
// file or from bytes in memory, is resampled into a 32-bpp DIB of the target size, wrapped in an
// icon (whose colour bits carry the per-pixel alpha, premultiplied) and handed back as a new
// picture object. Picture itself is never touched.

#include "alpha_image/alpha_image.h"

#include "platform/core/checked_convert.h"
#include "platform/core/memory_stream.h"
#include "platform/core/platform_error.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus.h"
#include "platform/imaging/wic.h"

#include <cmath>
#include <exception>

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

} // namespace

// What one load makes, released in reverse order of declaration when it ends: the source image
// first, the graphics while its DC still exists, the DC, the DIB (emptied: the icon took its pixels
// and the mask's), the icon unless the picture took it, and its mask.
struct AlphaImage::PictureLoad
{
    HBitmapPtr mask;
    HIconPtr icon;
    HBitmapPtr dib;
    HdcPtr dc;
    GpGraphicsPtr graphics;
    GpImagePtr image; // none for a load through the imaging component
    void *bits = nullptr; // the DIB's pixels
    float sourceWidth = 0;
    float sourceHeight = 0;
    float targetWidth = 0;
    float targetHeight = 0;
    int32_t width = 0; // the target size in whole pixels
    int32_t height = 0;
};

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
    lCount = platform::checkedInt32(int64_t(baBuffer.UBound()) - baBuffer.LBound() + 1);
    return first;
}

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight)
{
    try {
        GpImagePtr image;
        if (GdipLoadImageFromFile(sFileName, outPtr(image)) != GpStatus::Ok)
            return nullptr;
        return pvLoadPicture(std::move(image), nullptr, float(TargetWidth), float(TargetHeight));
    } catch (const std::exception &) {
        pvRecordError("GdipLoadPicture");
    }
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPictureArray(
    const platform::SafeByteArray &baBuffer, int32_t TargetWidth, int32_t TargetHeight)
{
    try {
        int32_t count = 0;
        pvArrayBytes(baBuffer, count); // raises for an array that has no bytes to read
        // All its elements, shared with the array rather than copied.
        const platform::MemoryStreamPtr stream = platform::createMemStream(baBuffer.bytes());
        // The GDI+ image reads from the stream, so the stream outlives the image.
        GpImagePtr image;
        if (!stream || GdipLoadImageFromStream(stream.get(), outPtr(image)) != GpStatus::Ok)
            return nullptr;
        return pvLoadPicture(std::move(image), nullptr, float(TargetWidth), float(TargetHeight));
    } catch (const std::exception &) {
        pvRecordError("GdipLoadPictureArray");
    }
    return nullptr;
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
    uint32_t frameCount = 0;
    pvRaiseOnFailure(wic::IWICBitmapDecoder_GetFrameCount_Proxy(oDecoder, &frameCount));
    // Compared as signed numbers: a negative frame passes and is refused by the decoder.
    if (ImageFrame >= int32_t(frameCount))
        return nullptr;
    wic::WicBitmapFramePtr frame;
    pvRaiseOnFailure(wic::IWICBitmapDecoder_GetFrame_Proxy(oDecoder, uint32_t(ImageFrame), &frame));
    if (!frame)
        return nullptr;
    return pvLoadPicture(nullptr, frame, float(TargetWidth), float(TargetHeight));
}

AlphaImage::StdPicturePtr AlphaImage::WicLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    try {
        pvEnsureImagingFactory();
        wic::WicBitmapDecoderPtr decoder;
        pvRaiseOnFailure(wic::IWICImagingFactory_CreateDecoderFromFilename_Proxy(m_ImagingFactory.get(),
            sFileName, nullptr, wic::GENERIC_READ, wic::WICDecodeMetadataCacheOnDemand, &decoder));
        if (!decoder)
            return nullptr;
        return pvLoadFrame(decoder.get(), TargetWidth, TargetHeight, ImageFrame);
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
        int32_t count = 0;
        pvArrayBytes(baBuffer, count); // raises for an array that has no bytes to read
        // All its elements, shared with the array rather than copied.
        const platform::MemoryStreamPtr stream = platform::createMemStream(baBuffer.bytes());
        if (!stream)
            return nullptr;
        wic::WicBitmapDecoderPtr decoder;
        pvRaiseOnFailure(wic::IWICImagingFactory_CreateDecoderFromStream_Proxy(
            m_ImagingFactory.get(), stream, nullptr, wic::WICDecodeMetadataCacheOnDemand, &decoder));
        if (!decoder)
            return nullptr;
        return pvLoadFrame(decoder.get(), TargetWidth, TargetHeight, ImageFrame);
    } catch (const std::exception &) {
        pvRecordError("WicLoadPictureArray");
    }
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::pvLoadPicture(
    GpImagePtr hImage, const wic::WicBitmapSourcePtr &oSource, float sngTargetWidth, float sngTargetHeight)
{
    PictureLoad load;
    load.image = std::move(hImage);
    try {
        if (!measureSource(oSource, load))
            return nullptr;
        load.dc.reset(CreateCompatibleDC(nullptr));
        if (!load.dc)
            return nullptr;
        load.targetWidth = std::fabs(sngTargetWidth) < kMissingSize ? load.sourceWidth : sngTargetWidth;
        load.targetHeight = std::fabs(sngTargetHeight) < kMissingSize ? load.sourceHeight : sngTargetHeight;
        load.width = platform::roundToInt32(load.targetWidth);
        load.height = platform::roundToInt32(load.targetHeight);
        // A negative size is a picture that cannot be made, like a DIB the platform refuses. The
        // imaging path's copy writes every pixel; GDI+ draws over zeroed ones.
        if (load.width < 0 || load.height < 0
            || !pvCreateDib(load.dc.get(), load.width, load.height, load.dib, load.bits, !load.image))
            return nullptr;
        const bool drawn = load.image ? drawImage(load) : copyWicPixels(oSource, load);
        return drawn ? wrapAsIconPicture(load) : nullptr;
    } catch (const std::exception &) {
        pvRecordError("pvLoadPicture");
    }
    return nullptr;
}

bool AlphaImage::measureSource(const wic::WicBitmapSourcePtr &oSource, PictureLoad &load)
{
    if (load.image)
        return GdipGetImageDimension(load.image.get(), &load.sourceWidth, &load.sourceHeight) == GpStatus::Ok;
    uint32_t width = 0;
    uint32_t height = 0;
    pvRaiseOnFailure(wic::IWICBitmapSource_GetSize_Proxy(oSource.get(), &width, &height));
    load.sourceWidth = float(width);
    load.sourceHeight = float(height);
    return true;
}

bool AlphaImage::drawImage(PictureLoad &load)
{
    // The DIB is selected back out when this returns; the graphics stays with the load.
    const SelectionGuard selection(load.dc.get(), load.dib.get());
    if (!selection)
        return false;
    if (GdipCreateFromHDC(load.dc.get(), outPtr(load.graphics)) != GpStatus::Ok)
        return false;
    return GdipDrawImageRectRect(load.graphics.get(), load.image.get(), 0, 0, load.targetWidth,
               load.targetHeight, 0, 0, load.sourceWidth, load.sourceHeight, UnitPixel, nullptr)
        == GpStatus::Ok;
}

bool AlphaImage::copyWicPixels(const wic::WicBitmapSourcePtr &oSource, PictureLoad &load)
{
    wic::WicFormatConverterPtr converter;
    pvRaiseOnFailure(wic::IWICImagingFactory_CreateFormatConverter_Proxy(m_ImagingFactory.get(), &converter));
    if (!converter)
        return false;
    pvRaiseOnFailure(wic::IWICFormatConverter_Initialize_Proxy(converter.get(), oSource,
        wic::GUID_WICPixelFormat32bppPBGRA, wic::WICBitmapDitherTypeNone, nullptr, 0.0,
        wic::WICBitmapPaletteTypeCustom));
    wic::WicBitmapSourcePtr pixels = converter;
    if (std::fabs(load.sourceWidth - load.targetWidth) > kSameSize
        || std::fabs(load.sourceHeight - load.targetHeight) > kSameSize) {
        wic::WicBitmapScalerPtr scaler;
        pvRaiseOnFailure(wic::IWICImagingFactory_CreateBitmapScaler_Proxy(m_ImagingFactory.get(), &scaler));
        if (!scaler)
            return false;
        const auto width = uint32_t(load.width);
        const auto height = uint32_t(load.height);
        // Where the high-quality filter is refused, Fant still gives a picture.
        if (wic::IWICBitmapScaler_Initialize_Proxy(
                scaler.get(), converter, width, height, wic::WICBitmapInterpolationModeHighQualityCubic)
            < 0)
            pvRaiseOnFailure(wic::IWICBitmapScaler_Initialize_Proxy(
                scaler.get(), converter, width, height, wic::WICBitmapInterpolationModeFant));
        pixels = scaler;
    }
    const int32_t stride = platform::checkedInt32(int64_t(load.width) * 4);
    const int32_t size = platform::checkedInt32(int64_t(stride) * load.height);
    pvRaiseOnFailure(wic::IWICBitmapSource_CopyPixels_Proxy(
        pixels.get(), nullptr, uint32_t(stride), uint32_t(size), static_cast<uint8_t *>(load.bits)));
    return true;
}

AlphaImage::StdPicturePtr AlphaImage::wrapAsIconPicture(PictureLoad &load)
{
    // Zero-filled: every pixel opaque as far as the mask goes; the colour bits' alpha rules.
    load.mask.reset(CreateBitmap(load.width, load.height, 1, 1, nullptr));
    // A missing mask or icon ends here: a picture without an icon would be no picture.
    if (!load.mask)
        return nullptr;
    const ICONINFO iconInfo { true, 0, 0, load.mask.get(), load.dib.get() };
    // The DIB and the mask are only deleted after this: the icon takes their pixels, not copies.
    load.icon.reset(createIconTakingPixels(&iconInfo));
    if (!load.icon)
        return nullptr;
    platform::picture::PICTDESC desc;
    desc.cbSizeofstruct = kPictDescIconSize;
    desc.picType = platform::picture::PICTYPE_ICON;
    desc.icon.hicon = load.icon.get();
    StdPicturePtr picture;
    if (platform::picture::OleCreatePictureIndirect(&desc, true, &picture) != 0 || !picture)
        return nullptr;
    load.icon.release(); // the picture owns it now
    return picture;
}
