#pragma once
// What every zone shares, loaded once before the player first enters the world: the kill-status,
// NPC and NPC-quest tables, the NPC and vehicle models, the arrow and drop-item models, the
// in-game window manager, the effect files of skills and world events in their fixed effect-list
// rows, the combat sounds and the device's second light; the bank's opening request goes out
// last. ReleaseWorldResources frees it at shutdown, with what the common preload made.
//
// Main thread only; the model loader threads are joined before their lists are emptied.

#include <cstdint>
#include <span>
#include <utility>

// 1 when everything loaded, 0 at the first failing step (the steps before it stay done; the
// loading scene then shows its message and ends the program). The combat sounds never fail it.
int PreloadWorldResources();
// The shutdown's counterpart; harmless when nothing was preloaded.
void ReleaseWorldResources();

// An effect file and the effect-list row that keeps it.
struct WorldEffectFile {
    int row;
    const char* name;
};
// The files loaded always (with the character effect, which loads after the rest).
std::span<const WorldEffectFile> WorldBaseEffects();
// The files loaded only with [ADVANCED] EFFECTS on and a memory tier above 0, in load order.
std::span<const WorldEffectFile> WorldSkillEffects();

// A combat sound: its file and its id in the sound manager's id pool.
struct CombatSound {
    const char* name;
    uint32_t id;
};
std::span<const CombatSound> CombatSounds();

// The NPC-quest text file of a language (1..6); an empty name for any other.
const char* NpcQuestFileName(int32_t language);

// Waits for every model loader thread and empties the race action lists and part lists.
void JoinModelLoadersAndClearLists();
