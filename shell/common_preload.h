#pragma once
// The resources every scene after the login shares, loaded once per run when the account enters
// the character select (or has chosen its faction): the workbooks of g_ExcelXmlData, the
// projected shadow's target, the light texture "data/cl.tga" (128 x 128), the shadow and sphere
// map textures, the face portrait's targets, the game state's data tables in their fixed order
// (items, both skill tables, the point-shop goods, the item sets, the item add-options, the
// dual-layer clothes, the monsters and the two transform model tables), the monster, wing and
// item model lists, with [ADVANCED] EFFECTS the item and armour effect files, and the cloak
// textures and emblems. Every call then loads the race action lists of the account's faction
// group (a failure is tried once more). The scene machine reaches it through
// SceneHooks::preloadCommonResources.
//
// The first failing step ends the call with false: what loaded before it stays loaded, the flag
// stays clear, and the next call starts again from the first step. Each loader reports its own
// problem; the scene that asked shows its message and ends the program. Main thread only.

// True when everything loaded (now or by an earlier call).
bool PreloadCommonResources();
// Whether a call has succeeded in this run.
bool CommonResourcesLoaded();
// Back to the state at program load (tests).
void ResetCommonPreloadForTests();
