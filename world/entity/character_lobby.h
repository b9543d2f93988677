#pragma once
// The lobby's view of a character: the preview figures of the character select and creation
// screens (each owning its CCharacter, built to load at once) and the own character of the world's
// player map for the change-of-look window (borrowed).

#include <cstdint>
#include <memory>

#include "world/entity/lobby_character.h"

class CCharacter;

// A new preview character over a CCharacter of its own.
std::unique_ptr<ILobbyCharacter> MakeLobbyCharacter();
// The character of the world's player map with that id, seen by the lobby; null when the world
// has none. The view stays valid until the next call, and its look bytes are kept while the same
// character is asked for.
ILobbyCharacter* FindLobbyCharacter(uint32_t id);
// The character behind a lobby view made here (tests).
CCharacter* LobbyCharacterBody(ILobbyCharacter& view);
