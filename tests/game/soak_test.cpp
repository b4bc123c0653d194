// Many battles with random dice and random clicks on every control at every moment: the battle
// state keeps its invariants after every handler, every battle ends in a message box, a new game
// or the player's exit, and nothing hangs. VARNOK_SOAK_BATTLES sets the number of battles (2000 by
// default); VARNOK_SOAK_SEED the first seed.

#include "scripted_player.h"

#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <map>
#include <set>

using game::BattleState;
using game::kEnemyAtSize;
using game::kEnemyCatalogueSize;
using game::test::BattleDriver;

namespace {

// Clicks in one battle above which the battle counts as hung.
constexpr int kClickBound = 20000;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

bool isFlag(int16_t v)
{
    return v == 0 || v == -1;
}

// The invariants of the battle state; an empty string when they hold.
QString brokenInvariant(const BattleState &s)
{
    for (int i = 1; i <= 4; ++i) {
        const int k = s.DieOnPart(i);
        if (k < 0 || k > 3)
            return QStringLiteral("DieOnPart(%1) = %2").arg(i).arg(k);
        if (k != 0 && s.PartDie(k) != i)
            return QStringLiteral("die %1 on slot %2 but PartDie(%2) = %3").arg(i).arg(k).arg(s.PartDie(k));
        if (k != 0 && i > s.DiceCount)
            return QStringLiteral("die %1 above DiceCount %2 lies on slot %3").arg(i).arg(s.DiceCount).arg(k);
    }
    for (int k = 1; k <= 3; ++k) {
        const int i = s.PartDie(k);
        if (i < 0 || i > 4 || (i != 0 && s.DieOnPart(i) != k))
            return QStringLiteral("PartDie(%1) = %2 disagrees").arg(k).arg(i);
        if (!isFlag(s.PartSpent(k)))
            return QStringLiteral("PartSpent(%1) = %2").arg(k).arg(s.PartSpent(k));
        if (s.Vehicle(k).HP > s.Vehicle(k).MaxHP)
            return QStringLiteral("slot %1 above its MaxHP").arg(k);
    }
    if (s.PartDie(4) != 0)
        return QStringLiteral("PartDie(4) used");
    std::set<int> seen;
    for (int p = 1; p <= kEnemyAtSize; ++p) {
        const int e = s.EnemyAt(p);
        if (p > 6 && e != 0)
            return QStringLiteral("EnemyAt(%1) = %2 beyond the column").arg(p).arg(e);
        if (e < 0 || e > kEnemyCatalogueSize)
            return QStringLiteral("EnemyAt(%1) = %2").arg(p).arg(e);
        if (p >= 4 && p <= 6 && e == 0)
            return QStringLiteral("front cell %1 empty").arg(p);
        if (e != 0 && !seen.insert(e).second)
            return QStringLiteral("card %1 stands twice").arg(e);
        if (e != 0 && s.EnemyCards(e).HP > s.EnemyCards(e).MaxHP)
            return QStringLiteral("card %1 above its MaxHP").arg(e);
    }
    const std::array<std::pair<const char *, int16_t>, 8> flags = { { { "AdrenalineNext", s.AdrenalineNext },
        { "ChaosNext", s.ChaosNext }, { "ShieldSlot2", s.ShieldSlot2 }, { "ShieldSlot3", s.ShieldSlot3 },
        { "FinalPhase", s.FinalPhase }, { "FewEnemies", s.FewEnemies }, { "FinalPart", s.FinalPart },
        { "AIEnabled", s.AIEnabled } } };
    for (const auto &[name, value] : flags)
        if (!isFlag(value))
            return QStringLiteral("%1 = %2").arg(QLatin1String(name)).arg(value);
    if (s.BaseDice != 2 && s.BaseDice != 3)
        return QStringLiteral("BaseDice = %1").arg(s.BaseDice);
    if (s.DiceCount < 0 || s.DiceCount > 4)
        return QStringLiteral("DiceCount = %1").arg(s.DiceCount);
    if (s.SelectedDie < 0 || s.SelectedDie > s.DiceCount)
        return QStringLiteral("SelectedDie %1 names no shown die (DiceCount %2)")
            .arg(s.SelectedDie)
            .arg(s.DiceCount);
    if (s.PickedDie < 0 || s.PickedDie > s.DiceCount)
        return QStringLiteral("PickedDie %1 names no shown die").arg(s.PickedDie);
    if (s.PickedTarget < 0 || s.PickedTarget > 6)
        return QStringLiteral("PickedTarget = %1").arg(s.PickedTarget);
    if (s.UIMode < 0 || s.UIMode > 4)
        return QStringLiteral("UIMode = %1").arg(s.UIMode);
    for (int i = 1; i <= s.DiceCount; ++i)
        if (s.Dice(i) < 1 || s.Dice(i) > 6)
            return QStringLiteral("die %1 shows %2").arg(i).arg(s.Dice(i));
    return {};
}

// How a battle ended.
enum class Ending { Running, MessageBox, NewGame, Exit };

// Plays one run of the program with random clicks; counts its battles and how each ended.
class RandomPlayer
{
public:
    RandomPlayer(BattleDriver &d, quint32 seed, int firstBattle, int battlesWanted)
        : m_d(d)
        , m_gen(seed)
        , m_battle(firstBattle)
        , m_wanted(battlesWanted)
    {
    }

    void play()
    {
        m_d.onPump([this] { check("a wait"); });
        m_d.onChatter([this] { return chatter(); });
        m_d.onIdle([this] { answer(); });
        m_d.runProgram([this] { step(); });
        if (m_ending == Ending::Running && m_loadedGeneration != 0)
            m_ending = m_d.messageBoxes().size() > m_boxesSeen ? Ending::MessageBox : Ending::Exit;
        record();
    }

    int battles() const { return m_battle; }
    int clicks() const { return m_totalClicks; }
    const std::array<int, 4> &endings() const { return m_endings; }
    const QStringList &failures() const { return m_failures; }
    // How often each prompt of the status line was answered by a click.
    const std::map<QString, int> &prompts() const { return m_prompts; }

private:
    int rnd(int n) { return int(m_gen() % quint32(n)); }
    bool chance(int perMille) { return rnd(1000) < perMille; }

    game::Varnok &game() { return m_d.game(); }
    bool gameShown() { return !rt::isEnding() && game().isLoaded() && game().form().isShown(); }

    void fail(const QString &what)
    {
        if (m_failures.size() < 20)
            m_failures << QStringLiteral("battle %1: %2").arg(m_battle).arg(what);
    }

    // The invariants, and the start of a new battle (a new load of the game window).
    void check(const char *where)
    {
        if (rt::isEnding())
            return;
        if (game().isLoaded() && game().form().loadGeneration() != m_loadedGeneration) {
            if (m_loadedGeneration != 0) {
                fail(QStringLiteral("a new battle began while the last one still ran"));
            }
            m_loadedGeneration = game().form().loadGeneration();
            // The soak tests the rules, not the pixels: painting every pass of the event loop
            // would take most of its time.
            if (QWidget *window = game().form().window())
                window->setUpdatesEnabled(false);
            m_clicks = 0;
            m_ending = Ending::Running;
            m_boxesSeen = m_d.messageBoxes().size();
        }
        const BattleState &s = game().state();
        if (s.BaseDice == 0)
            return; // no battle set up yet in this program
        const QString broken = brokenInvariant(s);
        if (!broken.isEmpty())
            fail(QStringLiteral("%1 (after %2)").arg(broken, QLatin1String(where)));
    }

    // The battle shown has ended by a new game: the window was closed while the program goes on.
    void noteWindowClosed()
    {
        if (!rt::isEnding() && m_loadedGeneration != 0 && !game().isLoaded() && m_ending == Ending::Running) {
            m_ending = Ending::NewGame;
            record();
        }
    }

    void record()
    {
        if (m_loadedGeneration == 0)
            return;
        if (m_ending == Ending::Running)
            fail(QStringLiteral("the battle did not end"));
        m_endings[size_t(m_ending)]++;
        ++m_battle;
        m_loadedGeneration = 0;
    }

    void click(rt::Control &control)
    {
        ++m_totalClicks;
        if (++m_clicks > kClickBound) {
            fail(QStringLiteral("no end after %1 clicks: hung").arg(kClickBound));
            m_ending = Ending::Exit;
            rt::End();
        }
        if (qEnvironmentVariableIsSet("VARNOK_SOAK_TRACE"))
            std::printf(
                "click %s(%d) mode %d\n", qPrintable(control.name()), control.index(), game().state().UIMode);
        m_d.clickControl(control);
        check("a click");
        noteWindowClosed();
    }

    // Any control of the game window, menus, help and close box included.
    void anyGameControl()
    {
        game::Varnok &g = game();
        switch (rnd(14)) {
        case 0:
            click(g.Image_cubic(int16_t(1 + rnd(4))));
            break;
        case 1:
            click(g.Image_tank(int16_t(1 + rnd(3))));
            break;
        case 2:
            click(g.ImageEnemy(int16_t(1 + rnd(kEnemyCatalogueSize))));
            break;
        case 3:
            click(g.Command1());
            break;
        case 4:
            click(g.Command2());
            break;
        case 5:
            click(g.CMD_plus_minus(int16_t(1 + rnd(2))));
            break;
        case 6:
            click(g.menuItem(QStringLiteral("help"), 4));
            break;
        case 7:
            click(g.frame1Close());
            break;
        case 8:
            click(g.menuItem(QStringLiteral("option"), 1));
            break;
        case 9:
            if (chance(20))
                click(g.menuItem(QStringLiteral("new_game"), 0));
            break;
        case 10:
            if (chance(2))
                exitBy([&g] { g.form().requestUserClose(); });
            break;
        case 11:
            if (chance(2))
                exitBy([this, &g] { click(g.menuItem(QStringLiteral("exit"), 2)); });
            break;
        default:
            usefulGameClick();
            break;
        }
    }

    void exitBy(const std::function<void()> &how)
    {
        m_ending = Ending::Exit;
        how();
    }

    // A click that moves the battle on, chosen by what the game waits for.
    void usefulGameClick()
    {
        game::Varnok &g = game();
        const BattleState &s = g.state();
        if (g.Frame1().isVisible()) {
            click(g.frame1Close());
            return;
        }
        switch (s.UIMode) {
        case 4:
            if (g.Command2().isEnabled() && chance(850))
                click(g.Command2());
            else
                click(g.CMD_plus_minus(int16_t(1 + rnd(2))));
            break;
        case 2:
            click(g.Image_tank(int16_t(1 + rnd(3))));
            break;
        case 3:
            if (s.PickedDie != 0 || chance(100))
                click(g.CMD_plus_minus(int16_t(1 + rnd(2))));
            else
                click(g.Image_cubic(int16_t(1 + rnd(4))));
            break;
        default:
            if (s.PickedTarget == 0 && g.Sh_Attack().isVisible()) {
                click(g.ImageEnemy(int16_t(1 + rnd(kEnemyCatalogueSize))));
            } else if (g.Command1().isEnabled() && chance(250)) {
                click(g.Command1());
            } else {
                switch (rnd(3)) {
                case 0:
                    click(g.Image_cubic(int16_t(1 + rnd(4))));
                    break;
                case 1:
                    click(g.Image_tank(int16_t(1 + rnd(3))));
                    break;
                default:
                    click(g.ImageEnemy(int16_t(1 + rnd(kEnemyCatalogueSize))));
                    break;
                }
            }
            break;
        }
    }

    // The new-game dialog: its choices, its button, rarely its close box.
    void dialogClick()
    {
        game::FRM_New &dialog = game().frmNew();
        if (!dialog.form().isLoaded() || !dialog.form().isShown()) {
            fail(QStringLiteral("neither window is shown"));
            rt::End();
        }
        switch (rnd(8)) {
        case 0:
            click(dialog.Option_level(int16_t(rnd(3))));
            break;
        case 1:
            click(dialog.Option1(int16_t(rnd(2))));
            break;
        case 2:
            click(dialog.Option2(int16_t(rnd(2))));
            break;
        case 3:
            click(dialog.Check_AI());
            break;
        case 4:
            if (chance(20)) {
                exitBy([&dialog] { dialog.form().requestUserClose(); });
                break;
            }
            [[fallthrough]];
        default:
            click(dialog.Command1());
            break;
        }
    }

    void randomClick()
    {
        if (rt::isEnding())
            return;
        if (m_battle >= m_wanted && m_ending == Ending::Running && m_loadedGeneration != 0) {
            // Enough battles: leave by the menu once this one is over... or now.
            exitBy([this] { click(game().menuItem(QStringLiteral("exit"), 2)); });
            return;
        }
        if (gameShown())
            chance(700) ? usefulGameClick() : anyGameControl();
        else
            dialogClick();
    }

    // At the top level, between handlers.
    void step()
    {
        check("a handler");
        noteWindowClosed();
        randomClick();
    }

    // A click wait of the game with nothing queued.
    void answer()
    {
        if (gameShown())
            m_prompts[game().LB_Mess().caption()]++;
        randomClick();
    }

    // Now and then a click in the middle of anything, timed pauses included.
    bool chatter()
    {
        if (!chance(30))
            return false;
        BattleDriver::post([this] { randomClick(); });
        return true;
    }

    BattleDriver &m_d;
    std::mt19937 m_gen;
    int m_battle;
    int m_wanted;
    quint64 m_loadedGeneration = 0;
    int m_clicks = 0;
    int m_totalClicks = 0;
    qsizetype m_boxesSeen = 0;
    Ending m_ending = Ending::Running;
    std::array<int, 4> m_endings {};
    QStringList m_failures;
    std::map<QString, int> m_prompts;
};

// The battles are shared among a few shards with seeds of their own, so that a parallel test run
// plays them side by side.
constexpr int kShards = 4;

class Soak : public testing::TestWithParam<int>
{
};

TEST_P(Soak, RandomBattlesAtEveryLevelKeepTheStateSoundAndAlwaysEnd)
{
    const int shard = GetParam();
    const int wanted = (envInt("VARNOK_SOAK_BATTLES", 2000) + kShards - 1) / kShards;
    const quint32 firstSeed = quint32(envInt("VARNOK_SOAK_SEED", 20261217)) + quint32(shard) * 1000003u;
    QElapsedTimer clock;
    clock.start();
    int battles = 0;
    long clicks = 0;
    std::array<int, 4> endings {};
    std::array<int, 6> perSetting {};
    QStringList failures;
    std::map<QString, int> prompts;
    for (quint32 run = 0; battles < wanted && failures.isEmpty(); ++run) {
        rt::test::resetForTests();
        BattleDriver d;
        std::mt19937 dice(firstSeed + run);
        rt::test::setRandomSource([&dice]() -> float { return float(dice() >> 8) / 16777216.0f; });
        // Every difficulty with the AI on and off in turn; the armament at random.
        const int setting = int(run % 6);
        game::FRM_New &dialog = d.game().frmNew();
        dialog.Option_level(int16_t(setting % 3)).setValue(true);
        dialog.Check_AI().setValue(setting / 3);
        dialog.Option1(int16_t(dice() % 2)).setValue(true);
        dialog.Option2(int16_t(dice() % 2)).setValue(true);
        RandomPlayer player(d, firstSeed * 7919u + run, battles, wanted);
        player.play();
        const int played = player.battles() - battles;
        perSetting[size_t(setting)] += played;
        battles = player.battles();
        clicks += player.clicks();
        for (size_t i = 0; i < endings.size(); ++i)
            endings[i] += player.endings()[i];
        failures << player.failures();
        for (const auto &[prompt, count] : player.prompts())
            prompts[prompt] += count;
        if (played == 0)
            failures << QStringLiteral("run %1 (seed %2) played no battle").arg(run).arg(firstSeed + run);
    }
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
    EXPECT_GE(battles, wanted);
    EXPECT_EQ(endings[size_t(Ending::Running)], 0);
    EXPECT_GT(endings[size_t(Ending::MessageBox)], 0);
    if (wanted >= 250) { // a new game is a rare click: a short run may see none
        EXPECT_GT(endings[size_t(Ending::NewGame)], 0);
    }
    for (int setting = 0; setting < 6; ++setting)
        EXPECT_GT(perSetting[size_t(setting)], 0) << "level " << setting % 3 << ", AI " << setting / 3;
    if (qEnvironmentVariableIsSet("VARNOK_SOAK_TRACE")) {
        for (const auto &[prompt, count] : prompts)
            std::printf("  %6d click waits at \"%s\"\n", count, qPrintable(prompt));
    }
    std::printf("soak shard %d: %d battles, %ld clicks in %.1f s: %d message boxes, %d new games, %d exits\n",
        shard, battles, clicks, double(clock.elapsed()) / 1000.0, endings[1], endings[2], endings[3]);
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, testing::Range(0, kShards));

} // namespace
