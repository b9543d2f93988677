#pragma once
// Arrows and projectiles: a bow arrow (the shared arrow model), a thrown javelin (a model of the
// arrow model list) or a skill projectile made only of particle systems, flying from an attacker
// to its victim and handing the attack's result over when it arrives. The world keeps them in its
// `arrows`, updates them every frame (deleting one whose Update answers 0) and draws them in its
// effect pass (0) and model pass (1).
//
// The shared arrow model every bow arrow draws is loaded once with the world resources (only with
// [ADVANCED] PROJECTILES on) and released with them.

#include <cstdint>
#include <string>

#include "effect/effect_world.h"
#include "effect/particle_system.h"
#include "platform/math/types.h"
#include "state/containers.h"

class C3DOMesh;
class CObjectData;
class CTexture;

// "Data/Item/DDS/arrow.DDS" and "Data/Item/3DO/arrow.3DO"; false when either fails. Nothing (and
// true) while [ADVANCED] PROJECTILES is off.
bool LoadArrowModel();
void ReleaseArrowModel();
// Draws the shared arrow model with its texture and the device's current world matrix. An
// animated model is set to `time`; a time past its end puts it back to 0 and draws nothing this
// call. Nothing while PROJECTILES is off or the model is not loaded.
void DrawArrowModel(float time);
// The shared arrow model's mesh and texture; null while not loaded.
C3DOMesh* ArrowModelMesh();
CTexture* ArrowModelTexture();

// The arrow model list the javelins take their models from (the javelins' item model list).
CObjectData& ArrowModelList();

class CArrow {
public:
    // Kinds.
    static constexpr int32_t kBowArrow = 0;
    static constexpr int32_t kJavelin = 1;
    static constexpr int32_t kReturning = 3;  // a skill projectile that flies back
    static constexpr int32_t kVolley = 4;
    // Target types.
    static constexpr uint8_t kVictimMonster = 0;
    static constexpr uint8_t kAttackerMonster = 2;
    // The hit result of a hit that shows no hit effect.
    static constexpr uint8_t kHitWithoutEffect = 100;
    // An arrived skill projectile lingers this long for its particles.
    static constexpr float kLingerSeconds = 5.0f;

    CArrow() = default;
    // Gives back the model and texture references; the particle systems go with the list.
    virtual ~CArrow();
    CArrow(const CArrow&) = delete;
    CArrow& operator=(const CArrow&) = delete;

    // The systems of effect `effectId` of effect-list row `row` (none for a negative row), each at
    // (0, 0, 0) with the arrow's direction and up, appended to `particles`.
    void AttachEffect(int row, int effectId);
    // The same from a named effect record (row 0, the name on each system); nothing when the
    // record or its effect file is missing.
    void AttachEffectByName(const char* name, int effectId);
    // Model `index` of the arrow model list: the previous model and texture given back, one
    // reference taken on the entry's mesh and texture, its opaque flag copied. Nothing for an
    // index outside the list.
    void SetModel(int index);

    // One frame: 1 while the arrow lives, 0 once it is finished or its attacker, victim or
    // destination has left the world.
    int Update(IEffectWorld& world);
    // Pass 0 steps and draws the particle systems, pass 1 the model; nothing while
    // [ADVANCED] PROJECTILES is off.
    void Render(int pass);

    plat::math::Vec3 position;
    plat::math::Vec3 direction{0.0f, 0.0f, -1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    float progress = 0.0f;  // the warm-up before the flight; after arrival, seconds since
    float startDistance = 0.0f;
    float flightSpeed = 0.0f;  // five times the start distance, per second
    uint8_t targetType = 0;    // see SCarriedHit
    uint32_t victimId = 0;
    uint16_t hitValues[3] = {};
    uint8_t hitResult = 0;
    int32_t kind = 0;
    uint32_t attackerId = 0xFFFFFFFFu;
    CList<CParticleSystem> particles;
    int32_t arrived = 0;
    int32_t hitRow = -1;  // 0: the named hit effect instead
    std::string hitEffectName;
    uint16_t skill = 0;
    uint8_t hitEffectId = 0;
    uint8_t areaRadius = 0;       // not 0: the hit effect goes on everything within it
    C3DOMesh* model = nullptr;    // one reference held
    CTexture* texture = nullptr;  // one reference held
    uint8_t opaque = 0;
    int32_t reserved = 0;
    // Seconds the arrow waits before it starts at all (a launch late in its attack animation).
    float wait = 0.0f;
    // A volley member aimed at a point flies there instead of to its victim.
    plat::math::Vec3 aimPoint;
    int32_t aimAtPoint = 0;

private:
    // The arrow's direction with its height negated when it points to +z off the z axis.
    plat::math::Vec3 Orientation() const;
    // Steps 8 to 10 of the flight: the hit handed over, the hit effect and the sound.
    int Arrive(IEffectWorld& world);
    void HitEffectOn(IEffectWorld& world, bool onMonster, uint8_t country);
    void ReleaseModel();
};
