#pragma once

// The fault plan of the graphics layer: a test arms an operation to fail, so that every failure
// path of a caller runs on the real code. A GDI+ call answers the armed status; a GDI call answers
// its own failure value (a null handle, false, 0) whatever status was armed.
//
//     graphicsFaults().arm(GraphicsOp::GdipCreateBitmapFromScan0, GpStatus::OutOfMemory, { .skip = 1 });
//
// The program never arms anything; tests clear the plan between cases.

#include "platform/core/fault_plan.h"
#include "platform/graphics/gdiplus.h"

namespace platform::graphics {

// One value per operation that can be made to fail, spelled as the function is.
enum class GraphicsOp {
    // GDI+
    GdiplusStartup,
    GdipCreateBitmapFromScan0,
    GdipCloneBitmapAreaI,
    GdipCreateBitmapFromHICON,
    GdipCreateBitmapFromHBITMAP,
    GdipCreateHBITMAPFromBitmap,
    GdipCreateBitmapFromFile,
    GdipCreateBitmapFromStream,
    GdipDisposeImage,
    GdipGetImageDimension,
    GdipGetImageWidth,
    GdipGetImageHeight,
    GdipGetImagePixelFormat,
    GdipBitmapGetPixel,
    GdipBitmapSetPixel,
    GdipBitmapLockBits,
    GdipBitmapUnlockBits,
    GdipCreateImageAttributes,
    GdipDisposeImageAttributes,
    GdipSetImageAttributesColorKeys,
    GdipSetImageAttributesColorMatrix,
    GdipCreateFromHDC,
    GdipGetImageGraphicsContext,
    GdipDeleteGraphics,
    GdipSetInterpolationMode,
    GdipGetInterpolationMode,
    GdipSetPixelOffsetMode,
    GdipSetSmoothingMode,
    GdipRotateWorldTransform,
    GdipTranslateWorldTransform,
    GdipScaleWorldTransform,
    GdipResetWorldTransform,
    GdipGetWorldTransformElements,
    GdipGraphicsClear,
    GdipDrawImageRectRect,
    // GDI
    CreateCompatibleDC,
    DeleteDC,
    createImageDC,
    createScreenDC,
    SelectObject,
    DeleteObject,
    CreateDIBSection,
    CreateBitmap,
    CreateCompatibleBitmap,
    GetDIBits,
    CreateSolidBrush,
    FillRect,
    CreatePen,
    LineTo,
    StretchBlt,
    AlphaBlend,
    CreateIconIndirect,
    DestroyIcon,
    GetIconInfo,
    DrawIconEx,
    createEnhMetaFile,
    createMetaFile,
    DeleteEnhMetaFile,
    PlayEnhMetaFile,
};

using GraphicsFaultPlan = FaultPlan<GraphicsOp, GpStatus>;

// The one plan of the layer; arm(op) without a status arms GpStatus::GenericError.
GraphicsFaultPlan &graphicsFaults();

} // namespace platform::graphics
