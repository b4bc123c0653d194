#include "platform/imaging/wic_bitmap_scaler.h"

#include "platform/imaging/cubic_resampler.h"
#include "platform/imaging/wic_fault_injection.h"

#include <limits>

namespace platform::imaging {

HRESULT WicBitmapScaler::Initialize(
    const WicBitmapSourcePtr &source, uint32_t width, uint32_t height, WICBitmapInterpolationMode mode)
{
    HRESULT injected = S_OK;
    if (wicfault::take(WicOperation::BitmapScalerInitialize, &injected))
        return injected;
    if (m_source)
        return WINCODEC_ERR_WRONGSTATE;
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
    const HRESULT result = source->sizeAndFormat(&sourceSize, &format);
    if (FAILED(result))
        return result;
    m_source = source;
    m_size = QSize(int(width), int(height));
    m_format = format;
    m_mode = mode;
    return S_OK;
}

HRESULT WicBitmapScaler::describe(QSize *size, WICPixelFormatGUID *format) const
{
    if (!m_source)
        return WINCODEC_ERR_NOTINITIALIZED;
    *size = m_size;
    *format = m_format;
    return S_OK;
}

HRESULT WicBitmapScaler::produce(QImage *pixels)
{
    QImage input;
    const HRESULT result = m_source->image(&input);
    if (FAILED(result))
        return result;
    if (input.size() == m_size) {
        *pixels = input;
        return S_OK;
    }
    const QImage::Format format = input.format();
    QImage scaled;
    switch (m_mode) {
    case WICBitmapInterpolationModeNearestNeighbor:
        scaled = input.scaled(m_size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        break;
    case WICBitmapInterpolationModeLinear:
    case WICBitmapInterpolationModeFant:
        scaled = input.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    default: {
        // Filtering straight alpha would bleed the colour of invisible pixels into their
        // neighbours: filter premultiplied and convert back.
        const QImage filtered = format == QImage::Format_ARGB32
            ? input.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : input;
        scaled = resampleCubic(filtered, m_size, m_mode == WICBitmapInterpolationModeHighQualityCubic);
        break;
    }
    }
    if (!scaled.isNull() && scaled.format() != format)
        scaled = scaled.convertToFormat(format);
    if (scaled.isNull())
        return E_OUTOFMEMORY;
    *pixels = scaled;
    return S_OK;
}

} // namespace platform::imaging
