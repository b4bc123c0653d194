#pragma once

// Test-only: lets a test make one imaging call fail, so that every failure path of the callers
// runs on the real code. The program itself never includes this header.

#include "platform/imaging/wic_result.h"

namespace platform::imaging {

enum class WicOperation {
    CreateImagingFactory,
    CreateDecoderFromFilename,
    CreateDecoderFromStream,
    GetFrameCount,
    GetFrame,
    GetSize,
    CreateFormatConverter,
    FormatConverterInitialize,
    CreateBitmapScaler,
    BitmapScalerInitialize,
    CopyPixels,
};

// The next `times` calls of the operation answer `result` and change nothing.
void injectWicFailure(WicOperation operation, HRESULT result, int times = 1);
// The next call of an operation that hands out an object answers S_OK with no object (a null
// decoder, frame, converter, scaler or factory).
void injectWicNullResult(WicOperation operation);
void clearWicFaults();

namespace wicfault {

// Used by the layer itself: true when the call is to fail, with *result set (S_OK for a null
// object result).
bool take(WicOperation operation, HRESULT *result);

} // namespace wicfault

} // namespace platform::imaging
