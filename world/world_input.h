#pragma once
// What the world input's control step, the own player's movement and the auto actions share for
// the whole run.

#include <cstdint>

// The action the own player carries out by itself: 0 none, 1 pick up the target item, 2 go to the
// target player, 3 attack the target monster, 4 talk to the target NPC, 5 walk to the own corpse,
// 6 walk to the destination point.
extern int32_t g_nAutoAction;
// Nonzero while the player runs forward on its own.
extern int32_t g_bAutoRun;
