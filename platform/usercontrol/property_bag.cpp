#include "platform/usercontrol/property_bag.h"

#include "platform/core/checked_convert.h"

#include <cmath>
#include <limits>
#include <optional>

namespace platform::usercontrol {

namespace {

// A saved value read as a number the way the platform coerces it; nullopt when it is no number.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (rt::isNumericVariant(value))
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

} // namespace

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
