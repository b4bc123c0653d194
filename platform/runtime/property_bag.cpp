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

int PropertyBag::indexOf(const QString &key) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool PropertyBag::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

const BagValue *PropertyBag::find(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : &m_entries[size_t(i)].value;
}

BagValue PropertyBag::value(const QString &key, const BagValue &defaultValue) const
{
    const BagValue *v = find(key);
    return v ? *v : defaultValue;
}

void PropertyBag::set(const QString &key, const BagValue &value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[size_t(i)].value = value;
    else
        m_entries.push_back({ key, value });
}

bool PropertyBag::remove(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    m_entries.erase(m_entries.begin() + i);
    return true;
}

QStringList PropertyBag::keys() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.key;
    return out;
}

} // namespace rt
