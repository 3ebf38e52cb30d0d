#pragma once

#include <cstdint>

// The player's levels by experience, as the client and the game server count them: the
// experience is the player's total, and a level is reached at the table's total for it.
namespace player_levels {

// Total experience at which a player level is reached, levels 0 to 100; 0 beyond.
uint32_t Experience(unsigned level);
// A player at `level` with `experience` gains a level with `awarded` more: never at level 100
// or above (the table has no next entry).
bool LevelsUp(uint8_t level, uint32_t experience, uint32_t awarded);

}  // namespace player_levels
