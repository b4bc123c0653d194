/*
 * Tests how PlatformError builds errors: from a result code, whose description names the code in
 * hexadecimal and then the optional text, and from named constructors that carry their fixed error
 * numbers and a description that is not empty.
 */
#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

using platform::PlatformError;

TEST(PlatformError, ResultCodeTextNamesTheCodeInHexadecimal)
{
    // The cast makes this code negative as an int32_t, yet the description shows its bit pattern
    // as eight upper-case hex digits with no minus sign.
    const PlatformError error
        = PlatformError::fromResultCode(int32_t(0x88982F50), QStringLiteral("component not found"));
    EXPECT_EQ(error.number(), PlatformError::ResultCode);
    EXPECT_EQ(error.resultCode(), int32_t(0x88982F50));
    EXPECT_EQ(error.description(), QStringLiteral("Result code 0x88982F50: component not found"));
    // With no text the description stops after the code, with no trailing colon.
    EXPECT_EQ(PlatformError::fromResultCode(int32_t(0x80004005)).description(),
        QStringLiteral("Result code 0x80004005"));
}

TEST(PlatformError, NamedErrorsCarryTheirNumbers)
{
    EXPECT_EQ(PlatformError::overflow().number(), PlatformError::Overflow);
    EXPECT_EQ(PlatformError::subscriptOutOfRange().number(), PlatformError::SubscriptOutOfRange);
    EXPECT_EQ(PlatformError::typeMismatch().number(), PlatformError::TypeMismatch);
    EXPECT_FALSE(PlatformError::overflow().description().isEmpty());
}
