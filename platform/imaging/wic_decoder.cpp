#include "platform/imaging/wic_decoder.h"

#include "platform/imaging/wic_faults.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <limits>

namespace platform::imaging {

namespace {

// Qt's JPEG, BMP and GIF readers fill in what is missing from a cut-off file and report success,
// and so does its PNG reader when only the end is missing; a truncated file must fail instead of
// showing a half-grey picture. These checks look for where the format says its data ends.
bool jpegIsComplete(const QByteArray &bytes)
{
    // Walk the marker segments of the header up to the first start of scan (this skips an
    // embedded thumbnail, whose own end marker would otherwise count). Entropy-coded data never
    // holds FF D9 (an FF byte there is followed by 00), so the end marker must come after it.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 2;
    while (true) {
        while (at + 1 < size && data[at] == 0xFF && data[at + 1] == 0xFF)
            ++at;
        if (at + 4 > size || data[at] != 0xFF)
            return false;
        const uchar marker = data[at + 1];
        if (marker == 0xDA)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            at += 2;
        else
            at += 2 + ((qsizetype(data[at + 2]) << 8) | data[at + 3]);
    }
    for (qsizetype end = size - 2; end > at; --end) {
        if (data[end] == 0xFF && data[end + 1] == 0xD9)
            return true;
    }
    return false;
}

// The bit counts uncompressed and bit-field rows come in.
bool isBmpBitCount(quint16 bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24
        || bitCount == 32;
}

bool bmpIsComplete(const QByteArray &bytes)
{
    if (bytes.size() < 14 + 40)
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 offBits = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize < 40)
        return true; // old OS/2 headers: left to the reader
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = qFromLittleEndian<qint32>(data + 22);
    const quint16 bitCount = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // run-length data: its length is not known in advance
    // A header no picture can have is no complete file. The factors are checked first and the
    // rows compared by division: 2^31 rows of 2^33 bytes are more than 64 bits can count.
    const qint64 rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0 || rows > std::numeric_limits<qint32>::max() || !isBmpBitCount(bitCount))
        return false;
    const qint64 stride = ((width * bitCount + 31) / 32) * 4;
    const qint64 pixelBytes = qint64(bytes.size()) - qint64(offBits);
    return pixelBytes >= 0 && rows <= pixelBytes / stride;
}

bool gifIsComplete(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == 0)
        --end;
    return end > 0 && bytes.at(end - 1) == char(0x3B);
}

bool pngIsComplete(const QByteArray &bytes)
{
    // The end chunk: its type, then its 4-byte checksum.
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("IEND", 4));
    return end > 8 && end + 8 <= bytes.size();
}

bool isComplete(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "jpeg" || format == "jpg")
        return jpegIsComplete(bytes);
    if (format == "bmp")
        return bmpIsComplete(bytes);
    if (format == "gif")
        return gifIsComplete(bytes);
    if (format == "png")
        return pngIsComplete(bytes);
    return true;
}

} // namespace

HRESULT WicBitmapFrame::describe(QSize *size, WICPixelFormatGUID *format) const
{
    *size = m_pixels.size();
    *format = pixelFormatOf(m_pixels.format());
    return S_OK;
}

HRESULT WicBitmapFrame::produce(QImage *pixels)
{
    *pixels = m_pixels;
    return S_OK;
}

WicBitmapDecoder::WicBitmapDecoder(QByteArray bytes, QByteArray format, uint32_t frameCount)
    : m_bytes(std::move(bytes))
    , m_format(std::move(format))
    , m_frameCount(frameCount)
    , m_complete(isComplete(m_format, m_bytes))
{
}

HRESULT WicBitmapDecoder::create(QByteArray bytes, std::shared_ptr<WicBitmapDecoder> *decoder)
{
    QBuffer buffer;
    buffer.setData(bytes); // shares, no copy
    if (!buffer.open(QIODevice::ReadOnly))
        return E_FAIL;
    QImageReader reader(&buffer);
    if (bytes.isEmpty() || !reader.canRead())
        return WINCODEC_ERR_COMPONENTNOTFOUND;
    QByteArray format = reader.format();
    const int count = reader.imageCount();
    // Readers that cannot count (or count a truncated animation as nothing) still hold the first
    // image as far as the header tells; whether it decodes shows at GetFrame.
    const uint32_t frames = count > 0 ? uint32_t(count) : 1u;
    decoder->reset(new WicBitmapDecoder(std::move(bytes), std::move(format), frames));
    return S_OK;
}

HRESULT WicBitmapDecoder::GetFrameCount(uint32_t *count) const
{
    if (!count)
        return E_INVALIDARG;
    if (const auto failure = wicFaults().take(WicOp::GetFrameCount))
        return *failure;
    *count = m_frameCount;
    return S_OK;
}

HRESULT WicBitmapDecoder::GetFrame(uint32_t index, WicBitmapFramePtr *frame) const
{
    if (!frame)
        return E_INVALIDARG;
    frame->reset();
    if (const auto failure = wicFaults().take(WicOp::GetFrame))
        return *failure;
    if (index >= m_frameCount)
        return WINCODEC_ERR_FRAMEMISSING;
    if (!m_complete)
        return WINCODEC_ERR_BADIMAGE;

    QBuffer buffer;
    buffer.setData(m_bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return E_FAIL;
    QImageReader reader(&buffer, m_format);
    QImage pixels;
    if (index > 0 && !reader.jumpToImage(int(index))) {
        // Animations are decoded in order: each frame is drawn over the ones before it.
        for (uint32_t skipped = 0; skipped < index; ++skipped) {
            if (!reader.read(&pixels))
                return WINCODEC_ERR_BADIMAGE;
        }
    }
    if (!reader.read(&pixels) || pixels.isNull())
        return WINCODEC_ERR_BADIMAGE;

    switch (pixels.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        pixels
            = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (pixels.isNull())
            return E_OUTOFMEMORY;
    }
    *frame = std::make_shared<WicBitmapFrame>(std::move(pixels));
    return S_OK;
}

} // namespace platform::imaging
