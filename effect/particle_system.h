#pragma once
// CParticleSystem: one running part of an effect, made from a particle template by
// CreateParticleSystem (effect_list.h). Its owner sets where it stands (position, direction, up),
// where its textures come from (row or effect name) and its start delay, keeps it in its list of
// systems and deletes it when it has ended.

#include <cstdint>
#include <list>

#include "effect/particle_data.h"
#include "platform/math/types.h"

class CEffectModel;

// One live particle.
class CParticle {
public:
    virtual ~CParticle() = default;

    float m_fModelTime = 0.0f;
    float m_fLife = 0.0f;
    float m_fAge = 0.0f;
    float m_fSize = 0.0f;
    float m_fSpeedFactor = 0.0f;
    float m_fSpinAngle = 0.0f;  // radians
    float m_fSpinSpeed = 0.0f;
    float m_fStartAngle = 0.0f;  // radians
    float m_Color[4] = {};       // red, green, blue, alpha
    float m_ColorRate[4] = {};   // per second
    int32_t m_nColorKey = 0;
    float m_fSpeedRate = 0.0f;
    int32_t m_nSpeedKey = 0;
    float m_fSizeTarget = 0.0f;
    float m_fSizeRate = 0.0f;
    int32_t m_nSizeKey = 0;
    plat::math::Vec3 m_vPosition;
    plat::math::Vec3 m_vVelocity;
    int32_t m_nSerial = 0;
};

class CParticleSystem : public CParticleData {
public:
    CParticleSystem() = default;
    ~CParticleSystem() override = default;

    // Drops the model and every particle.
    void Clear() override;

    // One frame of the system with the frame time (g_fFrameElapsedTime): 0 once it has ended
    // and its owner must delete it, else 1. Waits out the start delay first; particles live in
    // the system's own frame (model path mode: under the attached model's last vertex).
    int Update();
    // The same for a system that follows a bone, weapon or projectile: particles start at the
    // parent matrix applied to the emission box. The start delay is the owner's business.
    int UpdateWithMatrix(const plat::math::Matrix& parent);
    // Draws the system in the world under its position, direction and up; nothing while the
    // EFFECTS setting is off.
    void Render();
    // Draws a system updated under a parent matrix (whatever the EFFECTS setting).
    void RenderWithMatrix(const plat::math::Matrix& parent);

    int32_t m_nSerialCounter = 0;
    std::list<CParticle> m_Particles;  // oldest first
    std::list<CParticle>::iterator m_Cursor = m_Particles.end();
    int32_t m_nFrame = 0;              // current texture frame
    float m_fFrameTimer = 0.0f;        // seconds since the last frame step
    int32_t m_bWorldCulled = 0;        // the owner's: shown only while the world's view passes
    int32_t m_bWorldVisible = 1;       // the world's view test of this frame passed
    CEffectModel* m_pModel = nullptr;  // the effect file's; not owned
    int32_t m_bScale = 0;
    float m_fScale = 1.0f;
    int32_t m_bFixedHeight = 0;
    float m_fFixedHeight = 0.0f;

private:
    void StepParticle(CParticle& p, float t, const plat::math::Matrix* parent);
    void Emit(const plat::math::Matrix* parent);
    int EmitStep(float t, const plat::math::Matrix* parent);
    void SelectTexture() const;
    void DrawQuads(const plat::math::Matrix& place, bool scaled) const;
    void DrawMeshes(const plat::math::Matrix& place) const;
};

// The blend indices of particle templates (0..12) as device blend values, each with its value
// (index + 1) and name.
struct SParticleBlend {
    uint32_t value;
    const char* name;
};
inline constexpr int32_t kParticleBlendCount = 13;
extern const SParticleBlend kParticleBlends[kParticleBlendCount];
