#pragma once

// The one driver of the game's window tests: it owns the real game window offscreen and sets the
// runtime's seams for it (clock scale 0, message boxes answered, the end of the program counted,
// scripted random numbers), scripts set-ups and dice, clicks as the player does, answers the
// game's click waits from a queue, and reads the log and the status line. Linked into tests only.

#include "game/battle_state.h"
#include "game/varnok.h"

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace rt {
class Control;
}

namespace game::test {

// Text of a test, written in UTF-8.
inline QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The random number that gives die value v (1 to 6), or the card offset + v - 1 in the column draw.
float rndForDie(int v);

// Random numbers of a set-up: one draw for each card in `draws` (catalogue numbers from `offset`
// on; repeats are drawn again, as the set-up does), then the opening roll, which lets the enemy
// open when `opens`, then `after` (enemy dice of the opening move and so on).
std::vector<float> setupScript(
    std::initializer_list<int> draws, int offset, bool opens, std::initializer_list<float> after = {});

// The game window of one test, with the runtime's seams set for it: clock scale 0, message boxes
// answered and recorded, the end of the program counted, every unscripted random number 0 (a die
// 1), and an input script that answers the game's click waits from a queue of actions. An action
// runs only when the game waits for a click (no timer counting down); when the game waits and the
// queue is empty the test fails and the program is ended, so a test can never hang. A test that
// posts its own clicks calls letTheTestAnswer() instead.
//
// Owns the Varnok object. Construct one per test, after the runtime was reset.
class BattleDriver
{
public:
    BattleDriver();
    ~BattleDriver();
    BattleDriver(const BattleDriver &) = delete;
    BattleDriver &operator=(const BattleDriver &) = delete;

    Varnok &game() { return *m_game; }
    BattleState &state() { return m_game->state(); }

    // For tests that post their own clicks and script every random number they need: no input
    // script (a wait with nothing to wake it aborts the test run), unscripted numbers from the
    // runtime's generator.
    void letTheTestAnswer();
    // Records every pump of the game's waits (see pumps()); the test still posts its own clicks.
    void recordPumps();

    // Loads the game window without showing it, so no battle is set up.
    void loadBoard();
    // Shows the game window and lets its set-up run to the first player turn, with the column
    // drawn in catalogue order (scriptSetupInCatalogueOrder) unless random numbers are scripted.
    void start();
    // The next set-up draws the column in catalogue order (positions 1 to 6 take the six cards
    // from the level offset on) and the enemy does not open.
    static void scriptSetupInCatalogueOrder();
    // Chooses in the new-game dialog (loaded unseen on first use, as the set-up reads it).
    void chooseInDialog(int level, bool ai, bool corvette, bool landing);
    // Runs the set-up as the window's activation does, on a loaded window, with these random
    // numbers. Returns whether it ran to its end (false when it was unwound or the program ended).
    bool runSetup(std::vector<float> script);

    // A battle state of our own choosing, set over the running battle: "Пушка", "Корпус" and
    // the given side card (3 "Спонсоны" or 4 "Десант") or gun card (1 or 5), the column of the
    // given catalogue numbers at positions 1 to 6, everyone at full hit points, BaseDice 3, no
    // flag set, and the player's turn prepared (mode 4). The log is emptied.
    struct Setup
    {
        int gun = 1; // 1 "Пушка" or 5 "Корвет"
        int side = 3; // 3 "Спонсоны" or 4 "Десант"
        int column[6] = { 1, 2, 6, 3, 4, 5 };
    };
    void craft(const Setup &setup);
    void craft() { craft(Setup {}); }
    // A quiet battle on the loaded, unshown window: the real set-up with the column 1 to 6 in
    // catalogue order and no opening move, then the given column (catalogue numbers at positions
    // 1 to 6, 0 for an empty back cell) at full hit points, every other card out of play, the
    // board redrawn and the log and the pump record emptied. The vehicle is the dialog's.
    void craftColumn(std::array<int16_t, 6> column);

    // Scripted dice: the next roll gives these values (and then dice 1 from the fallback).
    static void scriptDice(std::initializer_list<int> values);
    // Rolls the prepared dice with these values and lays die i on slot `slots[i-1]` (0: free).
    struct Die
    {
        int value;
        int slot;
    };
    void rollAndPlace(std::initializer_list<Die> dice);

    // Clicks as the player makes them: a windowless control takes the click only when it is the
    // front-most shown, enabled control at its centre; a button only when enabled.
    void clickDie(int i);
    void clickSlot(int k);
    void clickEnemyAt(int p); // the card drawn at column position p
    void pressRoll();
    void pressGo();
    void pressMinus();
    void pressPlus();
    void clickMenu(const QString &name, int index);
    void clickControl(rt::Control &control);

    // Queues an action for the next click wait of the game.
    void then(std::function<void()> action);
    // Queues a click of a die / slot / enemy / "-" / "+" for a click wait.
    void thenDie(int i);
    void thenSlot(int k);
    void thenEnemyAt(int p);
    void thenMinus();
    void thenPlus();
    int pendingActions() const { return int(m_actions.size()); }
    // Called on every pass of every wait of the game (also timed ones).
    void onPump(std::function<void()> observer) { m_pumpObserver = std::move(observer); }
    // Runs check once, when the enemy turn has just written its header: the player's part of the
    // turn is over and no enemy has acted yet (the turn's end overwrites the dice and more).
    void atEnemyTurn(std::function<void()> check);
    // Asked on every pass of every wait, before anything else: returns true when it posted a click
    // of its own (clicks at random moments, timed pauses included).
    void onChatter(std::function<bool()> chatter) { m_chatter = std::move(chatter); }
    // Posts an action to run from the event loop, as a real click would.
    static void post(std::function<void()> action);
    // Runs fn as a handler at the next pass of the event loop, that is inside whatever wait pumps
    // next (a zero timer, so that it also wakes a wait that blocks).
    static void duringNextPump(std::function<void()> fn);
    // When set, answers a click wait whose queue is empty instead of failing the test.
    void onIdle(std::function<void()> chooser) { m_idleChooser = std::move(chooser); }

    // Lets pending events run (Activate, posted clicks) until nothing is left.
    void settle();
    // Runs fn as a handler of the game window, through the runtime's dispatch point. Returns true
    // when it ran to its end (not unwound, program not ended).
    static bool run(const std::function<void()> &fn);

    // The log as lines, without the final empty one.
    QStringList log();
    void clearLog();
    // The log lines of the player's part of the last "Ход": from "Игрок" up to the enemy header.
    QStringList playerLog();
    QString status();

    QStringList &messageBoxes() { return m_boxes; }
    // How often the program ended (each End() is counted; the game window is closed by it).
    int &ends() { return m_ends; }
    bool ended() const { return m_ends > 0; }
    bool stuck() const { return m_stuck; }
    // Waits the game made with no queued action left (each failed the test unless onIdle).
    int clickWaits() const { return m_clickWaits; }

    // Runs the program as its start-up does, with the game window as the start-up window, until
    // the program ends. `step` is called from the event loop whenever no handler runs: it plays
    // the part of the player that is not an answer to a prompt (the roll, the dice, "Ход").
    void runProgram(const std::function<void()> &step);
    // The log as it stood when the last message box was shown (the window is gone after it).
    const QStringList &logAtBox() const { return m_logAtBox; }

    // Every pump of the game's waits while recordPumps() is on, in order: the interval of Timer1
    // (0 when it is not counting down), the number of log lines, and the status line's text and
    // colour then.
    struct Pump
    {
        int interval;
        int logLines;
        QString status;
        uint32_t statusColor;
    };
    std::vector<Pump> &pumps() { return m_pumps; }
    // Intervals of the timed pauses, one per pause (a pause pumps until its tick).
    std::vector<int> pauses() const;

private:
    bool inputScript();
    void recordPump();
    void clickWindowless(rt::Control &control);

    std::unique_ptr<Varnok> m_game;
    std::deque<std::function<void()>> m_actions;
    std::function<void()> m_pumpObserver;
    std::function<bool()> m_chatter;
    std::function<void()> m_idleChooser;
    std::vector<Pump> m_pumps;
    QStringList m_boxes;
    QStringList m_logAtBox;
    int m_ends = 0;
    bool m_stuck = false;
    int m_clickWaits = 0;
};

} // namespace game::test

// Readable values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &lines, std::ostream *os)
{
    *os << "{";
    for (const QString &line : lines)
        *os << "\n  \"" << line.toStdString() << '"';
    *os << "\n}";
}
