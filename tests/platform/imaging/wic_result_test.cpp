/*
 * Checks resultCodeMeaning, which turns an HRESULT into readable text. Every listed failing code
 * must map to its own text, and an unlisted failing code must map to a separate, non-empty text.
 * PlatformError::fromResultCode must then carry both the code and that text.
 */
#include "platform/core/platform_error.h"
#include "platform/imaging/wic_result.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace platform::imaging;

namespace {

TEST(ResultCodeMeaning, EveryKnownFailingCodeHasItsOwnText)
{
    const HRESULT codes[] = { E_NOTIMPL, E_POINTER, E_FAIL, E_UNEXPECTED, E_INVALIDARG, E_OUTOFMEMORY,
        E_ACCESSDENIED, HRESULT_ERROR_FILE_NOT_FOUND, HRESULT_ERROR_PATH_NOT_FOUND, WINCODEC_ERR_WRONGSTATE,
        WINCODEC_ERR_VALUEOUTOFRANGE, WINCODEC_ERR_UNKNOWNIMAGEFORMAT, WINCODEC_ERR_UNSUPPORTEDVERSION,
        WINCODEC_ERR_NOTINITIALIZED, WINCODEC_ERR_COMPONENTNOTFOUND, WINCODEC_ERR_BADIMAGE,
        WINCODEC_ERR_BADHEADER, WINCODEC_ERR_FRAMEMISSING, WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT,
        WINCODEC_ERR_UNSUPPORTEDOPERATION, WINCODEC_ERR_INSUFFICIENTBUFFER };
    QSet<QString> texts;
    for (const HRESULT code : codes) {
        EXPECT_TRUE(FAILED(code));
        texts.insert(resultCodeMeaning(code));
    }
    // The set drops duplicates, so its size equals the array's length only if no two codes share a
    // text.
    EXPECT_EQ(texts.size(), int(std::size(codes)));
    // An unlisted failing code still gets a text, but not one that any known code uses.
    EXPECT_FALSE(texts.contains(resultCodeMeaning(HRESULT(0x80001234u))));
    EXPECT_FALSE(resultCodeMeaning(HRESULT(0x80001234u)).isEmpty());
}

TEST(ResultCodeMeaning, BecomesThePlatformErrorDescription)
{
    const auto error = platform::PlatformError::fromResultCode(
        WINCODEC_ERR_BADIMAGE, resultCodeMeaning(WINCODEC_ERR_BADIMAGE));
    EXPECT_EQ(error.resultCode(), WINCODEC_ERR_BADIMAGE);
    // The description holds the code in hexadecimal as well as the meaning text.
    EXPECT_TRUE(error.description().contains(QStringLiteral("0x88982F60")));
    EXPECT_TRUE(error.description().contains(QStringLiteral("corrupt")));
}

} // namespace
