#pragma once

// A game window loaded offscreen for tests: instant waits (clock scale 0), message boxes
// answered, and the end of the program recorded instead of happening.

#include "game/varnok.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/test_seams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class VarnokFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        rt::test::setClockScale(0);
        rt::test::setEndObserver([this] { ++m_ends; });
        rt::test::setMsgBoxAnswerer([this](const QString &text, const QString &) {
            m_boxes << text;
            return rt::vbOK;
        });
        m_game = std::make_unique<game::Varnok>();
    }

    void TearDown() override { m_game.reset(); }

    game::Varnok &game() { return *m_game; }
    game::BattleState &state() { return m_game->state(); }
    rt::Form &form() { return m_game->form(); }

    // Loads the game window without showing it, so no battle is set up.
    void loadBoard() { form().load(); }

    // Runs fn as a handler (through the dispatch point), as a click would.
    static void handler(const std::function<void()> &fn) { rt::dispatch(fn, QStringLiteral("test")); }

    // Queues fn to run as a handler at the next pass of the event loop, that is inside whatever
    // wait pumps next.
    static void duringNextPump(std::function<void()> fn)
    {
        QTimer::singleShot(0, qApp, [fn] { rt::dispatch(fn, QStringLiteral("queued")); });
    }

    int m_ends = 0;
    QStringList m_boxes;

private:
    std::unique_ptr<game::Varnok> m_game;
};
