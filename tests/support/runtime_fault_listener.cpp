/*
 * Connects test-time faults to GoogleTest: it installs the log listener and a fault reporter that
 * offers each runtime fault to the ExpectFault scopes and fails the test when none takes it. Fault
 * kinds start at 100, so fault scopes never take log messages.
 */
#include "tests/support/runtime_fault_listener.h"

#include "tests/support/log_listener.h"

#include <gtest/gtest.h>

namespace testguard {

namespace {

// Scope kinds of faults, above every QtMsgType.
int scopeKind(rt::test::Fault fault)
{
    return 100 + int(fault);
}

const char *faultName(rt::test::Fault fault)
{
    // Any fault other than BlockedWait gets the dispatch-point wording.
    return fault == rt::test::Fault::BlockedWait ? "a wait would block with nothing to wake it"
                                                 : "an error reached the dispatch point";
}

} // namespace

void installFailureListeners()
{
    installLogListener();
    // A fault that no scope takes fails the running test.
    rt::test::setFaultReporter([](rt::test::Fault fault, const QString &description) {
        if (!ExpectScope::take(scopeKind(fault), description))
            ADD_FAILURE() << faultName(fault) << ": " << description.toStdString();
    });
}

ExpectFault::ExpectFault(rt::test::Fault fault, const QString &pattern, int atLeast)
    : ExpectScope(scopeKind(fault), std::string("no report that ") + faultName(fault), pattern, atLeast)
{
}

} // namespace testguard
