// Start-up probe: the program's own start (the runtime, the control classes, the game window
// object, the event loop showing its form), ended as soon as the game window has been painted.
// Run by startup_bench; exit code 0 means the game window was mapped at least as large as its
// client area (900 x 638). With --save=PATH it saves the client area of that first frame there.

#include "bench/game/first_paint.h"
#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rt::setAppTitle(QStringLiteral("Varnok_Trundeck"));
    game::registerControlClasses();
    game::Varnok varnok;
    bench::exitAtFirstPaint(QSize(900, 638), bench::savePathArgument(argc, argv),
        [&varnok] { return varnok.form().clientWidget(); });
    return rt::run(varnok.form());
}
