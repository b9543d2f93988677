// Arrows and projectiles: their flight, the hand-over of the hit, their drawing, and the shared
// arrow model.

#include "world/world_arrows.h"

#include <cmath>
#include <memory>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/entity/item.h"

namespace {

using plat::math::Matrix;
using plat::math::Vec3;

constexpr const char* kArrowTexturePath = "Data/Item/DDS/arrow.DDS";
constexpr const char* kArrowMeshPath = "Data/Item/3DO/arrow.3DO";
constexpr uint8_t kJavelinGroup = 11;

// How far the warm-up must run before the arrow flies, by kind.
constexpr float kBowWarmUp = 30.0f;  // bow arrows and volley members
// Warm-ups are measured in units of progress, not in seconds, because Update adds the frame time
// multiplied by WarmUpRate. At speed class 5 the rate is 30 a second, so a bow arrow waits 1 s, a
// javelin 0.5 s and a skill projectile 0.4 s.
constexpr float kJavelinWarmUp = 15.0f;
constexpr float kSkillWarmUp = 12.0f;
// Added to a monster's height so that the projectile flies at its middle; a player's position is
// used as it comes.
constexpr float kMonsterCentre = 0.9f;
// Every arrow covers its start distance in a fifth of a second.
constexpr float kFlightSpeedFactor = 5.0f;
constexpr float kArrivalMargin = 0.005f;
constexpr float kArcFactor = 0.05f;
constexpr float kSoundRange = 10.0f;
constexpr int kHitSparkRow = 2;
constexpr uint32_t kSkillHitSoundGroup = 0;
constexpr uint32_t kSkillHitSound = 48;
constexpr uint32_t kHitSoundGroup = 13;  // 13 and 14 at random; 15 for the strong hit
constexpr uint32_t kStrongHitSoundGroup = 15;
constexpr uint32_t kBowSoundClass = 13;
constexpr uint32_t kJavelinSoundClass = 11;
// Stands in for the attacker's country in the hit effect when the attacker is a monster, since
// Arrive looks up a country only for attacking players.
constexpr uint8_t kAreaCountryOfMonsters = 2;
constexpr float kQuarterTurn = 1.57079632679f;

// One pair shared by every bow arrow. LoadArrowModel fills both members or neither, and the
// accessors hand out plain pointers that die with ReleaseArrowModel.
struct SArrowModel {
    std::unique_ptr<C3DOMesh> mesh;
    std::unique_ptr<CTexture> texture;
};
SArrowModel g_arrowModel;

bool ProjectilesOn() {
    return g_Settings.ADVANCED.PROJECTILES != 0;
}

// The warm-up rate of a speed class.
float WarmUpRate(int speedClass) {
    static constexpr float kRates[10] = {15, 18, 21, 24, 27, 30, 34, 38, 42, 45};
    // Classes 0 to 9 index the table. Outside it, -1 still counts as the normal 30, while anything
    // else, such as -2 or 10, gets the fastest rate of 50.
    if (speedClass >= 0 && speedClass <= 9) {
        return kRates[speedClass];
    }
    return speedClass == -1 ? 30.0f : 50.0f;
}

// Any kind that is not a bow arrow, volley member or javelin falls through to the skill warm-up,
// the returning kind included.
float WarmUpOf(int32_t kind) {
    if (kind == CArrow::kBowArrow || kind == CArrow::kVolley) {
        return kBowWarmUp;
    }
    return kind == CArrow::kJavelin ? kJavelinWarmUp : kSkillWarmUp;
}

}  // namespace

// ---- The shared arrow model ----

bool LoadArrowModel() {
    if (!ProjectilesOn()) {
        // Switched off counts as success, so the caller does not take the missing model for a load
        // error.
        return true;
    }
    if (g_arrowModel.mesh && g_arrowModel.texture) {
        return true;
    }
    ReleaseArrowModel();
    auto texture = std::make_unique<CTexture>();
    if (!texture->Load(kArrowTexturePath)) {
        return false;
    }
    auto mesh = std::make_unique<C3DOMesh>();
    if (!mesh->Load(kArrowMeshPath)) {
        return false;
    }
    // The pair is stored only after both files have loaded. A failure of either leaves both
    // members null, and the next call tries again from the start.
    g_arrowModel.texture = std::move(texture);
    g_arrowModel.mesh = std::move(mesh);
    return true;
}

void ReleaseArrowModel() {
    g_arrowModel.mesh.reset();
    g_arrowModel.texture.reset();
}

C3DOMesh* ArrowModelMesh() {
    return g_arrowModel.mesh.get();
}

CTexture* ArrowModelTexture() {
    return g_arrowModel.texture.get();
}

void DrawArrowModel(float time) {
    C3DOMesh* mesh = g_arrowModel.mesh.get();
    if (!ProjectilesOn() || mesh == nullptr) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return;
    }
    if (mesh->SetAnimTime(time) != 0) {
        // Past its end: back to the start, drawn from the next call on.
        return;
    }
    // Without a texture the stage is cleared, or the mesh would be drawn with whatever was bound
    // last.
    if (g_arrowModel.texture) {
        g_arrowModel.texture->Apply();
    } else {
        device->SetTexture(0, nullptr);
    }
    device->SetFVF(kStaticVertexFvf);
    mesh->Draw(*device);
}

CObjectData& ArrowModelList() {
    return ItemModelList(kJavelinGroup);
}

// ---- CArrow ----

CArrow::~CArrow() {
    ReleaseModel();
}

void CArrow::ReleaseModel() {
    if (model != nullptr) {
        model->Release();
        model = nullptr;
    }
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
}

void CArrow::AttachEffect(int row, int effectId) {
    if (row < 0) {
        return;
    }
    CEffectData* data = GetEffectListRow(row);
    if (data == nullptr) {
        return;
    }
    // The direction and up are copied at this moment, so they must be set before the effect is
    // attached. Render later refreshes them only for systems that have a model.
    SEffectAttach attach;
    attach.row = row;
    attach.direction = direction;
    attach.up = up;
    ::AttachEffect(*data, effectId, attach, particles);
}

void CArrow::AttachEffectByName(const char* name, int effectId) {
    if (name == nullptr) {
        return;
    }
    const EffectEntry* record = g_ExcelXmlData.GetEffectData(name);
    if (record == nullptr || record->effect == nullptr) {
        return;
    }
    SEffectAttach attach;
    // Row 0 marks a named effect, the same convention hitRow follows, so the name has to travel
    // with it.
    attach.row = 0;
    attach.name = name;
    attach.direction = direction;
    attach.up = up;
    ::AttachEffect(*record->effect, effectId, attach, particles);
}

void CArrow::SetModel(int index) {
    CObjectData& list = ArrowModelList();
    const SItemModelEntry* entry = list.Entry(index);
    if (entry == nullptr) {
        return;
    }
    // The old pair is released only once the entry is known to exist, so a bad index keeps the
    // present model. An entry without a mesh leaves model null, and Render then draws no javelin.
    ReleaseModel();
    if (C3DOMesh* mesh = list.MeshOf(*entry)) {
        model = mesh->Acquire();
    }
    if (CTexture* t = list.TextureOf(*entry)) {
        texture = t->AddRef();
    }
    opaque = entry->extraValue != 0 ? 1 : 0;
}

Vec3 CArrow::Orientation() const {
    Vec3 o = direction;
    // For example (0.6, 0.2, 0.7) is drawn with height -0.2, while (0, 0.2, 1) and (0.6, 0.2,
    // -0.7) keep 0.2. Only the drawing uses this; the flight works on the stored direction.
    if (o.z > 0.0f && o.x != 0.0f) {
        o.y = -o.y;
    }
    return o;
}

int CArrow::Update(IEffectWorld& world) {
    const float dt = g_fFrameElapsedTime;
    // The frame that uses up the wait does nothing else, and what it overshoots is dropped: a wait
    // of 0.01 with a frame of 0.016 ends now, and the warm-up begins on the next frame.
    if (wait > 0.0f) {
        wait -= dt;
        return 1;
    }
    // 1. The speed class of the attacker's attacks against its weapon.
    int speedClass = 5;
    uint8_t attackSpeed = 0;
    uint8_t weaponSpeed = 0;
    if (world.AttackSpeeds(attackerId, attackSpeed, weaponSpeed)) {
        // The difference is wrapped to a byte and then read as signed, so a weapon value above the
        // attack value can give a negative class. Speeds 7 and 5 give class 7 and rate 38; 3 and 9
        // give -1 and rate 30. When the world has no speeds for the attacker, class 5 stays.
        speedClass = static_cast<int8_t>(static_cast<uint8_t>(attackSpeed - weaponSpeed + 5));
    }
    // 2. Arrived: the particles die out.
    if (arrived != 0) {
        // Arrive has reset progress to 0, so from here it counts plain seconds. This test must
        // come before the warm-up, which would otherwise add to it at the warm-up rate and start
        // the flight again.
        progress += dt;
        return progress > kLingerSeconds ? 0 : 1;
    }
    // 3. The warm-up.
    progress += dt * WarmUpRate(speedClass);
    // Progress keeps growing during the flight, which lets Render use the same thresholds to tell
    // whether the arrow has left.
    if (progress < WarmUpOf(kind)) {
        return 1;
    }
    // 4. Where it flies.
    Vec3 destination;
    float rawHeight = 0.0f;
    SEffectEntity entity;
    // The returning kind ignores the aim point and flies to the attacker. The destination is read
    // afresh each frame, so the projectile follows a target that moves.
    if (kind != kReturning && aimAtPoint != 0) {
        destination = aimPoint;
        rawHeight = aimPoint.y;
    } else {
        const uint32_t id = kind == kReturning ? attackerId : victimId;
        const bool monster =
            kind == kReturning ? targetType == kAttackerMonster : targetType == kVictimMonster;
        if (monster ? !world.FindMonster(id, entity) : !world.FindPlayer(id, entity)) {
            // Answering 0 here ends the arrow without Arrive, so its hit is not handed over.
            return 0;
        }
        destination = entity.position;
        rawHeight = entity.position.y;
        if (monster) {
            destination.y += kMonsterCentre;
        }
    }
    // 5. The first flight frame fixes the speed.
    const Vec3 d = destination - position;
    const float remaining = plat::math::Length(d);
    // Zero means that the speed is not set yet. A start distance of 20 gives 100 units a second,
    // hence 0.2 s to a target that stands still. A start distance of 0 leaves the speed at 0, but
    // the arrival test below then succeeds at once.
    if (flightSpeed == 0.0f) {
        startDistance = remaining;
        flightSpeed = kFlightSpeedFactor * startDistance;
    }
    // 6. The step's direction; the returning kind climbs, then drops, on an arc.
    Vec3 stepDirection = remaining > 0.0f ? d * (1.0f / remaining) : Vec3{};
    if (kind == kReturning) {
        // The arc replaces the height part of the unit direction. With a start distance of 20,
        // half is 10: at 20 remaining the height part is 10 * 0.05 = 0.5, it shrinks to 0 at 10
        // remaining, and at 4 remaining it is -0.3. In the second half a projectile that is not
        // above its destination keeps the straight direction.
        const float half = startDistance / 2.0f;
        const float gap = destination.y - rawHeight;
        if (remaining >= half) {
            stepDirection.y = (remaining - half) * (gap < 0.0f ? kArcFactor / -gap : kArcFactor);
        } else if (destination.y < position.y) {
            stepDirection.y = -(half - remaining) * (gap < 0.0f ? kArcFactor * -gap : kArcFactor);
        }
    }
    // 7. A step short of the destination.
    const Vec3 step = stepDirection * (flightSpeed * dt);
    // A step that would end at or within 0.005 of the destination counts as arrival, so the
    // projectile does not overshoot and turn back. At speed 100 and a frame of 0.016 the step is
    // 1.6 long, and anything up to about 1.605 away arrives now.
    if (remaining - kArrivalMargin > plat::math::Length(step)) {
        position = position + step;
        // The facing is replaced only when all three components differ from 0; a level or
        // axis-aligned step leaves the previous direction in use.
        if (stepDirection.x != 0.0f && stepDirection.y != 0.0f && stepDirection.z != 0.0f) {
            direction = stepDirection;
        }
        return 1;
    }
    // 8. Arrived.
    position = destination;
    return Arrive(world);
}

void CArrow::HitEffectOn(IEffectWorld& world, bool onMonster, uint8_t country) {
    // Three cases: row 0 uses hitEffectName, a positive row uses the effect list, and a negative
    // row attaches nothing to the victim.
    const bool named = hitRow == 0;
    if (areaRadius != 0) {
        SEffectEntity victim;
        const bool found =
            onMonster ? world.FindMonster(victimId, victim) : world.FindPlayer(victimId, victim);
        // The area is centred on the victim's position at the moment of arrival, so without the
        // victim there is no centre and no effect.
        if (!found) {
            return;
        }
        const float radius = static_cast<float>(areaRadius);
        if (!named) {
            world.SpawnAreaEffect(country, victim.position, radius, hitRow, hitEffectId);
        } else if (g_Settings.ADVANCED.EFFECTS != 0) {
            world.SpawnAreaEffectByName(country, victim.position, radius, hitEffectName.c_str(),
                                        hitEffectId);
        }
        return;
    }
    if (named) {
        if (onMonster) {
            world.AttachToMonsterByName(victimId, hitEffectName.c_str(), hitEffectId);
        } else {
            world.AttachToPlayerByName(victimId, hitEffectName.c_str(), hitEffectId);
        }
    } else if (hitRow >= 0) {
        if (onMonster) {
            world.AttachToMonster(victimId, hitRow, hitEffectId);
        } else {
            world.AttachToPlayer(victimId, hitRow, hitEffectId);
        }
    }
}

// Hands over the hit first, then shows its effects. The result goes straight back through Update:
// 0 has a bow arrow or javelin deleted, 1 keeps a skill projectile alive for its particles.
int CArrow::Arrive(IEffectWorld& world) {
    SCarriedHit hit;
    hit.targetType = targetType;
    hit.victimId = victimId;
    for (int i = 0; i < 3; ++i) {
        hit.values[i] = hitValues[i];
    }
    hit.result = hitResult;
    const bool victimIsMonster = targetType == kVictimMonster;
    // When the attacker is a monster the victim is a player, hence the false for onMonster below.
    if (targetType == kAttackerMonster) {
        world.HandMonsterHit(attackerId, hit);
        HitEffectOn(world, false, kAreaCountryOfMonsters);
    } else {
        world.HandPlayerHit(attackerId, hit);
        if (hitResult != kHitWithoutEffect) {
            SEffectEntity attacker;
            const uint8_t country = world.FindPlayer(attackerId, attacker) ? attacker.country : 0;
            HitEffectOn(world, victimIsMonster, country);
        }
    }

    if (kind != kBowArrow && kind != kJavelin) {
        // 9. A skill projectile lingers while its particles die out.
        if (hitResult < 2) {
            world.PlaySound(kSkillHitSoundGroup, kSkillHitSound, position, kSoundRange);
        }
        // Both fields change together: arrived sends Update into its linger branch, and progress
        // restarts at 0 as that branch's clock.
        arrived = 1;
        progress = 0.0f;
        return 1;
    }
    // 10. An arrow or javelin: the spark and the hit sound.
    if (hitResult < 2) {
        // The hit result doubles as the effect number within the spark row, so 0 and 1 show
        // different sparks; from 2 on there is neither spark nor sound.
        if (victimIsMonster) {
            world.AttachToMonster(victimId, kHitSparkRow, hitResult);
        } else {
            world.AttachToPlayer(victimId, kHitSparkRow, hitResult);
        }
        const uint32_t group = hitResult == 1
                                   ? kStrongHitSoundGroup
                                   : kHitSoundGroup + static_cast<uint32_t>(plat::Rand() % 2);
        const uint32_t weaponClass = kind == kBowArrow ? kBowSoundClass : kJavelinSoundClass;
        world.PlaySound(group, weaponClass, position, kSoundRange);
    }
    return 0;
}

void CArrow::Render(int pass) {
    using plat::gfx::RenderState;
    if (!ProjectilesOn()) {
        return;
    }
    const Vec3 orientation = Orientation();
    if (pass == 0) {
        // Only kinds 2 to 4 are made of particles; bow arrows and javelins are drawn in the other
        // pass.
        if (kind < 2 || kind > kVolley) {
            return;
        }
        // Arrival has to be tested on its own, because it sets progress back to 0, below both
        // thresholds.
        const bool flying = arrived != 0 || (progress >= kSkillWarmUp &&
                                             (kind != kVolley || progress >= kBowWarmUp));
        if (!flying) {
            return;
        }
        const Matrix place = plat::math::MatrixTranslation(position.x, position.y, position.z);
        auto& list = particles.Items();
        // The iterator advances only at the bottom of the loop; each branch that erases takes the
        // next position from Erase and continues.
        for (auto it = list.begin(); it != list.end();) {
            CParticleSystem& system = **it;
            if (system.m_pModel == nullptr) {
                // On arrival the system stops emitting and its living particles run out. A system
                // whose rate is fixed at 1 is dropped at once instead.
                if (arrived != 0) {
                    system.m_fEmitTime = 0.0f;
                    system.m_bEmitForever = 0;
                    if (system.m_fRateMin == 1.0f && system.m_fRateMax == 1.0f) {
                        it = particles.Erase(it);
                        continue;
                    }
                }
                if (system.UpdateWithMatrix(place) == 0) {
                    it = particles.Erase(it);
                    continue;
                }
                system.Render();
            } else {
                if (system.Update() == 0) {
                    it = particles.Erase(it);
                    continue;
                }
                // A system with a model is placed through its own fields, whereas one without a
                // model gets the translation matrix above.
                system.m_vPosition = position;
                system.m_vDirection = orientation;
                system.m_vUp = up;
                system.Render();
                // After arrival a model is drawn this one last time, at the destination, and then
                // removed.
                if (arrived != 0) {
                    it = particles.Erase(it);
                    continue;
                }
            }
            ++it;
        }
        return;
    }

    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return;
    }
    if (kind == kBowArrow) {
        if (progress < kBowWarmUp) {
            return;
        }
        render.SetWorldOriented(orientation, up, position);
        // DrawArrowModel sets no world matrix of its own, so the oriented one must reach the
        // device first.
        render.ApplyWorld();
        device->SetRenderState(RenderState::Lighting, 0u);
        DrawArrowModel(0.0f);
        return;
    }
    if (kind == kJavelin) {
        if (progress < kJavelinWarmUp || model == nullptr) {
            return;
        }
        if (texture != nullptr) {
            texture->Apply();
        } else {
            device->SetTexture(0, nullptr);
        }
        render.SetWorldOriented(orientation, up, position);
        const Matrix turn = plat::math::MatrixMultiply(plat::math::MatrixRotationZ(kQuarterTurn),
                                                       plat::math::MatrixRotationY(kQuarterTurn));
        // The two quarter turns bring the javelin's mesh into line with the flight.
        // SetWorldOriented must run before this, because m_matWorld is read here, and ApplyWorld
        // after it, to pass on the combined matrix.
        render.SetWorld(plat::math::MatrixMultiply(turn, render.m_matWorld));
        render.ApplyWorld();
        device->SetRenderState(RenderState::Lighting, 0u);
        if (opaque != 0) {
            device->SetRenderState(RenderState::AlphaBlendEnable, 0u);
            device->SetRenderState(RenderState::AlphaTestEnable, 0u);
        }
        device->SetFVF(kStaticVertexFvf);
        model->Draw(*device);
        device->SetRenderState(RenderState::Lighting, 1u);
    }
}
