/*
 * Installs a Qt message handler that fails the running GoogleTest test for each warning or
 * critical message that no ExpectLog scope takes. Every message not taken, including debug and
 * info messages, goes on to the handler installed before it, or is printed to stderr when there
 * was none. ExpectLog scopes use the message type itself as their kind.
 */
#include "tests/support/log_listener.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testguard {

namespace {

// Scope kinds of log messages: the message type (fault kinds lie above them).
int scopeKind(QtMsgType type)
{
    return int(type);
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

const char *levelName(QtMsgType type)
{
    // Any type other than critical is named "warning"; only warnings and criticals reach this
    // function.
    return type == QtCriticalMsg ? "critical" : "warning";
}

void listen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        // A message that a scope takes returns here, so it is neither failed nor printed.
        if (ExpectScope::take(scopeKind(type), message))
            return;
        ADD_FAILURE() << "a " << levelName(type) << " was logged: " << message.toStdString();
    }
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void installLogListener()
{
    // The static initialiser runs once, so a second call cannot install listen over itself and
    // lose the original handler.
    static const bool installed = [] {
        previousHandler() = qInstallMessageHandler(&listen);
        return true;
    }();
    Q_UNUSED(installed)
}

ExpectLog::ExpectLog(QtMsgType type, const QString &pattern, int atLeast)
    : ExpectScope(scopeKind(type), std::string("no ") + levelName(type), pattern, atLeast)
{
}

} // namespace testguard
