#pragma once

// A gtest fixture over the one battle driver for tests that post their own clicks: the game window
// offscreen with instant waits (clock scale 0), message boxes answered, and the end of the program
// counted instead of happening.

#include "battle_driver.h"

#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <functional>

class VarnokFixture : public testing::Test
{
protected:
    VarnokFixture()
        : m_ends(m_driver.ends())
        , m_boxes(m_driver.messageBoxes())
    {
        m_driver.letTheTestAnswer();
    }

    game::Varnok &game() { return m_driver.game(); }
    game::BattleState &state() { return m_driver.state(); }
    rt::Form &form() { return m_driver.game().form(); }

    // Loads the game window without showing it, so no battle is set up.
    void loadBoard() { m_driver.loadBoard(); }

    // Runs fn as a handler (through the dispatch point), as a click would.
    static void handler(const std::function<void()> &fn) { game::test::BattleDriver::run(fn); }

    // Queues fn to run as a handler at the next pass of the event loop, that is inside whatever
    // wait pumps next.
    static void duringNextPump(std::function<void()> fn)
    {
        game::test::BattleDriver::duringNextPump(std::move(fn));
    }

    game::test::BattleDriver m_driver;
    int &m_ends; // the driver's count
    QStringList &m_boxes; // the driver's record
};
