/*
 * Checks and records a scaler's arguments, then picks the scaling path by mode on the first pixel
 * request. Initialize stores the source, target size and the source's format through adopt.
 * produce fetches the input pixels and hands them back unchanged when the size already matches.
 * Otherwise it scales with Qt or resampleCubic and converts the result back to the input's format.
 */
#include "platform/imaging/wic_bitmap_scaler.h"

#include "platform/imaging/cubic_resampler.h"
#include "platform/imaging/wic_faults.h"

#include <limits>

namespace platform::imaging {

HRESULT WicBitmapScaler::Initialize(
    const WicBitmapSourcePtr &source, uint32_t width, uint32_t height, WICBitmapInterpolationMode mode)
{
    HRESULT refused = S_OK;
    // The fault and the already-initialised state come before the arguments, so a second
    // Initialize with bad arguments still answers WINCODEC_ERR_WRONGSTATE.
    if (refuseInitialize(WicOp::BitmapScalerInitialize, &refused))
        return refused;
    // The product is taken in 64 bits: 65536 x 65536 x 4 is 2^34 and is refused, whereas 32-bit
    // arithmetic would wrap it to 0.
    if (!source || width == 0 || height == 0
        || uint64_t(width) * uint64_t(height) * 4 > uint64_t(std::numeric_limits<int32_t>::max()))
        return E_INVALIDARG;
    switch (mode) {
    case WICBitmapInterpolationModeNearestNeighbor:
    case WICBitmapInterpolationModeLinear:
    case WICBitmapInterpolationModeCubic:
    case WICBitmapInterpolationModeFant:
    case WICBitmapInterpolationModeHighQualityCubic:
        break;
    default:
        return E_INVALIDARG;
    }
    QSize sourceSize;
    WICPixelFormatGUID format;
    // The output keeps the source's format; a source that is not yet initialised fails here,
    // leaving the scaler uninitialised.
    const HRESULT result = source->sizeAndFormat(&sourceSize, &format);
    if (FAILED(result))
        return result;
    adopt(source, QSize(int(width), int(height)), format);
    // Set only after adopt, so each earlier failure leaves both the input and the mode unchanged.
    m_mode = mode;
    return S_OK;
}

HRESULT WicBitmapScaler::produce(QImage *pixels)
{
    QImage input;
    const HRESULT result = inputImage(&input);
    if (FAILED(result))
        return result;
    const QSize size = outputSize();
    // Equal sizes skip filtering in every mode and share the input image.
    if (input.size() == size) {
        *pixels = input;
        return S_OK;
    }
    const QImage::Format format = input.format();
    QImage scaled;
    switch (m_mode) {
    case WICBitmapInterpolationModeNearestNeighbor:
        scaled = input.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        break;
    case WICBitmapInterpolationModeLinear:
    case WICBitmapInterpolationModeFant:
        scaled = input.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    // Cubic and high-quality cubic land here, and only high-quality widens the filter when
    // shrinking.
    default: {
        // Filtering straight alpha would bleed the colour of invisible pixels into their
        // neighbours: filter premultiplied and convert back.
        const QImage filtered = format == QImage::Format_ARGB32
            ? input.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : input;
        // resampleCubic accepts only RGB32 and premultiplied ARGB32 and answers a null image
        // otherwise, which becomes E_OUTOFMEMORY below.
        scaled = resampleCubic(filtered, size, m_mode == WICBitmapInterpolationModeHighQualityCubic);
        break;
    }
    }
    // Only straight-alpha input differs here: its premultiplied result is converted back so that
    // the format Initialize described still holds.
    if (!scaled.isNull() && scaled.format() != format)
        scaled = scaled.convertToFormat(format);
    if (scaled.isNull())
        return E_OUTOFMEMORY;
    *pixels = scaled;
    return S_OK;
}

} // namespace platform::imaging
