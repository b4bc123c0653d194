#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace platform {

// A seekable stream over its own bytes (a copy, or a QByteArray shared with a caller, which either
// side's write detaches), the stand-in for the shell's memory stream. Shared by the picture
// loaders of the graphics and imaging layers; one thread.
class MemoryStream
{
public:
    explicit MemoryStream(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    const QByteArray &bytes() const { return m_bytes; }
    qint64 size() const { return m_bytes.size(); }
    qint64 position() const { return m_position; }
    // Seeks within 0..size(); false (position unchanged) outside.
    bool seek(qint64 position);
    // Reads up to maxBytes from the position on; returns the count read.
    qint64 read(char *into, qint64 maxBytes);

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

using MemoryStreamPtr = std::shared_ptr<MemoryStream>;

// Makes a stream over a copy of size bytes at data; null when data is null and size is not 0,
// or when size is negative.
MemoryStreamPtr SHCreateMemStream(const uint8_t *data, int64_t size);
// A stream over bytes for a caller that holds them in a QByteArray: shared, not copied, until one
// side writes (bytes over raw data it does not own are copied).
MemoryStreamPtr createMemStream(const QByteArray &bytes);

} // namespace platform
