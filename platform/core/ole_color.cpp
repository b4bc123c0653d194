#include "platform/core/ole_color.h"

#include <array>

namespace platform {

namespace {

// 0x00RRGGBB for readability; converted to 0x00BBGGRR on lookup.
constexpr std::array<uint32_t, 31> systemColorTable = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu bar
    0xFFFFFF, // 5 window background
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application workspace
    0x0078D7, // 13 highlight
    0xFFFFFF, // 14 highlighted text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x000000, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
    0x000000, // 25 (unused)
    0x0066CC, // 26 hot-tracked item
    0xB9D1EA, // 27 gradient of the active caption
    0xD7E4F2, // 28 gradient of the inactive caption
    0x3399FF, // 29 highlighted menu item
    0xF0F0F0, // 30 menu bar
};

constexpr uint32_t rgbToBgr(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

} // namespace

bool isSystemColor(uint32_t oleColor)
{
    return (oleColor & 0xFF000000u) == kSystemColorFlag;
}

bool systemColorBgr(int index, uint32_t *bgr)
{
    if (index < 0 || index >= int(systemColorTable.size()))
        return false;
    *bgr = rgbToBgr(systemColorTable[size_t(index)]);
    return true;
}

bool oleColorToBgr(uint32_t oleColor, uint32_t *bgr)
{
    if (isSystemColor(oleColor)) {
        if (oleColor & 0x00FFFF00u)
            return false;
        return systemColorBgr(int(oleColor & 0xFF), bgr);
    }
    if (oleColor & 0xFF000000u)
        return false;
    *bgr = oleColor;
    return true;
}

QColor oleColorToQColor(uint32_t oleColor)
{
    uint32_t bgr = 0;
    if (!oleColorToBgr(oleColor, &bgr))
        return QColor(Qt::black);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t qColorToOleColor(const QColor &color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

} // namespace platform
