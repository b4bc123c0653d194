#pragma once

// The clipboard, on the desktop's clipboard (QClipboard), so that other programs can paste what
// we copy. Needs a QGuiApplication; without one OpenClipboard fails. One thread.
//
// What each format is offered as, once SetClipboardData has taken it:
//   CF_DIB   (8):  "application/x-dib", the block's bytes unchanged (our own code reads it back);
//   CF_DIBV5 (17): "application/x-dibv5", likewise;
//   either DIB, when its bytes are a valid packed DIB: "image/bmp" (a BITMAPFILEHEADER followed
//                  by the block) and the picture itself (QMimeData::setImageData, which the
//                  desktop hands to other programs as PNG and the other image types it knows).
//                  With both DIBs set, the picture comes from the CF_DIBV5 block, whose header
//                  says how alpha is meant;
//   any other format n: "application/x-clipboard-format-n", the bytes unchanged.

#include "platform/desktop/global_memory.h"

#include <QString>
#include <cstdint>

namespace platform::desktop {

using HWND = uintptr_t;

constexpr uint32_t CF_DIB = 8;
constexpr uint32_t CF_DIBV5 = 17;

// Opens the clipboard for this program; owner may be 0 (no window). Fails while it is open
// already (also by ourselves: opens do not nest), or without a QGuiApplication.
bool OpenClipboard(HWND owner);
// Empties the desktop clipboard and frees the blocks it held; needs the clipboard open. After it,
// this program owns the clipboard until it closes.
bool EmptyClipboard();
// Hands a block to the clipboard: on success the block belongs to the clipboard (GlobalFree on it
// fails; the clipboard frees it when emptied) and the handle is returned; null on failure, the
// block still the caller's. Needs the clipboard open and emptied since it was opened. Also with
// owner 0: the data is taken, so that a control without a window of its own can copy.
// Setting the same format twice in one opening replaces the first block (freed).
HGLOBAL SetClipboardData(uint32_t format, HGLOBAL memory);
bool CloseClipboard();
// The block of a format (the clipboard's, not to be freed); needs the clipboard open. Data that
// another program put on the desktop clipboard in our raw mime types comes back as a new block.
HGLOBAL GetClipboardData(uint32_t format);
bool IsClipboardFormatAvailable(uint32_t format);

// The mime type that carries a format's raw bytes.
QString clipboardMimeType(uint32_t format);

} // namespace platform::desktop
