#pragma once

// The common part of ExpectLog and ExpectFault: an RAII scope that takes the reports of one kind
// whose text matches a pattern, so that they do not fail the running test, and fails the test at
// its end when fewer came than it expects. Linked only into tests.

#include <QRegularExpression>
#include <QString>
#include <string>

namespace testguard {

class ExpectScope
{
public:
    ExpectScope(const ExpectScope &) = delete;
    ExpectScope &operator=(const ExpectScope &) = delete;

    // How many reports this scope took so far.
    int count() const;

    // Offers a report to the scopes, innermost first; true when one of them took it.
    static bool take(int kind, const QString &text);

protected:
    // kind: what reports the scope takes (scopes of different kinds never meet); missing: how the
    // failure at the end says that none came ("no warning matching ..."); pattern: a regular
    // expression searched anywhere in the text; atLeast: how many must come (0: any number may).
    ExpectScope(int kind, std::string missing, const QString &pattern, int atLeast);
    ~ExpectScope();

private:
    int m_kind;
    std::string m_missing;
    QRegularExpression m_pattern;
    int m_atLeast;
    int m_count = 0;
};

} // namespace testguard
