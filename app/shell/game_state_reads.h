#pragma once
// The game state's values the engine hooks read, for the places that cannot see the game state's
// own header beside the tables' (both name a notice record).

#include <cstdint>

// The game state's leading byte: the mode of an action that waits for a click in the world.
uint8_t GameStateLeadingByte();
