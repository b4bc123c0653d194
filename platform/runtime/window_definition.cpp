/*
 * Turns window-definition text into a FormDef. loadWindowDefinition reads a file or resource,
 * requires valid UTF-8 and passes the text to parseWindowDefinition. That function runs a one-shot
 * Parser and turns the first ParseFailure thrown by any step into a DefinitionError. The Parser
 * walks the lines in order: a header (form, menu or control) switches the current section and
 * clears the keys seen, and each key line goes to that section's handler, which writes into the
 * item or control pushed last. After the last line, finish checks the rules that span sections.
 */
#include "platform/runtime/window_definition.h"

#include "platform/runtime/window_definition_values.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace rt {

QString controlKindName(ControlKind kind)
{
    // Returns the lower-case word used in definition files; the empty string after the switch is
    // reached only by a value outside the enum.
    switch (kind) {
    case ControlKind::Label:
        return QStringLiteral("label");
    case ControlKind::Image:
        return QStringLiteral("image");
    case ControlKind::Button:
        return QStringLiteral("button");
    case ControlKind::TextBox:
        return QStringLiteral("textbox");
    case ControlKind::Frame:
        return QStringLiteral("frame");
    case ControlKind::Shape:
        return QStringLiteral("shape");
    case ControlKind::Timer:
        return QStringLiteral("timer");
    case ControlKind::Option:
        return QStringLiteral("option");
    case ControlKind::CheckBox:
        return QStringLiteral("checkbox");
    case ControlKind::User:
        return QStringLiteral("user");
    case ControlKind::Menu:
        return QStringLiteral("menu");
    }
    return QString();
}

QString DefinitionError::toString(const QString &source) const
{
    const QString where = source.isEmpty() ? QStringLiteral("window definition") : source;
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(where, message);
    return QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(message);
}

namespace {

using namespace defvalues;

std::optional<ControlKind> kindFromName(const QString &word)
{
    // Menu is left out of this list, so "control menu X" fails as an unknown kind; menu items come
    // only from menu sections.
    for (ControlKind k : { ControlKind::Label, ControlKind::Image, ControlKind::Button, ControlKind::TextBox,
             ControlKind::Frame, ControlKind::Shape, ControlKind::Timer, ControlKind::Option,
             ControlKind::CheckBox, ControlKind::User }) {
        if (controlKindName(k) == word)
            return k;
    }
    return std::nullopt;
}

// Single use: it keeps the FormDef being built, the current section and the keys seen, so each
// parse needs a new instance.
class Parser
{
public:
    FormDef run(const QString &text)
    {
        // Splits on LF only; a CR left at the end of a line is chopped below, so CRLF text parses
        // the same.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // A byte-order mark is removed only from the very first line.
            if (i == 0 && line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
                continue;
            // Line numbers are 1-based and still count blank and comment lines, so messages point
            // at the real line in the file.
            handleLine(t, i + 1);
        }
        if (!m_formSeen)
            fail(0, QStringLiteral("no form section"));
        // Runs only after every line, because its checks need all controls to be known.
        finish();
        return m_def;
    }

private:
    enum class Section { None, Form, Menu, Control };

    void handleLine(const QString &t, int line)
    {
        const int eq = t.indexOf(QLatin1Char('='));
        // The first word is lower-cased, so "Form", "MENU" and "control" all start sections;
        // headers are tested before the '=' check.
        const QString word = firstWord(t).toString().toLower();
        // No key is spelt like a section word, so the first word decides.
        if (word == u"form" || word == u"menu" || word == u"control") {
            startSection(word, t.mid(word.size()).trimmed(), line);
            return;
        }
        // A line that is neither a header nor "key = value" stops the parse.
        if (eq < 0)
            fail(line, QStringLiteral("expected \"key = value\" or a section header: \"%1\"").arg(t));
        if (m_section == Section::None)
            fail(line, QStringLiteral("property outside a section"));
        const QString key = t.left(eq).trimmed().toLower();
        const QString value = t.mid(eq + 1).trimmed();
        if (key.isEmpty())
            fail(line, QStringLiteral("empty key"));
        // Keys arrive lower-cased, so "Caption" and "caption" in one section count as the same key
        // given twice.
        if (m_keys.contains(key))
            fail(line, QStringLiteral("key \"%1\" given twice").arg(key));
        m_keys.insert(key);
        switch (m_section) {
        case Section::Form:
            formKey(key, value, line);
            break;
        case Section::Menu:
            menuKey(key, value, line);
            break;
        case Section::Control:
            controlKey(key, value, line);
            break;
        // Never reached: a line outside any section has already failed above.
        case Section::None:
            break;
        }
    }

    void startSection(const QString &word, const QString &rest, int line)
    {
        // The key set is cleared for each section, so the same key may appear once in each
        // section.
        m_keys.clear();
        if (word == u"form") {
            if (m_formSeen)
                fail(line, QStringLiteral("a second form section"));
            // The rest of the header must be one bare name; "form Main 2" or "form" alone fails.
            if (!isName(rest))
                fail(line, QStringLiteral("bad form name \"%1\"").arg(rest));
            m_formSeen = true;
            m_formLine = line;
            m_def.name = rest;
            m_section = Section::Form;
            return;
        }
        // A menu or control header before the form section fails.
        if (!m_formSeen)
            fail(line, QStringLiteral("the form section must come first"));
        if (word == u"menu") {
            MenuItemDef m;
            // A menu item must carry an index, and names are compared without case and regardless
            // of index, so "menu a(0)" and then "menu A(1)" fail.
            parseNameIndex(rest, line, &m.name, &m.index, true);
            for (const MenuItemDef &other : m_def.menu) {
                if (other.name.compare(m.name, Qt::CaseInsensitive) == 0)
                    fail(line, QStringLiteral("menu item \"%1\" given twice").arg(m.name));
            }
            m.line = line;
            m_def.menu.push_back(m);
            m_section = Section::Menu;
            return;
        }
        const QStringList words = splitWords(rest);
        // Exactly two words: "control button" alone, or with more words after the name, fails.
        if (words.size() != 2)
            fail(line, QStringLiteral("expected \"control KIND NAME\""));
        const auto kind = kindFromName(words[0].toLower());
        if (!kind)
            fail(line, QStringLiteral("unknown control kind \"%1\"").arg(words[0]));
        ControlDef c;
        c.kind = *kind;
        c.line = line;
        parseNameIndex(words[1], line, &c.name, &c.index, false);
        // A name may repeat only as members of one control array of one kind with different
        // indices. Example: Cmd(0) then Cmd(1) passes; Cmd then Cmd(0) fails as a mix; Cmd(0)
        // twice fails.
        for (const ControlDef &other : m_def.controls) {
            if (other.name.compare(c.name, Qt::CaseInsensitive) != 0)
                continue;
            if (other.kind != c.kind)
                fail(line, QStringLiteral("\"%1\" is already a %2").arg(c.name, controlKindName(other.kind)));
            if ((other.index < 0) != (c.index < 0))
                fail(line, QStringLiteral("\"%1\" is used both with and without an index").arg(c.name));
            if (other.index == c.index)
                fail(line, QStringLiteral("control \"%1\" given twice").arg(words[1]));
        }
        // A control may not reuse the name of a menu item listed before it.
        for (const MenuItemDef &m : m_def.menu) {
            if (m.name.compare(c.name, Qt::CaseInsensitive) == 0)
                fail(line, QStringLiteral("\"%1\" is already a menu item").arg(c.name));
        }
        m_def.controls.push_back(c);
        m_section = Section::Control;
    }

    void formKey(const QString &key, const QString &value, int line)
    {
        if (key == u"caption")
            m_def.caption = parseText(value, line);
        else if (key == u"client") {
            const auto [w, h] = parsePair(value, line);
            // Zero or negative client sizes fail; fractional values pass.
            if (w <= 0 || h <= 0)
                fail(line, QStringLiteral("client size must be positive"));
            m_def.clientWidth = w;
            m_def.clientHeight = h;
            m_clientSeen = true;
        } else if (key == u"scalemode")
            m_def.scaleMode = parseScaleMode(value, line);
        else if (key == u"picture")
            m_def.picture = parseText(value, line);
        else if (key == u"backcolor")
            m_def.backColor = parseColor(value, line);
        else if (key == u"forecolor")
            m_def.foreColor = parseColor(value, line);
        else if (key == u"font")
            m_def.font = parseFont(value, line);
        else
            fail(line, QStringLiteral("unknown form key \"%1\"").arg(key));
    }

    void menuKey(const QString &key, const QString &value, int line)
    {
        // back() is valid here because the section becomes Menu only after the item has been
        // pushed; controlKey relies on the same order.
        MenuItemDef &m = m_def.menu.back();
        if (key == u"caption")
            m.caption = parseText(value, line);
        else if (key == u"visible")
            m.visible = parseBool(value, line);
        else if (key == u"enabled")
            m.enabled = parseBool(value, line);
        else
            fail(line, QStringLiteral("unknown menu key \"%1\"").arg(key));
    }

    void controlKey(const QString &key, const QString &value, int line)
    {
        ControlDef &c = m_def.controls.back();
        const bool user = c.kind == ControlKind::User;
        // The key is already lower-cased, so bag keys are stored without case and without the
        // "bag." prefix.
        if (key.startsWith(u"bag.")) {
            if (!user)
                fail(line, QStringLiteral("saved properties (bag.) belong to user controls only"));
            const QString bagKey = key.mid(4);
            if (bagKey.isEmpty())
                fail(line, QStringLiteral("empty saved-property key"));
            c.bag.set(bagKey, parseBagValue(value, line));
        } else if (key == u"class") {
            if (!user)
                fail(line, QStringLiteral("only user controls have a class"));
            // Trimmed after unquoting, so a quoted class made only of blanks counts as empty.
            c.className = parseText(value, line).trimmed();
            if (c.className.isEmpty())
                fail(line, QStringLiteral("empty class name"));
        } else if (key == u"container") {
            // Only the syntax is checked here; finish checks that the container exists and is a
            // frame.
            parseNameIndex(value, line, &c.containerName, &c.containerIndex, false);
        } else if (key == u"place") {
            // The position may be negative or fractional.
            std::tie(c.left, c.top) = parsePair(value, line);
        } else if (key == u"size") {
            std::tie(c.width, c.height) = parsePair(value, line);
            // A zero size passes; hasSize records that the file gave one at all.
            if (c.width < 0 || c.height < 0)
                fail(line, QStringLiteral("size must not be negative"));
            c.hasSize = true;
        } else if (key == u"caption") {
            c.caption = parseText(value, line);
        } else if (key == u"text") {
            c.text = parseText(value, line);
        } else if (key == u"font") {
            c.font = parseFont(value, line);
        } else if (key == u"forecolor") {
            c.foreColor = parseColor(value, line);
        } else if (key == u"backcolor") {
            c.backColor = parseColor(value, line);
        } else if (key == u"bordercolor") {
            c.borderColor = parseColor(value, line);
        } else if (key == u"backstyle") {
            c.opaque = parseChoice<bool>(value, line, "back style is transparent or opaque",
                { { u"transparent", false }, { u"0", false }, { u"opaque", true }, { u"1", true } });
        } else if (key == u"alignment") {
            c.alignment = parseChoice<Alignment>(value, line, "alignment is left, right or center",
                { { u"left", Alignment::Left }, { u"0", Alignment::Left }, { u"right", Alignment::Right },
                    { u"1", Alignment::Right }, { u"center", Alignment::Center },
                    { u"centre", Alignment::Center }, { u"2", Alignment::Center } });
        } else if (key == u"borderstyle") {
            c.border = parseChoice<bool>(value, line, "border style is none or single",
                { { u"none", false }, { u"0", false }, { u"single", true }, { u"1", true } });
            // Records that the style was given, since the field itself already defaults to true.
            c.hasBorderStyle = true;
        } else if (key == u"borderwidth") {
            c.borderWidth = parseInt(value, line);
            // Accepted range is 1 to 8192.
            if (c.borderWidth < 1 || c.borderWidth > 8192)
                fail(line, QStringLiteral("border width out of range: %1").arg(value));
        } else if (key == u"visible") {
            c.visible = parseBool(value, line);
        } else if (key == u"enabled") {
            c.enabled = parseBool(value, line);
        } else if (key == u"wordwrap") {
            c.wordWrap = parseBool(value, line);
        } else if (key == u"stretch") {
            c.stretch = parseBool(value, line);
        } else if (key == u"style") {
            c.graphical = parseChoice<bool>(value, line, "style is standard or graphical",
                { { u"graphical", true }, { u"1", true }, { u"standard", false }, { u"0", false } });
        } else if (key == u"picturemode") {
            c.tilePicture = parseChoice<bool>(
                value, line, "picture mode is stretch or tile", { { u"tile", true }, { u"stretch", false } });
        } else if (key == u"picture") {
            c.picture = parseText(value, line);
        } else if (key == u"tabindex") {
            c.tabIndex = parseInt(value, line);
        } else if (key == u"value") {
            // true and false map to 1 and 0; any other value must be an integer from 0 to 2.
            const QString v = value.toLower();
            if (v == u"true")
                c.value = 1;
            else if (v == u"false")
                c.value = 0;
            else
                c.value = parseInt(value, line);
            if (c.value < 0 || c.value > 2)
                fail(line, QStringLiteral("value out of range 0..2: %1").arg(value));
        } else if (key == u"interval") {
            c.interval = parseInt(value, line);
            // Only a negative interval fails here; any int from 0 upward is kept.
            if (c.interval < 0)
                fail(line, QStringLiteral("interval must not be negative"));
        } else {
            fail(line, QStringLiteral("unknown control key \"%1\"").arg(key));
        }
    }

    void finish()
    {
        // The error is placed on the form header line, since no client line exists.
        if (!m_clientSeen)
            fail(m_formLine, QStringLiteral("the form has no client size (client = W, H)"));
        for (size_t i = 0; i < m_def.controls.size(); ++i) {
            const ControlDef &c = m_def.controls[i];
            if (c.kind == ControlKind::User && c.className.isEmpty())
                fail(c.line, QStringLiteral("user control \"%1\" has no class").arg(c.name));
            if (c.containerName.isEmpty())
                continue;
            bool found = false;
            // Only controls listed earlier are searched, so a container must come first. Name case
            // is ignored but the index must match, and -1 matches a frame that is not in an array.
            for (size_t j = 0; j < i; ++j) {
                const ControlDef &f = m_def.controls[j];
                if (f.name.compare(c.containerName, Qt::CaseInsensitive) == 0
                    && f.index == c.containerIndex) {
                    if (f.kind != ControlKind::Frame)
                        fail(c.line, QStringLiteral("container \"%1\" is no frame").arg(c.containerName));
                    found = true;
                    break;
                }
            }
            // Fails both when no such name exists and when it only appears later in the file.
            if (!found)
                fail(c.line,
                    QStringLiteral("container \"%1\" is not a frame listed earlier").arg(c.containerName));
        }
    }

    FormDef m_def;
    Section m_section = Section::None;
    QSet<QString> m_keys;
    bool m_formSeen = false;
    bool m_clientSeen = false;
    int m_formLine = 0;
};

} // namespace

std::optional<FormDef> parseWindowDefinition(
    const QString &text, const QString &source, DefinitionError *error)
{
    // Every helper reports errors by throwing ParseFailure, so parsing stops at the first error
    // and no partial FormDef is returned.
    try {
        Parser parser;
        FormDef def = parser.run(text);
        // Set after parsing; it is used only for messages.
        def.source = source;
        return def;
    } catch (const defvalues::ParseFailure &f) {
        if (error)
            *error = DefinitionError { f.line, f.message };
        return std::nullopt;
    }
}

std::optional<FormDef> loadWindowDefinition(const QString &path, DefinitionError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = DefinitionError { 0, QStringLiteral("cannot read: %1").arg(file.errorString()) };
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Reject bytes that are not UTF-8 instead of showing replacement characters.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = toUtf16(bytes);
    if (toUtf16.hasError()) {
        if (error)
            *error = DefinitionError { 0, QStringLiteral("not UTF-8 text") };
        return std::nullopt;
    }
    return parseWindowDefinition(text, path, error);
}

} // namespace rt
