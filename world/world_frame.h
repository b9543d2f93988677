#pragma once
// What the world's frame (CWorldMgr::Update and CWorldMgr::Render) shares with the rest of the
// game: the view test every entity of the world goes through, the throttles of the requests the
// world sends on its own, the duel windows' per-frame hooks and the render's draw counters.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"
#include "platform/math/types.h"

// The first plane of the six (near, far, left, right, top, bottom) that the point lies more than
// `tolerance` outside of, or -1 when it is inside all of them.
int WorldViewFailingPlane(const std::array<plat::math::Plane, 6>& planes,
                          const plat::math::Vec3& point, float tolerance);

inline constexpr int kViewFarPlane = 1;

// The fade that follows a view test: inside, the alpha rises by the frame time up to 1 and the
// entity is in view; beyond the far plane it falls by the frame time and the entity stays in view
// until it drops below 0 (then 0, out of view); outside another plane the alpha rises as inside
// but the entity is out of view at once. Answers the new in-view flag.
bool ApplyWorldViewFade(int failingPlane, float frameTime, float& alpha);

// The throttles of the character detail (0x0303), character status (0x0301) and monster status
// (0x0304) requests, in seconds: a request goes only while its throttle is exactly 0 and sets it
// to 0.05; every update lowers them by the frame time down to 0. They live for the whole process.
struct WorldRequestThrottles {
    float details = 0.0f;
    float characterStatus = 0.0f;
    float monsterStatus = 0.0f;
};
WorldRequestThrottles& GetWorldRequestThrottles();
inline constexpr float kWorldRequestInterval = 0.05f;

// The duel's and the challenge's per-frame steps (the update runs them in this order), the
// draw of the effects at the fight's centre and the result check a death runs; the duel module
// (ui/social/duel_state.h) installs them, and an empty one does nothing.
struct WorldDuelHooks {
    std::function<void()> UpdateDuel;
    std::function<void()> UpdateChallenge;
    std::function<void()> RenderDuelEffects;
    // The duel result check after a character's death messages.
    std::function<void()> CheckDuelResult;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("UpdateDuel", &WorldDuelHooks::UpdateDuel);
        visit("UpdateChallenge", &WorldDuelHooks::UpdateChallenge);
        visit("RenderDuelEffects", &WorldDuelHooks::RenderDuelEffects);
        visit("CheckDuelResult", &WorldDuelHooks::CheckDuelResult);
    }
};
WorldDuelHooks& GetWorldDuelHooks();

// What one world render drew: animated entities, static entities, grass, characters, monsters
// and NPCs, items, effects. Zeroed when a render starts.
struct WorldDrawCounters {
    uint32_t animated = 0;
    uint32_t statics = 0;
    uint32_t grass = 0;
    uint32_t creatures = 0;
    uint32_t items = 0;
    uint32_t effects = 0;
};
WorldDrawCounters& GetWorldDrawCounters();

// Throttles, hooks and counters back at their start (tests).
void ResetWorldFrameState();
