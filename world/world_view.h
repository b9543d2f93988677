#pragma once
// The world manager as the game state sees it (IWorldView, state/world_link.h): new characters
// are CCharacters, the player map is g_WorldMgr's, the own-player cell its myCharacter.

#include <cstdint>

#include "state/world_link.h"

// The one view over g_WorldMgr, for SetWorldView.
IWorldView& WorldManagerView();
