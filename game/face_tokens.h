#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace game {

// Face codes: six tokens joined by "_", token v for die value v, cut out by position alone (the
// separators are never read). Only the first character, the token letter, selects the action; it
// is compared exactly, so a lower-case letter matches nothing.

// A part-card token: the letter and two digits, each read by itself (a non-digit reads 0).
struct PartToken
{
    QChar letter; // null when the face code is too short to hold it
    int16_t d1 = 0;
    int16_t d2 = 0;

    bool operator==(const PartToken &) const = default;
};

// An enemy-card token: the letter and its value (a non-digit reads 0).
struct EnemyToken
{
    QChar letter;
    int16_t value = 0;

    bool operator==(const EnemyToken &) const = default;
};

// A digit character's value 0 to 9; any other character (also "+", "-", a blank) reads 0.
int16_t faceDigit(QChar c);

// The token of a part card for die value v: characters 4v-3 to 4v-1 (from 1) of faces.
// v outside 1 to 6 raises PlatformError::invalidProcedureCall(); characters missing from a short
// face code read as a null letter and 0 digits.
PartToken partFaceToken(const QString &faces, int v);
// The token of an enemy card for die value v: characters 3v-2 and 3v-1 of faces; as above.
EnemyToken enemyFaceToken(const QString &faces, int v);

} // namespace game
