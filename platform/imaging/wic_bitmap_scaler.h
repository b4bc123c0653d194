#pragma once

#include "platform/imaging/wic_bitmap_source.h"

namespace platform::imaging {

// Resamples a source to a new size, keeping its pixel format. Modes: nearest neighbour, linear
// and Fant (area averaging when shrinking) use Qt's scaling; cubic and high-quality cubic use our
// own separable cubic filter, the high-quality one widened when shrinking so that no detail
// aliases. Scales on the first pixel request and keeps the result; keeps its source alive.
// Initialised once: a failed Initialize leaves it uninitialised, so a caller can retry with
// another mode; a second successful one is refused with WINCODEC_ERR_WRONGSTATE.
class WicBitmapScaler : public WicTransformSource
{
public:
    WicBitmapScaler() = default;

    // A zero size, a size whose 32-bit pixels would not fit in 2^31 bytes, or an unknown mode:
    // E_INVALIDARG.
    HRESULT Initialize(
        const WicBitmapSourcePtr &source, uint32_t width, uint32_t height, WICBitmapInterpolationMode mode);

protected:
    HRESULT produce(QImage *pixels) override;

private:
    WICBitmapInterpolationMode m_mode = WICBitmapInterpolationModeFant;
};

using WicBitmapScalerPtr = std::shared_ptr<WicBitmapScaler>;

} // namespace platform::imaging
