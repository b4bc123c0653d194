#pragma once

#include "platform/imaging/wic_bitmap_source.h"

#include <QByteArray>
#include <memory>

namespace platform::imaging {

// One decoded image of a file or stream, in the 32-bit format nearest to what the file holds
// (32bppBGR without alpha, 32bppBGRA with it). Animated GIF frames come composed onto the
// whole logical screen, as a viewer would show them, not as the raw patches the file stores.
class WicBitmapFrame : public WicBitmapSource
{
public:
    explicit WicBitmapFrame(QImage pixels)
        : m_pixels(std::move(pixels))
    {
    }

protected:
    HRESULT describe(QSize *size, WICPixelFormatGUID *format) const override;
    HRESULT produce(QImage *pixels) override;

private:
    QImage m_pixels;
};

using WicBitmapFramePtr = std::shared_ptr<WicBitmapFrame>;

// A decoder over the bytes of one image file (every format Qt's image readers know: PNG, JPEG,
// GIF, BMP, ICO, ... and TIFF where its plugin is installed). The decoder keeps its own shared
// copy of the bytes, so the file or stream it came from may go away. Frames decode on request;
// each GetFrame call decodes afresh and hands out a new frame.
class WicBitmapDecoder
{
public:
    // Recognises the format from the content (never from a file name); no reader:
    // WINCODEC_ERR_COMPONENTNOTFOUND.
    static HRESULT create(QByteArray bytes, std::shared_ptr<WicBitmapDecoder> *decoder);

    HRESULT GetFrameCount(uint32_t *count) const;
    // An index at or past the frame count: WINCODEC_ERR_FRAMEMISSING; bytes that do not decode,
    // or a file cut short (also where Qt's reader would fill in the rest): WINCODEC_ERR_BADIMAGE.
    HRESULT GetFrame(uint32_t index, WicBitmapFramePtr *frame) const;

    // The Qt name of the format ("png", "jpeg", "gif", ...).
    const QByteArray &format() const { return m_format; }

private:
    WicBitmapDecoder(QByteArray bytes, QByteArray format, uint32_t frameCount);

    QByteArray m_bytes;
    QByteArray m_format;
    uint32_t m_frameCount;
    // False for a file cut short; its frames do not decode.
    bool m_complete;
};

using WicBitmapDecoderPtr = std::shared_ptr<WicBitmapDecoder>;

} // namespace platform::imaging
