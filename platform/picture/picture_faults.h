#pragma once

// The fault plan of the picture layer: a test arms an operation to answer a result code, so that
// every failure path of a caller runs on the real code.
//
//     pictureFaults().arm(PictureOp::Render, E_OUTOFMEMORY);
//
// The program never arms anything; tests clear the plan between cases.

#include "platform/core/fault_plan.h"
#include "platform/picture/std_picture.h"

namespace platform::picture {

enum class PictureOp {
    OleCreatePictureIndirect,
    Render, // StdPicture::Render
    OleTranslateColor,
};

using PictureFaultPlan = FaultPlan<PictureOp, HRESULT>;

// The one plan of the layer; arm(op) without a result arms E_FAIL.
PictureFaultPlan &pictureFaults();

} // namespace platform::picture
