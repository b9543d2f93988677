/*
 * Builds the particle system for one entry of an effect: CreateParticleSystem makes it from the
 * entry's template, then the attach data sets its origin, delay and orientation.
 */
#include "effect/attach_effect.h"

#include "effect/effect_list.h"

std::unique_ptr<CParticleSystem> CreateAttachedSystem(CEffectData& effect,
                                                      const EFFECT_ENTRY& entry,
                                                      const SEffectAttach& attach) {
    std::unique_ptr<CParticleSystem> system = CreateParticleSystem(effect, entry.particleTemplate);
    if (!system) {
        return nullptr;
    }
    // An empty name counts as none, so the row is used.
    if (attach.name != nullptr && attach.name[0] != '\0') {
        system->m_nRow = 0;
        system->m_EffectName = attach.name;
    } else {
        system->m_nRow = attach.row;
    }
    system->m_fStartDelay = entry.startDelay + attach.extraDelay;
    system->m_vPosition = attach.position;
    system->m_vDirection = attach.direction;
    system->m_vUp = attach.up;
    return system;
}
