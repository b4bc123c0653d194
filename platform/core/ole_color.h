#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// OLE colours: 0x00BBGGRR is a fixed colour, 0x800000nn is system colour nn.
// The system colours come from one fixed palette (systemColorTable in ole_color.cpp), the light
// desktop scheme the window definitions were drawn for; the program does not follow the Qt style.
constexpr uint32_t kSystemColorFlag = 0x80000000u;

bool isSystemColor(uint32_t oleColor);
// The 0x00BBGGRR value of system colour index nn; false for an index outside the palette.
bool systemColorBgr(int index, uint32_t *bgr);
// Any OLE colour to 0x00BBGGRR; false for an unknown system index or a malformed value.
bool oleColorToBgr(uint32_t oleColor, uint32_t *bgr);
// Any OLE colour to a QColor; an unknown value gives black.
QColor oleColorToQColor(uint32_t oleColor);
uint32_t qColorToOleColor(const QColor &color);

} // namespace platform
