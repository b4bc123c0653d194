#pragma once

// Test support for the player's turn and whole battles: a driver that plays the real game window
// offscreen by clicks, with scripted dice and clock scale 0, and scripted players that decide
// every click of a battle. Linked into tests only.

#include "game/battle_state.h"
#include "game/varnok.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace rt {
class Control;
}

namespace game::test {

// The random number that gives die value v (1 to 6).
float rndForDie(int v);

// The game window of one test, with the runtime's seams set for it: clock scale 0, message boxes
// answered and recorded, the end of the program recorded, and an input script that answers the
// game's click waits from a queue of actions. An action runs only when the game waits for a click
// (no timer counting down); when the game waits and the queue is empty the test fails and the
// program is ended, so a test can never hang.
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

    // Shows the game window and lets its set-up run to the first player turn. The set-up draws
    // the column in catalogue order (positions 1 to 6 take the six cards from the level offset on)
    // and the enemy does not open; every later random number not scripted is 0 (a die 1).
    void start();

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

    // Scripted dice: the next player roll gives these values (and then dice 1 from the fallback).
    void scriptDice(std::initializer_list<int> values);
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
    // When set, answers a click wait whose queue is empty instead of failing the test.
    void onIdle(std::function<void()> chooser) { m_idleChooser = std::move(chooser); }

    // Lets pending events run (Activate, posted clicks) until nothing is left.
    void settle();
    // Runs fn as a handler of the game window, through the runtime's dispatch point.
    void run(const std::function<void()> &fn);

    // The log as lines, without the final empty one.
    QStringList log();
    // The log lines of the player's part of the last "Ход": from "Игрок" up to the enemy header.
    QStringList playerLog();
    QString status();

    const QStringList &messageBoxes() const { return m_boxes; }
    bool ended() const { return m_ended; }
    bool stuck() const { return m_stuck; }
    // Waits the game made with no queued action left (each failed the test unless onIdle).
    int clickWaits() const { return m_clickWaits; }

    // Runs the program as its start-up does, with the game window as the start-up window, until
    // the program ends. `step` is called from the event loop whenever no handler runs: it plays
    // the part of the player that is not an answer to a prompt (the roll, the dice, "Ход").
    void runProgram(const std::function<void()> &step);
    // The log as it stood when the last message box was shown (the window is gone after it).
    const QStringList &logAtBox() const { return m_logAtBox; }

private:
    bool inputScript();
    void clickWindowless(rt::Control &control);

    std::unique_ptr<Varnok> m_game;
    std::deque<std::function<void()>> m_actions;
    std::function<void()> m_pumpObserver;
    std::function<bool()> m_chatter;
    std::function<void()> m_idleChooser;
    QStringList m_boxes;
    QStringList m_logAtBox;
    bool m_ended = false;
    bool m_stuck = false;
    bool m_setupDone = false;
    int m_cycle = 0;
    int m_clickWaits = 0;
};

// One turn of a planned battle: the player's and then the enemy's dice, the slot of each player
// die (0: left free), the enemy positions clicked when a target is asked, and the log the turn
// leaves (at the message box, for the turn that ends the battle).
struct PlannedTurn
{
    std::vector<int> playerDice;
    std::vector<int> enemyDice;
    std::vector<int> placement;
    std::vector<int> picks;
    QStringList log;
};

// A player that follows a plan from the start-up window to the end of the program: every roll,
// every die laid, every target picked; after each "Ход" it compares the log with the plan's.
class ScriptedPlayer
{
public:
    ScriptedPlayer(BattleDriver &driver, std::vector<PlannedTurn> plan);
    void play();
    int turnsPlayed() const { return m_turn; }

private:
    void step();

    BattleDriver &m_d;
    std::vector<PlannedTurn> m_plan;
    int m_turn = 0;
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
