/*
 * Tests the emulated global-memory calls. Handles count their locks, and GlobalUnlock reports
 * whether locks remain. GlobalFree returns null on success and returns the handle for a block that
 * is unknown or already freed. globalBlockCount tracks live blocks, and an armed desktopFaults()
 * operation fails exactly once without changing any state.
 */
#include "platform/desktop/desktop_faults.h"
#include "platform/desktop/global_memory.h"

#include <gtest/gtest.h>

using namespace platform::desktop;

namespace {

TEST(GlobalMemory, LockCountsAndUnlockAnswersWhetherLocksRemain)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 10);
    ASSERT_TRUE(memory);
    EXPECT_EQ(GlobalSize(memory), 10u);
    auto *first = static_cast<uint8_t *>(GlobalLock(memory));
    ASSERT_TRUE(first);
    // A second lock returns the same address and raises the count to 2.
    EXPECT_EQ(GlobalLock(memory), first);
    EXPECT_EQ(globalLockCount(memory), 2);
    // Unlocking from 2 to 1 returns true, from 1 to 0 returns false, and unlocking at 0 also
    // returns false.
    EXPECT_TRUE(GlobalUnlock(memory));
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_FALSE(GlobalUnlock(memory)); // not locked any more
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, UnwrittenBytesShowAPatternUnlessZeroFilled)
{
    HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL zeroed = GlobalAlloc(GHND, 4);
    // Unwritten bytes show a fill byte; GHND asks for zero-fill instead.
    EXPECT_EQ(static_cast<uint8_t *>(GlobalLock(plain))[3], 0xCD);
    EXPECT_EQ(static_cast<uint8_t *>(GlobalLock(zeroed))[3], 0x00);
    GlobalUnlock(plain);
    GlobalUnlock(zeroed);
    GlobalFree(plain);
    GlobalFree(zeroed);
}

TEST(GlobalMemory, FreedAndUnknownHandlesAreRefused)
{
    const size_t before = globalBlockCount();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_EQ(globalBlockCount(), before + 1);
    ASSERT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(globalBlockCount(), before);
    // A second free of the same handle fails and returns the handle.
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    // A new block never takes the id of a freed one.
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(next, memory);
    GlobalFree(next);
}

TEST(GlobalMemory, EmptyBlocksAndUnknownFlags)
{
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(empty);
    // A zero-size allocation gives a handle that can be freed but yields no address when locked.
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    // Unknown flags and a size that cannot be allocated are both refused with null.
    EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size_t(-1)), nullptr);
}

TEST(GlobalMemory, RtlMoveMemoryHandlesOverlap)
{
    char bytes[] = "abcdef";
    // The copy behaves as memmove: "abcd" lands one place on, giving "aabcd", and the trailing 'f'
    // stays.
    RtlMoveMemory(bytes + 1, bytes, 4);
    EXPECT_STREQ(bytes, "aabcdf");
}

class GlobalMemoryFaults : public testing::TestWithParam<DesktopOp>
{
protected:
    // The fault is cleared so that an armed but unused fault cannot carry into the next case.
    void TearDown() override { desktopFaults().clear(); }
};

TEST_P(GlobalMemoryFaults, InjectedFailureFailsOnceAndChangesNothing)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
    // The lock sets the count to 1 before arming, so each case can check that the count is
    // unchanged.
    ASSERT_TRUE(GlobalLock(memory));
    const size_t blocks = globalBlockCount();
    // Arming comes after setup so that only the call under test fails.
    desktopFaults().arm(GetParam());
    switch (GetParam()) {
    case DesktopOp::GlobalAlloc:
        EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 4), nullptr);
        EXPECT_EQ(globalBlockCount(), blocks);
        break;
    case DesktopOp::GlobalLock:
        EXPECT_EQ(GlobalLock(memory), nullptr);
        EXPECT_EQ(globalLockCount(memory), 1);
        break;
    case DesktopOp::GlobalUnlock:
        EXPECT_FALSE(GlobalUnlock(memory));
        EXPECT_EQ(globalLockCount(memory), 1);
        break;
    // This branch handles the GlobalFree case.
    default:
        EXPECT_EQ(GlobalFree(memory), memory);
        EXPECT_EQ(globalBlockCount(), blocks);
        break;
    }
    // These clean-up calls come after the fault and must succeed, which shows that the fault fired
    // only once.
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Operations, GlobalMemoryFaults,
    testing::Values(
        DesktopOp::GlobalAlloc, DesktopOp::GlobalLock, DesktopOp::GlobalUnlock, DesktopOp::GlobalFree));

} // namespace
