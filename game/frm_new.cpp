#include "game/frm_new.h"

#include "game/varnok.h"
#include "game/window_paths.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowed_controls.h"

namespace game {

FrmNewControls::FrmNewControls(rt::Form &form)
    : side(form, QStringLiteral("Option1"))
    , gun(form, QStringLiteral("Option2"))
    , level(form, QStringLiteral("Option_level"))
    , opponentAi(bindControl<rt::CheckBox>(form, QStringLiteral("Check_AI")))
    , start(bindControl<rt::CommandButton>(form, QStringLiteral("Command1")))
{
}

FRM_New::FRM_New(Varnok &game)
    : m_game(game)
    , m_form(std::make_unique<rt::Form>(kFrmNewDefinition))
    , m_ui(*m_form)
{
    m_form->on(
        QStringLiteral("Command1"), QStringLiteral("Click"), [this](rt::ClickArgs &) { Command1_Click(); });
    m_form->onQueryUnload([this](int &cancel, rt::UnloadMode mode) { Form_QueryUnload(cancel, mode); });
}

FRM_New::~FRM_New() = default;

void FRM_New::Show()
{
    m_form->show();
}

void FRM_New::Hide()
{
    if (m_form->isLoaded())
        m_form->hide();
}

void FRM_New::Command1_Click()
{
    // The game window is built afresh; its activation sets up the battle and hides this dialog.
    m_game.Show();
}

void FRM_New::Form_QueryUnload(int &Cancel, rt::UnloadMode UnloadMode)
{
    if (UnloadMode != rt::UnloadMode::User)
        return;
    if (!m_game.isLoaded()) {
        // No window of the program would be left.
        rt::End();
    }
    // The game window stands (its set-up has not hidden the dialog yet): hide instead of
    // unloading, so the choices survive for the next battle.
    Cancel = 1;
    m_form->hide();
}

FrmNewControls &FRM_New::ui()
{
    return m_ui.get();
}

rt::OptionButton &FRM_New::Option1(int16_t index)
{
    return ui().side(index);
}

rt::OptionButton &FRM_New::Option2(int16_t index)
{
    return ui().gun(index);
}

rt::OptionButton &FRM_New::Option_level(int16_t index)
{
    return ui().level(index);
}

rt::CheckBox &FRM_New::Check_AI()
{
    return ui().opponentAi;
}

rt::CommandButton &FRM_New::Command1()
{
    return ui().start;
}

} // namespace game
