/*
 * Tests the runtime's random numbers and clock. Rnd must stay in [0, 1), spread evenly, and repeat
 * its sequence when reseeded with the same Randomize seed. The test seams feed Rnd first from a
 * script, then from a source function, then from the generator, and reject values outside [0, 1).
 * Timer must return seconds within one day.
 */
#include "platform/runtime/random.h"
#include "platform/runtime/test_seams.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class Random : public ::testing::Test
{
protected:
    void SetUp() override { rt::test::resetForTests(); }
    void TearDown() override { rt::test::resetForTests(); }
};

TEST_F(Random, RndLiesInZeroToOneAndCoversTheSixDieFacesEvenly)
{
    int faces[6] = {};
    for (int i = 0; i < 60000; ++i) {
        const float r = rt::Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // `int(r * 6)` maps [0, 1) to faces 0 to 5. 60000 draws expect 10000 per face, and the
        // bounds allow 6% either way.
        ++faces[int(r * 6)];
    }
    for (int count : faces) {
        EXPECT_GT(count, 9400);
        EXPECT_LT(count, 10600);
    }
}

TEST_F(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother)
{
    rt::Randomize(43210.5f);
    std::vector<float> a, b, c;
    for (int i = 0; i < 8; ++i)
        a.push_back(rt::Rnd());
    rt::Randomize(43210.5f);
    for (int i = 0; i < 8; ++i)
        b.push_back(rt::Rnd());
    // This seed differs from the first only in its fraction, and the sequence must still differ.
    rt::Randomize(43210.515625f);
    for (int i = 0; i < 8; ++i)
        c.push_back(rt::Rnd());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Random, AScriptIsReturnedInOrderThenTheSourceThenTheGenerator)
{
    rt::test::setRandomScript({ 0.0f, 0.5f, 0.99f });
    rt::test::setRandomSource([] { return 0.25f; });
    EXPECT_EQ(rt::Rnd(), 0.0f);
    EXPECT_EQ(rt::Rnd(), 0.5f);
    EXPECT_EQ(rt::test::randomScriptRemaining(), 1);
    EXPECT_EQ(rt::Rnd(), 0.99f);
    EXPECT_EQ(rt::Rnd(), 0.25f);
    rt::test::setRandomSource([] { return 1.0f; });
    // A source that returns 1.0 makes Rnd throw. A script is rejected when it is set.
    EXPECT_THROW(rt::Rnd(), std::invalid_argument);
    rt::test::setRandomSource(nullptr);
    const float r = rt::Rnd();
    EXPECT_TRUE(r >= 0.0f && r < 1.0f);
    EXPECT_THROW(rt::test::setRandomScript({ 1.0f }), std::invalid_argument);
    EXPECT_THROW(rt::test::setRandomScript({ -0.1f }), std::invalid_argument);
}

TEST_F(Random, TimerCountsSecondsSinceMidnight)
{
    const float t = rt::Timer();
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(t, 86401.0f);
}

} // namespace
