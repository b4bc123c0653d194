/*
 * Cuts fixed-width tokens out of face codes by 1-based position, after checking the die value;
 * missing characters read as null letters and 0 digits.
 */
#include "game/face_tokens.h"

#include "platform/core/platform_error.h"

namespace game {

namespace {

void checkDieValue(int v)
{
    if (v < 1 || v > 6)
        throw platform::PlatformError::invalidProcedureCall();
}

// Character at 1-based position pos, or a null character past the end.
QChar charAt(const QString &text, int pos)
{
    return pos >= 1 && pos <= text.size() ? text.at(pos - 1) : QChar();
}

} // namespace

int16_t faceDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? static_cast<int16_t>(u - u'0') : int16_t(0);
}

PartToken partFaceToken(const QString &faces, int v)
{
    checkDieValue(v);
    // Part tokens are four characters wide with their separator: v = 2 starts at 5 and reads
    // characters 5 to 7.
    const int start = 4 * v - 3;
    return PartToken { charAt(faces, start), faceDigit(charAt(faces, start + 1)),
        faceDigit(charAt(faces, start + 2)) };
}

EnemyToken enemyFaceToken(const QString &faces, int v)
{
    checkDieValue(v);
    // Enemy tokens are three wide, so v = 6 starts at 16.
    const int start = 3 * v - 2;
    return EnemyToken { charAt(faces, start), faceDigit(charAt(faces, start + 1)) };
}

} // namespace game
