#pragma once
// The control step's own state between frames: the auto action's progress, the last attack,
// the request cadences and the target announce. One instance for the program; the world input
// (input_frame.cpp), picking (picking.cpp) and the auto actions (auto_actions.cpp) share it.

#include <cstdint>

#include "state/world_link.h"

// 1-based index into the game state's skill list of a skill to use once the target is
// reached; 0 none.
extern int32_t g_nPendingSkillSlot;

struct SWorldInputState {
    // The auto action's progress, cleared with every new selection. For action 4 the monster
    // flag means the dialogue opened.
    int32_t playerAttackStarted = 0;
    int32_t monsterAttackStarted = 0;
    int32_t npcSlowApproach = 0;
    // The last attack: its target, kind (2 player, 3 monster) and whether one was sent.
    uint32_t attackTargetId = kNoTarget;
    int32_t attackTargetKind = 0;
    int32_t attacking = 0;
    // Milliseconds of the last move send (shared by the whole world input) and attack send.
    uint32_t lastMoveSend = 0;
    uint32_t lastAttackSend = 0;
    // When the last new selection was made.
    uint32_t selectionTime = 0;
    // The target last announced to the server, and the announce timer.
    uint32_t announcedId = kNoTarget;
    uint32_t announcedKind = 0;
    int32_t announceRunning = 0;
    uint32_t announceStart = 0;
    // The detail display toggled by the semicolon key.
    int32_t detailDisplay = 0;
    // The left and right buttons of the previous frame.
    int32_t previousLeft = 0;
    int32_t previousRight = 0;

    void ClearProgress() {
        playerAttackStarted = 0;
        monsterAttackStarted = 0;
        npcSlowApproach = 0;
    }
};

extern SWorldInputState g_WorldInput;

// Target kinds of the game state's selection.
inline constexpr uint32_t kTargetMonster = 0;
inline constexpr uint32_t kTargetItem = 1;
inline constexpr uint32_t kTargetPlayer = 2;
inline constexpr uint32_t kTargetNpc = 3;

// Everything back to the start (tests).
void ResetWorldInputState();

class CCharacter;
// Whether the other character is one the own player may attack: of another country, the duel
// opponent during a duel, or a guild-war enemy with its war flag set.
bool IsHostile(const CCharacter& me, const CCharacter& other);
// The horizontal distance between two points.
float HorizontalDistance(const float* a, const float* b);
