#pragma once
// What the option window and its pages ask of the world and the renderer above them. Start-up
// installs every entry (ui/quest/quest_install.cpp); an empty entry does nothing (and reads as
// a standing character on the ground).

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

// The facts of the own character the leave countdown looks at.
struct OwnPlayerFacts {
    bool exists = false;
    int32_t motionState = 0;  // 7 sitting, 1 standing
    bool onLadder = false;
    bool ridingOrTransformed = false;  // a ride, transformation or shape model
};

struct OptionHooks {
    std::function<OwnPlayerFacts()> ownPlayer;
    // The world manager's stop where the character stands.
    std::function<void()> sendMoveStop;
    // The screen's gamma (1.0 the desktop's own).
    std::function<void(float gamma)> setGamma;
    // The glow's level, and the glow switched off until it is next set up.
    std::function<void(int32_t level)> setGlowLevel;
    std::function<void()> switchGlowOff;
    // The water renderer released and made again (and filled when WATER is on).
    std::function<void()> rebuildWater;
    // Every player character's cloak loaded (on) or released (off).
    std::function<void(bool on)> reloadCloaks;
    // Every player character's head part: its helmet's model (on) or its own (off).
    std::function<void(bool on)> reloadHeads;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("ownPlayer", &OptionHooks::ownPlayer);
        visit("sendMoveStop", &OptionHooks::sendMoveStop);
        visit("setGamma", &OptionHooks::setGamma);
        visit("setGlowLevel", &OptionHooks::setGlowLevel);
        visit("switchGlowOff", &OptionHooks::switchGlowOff);
        visit("rebuildWater", &OptionHooks::rebuildWater);
        visit("reloadCloaks", &OptionHooks::reloadCloaks);
        visit("reloadHeads", &OptionHooks::reloadHeads);
    }
};
OptionHooks& GetOptionHooks();
void ResetOptionHooks();
