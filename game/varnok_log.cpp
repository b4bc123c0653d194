// The battle log, the status line, the explosion and the timed waits on the one timer Timer1.

#include "game/varnok.h"

#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

constexpr int32_t kLogPause = 500; // debug_txt with a positive t
constexpr int32_t kExplosionTime = 500;

} // namespace

void Varnok::Timer1_Timer()
{
    // A one-shot: the tick is what ends every timed wait, nested ones included.
    Timer1().setEnabled(false);
}

void Varnok::armTimer1(int32_t t)
{
    // An interval of 0 would never tick and the wait would never end; the shortest pause is 1 ms.
    rt::TimerControl &timer = Timer1();
    timer.setInterval(t < 1 ? 1 : t);
    timer.setEnabled(true);
}

void Varnok::waitForTimer1()
{
    // Re-reads the control each pass: a nested handler may re-arm the timer, and the first tick
    // ends every timed wait that shares it.
    rt::waitWhile(*m_form, [this] { return Timer1().isEnabled(); });
}

void Varnok::debug_txt(QString m, int16_t t)
{
    rt::TextBox &log = TXT_Debug();
    log.setText(log.text() + m + QStringLiteral("\r\n"));
    if (t > 0) {
        armTimer1(kLogPause);
        waitForTimer1();
    }
}

void Varnok::sleep(int32_t t, QString mess)
{
    armTimer1(t);
    if (!mess.isEmpty()) {
        rt::Label &status = LB_Mess();
        status.setCaption(mess);
        status.setVisible(true);
    }
    waitForTimer1();
}

void Varnok::Explosion(int16_t p, int16_t Enemy)
{
    rt::Control &target = Enemy != 0 ? static_cast<rt::Control &>(ImageEnemy(m_state.EnemyAt(p)))
                                     : static_cast<rt::Control &>(Image_tank(p));
    rt::WindowlessControl &burst = iExpl();
    // Top-left corner on the card's top-left corner, not centred.
    burst.setTop(target.top());
    burst.setLeft(target.left());
    armTimer1(kExplosionTime);
    burst.setVisible(true);
    burst.zOrder(0);
    waitForTimer1();
    // Reached only when the window still stands: a close during the pause unwinds past here.
    iExpl().setVisible(false);
}

} // namespace game
