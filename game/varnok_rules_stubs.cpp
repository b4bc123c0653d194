// Placeholders for the battle rules until their own files exist; delete this file then.
// Until the set-up exists the game window opens as its definition shows it.

#include "game/varnok.h"

namespace game {

void Varnok::Form_Activate() { }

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
