#pragma once
// Every upward seam of the engine libraries and of the game's lower layers, installed in one
// place at start-up.
//
// Each engine library (asset, app/render, app/input, app/sound, tables, net, scene, model, effect)
// lists what it asks of the game in one struct of hooks, <Library>Hooks, reached through
// Get<Library>Hooks(). The game's own hooks structs (the game state's, the handlers', the
// windows', the scene machine's) describe their members once, as hook records (ForEachHook, see
// platform/core/hook_check.h). InstallProgramHooks fills the engine's hooks and calls each window
// area's installer (ui/<area>/<area>_install.h), which fills the hooks of its windows; the
// members still empty are named by UninstalledProgramHooks, and the shell's start-up test keeps
// the list of those that later work fills.
//
// A new hook: add the member to its struct with what an empty one means; in an engine library
// name it in that library's Uninstalled<Library>Hooks (a static_assert there counts the
// members), in a game struct add its record to the struct's ForEachHook (the check does not
// compile without it). Then install it (the engine's here, a window's in its area's installer) or
// add it, with the work that fills it, to the list in tests/shell/program_hooks_test.cpp.

#include <string>
#include <vector>

// Fills every hook of every engine library that the program has an answer for. Called once, by
// InstallDefaultShellServices.
void InstallProgramHooks();
// Every hook of every engine library back to empty (tests).
void ResetProgramHooks();
// "library.member" for every hook still at its default, engine libraries first, then the game's
// seams and the scene machine's steps ("game.worldView", "shell.scene.initWorld", ...).
std::vector<std::string> UninstalledProgramHooks();
