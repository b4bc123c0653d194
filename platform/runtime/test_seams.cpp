/*
 * Implements the test seams by writing fields of the shared runtime state that Rnd, the pumps,
 * dispatch and End read. resetForTests belongs between tests. It closes every registered form,
 * clears the dispatch bookkeeping and every seam except the fault reporter, turns test mode on,
 * reseeds the generator and frees pending deletions. The setters that take numbers reject bad
 * values with std::invalid_argument before changing anything.
 */
#include "platform/runtime/test_seams.h"

#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_internal.h"

#include <cmath>
#include <stdexcept>

namespace rt::test {

using detail::state;

void resetForTests()
{
    auto &s = state();
    // Iterates a copy, so the loop stays valid if closing a form changes s.forms.
    for (Form *form : std::vector<Form *>(s.forms))
        form->closeForEnd();
    // Forced to zero even under a running handler; dispatch tolerates the cleared handler list
    // that follows.
    s.depth = 0;
    s.ending = false;
    s.running = false;
    s.clockScale = 1.0;
    s.testMode = true;
    s.randomScript.clear();
    s.randomSource = nullptr;
    s.msgBoxAnswerer = nullptr;
    s.endObserver = nullptr;
    s.inputScript = nullptr;
    s.handlers.clear();
    s.shownErrors.clear();
    s.errorBoxOpen = false;
    s.appTitle = QStringLiteral("Varnok_Trundeck");
    detail::resetRandom();
    // Runs after the forms are closed, so what they unloaded is freed now rather than at a later
    // pass of the event loop.
    detail::purgeNow();
}

void setTestMode(bool on)
{
    state().testMode = on;
}

bool testMode()
{
    return state().testMode;
}

void setFaultReporter(FaultReporter reporter)
{
    state().faultReporter = std::move(reporter);
}

void setClockScale(double scale)
{
    // The negated test rejects NaN; infinity is rejected too. Zero is allowed and makes timers
    // fire at the next pass.
    if (!(scale >= 0.0) || !std::isfinite(scale))
        throw std::invalid_argument("rt::test::setClockScale: the scale must be a finite number >= 0");
    state().clockScale = scale;
}

double clockScale()
{
    return state().clockScale;
}

void setRandomScript(std::vector<float> values)
{
    // Every value is checked before assigning, so one bad value leaves the previous script intact.
    for (float v : values) {
        if (!(v >= 0.0f && v < 1.0f))
            throw std::invalid_argument("rt::test::setRandomScript: every value must lie in [0, 1)");
    }
    state().randomScript.assign(values.begin(), values.end());
}

int randomScriptRemaining()
{
    return int(state().randomScript.size());
}

void setRandomSource(std::function<float()> source)
{
    state().randomSource = std::move(source);
}

void setMsgBoxAnswerer(MsgBoxAnswerer answerer)
{
    state().msgBoxAnswerer = std::move(answerer);
}

void setEndObserver(EndObserver observer)
{
    state().endObserver = std::move(observer);
}

void setInputScript(InputScript script)
{
    state().inputScript = std::move(script);
}

int activeTimerCount()
{
    return detail::activeTimers();
}

void raiseTerminate()
{
    // Iterates a copy of the registered forms, as in resetForTests.
    for (Form *form : std::vector<Form *>(state().forms))
        form->raiseTerminate();
}

} // namespace rt::test
