#include "game/frm_new.h"

#include "game/varnok.h"
#include "game/window_paths.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowed_controls.h"

namespace game {

FRM_New::FRM_New(Varnok &game)
    : m_game(game)
    , m_form(std::make_unique<rt::Form>(kFrmNewDefinition))
{
    m_form->on(
        QStringLiteral("Command1"), QStringLiteral("Click"), [this](rt::Event &) { Command1_Click(); });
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

rt::OptionButton &FRM_New::Option1(int16_t index)
{
    return m_form->option(QStringLiteral("Option1"), index);
}

rt::OptionButton &FRM_New::Option2(int16_t index)
{
    return m_form->option(QStringLiteral("Option2"), index);
}

rt::OptionButton &FRM_New::Option_level(int16_t index)
{
    return m_form->option(QStringLiteral("Option_level"), index);
}

rt::CheckBox &FRM_New::Check_AI()
{
    return m_form->checkBox(QStringLiteral("Check_AI"));
}

rt::CommandButton &FRM_New::Command1()
{
    return m_form->button(QStringLiteral("Command1"));
}

} // namespace game
