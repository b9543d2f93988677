#pragma once
// Attaching an effect to an owner: one particle system per entry of the effect, placed where the
// owner says, appended to the owner's list of systems. Entities pass a limit of 1,000 systems,
// the world's spawners 5,000, arrows none (kNoSystemLimit).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "effect/particle_system.h"
#include "platform/math/types.h"
#include "tables/excelxml/effect_data.h"

inline constexpr size_t kNoSystemLimit = std::numeric_limits<size_t>::max();

struct SEffectAttach {
    int32_t row = 0;             // the effect-list row the effect comes from
    const char* name = nullptr;  // a named effect record instead (the systems get row 0)
    float extraDelay = 0.0f;     // added to every entry's start delay
    plat::math::Vec3 position;
    plat::math::Vec3 direction;
    plat::math::Vec3 up;
    size_t limit = kNoSystemLimit;  // no entry is added while the list holds more than this
};

// The system of one entry, placed as the attach says; null when the entry's template is missing.
std::unique_ptr<CParticleSystem> CreateAttachedSystem(CEffectData& effect,
                                                      const EFFECT_ENTRY& entry,
                                                      const SEffectAttach& attach);

// Appends the systems of effect `effectId` of the file to the list (any list with Size() and
// Add(CParticleSystem*) that owns what it is given); stops at the first entry without a system.
// Returns how many were added.
template <class List>
int32_t AttachEffect(CEffectData& effect, int32_t effectId, const SEffectAttach& attach,
                     List& list) {
    int32_t count = 0;
    const EFFECT_ENTRY* entries = effect.GetEffect(effectId, count);
    if (entries == nullptr || effect.m_TemplateCount == 0) {
        // Without templates no entry makes a system.
        return 0;
    }
    int32_t added = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (list.Size() > attach.limit) {
            continue;
        }
        std::unique_ptr<CParticleSystem> system = CreateAttachedSystem(effect, entries[i], attach);
        if (!system) {
            break;
        }
        list.Add(system.release());
        ++added;
    }
    return added;
}
