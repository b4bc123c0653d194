#pragma once

// Layered windows: a window whose whole content is a picture with per-pixel alpha, given to it by
// UpdateLayeredWindow and shown over what lies behind it (a top-level layered window gets a
// translucent background). The window keeps the picture it was given, premultiplied, until the
// next update; layeredWindowImage reads it back. One thread.

#include "platform/desktop/window_handles.h"

#include <QImage>

class QWidget;

namespace platform::desktop {

using graphics::BLENDFUNCTION;
using graphics::COLORREF;

constexpr uint32_t ULW_COLORKEY = 0x1;
constexpr uint32_t ULW_ALPHA = 0x2;
constexpr uint32_t ULW_OPAQUE = 0x4;

// Shows size pixels of hdcSrc from pptSrc (null: 0, 0) on the window, which must have
// WS_EX_LAYERED, in place of everything the window and its children paint; places its client
// area at pptDst (null: where it is; a top-level window in screen coordinates, where its frame
// then lies around that point, a child in its parent's client coordinates) and resizes it to size
// (null: its size). With ULW_ALPHA each pixel is the source pixel (premultiplied; taken as opaque
// without AC_SRC_ALPHA) times SourceConstantAlpha / 255; ULW_OPAQUE ignores alpha; ULW_COLORKEY
// makes pixels of colour crKey transparent. hdcDst is not used (the desktop composes). As on the
// desktop, an update does not make the window repaint its own content; the new picture shows once
// the event loop runs. False, with nothing changed, for a window that is not layered or not
// alive, a source rectangle outside the source DC, a missing blend function with ULW_ALPHA, or
// unknown flags. hdcSrc null only moves and resizes.
bool UpdateLayeredWindow(HWND hwnd, HDC hdcDst, const POINT *pptDst, const SIZE *psize, HDC hdcSrc,
    const POINT *pptSrc, COLORREF crKey, const BLENDFUNCTION *pblend, uint32_t flags);

// The premultiplied picture the window shows now; null when it has none.
QImage layeredWindowImage(HWND hwnd);

namespace layeredwindow {
// For SetWindowLongA: prepares a widget to show a layered picture.
void makeLayered(QWidget *widget);
} // namespace layeredwindow

} // namespace platform::desktop
