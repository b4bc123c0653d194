#pragma once

// FaultPlan: the failures a test has armed for the operations of one platform layer, so that
// every failure path of a caller runs on the real code. Each layer keys its plan by an enum of its
// own operations (GraphicsOp, PictureOp, DesktopOp, WicOp), so a misspelt operation does not
// compile, and owns one plan that its operations consult first thing.
//
// A test arms an operation with the result it is to answer, optionally after letting `skip` calls
// through and for `times` calls in a row; the operation takes the armed result once it is due.
// Several failures may be armed for one operation: each counts the calls on its own, and at most
// one answers a given call (the one armed first).
//
// Not thread-safe: the layers are called from the one UI thread, and tests arm and clear between
// calls. An empty plan costs one check per call.

#include <algorithm>
#include <numeric>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

struct FaultSchedule
{
    int skip = 0; // calls that still succeed before the first failure
    int times = 1; // calls in a row that then fail
};

// Result is what a failing call answers (a status, a result code); a layer whose operations only
// fail, with nothing to tell, leaves it as std::monostate.
template <typename Op, typename Result = std::monostate> class FaultPlan
{
public:
    // defaultResult: what arm(op) makes the operation answer.
    explicit FaultPlan(Result defaultResult = Result {})
        : m_defaultResult(defaultResult)
    {
    }

    void arm(Op op, FaultSchedule schedule = {}) { arm(op, m_defaultResult, schedule); }

    void arm(Op op, Result result, FaultSchedule schedule = {})
    {
        if (schedule.times > 0)
            m_armed.push_back(Armed { op, result, std::max(schedule.skip, 0), schedule.times });
    }

    // Called by the operation on each call: the armed result when this call is to fail.
    std::optional<Result> take(Op op)
    {
        if (m_armed.empty())
            return std::nullopt;
        std::optional<Result> due;
        for (auto it = m_armed.begin(); it != m_armed.end();) {
            if (it->op != op) {
                ++it;
            } else if (it->skip > 0) {
                --it->skip;
                ++it;
            } else if (due) {
                ++it; // already answered; this one waits for the next call
            } else {
                due = it->result;
                it = --it->times == 0 ? m_armed.erase(it) : it + 1;
            }
        }
        return due;
    }

    // Forgets every armed failure.
    void clear() { m_armed.clear(); }

    // Failing calls armed and not yet taken.
    int pending() const
    {
        return std::accumulate(
            m_armed.begin(), m_armed.end(), 0, [](int sum, const Armed &armed) { return sum + armed.times; });
    }

private:
    struct Armed
    {
        Op op;
        Result result;
        int skip;
        int times;
    };

    Result m_defaultResult;
    std::vector<Armed> m_armed;
};

} // namespace platform
