#pragma once

#include "game/control_binding.h"

#include <cstdint>
#include <memory>

namespace rt {
class CheckBox;
class CommandButton;
class Form;
class OptionButton;
enum class UnloadMode : int;
} // namespace rt

namespace game {

class Varnok;

// Every control of the new-game dialog, bound once after each load of its form.
struct FrmNewControls
{
    explicit FrmNewControls(rt::Form &form);

    ControlArray<rt::OptionButton> side; // Option1: 0 "Спонсоны", 1 "Десант"
    ControlArray<rt::OptionButton> gun; // Option2: 0 "Пушка", 1 "Корвет"
    ControlArray<rt::OptionButton> level; // Option_level: 0 "Легкая", 1 "Средняя", 2 "Ультра"
    rt::CheckBox &opponentAi; // Check_AI
    rt::CommandButton &start; // Command1, "Новая игра"
};

// The new-game dialog: the player's choices for the next battle (difficulty, opponent AI,
// armament). Owned by the game window object for the life of the process; its form is loaded
// once (unseen, the first time the battle set-up reads it) and then only shown and hidden, so
// the choices stay from one battle to the next. UI thread.
class FRM_New
{
public:
    explicit FRM_New(Varnok &game);
    ~FRM_New();
    FRM_New(const FRM_New &) = delete;
    FRM_New &operator=(const FRM_New &) = delete;

    rt::Form &form() { return *m_form; }
    void Show();
    void Hide();

    // The button "Новая игра": shows the game window again, built afresh.
    void Command1_Click();
    // The close box while the game window is closed leaves no window: the program ends.
    void Form_QueryUnload(int &Cancel, rt::UnloadMode UnloadMode);

    // Controls (the dialog is loaded, unseen, on first use).
    rt::OptionButton &Option1(int16_t index); // 0 "Спонсоны", 1 "Десант"
    rt::OptionButton &Option2(int16_t index); // 0 "Пушка", 1 "Корвет"
    rt::OptionButton &Option_level(int16_t index); // 0 "Легкая", 1 "Средняя", 2 "Ультра"
    rt::CheckBox &Check_AI();
    rt::CommandButton &Command1();
    // Every control, bound after the current load (loads the dialog, unseen, when needed).
    FrmNewControls &ui();

private:
    Varnok &m_game; // not owned: the game window owns this dialog
    std::unique_ptr<rt::Form> m_form;
    BoundControls<FrmNewControls> m_ui;
};

} // namespace game
