#pragma once

#include <cstdint>

namespace game {

// The die of a random number r in [0, 1): the integer part of r * 6, plus 1. r outside [0, 1)
// (or NaN) raises PlatformError::invalidProcedureCall() rather than producing a seventh face.
int16_t dieFromRandom(float r);

// A die roll 1 to 6 from the runtime's generator (Rnd), as every die of the game is rolled.
int16_t rollDie();

} // namespace game
