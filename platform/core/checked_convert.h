#pragma once

// Checked conversions between number types. NaN or a value outside the target range raises
// PlatformError::overflow() instead of undefined behaviour or a silent wrap.

#include <cstdint>

namespace platform {

// Nearest integer, an exact half to the even neighbour.
int32_t roundToInt32(double value);
int16_t roundToInt16(double value);
uint8_t roundToByte(double value);
// Single precision from double: overflow beyond the float range (infinities stay an overflow too);
// NaN stays NaN.
float toSingle(double value);
// A 64-bit result (a product, a sum, a difference) as 32 bits.
int32_t checkedInt32(int64_t value);

} // namespace platform
