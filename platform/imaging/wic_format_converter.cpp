/*
 * Converts a source to one of three 32-bit formats on demand: Initialize checks its arguments,
 * maps the target and reads the source's size, and produce later returns the input as is,
 * reinterpreted in place, or converted.
 */
#include "platform/imaging/wic_format_converter.h"

#include "platform/imaging/wic_faults.h"

#include <cmath>

namespace platform::imaging {

namespace {

// Any other format, 24bppBGR included, gives Format_Invalid and so
// WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT.
QImage::Format qtFormatFor(const WICPixelFormatGUID &format)
{
    if (format == GUID_WICPixelFormat32bppPBGRA)
        return QImage::Format_ARGB32_Premultiplied;
    if (format == GUID_WICPixelFormat32bppBGRA)
        return QImage::Format_ARGB32;
    if (format == GUID_WICPixelFormat32bppBGR)
        return QImage::Format_RGB32;
    return QImage::Format_Invalid;
}

} // namespace

HRESULT WicFormatConverter::Initialize(const WicBitmapSourcePtr &source,
    const WICPixelFormatGUID &destinationFormat, WICBitmapDitherType, const void *palette,
    double alphaThresholdPercent, WICBitmapPaletteType)
{
    HRESULT refused = S_OK;
    if (refuseInitialize(WicOp::FormatConverterInitialize, &refused))
        return refused;
    // NaN fails both range comparisons, so it needs its own test.
    if (!source || palette || std::isnan(alphaThresholdPercent) || alphaThresholdPercent < 0
        || alphaThresholdPercent > 100)
        return E_INVALIDARG;
    const QImage::Format target = qtFormatFor(destinationFormat);
    if (target == QImage::Format_Invalid)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    QSize size;
    WICPixelFormatGUID sourceFormat;
    const HRESULT result = source->sizeAndFormat(&size, &sourceFormat);
    if (FAILED(result))
        return result;
    adopt(source, size, pixelFormatOf(target));
    m_target = target;
    return S_OK;
}

HRESULT WicFormatConverter::produce(QImage *pixels)
{
    QImage input;
    const HRESULT result = inputImage(&input);
    if (FAILED(result))
        return result;
    if (input.format() == m_target) {
        *pixels = input;
        return S_OK;
    }
    // Opaque pixels read the same in every 32-bit format: reuse the bytes in place.
    if (input.format() == QImage::Format_RGB32) {
        // RGB32 holds 0xFF in every alpha byte, so its bytes read unchanged in the target; a
        // QImage on constBits() neither owns nor copies them, so the input is kept here to keep
        // them valid.
        m_sharedInput = input;
        *pixels = QImage(input.constBits(), input.width(), input.height(), input.bytesPerLine(), m_target);
        return S_OK;
    }
    *pixels = input.convertToFormat(m_target);
    return pixels->isNull() ? E_OUTOFMEMORY : S_OK;
}

} // namespace platform::imaging
