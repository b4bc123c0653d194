#include "platform/usercontrol/property_bag.h"

#include "platform/core/checked_convert.h"

#include <cmath>
#include <limits>
#include <optional>

namespace platform::usercontrol {

namespace {

bool isNumericType(const QVariant &value)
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

// A saved value read as a number the way the platform coerces it; nullopt when it is no number.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (isNumericType(value))
        return value.toDouble();
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return -1.0;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0.0;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        // &HFF00FF& style: hexadecimal, an optional trailing & (Long) as the window data writes it
        QString digits = text.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        bool ok = false;
        const qulonglong bits = digits.toULongLong(&ok, 16);
        if (!ok || digits.isEmpty() || bits > 0xFFFFFFFFull)
            return std::nullopt;
        // eight hex digits are a 32-bit pattern, so &HFFFFFFFF& is -1
        return digits.size() > 4 || bits > 0xFFFF ? double(int32_t(uint32_t(bits))) : double(int16_t(bits));
    }
    bool ok = false;
    const double number = text.toDouble(&ok); // C locale: the window data is locale-free
    // "nan" and "inf" are no numbers in the window data, whatever the C library accepts
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double requireNumber(const QVariant &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        throw PlatformError::typeMismatch();
    return *number;
}

// A QVariant holding a picture object reference that refers to nothing.
bool isNullPicture(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<picture::StdPicturePtr>()
        && !value.value<picture::StdPicturePtr>();
}

} // namespace

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    const qsizetype at = indexOf(name);
    if (at < 0)
        return defaultValue;
    const Entry &entry = m_entries.at(size_t(at));
    if (entry.error)
        throw *entry.error;
    return entry.value;
}

void PropertyBag::writeUnreadable(const QString &name, const PlatformError &error)
{
    const qsizetype at = indexOf(name);
    if (at >= 0)
        m_entries[size_t(at)] = Entry { m_entries[size_t(at)].key, QVariant(), error };
    else
        m_entries.push_back(Entry { name, QVariant(), error });
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    const qsizetype at = indexOf(name);
    if (equalsDefault(value, defaultValue)) {
        if (at >= 0)
            m_entries.erase(m_entries.begin() + at);
        return;
    }
    if (at >= 0)
        m_entries[size_t(at)] = Entry { m_entries[size_t(at)].key, value, std::nullopt };
    else
        m_entries.push_back(Entry { name, value, std::nullopt });
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.key);
    return result;
}

bool PropertyBag::equalsDefault(const QVariant &value, const QVariant &defaultValue)
{
    if (!defaultValue.isValid())
        return !value.isValid() || isNullPicture(value);
    if (!value.isValid())
        return false;
    if (isNumericType(value) && isNumericType(defaultValue))
        return value.toDouble() == defaultValue.toDouble();
    if (value.metaType() == QMetaType::fromType<picture::StdPicturePtr>()) {
        // pictures compare by identity; QVariant cannot compare a type without operator== itself
        return defaultValue.metaType() == value.metaType()
            && value.value<picture::StdPicturePtr>() == defaultValue.value<picture::StdPicturePtr>();
    }
    return value == defaultValue;
}

qsizetype PropertyBag::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key.compare(name, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

int16_t variantToBoolean(const QVariant &value)
{
    return requireNumber(value) != 0.0 ? int16_t(-1) : int16_t(0);
}

float variantToSingle(const QVariant &value)
{
    return toSingle(requireNumber(value));
}

int32_t variantToLong(const QVariant &value)
{
    return roundToInt32(requireNumber(value));
}

picture::StdPicturePtr variantToPicture(const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    if (value.metaType() != QMetaType::fromType<picture::StdPicturePtr>())
        throw PlatformError::typeMismatch();
    return value.value<picture::StdPicturePtr>();
}

} // namespace platform::usercontrol
