#pragma once

#include "platform/core/platform_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <variant>
#include <vector>

namespace rt {

// One value of a user-control instance's saved properties as written in a window definition.
// A picture is carried as the Qt resource path it names; turning it into a picture object is the
// business of whoever reads the bag (the user-control framework).
struct BagValue
{
    enum class Kind { Integer, Float, String, Picture };
    Kind kind = Kind::String;
    qint64 integer = 0; // Kind::Integer
    double real = 0.0; // Kind::Float
    QString text; // Kind::String, or the resource path for Kind::Picture

    static BagValue fromInteger(qint64 v);
    static BagValue fromFloat(double v);
    static BagValue fromString(const QString &s);
    static BagValue fromPicturePath(const QString &path);

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    // Integer -> qlonglong, Float -> double, String and Picture -> QString.
    QVariant toVariant() const;
    bool operator==(const BagValue &other) const = default;
};

/**
 * The saved properties of one user-control instance: key/value pairs in the order they were
 * first written, keys matched without regard to case (window definitions store them in lower
 * case, the controls ask in mixed case), each spelled as first written.
 *
 * Two sides write it. The window-definition reader sets typed values (set, find, value); a control
 * reads and writes QVariants (ReadProperty, WriteProperty): numbers, strings, booleans and picture
 * objects. A value a control writes equal to its default is never stored, so a bag holds only what
 * differs from a new instance.
 *
 * A plain value type, owned by whoever saves or restores the instance (the form's loader, the
 * user-control framework, a test); one thread.
 */
class PropertyBag
{
public:
    // --- the control's side ---

    // The stored value of name (a definition's value as BagValue::toVariant gives it), or
    // defaultValue when the bag has no such key. A key stored as unreadable (writeUnreadable)
    // raises its error here.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    // Stores value under name; when value equals defaultValue the key is removed instead, so that
    // a bag reused for a second save does not keep a stale value from the first.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());
    // Stores a key whose saved value could not be turned into a value (a picture whose data is
    // missing or corrupt): reading it raises error, so the reader fails at that key and loses
    // nothing else.
    void writeUnreadable(const QString &name, const platform::PlatformError &error);

    // True when a bag would store nothing for value against defaultValue: numbers compare by
    // value whatever their type; an invalid default matches an invalid value or an empty value of
    // a type of our own (a picture reference that refers to nothing); other values, pictures
    // among them (by identity), compare with QVariant's equality.
    static bool equalsDefault(const QVariant &value, const QVariant &defaultValue);

    // --- the window definition's side ---

    // Stores value under key, replacing a value stored under the same key in any case.
    void set(const QString &key, const BagValue &value);
    // The value as a window definition set it; nullptr when the key is absent or its value was
    // written by a control.
    const BagValue *find(const QString &key) const;
    // The value as find gives it, or defaultValue.
    BagValue value(const QString &key, const BagValue &defaultValue = {}) const;

    // --- both ---

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    bool remove(const QString &key);
    void clear() { m_entries.clear(); }
    // Keys in writing order, spelled as first written.
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    // Set by a window definition, written by a control, or unreadable.
    using Value = std::variant<BagValue, QVariant, platform::PlatformError>;
    struct Entry
    {
        QString key;
        Value value;
    };
    int indexOf(const QString &key) const;
    // Replaces the value under key, keeping its place and first spelling, or appends it.
    void store(const QString &key, Value value);

    std::vector<Entry> m_entries;
};

// True for a QVariant holding a number or a boolean.
bool isNumericVariant(const QVariant &value);

} // namespace rt
