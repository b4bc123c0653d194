#pragma once

// Makes the runtime's faults fail the running GoogleTest test: an error that reaches the dispatch
// point, and a wait that would block with nothing to wake it (that wait's handler is then unwound,
// so the test goes on to its end instead of hanging). Linked only into tests.

#include "platform/runtime/test_seams.h"
#include "tests/support/expect_scope.h"

namespace testguard {

// The log listener (log_listener.h) and the runtime's fault reporter, once per program. Call it in
// main() after InitGoogleTest; rt::test::resetForTests() keeps the reporter.
void installFailureListeners();

// Within its scope, faults of `fault` kind whose description matches `pattern` are expected (a
// test that plants an error on purpose): they do not fail the test. At the end of the scope the
// test fails unless at least `atLeast` came. Scopes nest like ExpectLog's.
class ExpectFault : public ExpectScope
{
public:
    ExpectFault(rt::test::Fault fault, const QString &pattern, int atLeast = 1);
};

} // namespace testguard
