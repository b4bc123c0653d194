// Private to the window-definition parser: the readers of single values (names with an index,
// quoted text, numbers, colours, fonts, saved-property values). Each reports a malformed value by
// throwing ParseFailure with the line it stands on; parseWindowDefinition turns that into a
// DefinitionError, so nothing of this escapes the parser.
#pragma once

#include "platform/runtime/window_definition.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace rt::defvalues {

struct ParseFailure
{
    int line;
    QString message;
};

[[noreturn]] void fail(int line, const QString &message);

// Words are separated by the ASCII blanks: space, tab, line feed, vertical tab, form feed and
// carriage return (a no-break space is part of a word).
bool isBlank(QChar c);
// The text up to its first blank.
QStringView firstWord(QStringView text);
// The words of the text, split at runs of blanks.
QStringList splitWords(QStringView text);

// A bare identifier: a letter or underscore, then letters, digits and underscores.
bool isName(const QString &s);
// "Name" or "Name(3)"; without an index *index is -1.
void parseNameIndex(const QString &text, int line, QString *name, int *index, bool indexRequired);
// A quoted string with \n \t \r \" \\ escapes, or the bare value as it stands.
QString parseText(const QString &value, int line);
double parseNumber(const QString &value, int line);
int parseInt(const QString &value, int line);
std::pair<double, double> parsePair(const QString &value, int line);
bool parseBool(const QString &value, int line);
// An OLE colour (&H..&, 0x.., or decimal); a system colour must be one the palette knows.
uint32_t parseColor(const QString &value, int line);
// Splits at commas outside double quotes.
QStringList splitOutsideQuotes(const QString &value);
FontSpec parseFont(const QString &value, int line);
BagValue parseBagValue(const QString &value, int line);
ScaleMode parseScaleMode(const QString &value, int line);

// One of a few words (matched without regard to case) naming a value; anything else fails with
// "<what>: "<value>"".
template <class T>
T parseChoice(const QString &value, int line, const char *what,
    std::initializer_list<std::pair<const char16_t *, T>> choices)
{
    const QString v = value.toLower();
    for (const auto &[word, result] : choices) {
        if (v == QStringView(word))
            return result;
    }
    fail(line, QStringLiteral("%1: \"%2\"").arg(QLatin1String(what), value));
}

} // namespace rt::defvalues
