#pragma once

// Turns every warning or critical message logged while a test runs into a failure of that test
// (an error logged during a passing test is a fault), except inside an ExpectLog scope that
// expects it. Linked only into tests.

#include "tests/support/expect_scope.h"

#include <QtGlobal>

namespace testguard {

// Installs the message handler once per program (later calls do nothing); the handler before it
// still prints every message that is not expected. A handler a test installs over it sees the
// messages first.
void installLogListener();

// Within its scope, messages of `type` (QtWarningMsg or QtCriticalMsg) whose text matches
// `pattern` are expected: they do not fail the test and are not printed. At the end of the scope
// the test fails unless at least `atLeast` came. Scopes nest; the innermost matching one takes a
// message. Create and destroy it on one thread.
class ExpectLog : public ExpectScope
{
public:
    ExpectLog(QtMsgType type, const QString &pattern, int atLeast = 1);
};

} // namespace testguard
