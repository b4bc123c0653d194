/*
 * Builds the game window, wires its events and holds its window, menu and help handlers, plus
 * accessors that map each rule-side control name to a field of the bound control set. The
 * constructor creates the runtime form from the window definition, binds the control set to it,
 * builds the new-game dialog, then registers control classes and handlers. Each handler is
 * attached by control and event name, and the control-array index reaches it as an int16_t. Every
 * accessor goes through ui(), and every exit goes through exitProgram.
 */
#include "game/varnok.h"

#include "alpha_image/alpha_image.h"
#include "game/window_paths.h"
#include "platform/picclip/picture_clip_control.h"
#include "platform/runtime/form.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

// Control and event names are plain ASCII literals, turned into QString for the form's lookup.
QString str(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

// Members are built in declaration order, and m_form is declared before m_ui, so the form exists
// when the control set binds to *m_form.
Varnok::Varnok()
    : m_form(std::make_unique<rt::Form>(kVarnokDefinition))
    , m_ui(*m_form)
    , m_frmNew(*this)
{
    // Classes are registered before any handler can run or the window can load, which tankImage's
    // never-null promise rests on.
    registerControlClasses();
    registerHandlers();
}

// Defined here, where form.h makes rt::Form complete, so the unique_ptr can destroy it.
Varnok::~Varnok() = default;

void Varnok::registerHandlers()
{
    rt::Form &f = *m_form;
    f.onActivate([this] { Form_Activate(); });
    f.onQueryUnload([this](int &cancel, rt::UnloadMode mode) { Form_QueryUnload(cancel, mode); });
    f.onTerminate([this] { Form_Terminate(); });

    // f is captured by reference because this helper lives only during registration; fn is copied
    // into the handler because the handler outlives this call.
    auto on = [&f](const char *control, const char *event, std::function<void(int16_t)> fn) {
        // The event's index is narrowed to int16_t; handlers of single controls ignore it.
        f.on(str(control), str(event), [fn](rt::ClickArgs &args) { fn(static_cast<int16_t>(args.index)); });
    };
    on("new_game", "Click", [this](int16_t i) { new_game_Click(i); });
    on("option", "Click", [this](int16_t i) { option_Click(i); });
    on("exit", "Click", [this](int16_t i) { exit_Click(i); });
    on("help", "Click", [this](int16_t i) { help_Click(i); });
    on("frame1Close", "Click", [this](int16_t) { frame1Close_Click(); });
    on("Timer1", "Timer", [this](int16_t) { Timer1_Timer(); });
    on("Command1", "Click", [this](int16_t) { Command1_Click(); });
    on("Command2", "Click", [this](int16_t) { Command2_Click(); });
    on("CMD_plus_minus", "Click", [this](int16_t i) { CMD_plus_minus_Click(i); });
    on("Image_cubic", "Click", [this](int16_t i) { Image_cubic_Click(i); });
    on("Image_tank", "Click", [this](int16_t i) { Image_tank_Click(i); });
    on("ImageEnemy", "Click", [this](int16_t i) { ImageEnemy_Click(i); });
}

void Varnok::Show()
{
    m_form->show();
}

bool Varnok::isLoaded() const
{
    return m_form->isLoaded();
}

// ---- window, menu and help handlers ----

void Varnok::Form_QueryUnload(int &Cancel, rt::UnloadMode UnloadMode)
{
    // Cancel is never set, so no unload is ever refused.
    Q_UNUSED(Cancel);
    // "Новая игра" closes the window from code and the program goes on with the dialog; the
    // player's close box ends the program, whatever waits.
    if (UnloadMode == rt::UnloadMode::User)
        exitProgram();
}

void Varnok::Form_Terminate()
{
    exitProgram();
}

void Varnok::new_game_Click(int16_t Index)
{
    Q_UNUSED(Index);
    // Closing cancels every wait of this window: a turn that is waiting for a click or a pause
    // unwinds as soon as control returns to it, so nothing it would still do reaches the next
    // battle. The battle state stays; the next set-up clears it.
    m_form->unload();
    m_frmNew.Show();
}

void Varnok::option_Click(int16_t Index)
{
    Q_UNUSED(Index); // "Опции" has no action
}

void Varnok::exit_Click(int16_t Index)
{
    Q_UNUSED(Index);
    exitProgram();
}

void Varnok::help_Click(int16_t Index)
{
    Q_UNUSED(Index);
    // The frame is placed again before each showing, so it always opens at the same spot.
    rt::Frame &frame = Frame1();
    frame.setTop(120);
    frame.setLeft(0);
    frame.zOrder(0);
    frame.setVisible(true);
}

void Varnok::frame1Close_Click()
{
    Frame1().setVisible(false);
}

void Varnok::exitProgram()
{
    // Timer1() goes through ui(), which would load a closed window just to reach the timer, so the
    // load state is checked first.
    if (m_form->isLoaded())
        Timer1().setEnabled(false);
    // End closes both windows without raising their events and unwinds every wait.
    rt::End();
}

// ---- controls ----

VarnokControls &Varnok::ui()
{
    // The fields below belong to the current load; a reference kept across a "Новая игра" would
    // name controls of an earlier load.
    return m_ui.get();
}

// Command1 is the "Ход" button and Command2 the "Бросить" button of the turn.
rt::CommandButton &Varnok::Command1()
{
    return ui().go;
}

rt::CommandButton &Varnok::Command2()
{
    return ui().roll;
}

// The index goes through unchanged; the handler tells minus from plus by comparing it with
// kMinusButton.
rt::CommandButton &Varnok::CMD_plus_minus(int16_t index)
{
    return ui().plusMinus(index);
}

rt::TimerControl &Varnok::Timer1()
{
    return ui().timer;
}

platform::picclip::PictureClipControl &Varnok::PictureClip1()
{
    return ui().dieSheet;
}

rt::Frame &Varnok::Frame1()
{
    return ui().helpFrame;
}

rt::CommandButton &Varnok::frame1Close()
{
    return ui().helpClose;
}

rt::ImageBox &Varnok::Image2()
{
    return ui().helpLegend;
}

rt::TextBox &Varnok::TXT_Debug()
{
    return ui().log;
}

rt::Label &Varnok::Label1()
{
    return ui().diceCount;
}

rt::Label &Varnok::Label2()
{
    return ui().clickMode;
}

rt::ImageBox &Varnok::ImageEnemy(int16_t n)
{
    return ui().enemyCards(n);
}

rt::Label &Varnok::LbPos(int16_t p)
{
    return ui().positions(p);
}

rt::WindowlessControl &Varnok::iExpl()
{
    return ui().explosion;
}

rt::ImageBox &Varnok::Image_cubic_enemy(int16_t k)
{
    return ui().enemyDice(k);
}

rt::Shape &Varnok::XYCubic()
{
    return ui().freeDiceAnchor;
}

rt::ImageBox &Varnok::Image1()
{
    return ui().title;
}

rt::Shape &Varnok::Sh_Attack()
{
    return ui().attackFrame;
}

rt::Label &Varnok::LB_Enemy_D(int16_t p)
{
    return ui().enemyHp(p);
}

rt::Shape &Varnok::Sh_Hull(int16_t k)
{
    return ui().slotFrames(k);
}

rt::Label &Varnok::LB_Mess()
{
    return ui().status;
}

rt::ImageBox &Varnok::Image_cubic(int16_t i)
{
    return ui().dice(i);
}

rt::Label &Varnok::LB_Tank_D(int16_t k)
{
    return ui().slotHp(k);
}

rt::Shape &Varnok::Sh_fix()
{
    return ui().fixFrame;
}

rt::Label &Varnok::LB_Cubic(int16_t i)
{
    return ui().dieSquares(i);
}

rt::WindowlessControl &Varnok::Image_tank(int16_t k)
{
    return ui().vehicleSlots(k);
}

// Menu items are looked up on the form by name and index rather than through the bound control
// set.
rt::MenuItem &Varnok::menuItem(const QString &name, int16_t index)
{
    return m_form->menuItem(name, index);
}

} // namespace game
