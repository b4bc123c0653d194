/*
 * Converts lengths between the seven scale modes by going through twips: the source mode's
 * twips-per-unit factor multiplies the value, and the target's divides it. Only Characters differs
 * between axes. The integer overloads check stored mode numbers first and raise
 * invalidProcedureCall for anything outside 1 to 7.
 */
#include "platform/runtime/scale.h"

#include "platform/core/checked_convert.h"
#include "platform/core/platform_error.h"

namespace rt {

namespace {

// Twips in one unit of each mode, on the given axis.
double twipsPerUnit(ScaleMode mode, bool vertical)
{
    switch (mode) {
    case ScaleMode::Twips:
        return 1.0;
    case ScaleMode::Points:
        return kTwipsPerPoint;
    case ScaleMode::Pixels:
        return kTwipsPerPixel;
    case ScaleMode::Characters:
        return vertical ? kTwipsPerCharacterY : kTwipsPerCharacterX;
    case ScaleMode::Inches:
        return kTwipsPerInch;
    case ScaleMode::Millimetres:
        return kTwipsPerMillimetre;
    case ScaleMode::Centimetres:
        return kTwipsPerCentimetre;
    }
    // Reached only for a value outside the enumerators; it is treated as twips.
    return 1.0;
}

double convert(double value, ScaleMode from, ScaleMode to, bool vertical)
{
    // Equal modes return the value untouched, so no multiply-then-divide rounding creeps in.
    if (from == to)
        return value;
    // Example: 2 inches to pixels is 2 * 1440 / 15 = 192.
    return value * twipsPerUnit(from, vertical) / twipsPerUnit(to, vertical);
}

} // namespace

bool isValidScaleMode(int32_t mode)
{
    return mode >= 1 && mode <= 7;
}

ScaleMode scaleModeFromInt(int32_t mode)
{
    if (!isValidScaleMode(mode))
        throw platform::PlatformError::invalidProcedureCall();
    return static_cast<ScaleMode>(mode);
}

double scaleX(double value, ScaleMode from, ScaleMode to)
{
    return convert(value, from, to, false);
}

double scaleY(double value, ScaleMode from, ScaleMode to)
{
    return convert(value, from, to, true);
}

double scaleX(double value, int32_t from, int32_t to)
{
    return scaleX(value, scaleModeFromInt(from), scaleModeFromInt(to));
}

double scaleY(double value, int32_t from, int32_t to)
{
    return scaleY(value, scaleModeFromInt(from), scaleModeFromInt(to));
}

int32_t himetricToPixels(double himetric)
{
    // Example: 1000 himetric gives 1000 * 96 / 2540 ≈ 37.8, which roundToInt32 makes 38; 2540
    // himetric, one inch, gives exactly 96.
    return platform::roundToInt32(himetric * 96.0 / 2540.0);
}

} // namespace rt
