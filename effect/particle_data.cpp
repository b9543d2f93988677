/*
 * Builds templates whose lists can draw on a shared arena, empties those lists, and copies a
 * template's file fields into another object, such as a system about to run. The copy goes field
 * by field, in file order.
 */
#include "effect/particle_data.h"

// The allocators take the raw pointer from the member, as the parameter has been moved from by
// then; this relies on m_ListArena being declared before the lists. Holding the shared pointer
// keeps the arena alive as long as the template.
CParticleData::CParticleData(std::shared_ptr<SParticleListArena> listArena)
    : m_ListArena(std::move(listArena)),
      m_Frames(ParticleListAllocator<int32_t>(m_ListArena.get())),
      m_ColorKeys(ParticleListAllocator<SColorKey>(m_ListArena.get())),
      m_SpeedKeys(ParticleListAllocator<SSpeedKey>(m_ListArena.get())),
      m_SizeKeys(ParticleListAllocator<SSizeKey>(m_ListArena.get())) {}

// The other fields keep their values, and the arena stays held.
void CParticleData::Clear() {
    m_ColorKeys.clear();
    m_SpeedKeys.clear();
    m_SizeKeys.clear();
    m_Frames.clear();
}

// A field newly read from the file must be added here too, or systems keep its default, such as -1
// for the model index.
void CParticleData::CopyTemplate(CParticleData& system) const {
    for (int axis = 0; axis < 3; ++axis) {
        system.m_bRandomVelocity[axis] = m_bRandomVelocity[axis];
    }
    system.m_bEmitForever = m_bEmitForever;
    system.m_nDestBlend = m_nDestBlend;
    system.m_nSwirlAxis = m_nSwirlAxis;
    system.m_nSrcBlend = m_nSrcBlend;
    system.m_bLoop = m_bLoop;
    system.m_nModelIndex = m_nModelIndex;
    system.m_bModelPath = m_bModelPath;
    system.m_fFrameInterval = m_fFrameInterval;
    system.m_fRateMax = m_fRateMax;
    system.m_fLifeMax = m_fLifeMax;
    system.m_fRateMin = m_fRateMin;
    system.m_fLifeMin = m_fLifeMin;
    system.m_fEmitTime = m_fEmitTime;
    system.m_fSwirlSpeed = m_fSwirlSpeed;
    system.m_fReserved = m_fReserved;
    system.m_vEmitBox = m_vEmitBox;
    system.m_vGravity = m_vGravity;
    system.m_vEmitCenter = m_vEmitCenter;
    system.m_vVelocityMin = m_vVelocityMin;
    system.m_vVelocityMax = m_vVelocityMax;
    system.m_nBillboard = m_nBillboard;
    system.m_bGravity = m_bGravity;
    system.m_bAttractor = m_bAttractor;
    system.m_vAttractor = m_vAttractor;
    system.m_fAttractorStrength = m_fAttractorStrength;
    system.m_bRandomSpin = m_bRandomSpin;
    system.m_bSpin = m_bSpin;
    system.m_fSpinSpeed = m_fSpinSpeed;
    system.m_nSpinAxis = m_nSpinAxis;
    system.m_bMeshDepthWrite = m_bMeshDepthWrite;
    system.m_nGroundProjection = m_nGroundProjection;
    system.m_ColorKeys = m_ColorKeys;
    system.m_SpeedKeys = m_SpeedKeys;
    system.m_SizeKeys = m_SizeKeys;
    system.m_bMirrorTiling = m_bMirrorTiling;
    system.m_nStartAngleAxis = m_nStartAngleAxis;
    system.m_nStartAngleMin = m_nStartAngleMin;
    system.m_nStartAngleMax = m_nStartAngleMax;
    system.m_Frames = m_Frames;
}
