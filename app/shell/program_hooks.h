#pragma once
// Every upward seam of the engine libraries, installed in one place at start-up.
//
// Each engine library (asset, app/render, app/input, app/sound, tables, net, scene) lists what it
// asks of the game in one struct of hooks, <Library>Hooks, reached through Get<Library>Hooks().
// InstallProgramHooks fills every member whose code exists; the members still empty are named by
// UninstalledProgramHooks, and the shell's start-up test keeps the list of those a later piece
// of work fills.

#include <string>
#include <vector>

// Fills every hook of every engine library that the program has an answer for. Called once, by
// InstallDefaultShellServices.
void InstallProgramHooks();
// Every hook of every engine library back to empty (tests).
void ResetProgramHooks();
// "library.member" for every hook still at its default, engine libraries first, then the game's
// seams those libraries' Parts reach ("game.worldView", "game.modalLoop.pollInput", ...).
std::vector<std::string> UninstalledProgramHooks();
