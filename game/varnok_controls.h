#pragma once

#include "game/control_binding.h"

namespace rt {
class CommandButton;
class Form;
class Frame;
class ImageBox;
class Label;
class MenuItem;
class Shape;
class TextBox;
class TimerControl;
} // namespace rt

class AlphaImage;

namespace platform::picclip {
class PictureClipControl;
}

namespace game {

// Members of the "-"/"+" button array.
constexpr int16_t kMinusButton = 1;
constexpr int16_t kPlusButton = 2;

// Every control of the game window, bound once after each load of its form (Ui::setupUi style):
// a name the definition lacks, or a control of another kind, fails right here with its name. The
// references live as long as that load; the game window binds afresh after the next one. The
// comments give the definition's names.
struct VarnokControls
{
    explicit VarnokControls(rt::Form &form);

    rt::MenuItem &newGameMenu; // new_game(0)
    rt::MenuItem &optionMenu; // option(1)
    rt::MenuItem &exitMenu; // exit(2)
    rt::MenuItem &helpMenu; // help(4)

    rt::CommandButton &go; // Command1, "Ход"
    rt::CommandButton &roll; // Command2, "Бросить"
    ControlArray<rt::CommandButton> plusMinus; // CMD_plus_minus: kMinusButton, kPlusButton
    rt::TimerControl &timer; // Timer1: every timed pause
    platform::picclip::PictureClipControl &dieSheet; // PictureClip1: the six die faces
    rt::Frame &helpFrame; // Frame1
    rt::CommandButton &helpClose; // frame1Close
    rt::ImageBox &helpLegend; // Image2
    rt::ImageBox &title; // Image1
    rt::TextBox &log; // TXT_Debug: the battle log
    rt::Label &status; // LB_Mess: the status line
    rt::Label &diceCount; // Label1
    rt::Label &clickMode; // Label2

    ControlArray<rt::ImageBox> enemyCards; // ImageEnemy: by catalogue number 1 to kEnemyCatalogueSize
    ControlArray<rt::Label> positions; // LbPos: 1 to 6 loaded by the set-up
    ControlArray<rt::Label> enemyHp; // LB_Enemy_D: by column position
    ControlArray<rt::ImageBox> enemyDice; // Image_cubic_enemy: 1 to 3
    rt::Shape &attackFrame; // Sh_Attack
    rt::Shape &fixFrame; // Sh_fix
    AlphaImage &explosion; // iExpl

    ControlArray<AlphaImage> vehicleSlots; // Image_tank: slots 1 to 3, picture holders 4 and 5
    ControlArray<rt::Label> slotHp; // LB_Tank_D
    ControlArray<rt::Shape> slotFrames; // Sh_Hull
    ControlArray<rt::ImageBox> dice; // Image_cubic: the player's dice 1 to 4
    ControlArray<rt::Label> dieSquares; // LB_Cubic: the frame of the selected die
    rt::Shape &freeDiceAnchor; // XYCubic
};

} // namespace game
