/*
 * Gives each result code this layer defines its own fixed English sentence and any other code a
 * generic one chosen by its sign alone, so the text is never empty.
 */
#include "platform/imaging/wic_result.h"

namespace platform::imaging {

QString resultCodeMeaning(HRESULT result)
{
    switch (result) {
    case S_OK:
        return QStringLiteral("The operation completed successfully.");
    // S_FALSE is positive, so without this case it would read as the generic success.
    case S_FALSE:
        return QStringLiteral("The operation completed with nothing to do.");
    case E_NOTIMPL:
        return QStringLiteral("The operation is not implemented.");
    case E_POINTER:
        return QStringLiteral("A required pointer is null.");
    case E_FAIL:
        return QStringLiteral("Unspecified failure.");
    case E_UNEXPECTED:
        return QStringLiteral("Catastrophic failure.");
    case E_INVALIDARG:
        return QStringLiteral("The parameter is incorrect.");
    case E_OUTOFMEMORY:
        return QStringLiteral("Not enough memory is available to complete this operation.");
    case E_ACCESSDENIED:
        return QStringLiteral("Access is denied.");
    // These two are Win32 file errors carried as result codes, so they keep the file-error
    // wording.
    case HRESULT_ERROR_FILE_NOT_FOUND:
        return QStringLiteral("The system cannot find the file specified.");
    case HRESULT_ERROR_PATH_NOT_FOUND:
        return QStringLiteral("The system cannot find the path specified.");
    case WINCODEC_ERR_WRONGSTATE:
        return QStringLiteral("The imaging component is in the wrong state for this operation.");
    case WINCODEC_ERR_VALUEOUTOFRANGE:
        return QStringLiteral("The value is out of range.");
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
        return QStringLiteral("The image format is unknown.");
    case WINCODEC_ERR_UNSUPPORTEDVERSION:
        return QStringLiteral("The imaging component version is not supported.");
    case WINCODEC_ERR_NOTINITIALIZED:
        return QStringLiteral("The imaging component is not initialized.");
    case WINCODEC_ERR_COMPONENTNOTFOUND:
        return QStringLiteral("No imaging component could decode this image.");
    // Given both to bytes that do not decode and to files cut short, hence both words in the text.
    case WINCODEC_ERR_BADIMAGE:
        return QStringLiteral("The image is corrupt or truncated.");
    case WINCODEC_ERR_BADHEADER:
        return QStringLiteral("The image header is unrecognized.");
    case WINCODEC_ERR_FRAMEMISSING:
        return QStringLiteral("The requested frame does not exist in the image.");
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
        return QStringLiteral("The pixel format is not supported.");
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
        return QStringLiteral("The operation is not supported.");
    case WINCODEC_ERR_INSUFFICIENTBUFFER:
        return QStringLiteral("The buffer is too small for the pixels requested.");
    // Codes not listed: the sign alone decides, so wic::hr(0x8007000Fu), negative as a signed
    // 32-bit value, reads as failed, while a positive code such as 2 reads as succeeded.
    default:
        return FAILED(result) ? QStringLiteral("The operation failed.")
                              : QStringLiteral("The operation succeeded.");
    }
}

} // namespace platform::imaging
