#pragma once

#include "platform/core/platform_error.h"

#include <array>
#include <cstddef>

namespace game {

// A fixed-size array indexed from 1 to Upper, as the battle state's arrays are declared.
// Every access checks its bound and raises PlatformError::subscriptOutOfRange() outside it, so a
// stray index is a clear run-time error and never undefined behaviour. Elements start
// value-initialised (0, empty strings); clear() restores that.
template <typename T, int Upper> class OneBasedArray
{
    static_assert(Upper >= 1, "an array indexed from 1 needs at least one element");

public:
    static constexpr int lower() { return 1; }
    static constexpr int upper() { return Upper; }

    T &operator()(int index) { return m_items[slot(index)]; }
    const T &operator()(int index) const { return m_items[slot(index)]; }
    T &at(int index) { return m_items[slot(index)]; }
    const T &at(int index) const { return m_items[slot(index)]; }

    void clear() { m_items.fill(T {}); }

    bool operator==(const OneBasedArray &other) const = default;

private:
    static std::size_t slot(int index)
    {
        if (index < 1 || index > Upper)
            throw platform::PlatformError::subscriptOutOfRange();
        return static_cast<std::size_t>(index - 1);
    }

    std::array<T, Upper> m_items {};
};

// A two-dimensional array indexed from 1 to Rows by 1 to Columns, checked like OneBasedArray.
template <typename T, int Rows, int Columns> class OneBasedArray2
{
    static_assert(Rows >= 1 && Columns >= 1, "an array indexed from 1 needs at least one element");

public:
    static constexpr int rows() { return Rows; }
    static constexpr int columns() { return Columns; }

    T &operator()(int row, int column) { return m_items[slot(row, column)]; }
    const T &operator()(int row, int column) const { return m_items[slot(row, column)]; }
    T &at(int row, int column) { return m_items[slot(row, column)]; }
    const T &at(int row, int column) const { return m_items[slot(row, column)]; }

    void clear() { m_items.fill(T {}); }

    bool operator==(const OneBasedArray2 &other) const = default;

private:
    static std::size_t slot(int row, int column)
    {
        if (row < 1 || row > Rows || column < 1 || column > Columns)
            throw platform::PlatformError::subscriptOutOfRange();
        return static_cast<std::size_t>((row - 1) * Columns + (column - 1));
    }

    std::array<T, std::size_t(Rows) * Columns> m_items {};
};

} // namespace game
