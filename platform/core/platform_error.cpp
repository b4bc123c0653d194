/*
 * Builds PlatformError values: each holds a number and its fixed English description, or, for a
 * result-code error, a text that shows the code in hex.
 */
#include "platform/core/platform_error.h"

namespace platform {

// The description is kept twice: once as a QString, and once converted to a std::string as the
// runtime_error's what().
PlatformError::PlatformError(int32_t number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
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

PlatformError PlatformError::fromResultCode(int32_t code, const QString &meaning)
{
    // The code is printed as unsigned, padded to eight upper-case hex digits, so -2147024882 gives
    // 0x8007000E.
    QString text = QStringLiteral("Result code 0x")
        + QStringLiteral("%1").arg(quint32(code), 8, 16, QLatin1Char('0')).toUpper();
    if (!meaning.isEmpty())
        text += QStringLiteral(": ") + meaning;
    PlatformError error(ResultCode, text);
    error.m_resultCode = code;
    return error;
}

} // namespace platform
