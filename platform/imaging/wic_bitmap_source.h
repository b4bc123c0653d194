#pragma once

#include "platform/imaging/wic_result.h"
#include "platform/imaging/wic_types.h"

#include <QImage>
#include <QSize>
#include <memory>

namespace platform::imaging {

enum class WicOp; // wic_faults.h

// Anything that yields pixels: a decoded frame, a format converter, a scaler. Sources are shared
// (std::shared_ptr): a converter keeps its input alive, so a caller may drop the frame after
// initialising the converter. Pixels are produced on first use and kept. One thread.
//
// Every source yields one of the 32-bit formats of wic_types.h; CopyPixels copies them out.
class WicBitmapSource
{
public:
    virtual ~WicBitmapSource();
    WicBitmapSource(const WicBitmapSource &) = delete;
    WicBitmapSource &operator=(const WicBitmapSource &) = delete;

    HRESULT GetSize(uint32_t *width, uint32_t *height);
    HRESULT GetPixelFormat(WICPixelFormatGUID *format);
    // Copies the rectangle (null: the whole source) into buffer, rows `stride` bytes apart.
    // Refuses a stride shorter than a row (E_INVALIDARG) and a buffer shorter than
    // stride x (rows - 1) + one row (WINCODEC_ERR_INSUFFICIENTBUFFER) before writing anything;
    // never writes a byte past bufferSize, nor the padding between rows.
    HRESULT CopyPixels(const WICRect *rect, uint32_t stride, uint32_t bufferSize, uint8_t *buffer);

    // The pixels as an image (shared, not copied); for code of this layer and its tests.
    HRESULT image(QImage *pixels);
    // Size and format without producing pixels; fails before the source is initialised.
    HRESULT sizeAndFormat(QSize *size, WICPixelFormatGUID *format) const { return describe(size, format); }

protected:
    WicBitmapSource() = default;
    virtual HRESULT describe(QSize *size, WICPixelFormatGUID *format) const = 0;
    // Produces the pixels (in the described size and format).
    virtual HRESULT produce(QImage *pixels) = 0;

private:
    QImage m_pixels;
};

using WicBitmapSourcePtr = std::shared_ptr<WicBitmapSource>;

// What a source that transforms another (a format converter, a scaler) shares: it is initialised
// once, keeps its input alive from then on and describes its output as Initialize decided it.
class WicTransformSource : public WicBitmapSource
{
protected:
    WicTransformSource() = default;

    // True when Initialize must stop at once with *result: the injected failure of `operation`,
    // or WINCODEC_ERR_WRONGSTATE when already initialised.
    bool refuseInitialize(WicOp operation, HRESULT *result) const;
    // Keeps the input; the output has the given size and format.
    void adopt(const WicBitmapSourcePtr &input, QSize outputSize, const WICPixelFormatGUID &outputFormat);
    HRESULT describe(QSize *size, WICPixelFormatGUID *format) const override;
    HRESULT inputImage(QImage *pixels) const { return m_input->image(pixels); }
    QSize outputSize() const { return m_outputSize; }

private:
    WicBitmapSourcePtr m_input;
    QSize m_outputSize;
    WICPixelFormatGUID m_outputFormat;
};

// The 32-bit format guid for a QImage format; undefined for any other format.
WICPixelFormatGUID pixelFormatOf(QImage::Format format);

} // namespace platform::imaging
