#pragma once

#include <cstdint>

namespace rt {

// The seven coordinate systems of forms and user controls. The numbers are the ones stored in
// window definitions and in a control's HostScaleMode, so they are kept as they are.
enum class ScaleMode : int32_t {
    Twips = 1,
    Points = 2,
    Pixels = 3,
    Characters = 4,
    Inches = 5,
    Millimetres = 6,
    Centimetres = 7,
};

// Screen assumptions shared by every conversion: 96 dots per inch, so 15 twips per pixel on both
// axes; a character cell is 120 twips wide and 240 twips high.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;
constexpr double kTwipsPerCentimetre = 1440.0 / 2.54;
constexpr double kTwipsPerCharacterX = 120.0;
constexpr double kTwipsPerCharacterY = 240.0;

// True for the numbers 1 to 7.
bool isValidScaleMode(int32_t mode);
// The mode for a stored number; raises platform::PlatformError::invalidProcedureCall() otherwise.
ScaleMode scaleModeFromInt(int32_t mode);

// A horizontal (X) or vertical (Y) length converted between scale modes. Lengths only: the
// origin is not moved. NaN stays NaN; callers that need an integer use platform::roundToInt32.
double scaleX(double value, ScaleMode from, ScaleMode to);
double scaleY(double value, ScaleMode from, ScaleMode to);
// The same with stored mode numbers; an unknown number raises invalidProcedureCall().
double scaleX(double value, int32_t from, int32_t to);
double scaleY(double value, int32_t from, int32_t to);

// HIMETRIC (0.01 mm) to whole pixels at 96 dpi: himetric * 96 / 2540, a half to the even
// neighbour. Raises platform::PlatformError::overflow() beyond the 32-bit range.
int32_t himetricToPixels(double himetric);

} // namespace rt
