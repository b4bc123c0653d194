/*
 * Keeps a process-wide list of live ExpectScope objects behind one mutex. Each scope adds itself
 * when constructed and removes itself when destroyed, and take() offers a report to the scopes
 * from the newest down, counting it on the first scope of the same kind whose pattern matches.
 * When a scope is destroyed, the running test fails if its count stayed below atLeast.
 */
#include "tests/support/expect_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace testguard {

namespace {

// Reports may come from other threads (Qt's image readers log from where they run).
std::mutex &scopeMutex()
{
    static std::mutex m;
    return m;
}

std::vector<ExpectScope *> &scopes()
{
    static std::vector<ExpectScope *> s; // innermost last; not owned
    return s;
}

} // namespace

ExpectScope::ExpectScope(int kind, std::string missing, const QString &pattern, int atLeast)
    : m_kind(kind)
    , m_missing(std::move(missing))
    , m_pattern(pattern)
    , m_atLeast(atLeast)
{
    // An invalid pattern fails the test, but the scope is still registered and later destroyed
    // normally.
    EXPECT_TRUE(m_pattern.isValid()) << "bad pattern " << pattern.toStdString();
    std::lock_guard lock(scopeMutex());
    scopes().push_back(this);
}

ExpectScope::~ExpectScope()
{
    {
        // The inner block releases the lock before the check below is reported.
        std::lock_guard lock(scopeMutex());
        auto &all = scopes();
        // The scope is removed by value, so this works even when scopes are not destroyed in
        // reverse order.
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    EXPECT_GE(m_count, m_atLeast) << m_missing << " matching \"" << m_pattern.pattern().toStdString()
                                  << "\" came";
}

int ExpectScope::count() const
{
    std::lock_guard lock(scopeMutex());
    return m_count;
}

bool ExpectScope::take(int kind, const QString &text)
{
    std::lock_guard lock(scopeMutex());
    auto &all = scopes();
    // Searching from the innermost scope, only the first match counts a report; a message that
    // both an outer and an inner scope match counts only for the inner one.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        ExpectScope *scope = *it;
        if (scope->m_kind == kind && scope->m_pattern.match(text).hasMatch()) {
            ++scope->m_count;
            return true;
        }
    }
    return false;
}

} // namespace testguard
