/*
 * Starts the offscreen application once, ends a run when a contract breaks, and counts what an
 * input leaves alive. LiveObjects::now first flushes deferred deletions, then reads four counters.
 * requireNothingLeft takes a fresh count and compares all four fields with the count taken before
 * the input. On any difference it goes through fail, which prints to stderr and aborts.
 */
#include "fuzz/support/fuzz_support.h"

#include "platform/desktop/global_memory.h"
#include "platform/graphics/graphics_test.h"
#include "platform/picture/picture_test.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

void startApplication(int *argc, char ***argv)
{
    // This has to come before the QApplication below, because Qt chooses its platform plugin when
    // the application is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and kept for the whole run: libFuzzer never returns to a place where it could go.
    static QApplication *application = new QApplication(*argc, *argv);
    // Closing a top-level window that an input opened must not quit the application between
    // inputs.
    QApplication::setQuitOnLastWindowClosed(false);
    if (qgetenv("VARNOK_FUZZ_VERBOSE") != "1")
        qInstallMessageHandler(quietMessages);
    (void)application;
}

void fail(const QString &what)
{
    std::fprintf(stderr, "\n==== contract broken: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

LiveObjects LiveObjects::now()
{
    // Windows closed by the input go with their deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LiveObjects live;
    live.graphics = platform::graphics::test::liveObjects().total();
    live.pictures = platform::picture::test::livePictures();
    live.globalBlocks = platform::desktop::globalBlockCount();
    live.topLevelWindows = int(QApplication::topLevelWidgets().size());
    return live;
}

QString LiveObjects::toString() const
{
    return QStringLiteral("%1 graphics objects, %2 pictures, %3 global blocks, %4 top-level windows")
        .arg(graphics)
        .arg(pictures)
        .arg(globalBlocks)
        .arg(topLevelWindows);
}

void requireNothingLeft(const LiveObjects &before, const char *after)
{
    const LiveObjects live = LiveObjects::now();
    if (!(live == before))
        fail(QStringLiteral("something left alive after %1: before %2; now %3")
                 .arg(QString::fromUtf8(after), before.toString(), live.toString()));
}

} // namespace fuzz
