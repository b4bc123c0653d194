#pragma once

// Internal to the graphics layer: pixel helpers shared by the GDI drawing, blits, icons and the
// picture objects.

#include "platform/graphics/gdi_objects.h"

namespace platform::graphics::detail {

// Puts overlay (ARGB32_Premultiplied) onto the DC's rectangle (user coordinates; scaled and, for
// negative extents, mirrored by nearest neighbour) the way GDI draws: where the overlay has
// coverage the colour is blended in; on a 32-bpp memory bitmap the alpha byte becomes 0, on an
// image DC the pixel becomes opaque.
void gdiDraw(DeviceContext &dc, const QImage &overlay, int x, int y, int width, int height);

// Copies source pixels (32-bpp raw values, alpha byte as stored, or 1 bpp) into the DC's rectangle scaled by
// nearest neighbour (negative extents mirror), as StretchBlt does: raw on a memory bitmap, alpha
// forced opaque on an image DC, black or white on a 1-bpp bitmap.
void gdiCopy(DeviceContext &dc, const QImage &source, int x, int y, int width, int height);

// The 0x00RRGGBB value of a COLORREF.
inline uint32_t colorrefToRgb(COLORREF color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

} // namespace platform::graphics::detail
