#pragma once

#include "platform/imaging/wic_bitmap_source.h"

namespace platform::imaging {

// Turns a source into 32bppPBGRA (colours multiplied by alpha), 32bppBGRA or 32bppBGR. It keeps
// its source alive and converts on the first pixel request; where the bytes are already right
// (an opaque 32bppBGR source asked for PBGRA) it hands out the source's pixels without a copy.
// Initialised once: a second successful Initialize is refused with WINCODEC_ERR_WRONGSTATE.
class WicFormatConverter : public WicTransformSource
{
public:
    WicFormatConverter() = default;

    // palette must be null (this layer makes no palettes); the dither and palette type are
    // ignored because every target is 32-bit; alphaThresholdPercent must lie in 0..100.
    HRESULT Initialize(const WicBitmapSourcePtr &source, const WICPixelFormatGUID &destinationFormat,
        WICBitmapDitherType dither, const void *palette, double alphaThresholdPercent,
        WICBitmapPaletteType paletteType);

protected:
    HRESULT produce(QImage *pixels) override;

private:
    QImage::Format m_target = QImage::Format_Invalid;
    // The source's pixels when the result shares their bytes.
    QImage m_sharedInput;
};

using WicFormatConverterPtr = std::shared_ptr<WicFormatConverter>;

} // namespace platform::imaging
