#pragma once

// Battles on the real game window for the tests of the set-up, the column upkeep, the enemy turn
// and the opponent AI: scripted random numbers for the column draw, the opening roll and the enemy
// dice, crafted columns and vehicles, the log as lines, and a record of every pump of the game's
// waits. Builds on VarnokFixture (instant waits, boxes answered, the end of the program recorded).

#include "varnok_fixture.h"

#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

class BattleFixture : public VarnokFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The random number whose integer part of six times it is `sixth` (0 to 5): a die showing
    // sixth + 1, or the card `offset + sixth` in the column draw.
    static float rndForSixth(int sixth);
    static float rndForDie(int v) { return rndForSixth(v - 1); }

    // Random numbers of a set-up: one draw for each card in `draws` (catalogue numbers from
    // `offset` on; repeats are drawn again, as the set-up does), then the opening roll, which
    // lets the enemy open when `opens`, then `after` (enemy dice of the opening move and so on).
    static std::vector<float> setupScript(
        std::initializer_list<int> draws, int offset, bool opens, std::initializer_list<float> after = {});

    // Chooses in the new-game dialog (loaded unseen on first use, as the set-up reads it).
    void chooseInDialog(int level, bool ai, bool corvette, bool landing);

    // Runs the set-up as the window's activation does, on a loaded window, with these random
    // numbers. Returns whether it ran to its end (false when it was unwound or the program ended).
    bool runSetup(std::vector<float> script);

    // A quiet battle of our own: the set-up with the column 1 to 6 in catalogue order and no
    // opening move, then the given column (catalogue numbers at positions 1 to 6, 0 for an empty
    // back cell) at full hit points, every other card out of play, the board redrawn and the log
    // emptied.
    void craftBattle(std::array<int16_t, 6> column = { 1, 2, 3, 4, 5, 6 });
    // Hit points of the card at column position p.
    void setHpAt(int p, int hp);
    int hpAt(int p) { return state().EnemyCards(state().EnemyAt(p)).HP; }
    // Redraws the board, which brings every living card's Pos up to date.
    void redraw();

    // The next enemy roll gives these three values (before sorting).
    void scriptEnemyDice(int a, int b, int c);
    std::array<int, 3> enemyDice();

    // Runs fn as a handler; true when it ran to its end (not unwound, program not ended).
    bool run(const std::function<void()> &fn);

    // The battle log as lines, without the empty one after the last CR LF.
    QStringList log();
    void clearLog();

    // Every pump of the game's waits, in order: the interval of Timer1 (0 when it is not
    // counting down), the number of log lines, and the status line's text and colour then.
    struct Pump
    {
        int interval;
        int logLines;
        QString status;
        uint32_t statusColor;
    };
    std::vector<Pump> m_pumps;
    // Intervals of the timed pauses, one per pause (a pause pumps until its tick).
    std::vector<int> pauses() const;
};
