/*
 * Keeps a property bag as a list of entries with case-insensitive keys, each holding a BagValue
 * read from a window definition, a QVariant written by a control, or a PlatformError for a value
 * that could not be read. The definition's side fills it with set() and reads it with find() or
 * value(). A control reads with ReadProperty(), which turns a BagValue into a QVariant, and writes
 * with WriteProperty(), which drops a value equal to its default. Entries keep the order in which
 * they were first stored.
 */
#include "platform/runtime/property_bag.h"

namespace rt {

BagValue BagValue::fromInteger(qint64 v)
{
    BagValue b;
    b.kind = Kind::Integer;
    b.integer = v;
    return b;
}

BagValue BagValue::fromFloat(double v)
{
    BagValue b;
    b.kind = Kind::Float;
    b.real = v;
    return b;
}

BagValue BagValue::fromString(const QString &s)
{
    BagValue b;
    b.kind = Kind::String;
    b.text = s;
    return b;
}

BagValue BagValue::fromPicturePath(const QString &path)
{
    BagValue b;
    b.kind = Kind::Picture;
    b.text = path;
    return b;
}

QVariant BagValue::toVariant() const
{
    switch (kind) {
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(integer);
    case Kind::Float:
        return QVariant::fromValue<double>(real);
    case Kind::String:
    case Kind::Picture:
        return QVariant::fromValue(text);
    }
    return {};
}

bool isNumericVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// --- the control's side ---

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    // A missing key gives the caller's default. A stored error is rethrown, so the control sees
    // the failure only when it reads that property.
    const int at = indexOf(name);
    if (at < 0)
        return defaultValue;
    const Value &value = m_entries[size_t(at)].value;
    if (const auto *error = std::get_if<platform::PlatformError>(&value))
        throw *error;
    if (const auto *saved = std::get_if<BagValue>(&value))
        return saved->toVariant();
    return std::get<QVariant>(value);
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // A value equal to its default is removed rather than stored, so the bag keeps only values
    // that differ from their defaults.
    if (equalsDefault(value, defaultValue))
        remove(name);
    else
        store(name, value);
}

void PropertyBag::writeUnreadable(const QString &name, const platform::PlatformError &error)
{
    store(name, error);
}

bool PropertyBag::equalsDefault(const QVariant &value, const QVariant &defaultValue)
{
    // With no default, only an invalid value or an empty value of a user type counts as default.
    if (!defaultValue.isValid()) {
        if (!value.isValid())
            return true;
        // An empty value of a type of our own (a null picture reference) is no value either.
        const QMetaType type = value.metaType();
        return type.id() >= QMetaType::User && type.isEqualityComparable() && value == QVariant(type);
    }
    if (!value.isValid())
        return false;
    // Numbers compare by value across types: int 1 against double 1.0 gives 1.0 == 1.0, so they
    // are equal, and bool true against int 1 is equal too.
    if (isNumericVariant(value) && isNumericVariant(defaultValue))
        return value.toDouble() == defaultValue.toDouble();
    return value == defaultValue;
}

// --- the window definition's side ---

void PropertyBag::set(const QString &key, const BagValue &value)
{
    store(key, value);
}

const BagValue *PropertyBag::find(const QString &key) const
{
    const int at = indexOf(key);
    // Entries written by a control (QVariant) or by writeUnreadable give nullptr here, just as a
    // missing key does.
    return at < 0 ? nullptr : std::get_if<BagValue>(&m_entries[size_t(at)].value);
}

BagValue PropertyBag::value(const QString &key, const BagValue &defaultValue) const
{
    const BagValue *v = find(key);
    return v ? *v : defaultValue;
}

// --- both ---

bool PropertyBag::remove(const QString &key)
{
    const int at = indexOf(key);
    if (at < 0)
        return false;
    m_entries.erase(m_entries.begin() + at);
    return true;
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    result.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        result.append(entry.key);
    return result;
}

int PropertyBag::indexOf(const QString &key) const
{
    // A linear scan that returns the first key matching without case, or -1.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void PropertyBag::store(const QString &key, Value value)
{
    const int at = indexOf(key);
    // Overwriting keeps the entry's position and its first spelling of the key.
    if (at >= 0)
        m_entries[size_t(at)].value = std::move(value);
    else
        m_entries.push_back(Entry { key, std::move(value) });
}

} // namespace rt
