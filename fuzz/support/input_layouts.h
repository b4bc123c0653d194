#pragma once

// The leading parameter bytes of the fuzz targets' inputs, shared by the targets (which read them)
// and the seed generator (which writes them), so that both agree on every field. Each layout lists
// its fields once, in fields(); a reader or a writer walks them. Little-endian; a reader past the
// end of the input reads zeros, so every input is a valid parameter block followed by its payload.
// Header only, Qt Core only.

#include <QByteArray>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fuzz {

class InputReader
{
public:
    InputReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    template <typename T> void operator()(T &field)
    {
        static_assert(std::is_integral_v<T>);
        uint8_t bytes[sizeof(T)] = {};
        const size_t available = m_size - m_offset < sizeof(T) ? m_size - m_offset : sizeof(T);
        if (available)
            std::memcpy(bytes, m_data + m_offset, available);
        m_offset += available;
        field = qFromLittleEndian<T>(bytes);
    }
    // Everything after the fields read so far.
    QByteArray rest() const
    {
        return QByteArray(reinterpret_cast<const char *>(m_data + m_offset), qsizetype(m_size - m_offset));
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
};

class InputWriter
{
public:
    template <typename T> void operator()(const T &field)
    {
        static_assert(std::is_integral_v<T>);
        char bytes[sizeof(T)];
        qToLittleEndian<T>(field, bytes);
        m_bytes.append(bytes, qsizetype(sizeof(T)));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads a layout's fields from the front of an input; the payload is reader.rest().
template <typename Layout> Layout readLayout(InputReader &reader)
{
    Layout layout;
    layout.fields(reader);
    return layout;
}

// The layout's bytes followed by the payload: one input.
template <typename Layout> QByteArray writeInput(Layout layout, const QByteArray &payload)
{
    InputWriter writer;
    layout.fields(writer);
    return writer.bytes() + payload;
}

// AlphaImage's array loaders: the target size (negative sizes included), the frame, the lower
// bound of the byte array; then the picture file's bytes.
struct LoadArrayLayout
{
    int16_t targetWidth = 0;
    int16_t targetHeight = 0;
    int8_t frame = 0;
    int32_t lowerBound = 0;

    template <typename Io> void fields(Io &io)
    {
        io(targetWidth);
        io(targetHeight);
        io(frame);
        io(lowerBound);
    }
};

// The imaging component: the frame to decode, the converter's target format (an index into the
// target's table, unknown ones included), an optional scaler (size 0: none) and its mode, the
// rectangle, stride and buffer of CopyPixels; then the picture file's bytes.
struct DecoderLayout
{
    uint8_t frame = 0;
    uint8_t format = 0;
    uint16_t scaleWidth = 0;
    uint16_t scaleHeight = 0;
    uint8_t mode = 0;
    uint8_t useRect = 0; // 0: the whole source (a null rectangle)
    int16_t rectX = 0;
    int16_t rectY = 0;
    int16_t rectWidth = 0;
    int16_t rectHeight = 0;
    uint16_t strideExtra = 0; // bytes of padding after each row
    int16_t bufferSlack = 0; // bytes more (or fewer) than the copy needs

    template <typename Io> void fields(Io &io)
    {
        io(frame);
        io(format);
        io(scaleWidth);
        io(scaleHeight);
        io(mode);
        io(useRect);
        io(rectX);
        io(rectY);
        io(rectWidth);
        io(rectHeight);
        io(strideExtra);
        io(bufferSlack);
    }
};

// AlphaImage's clipboard export: what kind of picture is built, its size, the control's key
// colour (any OLE colour), the clipboard format, a metafile's declared extent in HIMETRIC (0: its
// pixel size) and a DIB section's row order; then the bytes the pixels are filled from.
struct ClipboardLayout
{
    enum Kind : uint8_t {
        Nothing, // no picture object at all
        EmptyPicture, // a picture object without a picture
        OpaqueBitmap,
        AlphaBitmap,
        Icon,
        AlphaIcon,
        EnhMetafile,
        Metafile,
        DibSection,
        MonoBitmap, // 1 bit per pixel, device-dependent
        KindCount
    };
    uint8_t kind = OpaqueBitmap;
    uint8_t width = 1;
    uint8_t height = 1;
    uint8_t dibV5 = 0; // odd: CF_DIBV5, even: CF_DIB
    int32_t maskColor = -1;
    int32_t extentX = 0;
    int32_t extentY = 0;
    uint8_t dibOptions = 0; // bit 0: rows bottom-up

    template <typename Io> void fields(Io &io)
    {
        io(kind);
        io(width);
        io(height);
        io(dibV5);
        io(maskColor);
        io(extentX);
        io(extentY);
        io(dibOptions);
    }
};

} // namespace fuzz
