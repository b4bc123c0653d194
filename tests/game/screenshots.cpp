// Saves screenshots of the game's windows as PNG files, to look at them:
//   game_screenshots [DIR]   (default /tmp; run with QT_QPA_PLATFORM=offscreen)
// varnok_definition.png  the game window as its definition shows it
// varnok_battle.png      a board drawn from a crafted mid-battle state
// varnok_help.png        the help frame over the board
// frm_new.png            the new-game dialog
// It also prints the measured colours of the battle log: a picture viewer that shrinks or
// re-encodes the whole window can make the black log look light, the pixels cannot.

#include "game/catalogues.h"
#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/test_seams.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdio>

namespace {

bool save(QWidget *window, const QString &path)
{
    QCoreApplication::processEvents();
    const bool ok = window && window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The log's back colour (below the text) and its lightest pixel (the text), measured in a grab
// of the whole window.
void printLogColours(game::Varnok &g)
{
    QWidget *window = g.form().window();
    QPlainTextEdit *editor = g.TXT_Debug().editor();
    const QImage shot = window->grab().toImage();
    const QRect log(editor->mapTo(window, QPoint(0, 0)), editor->size());
    QRgb lightest = 0;
    for (int y = log.top() + 3; y < log.top() + 40; ++y) {
        for (int x = log.left() + 3; x < log.right() - 3; ++x) {
            if (qGray(shot.pixel(x, y)) > qGray(lightest))
                lightest = shot.pixel(x, y);
        }
    }
    std::printf("battle log: back %s, text %s\n",
        qPrintable(QColor(shot.pixel(log.center().x(), log.bottom() - 10)).name()),
        qPrintable(QColor(lightest).name()));
}

void craftBattle(game::Varnok &g)
{
    game::BattleState &s = g.state();
    game::fillPartCatalogue(s);
    game::fillEnemyCatalogue(s);
    game::fillArrangements(s);
    for (int k = 1; k <= 3; ++k) {
        s.ChosenPart(k) = int16_t(k);
        s.Vehicle(k) = s.PartCards(k);
        s.VehicleFaces(k) = s.PartFaces(k);
    }
    s.Vehicle(1).HP = 3;
    s.Vehicle(2).HP = 6;
    s.Vehicle(3).HP = 1;
    const int16_t column[] = { 2, 0, 6, 1, 3, 5 };
    for (int p = 1; p <= 6; ++p) {
        s.EnemyAt(p) = column[p - 1];
        g.form().loadMember(QStringLiteral("LbPos"), p);
        g.LbPos(int16_t(p)).setCaption(QString::number(p));
        g.LbPos(int16_t(p)).setVisible(true);
    }
    for (int n = 1; n <= 6; ++n)
        s.EnemyCards(n).HP = s.EnemyCards(n).MaxHP;
    s.EnemyCards(1).HP = 4;
    s.EnemyCards(4).HP = 0;
    s.ShieldSlot2 = game::kFlagTrue;
    s.PartSpent(3) = game::kFlagTrue;
    s.UIMode = 1;
    s.DiceCount = 3;
    s.Dice(1) = 5;
    s.Dice(2) = 2;
    s.Dice(3) = 6;
    s.DieOnPart(1) = 1;
    s.PartDie(1) = 1;
    s.SelectedDie = 2;
    g.Showall();
    g.Show_cubic();
    s.Dice(1) = 1;
    s.Dice(2) = 4;
    s.Dice(3) = 6;
    g.Show_cubic_enemy();
    g.TXT_Debug().setText(
        QStringLiteral("Игрок\r\n------\r\nПушка готов выстрелить. Выберите врага\r\n"
                       "Пушка наносит урон Бур : 1\r\n  \r\nВраги\r\n---------\r\n"
                       " 4: Баджер (5) -  1 урон в Корпус\r\n 6: Пехота (6) пытается отойти\r\n"));
    g.LB_Mess().setCaption(QStringLiteral("Выберите врага для атаки"));
    g.LB_Mess().setVisible(true);
    g.Command2().setEnabled(false);
    g.form().setCaption(QStringLiteral("Varnok Trundeck - Сложность: 13.6"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    rt::test::setClockScale(0);
    bool ok = true;
    {
        game::Varnok g;
        g.form().load(); // not shown: no battle is set up
        ok &= save(g.form().window(), dir + QStringLiteral("/varnok_definition.png"));
        craftBattle(g);
        ok &= save(g.form().window(), dir + QStringLiteral("/varnok_battle.png"));
        printLogColours(g);
        g.help_Click(4);
        ok &= save(g.form().window(), dir + QStringLiteral("/varnok_help.png"));
        g.frmNew().Show();
        ok &= save(g.frmNew().form().window(), dir + QStringLiteral("/frm_new.png"));
    }
    return ok ? 0 : 1;
}
