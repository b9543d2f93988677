/*
 * Keeps two stores inside CGameData: a list of timed effects searched from the front, and a map of
 * line counts under a packed key. Lookups hand out copies, so a changed effect reaches the list
 * only through UpdateTimedEffect.
 */
#include "state/timed_effects.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "state/game_data.h"

TIMED_EFFECT FindTimedEffect(const CGameData& game, uint32_t kind) {
    for (const TIMED_EFFECT& entry : game.m_TimedEffects) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return TIMED_EFFECT{};
}

void UpdateTimedEffect(CGameData& game, const TIMED_EFFECT& entry) {
    if (entry.kind == kNoTimedEffect) {
        return;
    }
    for (TIMED_EFFECT& stored : game.m_TimedEffects) {
        if (stored.kind == entry.kind) {
            stored.timeLeft = entry.timeLeft;
            stored.duration = entry.duration;
            stored.lastTick = entry.lastTick;
        }
    }
}

// Does not look for an entry of the same kind, so duplicates can build up; FindTimedEffect then
// sees the first, while UpdateTimedEffect writes them all.
void AddTimedEffect(CGameData& game, const TIMED_EFFECT& entry) {
    if (entry.kind != kNoTimedEffect) {
        game.m_TimedEffects.push_back(entry);
    }
}

void ClearTimedEffects(CGameData& game) {
    game.m_TimedEffects.clear();
}

void TickCooldownList(CGameData& game) {
    const uint32_t now = plat::Milliseconds();
    for (TIMED_EFFECT& entry : game.m_TimedEffects) {
        if (entry.timeLeft == 0) {
            continue;
        }
        // Unsigned subtraction: from 0xFFFFFFF0 to 0x10 gives 32.
        const uint32_t elapsed = now - entry.lastTick;  // right across the clock's wrap
        entry.lastTick = now;
        entry.timeLeft = entry.timeLeft > elapsed ? entry.timeLeft - elapsed : 0;
    }
}

uint32_t TooltipLineKey(uint8_t type, uint8_t typeId) {
    // Each byte has its own bits, so pairs never collide: (2, 5) gives 0x02000500. Widening first
    // keeps a type of 128 or more out of int's sign bit.
    return static_cast<uint32_t>(type) << 24 | static_cast<uint32_t>(typeId) << 8;
}

int32_t GetTooltipLineCount(const CGameData& game, uint8_t type, uint8_t typeId) {
    const auto it = game.m_TooltipLineCounts.find(TooltipLineKey(type, typeId));
    return it != game.m_TooltipLineCounts.end() ? it->second : 0;
}

void UpdateTooltipLineCount(CGameData& game, int32_t count, uint8_t type, uint8_t typeId) {
    const auto [it, added] =
        game.m_TooltipLineCounts.try_emplace(TooltipLineKey(type, typeId), count);
    // The first count is stored as given; later, 3 against a stored 4 leaves 4.
    if (!added) {
        it->second = std::max(it->second, count);
    }
}
