#pragma once

#include "game/battle_state.h"
#include "game/frm_new.h"
#include "game/varnok_controls.h"

#include <QString>
#include <cstdint>
#include <memory>

// The control classes are declared by game/varnok_controls.h.

namespace game {

// Registers the user-control classes the window definitions hold (the picture control and the
// picture-clip component) and lets the runtime's image boxes show the platform's picture objects
// (the die faces). The game window's constructor calls it; repeating it is harmless.
void registerControlClasses();

// The game window: the battle state of the running battle and the window that shows it.
//
// One Varnok object lives for the whole process and owns the battle state, the new-game dialog
// and the runtime form of the game window. The form's controls are rebuilt from the window
// definition at every showing (after "Новая игра"), while the battle state and the dialog stay;
// the battle set-up clears the state itself. Every handler and procedure runs on the UI thread
// through the runtime's dispatch point; a procedure that pauses or waits for a click pumps the
// event loop, so other handlers run nested inside it. When the window is closed or the program
// ends while a handler waits, the wait throws rt::WaitCancelled, which unwinds that handler (and
// nothing it would still do reaches the next battle) and is caught at the dispatch point.
//
// The procedures and handlers keep the names the rules use. Those of the battle rules (set-up,
// player turn, prompts, resolution, column upkeep, enemy turn, AI) live in their own files.
class Varnok
{
public:
    Varnok();
    ~Varnok();
    Varnok(const Varnok &) = delete;
    Varnok &operator=(const Varnok &) = delete;

    // Loads the window afresh when needed and shows it; its activation sets up a battle.
    void Show();
    bool isLoaded() const;

    BattleState &state() { return m_state; }
    const BattleState &state() const { return m_state; }
    rt::Form &form() { return *m_form; }
    FRM_New &frmNew() { return m_frmNew; }

    // ---- window, menu and help handlers ----
    void Form_Activate();
    // The close box (UnloadMode::User) ends the program; a close from code (the menu's
    // "Новая игра") only closes the window.
    void Form_QueryUnload(int &Cancel, rt::UnloadMode UnloadMode);
    void Form_Terminate();
    void new_game_Click(int16_t Index);
    void option_Click(int16_t Index);
    void exit_Click(int16_t Index);
    void help_Click(int16_t Index);
    void frame1Close_Click();
    void Timer1_Timer();

    // ---- battle log, status line, explosion ----
    // Appends m and CR LF to the log; t > 0 then pauses 500 ms (only the sign of t counts).
    void debug_txt(QString m, int16_t t = 0);
    // A timed pause of t ms; a non-empty mess becomes the status line first.
    void sleep(int32_t t, QString mess);
    // The explosion over the card at column position p (Enemy non-zero) or over vehicle slot p,
    // for 500 ms.
    void Explosion(int16_t p, int16_t Enemy);

    // ---- board ----
    void Showall();
    void Show_cubic();
    void Show_cubic_enemy();

    // ---- battle set-up ----
    // (Form_Activate above.) True while the set-up runs (its opening move and first preparation
    // pump events).
    bool setupRunning() const { return m_settingUp; }

    // ---- player turn: preparation, roll, placement ----
    void PreparePlayer();
    void Roll();
    void Command2_Click();
    void Image_cubic_Click(int16_t Index);
    void Image_tank_Click(int16_t Index);
    void ImageEnemy_Click(int16_t Index);
    void CMD_plus_minus_Click(int16_t Index);

    // ---- player prompts ----
    // backline: the back row (positions 1 to 3) instead of the front row (4 to 6).
    int16_t Sub_Attack_mode(bool backline);
    int16_t Sub_Fix_mode();
    void Change_mode();
    void Test_Reroll();

    // ---- player turn resolution ----
    void Command1_Click();
    void Attack(int16_t pos, int16_t d1, int16_t d2, int16_t t);

    // ---- column upkeep and turn end ----
    void Test_Enemy();
    void Reset();

    // ---- enemy turn, enemy actions, opponent AI ----
    void Enemy_Move();
    void AttackE(int16_t pos, int16_t d, int16_t t, int16_t cub);
    bool Retreat_Enemy(int16_t i);
    void Exchange(int16_t i, int16_t j);
    void Roll_and_Sort();
    void AI();

    // ---- controls of the game window (the window is loaded on first use) ----
    // Every control, bound after the current load (loads the window, hidden, when it is closed).
    VarnokControls &ui();
    rt::CommandButton &Command1();
    rt::CommandButton &Command2();
    rt::CommandButton &CMD_plus_minus(int16_t index);
    rt::TimerControl &Timer1();
    platform::picclip::PictureClipControl &PictureClip1();
    rt::Frame &Frame1();
    rt::CommandButton &frame1Close();
    rt::ImageBox &Image2();
    rt::TextBox &TXT_Debug();
    rt::Label &Label1();
    rt::Label &Label2();
    rt::ImageBox &ImageEnemy(int16_t n);
    rt::Label &LbPos(int16_t p);
    rt::WindowlessControl &iExpl();
    rt::ImageBox &Image_cubic_enemy(int16_t k);
    rt::Shape &XYCubic();
    rt::ImageBox &Image1();
    rt::Shape &Sh_Attack();
    rt::Label &LB_Enemy_D(int16_t p);
    rt::Shape &Sh_Hull(int16_t k);
    rt::Label &LB_Mess();
    rt::ImageBox &Image_cubic(int16_t i);
    rt::Label &LB_Tank_D(int16_t k);
    rt::Shape &Sh_fix();
    rt::Label &LB_Cubic(int16_t i);
    // The picture-control instances (slots 1 to 3, holders 4 and 5).
    rt::WindowlessControl &Image_tank(int16_t k);
    rt::MenuItem &menuItem(const QString &name, int16_t index);

    // ---- picture-control helpers (the control's automation members) ----
    // The picture-control instance of Image_tank(k); never null (the constructor registers the
    // class, and the binding checks every instance's kind).
    AlphaImage *tankImage(int16_t k);
    // Picture of Image_tank(to) = Picture of Image_tank(from), the same picture object.
    void copyTankPicture(int16_t from, int16_t to);
    // Opacity of Image_tank(k), 0 to 1.
    void setTankOpacity(int16_t k, float opacity);
    float tankOpacity(int16_t k);
    // Picture of PictureClip1's cell for die value v (1 to 6) onto a die picture.
    void setDiePicture(rt::ImageBox &die, int16_t v);

private:
    void registerHandlers();
    // The exit steps: timer off, both windows closed, the program ends at once (does not return).
    [[noreturn]] void exitProgram();
    // Starts Timer1 as a one-shot of t ms and pumps until its tick has disabled it.
    void armTimer1(int32_t t);
    void waitForTimer1();

    // Raised while the battle set-up runs; see SetupRunningGuard in setup.cpp.
    bool m_settingUp = false;
    BattleState m_state;
    std::unique_ptr<rt::Form> m_form;
    BoundControls<VarnokControls> m_ui;
    FRM_New m_frmNew;
};

} // namespace game
