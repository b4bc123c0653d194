/*
 * Supplies the runtime's pseudo-random numbers. Rnd first takes values from the test script held
 * in the shared runtime state, then from a scripted source, and only then draws from one
 * process-wide xoshiro128** generator. The generator is built on first use from a fixed seed, so a
 * program that never calls Randomize repeats the same sequence. Randomize and detail::resetRandom
 * reseed that same instance; Timer's seconds since midnight serve as the default seed.
 */
#include "platform/runtime/random.h"

#include "platform/runtime/runtime_internal.h"

#include <QTime>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace rt {

namespace {

// xoshiro128** by Blackman and Vigna: small, fast and statistically sound for a dice game.
struct Xoshiro128
{
    uint32_t s[4];

    // k must lie in 1 to 31, because k = 0 would shift by 32; only 7 and 11 are used.
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t next()
    {
        const uint32_t result = rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }

    void seed(uint64_t value)
    {
        // splitmix64 spreads any seed, also 0, over a non-zero state.
        for (int i = 0; i < 4; i += 2) {
            value += 0x9E3779B97F4A7C15ull;
            uint64_t z = value;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[i] = uint32_t(z);
            s[i + 1] = uint32_t(z >> 32);
        }
    }
};

constexpr uint64_t kStartSeed = 0x5A17C0DEull;

Xoshiro128 &generator()
{
    // Initialised on the first call, so the fixed seed applies before any Randomize.
    static Xoshiro128 g = [] {
        Xoshiro128 x {};
        x.seed(kStartSeed);
        return x;
    }();
    return g;
}

float checked(float v, const char *where)
{
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(v >= 0.0f && v < 1.0f))
        throw std::invalid_argument(std::string("rt::Rnd: ") + where + " gave a value outside [0, 1)");
    return v;
}

} // namespace

namespace detail {
void resetRandom()
{
    generator().seed(kStartSeed);
}
} // namespace detail

float Rnd()
{
    auto &s = detail::state();
    if (!s.randomScript.empty()) {
        const float v = s.randomScript.front();
        s.randomScript.pop_front();
        return v;
    }
    if (s.randomSource)
        return checked(s.randomSource(), "the scripted random source");
    // Keeps the top 24 bits, which a float holds exactly. Output 0xFFFFFFFF gives
    // 16777215/16777216, just below 1, so the result never reaches 1.0f.
    return float(generator().next() >> 8) * (1.0f / 16777216.0f);
}

void Randomize(float seed)
{
    uint32_t bits = 0;
    // The float's bit pattern becomes the seed, so fractional seeds such as 12.3 and 12.4 do not
    // collapse to the same integer.
    std::memcpy(&bits, &seed, sizeof bits);
    generator().seed(bits);
}

void Randomize()
{
    Randomize(Timer());
}

float Timer()
{
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

} // namespace rt
