// Start-up: a fresh process from nothing to its window painted, the game (startup_varnok: the
// program's own start-up through game::Varnok) against a bare Qt program showing a window of the
// same size with the same battlefield and a dozen pictures from the same resources
// (startup_bare_qt). Each iteration spawns the probe and waits for it: wall time is manual (spawn
// to exit), the counter "child_cpu_ns" is the probe's user and system CPU per start.
// BareQt_StartupText also draws a status line and menu captions in the game's fonts.
//
//   game_bench --benchmark_filter=Startup
// Each probe must exit with code 0, that is, it painted a window at least as large as asked for
// within ten seconds. Before timing, each saves its first frame once: the game's client area and
// the bare window must both show the battlefield picture, pixel for pixel, where neither draws
// anything over it (strips beside and between the game's tank cards and buttons, and below the
// bare window's two rows of cards). The cards themselves lie elsewhere on each, and the game's
// column is drawn at random, so they are not compared.

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// The probe's CPU (user and system) in nanoseconds, or -1 when it did not exit with code 0.
double runProbe(const char *path, const char *argument, const char *save = nullptr)
{
    pid_t pid = 0;
    char *const argv[] = { const_cast<char *>(path), const_cast<char *>(argument ? argument : save),
        const_cast<char *>(argument ? save : nullptr), nullptr };
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto ns = [](const timeval &t) { return double(t.tv_sec) * 1e9 + double(t.tv_usec) * 1e3; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Client-area strips where both first frames show nothing but the battlefield.
constexpr std::initializer_list<QRect> kBareBattlefield
    = { QRect(0, 485, 18, 150), QRect(655, 485, 35, 150), QRect(835, 485, 60, 110) };

// Runs the probe once, saving its first frame; a message when that frame does not show the
// battlefield where both probes leave it bare.
std::optional<std::string> battlefieldMismatch(const char *probe, const char *argument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first_frame.png"));
    const std::string save = "--save=" + path.toStdString();
    if (!dir.isValid() || runProbe(probe, argument, save.c_str()) < 0)
        return "the probe did not paint and save its first frame";
    const QImage frame = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage battlefield = QImageReader(QStringLiteral(":/assets/battlefield.jpg"))
                                   .read()
                                   .convertToFormat(QImage::Format_RGB32);
    if (battlefield.isNull())
        return "the battlefield picture cannot be read";
    for (const QRect &strip : kBareBattlefield) {
        if (!frame.rect().contains(strip) || frame.copy(strip) != battlefield.copy(strip))
            return "the first frame does not show the battlefield where nothing covers it";
    }
    return std::nullopt;
}

void startUp(benchmark::State &state, const char *probe, const char *argument = nullptr)
{
    if (const auto mismatch = battlefieldMismatch(probe, argument)) {
        state.SkipWithError(mismatch->c_str());
        return;
    }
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
