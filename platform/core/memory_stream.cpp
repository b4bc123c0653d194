/*
 * Reads an in-memory byte buffer as a seekable stream. Such streams are built either from raw
 * bytes, which are copied, or from a QByteArray, which is shared.
 */
#include "platform/core/memory_stream.h"

#include <cstring>

namespace platform {

bool MemoryStream::seek(qint64 position)
{
    // Seeking to size() is allowed and leaves the stream at its end, where read returns 0.
    if (position < 0 || position > m_bytes.size())
        return false;
    m_position = position;
    return true;
}

qint64 MemoryStream::read(char *into, qint64 maxBytes)
{
    if (maxBytes <= 0)
        return 0;
    const qint64 count = std::min(maxBytes, m_bytes.size() - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(into, m_bytes.constData() + m_position, size_t(count));
    m_position += count;
    return count;
}

MemoryStreamPtr SHCreateMemStream(const uint8_t *data, int64_t size)
{
    if (size < 0 || (data == nullptr && size != 0))
        return nullptr;
    return std::make_shared<MemoryStream>(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

MemoryStreamPtr createMemStream(const QByteArray &bytes)
{
    // A copy of a QByteArray shares its block through reference counting, so no bytes are copied
    // here.
    QByteArray shared = bytes;
    // An array over raw data has no block of its own: a share would still read the caller's memory.
    if (!shared.data_ptr().isMutable())
        shared = QByteArray(bytes.constData(), bytes.size());
    return std::make_shared<MemoryStream>(std::move(shared));
}

} // namespace platform
