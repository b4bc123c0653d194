#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace platform {

// The one exception type the platform raises for a run-time error (overflow, subscript out of
// range, a failing imaging result code, ...). Status codes of the graphics family are plain return
// values and never become a PlatformError. Procedures that catch errors record description().
class PlatformError : public std::runtime_error
{
public:
    // Run-time error numbers the callers rely on.
    enum Number : int32_t {
        InvalidProcedureCall = 5,
        Overflow = 6,
        OutOfMemory = 7,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        ObjectRequired = 424,
        // A failing result code of an imaging or OLE call; resultCode() holds the code.
        ResultCode = -1,
    };

    PlatformError(int32_t number, const QString &description);

    int32_t number() const { return m_number; }
    // For Number::ResultCode: the failing 32-bit result code (negative).
    int32_t resultCode() const { return m_resultCode; }
    const QString &description() const { return m_description; }

    static PlatformError overflow();
    static PlatformError subscriptOutOfRange();
    static PlatformError typeMismatch();
    static PlatformError invalidProcedureCall();
    // "Result code 0x8007000E: <what it means>" for a failing result code.
    static PlatformError fromResultCode(int32_t code, const QString &meaning = QString());

private:
    int32_t m_number;
    int32_t m_resultCode = 0;
    QString m_description;
};

} // namespace platform
