/*
 * Tests FaultPlan, which answers each take(op) call with either nothing or a failure result armed
 * for that operation. arm adds an entry that lets its skip count of calls through and then answers
 * its times count of calls, using the constructor's default result when none is given. Entries are
 * kept per operation, so calls of other operations leave them untouched. pending counts the
 * failing answers still to come, and clear drops them all.
 */
#include "platform/core/fault_plan.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Two operations, enough to show that armed failures stay with one operation.
enum class Op { Open, Read };
// Three failure results, so callPattern can tell which entry answered.
enum class Status { Ok, Failed, Denied, Busy };

using Plan = platform::FaultPlan<Op, Status>;

// One character per call of `op`: '.' for a call that goes through, else the first letter of the
// armed status ('F'ailed, 'D'enied, 'B'usy).
std::string callPattern(Plan &plan, Op op, int calls)
{
    // Builds one character per call, in call order.
    std::string pattern;
    for (int i = 0; i < calls; ++i) {
        // An empty optional means the call goes through.
        const std::optional<Status> due = plan.take(op);
        pattern += !due ? '.' : *due == Status::Failed ? 'F' : *due == Status::Denied ? 'D' : 'B';
    }
    return pattern;
}

TEST(FaultPlan, NothingArmedLetsEveryCallThrough)
{
    // Failed is only the default result; here nothing is armed.
    Plan plan(Status::Failed);
    EXPECT_EQ(callPattern(plan, Op::Open, 3), "...");
    EXPECT_EQ(plan.pending(), 0);
}

TEST(FaultPlan, ArmWithoutAResultAnswersTheDefaultOnceAndOnlyForThatOperation)
{
    Plan plan(Status::Failed);
    // Armed with no result, so the constructor's Failed is used for one call.
    plan.arm(Op::Open);
    EXPECT_EQ(callPattern(plan, Op::Read, 2), "..");
    EXPECT_EQ(callPattern(plan, Op::Open, 3), "F..");
    EXPECT_EQ(plan.pending(), 0);
}

struct ScheduleCase
{
    const char *name;
    platform::FaultSchedule schedule;
    const char *pattern; // of six calls
};

void PrintTo(const ScheduleCase &row, std::ostream *os)
{
    *os << row.name;
}

class FaultPlanSchedule : public testing::TestWithParam<ScheduleCase>
{
};

TEST_P(FaultPlanSchedule, SkipsThenFailsTimesInARow)
{
    // Default-constructed plan; the result is always given to arm here.
    Plan plan;
    plan.arm(Op::Read, Status::Denied, GetParam().schedule);
    EXPECT_EQ(callPattern(plan, Op::Read, 6), GetParam().pattern);
    EXPECT_EQ(plan.pending(), 0);
}

// skip counts calls let through first and times counts failing calls in a row. A negative skip
// acts as 0, and times 0 arms nothing, so pending stays 0.
INSTANTIATE_TEST_SUITE_P(Table, FaultPlanSchedule,
    testing::Values(ScheduleCase { "Next", {}, "D....." },
        ScheduleCase { "SkipTwo", { .skip = 2 }, "..D..." },
        ScheduleCase { "ThreeTimes", { .times = 3 }, "DDD..." },
        ScheduleCase { "SkipOneTwice", { .skip = 1, .times = 2 }, ".DD..." },
        ScheduleCase { "NegativeSkipIsNone", { .skip = -1 }, "D....." },
        ScheduleCase { "NoTimesArmsNothing", { .times = 0 }, "......" }),
    [](const auto &info) { return std::string(info.param.name); });

// Three entries on Open. Every entry counts down its skip on each call, but only the
// earliest-armed ready entry answers a call, so Busy answers second and Failed third.
TEST(FaultPlan, FailuresOfOneOperationCountCallsEachAndAnswerOneCallAtATime)
{
    Plan plan;
    plan.arm(Op::Open, Status::Denied);
    plan.arm(Op::Open, Status::Busy);
    plan.arm(Op::Open, Status::Failed, { .skip = 1 });
    // the first armed answers first; the skip of the third ran out on the first call, so it waits
    EXPECT_EQ(callPattern(plan, Op::Open, 4), "DBF.");
}

TEST(FaultPlan, PendingCountsTheFailingCallsStillToComeAndClearForgetsThem)
{
    Plan plan;
    plan.arm(Op::Open, Status::Busy, { .skip = 5, .times = 2 });
    plan.arm(Op::Read, Status::Denied);
    // 2 for Open plus 1 for Read gives 3, counted before any skip has run out.
    EXPECT_EQ(plan.pending(), 3);
    EXPECT_EQ(callPattern(plan, Op::Read, 1), "D");
    EXPECT_EQ(plan.pending(), 2);
    // clear also drops Open's entry, whose skip had not yet run out.
    plan.clear();
    EXPECT_EQ(plan.pending(), 0);
    EXPECT_EQ(callPattern(plan, Op::Open, 8), "........");
}

// With no result type, take returns a value that only tests true when the call is to fail.
TEST(FaultPlan, APlanWithoutResultsTellsOnlyThatTheCallFails)
{
    platform::FaultPlan<Op> plan;
    plan.arm(Op::Read, { .times = 2 });
    EXPECT_TRUE(plan.take(Op::Read));
    EXPECT_FALSE(plan.take(Op::Open));
    EXPECT_TRUE(plan.take(Op::Read));
    EXPECT_FALSE(plan.take(Op::Read));
}

} // namespace
