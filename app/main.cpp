// Varnok Trundeck: start the runtime, show the game window (its constructor registers the picture
// controls) and run the event loop until the program ends. No command line, no settings, no files of its own.

#include "game/varnok.h"
#include "platform/runtime/runtime.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rt::setAppTitle(QStringLiteral("Varnok_Trundeck"));
    // The game window object lives for the whole process; its form is the start-up window.
    game::Varnok varnok;
    return rt::run(varnok.form());
}
