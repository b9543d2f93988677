#pragma once
// What the game-master replies share: the start-up switch between the computed ground height and
// the character's own height for forced moves.

#include <cstdint>

// 0: the forced moves keep the player character's present height instead of the ground's. The
// start-up code may set it; it starts at 1 (the ground decides).
extern uint32_t WorldInputFlag;
