#pragma once
// The system option page as the character select screen's option sheet.

#include <memory>

#include "world/entity/lobby_character.h"

// Created hidden; Reload builds it from the settings and shows it.
std::unique_ptr<ILobbyOptionSheet> CreateLobbyOptionSheet();
