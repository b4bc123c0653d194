// AlphaImage: the layered-window painting. The composed picture, with its per-pixel alpha and the
// control's Opacity as constant alpha, becomes the whole content of a window (the control's own,
// or its container's when that is layered, after every paint; or any window a host names).

#include "alpha_image/alpha_image.h"

#include "platform/core/platform_error.h"
#include "platform/desktop/layered_window.h"
#include "platform/desktop/window_handles.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_objects.h"
#include "platform/graphics/gdiplus.h"

#include <exception>
#include <limits>

using namespace platform::graphics;
namespace desktop = platform::desktop;
using platform::PlatformError;

namespace {

int32_t checkedDifference(int32_t a, int32_t b)
{
    const int64_t difference = int64_t(a) - int64_t(b);
    if (difference < std::numeric_limits<int32_t>::min() || difference > std::numeric_limits<int32_t>::max())
        throw PlatformError::overflow();
    return int32_t(difference);
}

} // namespace

bool AlphaImage::GdipUpdateLayeredWindow(HWND hWnd)
{
    bool bResult = false;
    HDC hScreenDC = nullptr;
    HDC hMemDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hPrevBitmap = nullptr;

    try {
        // Made layered first, whatever happens next; neither call's answer matters here.
        const int32_t lExStyle = desktop::GetWindowLongA(hWnd, desktop::GWL_EXSTYLE);
        if ((lExStyle & desktop::WS_EX_LAYERED) == 0)
            desktop::SetWindowLongA(hWnd, desktop::GWL_EXSTYLE, lExStyle | desktop::WS_EX_LAYERED);

        hScreenDC = desktop::GetDC(0);
        if (hScreenDC)
            hMemDC = CreateCompatibleDC(hScreenDC);
        // Also without a composed bitmap (never painted yet) this fails, and nothing is recorded.
        if (hMemDC && GdipCreateHBITMAPFromBitmap(m_ComposedBitmap, &hBitmap, 0) == GpStatus::Ok) {
            hPrevBitmap = SelectObject(hMemDC, hBitmap);
            if (hPrevBitmap) {
                RECT uRect {};
                desktop::GetClientRect(hWnd, &uRect);
                POINT aCorners[2] = { { uRect.left, uRect.top }, { uRect.right, uRect.bottom } };
                desktop::MapWindowPoints(hWnd, desktop::GetParent(hWnd), aCorners, 2);
                const desktop::SIZE uSize { checkedDifference(aCorners[1].x, aCorners[0].x),
                    checkedDifference(aCorners[1].y, aCorners[0].y) };
                // Opacity x 255 in single precision, a half to even; beyond a byte is an overflow.
                const float sngAlpha = m_Opacity * 255.0f;
                const BLENDFUNCTION uBlend { AC_SRC_OVER, 0, platform::roundToByte(double(sngAlpha)),
                    AC_SRC_ALPHA };
                const POINT uSource { 0, 0 };
                // The window's answer is not looked at: the picture has been handed over.
                desktop::UpdateLayeredWindow(
                    hWnd, hScreenDC, &aCorners[0], &uSize, hMemDC, &uSource, 0, &uBlend, desktop::ULW_ALPHA);
                bResult = true;
            }
        }
    } catch (const std::exception &) {
        pvRecordError("GdipUpdateLayeredWindow");
        bResult = false;
    }

    if (hBitmap) {
        if (hPrevBitmap)
            SelectObject(hMemDC, hPrevBitmap);
        DeleteObject(hBitmap);
    }
    if (hMemDC)
        DeleteDC(hMemDC);
    if (hScreenDC)
        desktop::ReleaseDC(0, hScreenDC);
    return bResult;
}
