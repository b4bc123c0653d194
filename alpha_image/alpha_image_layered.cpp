// AlphaImage: the layered-window painting. The composed picture, with its per-pixel alpha and the
// control's Opacity as constant alpha, becomes the whole content of a window (the control's own,
// or its container's when that is layered, after every paint; or any window a host names).

#include "alpha_image/alpha_image.h"

#include "platform/core/checked_convert.h"
#include "platform/desktop/layered_window.h"
#include "platform/desktop/window_handles.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_handles.h"

#include <exception>
#include <memory>

using namespace platform::graphics;
namespace desktop = platform::desktop;

namespace {

// The screen's DC goes back with ReleaseDC, not DeleteDC.
struct ScreenDcRelease
{
    void operator()(HDC dc) const { desktop::ReleaseDC(0, dc); }
};
using ScreenDcPtr = std::unique_ptr<DeviceContext, ScreenDcRelease>;

} // namespace

bool AlphaImage::GdipUpdateLayeredWindow(HWND hWnd)
{
    try {
        // Made layered first, whatever happens next; neither call's answer matters here.
        const int32_t exStyle = desktop::GetWindowLongA(hWnd, desktop::GWL_EXSTYLE);
        if ((exStyle & desktop::WS_EX_LAYERED) == 0)
            desktop::SetWindowLongA(hWnd, desktop::GWL_EXSTYLE, exStyle | desktop::WS_EX_LAYERED);

        // Released in reverse order: the selection, the bitmap, the memory DC, the screen's DC.
        const ScreenDcPtr screenDC(desktop::GetDC(0));
        HdcPtr memDC;
        if (screenDC)
            memDC.reset(CreateCompatibleDC(screenDC.get()));
        HBitmapPtr bitmap;
        // Also without a composed bitmap (never painted yet) this fails, and nothing is recorded.
        if (!memDC || GdipCreateHBITMAPFromBitmap(m_ComposedBitmap.get(), outPtr(bitmap), 0) != GpStatus::Ok)
            return false;
        const SelectionGuard selection(memDC.get(), bitmap.get());
        if (!selection)
            return false;
        RECT rect {};
        desktop::GetClientRect(hWnd, &rect);
        POINT corners[2] = { { rect.left, rect.top }, { rect.right, rect.bottom } };
        desktop::MapWindowPoints(hWnd, desktop::GetParent(hWnd), corners, 2);
        const desktop::SIZE size { platform::checkedInt32(int64_t(corners[1].x) - corners[0].x),
            platform::checkedInt32(int64_t(corners[1].y) - corners[0].y) };
        // Opacity x 255 in single precision, a half to even; beyond a byte is an overflow.
        const float alpha = m_Opacity * 255.0f;
        const BLENDFUNCTION blend { AC_SRC_OVER, 0, platform::roundToByte(double(alpha)), AC_SRC_ALPHA };
        const POINT source { 0, 0 };
        // The window's answer is not looked at: the picture has been handed over.
        desktop::UpdateLayeredWindow(
            hWnd, screenDC.get(), &corners[0], &size, memDC.get(), &source, 0, &blend, desktop::ULW_ALPHA);
        return true;
    } catch (const std::exception &) {
        pvRecordError("GdipUpdateLayeredWindow");
    }
    return false;
}
