// Whole battles from the start-up window to the message box and the end of the program, played by
// clicks with scripted dice; every turn's log is compared with the one the rules give.

#include "scripted_player.h"

#include <gtest/gtest.h>

using game::test::BattleDriver;
using game::test::PlannedTurn;
using game::test::ScriptedPlayer;

namespace {

QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList all;
    for (const char *text : texts)
        all << QString::fromUtf8(text);
    return all;
}

// The first battle of the program: "Легкая", no AI, "Пушка" and "Спонсоны". The driver's set-up
// numbers draw the column in catalogue order: "Бур", "Баджер", "Баджер" behind "Артиллерия",
// "Пехота", "Минное поле"; the enemy does not open.
TEST(WholeBattle, ScriptedPlayerWinsTheFirstBattleInEightTurns)
{
    BattleDriver d;
    const QStringList shieldAndSponsons
        = lines({ "Защита на следующий ход!", "Спонсоны наносит урон Баджер : 1" });
    std::vector<PlannedTurn> plan = {
        { { 3, 3, 3 }, { 5, 6, 6 }, { 1, 2, 3 }, { 4 },
            lines({ "Игрок", "------", "Пушка готов выстрелить. Выберите врага",
                "Пушка наносит урон Артиллерия : 1", "Спонсоны наносит урон Артиллерия : 2",
                "Артиллерия уничтожен. Заменяем резервом  4 ->  1", "  ", "Враги", "---------",
                " 5: Бур (4) пытается отойти", " 6: Пехота (5) пытается отойти", " 6: - ПРОМАХ" }) },
        { { 3, 3, 4 }, { 4, 5, 6 }, { 1, 2, 3 }, { 5 },
            lines({ "Игрок", "------", "Пушка готов выстрелить. Выберите врага",
                "Пушка наносит урон Пехота : 1", "Спонсоны наносит урон Пехота : 2",
                "Пехота уничтожен. Заменяем резервом  5 ->  2", "  ", "Враги", "---------", " 4: - ПРОМАХ",
                " 5: - ПРОМАХ", " 6: - ПРОМАХ", "Минное поле уничтожен. Заменяем резервом  6 ->  3",
                "Финал!!!" }) },
        { { 2, 1, 4 }, { 4, 4, 4 }, { 1, 2, 3 }, {},
            lines({ "Игрок", "------", "Пушка наносит урон Баджер : 2", "Защита на следующий ход!",
                "Спонсоны наносит урон Баджер : 1", "  ", "Враги", "---------", " 4: - ПРОМАХ",
                " 4: Баджер (5) пытается отойти", "Сработала защита!" }) },
        { { 2, 1, 5 }, { 4, 4, 4 }, { 1, 2, 3 }, {},
            lines({ "Игрок", "------", "Пушка наносит урон Баджер : 2", "Защита на следующий ход!",
                "Спонсоны наносит урон Баджер : 1", "  ", "Враги", "---------", " 4: - ПРОМАХ",
                "Сработала защита!" }) },
        { { 3, 1, 5 }, { 4, 4, 4 }, { 1, 2, 3 }, { 6 },
            lines({ "Игрок", "------", "Пушка готов выстрелить. Выберите врага",
                "Пушка наносит урон Баджер : 1" })
                + shieldAndSponsons
                + lines({ "  ", "Враги", "---------", " 4: - ПРОМАХ", "Сработала защита!" }) },
        { { 3, 1, 5 }, { 4, 4, 4 }, { 1, 2, 3 }, { 6 },
            lines({ "Игрок", "------", "Пушка готов выстрелить. Выберите врага",
                "Пушка наносит урон Баджер : 1" })
                + shieldAndSponsons + lines({ "  ", "Враги", "---------", " 4: - ПРОМАХ" }) },
        { { 2, 1, 3 }, { 4, 4, 4 }, { 1, 2, 3 }, {},
            lines({ "Игрок", "------", "Пушка наносит урон Бур : 2", "Защита на следующий ход!",
                "Спонсоны наносит урон Бур : 1", "  ", "Враги", "---------", " 4: - ПРОМАХ" }) },
        { { 2, 1, 3 }, {}, { 1, 2, 3 }, {},
            lines({ "Игрок", "------", "Пушка наносит урон Бур : 2", "Защита на следующий ход!",
                "Спонсоны наносит урон Бур : 1" }) },
    };
    ScriptedPlayer player(d, plan);
    player.play();
    EXPECT_EQ(player.turnsPlayed(), 8);
    EXPECT_EQ(d.messageBoxes(), lines({ "Вы выиграли битву!" }));
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.stuck());
}

// A player that lays no die: the front row's hits on the hull end the battle at the second turn end.
TEST(WholeBattle, ScriptedPlayerLosesTheFirstBattleAtTheSecondTurnEnd)
{
    BattleDriver d;
    const QStringList hits = lines({ " 2: Артиллерия (4) -  2 урон в Корпус",
        " 3: Пехота (5) -  1 урон в Пушка", " 4: Минное поле (6) -  1 урон в Корпус" });
    std::vector<PlannedTurn> plan = {
        { { 1, 1, 1 }, { 2, 3, 4 }, {}, {}, lines({ "Игрок", "------", "  ", "Враги", "---------" }) + hits },
        { { 1, 1, 1 }, { 2, 3, 4 }, {}, {},
            lines({ "Игрок", "------", "  ", "Враги", "---------" }) + hits
                + lines({ "Минное поле уничтожен. Заменяем резервом  6 ->  3" }) },
    };
    ScriptedPlayer player(d, plan);
    player.play();
    EXPECT_EQ(player.turnsPlayed(), 2);
    EXPECT_EQ(d.messageBoxes(), lines({ "Вы проиграли битву!" }));
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.state().Vehicle(2).HP, 0);
    EXPECT_EQ(d.state().Vehicle(1).HP, 2);
}

} // namespace
