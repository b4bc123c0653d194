// Board drawing from crafted battle states.

#include "varnok_fixture.h"

#include "platform/picclip/picture_clip_control.h"
#include "platform/runtime/windowless_controls.h"
#include "platform/runtime/windowless_host.h"

#include <algorithm>
#include <ostream>

namespace {

using game::kEnemyCatalogueSize;
using game::kFlagTrue;

// Fixture for drawing tests: it loads the game window without a battle, then sets every enemy card
// to 3 of 3 hit points and each vehicle slot to 2, so cards and slots are drawn unless a test
// lowers them.
class VarnokBoard : public VarnokFixture
{
protected:
    void SetUp() override
    {
        VarnokFixture::SetUp();
        loadBoard();
        // The battle set-up loads the position labels; the board only moves them.
        for (int p = 1; p <= 6; ++p) {
            form().loadMember(QStringLiteral("LbPos"), p);
            game().LbPos(p).setVisible(true);
        }
        for (int n = 1; n <= kEnemyCatalogueSize; ++n) {
            state().EnemyCards(n).MaxHP = 3;
            state().EnemyCards(n).HP = 3;
        }
        for (int k = 1; k <= 3; ++k)
            state().Vehicle(k).HP = 2;
    }

    // Stacking rank in the client area, 0 = front-most.
    long rank(rt::WindowlessControl &control)
    {
        const auto &stack = form().host()->stack();
        // The index in the host's stacking list, where 0 is painted on top; a control missing from
        // the list gets the list's size, which ranks it behind everything.
        return std::find(stack.begin(), stack.end(), &control) - stack.begin();
    }

    // Die values run from 1 while picture-clip cells run from 0, so value 2 reads cell 1.
    QImage dieFace(int v) { return game().PictureClip1().GraphicCell(int16_t(v - 1))->toImage(); }
};

// One grid place: p is the position from 1 to 6, and left and top are where the card's top-left
// corner is expected.
struct Place
{
    int p;
    double left, top;
};

// Lets gtest name each parameter in its output as p1 to p6 instead of dumping raw bytes.
void PrintTo(const Place &place, std::ostream *os)
{
    *os << "p" << place.p;
}

class VarnokBoardPlace : public VarnokBoard, public testing::WithParamInterface<Place>
{
};

TEST_P(VarnokBoardPlace, CardAtPositionIsDrawnAtItsPlaceWithItsLabels)
{
    const Place want = GetParam();
    // Card 7 at the asked position, the others filled with cards 1 to 6 in order.
    int other = 1;
    // For want.p = 3 the column becomes 1, 2, 7, 3, 4, 5, so only the asked position holds card 7
    // and no card appears twice.
    for (int p = 1; p <= 6; ++p)
        state().EnemyAt(p) = int16_t(p == want.p ? 7 : other++);
    // Five differs from the default 3, so the caption proves that it comes from card 7's own hit
    // points.
    state().EnemyCards(7).HP = 5;
    handler([&] { game().Showall(); });

    rt::ImageBox &card = game().ImageEnemy(7);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.left(), want.left);
    EXPECT_EQ(card.top(), want.top);
    EXPECT_EQ(state().EnemyCards(7).Pos, want.p);
    rt::Label &hp = game().LB_Enemy_D(int16_t(want.p));
    EXPECT_TRUE(hp.isVisible());
    EXPECT_EQ(hp.caption(), QStringLiteral("5"));
    // The hit-point label sits 153 right and 100 down from the card, for example (393, 281) for
    // the card at position 5 (240, 181).
    EXPECT_EQ(hp.left(), want.left + 153);
    EXPECT_EQ(hp.top(), want.top + 100);
    EXPECT_LT(rank(hp), rank(card)) << "the hit points lie in front of the card";
    rt::Label &pos = game().LbPos(int16_t(want.p));
    // The position label sits 15 right and 7 down from the card, for example (255, 188) at
    // position 5.
    EXPECT_EQ(pos.left(), want.left + 15);
    EXPECT_EQ(pos.top(), want.top + 7);
    EXPECT_LT(rank(pos), rank(card));
}

// Columns are 220 pixels apart at 20, 240 and 460; rows are 161 apart at 20 and 181; positions 1
// to 3 form the top row and 4 to 6 the bottom row.
INSTANTIATE_TEST_SUITE_P(Grid, VarnokBoardPlace,
    testing::Values(Place { 1, 20, 20 }, Place { 2, 240, 20 }, Place { 3, 460, 20 }, Place { 4, 20, 181 },
        Place { 5, 240, 181 }, Place { 6, 460, 181 }));

TEST_F(VarnokBoard, DestroyedSlotIsHiddenWhileItsLabelShowsTheNegativeNumber)
{
    // Any hit points of 0 or below hide the slot's picture, whether the value is negative or
    // exactly 0.
    state().Vehicle(1).HP = 4;
    state().Vehicle(2).HP = -2;
    state().Vehicle(3).HP = 0;
    handler([&] { game().Showall(); });
    EXPECT_TRUE(game().Image_tank(1).isVisible());
    EXPECT_FALSE(game().Image_tank(2).isVisible());
    EXPECT_FALSE(game().Image_tank(3).isVisible());
    const QString want[] = { QStringLiteral("4"), QStringLiteral("-2"), QStringLiteral("0") };
    for (int16_t k = 1; k <= 3; ++k) {
        // Each label keeps showing the raw value, including -2, so the player can see how far
        // below zero a slot has fallen.
        EXPECT_EQ(game().LB_Tank_D(k).caption(), want[k - 1]);
        EXPECT_TRUE(game().LB_Tank_D(k).isVisible());
        EXPECT_LT(rank(game().LB_Tank_D(k)), rank(game().Image_tank(k)));
    }
}

TEST_F(VarnokBoard, SpentSlotIsDrawnHalfTransparentUntilTheMarkIsCleared)
{
    // Slots 2 and 3 carry the spent mark, and slot 1 carries none, as a control case.
    state().PartSpent(2) = kFlagTrue;
    state().PartSpent(3) = kFlagTrue;
    state().Vehicle(3).HP = 0; // hidden slots get their opacity all the same
    handler([&] { game().Showall(); });
    EXPECT_FLOAT_EQ(game().tankOpacity(1), 1.0f);
    EXPECT_FLOAT_EQ(game().tankOpacity(2), 0.5f);
    EXPECT_FLOAT_EQ(game().tankOpacity(3), 0.5f);
    // Clearing the mark only takes effect on the next drawing pass, which the second Showall
    // provides.
    state().PartSpent(2) = 0;
    handler([&] { game().Showall(); });
    EXPECT_FLOAT_EQ(game().tankOpacity(2), 1.0f);
}

TEST_F(VarnokBoard, EmptyBackCellAndDestroyedEnemyShowNoCardNorHitPointsButKeepThePositionLabel)
{
    // Position 2 is empty (0) and card 2 is placed nowhere, so card 2 and the hit-point label at
    // position 2 must stay hidden.
    const int16_t column[] = { 1, 0, 3, 4, 5, 6 };
    for (int p = 1; p <= 6; ++p)
        state().EnemyAt(p) = column[p - 1];
    state().EnemyCards(4).HP = 0; // destroyed at position 4
    state().EnemyCards(4).Pos = 4;
    // The labels are moved by hand before drawing; the values checked afterwards show that Showall
    // does not place labels for an empty or destroyed position.
    game().LbPos(2).move(111, 222);
    game().LbPos(4).move(333, 44);
    handler([&] { game().Showall(); });

    for (int16_t n = 1; n <= kEnemyCatalogueSize; ++n)
        EXPECT_EQ(game().ImageEnemy(n).isVisible(), n == 1 || n == 3 || n == 5 || n == 6) << "card " << n;
    EXPECT_FALSE(game().LB_Enemy_D(2).isVisible());
    EXPECT_FALSE(game().LB_Enemy_D(4).isVisible());
    EXPECT_TRUE(game().LB_Enemy_D(5).isVisible());
    EXPECT_TRUE(game().LbPos(2).isVisible());
    EXPECT_TRUE(game().LbPos(4).isVisible());
    EXPECT_EQ(game().LbPos(2).left(), 111);
    EXPECT_EQ(game().LbPos(4).top(), 44);
    EXPECT_EQ(state().EnemyCards(4).Pos, 4) << "a destroyed card keeps its last place";
    // Card 2 is never written by this test, so its place stays at the fixture's 0.
    EXPECT_EQ(state().EnemyCards(2).Pos, 0) << "a card out of the column keeps 0";
}

TEST_F(VarnokBoard, ShieldFramesAreYellowAndShownWhileUpGreenAndHiddenOtherwise)
{
    for (int p = 1; p <= 6; ++p)
        state().EnemyAt(p) = int16_t(p);
    // Frame 1 is made visible by hand, to show that drawing leaves it as it finds it.
    game().Sh_Hull(1).setVisible(true);
    state().ShieldSlot2 = kFlagTrue;
    handler([&] { game().Showall(); });
    EXPECT_TRUE(game().Sh_Hull(2).isVisible());
    // Per the test's name, the first border value is the yellow of a raised shield and the second
    // is the green of a lowered one.
    EXPECT_EQ(game().Sh_Hull(2).borderColor(), 0x0000FFFFu);
    EXPECT_FALSE(game().Sh_Hull(3).isVisible());
    EXPECT_EQ(game().Sh_Hull(3).borderColor(), 0x0000FF00u);
    EXPECT_TRUE(game().Sh_Hull(1).isVisible()) << "frame 1 is not the board's business";

    // The flags are swapped, so each frame must change both its visibility and its colour back on
    // the next pass.
    state().ShieldSlot2 = 0;
    state().ShieldSlot3 = kFlagTrue;
    handler([&] { game().Showall(); });
    EXPECT_FALSE(game().Sh_Hull(2).isVisible());
    EXPECT_EQ(game().Sh_Hull(2).borderColor(), 0x0000FF00u);
    EXPECT_TRUE(game().Sh_Hull(3).isVisible());
    EXPECT_EQ(game().Sh_Hull(3).borderColor(), 0x0000FFFFu);
}

TEST_F(VarnokBoard, ClickModeLabelShowsUIMode)
{
    for (int p = 1; p <= 6; ++p)
        state().EnemyAt(p) = int16_t(p);
    state().UIMode = 3;
    handler([&] { game().Showall(); });
    // The caption is UIMode written as a decimal number.
    EXPECT_EQ(game().Label2().caption(), QStringLiteral("3"));
}

TEST_F(VarnokBoard, ShowCubicPlacesPlacedAndFreeDiceAndTheSelectionSquare)
{
    state().DiceCount = 3;
    state().Dice(1) = 2;
    state().Dice(2) = 6;
    state().Dice(3) = 5;
    // DieOnPart and PartDie are set as a matching pair, die 1 to slot 2 and slot 2 to die 1, in
    // the same way a placement would link them.
    state().DieOnPart(1) = 2; // on slot 2 at (250, 375)
    state().PartDie(2) = 1;
    state().SelectedDie = 3;
    handler([&] { game().Show_cubic(); });

    EXPECT_EQ(game().Label1().caption(), QStringLiteral("3"));
    rt::ImageBox &placed = game().Image_cubic(1);
    EXPECT_TRUE(placed.isVisible());
    // A placed die is drawn at the slot plus (10, 40): (250, 375) becomes (260, 415).
    EXPECT_EQ(placed.left(), 260);
    EXPECT_EQ(placed.top(), 415);
    EXPECT_EQ(placed.image().size(), QSize(30, 32)) << "a die picture is a whole cell";
    EXPECT_EQ(placed.image().convertToFormat(QImage::Format_ARGB32),
        dieFace(2).convertToFormat(QImage::Format_ARGB32));
    // The placed die ranks in front of the slot picture it sits on.
    EXPECT_LT(rank(placed), rank(game().Image_tank(2)));
    // Free dice stand 45 pixels apart from the anchor (690, 365), whatever the others do.
    EXPECT_EQ(game().Image_cubic(2).left(), 735);
    EXPECT_EQ(game().Image_cubic(2).top(), 365);
    EXPECT_EQ(game().Image_cubic(3).left(), 780);
    // Die 4 is beyond DiceCount 3, so both its picture and its square stay hidden.
    EXPECT_FALSE(game().Image_cubic(4).isVisible());
    EXPECT_FALSE(game().LB_Cubic(4).isVisible());

    rt::Label &square = game().LB_Cubic(3);
    EXPECT_TRUE(square.isVisible());
    // The square is its die's place less 5 on each side, 780 - 5 = 775 and 365 - 5 = 360, and 39
    // pixels wide, enough to frame the 30 × 32 die.
    EXPECT_EQ(square.left(), 775);
    EXPECT_EQ(square.top(), 360);
    EXPECT_EQ(square.width(), 39);
    EXPECT_EQ(square.height(), 39);
    EXPECT_LT(rank(game().Image_cubic(3)), rank(square)) << "the die shows on its square";
    EXPECT_FALSE(game().LB_Cubic(1).isVisible());
    EXPECT_FALSE(game().LB_Cubic(2).isVisible());
    // Square 1 is hidden but still moved to its placed die: 260 - 5 = 255.
    EXPECT_EQ(game().LB_Cubic(1).left(), 255) << "squares follow their dice even when hidden";
}

TEST_F(VarnokBoard, ADieOfValueZeroKeepsThePictureItHas)
{
    state().DiceCount = 1;
    state().Dice(1) = 4;
    handler([&] { game().Show_cubic(); });
    const QImage four = game().Image_cubic(1).image();
    // A value of 0 has no cell, because cells are numbered from value 1, so the drawing step
    // leaves the earlier picture and keeps the die visible.
    state().Dice(1) = 0;
    handler([&] { game().Show_cubic(); });
    EXPECT_EQ(game().Image_cubic(1).image(), four);
    EXPECT_TRUE(game().Image_cubic(1).isVisible());
}

TEST_F(VarnokBoard, NoDiceHidesEveryDieAndSquare)
{
    // DiceCount keeps its fixture value here, which the label shows as 0, so even a selection of 2
    // has no die to frame.
    state().SelectedDie = 2;
    handler([&] { game().Show_cubic(); });
    EXPECT_EQ(game().Label1().caption(), QStringLiteral("0"));
    for (int16_t i = 1; i <= 4; ++i) {
        EXPECT_FALSE(game().Image_cubic(i).isVisible());
        EXPECT_FALSE(game().LB_Cubic(i).isVisible());
    }
}

TEST_F(VarnokBoard, SelectionBeyondTheDiceCountShowsNoSquare)
{
    state().DiceCount = 2;
    state().Dice(1) = 1;
    state().Dice(2) = 1;
    // The selection points at die 4 while only 2 dice exist, so no square, not even square 4, may
    // appear.
    state().SelectedDie = 4;
    handler([&] { game().Show_cubic(); });
    for (int16_t i = 1; i <= 4; ++i)
        EXPECT_FALSE(game().LB_Cubic(i).isVisible());
}

TEST_F(VarnokBoard, EnemyDiceAreShownInFrontWithTheirFacesAtTheirDesignPlaces)
{
    state().Dice(1) = 1;
    state().Dice(2) = 6;
    state().Dice(3) = 3;
    handler([&] { game().Show_cubic_enemy(); });
    // Each enemy die has its own fixed place, left then top; these places do not depend on where
    // the cards are.
    const double places[3][2] = { { 180, 188 }, { 396, 192 }, { 624, 192 } };
    for (int16_t k = 1; k <= 3; ++k) {
        rt::ImageBox &die = game().Image_cubic_enemy(k);
        EXPECT_TRUE(die.isVisible());
        EXPECT_EQ(die.left(), places[k - 1][0]);
        EXPECT_EQ(die.top(), places[k - 1][1]);
        EXPECT_EQ(die.image().convertToFormat(QImage::Format_ARGB32),
            dieFace(state().Dice(k)).convertToFormat(QImage::Format_ARGB32));
        EXPECT_LT(rank(die), rank(game().ImageEnemy(7))) << "in front of every card";
    }
}

} // namespace
