// Placeholders for the battle rules until their own files exist; delete this file then.
// Until the set-up exists the game window opens as its definition shows it.

#include "game/varnok.h"

namespace game {

void Varnok::Form_Activate() { }

void Varnok::PreparePlayer() { }
void Varnok::Roll() { }
void Varnok::Command2_Click() { }
void Varnok::Image_cubic_Click(int16_t) { }
void Varnok::Image_tank_Click(int16_t) { }
void Varnok::ImageEnemy_Click(int16_t) { }
void Varnok::CMD_plus_minus_Click(int16_t) { }

int16_t Varnok::Sub_Attack_mode(bool)
{
    return 0;
}
int16_t Varnok::Sub_Fix_mode()
{
    return 0;
}
void Varnok::Change_mode() { }
void Varnok::Test_Reroll() { }

void Varnok::Command1_Click() { }
void Varnok::Attack(int16_t, int16_t, int16_t, int16_t) { }

void Varnok::Test_Enemy() { }
void Varnok::Reset() { }

void Varnok::Enemy_Move() { }
void Varnok::AttackE(int16_t, int16_t, int16_t, int16_t) { }
bool Varnok::Retreat_Enemy(int16_t)
{
    return false;
}
void Varnok::Exchange(int16_t, int16_t) { }
void Varnok::Roll_and_Sort() { }
void Varnok::AI() { }

} // namespace game
