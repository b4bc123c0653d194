// Placeholders for the battle rules until their own files exist; delete this file then.
// Until the set-up exists the game window opens as its definition shows it.

#include "game/varnok.h"

namespace game {

} // namespace game
