// The window definitions are data the board drawing relies on: every control's kind, place, size,
// visibility and stacking order are checked here against the table they were drawn from.

#include "game/battle_state.h"
#include "game/window_paths.h"
#include "platform/runtime/window_definition.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>

using rt::ControlDef;
using rt::ControlKind;

namespace {

// Parses the game window's definition text once, on the first call, through a static initialised
// by a lambda, so every test in the process shares one parse. If parsing fails, the error text is
// reported as a non-fatal failure and an empty FormDef is returned, so later tests still run and
// each reports its own missing controls.
const rt::FormDef &varnokDef()
{
    static const rt::FormDef def = [] {
        rt::DefinitionError error;
        auto parsed = rt::loadWindowDefinition(game::kVarnokDefinition, &error);
        if (!parsed)
            ADD_FAILURE() << qPrintable(error.toString(game::kVarnokDefinition));
        return parsed.value_or(rt::FormDef {});
    }();
    return def;
}

// Does the same as varnokDef for the new-game dialog: one shared parse, a non-fatal failure
// carrying the error text, and an empty definition on failure.
const rt::FormDef &frmNewDef()
{
    static const rt::FormDef def = [] {
        rt::DefinitionError error;
        auto parsed = rt::loadWindowDefinition(game::kFrmNewDefinition, &error);
        if (!parsed)
            ADD_FAILURE() << qPrintable(error.toString(game::kFrmNewDefinition));
        return parsed.value_or(rt::FormDef {});
    }();
    return def;
}

// One row of the table: name(index), kind, place, size (0 x 0: the picture decides), visible.
struct Row
{
    // Control name, converted with fromLatin1 before matching, so the table holds ASCII names
    // only.
    const char *name;
    // Control-array index. The table uses -1 for a single control, and rankOf needs the parsed
    // index to equal it exactly.
    int index;
    ControlKind kind;
    // Place and size in the window's own scale: pixels for the game window and twips for the
    // dialog, as the window-level tests check. A width of 0 makes expectRow skip the size check.
    double left, top, width, height;
    bool visible;
    // Name of the enclosing frame. The empty default means the control sits directly on the
    // window, and it is compared with containerName as is.
    const char *container = "";
};

// Google Test calls this to print a parameter in failure messages. A row then shows as, for
// example, "CMD_plus_minus(2)" rather than a raw byte dump of the struct.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name << "(" << row.index << ")";
}

// Position of a control in the file, which is its stacking rank (front-most first).
std::optional<size_t> rankOf(const rt::FormDef &def, const QString &name, int index)
{
    // Linear search where the first match wins. If a name and index pair appeared twice, the later
    // copy would never be found; the stacking-order test catches that by its size and rank checks.
    for (size_t i = 0; i < def.controls.size(); ++i)
        if (def.controls[i].name == name && def.controls[i].index == index)
            return i;
    // No match, so callers can tell a missing control from one at rank 0.
    return std::nullopt;
}

// These one- and two-letter aliases for ControlKind values keep each table row on a single line; B
// is Button, L Label, I Image, and so on.
constexpr ControlKind B = ControlKind::Button, L = ControlKind::Label, I = ControlKind::Image,
                      S = ControlKind::Shape, U = ControlKind::User, F = ControlKind::Frame,
                      T = ControlKind::TextBox, O = ControlKind::Option, C = ControlKind::CheckBox,
                      Tm = ControlKind::Timer;

// The game window, in stacking order, front-most first.
const Row kVarnok[] = {
    { "Command2", -1, B, 730, 455, 98, 33, true },
    { "Timer1", -1, Tm, 0, 0, 0, 0, true },
    { "PictureClip1", -1, U, 0, 0, 30, 32, false },
    { "CMD_plus_minus", 2, B, 791, 415, 37, 35, true },
    { "CMD_plus_minus", 1, B, 730, 415, 37, 35, true },
    { "Command1", -1, B, 730, 495, 98, 33, true },
    { "Frame1", -1, F, 10, 630, 896, 436, false },
    { "frame1Close", -1, B, 805, 400, 86, 31, true, "Frame1" },
    { "Image2", -1, I, 5, 15, 915, 424, true, "Frame1" },
    { "TXT_Debug", -1, T, 690, 90, 193, 269, true },
    { "Label2", -1, L, 805, 605, 26, 21, true },
    { "Label1", -1, L, 835, 605, 26, 21, true },
    { "ImageEnemy", 7, I, 24, 144, 200, 141, true },
    { "ImageEnemy", 9, I, 472, 160, 200, 141, true },
    { "ImageEnemy", 8, I, 232, 160, 200, 141, true },
    { "ImageEnemy", 10, I, 25, 180, 200, 141, true },
    { "ImageEnemy", 11, I, 240, 190, 200, 141, true },
    { "LbPos", 0, L, 10, 20, 16, 21, false },
    { "iExpl", -1, U, 365, 15, 0, 0, false },
    { "Image_cubic_enemy", 3, I, 624, 192, 30, 30, true },
    { "Image_cubic_enemy", 1, I, 180, 188, 30, 30, true },
    { "Image_cubic_enemy", 2, I, 396, 192, 30, 30, true },
    { "XYCubic", -1, S, 690, 365, 37, 41, false },
    { "Image1", -1, I, 680, 8, 210, 85, true },
    { "Sh_Attack", -1, S, 20, 168, 657, 161, false },
    { "LB_Enemy_D", 5, L, 392, 264, 29, 25, true },
    { "LB_Enemy_D", 4, L, 168, 264, 29, 25, true },
    { "Sh_Hull", 3, S, 472, 372, 181, 257, false },
    { "Sh_Hull", 1, S, 32, 372, 181, 257, false },
    { "LB_Mess", -1, L, 76, 330, 533, 49, false },
    { "Image_cubic", 4, I, 700, 600, 25, 25, true },
    { "Image_cubic", 3, I, 696, 472, 25, 25, true },
    { "Image_cubic", 2, I, 704, 512, 25, 25, true },
    { "Image_cubic", 1, I, 704, 560, 25, 25, true },
    { "LB_Tank_D", 3, L, 604, 436, 29, 25, true },
    { "LB_Tank_D", 2, L, 376, 436, 33, 25, true },
    { "LB_Tank_D", 1, L, 160, 436, 33, 25, true },
    { "LB_Enemy_D", 6, L, 616, 264, 29, 25, true },
    { "LB_Enemy_D", 3, L, 616, 116, 29, 25, true },
    { "LB_Enemy_D", 2, L, 392, 116, 29, 25, true },
    { "LB_Enemy_D", 1, L, 168, 116, 29, 25, true },
    { "Sh_fix", -1, S, 20, 370, 621, 261, false },
    { "Sh_Hull", 2, S, 248, 372, 181, 257, false },
    { "ImageEnemy", 5, I, 250, 80, 200, 141, true },
    { "ImageEnemy", 4, I, 95, 96, 200, 141, true },
    { "ImageEnemy", 2, I, 230, 25, 200, 141, true },
    { "ImageEnemy", 1, I, 30, 20, 200, 141, true },
    { "LB_Cubic", 4, L, 696, 596, 33, 33, false },
    { "LB_Cubic", 3, L, 700, 468, 33, 33, false },
    { "LB_Cubic", 2, L, 696, 508, 33, 33, false },
    { "LB_Cubic", 1, L, 700, 556, 33, 33, false },
    { "ImageEnemy", 12, I, 470, 190, 200, 141, true },
    { "ImageEnemy", 6, I, 475, 90, 200, 141, true },
    { "ImageEnemy", 3, I, 464, 20, 200, 141, true },
    { "Image_tank", 1, U, 35, 375, 0, 0, true },
    { "Image_tank", 2, U, 250, 375, 0, 0, true },
    { "Image_tank", 3, U, 475, 375, 0, 0, true },
    { "Image_tank", 5, U, 20, 345, 0, 0, false },
    { "Image_tank", 4, U, 490, 340, 0, 0, false },
};

// The dialog, places in twips.
const Row kFrmNew[] = {
    { "Frame3", -1, F, 4560, 3900, 2115, 1095, true },
    { "Option2", 0, O, 0, 0, 2775, 555, true, "Frame3" },
    { "Option2", 1, O, 0, 420, 2775, 555, true, "Frame3" },
    { "Frame2", -1, F, 2640, 3960, 1935, 975, true },
    { "Option1", 0, O, 0, -60, 2775, 555, true, "Frame2" },
    { "Option1", 1, O, 0, 360, 2775, 555, true, "Frame2" },
    { "Frame1", -1, F, 2880, 1920, 3195, 1635, true },
    { "Check_AI", -1, C, 0, 1140, 3975, 375, true, "Frame1" },
    { "Option_level", 0, O, 0, 0, 3255, 375, true, "Frame1" },
    { "Option_level", 1, O, 0, 405, 3255, 375, true, "Frame1" },
    { "Option_level", 2, O, 0, 780, 3255, 375, true, "Frame1" },
    { "Command1", -1, B, 2760, 5100, 2880, 525, true },
    { "Label2", -1, L, 3060, 3540, 2355, 375, true },
    { "Label1", -1, L, 3060, 1620, 2355, 315, true },
    { "Image1", -1, I, 2580, 240, 3150, 1275, true },
};

// Checks one table row against the parsed definition: that the control exists, then its kind,
// container, visibility, place and, when the row gives one, its size.
void expectRow(const rt::FormDef &def, const Row &row)
{
    // The stacking rank doubles as the index into def.controls, because rankOf returns the
    // position in that vector.
    const auto rank = rankOf(def, QString::fromLatin1(row.name), row.index);
    // ASSERT ends only this row's test, so the lines below never index with an empty optional.
    ASSERT_TRUE(rank.has_value()) << "missing";
    const ControlDef &c = def.controls[*rank];
    EXPECT_EQ(c.kind, row.kind);
    EXPECT_EQ(c.containerName, QString::fromLatin1(row.container));
    EXPECT_EQ(c.visible, row.visible);
    // Timer rows carry 0, 0 in the table, and a timer's place is not compared.
    if (row.kind != ControlKind::Timer) {
        EXPECT_EQ(c.left, row.left);
        EXPECT_EQ(c.top, row.top);
    }
    // A 0 x 0 row means the picture decides the size, so hasSize and the dimensions are checked
    // only for sized rows. For example, the Image_tank and iExpl rows skip this block.
    if (row.width > 0) {
        EXPECT_TRUE(c.hasSize);
        EXPECT_EQ(c.width, row.width);
        EXPECT_EQ(c.height, row.height);
    }
}

// Each element of kVarnok becomes its own test case, so one wrong control does not hide the
// others.
class VarnokControl : public testing::TestWithParam<Row>
{
};

TEST_P(VarnokControl, HasItsKindPlaceSizeAndVisibility)
{
    // GetParam returns the Row for this instance, and PrintTo names that Row in failure output.
    expectRow(varnokDef(), GetParam());
}

// ValuesIn walks the whole array, so adding a row to kVarnok adds a test with no other change.
INSTANTIATE_TEST_SUITE_P(Definition, VarnokControl, testing::ValuesIn(kVarnok));

// Runs the same per-row check over the dialog's table.
class FrmNewControl : public testing::TestWithParam<Row>
{
};

TEST_P(FrmNewControl, HasItsKindPlaceSizeAndVisibility)
{
    expectRow(frmNewDef(), GetParam());
}

// One test per row of kFrmNew.
INSTANTIATE_TEST_SUITE_P(Definition, FrmNewControl, testing::ValuesIn(kFrmNew));

// Equal sizes plus every row's rank equal to its table position prove that each control appears
// exactly once and in table order. A duplicate would shift ranks or make rankOf return the earlier
// copy.
TEST(VarnokDefinition, ListsEveryControlOnceInStackingOrder)
{
    const rt::FormDef &def = varnokDef();
    // ASSERT, so a size mismatch stops the test before the rank loop reports a cascade of
    // positions.
    ASSERT_EQ(def.controls.size(), std::size(kVarnok));
    // The row's table position is its expected stacking rank, front-most first. If anything goes
    // wrong, the streamed name and index identify the row.
    for (size_t i = 0; i < std::size(kVarnok); ++i)
        EXPECT_EQ(rankOf(def, QString::fromLatin1(kVarnok[i].name), kVarnok[i].index), i)
            << kVarnok[i].name << kVarnok[i].index;
}

// Window-level settings: name, caption, scale mode, client size, background picture, font and the
// menu bar.
TEST(VarnokDefinition, WindowIsPixelsWithTheBattlefieldAndTheMenuBar)
{
    const rt::FormDef &def = varnokDef();
    EXPECT_EQ(def.name, QStringLiteral("Varnok"));
    EXPECT_EQ(def.caption, QStringLiteral("Varnok Trundeck"));
    EXPECT_EQ(def.scaleMode, rt::ScaleMode::Pixels);
    EXPECT_EQ(def.clientWidth, 900);
    EXPECT_EQ(def.clientHeight, 638);
    EXPECT_EQ(def.picture, QStringLiteral(":/assets/battlefield.jpg"));
    EXPECT_EQ(def.font, (rt::FontSpec { QStringLiteral("Times New Roman"), 9.75, false, false }));
    // ASSERT guards the fixed four-step loop below from indexing past the menu.
    ASSERT_EQ(def.menu.size(), 4u);
    // The fourth entry has index 4, not 3, so menu indices are checked as stored and need not be
    // contiguous.
    const std::pair<const char *, int> items[]
        = { { "new_game", 0 }, { "option", 1 }, { "exit", 2 }, { "help", 4 } };
    const QString captions[] = { QStringLiteral("Новая игра"), QStringLiteral("Опции"),
        QStringLiteral("Выход"), QStringLiteral("Помощь") };
    // Menu entries must appear in this order, with each name, index and caption matching at the
    // same position.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(def.menu[i].name, QString::fromLatin1(items[i].first));
        EXPECT_EQ(def.menu[i].index, items[i].second);
        EXPECT_EQ(def.menu[i].caption, captions[i]);
    }
}

// Looks up a control by name and index, and when the control is absent returns a shared,
// default-constructed ControlDef. The EXPECTs then fail on the default values instead of
// dereferencing an empty optional.
const ControlDef &find(const rt::FormDef &def, const char *name, int index = -1)
{
    // The function-local static outlives every call, so returning a reference to it is valid.
    static const ControlDef none;
    const auto rank = rankOf(def, QString::fromLatin1(name), index);
    return rank ? def.controls[*rank] : none;
}

// Checks the captions, fonts, colours and pictures the board drawing reads. Each lookup goes
// through find, so a missing control turns into value mismatches.
TEST(VarnokDefinition, CaptionsFontsColoursAndPictures)
{
    const rt::FormDef &def = varnokDef();
    const ControlDef &roll = find(def, "Command2");
    EXPECT_EQ(roll.caption, QStringLiteral("Бросить"));
    // The roll button is graphical and must carry its face picture and white back colour.
    EXPECT_TRUE(roll.graphical);
    EXPECT_EQ(roll.picture, QStringLiteral(":/assets/button_face.jpg"));
    EXPECT_EQ(roll.backColor, 0x00FFFFFFu);
    EXPECT_EQ(roll.font, (rt::FontSpec { QStringLiteral("Times New Roman"), 14.25, true, false }));
    const ControlDef &move = find(def, "Command1");
    EXPECT_EQ(move.caption, QStringLiteral("Ход"));
    EXPECT_EQ(move.font, (rt::FontSpec { QStringLiteral("Times New Roman"), 18, true, false }));
    EXPECT_EQ(find(def, "CMD_plus_minus", 1).caption, QStringLiteral("-"));
    EXPECT_EQ(find(def, "CMD_plus_minus", 2).caption, QStringLiteral("+"));
    EXPECT_EQ(find(def, "CMD_plus_minus", 2).font,
        (rt::FontSpec { QStringLiteral("MS Sans Serif"), 18, false, false }));

    // The timer is saved disabled with a 1000 interval, so the code must enable it explicitly.
    const ControlDef &timer = find(def, "Timer1");
    EXPECT_EQ(timer.interval, 1000);
    EXPECT_FALSE(timer.enabled);

    const ControlDef &help = find(def, "Frame1");
    EXPECT_EQ(help.caption, QStringLiteral("Помощь"));
    EXPECT_EQ(help.backColor, 0x00FFFFFFu);
    EXPECT_EQ(find(def, "frame1Close").caption, QStringLiteral("Закрыть"));
    EXPECT_EQ(find(def, "Image2").picture, QStringLiteral(":/assets/help_legend.jpg"));

    // The log box starts with empty text, drawn light-on-black.
    const ControlDef &log = find(def, "TXT_Debug");
    EXPECT_TRUE(log.text.isEmpty());
    EXPECT_EQ(log.backColor, 0x00000000u);
    EXPECT_EQ(log.foreColor, 0x00E0E0E0u);
    EXPECT_EQ(log.font, (rt::FontSpec { QStringLiteral("Times New Roman"), 9, true, false }));

    // The status label is transparent and centred, so the battlefield picture shows through around
    // its text.
    const ControlDef &status = find(def, "LB_Mess");
    EXPECT_EQ(status.caption, QStringLiteral("Ход игрока"));
    EXPECT_EQ(status.foreColor, 0x000000FFu);
    EXPECT_EQ(status.opaque, false);
    EXPECT_EQ(status.alignment, rt::Alignment::Center);
    EXPECT_EQ(status.font, (rt::FontSpec { QStringLiteral("Times New Roman"), 26.25, false, false }));

    EXPECT_EQ(find(def, "Label2").caption, QStringLiteral("Label2"));
    EXPECT_EQ(find(def, "Label2").backColor, 0x00C0FFFFu);
    EXPECT_EQ(find(def, "Label1").backColor, 0x8000000Fu);
    EXPECT_EQ(find(def, "LbPos", 0).foreColor, 0x8000000Bu);
    EXPECT_EQ(find(def, "LbPos", 0).caption, QStringLiteral("0"));
    EXPECT_EQ(find(def, "XYCubic").borderColor, 0x80000000u);
    // All three hull shapes and tank dice labels share a border colour, border width and font.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(find(def, "Sh_Hull", k).borderColor, 0x0000FF00u);
        EXPECT_EQ(find(def, "Sh_Hull", k).borderWidth, 2);
        EXPECT_EQ(find(def, "LB_Tank_D", k).font,
            (rt::FontSpec { QStringLiteral("Times New Roman"), 20.25, true, false }));
    }
    // All six enemy dice labels share a font and colour, and are transparent.
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(find(def, "LB_Enemy_D", p).font,
            (rt::FontSpec { QStringLiteral("Times New Roman"), 15.75, true, false }));
        EXPECT_EQ(find(def, "LB_Enemy_D", p).foreColor, 0x80000008u);
        EXPECT_EQ(find(def, "LB_Enemy_D", p).opaque, false);
    }
    // The four dice labels are opaque green, and the dice images start with no picture.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(find(def, "LB_Cubic", i).backColor, 0x0000C000u);
        EXPECT_EQ(find(def, "LB_Cubic", i).opaque, true);
        // The dice images start with no picture of their own.
        EXPECT_TRUE(find(def, "Image_cubic", i).picture.isEmpty());
    }
    // Enemy pictures are numbered with two-digit zero padding, so n = 7 expects
    // ":/assets/enemy_07.jpg".
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(find(def, "ImageEnemy", n).picture,
            QStringLiteral(":/assets/enemy_%1.jpg").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(find(def, "Image1").picture, QStringLiteral(":/assets/title.gif"));
}

// The board hides, places and answers the enemy pictures by catalogue number.
TEST(VarnokDefinition, HasOneEnemyPictureForEachCatalogueCard)
{
    // Sets ignore order. A repeated index collapses into one entry, so this compares only which
    // numbers exist, not how many controls carry them.
    std::set<int> pictures;
    for (const ControlDef &c : varnokDef().controls)
        if (c.name == QLatin1String("ImageEnemy"))
            pictures.insert(c.index);
    std::set<int> catalogue;
    // Builds the expected catalogue numbers 1 through kEnemyCatalogueSize.
    for (int n = 1; n <= game::kEnemyCatalogueSize; ++n)
        catalogue.insert(n);
    EXPECT_EQ(pictures, catalogue);
}

// Checks that the custom controls keep their class names and saved property bags.
TEST(VarnokDefinition, PictureControlInstancesCarryTheirSavedSettings)
{
    const rt::FormDef &def = varnokDef();
    // The explosion instance stores exactly four settings, which bag.size() pins below.
    const ControlDef &burst = find(def, "iExpl");
    EXPECT_EQ(burst.className, QStringLiteral("Varnok_Trundeck.AlphaImage"));
    EXPECT_EQ(burst.bag.value(QStringLiteral("_EXTENTX")), rt::BagValue::fromInteger(1984));
    EXPECT_EQ(burst.bag.value(QStringLiteral("_extenty")), rt::BagValue::fromInteger(1984));
    EXPECT_EQ(burst.bag.value(QStringLiteral("MaskColor")), rt::BagValue::fromInteger(0));
    EXPECT_EQ(burst.bag.value(QStringLiteral("picture")),
        rt::BagValue::fromPicturePath(QStringLiteral(":/assets/explosion.gif")));
    // Confirms nothing beyond the four settings read above was stored for this instance.
    EXPECT_EQ(burst.bag.size(), 4);
    // Covers all five part cards, including the two hidden ones, 4 and 5.
    for (int n = 1; n <= 5; ++n) {
        const ControlDef &card = find(def, "Image_tank", n);
        EXPECT_EQ(card.className, QStringLiteral("Varnok_Trundeck.AlphaImage"));
        EXPECT_EQ(card.bag.value(QStringLiteral("_extentx")), rt::BagValue::fromInteger(4577));
        EXPECT_EQ(card.bag.value(QStringLiteral("_extenty")), rt::BagValue::fromInteger(6615));
        // The cards store no mask colour setting, unlike iExpl.
        EXPECT_FALSE(card.bag.contains(QStringLiteral("maskcolor"))) << "the default is not stored";
        EXPECT_EQ(card.bag.value(QStringLiteral("picture")),
            rt::BagValue::fromPicturePath(QStringLiteral(":/assets/part_%1.jpg").arg(n)));
    }
    // The dice strip is described by its rows, columns and source bitmap.
    const ControlDef &clip = find(def, "PictureClip1");
    EXPECT_EQ(clip.className, QStringLiteral("PicClip.PictureClip"));
    EXPECT_EQ(clip.bag.value(QStringLiteral("Rows")), rt::BagValue::fromInteger(6));
    EXPECT_EQ(clip.bag.value(QStringLiteral("Cols")), rt::BagValue::fromInteger(1));
    EXPECT_EQ(clip.bag.value(QStringLiteral("Picture")),
        rt::BagValue::fromPicturePath(QStringLiteral(":/assets/dice.bmp")));
}

// Each window numbers its tab stops once: two controls with one index would make the Tab key's
// order and the first focus depend on the file's order.
TEST(WindowDefinitions, TabIndicesAreUniqueInEachWindow)
{
    // Runs over both windows. Each window gets a fresh set, so the same index may appear once in
    // each.
    for (const rt::FormDef *def : { &varnokDef(), &frmNewDef() }) {
        std::set<int> seen;
        for (const ControlDef &c : def->controls) {
            // A negative tabIndex means the control takes no tab stop, and it is left out of the
            // uniqueness check.
            if (c.tabIndex >= 0) {
                // insert(...).second is false when the index is already in the set, which marks a
                // repeat.
                EXPECT_TRUE(seen.insert(c.tabIndex).second)
                    << qPrintable(def->name) << ": " << qPrintable(c.name) << " repeats " << c.tabIndex;
            }
        }
    }
}

// Checks the dialog's window settings, its preset choices, its tab order and its frame borders.
TEST(FrmNewDefinition, DialogInTwipsWithDefaultsAndTabOrder)
{
    const rt::FormDef &def = frmNewDef();
    EXPECT_EQ(def.name, QStringLiteral("FRM_New"));
    EXPECT_EQ(def.caption, QStringLiteral("Новая игра"));
    EXPECT_EQ(def.scaleMode, rt::ScaleMode::Twips);
    EXPECT_EQ(def.clientWidth, 8160);
    EXPECT_EQ(def.clientHeight, 5955);
    EXPECT_EQ(def.backColor, 0x00000000u);
    EXPECT_TRUE(def.menu.empty());

    // Defaults: "Легкая", AI off, "Пушка", "Спонсоны"; one chosen per group.
    EXPECT_EQ(find(def, "Option_level", 0).value, 1);
    // Together with the unnumbered line above, exactly one level option is preset. The same rule
    // holds for Option2 and Option1 below.
    EXPECT_EQ(find(def, "Option_level", 1).value, 0);
    EXPECT_EQ(find(def, "Option_level", 2).value, 0);
    EXPECT_EQ(find(def, "Check_AI").value, 0);
    EXPECT_EQ(find(def, "Option2", 0).value, 1);
    EXPECT_EQ(find(def, "Option2", 1).value, 0);
    EXPECT_EQ(find(def, "Option1", 0).value, 1);
    EXPECT_EQ(find(def, "Option1", 1).value, 0);
    // These captions pin which array index maps to which choice, so index order is fixed by these
    // values.
    EXPECT_EQ(find(def, "Option_level", 2).caption, QStringLiteral("Ультра"));
    EXPECT_EQ(find(def, "Option2", 1).caption, QStringLiteral("Корвет"));
    EXPECT_EQ(find(def, "Option1", 1).caption, QStringLiteral("Десант"));
    EXPECT_EQ(find(def, "Check_AI").caption, QStringLiteral("ИИ (искусственный интелект)"));

    // The button takes the focus first.
    const ControlDef &start = find(def, "Command1");
    // The start button, whose tabIndex is compared below.
    EXPECT_EQ(start.caption, QStringLiteral("Новая игра"));
    // Every other control with a tab stop must come after the start button; the pointer comparison
    // skips the button itself.
    for (const ControlDef &c : def.controls) {
        if (c.tabIndex >= 0 && &c != &start) {
            EXPECT_GT(c.tabIndex, start.tabIndex) << qPrintable(c.name);
        }
    }
    // Tab index 0 gives the start button the first focus.
    EXPECT_EQ(start.tabIndex, 0);

    // Only Frame2 draws a border, so the other two frames are plain containers.
    EXPECT_FALSE(find(def, "Frame1").border);
    EXPECT_FALSE(find(def, "Frame3").border);
    EXPECT_TRUE(find(def, "Frame2").border);
    EXPECT_EQ(find(def, "Frame2").caption, QStringLiteral("Frame2"));
    EXPECT_EQ(find(def, "Label1").caption, QStringLiteral("Сложность"));
    EXPECT_EQ(find(def, "Label2").caption, QStringLiteral("Вооружение"));
    EXPECT_EQ(find(def, "Label2").foreColor, 0x00FFFFFFu);
}

} // namespace
