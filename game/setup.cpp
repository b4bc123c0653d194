// The battle set-up that runs at every activation of the game window: a clean state, the
// catalogues, the player's choices from the new-game dialog, the drawn column, full hit points,
// the enemy's possible opening move, the first player turn and the difficulty title.

#include "game/battle_terms.h"
#include "game/board_colours.h"
#include "game/varnok.h"

#include "game/catalogues.h"
#include "game/die_roll.h"
#include "platform/runtime/form.h"
#include "platform/runtime/random.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

// Raises the game window's set-up flag for the life of one set-up. A set-up cancelled by a new
// game unwinds its guard too, so the flag never outlives the set-up that raised it.
class SetupRunningGuard
{
public:
    explicit SetupRunningGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears rather than restores: a stale set-up that unwinds only after a newer one has run
    // (nested inside its last pump) must not leave the flag raised.
    ~SetupRunningGuard() { m_flag = false; }
    SetupRunningGuard(const SetupRunningGuard &) = delete;
    SetupRunningGuard &operator=(const SetupRunningGuard &) = delete;

private:
    bool &m_flag; // the game window's
};

// The difficulty as the title shows it: 7 significant digits, trailing zeros dropped, one
// leading blank when it is not negative.
QString difficultyText(float sum)
{
    const QString digits = QString::number(double(sum), 'g', 7);
    return sum >= 0.0f ? QStringLiteral(" ") + digits : digits;
}

// The level offset of the chosen difficulty: the first catalogue card that can be drawn.
int16_t levelOffset(FRM_New &dialog)
{
    if (dialog.Option_level(0).value())
        return 1;
    if (dialog.Option_level(1).value())
        return 3;
    if (dialog.Option_level(2).value())
        return 6;
    return 1; // the dialog's option group always has one chosen; its default stands in otherwise
}

} // namespace

void Varnok::Form_Activate()
{
    // The turn buttons ignore presses until the first player turn is prepared: the opening move
    // pumps events while "Бросить" and "Ход" still have their enabled state of the definition.
    SetupRunningGuard running(m_settingUp);
    BattleState &s = m_state;

    s.clear();
    s.BaseDice = 3;
    rt::Randomize(rt::Timer());
    fillPartCatalogue(s);
    fillEnemyCatalogue(s);
    fillArrangements(s);

    s.ChosenPart(kGunSlot) = kCannonCard;
    s.ChosenPart(kHullSlot) = kHullCard;
    s.ChosenPart(kSideSlot) = kSponsonsCard;
    if (m_frmNew.Option2(1).value())
        s.ChosenPart(kGunSlot) = kCorvetteCard;
    if (m_frmNew.Option1(1).value())
        s.ChosenPart(kSideSlot) = kLandingCard;
    for (int16_t k = 1; k <= 3; ++k)
        s.Vehicle(k) = s.PartCards(s.ChosenPart(k));
    for (int16_t k = 1; k <= 3; ++k)
        s.VehicleFaces(k) = s.PartFaces(s.ChosenPart(k));
    // Both copies are made whatever the choice; with the default cards a slot gets its own
    // picture again. Slot 2 always keeps its own.
    copyTankPicture(s.ChosenPart(kGunSlot), kGunSlot);
    copyTankPicture(s.ChosenPart(kSideSlot), kSideSlot);

    s.SelectedDie = 0;
    s.PickedTarget = 0;
    setClickMode(s, ClickMode::PlacingDice);
    s.FinalPart = kFlagFalse;
    s.FewEnemies = kFlagFalse;
    if (m_frmNew.Check_AI().value() == 1) {
        debug_txt(QStringLiteral("ИИ режим активирован!"), 0);
        s.AIEnabled = kFlagTrue;
    }
    const int16_t offset = levelOffset(m_frmNew);
    m_frmNew.Hide();

    // Six different cards out of the six from the offset on; a card already placed is drawn again.
    float difficulty = 0.0f;
    for (int16_t i = 1; i <= 6; ++i) {
        int16_t card = 0;
        do {
            card = static_cast<int16_t>(rollDie() - 1 + offset);
        } while (s.EnemyCards(card).Pos != 0);
        difficulty = s.EnemyCards(card).Weight + difficulty;
        s.EnemyCards(card).Pos = i;
        s.EnemyAt(i) = card;

        ControlArray<rt::Label> &positions = ui().positions;
        rt::Label &position = positions.has(i) ? positions(i) : positions.loadMember(i);
        position.setVisible(true);
        position.setCaption(QString::number(i));
    }

    for (int16_t i = 1; i <= 6; ++i) {
        EnemyCard &card = s.EnemyCards(s.EnemyAt(i));
        card.HP = card.MaxHP;
    }
    for (int16_t k = 1; k <= 3; ++k)
        s.Vehicle(k).HP = s.Vehicle(k).MaxHP;

    // The enemy opens when r x 10, in single precision, exceeds 5 (r = 0.5 does not open).
    if (rt::Rnd() * 10.0f > 5.0f) {
        Enemy_Move();
        Test_Enemy();
        Showall();
    }

    PreparePlayer();
    Showall();
    LB_Mess().setForeColor(kStatusIdleColour);
    m_form->setCaption(QStringLiteral("Varnok Trundeck - Сложность:") + difficultyText(difficulty));
}

} // namespace game
