#include "game/varnok.h"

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

QString str(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

Varnok::Varnok()
    : m_form(std::make_unique<rt::Form>(kVarnokDefinition))
    , m_frmNew(*this)
{
    registerControlClasses();
    registerHandlers();
}

Varnok::~Varnok() = default;

void Varnok::registerHandlers()
{
    rt::Form &f = *m_form;
    f.onActivate([this] { Form_Activate(); });
    f.onQueryUnload([this](int &cancel, rt::UnloadMode mode) { Form_QueryUnload(cancel, mode); });
    f.onTerminate([this] { Form_Terminate(); });

    auto on = [&f](const char *control, const char *event, std::function<void(int16_t)> fn) {
        f.on(str(control), str(event), [fn](rt::Event &e) { fn(static_cast<int16_t>(e.index)); });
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
    if (m_form->isLoaded())
        Timer1().setEnabled(false);
    // End closes both windows without raising their events and unwinds every wait.
    rt::End();
}

// ---- controls ----

rt::CommandButton &Varnok::Command1()
{
    return m_form->button(str("Command1"));
}

rt::CommandButton &Varnok::Command2()
{
    return m_form->button(str("Command2"));
}

rt::CommandButton &Varnok::CMD_plus_minus(int16_t index)
{
    return m_form->button(str("CMD_plus_minus"), index);
}

rt::TimerControl &Varnok::Timer1()
{
    return m_form->timer(str("Timer1"));
}

platform::picclip::PictureClipControl &Varnok::PictureClip1()
{
    return m_form->get<platform::picclip::PictureClipControl>(str("PictureClip1"));
}

rt::Frame &Varnok::Frame1()
{
    return m_form->frame(str("Frame1"));
}

rt::CommandButton &Varnok::frame1Close()
{
    return m_form->button(str("frame1Close"));
}

rt::ImageBox &Varnok::Image2()
{
    return m_form->image(str("Image2"));
}

rt::TextBox &Varnok::TXT_Debug()
{
    return m_form->textBox(str("TXT_Debug"));
}

rt::Label &Varnok::Label1()
{
    return m_form->label(str("Label1"));
}

rt::Label &Varnok::Label2()
{
    return m_form->label(str("Label2"));
}

rt::ImageBox &Varnok::ImageEnemy(int16_t n)
{
    return m_form->image(str("ImageEnemy"), n);
}

rt::Label &Varnok::LbPos(int16_t p)
{
    return m_form->label(str("LbPos"), p);
}

rt::WindowlessControl &Varnok::iExpl()
{
    return m_form->windowless(str("iExpl"));
}

rt::ImageBox &Varnok::Image_cubic_enemy(int16_t k)
{
    return m_form->image(str("Image_cubic_enemy"), k);
}

rt::Shape &Varnok::XYCubic()
{
    return m_form->shape(str("XYCubic"));
}

rt::ImageBox &Varnok::Image1()
{
    return m_form->image(str("Image1"));
}

rt::Shape &Varnok::Sh_Attack()
{
    return m_form->shape(str("Sh_Attack"));
}

rt::Label &Varnok::LB_Enemy_D(int16_t p)
{
    return m_form->label(str("LB_Enemy_D"), p);
}

rt::Shape &Varnok::Sh_Hull(int16_t k)
{
    return m_form->shape(str("Sh_Hull"), k);
}

rt::Label &Varnok::LB_Mess()
{
    return m_form->label(str("LB_Mess"));
}

rt::ImageBox &Varnok::Image_cubic(int16_t i)
{
    return m_form->image(str("Image_cubic"), i);
}

rt::Label &Varnok::LB_Tank_D(int16_t k)
{
    return m_form->label(str("LB_Tank_D"), k);
}

rt::Shape &Varnok::Sh_fix()
{
    return m_form->shape(str("Sh_fix"));
}

rt::Label &Varnok::LB_Cubic(int16_t i)
{
    return m_form->label(str("LB_Cubic"), i);
}

rt::WindowlessControl &Varnok::Image_tank(int16_t k)
{
    return m_form->windowless(str("Image_tank"), k);
}

rt::MenuItem &Varnok::menuItem(const QString &name, int16_t index)
{
    return m_form->menuItem(name, index);
}

} // namespace game
