#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window;
    window.setWindowTitle(QStringLiteral("Varnok Trundeck"));
    window.resize(900, 638);
    window.show();
    return app.exec();
}
