#pragma once

#include <cstdint>

namespace platform::imaging {

// A 128-bit identifier as the imaging component spells pixel formats and vendors.
struct WicGuid
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const WicGuid &, const WicGuid &) = default;
};

using WICPixelFormatGUID = WicGuid;

// The 32-bit formats this layer produces: blue, green, red, then alpha (or an unused byte).
constexpr WicGuid GUID_WICPixelFormat32bppBGR { 0x6FDDC324, 0x4E03, 0x4BFE,
    { 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x0E } };
constexpr WicGuid GUID_WICPixelFormat32bppBGRA { 0x6FDDC324, 0x4E03, 0x4BFE,
    { 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x0F } };
// Colours multiplied by alpha.
constexpr WicGuid GUID_WICPixelFormat32bppPBGRA { 0x6FDDC324, 0x4E03, 0x4BFE,
    { 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x10 } };
// Formats a caller may name that this layer does not convert to.
constexpr WicGuid GUID_WICPixelFormat24bppBGR { 0x6FDDC324, 0x4E03, 0x4BFE,
    { 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x0C } };
constexpr WicGuid GUID_WICPixelFormat8bppIndexed { 0x6FDDC324, 0x4E03, 0x4BFE,
    { 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x04 } };
constexpr WicGuid GUID_WICPixelFormatUndefined {};

// The two factory versions callers ask for; any other fails.
constexpr uint32_t WINCODEC_SDK_VERSION1 = 0x0236;
constexpr uint32_t WINCODEC_SDK_VERSION2 = 0x0237;

constexpr uint32_t GENERIC_READ = 0x80000000u;

enum WICDecodeOptions : int32_t {
    WICDecodeMetadataCacheOnDemand = 0,
    WICDecodeMetadataCacheOnLoad = 1,
};

enum WICBitmapDitherType : int32_t {
    WICBitmapDitherTypeNone = 0,
};

enum WICBitmapPaletteType : int32_t {
    WICBitmapPaletteTypeCustom = 0,
};

enum WICBitmapInterpolationMode : int32_t {
    WICBitmapInterpolationModeNearestNeighbor = 0,
    WICBitmapInterpolationModeLinear = 1,
    WICBitmapInterpolationModeCubic = 2,
    WICBitmapInterpolationModeFant = 3,
    WICBitmapInterpolationModeHighQualityCubic = 4,
};

// A rectangle of pixels; all four fields must stay inside the source.
struct WICRect
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

} // namespace platform::imaging
