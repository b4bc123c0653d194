#pragma once

#include <QString>
#include <cstdint>

namespace platform::imaging {

// A 32-bit result code of the imaging and OLE-style calls: negative means failure. Result codes
// are return values; a caller that wants an error raises PlatformError::fromResultCode itself,
// with resultCodeMeaning() as the text.
using HRESULT = int32_t;

namespace wic {

constexpr HRESULT hr(uint32_t code)
{
    return HRESULT(code);
}

} // namespace wic

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = wic::hr(0x80004001u);
constexpr HRESULT E_POINTER = wic::hr(0x80004003u);
constexpr HRESULT E_FAIL = wic::hr(0x80004005u);
constexpr HRESULT E_UNEXPECTED = wic::hr(0x8000FFFFu);
constexpr HRESULT E_INVALIDARG = wic::hr(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = wic::hr(0x8007000Eu);
constexpr HRESULT E_ACCESSDENIED = wic::hr(0x80070005u);
// Win32 file errors as result codes (facility 7): file not found, path not found.
constexpr HRESULT HRESULT_ERROR_FILE_NOT_FOUND = wic::hr(0x80070002u);
constexpr HRESULT HRESULT_ERROR_PATH_NOT_FOUND = wic::hr(0x80070003u);
constexpr HRESULT WINCODEC_ERR_WRONGSTATE = wic::hr(0x88982F04u);
constexpr HRESULT WINCODEC_ERR_VALUEOUTOFRANGE = wic::hr(0x88982F05u);
constexpr HRESULT WINCODEC_ERR_UNKNOWNIMAGEFORMAT = wic::hr(0x88982F07u);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDVERSION = wic::hr(0x88982F0Bu);
constexpr HRESULT WINCODEC_ERR_NOTINITIALIZED = wic::hr(0x88982F0Cu);
constexpr HRESULT WINCODEC_ERR_COMPONENTNOTFOUND = wic::hr(0x88982F50u);
constexpr HRESULT WINCODEC_ERR_BADIMAGE = wic::hr(0x88982F60u);
constexpr HRESULT WINCODEC_ERR_BADHEADER = wic::hr(0x88982F61u);
constexpr HRESULT WINCODEC_ERR_FRAMEMISSING = wic::hr(0x88982F62u);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT = wic::hr(0x88982F80u);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDOPERATION = wic::hr(0x88982F81u);
constexpr HRESULT WINCODEC_ERR_INSUFFICIENTBUFFER = wic::hr(0x88982F8Cu);

inline bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
inline bool FAILED(HRESULT result)
{
    return result < 0;
}

// The description of a result code, in plain words ("The image is corrupt or truncated."); a code
// this layer does not know gets a generic text. Never empty.
QString resultCodeMeaning(HRESULT result);

} // namespace platform::imaging
