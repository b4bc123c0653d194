#pragma once

namespace rt {

// The program's pseudo-random numbers. The generator is xoshiro128** (32-bit state words),
// seeded through splitmix64 from the bits of the seed; Rnd takes the high 24 bits of one output,
// so every value is a multiple of 2^-24 in [0, 1). Before any Randomize the sequence starts from
// a fixed seed. A test can replace it with a script (test_seams.h).
float Rnd();
// Seeds the generator from a number (the program passes Timer()).
void Randomize(float seed);
// Seeds the generator from Timer().
void Randomize();
// Seconds since midnight, local time, with milliseconds.
float Timer();

} // namespace rt
