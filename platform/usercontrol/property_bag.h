#pragma once

#include "platform/core/platform_error.h"
#include "platform/picture/std_picture.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::usercontrol {

/**
 * The saved properties of one user-control instance: key/value pairs in the order they were
 * written, keys matched without regard to case (window definitions store them in lower case, the
 * controls ask in mixed case). A value equal to its default is never stored, so a bag holds only
 * what differs from a new instance. Values are QVariants: numbers, strings, booleans, and picture
 * objects (a QVariant holding a platform::StdPicturePtr).
 *
 * Owned by whoever saves or restores the instance (the form's loader, a test); one thread.
 */
class PropertyBag
{
public:
    PropertyBag() = default;

    // The stored value of name, or defaultValue when the bag has no such key. A key stored as
    // unreadable (writeUnreadable) raises its error here.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    // Stores value under name; when value equals defaultValue the key is removed instead, so that
    // a bag reused for a second save does not keep a stale value from the first.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());

    // Stores a key whose saved value could not be turned into a value (a picture whose data is
    // missing or corrupt): reading it raises error, so the reader fails at that key and loses
    // nothing else.
    void writeUnreadable(const QString &name, const PlatformError &error);

    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    qsizetype count() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Keys in writing order, spelled as first written.
    QStringList keys() const;
    void clear() { m_entries.clear(); }

    // True when a bag would store nothing for value against defaultValue: numbers compare by
    // value whatever their type, an invalid default matches an invalid value or a null picture,
    // a picture compares by identity.
    static bool equalsDefault(const QVariant &value, const QVariant &defaultValue);

private:
    qsizetype indexOf(const QString &name) const;

    struct Entry
    {
        QString key;
        QVariant value;
        std::optional<PlatformError> error;
    };
    std::vector<Entry> m_entries;
};

// Conversions of saved values to the field types of a control, with the platform's coercion
// rules: numbers and numeric texts (decimal, or &H hexadecimal) convert; True/False texts and
// booleans convert to numbers as -1/0; anything else raises PlatformError::typeMismatch(), a value
// outside the target range PlatformError::overflow().
int16_t variantToBoolean(const QVariant &value); // 0 or -1
float variantToSingle(const QVariant &value);
int32_t variantToLong(const QVariant &value); // rounds half to even
// A picture object, or none for an empty value; anything else is a type mismatch.
picture::StdPicturePtr variantToPicture(const QVariant &value);

} // namespace platform::usercontrol
