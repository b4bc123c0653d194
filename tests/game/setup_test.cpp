// The battle set-up that runs when the game window is shown.

#include "battle_fixture.h"

#include "alpha_image/alpha_image.h"

#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace {

using game::kEnemyCatalogueSize;
using game::kFlagFalse;
using game::kFlagTrue;

// The fore colour the status line must carry on the player's turn, compared as the raw value
// foreColor() returns.
constexpr uint32_t kInactiveBorder = 0x8000000B;

// Adds helpers over BattleFixture for showing the window the way the program does and for reading
// the enemy column back out of the state.
class BattleSetup : public BattleFixture
{
protected:
    QString caption() { return form().caption(); }

    // Shows the window as the program does and lets its activation run.
    void showAndSettle()
    {
        // The set-up runs from the window's activation, so control returns here before the battle
        // exists.
        game().Show();
        // The set-up titles the window last, so the title prefix marks that it is done. The
        // ten-pass bound turns a set-up that never finishes into a failed expectation instead of a
        // hang.
        for (int i = 0; i < 10 && !caption().startsWith(QStringLiteral("Varnok Trundeck - ")); ++i)
            QCoreApplication::processEvents();
    }

    // The catalogue numbers of the cards standing at positions one to six, in that order, for
    // comparison with the draws in the script.
    std::vector<int> column()
    {
        std::vector<int> cards;
        for (int16_t p = 1; p <= 6; ++p)
            cards.push_back(state().EnemyAt(p));
        return cards;
    }
};

TEST_F(BattleSetup, FirstStartUsesTheDialogDefaultsAndTitlesTheEasyDifficulty)
{
    // The six draws are all distinct, so each one lands on the next position. False leaves the
    // enemy without an opening move, so no enemy dice are scripted.
    rt::test::setRandomScript(setupScript({ 4, 1, 6, 2, 5, 3 }, 1, false));
    showAndSettle();

    const game::BattleState &s = state();
    EXPECT_EQ(caption(), QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
    EXPECT_EQ(s.ChosenPart(1), 1);
    EXPECT_EQ(s.ChosenPart(2), 2);
    EXPECT_EQ(s.ChosenPart(3), 3);
    EXPECT_EQ(s.Vehicle(1).Name, QStringLiteral("Пушка"));
    EXPECT_EQ(s.Vehicle(2).Name, QStringLiteral("Корпус"));
    EXPECT_EQ(s.Vehicle(3).Name, QStringLiteral("Спонсоны"));
    EXPECT_EQ(s.Vehicle(1).HP, 4);
    EXPECT_EQ(s.Vehicle(2).HP, 6);
    EXPECT_EQ(s.Vehicle(3).HP, 3);
    EXPECT_EQ(s.VehicleFaces(3), QStringLiteral("NNN_F21_L12_C12_R12_Die"));
    EXPECT_EQ(column(), (std::vector<int> { 4, 1, 6, 2, 5, 3 }));
    for (int16_t p = 1; p <= 6; ++p) {
        const game::EnemyCard &card = s.EnemyCards(s.EnemyAt(p));
        EXPECT_EQ(card.HP, card.MaxHP) << "position " << p;
        EXPECT_EQ(card.Pos, p);
        EXPECT_TRUE(game().LbPos(p).isVisible());
        EXPECT_EQ(game().LbPos(p).caption(), QString::number(p));
    }
    // At offset one only cards 1 to 6 are in play. Every later card must keep zero points and no
    // position.
    for (int16_t n = 7; n <= kEnemyCatalogueSize; ++n) {
        EXPECT_EQ(s.EnemyCards(n).HP, 0) << "card " << n << " was not drawn";
        EXPECT_EQ(s.EnemyCards(n).Pos, 0);
    }
    EXPECT_EQ(s.EnemyAt(7), 0);
    EXPECT_EQ(s.BaseDice, 3);
    EXPECT_EQ(s.AIEnabled, kFlagFalse);
    EXPECT_EQ(s.FinalPhase, kFlagFalse);
    EXPECT_TRUE(log().isEmpty()) << "no AI line, no opening move";
    // Mode 4 means the game is waiting for the player's roll.
    EXPECT_EQ(s.UIMode, 4) << "the first player turn is prepared";
    EXPECT_EQ(game().LB_Mess().caption(), QStringLiteral("Ход игрока"));
    EXPECT_EQ(game().LB_Mess().foreColor(), kInactiveBorder);
    EXPECT_FALSE(game().frmNew().form().isShown());
    EXPECT_FALSE(game().setupRunning());
    // Nothing is left over, so the set-up made exactly the draws scripted for it.
    EXPECT_EQ(rt::test::randomScriptRemaining(), 0);
}

// Trace of the draws: position 1 gets 3; the second 3 is taken, so position 2 gets 1; position 3
// gets 2; the third 3 is taken, so position 4 gets 6; position 5 gets 5; 6 and 1 are both taken,
// so position 6 gets 4. That is ten draws for six cards.
TEST_F(BattleSetup, ACardAlreadyPlacedIsDrawnAgainUntilAFreeOneComes)
{
    ASSERT_TRUE(runSetup(setupScript({ 3, 3, 1, 2, 3, 6, 5, 6, 1, 4 }, 1, false)));
    EXPECT_EQ(column(), (std::vector<int> { 3, 1, 2, 6, 5, 4 }));
    EXPECT_EQ(rt::test::randomScriptRemaining(), 0) << "every attempt is one draw";
}

// level is the dialog option chosen, offset is the first catalogue card of that level's six, and
// title is what follows "Сложность:" in the caption.
struct Difficulty
{
    int level;
    int offset;
    const char16_t *title;
};

class BattleSetupDifficulty : public BattleSetup, public testing::WithParamInterface<Difficulty>
{
};

TEST_P(BattleSetupDifficulty, DrawsTheSixCardsFromTheOffsetAndTitlesTheirWeight)
{
    const Difficulty d = GetParam();
    chooseInDialog(d.level, false, false, false);
    const int o = d.offset;
    // At level 1 (offset 3) the draws name cards 8, 7, 6, 5, 4 and 3, so exactly cards 3 to 8 are
    // dealt points.
    ASSERT_TRUE(runSetup(setupScript({ o + 5, o + 4, o + 3, o + 2, o + 1, o }, o, false)));
    EXPECT_EQ(column(), (std::vector<int> { o + 5, o + 4, o + 3, o + 2, o + 1, o }));
    for (int16_t n = 1; n <= kEnemyCatalogueSize; ++n) {
        // A card is in play exactly when it lies in the six-card range starting at the offset.
        const bool drawn = n >= o && n <= o + 5;
        EXPECT_EQ(state().EnemyCards(n).HP > 0, drawn) << "card " << n;
    }
    EXPECT_EQ(caption(), QStringLiteral("Varnok Trundeck - Сложность:") + QString::fromUtf16(d.title));
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleSetupDifficulty,
    testing::Values(
        Difficulty { 0, 1, u" 13.6" }, Difficulty { 1, 3, u" 15.1" }, Difficulty { 2, 6, u" 15.1" }));

// corvette and landing are the two dialog choices. gun and side are the catalogue cards expected
// in slots 1 and 3, together with their names and full points. Slot 2 holds card 2 in every case.
struct Armament
{
    bool corvette;
    bool landing;
    int gun;
    int side;
    const char16_t *gunName;
    int gunHp;
    const char16_t *sideName;
    int sideHp;
};

class BattleSetupArmament : public BattleSetup, public testing::WithParamInterface<Armament>
{
};

TEST_P(BattleSetupArmament, FitsTheChosenCardsWithTheirFacesAndFullPoints)
{
    const Armament a = GetParam();
    chooseInDialog(0, false, a.corvette, a.landing);
    ASSERT_TRUE(runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false)));
    const game::BattleState &s = state();
    EXPECT_EQ(s.ChosenPart(1), a.gun);
    EXPECT_EQ(s.ChosenPart(2), 2);
    EXPECT_EQ(s.ChosenPart(3), a.side);
    EXPECT_EQ(s.Vehicle(1).Name, QString::fromUtf16(a.gunName));
    EXPECT_EQ(s.Vehicle(1).HP, a.gunHp);
    EXPECT_EQ(s.Vehicle(1).Kind, s.PartCards(a.gun).Kind);
    EXPECT_EQ(s.Vehicle(3).Name, QString::fromUtf16(a.sideName));
    EXPECT_EQ(s.Vehicle(3).HP, a.sideHp);
    EXPECT_EQ(s.VehicleFaces(1), s.PartFaces(a.gun));
    EXPECT_EQ(s.VehicleFaces(2), s.PartFaces(2));
    EXPECT_EQ(s.VehicleFaces(3), s.PartFaces(a.side));

    // The slots show the chosen cards' pictures, the very picture objects of their holders.
    ASSERT_NE(game().tankImage(1), nullptr);
    // The pointers are compared, not the images, so a slot must share its holder's picture object
    // rather than hold a copy of it.
    EXPECT_EQ(game().tankImage(1)->Picture(), game().tankImage(int16_t(a.gun))->Picture());
    EXPECT_EQ(game().tankImage(3)->Picture(), game().tankImage(int16_t(a.side))->Picture());
    EXPECT_NE(game().tankImage(2)->Picture(), game().tankImage(1)->Picture());
    EXPECT_TRUE(game().tankImage(1)->Picture());
}

INSTANTIATE_TEST_SUITE_P(Choices, BattleSetupArmament,
    testing::Values(Armament { false, false, 1, 3, u"Пушка", 4, u"Спонсоны", 3 },
        Armament { true, true, 5, 4, u"Корвет", 5, u"Десант", 3 },
        Armament { true, false, 5, 3, u"Корвет", 5, u"Спонсоны", 3 },
        Armament { false, true, 1, 4, u"Пушка", 4, u"Десант", 3 }));

TEST_F(BattleSetup, TheEnemyOpensOnlyWhenTheRollTimesTenExceedsFive)
{
    struct Case
    {
        float r;
        bool opens;
    };
    for (const Case c :
        { Case { 0.5f, false }, Case { 0.50000006f, true }, Case { 0.0f, false }, Case { 0.99f, true } }) {
        std::vector<float> script = setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false);
        script.back() = c.r;
        // Three enemy dice are appended. They are used only when the enemy opens, so a closed case
        // leaves all three unread.
        for (int v : { 1, 1, 1 })
            script.push_back(rndForDie(v));
        ASSERT_TRUE(runSetup(script));
        EXPECT_EQ(log().contains(QStringLiteral("Враги")), c.opens) << "r = " << c.r;
        EXPECT_EQ(rt::test::randomScriptRemaining(), c.opens ? 0 : 3) << "r = " << c.r;
        // The window is unloaded so that each case's set-up starts over from scratch.
        form().unload();
    }
}

TEST_F(BattleSetup, OpeningMoveWritesTheEnemyHeaderAndItsLinesBeforeTheFirstPlayerTurn)
{
    ASSERT_TRUE(
        runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, true, { rndForDie(4), rndForDie(1), rndForDie(2) })));
    EXPECT_EQ(log(),
        (QStringList { QStringLiteral("  "), QStringLiteral("Враги"), QStringLiteral("---------"),
            QStringLiteral(" 1: - ПРОМАХ"), QStringLiteral(" 4: Минное поле (6) -  1 урон в Корпус") }));
    // The mine field's one point of damage takes the hull from 6 to 5.
    EXPECT_EQ(state().Vehicle(2).HP, 5);
    EXPECT_EQ(state().EnemyCards(6).HP, 1) << "the mine field wore itself by one point";
    EXPECT_EQ(state().UIMode, 4);
    EXPECT_EQ(game().LB_Mess().caption(), QStringLiteral("Ход игрока"));
    EXPECT_EQ(game().LB_Mess().foreColor(), kInactiveBorder);
    EXPECT_EQ(caption(), QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
}

TEST_F(BattleSetup, WithTheAiTheActivationLineComesFirstThenTheOpeningWithTheAiChoices)
{
    chooseInDialog(0, true, false, false);
    ASSERT_TRUE(
        runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, true, { rndForDie(4), rndForDie(1), rndForDie(2) })));
    EXPECT_EQ(state().AIEnabled, kFlagTrue);
    EXPECT_EQ(log(),
        (QStringList {
            QStringLiteral("ИИ режим активирован!"),
            QStringLiteral("  "),
            QStringLiteral("Враги"),
            QStringLiteral("---------"),
            QStringLiteral("ИИ выбрал  1 расклад. Score= 2"),
            QStringLiteral("ИИ выбрал  2 расклад. Score= 6"),
            QStringLiteral("ИИ выбрал  3 расклад. Score= 8"),
            QStringLiteral("ИИ выбрал  6 расклад. Score= 10"),
            QStringLiteral(" 2: Артиллерия (4) -  2 урон в Корпус"),
            QStringLiteral(" 4: Пехота (5) -  1 урон в Спонсоны"),
            QStringLiteral(" 1: Минное поле (6) -  2 урон в Корпус"),
        }));
    // Two attacks of 2 points each take the hull from 6 to 2. The infantry's single point takes
    // the sponsons from 3 to 2.
    EXPECT_EQ(state().Vehicle(2).HP, 2);
    EXPECT_EQ(state().Vehicle(3).HP, 2);
}

TEST_F(BattleSetup, ANewBattleFromTheMenuStartsExactlyLikeTheFirst)
{
    const std::vector<float> script = setupScript({ 2, 5, 1, 6, 3, 4 }, 1, false);
    ASSERT_TRUE(runSetup(script));
    // The whole state is copied, so the comparison at the end covers every field, not just the
    // ones altered below.
    const game::BattleState fresh = state();

    // A battle deep in its course: AI on, final phase, carried effects, placements and marks.
    chooseInDialog(0, true, false, false);
    ASSERT_TRUE(runSetup(setupScript({ 1, 2, 3, 4, 5, 6 }, 1, false)));
    game::BattleState &s = state();
    s.FinalPhase = s.FinalPart = s.FewEnemies = kFlagTrue;
    s.AdrenalineNext = s.ChaosNext = s.ShieldSlot2 = s.ShieldSlot3 = kFlagTrue;
    s.BaseDice = 2;
    s.DieOnPart(1) = 2;
    s.PartDie(2) = 1;
    s.PartSpent(3) = kFlagTrue;
    s.SelectedDie = 3;
    s.PickedTarget = 5;
    s.PickedDie = 2;
    s.Vehicle(3).HP = -1;
    s.EnemyCards(4).HP = 0;
    s.EnemyAt(1) = 0;

    game().menuItem(QStringLiteral("new_game"), 0).click();
    ASSERT_FALSE(game().isLoaded());
    ASSERT_TRUE(game().frmNew().form().isShown());
    // The AI is switched off again so that the dialog matches the first battle's settings, and the
    // same script should then rebuild the same state.
    game().frmNew().Check_AI().setValue(0);
    rt::test::setRandomScript(script);
    game().frmNew().Command1().click();
    for (int i = 0; i < 10 && !caption().startsWith(QStringLiteral("Varnok Trundeck - ")); ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(state(), fresh);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(caption(), QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
    EXPECT_FALSE(game().frmNew().form().isShown()) << "the set-up hides the dialog";
}

TEST_F(BattleSetup, ANewGameDuringTheOpeningMoveUnwindsTheOldSetUpAndTheNextBattleStartsClean)
{
    loadBoard();
    rt::test::setRandomScript(
        setupScript({ 1, 2, 3, 4, 5, 6 }, 1, true, { rndForDie(6), rndForDie(6), rndForDie(6) }));
    bool sawSetupRunning = false;
    // This runs inside the first wait of the opening move, while the set-up is still in progress.
    duringNextPump([&] {
        sawSetupRunning = game().setupRunning();
        game().menuItem(QStringLiteral("new_game"), 0).click();
    });
    // Choosing a new game in the middle of the set-up must stop it from finishing normally.
    EXPECT_FALSE(run([&] { game().Form_Activate(); }));
    EXPECT_TRUE(sawSetupRunning);
    EXPECT_FALSE(game().setupRunning()) << "the unwound set-up let go of the turn buttons";
    EXPECT_FALSE(game().isLoaded()) << "nothing after the cancelled wait loaded the window again";
    EXPECT_EQ(m_ends, 0);
    EXPECT_TRUE(game().frmNew().form().isShown());

    rt::test::setRandomScript(setupScript({ 6, 5, 4, 3, 2, 1 }, 1, false));
    game().frmNew().Command1().click();
    for (int i = 0; i < 10 && !caption().startsWith(QStringLiteral("Varnok Trundeck - ")); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(caption(), QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
    EXPECT_TRUE(log().isEmpty()) << "no line of the abandoned opening move";
    EXPECT_EQ(state().Vehicle(2).HP, 6);
    // With the draws 6, 5, 4, 3, 2, 1, position 4 receives the fourth draw, card 3. The hull keeps
    // its full 6, so nothing from the abandoned opening carried over.
    EXPECT_EQ(state().EnemyAt(4), 3);
    EXPECT_EQ(state().UIMode, 4);
}

TEST_F(BattleSetup, TurnButtonsPressedDuringTheOpeningMoveAreIgnored)
{
    loadBoard();
    std::vector<float> script
        = setupScript({ 1, 2, 3, 4, 5, 6 }, 1, true, { rndForDie(1), rndForDie(1), rndForDie(1) });
    script.insert(script.end(), { 0.1f, 0.2f, 0.3f }); // would feed a roll
    rt::test::setRandomScript(script);
    duringNextPump([&] {
        ASSERT_TRUE(game().Command2().isEnabled()) << "still as the window definition has it";
        game().Command2().click();
        game().Command1().click();
    });
    EXPECT_TRUE(run([&] { game().Form_Activate(); }));
    // The three values appended above are still unread, so neither button press rolled a die.
    EXPECT_EQ(rt::test::randomScriptRemaining(), 3) << "no die was rolled";
    EXPECT_FALSE(log().contains(QStringLiteral("Игрок"))) << "no resolution ran";
    EXPECT_EQ(log().count(QStringLiteral("Враги")), 1) << "no second enemy turn";
    EXPECT_EQ(state().UIMode, 4);
    EXPECT_EQ(state().DiceCount, 3);
    EXPECT_TRUE(game().Command2().isEnabled());
    EXPECT_FALSE(game().Command1().isEnabled());
}

} // namespace
