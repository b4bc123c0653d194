// Drawing the board from the battle state: every call sets places, captions, colours, pictures
// and visibility of existing controls; nothing is painted here directly.

#include "game/board_colours.h"
#include "game/varnok.h"

#include "platform/runtime/form.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

constexpr double kGridMargin = 20; // left of the first column, top of the first row
constexpr float kGridGap = 20; // between cards, across and down
constexpr double kHpLabelDx = 153, kHpLabelDy = 100;
constexpr double kPosLabelDx = 15, kPosLabelDy = 7;
constexpr float kPlacedDieDx = 10, kPlacedDieDy = 40;
constexpr double kFreeDieSpacing = 45;
constexpr double kSquareOffset = 5, kSquareSize = 39;

QString number(int value)
{
    return QString::number(value); // no leading blank on board labels
}

} // namespace

void Varnok::Showall()
{
    for (int16_t k = 1; k <= 3; ++k) {
        const PartCard &slot = m_state.Vehicle(k);
        Image_tank(k).setVisible(slot.HP >= 1);
        rt::Label &hp = LB_Tank_D(k);
        hp.setCaption(number(slot.HP));
        hp.zOrder(0);
        setTankOpacity(k, m_state.PartSpent(k) != 0 ? 0.5f : 1.0f);
    }

    for (int16_t n = 1; n <= kEnemyCatalogueSize; ++n)
        ImageEnemy(n).setVisible(false);

    for (int16_t p = 1; p <= 6; ++p) {
        const int16_t e = m_state.EnemyAt(p);
        // The card record is read only for a real card number: an empty back cell holds 0.
        if (e <= 0 || m_state.EnemyCards(e).HP <= 0) {
            LB_Enemy_D(p).setVisible(false); // LbPos p stays where it was, visible
            continue;
        }
        EnemyCard &card = m_state.EnemyCards(e);
        card.Pos = p;

        const int row = p / 4; // 0: back row, drawn above; 1: front row
        const int col = (p - 1) - 3 * row;
        rt::ImageBox &picture = ImageEnemy(e);
        // The card size plus the gap is formed in single precision, the rest in double, and the
        // place is kept as a single-precision coordinate.
        const float stepX = float(picture.width()) + kGridGap;
        const float stepY = float(picture.height()) + kGridGap;
        const double left = double(float(kGridMargin + double(stepX) * col));
        const double top = double(float(kGridMargin + double(stepY) * row));
        picture.setTop(top);
        picture.setLeft(left);
        picture.setVisible(true);

        rt::Label &hp = LB_Enemy_D(p);
        hp.setVisible(true);
        hp.setCaption(number(card.HP));
        hp.setLeft(left + kHpLabelDx);
        hp.setTop(top + kHpLabelDy);
        hp.zOrder(0);

        rt::Label &position = LbPos(p);
        position.setTop(top + kPosLabelDy);
        position.setLeft(left + kPosLabelDx);
        position.zOrder(0);
    }

    const int16_t shields[] = { m_state.ShieldSlot2, m_state.ShieldSlot3 };
    for (int16_t k = 2; k <= 3; ++k) {
        const bool up = shields[k - 2] != 0;
        rt::Shape &frame = Sh_Hull(k);
        frame.setVisible(up);
        frame.setBorderColor(up ? kShieldFrameColour : kSlotFrameColour);
    }

    Label2().setCaption(number(m_state.UIMode));
}

void Varnok::Show_cubic()
{
    Label1().setCaption(number(m_state.DiceCount));
    for (int16_t i = 1; i <= 4; ++i) {
        rt::ImageBox &die = Image_cubic(i);
        rt::Label &square = LB_Cubic(i);
        if (i > m_state.DiceCount) {
            square.setVisible(false);
            die.setVisible(false);
            continue;
        }
        if (m_state.Dice(i) > 0) // a die of value 0 keeps the picture it has
            setDiePicture(die, m_state.Dice(i));
        const int16_t k = m_state.DieOnPart(i);
        if (k != 0) {
            const rt::Control &slot = Image_tank(k);
            die.setLeft(double(float(slot.left()) + kPlacedDieDx));
            die.setTop(double(float(slot.top()) + kPlacedDieDy));
        } else {
            const rt::Shape &anchor = XYCubic();
            die.setLeft(anchor.left() + kFreeDieSpacing * (i - 1));
            die.setTop(anchor.top());
        }
        die.setVisible(true);
        square.setTop(die.top() - kSquareOffset);
        square.setLeft(die.left() - kSquareOffset);
        square.setWidth(kSquareSize);
        square.setHeight(kSquareSize);
        square.setVisible(i == m_state.SelectedDie);
    }
}

void Varnok::Show_cubic_enemy()
{
    for (int16_t k = 1; k <= 3; ++k) {
        rt::ImageBox &die = Image_cubic_enemy(k);
        die.setVisible(true);
        die.zOrder(0);
        setDiePicture(die, m_state.Dice(k));
    }
}

} // namespace game
