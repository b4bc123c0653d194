/*
 * Provides the lexical helpers the definition parser is built on: word and name splitting,
 * NAME(INDEX) syntax, and converters for text, numbers, booleans, colours, fonts, bag values and
 * scale modes. Each converter either returns a value or calls fail, which throws ParseFailure
 * carrying the line; parseWindowDefinition catches that, so the first bad value ends the parse.
 * Name characters are ASCII only, while blanks are space plus the control characters from tab to
 * carriage return.
 */
#include "platform/runtime/window_definition_values.h"

#include "platform/core/ole_color.h"

#include <cmath>
#include <utility>

namespace rt::defvalues {

namespace {

// ASCII only, so a letter outside A-Z and a-z cannot start or continue a name.
bool isAsciiLetterOr_(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Length of the name [A-Za-z_][A-Za-z0-9_]* at the start of text (0: none).
qsizetype nameLength(QStringView text)
{
    // Example: "Cmd2(0)" gives 4; "2Cmd" gives 0 because a digit cannot come first.
    if (text.isEmpty() || !isAsciiLetterOr_(text.front()))
        return 0;
    qsizetype n = 1;
    while (n < text.size() && (isAsciiLetterOr_(text[n]) || isAsciiDigit(text[n])))
        ++n;
    return n;
}

qsizetype skipBlanks(QStringView text, qsizetype from)
{
    while (from < text.size() && isBlank(text[from]))
        ++from;
    return from;
}

// Does text start with the lower-case ASCII word, in any case of its letters?
bool startsWithWord(QStringView text, QLatin1StringView word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Only ASCII capitals in the text are lowered, so the word passed in must already be
        // lower-case.
        const char16_t lower = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        if (lower != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

// [+-]?[0-9]+, the whole text.
bool isIntegerText(QStringView text)
{
    // A lone sign or an empty text is not an integer.
    qsizetype i = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace

[[noreturn]] void fail(int line, const QString &message)
{
    throw ParseFailure { line, message };
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Space and code points 9 to 13 (tab, line feed, vertical tab, form feed, carriage return).
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

QStringView firstWord(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    // Empty when the text starts with a blank.
    return text.first(end);
}

QStringList splitWords(QStringView text)
{
    QStringList words;
    qsizetype i = skipBlanks(text, 0);
    while (i < text.size()) {
        // Words end at the next blank only; quotes are not respected here.
        const QStringView word = firstWord(text.sliced(i));
        words.append(word.toString());
        i = skipBlanks(text, i + word.size());
    }
    return words;
}

bool isName(const QString &s)
{
    // True only when the whole string is one name.
    return !s.isEmpty() && nameLength(s) == s.size();
}

void parseNameIndex(const QString &text, int line, QString *name, int *index, bool indexRequired)
{
    // NAME or NAME(INDEX), blanks allowed inside the parentheses around an optional minus sign
    // and the digits.
    const QString t = text.trimmed();
    const QStringView view(t);
    const qsizetype nameEnd = nameLength(view);
    QStringView digits;
    bool good = nameEnd > 0;
    if (good && nameEnd < view.size()) {
        // If the name is followed by anything but '(', i jumps to the end, no digits are found and
        // the text is rejected. Example: "Cmd( -3 )" gives digits "-3", then the closing paren
        // passes and the range check below fails.
        qsizetype i = view[nameEnd] == u'(' ? skipBlanks(view, nameEnd + 1) : view.size();
        const qsizetype digitsStart = i;
        if (i < view.size() && view[i] == u'-')
            ++i;
        const qsizetype firstDigit = i;
        while (i < view.size() && isAsciiDigit(view[i]))
            ++i;
        digits = view.sliced(digitsStart, i - digitsStart);
        i = skipBlanks(view, i);
        // Needs at least one digit and a ')' as the very last character; "Cmd()" and "Cmd(1)x"
        // fail.
        good = i > firstDigit && i + 1 == view.size() && view[i] == u')';
    }
    if (!good)
        fail(line, QStringLiteral("bad name \"%1\"").arg(t));
    *name = view.first(nameEnd).toString();
    // Digits are empty only when no parenthesis followed the name.
    if (digits.isEmpty()) {
        if (indexRequired)
            fail(line, QStringLiteral("\"%1\" needs an index, as in %1(0)").arg(*name));
        *index = -1;
        return;
    }
    bool ok = false;
    const int v = digits.toInt(&ok);
    // The index must lie in 0..32767; a minus sign gets through the syntax check and fails here.
    if (!ok || v < 0 || v > 32767)
        fail(line, QStringLiteral("index out of range 0..32767: %1").arg(digits));
    *index = v;
}

QString parseText(const QString &value, int line)
{
    // Unquoted text is returned as is, with no escape handling; callers pass values that are
    // already trimmed.
    if (!value.startsWith(QLatin1Char('"')))
        return value;
    QString out;
    int i = 1;
    for (; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= value.size())
                fail(line, QStringLiteral("unterminated string"));
            // Besides the escapes in the format notes, \r is also accepted.
            const QChar e = value[++i];
            if (e == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (e == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (e == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else if (e == QLatin1Char('"') || e == QLatin1Char('\\'))
                out += e;
            else
                fail(line, QStringLiteral("unknown escape \\%1").arg(e));
        } else if (c == QLatin1Char('"')) {
            break;
        } else {
            out += c;
        }
    }
    // The loop ran off the end without finding a closing quote.
    if (i >= value.size())
        fail(line, QStringLiteral("unterminated string"));
    // Only blanks may follow the closing quote.
    if (!value.mid(i + 1).trimmed().isEmpty())
        fail(line, QStringLiteral("text after the closing quote"));
    return out;
}

double parseNumber(const QString &value, int line)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        fail(line, QStringLiteral("not a number: \"%1\"").arg(value.trimmed()));
    return v;
}

int parseInt(const QString &value, int line)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok)
        fail(line, QStringLiteral("not an integer: \"%1\"").arg(value.trimmed()));
    return v;
}

std::pair<double, double> parsePair(const QString &value, int line)
{
    // Exactly one comma: "1,2,3" and "5" fail, while "1.5, 2" gives 1.5 and 2.
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2)
        fail(line, QStringLiteral("expected two numbers separated by a comma: \"%1\"").arg(value));
    return { parseNumber(parts[0], line), parseNumber(parts[1], line) };
}

bool parseBool(const QString &value, int line)
{
    const QString v = value.trimmed().toLower();
    // -1 also counts as true.
    if (v == u"true" || v == u"yes" || v == u"1" || v == u"-1")
        return true;
    if (v == u"false" || v == u"no" || v == u"0")
        return false;
    fail(line, QStringLiteral("not a boolean: \"%1\"").arg(value.trimmed()));
}

uint32_t parseColor(const QString &value, int line)
{
    QString v = value.trimmed();
    bool ok = false;
    qint64 n = 0;
    // Example: "&H00FF0000&" loses the prefix and the trailing & and is read as hex 00FF0000.
    if (v.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        v = v.mid(2);
        if (v.endsWith(QLatin1Char('&')))
            v.chop(1);
        n = v.toLongLong(&ok, 16);
    } else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        n = v.mid(2).toLongLong(&ok, 16);
    } else {
        n = v.toLongLong(&ok, 10);
        if (ok && n < 0)
            n += 0x100000000LL; // a negative 32-bit number, as system colours print in decimal
    }
    if (!ok || v.isEmpty() || n < 0 || n > 0xFFFFFFFFLL)
        fail(line, QStringLiteral("not a colour: \"%1\"").arg(value.trimmed()));
    uint32_t bgr = 0;
    // Only checks that the value is a known colour; the converted BGR value is discarded and the
    // OLE value itself is returned.
    if (!platform::oleColorToBgr(uint32_t(n), &bgr))
        fail(line, QStringLiteral("unknown colour: \"%1\"").arg(value.trimmed()));
    return uint32_t(n);
}

QStringList splitOutsideQuotes(const QString &value)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // An escaped character inside quotes is copied together with its backslash, so \" does not
        // end the quoted part; parseText decodes it later.
        if (c == QLatin1Char('\\') && quoted && i + 1 < value.size()) {
            cur += c;
            cur += value[++i];
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // Commas inside quotes stay in the part: a quoted face containing a comma followed by ",
        // 9" still gives two parts.
        if (c == QLatin1Char(',') && !quoted) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur.trimmed();
    return out;
}

FontSpec parseFont(const QString &value, int line)
{
    const QStringList parts = splitOutsideQuotes(value);
    if (parts.size() < 2)
        fail(line, QStringLiteral("a font needs a face and a size: \"%1\"").arg(value));
    FontSpec f;
    // The face may be quoted or bare.
    f.face = parseText(parts[0], line).trimmed();
    if (f.face.isEmpty())
        fail(line, QStringLiteral("empty font face"));
    f.pointSize = parseNumber(parts[1], line);
    // The size must be above 0 and at most 1000.
    if (f.pointSize <= 0 || f.pointSize > 1000)
        fail(line, QStringLiteral("font size out of range: %1").arg(parts[1]));
    for (int i = 2; i < parts.size(); ++i) {
        const QString w = parts[i].toLower();
        if (w == u"bold")
            f.bold = true;
        else if (w == u"italic")
            f.italic = true;
        else if (w == u"regular")
            continue;
        else if (w.startsWith(u"charset")) // the character set does not matter with Unicode text
            parseInt(w.mid(7).remove(QLatin1Char('=')), line);
        else
            fail(line, QStringLiteral("unknown font attribute \"%1\"").arg(parts[i]));
    }
    return f;
}

BagValue parseBagValue(const QString &value, int line)
{
    const QString v = value.trimmed();
    // picture(PATH), the word in any case
    if (v.endsWith(QLatin1Char(')')) && startsWithWord(v, QLatin1StringView("picture(")) && v.size() >= 9) {
        const QString path = parseText(v.mid(8, v.size() - 9).trimmed(), line);
        if (path.isEmpty())
            fail(line, QStringLiteral("empty picture path"));
        return BagValue::fromPicturePath(path);
    }
    if (v.startsWith(QLatin1Char('"')))
        return BagValue::fromString(parseText(v, line));
    // Integers are tested before decimals, so "12" stays an integer and only "12.5" or "1e3"
    // become floats.
    if (isIntegerText(v)) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // A whole number too large for 64 bits fails instead of falling through to a float.
        if (!ok)
            fail(line, QStringLiteral("integer out of range: %1").arg(v));
        return BagValue::fromInteger(n);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) {
        if (!std::isfinite(d))
            fail(line, QStringLiteral("number out of range: %1").arg(v));
        return BagValue::fromFloat(d);
    }
    // Anything else is a bare string, for example "True" or "&H0".
    return BagValue::fromString(v);
}

ScaleMode parseScaleMode(const QString &value, int line)
{
    const QString v = value.trimmed().toLower();
    static const char *names[]
        = { "twips", "points", "pixels", "characters", "inches", "millimetres", "centimetres" };
    // Names map in order to 1..7: twips 1, points 2, pixels 3 and so on.
    for (int i = 0; i < 7; ++i) {
        if (v == QLatin1String(names[i]))
            return ScaleMode(i + 1);
    }
    bool ok = false;
    const int n = v.toInt(&ok);
    // A bare number passes only if isValidScaleMode accepts it.
    if (ok && isValidScaleMode(n))
        return ScaleMode(n);
    fail(line, QStringLiteral("unknown scale mode \"%1\"").arg(value.trimmed()));
}

} // namespace rt::defvalues
