#include "platform/core/platform_error.h"

#include <cmath>
#include <limits>

namespace platform {

PlatformError::PlatformError(int32_t number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

PlatformError PlatformError::overflow()
{
    return PlatformError(Overflow, QStringLiteral("Overflow"));
}

PlatformError PlatformError::subscriptOutOfRange()
{
    return PlatformError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

PlatformError PlatformError::typeMismatch()
{
    return PlatformError(TypeMismatch, QStringLiteral("Type mismatch"));
}

PlatformError PlatformError::invalidProcedureCall()
{
    return PlatformError(InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

PlatformError PlatformError::objectRequired()
{
    return PlatformError(ObjectRequired, QStringLiteral("Object required"));
}

PlatformError PlatformError::fromResultCode(int32_t code, const QString &meaning)
{
    QString text = QStringLiteral("Result code 0x")
        + QStringLiteral("%1").arg(quint32(code), 8, 16, QLatin1Char('0')).toUpper();
    if (!meaning.isEmpty())
        text += QStringLiteral(": ") + meaning;
    PlatformError error(ResultCode, text);
    error.m_resultCode = code;
    return error;
}

namespace {

double roundHalfEvenChecked(double value, double lowest, double highest)
{
    if (std::isnan(value))
        throw PlatformError::overflow();
    const double rounded = std::nearbyint(value); // default rounding mode: half to even
    if (rounded < lowest || rounded > highest)
        throw PlatformError::overflow();
    return rounded;
}

} // namespace

int32_t roundToInt32(double value)
{
    return int32_t(roundHalfEvenChecked(value, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}

int16_t roundToInt16(double value)
{
    return int16_t(roundHalfEvenChecked(value, std::numeric_limits<int16_t>::min(),
                                        std::numeric_limits<int16_t>::max()));
}

uint8_t roundToByte(double value)
{
    return uint8_t(roundHalfEvenChecked(value, 0, 255));
}

float toSingle(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::isinf(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw PlatformError::overflow();
    return float(value);
}

} // namespace platform
