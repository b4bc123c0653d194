/*
 * Binds the game window's loaded form to VarnokControls, finding each control by its name in the
 * form definition. A single control is bound through bindControl with its expected type; the menu
 * items also pass an index. A control array is built from the form and the array's shared name.
 */
#include "game/varnok_controls.h"

#include "alpha_image/alpha_image.h"
#include "platform/picclip/picture_clip_control.h"
#include "platform/runtime/frame.h"
#include "platform/runtime/timer_control.h"
#include "platform/runtime/windowed_controls.h"
#include "platform/runtime/windowless_controls.h"

namespace game {

namespace {

// Turns an ASCII control name into a QString. Latin-1 is enough because every name passed here is
// plain ASCII.
QString str(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

// C++ initialises the members in the order the struct declares them, not the order of this list.
// The list keeps the two orders the same, so the bindings run in header order.
VarnokControls::VarnokControls(rt::Form &f)
    : newGameMenu(bindControl<rt::MenuItem>(f, str("new_game"), 0))
    , optionMenu(bindControl<rt::MenuItem>(f, str("option"), 1))
    , exitMenu(bindControl<rt::MenuItem>(f, str("exit"), 2))
    , helpMenu(bindControl<rt::MenuItem>(f, str("help"), 4))
    , go(bindControl<rt::CommandButton>(f, str("Command1")))
    , roll(bindControl<rt::CommandButton>(f, str("Command2")))
    , plusMinus(f, str("CMD_plus_minus"))
    , timer(bindControl<rt::TimerControl>(f, str("Timer1")))
    , dieSheet(bindControl<platform::picclip::PictureClipControl>(f, str("PictureClip1")))
    , helpFrame(bindControl<rt::Frame>(f, str("Frame1")))
    , helpClose(bindControl<rt::CommandButton>(f, str("frame1Close")))
    , helpLegend(bindControl<rt::ImageBox>(f, str("Image2")))
    , title(bindControl<rt::ImageBox>(f, str("Image1")))
    , log(bindControl<rt::TextBox>(f, str("TXT_Debug")))
    , status(bindControl<rt::Label>(f, str("LB_Mess")))
    , diceCount(bindControl<rt::Label>(f, str("Label1")))
    , clickMode(bindControl<rt::Label>(f, str("Label2")))
    , enemyCards(f, str("ImageEnemy"))
    , positions(f, str("LbPos"))
    , enemyHp(f, str("LB_Enemy_D"))
    , enemyDice(f, str("Image_cubic_enemy"))
    , attackFrame(bindControl<rt::Shape>(f, str("Sh_Attack")))
    , fixFrame(bindControl<rt::Shape>(f, str("Sh_fix")))
    , explosion(bindControl<AlphaImage>(f, str("iExpl")))
    , vehicleSlots(f, str("Image_tank"))
    , slotHp(f, str("LB_Tank_D"))
    , slotFrames(f, str("Sh_Hull"))
    , dice(f, str("Image_cubic"))
    , dieSquares(f, str("LB_Cubic"))
    , freeDiceAnchor(bindControl<rt::Shape>(f, str("XYCubic")))
{
}

} // namespace game
