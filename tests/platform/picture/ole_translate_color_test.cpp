/*
 * Tests OleTranslateColor, which turns an OLE_COLOR into a BGR value, optionally using a palette,
 * and must leave the output untouched when it refuses. A parameter table covers plain RGB,
 * system-colour indexes, palette-relative RGB and invalid values. Separate tests cover the
 * validate-only null output, palette indexes and an injected one-shot failure.
 */
#include "picture_fixture.h"

#include "platform/core/ole_color.h"

namespace platform::picture {
namespace {

struct ColorCase
{
    OLE_COLOR color;
    HRESULT result;
    uint32_t expected; // meaningful when result is S_OK
};

class OleTranslateColorTable : public PictureTest, public ::testing::WithParamInterface<ColorCase>
{
};

TEST_P(OleTranslateColorTable, TranslatesOrRefusesLeavingTheOutputAlone)
{
    const ColorCase c = GetParam();
    // The 0xAAAAAAAA fill shows whether a refused call wrote to the output.
    uint32_t out = 0xAAAAAAAA;
    EXPECT_EQ(OleTranslateColor(c.color, nullptr, &out), c.result);
    EXPECT_EQ(out, c.result == S_OK ? c.expected : 0xAAAAAAAAu);
}

uint32_t systemColor(int index)
{
    // Reads the expected value for a system colour index through systemColorBgr, ignoring its
    // result.
    uint32_t bgr = 0;
    systemColorBgr(index, &bgr);
    return bgr;
}

INSTANTIATE_TEST_SUITE_P(Colors, OleTranslateColorTable,
    ::testing::Values(ColorCase { 0x0000FF, S_OK, 0x0000FF }, ColorCase { 0xFF00FF, S_OK, 0xFF00FF },
        ColorCase { 0x8000000F, S_OK, systemColor(15) }, ColorCase { 0x80000005, S_OK, systemColor(5) },
        ColorCase { 0x02123456, S_OK, 0x123456 }, ColorCase { 0x80000063, E_INVALIDARG, 0 },
        ColorCase { 0x80010005, E_INVALIDARG, 0 }, ColorCase { 0x01000001, E_INVALIDARG, 0 },
        ColorCase { 0x04000000, E_INVALIDARG, 0 }, ColorCase { 0xFFFFFFFF, E_INVALIDARG, 0 }));

using OleTranslateColorTest = PictureTest;

TEST_F(OleTranslateColorTest, NullOutputOnlyValidates)
{
    // With a null output the call still validates the colour and returns its code, writing
    // nothing.
    EXPECT_EQ(OleTranslateColor(0x8000000F, nullptr, nullptr), S_OK);
    EXPECT_EQ(OleTranslateColor(0x80000063, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(OleTranslateColorTest, PaletteIndexNeedsAPalette)
{
    auto *palette = new graphics::Palette({ qRgb(1, 2, 3), qRgb(10, 20, 30) });
    uint32_t out = 0;
    // Index 1 picks the palette's second entry, (10, 20, 30). Index 2 lies past the end of this
    // two-entry palette.
    EXPECT_EQ(OleTranslateColor(0x01000001, palette, &out), S_OK);
    EXPECT_EQ(out, graphics::RGB(10, 20, 30));
    EXPECT_EQ(OleTranslateColor(0x01000002, palette, &out), E_INVALIDARG);
    // The palette made with new is released through graphics::DeleteObject, which must report
    // success.
    EXPECT_TRUE(graphics::DeleteObject(palette));
}

TEST_F(OleTranslateColorTest, InjectedFailureIsReturnedOnce)
{
    pictureFaults().arm(PictureOp::OleTranslateColor, E_FAIL);
    uint32_t out = 7;
    // The armed fault returns E_FAIL and leaves the output at 7. The next call then translates
    // normally to 0xFF.
    EXPECT_EQ(OleTranslateColor(0xFF, nullptr, &out), E_FAIL);
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(OleTranslateColor(0xFF, nullptr, &out), S_OK);
    EXPECT_EQ(out, 0xFFu);
}

} // namespace
} // namespace platform::picture
