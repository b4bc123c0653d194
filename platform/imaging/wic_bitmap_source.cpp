/*
 * Implements the shared pixel-source behaviour. Size and format queries go through describe and
 * never produce pixels. image() runs produce once, keeps the result and hands it to CopyPixels and
 * to downstream transform sources. A transform source records its input, size and format once in
 * adopt; until then describe answers WINCODEC_ERR_NOTINITIALIZED.
 */
#include "platform/imaging/wic_bitmap_source.h"

#include "platform/imaging/wic_faults.h"

#include <cstring>

namespace platform::imaging {

WicBitmapSource::~WicBitmapSource() = default;

HRESULT WicBitmapSource::GetSize(uint32_t *width, uint32_t *height)
{
    // Null outputs are refused before any fault is looked at; GetPixelFormat below consults no
    // fault at all.
    if (!width || !height)
        return E_INVALIDARG;
    if (const auto failure = wicFaults().take(WicOp::GetSize))
        return *failure;
    QSize size;
    WICPixelFormatGUID format;
    const HRESULT result = describe(&size, &format);
    if (FAILED(result))
        return result;
    *width = uint32_t(size.width());
    *height = uint32_t(size.height());
    return S_OK;
}

HRESULT WicBitmapSource::GetPixelFormat(WICPixelFormatGUID *format)
{
    if (!format)
        return E_INVALIDARG;
    QSize size;
    return describe(&size, format);
}

HRESULT WicBitmapSource::image(QImage *pixels)
{
    if (m_pixels.isNull()) {
        // A failure clears the cache so the next call produces again; a success with a null image
        // answers E_OUTOFMEMORY and, since the cache stays null, is retried too.
        const HRESULT result = produce(&m_pixels);
        if (FAILED(result)) {
            m_pixels = QImage();
            return result;
        }
        if (m_pixels.isNull())
            return E_OUTOFMEMORY;
    }
    *pixels = m_pixels;
    return S_OK;
}

HRESULT WicBitmapSource::CopyPixels(
    const WICRect *rect, uint32_t stride, uint32_t bufferSize, uint8_t *buffer)
{
    // The order is fault, then initialised state, then buffer, so an uninitialised source given a
    // null buffer answers WINCODEC_ERR_NOTINITIALIZED.
    if (const auto failure = wicFaults().take(WicOp::CopyPixels))
        return *failure;
    QSize size;
    WICPixelFormatGUID format;
    HRESULT result = describe(&size, &format);
    if (FAILED(result))
        return result;
    if (!buffer)
        return E_INVALIDARG;

    const WICRect whole { 0, 0, size.width(), size.height() };
    const WICRect area = rect ? *rect : whole;
    // 64-bit sums: a rectangle near the 32-bit limits must not wrap into range.
    if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0
        || int64_t(area.X) + area.Width > size.width() || int64_t(area.Y) + area.Height > size.height())
        return E_INVALIDARG;

    const uint64_t rowBytes = uint64_t(area.Width) * 4;
    if (uint64_t(stride) < rowBytes)
        return E_INVALIDARG;
    // For width 10, height 3 and stride 48: rowBytes is 40 and needed is 48 x 2 + 40 = 136, so a
    // 136-byte buffer passes and 135 fails. Height is at least 1 here, so Height - 1 cannot go
    // negative.
    const uint64_t needed = uint64_t(stride) * uint64_t(area.Height - 1) + rowBytes;
    if (needed > uint64_t(bufferSize))
        return WINCODEC_ERR_INSUFFICIENTBUFFER;

    QImage pixels;
    // Pixels are produced only after every argument check, so a refused call triggers no decoding
    // or scaling.
    result = image(&pixels);
    if (FAILED(result))
        return result;
    for (int row = 0; row < area.Height; ++row) {
        // Rows are read through constScanLine, so the image's own line length need not match the
        // caller's stride.
        const uchar *from = pixels.constScanLine(area.Y + row) + size_t(area.X) * 4;
        std::memcpy(buffer + size_t(row) * stride, from, size_t(rowBytes));
    }
    return S_OK;
}

bool WicTransformSource::refuseInitialize(WicOp operation, HRESULT *result) const
{
    // An injected fault takes precedence over the already-initialised answer.
    if (const auto failure = wicFaults().take(operation)) {
        *result = *failure;
        return true;
    }
    if (m_input) {
        *result = WINCODEC_ERR_WRONGSTATE;
        return true;
    }
    return false;
}

void WicTransformSource::adopt(
    const WicBitmapSourcePtr &input, QSize outputSize, const WICPixelFormatGUID &outputFormat)
{
    m_input = input;
    m_outputSize = outputSize;
    m_outputFormat = outputFormat;
}

HRESULT WicTransformSource::describe(QSize *size, WICPixelFormatGUID *format) const
{
    // Transform sources stay here until adopt has stored an input.
    if (!m_input)
        return WINCODEC_ERR_NOTINITIALIZED;
    *size = m_outputSize;
    *format = m_outputFormat;
    return S_OK;
}

// Straight and premultiplied ARGB32 map to different guids (BGRA and PBGRA), which keeps the alpha
// layout visible to callers.
WICPixelFormatGUID pixelFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        return GUID_WICPixelFormat32bppBGR;
    case QImage::Format_ARGB32:
        return GUID_WICPixelFormat32bppBGRA;
    case QImage::Format_ARGB32_Premultiplied:
        return GUID_WICPixelFormat32bppPBGRA;
    default:
        return GUID_WICPixelFormatUndefined;
    }
}

} // namespace platform::imaging
