#pragma once

// The fault plan of the imaging layer: a test arms a call to answer a result code and change
// nothing, so that every failure path of the callers runs on the real code.
//
//     wicFaults().arm(WicOp::CreateImagingFactory, E_OUTOFMEMORY, { .times = 2 });
//
// Armed with kWicNullObject, a call that hands out an object (a factory, decoder, frame, converter
// or scaler) answers S_OK with no object. The program never arms anything; tests clear the plan
// between cases.

#include "platform/core/fault_plan.h"
#include "platform/imaging/wic_result.h"

namespace platform::imaging {

enum class WicOp {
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

inline constexpr HRESULT kWicNullObject = S_OK;

using WicFaultPlan = FaultPlan<WicOp, HRESULT>;

// The one plan of the layer; arm(op) without a result arms E_FAIL.
WicFaultPlan &wicFaults();

} // namespace platform::imaging
