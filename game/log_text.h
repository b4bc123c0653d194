#pragma once

#include <QString>

namespace game {

// A number joined into a battle log line: one leading blank when it is not negative.
inline QString logNumber(int n)
{
    return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n);
}

} // namespace game
