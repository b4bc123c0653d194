// Start-up probe, bare Qt: a 900 x 700 window showing the battlefield picture and a dozen card
// pictures, all read from the same embedded resources as the game's, ended as soon as the window
// has been painted. Run by startup_bench beside the game's probe. With the argument "text" it also
// draws a status line and menu captions in the game's fonts; with --save=PATH (last) it saves its
// first frame there.

#include "bench/game/first_paint.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <vector>

namespace {

constexpr QSize kWindowSize(900, 700);

class Battlefield : public QWidget
{
public:
    explicit Battlefield(bool text)
        : m_text(text)
    {
        m_background = QImageReader(QStringLiteral(":/assets/battlefield.jpg")).read();
        for (int i = 1; i <= 12; ++i)
            m_cards.push_back(
                QImageReader(QStringLiteral(":/assets/enemy_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))).read());
        setFixedSize(kWindowSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        painter.drawImage(0, 0, m_background);
        // Two rows of six, as the column lies on the board.
        for (int i = 0; i < int(m_cards.size()); ++i)
            painter.drawImage(QPoint(20 + (i % 6) * 140, 40 + (i / 6) * 300), m_cards[size_t(i)]);
        if (!m_text)
            return;
        painter.setFont(QFont(QStringLiteral("Times New Roman"), 10));
        painter.drawText(QPoint(8, 16), QStringLiteral("Новая игра   Опции   Выход   Помощь"));
        QFont status(QStringLiteral("Times New Roman"), 16);
        status.setBold(true);
        painter.setFont(status);
        painter.drawText(QPoint(20, 680), QStringLiteral("Ход игрока"));
    }

private:
    bool m_text;
    QImage m_background;
    std::vector<QImage> m_cards;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bench::exitAtFirstPaint(kWindowSize, bench::savePathArgument(argc, argv));
    Battlefield window(argc > 1 && qstrcmp(argv[1], "text") == 0);
    window.show();
    return app.exec();
}
