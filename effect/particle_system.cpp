/*
 * Empties a particle system and resets its cursor after the clear.
 */
#include "effect/particle_system.h"

void CParticleSystem::Clear() {
    m_pModel = nullptr;
    m_Particles.clear();
    m_Cursor = m_Particles.end();
}
