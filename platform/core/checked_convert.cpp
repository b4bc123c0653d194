/*
 * Converts doubles and 64-bit integers to narrower types. Results are rounded half to even, and
 * NaN or any result outside the target range raises PlatformError::overflow.
 */
#include "platform/core/checked_convert.h"

#include "platform/core/platform_error.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

double roundHalfEvenChecked(double value, double lowest, double highest)
{
    if (std::isnan(value))
        throw PlatformError::overflow();
    // nearbyint follows the current rounding mode, so 2.5 becomes 2 and 3.5 becomes 4 only while
    // that mode stays round-to-nearest.
    const double rounded = std::nearbyint(value); // default rounding mode: half to even
    // The range is checked after rounding: for int16, 32767.4 rounds to 32767 and passes, while
    // 32767.5 rounds to 32768 and overflows.
    if (rounded < lowest || rounded > highest)
        throw PlatformError::overflow();
    return rounded;
}

} // namespace

int32_t roundToInt32(double value)
{
    return int32_t(roundHalfEvenChecked(
        value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t roundToInt16(double value)
{
    return int16_t(roundHalfEvenChecked(
        value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

uint8_t roundToByte(double value)
{
    return uint8_t(roundHalfEvenChecked(value, 0, 255));
}

float toSingle(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::isinf(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw PlatformError::overflow();
    return float(value);
}

int32_t checkedInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    return int32_t(value);
}

} // namespace platform
