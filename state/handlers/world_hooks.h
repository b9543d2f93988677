#pragma once
// What the world, monster and chat handlers ask of windows that other parts of the program
// build. Each is empty until its owner installs it; an empty one does nothing.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

struct SETSKILL_DATA;

struct WorldHandlerHooks {
    // The end of an active effect's state effect on the player (state kind 3).
    std::function<void(const SETSKILL_DATA& effect, int32_t stateKind)> showSkillStateEffect;
    // The chat window's list of names a whisper can answer.
    std::function<void(const char* name)> addWhisperName;
    // The town-move scroll view's byte.
    std::function<void(uint8_t value)> townMoveScrollByte;
    // The second stage of the PvP-zone move view, hidden with the view.
    std::function<void()> closePvpZoneSecondStage;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("showSkillStateEffect", &WorldHandlerHooks::showSkillStateEffect);
        visit("addWhisperName", &WorldHandlerHooks::addWhisperName);
        visit("townMoveScrollByte", &WorldHandlerHooks::townMoveScrollByte);
        visit("closePvpZoneSecondStage", &WorldHandlerHooks::closePvpZoneSecondStage);
    }
};

WorldHandlerHooks& GetWorldHandlerHooks();
void ResetWorldHandlerHooks();
