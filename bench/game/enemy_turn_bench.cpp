// One enemy turn of the real game window, shown offscreen: Enemy_Move run as a handler through the
// runtime's dispatch point, with instant waits (clock scale 0), message boxes answered and
// scripted dice, then one pass of the event loop for the redraws it left pending. Every iteration
// starts from the same battle: the state, the log and the board are put back before it, untimed.
//
//   game_bench --benchmark_filter=EnemyTurn
// Wall and process CPU of the whole turn; the counters split the CPU spent painting:
// "sync_paint_ns" (paint events sent outside the event loop's update requests, as a synchronous
// repaint sends them), "deferred_update_ns" (update requests: painting and flushing what update()
// marked), with their counts per turn. There is no bare Qt side: the target is an absolute one.

#include "bench/game/paint_clock.h"
#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The random number that gives a die showing v (1 to 6).
float dieValue(int v)
{
    return (float(v - 1) + 0.5f) / 6.0f;
}

// A battle of the game window, shown: the column of the first six cards of the level in order, the
// player opening, and the state, log and board as the set-up left them.
class Battle
{
public:
    Battle()
    {
        rt::test::setClockScale(0);
        rt::test::setMsgBoxAnswerer([](const QString &, const QString &) { return rt::vbOK; });
        // Whatever the script does not cover (the player's own roll) comes from here.
        rt::test::setRandomSource([] { return 0.4f; });
        std::vector<float> script;
        for (int sixth = 0; sixth < 6; ++sixth)
            script.push_back((float(sixth) + 0.5f) / 6.0f);
        script.push_back(0.25f); // the player opens
        rt::test::setRandomScript(std::move(script));
        m_game = std::make_unique<game::Varnok>();
        m_game->Show();
        // Activation sets the battle up from the event loop.
        for (int pass = 0; pass < 100 && rt::test::randomScriptRemaining() > 0; ++pass)
            QApplication::processEvents();
        QApplication::processEvents();
        m_ready = rt::test::randomScriptRemaining() == 0 && m_game->form().isShown();
        m_state = m_game->state();
        m_log = m_game->TXT_Debug().text();
    }
    ~Battle()
    {
        m_game.reset();
        rt::test::resetForTests();
    }

    bool ready() const { return m_ready; }
    game::Varnok &game() { return *m_game; }

    // Back to the battle as it was set up, with the enemy's next roll scripted.
    void restore()
    {
        m_game->state() = m_state;
        m_game->TXT_Debug().setText(m_log);
        rt::dispatch([this] { m_game->Showall(); }, QStringLiteral("bench restore"));
        QApplication::processEvents();
        rt::test::setRandomScript({ dieValue(2), dieValue(4), dieValue(6) });
    }

    // True when the turn ran to its end.
    bool enemyTurn()
    {
        bool finished = false;
        rt::dispatch(
            [&] {
                m_game->Enemy_Move();
                finished = true;
            },
            QStringLiteral("bench Enemy_Move"));
        QApplication::processEvents();
        return finished;
    }

private:
    std::unique_ptr<game::Varnok> m_game;
    game::BattleState m_state;
    QString m_log;
    bool m_ready = false;
};

void Control_EnemyTurn(benchmark::State &state)
{
    auto *app = static_cast<bench::PaintClockApplication *>(qApp);
    Battle battle;
    if (!battle.ready()) {
        state.SkipWithError("the battle was not set up");
        return;
    }
    // A turn before timing: it must run to its end and log the enemies' header.
    battle.restore();
    const QString logBefore = battle.game().TXT_Debug().text();
    if (!battle.enemyTurn() || !battle.game().TXT_Debug().text().contains(QStringLiteral("Враги"))
        || battle.game().TXT_Debug().text() == logBefore) {
        state.SkipWithError("the enemy turn did not run to its end");
        return;
    }
    bench::PaintClockApplication::Totals sum;
    for (auto _ : state) {
        state.PauseTiming();
        battle.restore();
        app->resetTotals();
        state.ResumeTiming();
        const bool finished = battle.enemyTurn();
        state.PauseTiming();
        const bench::PaintClockApplication::Totals &turn = app->totals();
        sum.syncPaintNs += turn.syncPaintNs;
        sum.deferredUpdateNs += turn.deferredUpdateNs;
        sum.syncPaints += turn.syncPaints;
        sum.deferredUpdates += turn.deferredUpdates;
        state.ResumeTiming();
        if (!finished) {
            state.SkipWithError("the enemy turn did not run to its end");
            break;
        }
    }
    using benchmark::Counter;
    state.counters["sync_paint_ns"] = Counter(sum.syncPaintNs, Counter::kAvgIterations);
    state.counters["deferred_update_ns"] = Counter(sum.deferredUpdateNs, Counter::kAvgIterations);
    state.counters["sync_paints"] = Counter(sum.syncPaints, Counter::kAvgIterations);
    state.counters["deferred_updates"] = Counter(sum.deferredUpdates, Counter::kAvgIterations);
}

BENCHMARK(Control_EnemyTurn)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
