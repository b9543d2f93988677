#pragma once
// Taking hit, mana and stamina points from a character of the world when an attack lands.

#include <cstdint>

// Subtracts from HP (kind 0), MP (1) or SP (2) of the character in view with that id, never
// below 0. A living character (not in the dead state 4) that an HP loss would leave at 0 keeps
// 2..21 instead: only the server reports a death. Nothing for an unknown id or kind.
void SubtractCharacterPoints(int kind, uint32_t characterId, uint32_t amount);
// The same on a character already at hand, or on its values.
class IWorldCharacter;
struct CHARACTER_VALUES;
void SubtractCharacterPoints(int kind, IWorldCharacter& character, uint32_t amount);
void SubtractCharacterPoints(int kind, CHARACTER_VALUES& values, uint32_t amount);
