// Start-up: a fresh process from nothing to its window painted, the game (startup_varnok: the
// program's own start-up through game::Varnok) against a bare Qt program showing a window of the
// same size with the same battlefield and a dozen pictures from the same resources
// (startup_bare_qt). Each iteration spawns the probe and waits for it: wall time is manual (spawn
// to exit), the counter "child_cpu_ns" is the probe's user and system CPU per start.
// BareQt_StartupText also draws a status line and menu captions in the game's fonts.
//
//   game_bench --benchmark_filter=Startup
// The two windows show different things, so there are no pixels to compare: each probe must exit
// with code 0, that is, it painted a window at least as large as asked for within ten seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// The probe's CPU (user and system) in nanoseconds, or -1 when it did not exit with code 0.
double runProbe(const char *path, const char *argument)
{
    pid_t pid = 0;
    char *const argv[] = { const_cast<char *>(path), const_cast<char *>(argument), nullptr };
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto ns = [](const timeval &t) { return double(t.tv_sec) * 1e9 + double(t.tv_usec) * 1e3; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

void startUp(benchmark::State &state, const char *probe, const char *argument = nullptr)
{
    // One start before timing: the libraries and fonts are then in the page cache for both.
    if (runProbe(probe, argument) < 0) {
        state.SkipWithError("the probe did not paint its window");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double used = runProbe(probe, argument);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (used < 0) {
            state.SkipWithError("the probe did not paint its window");
            break;
        }
        cpu += used;
    }
    state.counters["child_cpu_ns"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void Control_Startup(benchmark::State &state)
{
    startUp(state, BENCH_STARTUP_VARNOK);
}

void BareQt_Startup(benchmark::State &state)
{
    startUp(state, BENCH_STARTUP_BARE_QT);
}

// The bare window with a status line and menu captions drawn in the game's fonts as well, so that
// both sides pay for the font set-up that any window with text needs.
void BareQt_StartupText(benchmark::State &state)
{
    startUp(state, BENCH_STARTUP_BARE_QT, "text");
}

BENCHMARK(Control_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BareQt_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BareQt_StartupText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
