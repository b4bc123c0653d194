// AlphaImage: the clipboard export. A picture, converted as the control converts its own, goes to
// the clipboard as a 32-bpp device-independent bitmap that keeps its alpha (not premultiplied),
// rows top-down: CF_DIB with a BITMAPINFOHEADER and three colour masks, or CF_DIBV5 with a
// BITMAPV5HEADER that adds an alpha mask. The key colour is not applied: pixels of that colour go
// out as they are.

#include "alpha_image/alpha_image.h"

#include "platform/core/checked_convert.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/global_memory.h"
#include "platform/graphics/gdiplus.h"
#include "platform/graphics/graphics_handles.h"

#include <cstddef>
#include <cstring>
#include <exception>

using namespace platform::graphics;
namespace desktop = platform::desktop;

namespace {

constexpr uint32_t kRedMask = 0x00FF0000;
constexpr uint32_t kGreenMask = 0x0000FF00;
constexpr uint32_t kBlueMask = 0x000000FF;
constexpr uint32_t kAlphaMask = 0xFF000000;

// The version 5 header; every field after the masks stays 0 here (no colour space, end points,
// gamma, intent or profile).
struct BITMAPV5HEADER
{
    uint32_t bV5Size;
    int32_t bV5Width;
    int32_t bV5Height;
    uint16_t bV5Planes;
    uint16_t bV5BitCount;
    uint32_t bV5Compression;
    uint32_t bV5SizeImage;
    int32_t bV5XPelsPerMeter;
    int32_t bV5YPelsPerMeter;
    uint32_t bV5ClrUsed;
    uint32_t bV5ClrImportant;
    uint32_t bV5RedMask;
    uint32_t bV5GreenMask;
    uint32_t bV5BlueMask;
    uint32_t bV5AlphaMask;
    uint32_t bV5CSType;
    int32_t bV5Endpoints[9];
    uint32_t bV5GammaRed;
    uint32_t bV5GammaGreen;
    uint32_t bV5GammaBlue;
    uint32_t bV5Intent;
    uint32_t bV5ProfileData;
    uint32_t bV5ProfileSize;
    uint32_t bV5Reserved;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the block layout needs the 40-byte header");
static_assert(sizeof(BITMAPV5HEADER) == 124, "the block layout needs the 124-byte header");

constexpr int32_t kDibHeaderBytes = int32_t(sizeof(BITMAPINFOHEADER)) + 3 * 4; // header and masks
constexpr int32_t kDibV5HeaderBytes = int32_t(sizeof(BITMAPV5HEADER));

// The header bytes of the block (masks included for CF_DIB) for the locked pixels.
void writeHeader(uint8_t *block, uint32_t format, int32_t width, int32_t height, int32_t imageSize)
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height; // rows top-down
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_BITFIELDS;
    header.biSizeImage = uint32_t(imageSize);
    if (format == desktop::CF_DIBV5) {
        // The version 5 header begins with the same 40 bytes, then holds the masks itself.
        static_assert(offsetof(BITMAPV5HEADER, bV5RedMask) == sizeof(BITMAPINFOHEADER));
        BITMAPV5HEADER v5Header {};
        std::memcpy(&v5Header, &header, sizeof(header));
        v5Header.bV5Size = sizeof(BITMAPV5HEADER);
        v5Header.bV5RedMask = kRedMask;
        v5Header.bV5GreenMask = kGreenMask;
        v5Header.bV5BlueMask = kBlueMask;
        v5Header.bV5AlphaMask = kAlphaMask;
        desktop::RtlMoveMemory(block, &v5Header, sizeof(v5Header));
        return;
    }
    const uint32_t masks[3] = { kRedMask, kGreenMask, kBlueMask };
    desktop::RtlMoveMemory(block, &header, sizeof(header));
    desktop::RtlMoveMemory(block + sizeof(header), masks, sizeof(masks));
}

} // namespace

bool AlphaImage::GdipSetClipboardDib(const StdPicturePtr &oPic)
{
    return pvSetClipboardDib(oPic, desktop::CF_DIB, "GdipSetClipboardDib");
}

bool AlphaImage::GdipSetClipboardDibV5(const StdPicturePtr &oPic)
{
    return pvSetClipboardDib(oPic, desktop::CF_DIBV5, "GdipSetClipboardDibV5");
}

bool AlphaImage::pvSetClipboardDib(const StdPicturePtr &oPic, uint32_t lFormat, const char *sProcName)
{
    // Released after the block below, the bitmap before the attributes.
    GpImageAttributesPtr attributes; // made by the conversion, never applied here
    GpBitmapPtr bitmap;
    bool result = false;
    BitmapData data {};
    desktop::HGLOBAL memory = nullptr;
    bool clipboardOpen = false;

    try {
        const int32_t maskColor = MaskColor();
        if (pvPreparePicture(oPic, maskColor, bitmap, attributes)
            && GdipBitmapLockBits(bitmap.get(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data)
                == GpStatus::Ok) {
            const int32_t width = platform::checkedInt32(data.Width);
            const int32_t height = platform::checkedInt32(data.Height);
            const int32_t imageSize = platform::checkedInt32(int64_t(data.Stride) * height);
            const int32_t headerSize = lFormat == desktop::CF_DIBV5 ? kDibV5HeaderBytes : kDibHeaderBytes;
            const int32_t blockSize = platform::checkedInt32(int64_t(imageSize) + headerSize);
            // rows stored bottom-up would make a negative size: no block for them
            if (imageSize >= 0)
                memory = desktop::GlobalAlloc(
                    desktop::GMEM_MOVEABLE | desktop::GMEM_DDESHARE, size_t(blockSize));
            auto *block = memory ? static_cast<uint8_t *>(desktop::GlobalLock(memory)) : nullptr;
            if (block) {
                writeHeader(block, lFormat, width, height, imageSize);
                desktop::RtlMoveMemory(block + headerSize, data.Scan0, size_t(imageSize));
                desktop::GlobalUnlock(memory);
                clipboardOpen = desktop::OpenClipboard(hWnd());
                if (clipboardOpen && desktop::EmptyClipboard()
                    && desktop::SetClipboardData(lFormat, memory)) {
                    memory = nullptr; // the clipboard's from now on
                    result = true;
                }
            }
        }
    } catch (const std::exception &) {
        pvRecordError(sProcName);
        result = false;
    }

    if (clipboardOpen)
        desktop::CloseClipboard();
    if (memory)
        desktop::GlobalFree(memory);
    if (data.Scan0)
        GdipBitmapUnlockBits(bitmap.get(), &data);
    return result;
}
