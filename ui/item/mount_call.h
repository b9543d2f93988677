#pragma once
// Calling the mount worn in the equipment's mount cell, as the inventory and the quick-slot bars
// both do it: the checks that refuse it, the casting bar and the ride request.

#include <cstdint>

struct ITEM_INFO;

// 441 in a zone that bars mounts, 442 while the re-mount delay runs and the player is not
// riding; 0 when neither holds.
int32_t MountCallDelayRefusal();
// False while the player's character is busy (states 2, 8, 9) and the mount's item allows none of
// it (no constant HP, SP or MP, special 26 or 18..23, range 199); the caller then shows 227.
bool MountCallAllowedInState(const ITEM_INFO* mountInfo);
// The casting bar (3000 ms from grow 3 up, else 5000 ms, then the item's own cast time) and the
// ride request.
void CallMount(const ITEM_INFO* mountInfo);
