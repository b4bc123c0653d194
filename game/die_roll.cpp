#include "game/die_roll.h"

#include "platform/core/platform_error.h"
#include "platform/runtime/random.h"

#include <cmath>

namespace game {

int16_t dieFromRandom(float r)
{
    if (!(r >= 0.0f && r < 1.0f))
        throw platform::PlatformError::invalidProcedureCall();
    // The product is formed in single precision as the generator's number is; the largest float
    // below 1 times 6 still rounds below 6, and the clamp keeps that true whatever the rounding.
    const float scaled = r * 6.0f;
    const int face = static_cast<int>(std::floor(scaled)) + 1;
    return static_cast<int16_t>(face > 6 ? 6 : face);
}

int16_t rollDie()
{
    return dieFromRandom(rt::Rnd());
}

} // namespace game
