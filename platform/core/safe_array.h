#pragma once

// Byte arrays as the automation runtime hands them around: allocated or not, with one or more
// dimensions, each with its own lower bound, so that a callee sees exactly the bounds its caller
// declared (an array declared 5 To 9 starts at index 5). Header only. One thread.

#include "platform/core/platform_error.h"

#include <QByteArray>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {

/**
 * A byte array with its bounds. A default-constructed array is unallocated (declared without
 * dimensions, or erased). Elements are stored in one block, the first dimension varying fastest.
 * LBound and UBound of a missing dimension, and an index outside the bounds, raise the runtime's
 * subscript-out-of-range error, as the language does. Copies are deep.
 */
class SafeByteArray
{
public:
    struct Bound
    {
        int32_t lowerBound = 0;
        int32_t elements = 0;
    };

    SafeByteArray() = default;

    // A one-dimensional array of the bytes, its first element at index lowerBound. A size or
    // bound whose last index would not fit in 32 bits raises overflow.
    static SafeByteArray fromBytes(const QByteArray &bytes, int32_t lowerBound = 0)
    {
        SafeByteArray array;
        array.m_bounds = { Bound { lowerBound, checkedCount(bytes.size()) } };
        checkUpperBound(array.m_bounds.front());
        array.m_bytes = bytes;
        array.m_bytes.detach();
        return array;
    }
    // An array of the given dimensions, zero-filled (ReDim). No dimension, a negative element
    // count, a last index beyond 32 bits or more than 2^31 - 1 elements in all raise overflow.
    static SafeByteArray withBounds(const std::vector<Bound> &bounds)
    {
        if (bounds.empty())
            throw PlatformError::overflow();
        int64_t total = 1;
        for (const Bound &bound : bounds) {
            if (bound.elements < 0)
                throw PlatformError::overflow();
            checkUpperBound(bound);
            total *= bound.elements;
            if (total > std::numeric_limits<int32_t>::max())
                throw PlatformError::overflow();
        }
        SafeByteArray array;
        array.m_bounds = bounds;
        array.m_bytes = QByteArray(qsizetype(total), '\0');
        return array;
    }

    bool isAllocated() const { return !m_bounds.empty(); }
    // 0 for an unallocated array.
    int dimensions() const { return int(m_bounds.size()); }
    // Dimensions count from 1, as in the language.
    int32_t LBound(int dimension = 1) const { return boundOf(dimension).lowerBound; }
    int32_t UBound(int dimension = 1) const
    {
        const Bound &bound = boundOf(dimension);
        return int32_t(int64_t(bound.lowerBound) + bound.elements - 1);
    }
    // The address of element `index` of a one-dimensional array; the elements after it follow
    // contiguously up to UBound. Subscript out of range for another index or dimension count.
    const uint8_t *elementAddress(int32_t index) const
    {
        return reinterpret_cast<const uint8_t *>(m_bytes.constData()) + offsetOf(index);
    }
    uint8_t *elementAddress(int32_t index)
    {
        return reinterpret_cast<uint8_t *>(m_bytes.data()) + offsetOf(index);
    }
    // Every element, in storage order.
    const QByteArray &bytes() const { return m_bytes; }

private:
    qsizetype offsetOf(int32_t index) const
    {
        if (m_bounds.size() != 1)
            throw PlatformError::subscriptOutOfRange();
        const int64_t offset = int64_t(index) - m_bounds.front().lowerBound;
        if (offset < 0 || offset >= m_bounds.front().elements)
            throw PlatformError::subscriptOutOfRange();
        return qsizetype(offset);
    }
    const Bound &boundOf(int dimension) const
    {
        if (dimension < 1 || dimension > int(m_bounds.size()))
            throw PlatformError::subscriptOutOfRange();
        return m_bounds[size_t(dimension - 1)];
    }
    static int32_t checkedCount(qsizetype size)
    {
        if (size > std::numeric_limits<int32_t>::max())
            throw PlatformError::overflow();
        return int32_t(size);
    }
    static void checkUpperBound(const Bound &bound)
    {
        const int64_t upper = int64_t(bound.lowerBound) + bound.elements - 1;
        if (upper > std::numeric_limits<int32_t>::max() || upper < std::numeric_limits<int32_t>::min())
            throw PlatformError::overflow();
    }

    std::vector<Bound> m_bounds;
    QByteArray m_bytes;
};

} // namespace platform
