// Effects at a point, on everything within a radius, fixed in the world; floating numbers, the
// light flash and the quick slot's skill use on the selected player.

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "effect/effect_list.h"
#include "effect/hit_render.h"
#include "model/effect_model.h"
#include "net/requests/action_requests.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "scene/render/camera.h"
#include "scene/world/world_state.h"
#include "state/game_data.h"
#include "state/game_records.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

// The height between a character's centre, which callers give, and the ground effects stand on.
constexpr float kEffectDrop = 0.9f;
// A monster's effects are raised to its centre before the drop.
constexpr float kMonsterCentre = 0.9f;
constexpr int kWorldEffectRow = 1;
constexpr uint8_t kAreaSpeedClass = 5;
// Replaces the caller's radius for the monsters when only the first one is to be hit.
constexpr float kFirstMonsterReach = 1.0f;
constexpr int kTargetKindPlayer = 2;

// Multiplies an effect's start delays so that they keep pace with the attack. A delay of 0.5 s
// becomes 1.0 s at class 0, stays 0.5 s at class 5 and shrinks to 0.33 s at class 9; a class of 10
// or more leaves it unchanged.
float SpeedFactor(uint8_t speedClass) {
    static constexpr float kFactors[10] = {2.0f, 1.66f, 1.42f, 1.25f, 1.11f,
                                           1.0f, 0.88f, 0.78f, 0.71f, 0.66f};
    return speedClass < 10 ? kFactors[speedClass] : 1.0f;
}

// Ignores case for the letters A to Z only and does not depend on the locale; other bytes must
// match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Distance in the ground plane.
float GroundDistance(float ax, float az, float bx, float bz) {
    // Height is left out, so a target far above or below the point still counts as within the
    // radius.
    const float dx = ax - bx;
    const float dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

// Characters keep their vectors as float arrays, while monsters already hold Vec3.
Vec3 ToVec3(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}

// Both area walks: the monsters (one only within 1.0 when firstMonsterOnly), then the characters
// of other countries; spawn(position, direction, up) starts the effect at one of them.
template <class Spawn>
void WalkArea(CWorldMgr& world, uint8_t ownCountry, float x, float z, float radius,
              bool firstMonsterOnly, Spawn spawn) {
    // The first monster is the first one in the container's order that stands within 1.0, not the
    // nearest. The break leaves only this loop, so the characters below are still walked with the
    // full radius.
    for (const auto& [id, monster] : world.monsters) {
        if (monster == nullptr) {
            continue;
        }
        const float distance = GroundDistance(monster->position.x, monster->position.z, x, z);
        if (firstMonsterOnly) {
            if (distance <= kFirstMonsterReach) {
                Vec3 at = monster->position;
                // The spawners take 0.9 off again, so a monster at height 10 is passed as 10.9 and
                // its effect starts at 10.
                at.y += kMonsterCentre;
                spawn(at, monster->facing, monster->up);
                break;
            }
        } else if (distance <= radius) {
            Vec3 at = monster->position;
            at.y += kMonsterCentre;
            spawn(at, monster->facing, monster->up);
        }
    }
    for (const auto& [id, character] : world.characters) {
        // Characters of the attacker's own country, the attacker included, get no effect. Monsters
        // have no such test.
        if (character == nullptr || character->country == ownCountry) {
            continue;
        }
        if (GroundDistance(character->position[0], character->position[2], x, z) <= radius) {
            // No lift here, because a character's position is already its centre; the drop in the
            // spawner brings the effect down to the ground.
            spawn(ToVec3(character->position), ToVec3(character->direction), ToVec3(character->up));
        }
    }
}

// A whole-unit coordinate of the camera (0 for one beyond any world).
int WholeUnits(float v) {
    // Converting a NaN or an out-of-range float to int is undefined in C++, so such values become
    // 0 first. The cast cuts towards zero: -3.7 gives -3.
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int>(v) : 0;
}

// Still emitting: for ever or for some time yet.
bool Emitting(const CParticleSystem& e) {
    return e.m_bEmitForever != 0 || e.m_fEmitTime > 0.0f;
}

// The effect's sphere (lifted by its radius: its model's, else 1.0) inside the scene camera's
// six planes.
bool InCameraView(const CParticleSystem& e) {
    const float r = e.m_pModel != nullptr ? e.m_pModel->m_fRadius : 1.0f;
    const Vec3 c{e.m_vPosition.x, e.m_vPosition.y + r, e.m_vPosition.z};
    for (const plat::math::Plane& p : g_Camera.m_Planes) {
        // The plane normals point out of the view, so a positive distance is outside. With radius
        // 1 a centre 0.5 beyond a plane still counts as visible, and one 1.5 beyond does not.
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d > r) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Starts every particle system of one effect. Callers pass a character's centre height; the
// systems are placed 0.9 lower.
void CWorldMgr::SpawnEffectAt(int row, int effectId, const Vec3& position, const Vec3& direction,
                              const Vec3& up, uint8_t speedClass) {
    if (!EffectsOn()) {
        return;
    }
    CEffectData* data = GetEffectListRow(row);
    if (data == nullptr) {
        return;
    }
    int32_t count = 0;
    const EFFECT_ENTRY* entries = data->GetEffect(effectId, count);
    const float factor = SpeedFactor(speedClass);
    // A missing effect may give a null array, which the loop condition checks before the count.
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        // The limit is checked for every system, so an effect made of several systems can be
        // started in part when the list is nearly full.
        if (effects.Size() > kMaxWorldEffects) {
            continue;
        }
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(*data, entries[i].particleTemplate);
        if (!system) {
            continue;
        }
        system->m_nRow = row;
        system->m_bWorldCulled = 0;
        // Scaling every delay by the same factor keeps the order and proportions of the effect's
        // parts.
        system->m_fStartDelay = entries[i].startDelay * factor;
        system->m_vPosition = {position.x, position.y - kEffectDrop, position.z};
        system->m_vDirection = direction;
        system->m_vUp = up;
        system->m_bySpeedClass = speedClass;
        // The list takes over the pointer; StepPlacedEffectsAround erases the system when its
        // Update answers 0.
        effects.Add(system.release());
    }
}

void CWorldMgr::SpawnEffectByNameAt(const char* name, int effectId, const Vec3& position,
                                    const Vec3& direction, const Vec3& up, uint8_t speedClass) {
    if (!EffectsOn() || name == nullptr) {
        return;
    }
    const EffectEntry* record = g_ExcelXmlData.GetEffectData(name);
    if (record == nullptr || !record->effect) {
        return;
    }
    CEffectData& data = *record->effect;
    int32_t count = 0;
    const EFFECT_ENTRY* entries = data.GetEffect(effectId, count);
    const float factor = SpeedFactor(speedClass);
    // The record's own offset is added along the world axes, not turned with the direction, and
    // then the usual drop is applied.
    const Vec3 at{position.x + record->UserXpos, position.y + record->UserYpos - kEffectDrop,
                  position.z + record->UserZpos};
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        if (effects.Size() > kMaxWorldEffects) {
            continue;
        }
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(data, entries[i].particleTemplate);
        if (!system) {
            continue;
        }
        // Row 0 together with the name identifies a system that came from a named record rather
        // than from the effect list.
        system->m_nRow = 0;
        system->m_EffectName = name;
        system->m_bWorldCulled = 0;
        system->m_fStartDelay = entries[i].startDelay * factor;
        system->m_vPosition = at;
        system->m_vDirection = direction;
        system->m_vUp = up;
        system->m_bySpeedClass = speedClass;
        effects.Add(system.release());
    }
}

// Starts a single particle template directly, without going through an effect's entries, so no
// start delay or speed class is set. It consults neither the effects setting nor the limit on
// world effects.
void CWorldMgr::SpawnEffectTemplateAt(int row, int templateIndex, const Vec3& position,
                                      const Vec3& direction, const Vec3& up) {
    CEffectData* data = GetEffectListRow(row);
    if (data == nullptr) {
        return;
    }
    std::unique_ptr<CParticleSystem> system = CreateParticleSystem(*data, templateIndex);
    if (!system) {
        return;
    }
    system->m_nRow = row;
    system->m_bWorldCulled = 0;
    system->m_vPosition = {position.x, position.y - kEffectDrop, position.z};
    system->m_vDirection = direction;
    system->m_vUp = up;
    effects.Add(system.release());
}

// Used for effects that belong to a place: they go into effectGrid instead of the effects list,
// stand at exactly the given position without the 0.9 drop, and keep their start delays unscaled.
void CWorldMgr::SpawnPlacedEffect(int effectId, const Vec3& position, const Vec3& direction,
                                  const Vec3& up) {
    CEffectData& data = EffectList[kWorldEffectRow];
    int32_t count = 0;
    const EFFECT_ENTRY* entries = data.GetEffect(effectId, count);
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(data, entries[i].particleTemplate);
        if (!system) {
            return;
        }
        system->m_nRow = kWorldEffectRow;
        system->m_fStartDelay = entries[i].startDelay;
        system->m_vPosition = position;
        system->m_vDirection = direction;
        system->m_vUp = up;
        // The position is passed as well so that the grid can file the system;
        // StepPlacedEffectsAround later finds it by the cells around a point.
        effectGrid.Add(system.release(), position);
    }
}

void CWorldMgr::SpawnAreaEffect(uint8_t ownCountry, float x, float z, float radius, int row,
                                int effectId) {
    // A negative row means no effect, which lets a projectile without a hit effect call this
    // without a check of its own.
    if (row < 0 || !EffectsOn()) {
        return;
    }
    // For these two rows one monster close to the point gets the effect instead of every monster
    // in the radius.
    const bool firstMonsterOnly = row == 244 || row == 231;
    WalkArea(*this, ownCountry, x, z, radius, firstMonsterOnly,
             [&](const Vec3& at, const Vec3& direction, const Vec3& up) {
                 // Each target goes through SpawnEffectAt, so the limit and the drop apply to each
                 // one separately. Class 5 leaves the start delays as they are in the table.
                 SpawnEffectAt(row, effectId, at, direction, up, kAreaSpeedClass);
             });
}

void CWorldMgr::SpawnAreaEffectByName(uint8_t ownCountry, Vec3 point, float radius,
                                      const char* name, int effectId) {
    if (name == nullptr || !EffectsOn()) {
        return;
    }
    // Only the ground plane counts from here on.
    point.y = 0.0f;
    // The named counterpart of the row test in SpawnAreaEffect; a new effect that should strike
    // only one monster has to be added here by name.
    const bool firstMonsterOnly =
        SameName(name, "MissileRage") || SameName(name, "ArrowBomberShot");
    WalkArea(*this, ownCountry, point.x, point.z, radius, firstMonsterOnly,
             [&](const Vec3& at, const Vec3& direction, const Vec3& up) {
                 SpawnEffectByNameAt(name, effectId, at, direction, up, kAreaSpeedClass);
             });
}

void CWorldMgr::AddHitRender(uint32_t characterId, const Vec3& position, float heightOffset,
                             uint16_t value, uint8_t kind, uint8_t colour) {
    // The own player's numbers skip the stealth test, so they stay visible to the player while
    // hidden. A character that cannot be found is not treated as hidden either.
    const bool own = characterId == g_GameData.m_CharId;
    if (!own) {
        const CCharacter* character = FindCharacter(characterId);
        if (character != nullptr && character->stealth == 1) {
            return;
        }
    }
    auto number = std::make_unique<CHitRender>();
    number->m_vPosition = position;
    // An offset of -1 or less asks for the default of 1.2. Anything above it is used as given, so
    // 0 puts the number at the position itself and -0.5 puts it below.
    number->m_vPosition.y += heightOffset > -1.0f ? heightOffset : 1.2f;
    number->m_wValue = value;
    number->m_byKind = kind;
    // Kind 1 takes the largest size whoever it belongs to; after that, id 0 gets 0.15 and any real
    // character id 0.13.
    number->m_fSize = kind == 1 ? 0.18f : (characterId == 0 ? 0.15f : 0.13f);
    number->m_bOwnPlayer = own ? 1 : 0;
    number->m_fAlpha = 1.0f;
    number->m_fLife = 1.0f;
    number->m_byColour = colour;
    hitRenders.Add(number.release());
}

void CWorldMgr::LightFlash(const Vec3& position) {
    // The flash is kept twice: here as a record with its start and duration, and below as light 1
    // of the device. The record is written first, so it is set even when there is no device.
    sunLight.colour[0] = 200;
    sunLight.colour[1] = 200;
    sunLight.colour[2] = 255;
    sunLight.colour[3] = 5;
    sunLight.duration = 3000;
    sunLight.startTick = plat::Milliseconds();
    // The light stands where this flash happens, not where the previous one did.
    sunLight.position = position;
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    plat::gfx::Light light;
    light.type = plat::gfx::LightType::Point;
    // These are the record's colour scaled to 0..1 and brightened by half: 200 / 255 * 1.5 =
    // 1.1765 and 255 / 255 * 1.5 = 1.5.
    light.diffuse = {1.1765f, 1.1765f, 1.5f, 0.0f};
    light.range = 2.0f;
    light.falloff = 1.0f;
    light.position = position;
    device->SetLight(1, light);
    device->LightEnable(1, true);
}

bool CWorldMgr::UseSkillOnTarget(const SKILL_DATA* slot) {
    // Returns true only when a request has gone out. An empty slot or a skill without an effect
    // record ends here.
    if (slot == nullptr || g_ExcelXmlData.GetSkillEffect(slot->skillId) == nullptr) {
        return false;
    }
    // A selected player must be someone else, present in the world and of another country. Any
    // other kind of target passes without these tests.
    if (g_GameData.m_TargetKindNow == kTargetKindPlayer) {
        const uint32_t target = g_GameData.m_TargetIdNow;
        if (target == g_GameData.m_CharId) {
            return false;
        }
        const CCharacter* character = FindCharacter(target);
        if (character == nullptr || character->country == g_GameData.m_Country) {
            return false;
        }
    }
    SendSkill_Use(slot->number, g_GameData.m_CharId);
    return true;
}

// Has two separate uses: the random start only shifts the placed effects nearby and returns early,
// while the ordinary step also advances the whole effects list. Each ordinary call moves those
// effects on by a step, so a second call in the same frame would run them too fast.
void CWorldMgr::StepPlacedEffectsAround(SPlacedEffectStep step, const Vec3& around) {
    // The placed effects of the grid's 3 x 3 cells around the point, walked in place.
    effectGrid.CollectAround(WholeUnits(around.x), WholeUnits(around.z));
    auto& near = effectGrid.Collected();
    if (step == SPlacedEffectStep::kStartAtRandomPoint) {
        // Each effect moves on by one frame time at a rate of its own, so they run out of step.
        const float t = g_fFrameElapsedTime;
        for (CParticleSystem* e = near.Begin(); e != nullptr; e = near.Next()) {
            // An effect that has stopped emitting and has no delay left would gain nothing from a
            // shifted phase.
            if (!Emitting(*e) && !(e->m_fStartDelay > 0.0f)) {
                continue;
            }
            e->m_fStartDelay -= t;
            if (e->m_fRateMin == 1.0f && e->m_fRateMax == 1.0f) {
                continue;
            }
            // With rates 10 and 20 and a random value halfway, the rate is 15. Equal limits skip
            // the random draw.
            const float rate = e->m_fRateMin == e->m_fRateMax
                                   ? e->m_fRateMin
                                   : e->m_fRateMin + std::fabs(e->m_fRateMax - e->m_fRateMin) *
                                                         static_cast<float>(plat::Rand()) /
                                                         static_cast<float>(plat::kRandMax);
            const float steps = t * rate;
            // Only the fraction of the emission steps is kept, so the phase shifts without
            // particles being emitted. With t = 0.1 and rate 25 there are 2.5 steps; the 0.5 added
            // to a phase of 0.7 gives 1.2, which wraps to 0.2.
            float phase = e->m_fEmitAccumulator + (steps - std::trunc(steps));
            if (phase > 1.0f) {
                phase -= std::trunc(phase);
            }
            e->m_fEmitAccumulator = phase;
        }
        return;
    }
    for (CParticleSystem* e = near.Begin(); e != nullptr; e = near.Next()) {
        // Placed effects out of view stand still and resume where they were. The answer of Update
        // is not used, so a finished one stays in the grid.
        if (InCameraView(*e)) {
            e->Update();
        }
    }
    auto& list = effects.Items();
    for (auto it = list.begin(); it != list.end();) {
        // Effects in the list are stepped wherever they are, in view or not, because this call is
        // also what ends and removes them.
        if ((*it)->Update() == 0) {
            it = effects.Erase(it);
        } else {
            ++it;
        }
    }
}
