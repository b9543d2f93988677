/*
 * Moves, animates and draws creatures built from the model lists held here, and applies the hits
 * they deal. A load call takes a counted reference on a list's model and builds its glows; Update
 * then steps position, facing and fading, and UpdateAnimation steps the frame and lands a waiting
 * hit halfway through an attack. Render samples the pose for that frame and stores the animation
 * and world matrix, which the glows and GetBoneMatrix read afterwards. Attached effects are owned
 * by the monster and drawn separately by RenderEffects. The death path applies a waiting hit,
 * switches to the dying motion and reports the kill.
 */
#include "world/entity/monster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/text_texture.h"
#include "app/render/texture.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "effect/hit_render.h"
#include "effect/particle_system.h"
#include "effect/shadow.h"
#include "effect/weapon_effect.h"
#include "model/animation.h"
#include "model/monster_data.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
#include "model/wing_matrix.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/scene_engine_hooks.h"
#include "state/character_points.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "state/infinite_dungeon_window.h"
#include "state/state_hooks.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "world/entity/companion.h"
#include "world/entity/creature_animation.h"
#include "world/entity/entity_hits.h"
#include "world/world_mgr.h"

using plat::math::Matrix;
using plat::math::Vec3;

namespace {

constexpr int32_t kMotionSlots = 9;
// Seconds a body lies still after its dying motion has ended; UpdateAnimation lowers it from then
// on.
constexpr float kDeadSinkDelay = 3.0f;
// AttachEffect refuses this row before it looks for an effect file.
constexpr int32_t kRowNeverAttached = 102;
// PlaceEffect lifts effects of this row by a further 2.0.
constexpr int32_t kRowRaisedEffect = 297;
// A model's own effect in slot n carries the row 351 + n, so slot 4 has row 355. RenderEffects
// tells such effects from list effects by this bound, and SelectModelEffectTexture subtracts it to
// get the slot back.
constexpr int32_t kModelEffectRowBase = 351;

CMonsterData g_monsterList(kMonsterKindMonster);
CMonsterData g_npcList(kMonsterKindNpc);
CMonsterData g_stripList(kMonsterKindStrip);
CMonsterData g_wingList(kMonsterKindWing);
// All four share one kind and differ only by row, the number that SetModelFromList and
// VehicleModelList take.
CMonsterData g_vehicleLists[4] = {
    CMonsterData(kMonsterKindVehicle), CMonsterData(kMonsterKindVehicle),
    CMonsterData(kMonsterKindVehicle), CMonsterData(kMonsterKindVehicle)};

// The sharper sampling of the body's textures: stages 0 to 2 get the render device's anisotropic
// filtering (mip bias -1, the device's full anisotropy, anisotropic mip filter) for the draw, and
// their own values back afterwards.
class SharpSamplersScope {
public:
    // The old values have to be read before the filtering is set, since the destructor writes back
    // exactly what was read here. Without a device nothing is read or changed, and the destructor
    // skips its part too.
    explicit SharpSamplersScope(CRenderDevice& render) : m_device(render.GetDevice()) {
        if (m_device == nullptr) {
            return;
        }
        for (uint32_t stage = 0; stage < kStages; ++stage) {
            for (size_t i = 0; i < kStates.size(); ++i) {
                m_saved[stage][i] = m_device->GetSamplerState(stage, kStates[i]);
            }
        }
        render.SetAnisotropicFiltering(kLevel, true);
    }
    ~SharpSamplersScope() {
        if (m_device == nullptr) {
            return;
        }
        for (uint32_t stage = 0; stage < kStages; ++stage) {
            for (size_t i = 0; i < kStates.size(); ++i) {
                m_device->SetSamplerState(stage, kStates[i], m_saved[stage][i]);
            }
        }
    }
    SharpSamplersScope(const SharpSamplersScope&) = delete;
    SharpSamplersScope& operator=(const SharpSamplersScope&) = delete;

private:
    static constexpr uint32_t kStages = 3;
    static constexpr int kLevel = 4;
    static constexpr std::array<plat::gfx::SamplerState, 3> kStates = {
        plat::gfx::SamplerState::MipMapLodBias, plat::gfx::SamplerState::MaxAnisotropy,
        plat::gfx::SamplerState::MipFilter};
    plat::gfx::IDevice* m_device;
    uint32_t m_saved[kStages][3] = {};
};

// Animation frames per second of a speed class (0..6; classes beyond count as the last).
float SpeedClassRate(uint8_t speedClass) {
    // Class 0 gives 15, class 3 gives 30 and class 6 or above gives 45.
    return 15.0f + 5.0f * static_cast<float>(std::min<uint8_t>(speedClass, 6));
}

// The start-delay factor of a speed class for the model's own effects.
float EffectDelayFactor(uint8_t speedClass) {
    // Below 1 the effects start sooner: a delay of 2 becomes 4 in class 0, stays 2 in class 3 and
    // becomes 1.32 in class 6.
    static constexpr float kFactors[7] = {2.0f, 1.5f, 1.2f, 1.0f, 0.85f, 0.75f, 0.66f};
    return kFactors[std::min<uint8_t>(speedClass, 6)];
}

// The move distance adjustment of a move class: -4, -2, 0, +2, +4.
int32_t MoveClassAdjustment(uint8_t moveClass) {
    return 2 * (static_cast<int32_t>(std::min<uint8_t>(moveClass, 4)) - 2);
}

}  // namespace

// Classes 0 to 11 read the table, which does not rise steadily (class 5 is 5.0, class 6 is 0.4).
// Classes 12 to 100 mean normal size, and above 100 the excess counts as hundredths: 150 gives
// 0.5, 200 gives 1.0 and 255 gives 1.55.
float GetMonsterSizeScale(uint8_t sizeClass) {
    static constexpr float kScales[12] = {0.6f, 1.0f, 1.3f, 1.6f, 2.0f, 5.0f,
                                          0.4f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};
    if (sizeClass < 12) {
        return kScales[sizeClass];
    }
    if (sizeClass <= 100) {
        return 1.0f;
    }
    return static_cast<float>(sizeClass - 100) * 0.01f;
}

void SetScaleMatrix(Matrix& matrix, float x, float y, float z) {
    matrix = plat::math::MatrixScaling(x, y, z);
}

CMonsterData& MonsterModelList() {
    return g_monsterList;
}
CMonsterData& NpcModelList() {
    return g_npcList;
}
CMonsterData& StripModelList() {
    return g_stripList;
}
CMonsterData& WingModelList() {
    return g_wingList;
}
// Null for a row above 3, so callers have to check the result.
CMonsterData* VehicleModelList(uint32_t row) {
    return row < 4 ? &g_vehicleLists[row] : nullptr;
}
void ResetModelListsForTests() {
    g_monsterList.DeleteModels();
    g_npcList.DeleteModels();
    g_stripList.DeleteModels();
    g_wingList.DeleteModels();
    for (CMonsterData& list : g_vehicleLists) {
        list.DeleteModels();
    }
}

// The dungeon window while it draws this monster specially (inside, and one of its ids).
static const IInfiniteDungeonWindow* FindInfiniteDungeonListing(int32_t monsterId) {
    const IInfiniteDungeonWindow* window = InfiniteDungeonWindow();
    return window != nullptr && window->IsSpecialMonster(monsterId) ? window : nullptr;
}

// The timer starts 0, 1000 or 2000 ms in the past, so monsters created at the same moment need not
// share one idle rhythm.
CMonster::CMonster() : idleTimer(plat::Milliseconds() - (plat::Rand() % 3) * 1000u) {}

// The effect list holds raw pointers that StartEffect released into it, so they have to be deleted
// explicitly. The model reference is given back last.
CMonster::~CMonster() {
    effects.DeleteAll();
    boneEffects.clear();
    DropModel();
}

// A negative id marks a model that was set by index and has no record. Many methods take the null
// result as their sign to skip movement, scaling or effect placement.
const MONSTER_INFO* CMonster::GetInfo() const {
    if (monsterId < 0) {
        return nullptr;
    }
    return g_GameData.m_DataFile.GetMonsterInfo(static_cast<uint16_t>(monsterId));
}

bool CMonster::ModelLoaded() const {
    return model != nullptr && model->IsLoaded();
}

// currentAnimation points into the model, so it is cleared together with the reference; otherwise
// GetBoneMatrix could read an animation that is gone.
void CMonster::DropModel() {
    if (model != nullptr) {
        model->Release();
        model = nullptr;
    }
    currentAnimation = nullptr;
}

// Callers set monsterId before this call, because CreateBoneEffects reads the record through it to
// size the glows. Null is accepted and leaves the monster without a model.
void CMonster::TakeModel(CMonsterModel* next) {
    DropModel();
    model = next != nullptr ? next->Acquire() : nullptr;
    // The glows belong to the attachment points of one model: a new model gets its own.
    boneEffects.clear();
    // The list has to be empty here, since CreateBoneEffects does nothing when glows already
    // exist.
    CreateBoneEffects();
}

// The id is stored first because GetInfo looks the record up by it. For an id without a record the
// method stops there, and model, width and dye stay as they were.
void CMonster::LoadType(uint16_t id) {
    monsterId = id;
    const MONSTER_INFO* info = GetInfo();
    if (info == nullptr) {
        return;
    }
    width = static_cast<float>(info->size);
    modelList = 0;
    modelIndex = info->image;
    CMonsterData& list = MonsterModelKind(*info) == 1 ? g_wingList : g_monsterList;
    TakeModel(list.GetModel(modelIndex));

    // Cleared first, so a type without a colour does not keep the dye of the type loaded before
    // it. An outline colour from the dungeon window goes before the record's own colour.
    dye = DYE_DATA::Entry{};
    const IInfiniteDungeonWindow* window = FindInfiniteDungeonListing(monsterId);
    if (window != nullptr && window->OutlineKind() != 0) {
        dye.on = 1;
        dye.value = window->OutlineColor();
    } else if (info->colortype != 0) {
        dye.on = 1;
        // Packs hue, saturation and light from the high byte down: 1, 2 and 3 give 0x010203.
        dye.value = static_cast<uint32_t>(info->colorhue) << 16 |
                    static_cast<uint32_t>(info->colorsaturation) << 8 | info->colorlight;
    }
}

// List 1 means the NPC models, any other value the monster models. The id of -1 takes the object
// out of the record-driven paths: Update returns before any movement, and DrawScale uses the scale
// field.
void CMonster::SetModelByIndex(int list, int index) {
    modelList = list;
    height = 0.0f;
    width = 1.0f;
    monsterId = -1;
    modelIndex = index;
    TakeModel((list == 1 ? g_npcList : g_monsterList).GetModel(index));
}

// A row above 3 leaves the object untouched. As in SetModelByIndex there is no record afterwards,
// so the given scale is the one Render draws with.
void CMonster::SetModelFromList(int index, unsigned row, float newScale) {
    if (row > 3) {
        return;
    }
    height = 0.0f;
    width = 1.0f;
    monsterId = -1;
    scale = newScale;
    modelIndex = index;
    TakeModel(g_vehicleLists[row].GetModel(index));
}

void CMonster::CreateBoneEffects() {
    // Existing glows are kept, so a repeated call is harmless. With effects off nothing is built,
    // and a later call can still do it.
    if (!EffectsOn() || model == nullptr || model->m_nAttachmentCount <= 0 ||
        !boneEffects.empty()) {
        return;
    }
    const int32_t count = model->m_nAttachmentCount;
    // One place for each attachment point, left null where no glow is made, so that index i here
    // matches GetAttachment(i) in StepBoneGlows.
    boneEffects.resize(static_cast<size_t>(count));
    const MONSTER_INFO* info = GetInfo();
    const float sizeScale = info != nullptr ? GetMonsterSizeScale(info->size) : 1.0f;
    for (int32_t i = 0; i < count; ++i) {
        const MONSTER_ATTACHMENT point = model->GetAttachment(i);
        std::unique_ptr<CWeaponEffect> glow =
            CWeaponEffectTable::CreateEffect(&g_WeaponEffectTable, point.effectId);
        if (!glow) {
            continue;
        }
        // The emitters start with fresh timers. Size, radius and offset all grow by the factor of
        // the record's size class so that the glow fits the body: in class 2 a half size of 1.0
        // becomes 1.3. Models set by index keep the sizes of the effect table.
        for (auto& emitter : glow->m_Emitters) {
            emitter->m_nKind = 8;
            emitter->m_nLastUpdate = 0;
            emitter->m_nEmitTimer = 0;
            if (info != nullptr) {
                emitter->m_fHalfSize *= sizeScale;
                emitter->m_fRadius *= sizeScale;
                emitter->m_vOffset = emitter->m_vOffset * sizeScale;
            }
        }
        boneEffects[static_cast<size_t>(i)] = std::move(glow);
    }
}

// A request is dropped when the motion already plays or any blend is running, so a new one cannot
// break into a blend. Update asks again on each call while its reason lasts, which makes up for a
// dropped request.
void CMonster::AskMotion(int32_t next) {
    if (!ModelLoaded() || motion == next || blending != 0) {
        return;
    }
    nextMotion = next;
    blendTime = 0.0f;
    blending = 1;
}

// Null for a slot outside 0 to 8 or a model that is not loaded yet. Since a non-null result
// implies a loaded model, RenderShadow can use the model without a check of its own.
CAniData* CMonster::MotionAnimation(int32_t slot) const {
    if (!ModelLoaded() || slot < 0 || slot >= kMotionSlots) {
        return nullptr;
    }
    return model->GetAnimation(slot);
}

void CMonster::Update() {
    const float dt = g_fFrameElapsedTime;
    // Waits until effects are on and the model is loaded, then plays slot 4 a single time. It
    // stands before the record check, so models set by index get it as well.
    if (EffectsOn() && spawnEffectDone == 0 && ModelLoaded()) {
        PlayModelEffect(4);
        spawnEffectDone = 1;
    }
    const MONSTER_INFO* info = GetInfo();
    if (info == nullptr) {
        return;
    }
    // The dead neither walk, turn nor fade here; UpdateAnimation takes over with the sinking.
    if (action == kMonsterActionDead) {
        AskMotion(kMonsterDying);
        return;
    }
    // Health above the known maximum raises the maximum, so hp never exceeds maxHp after this
    // line.
    maxHp = std::max(maxHp, hp);

    const float distance = static_cast<float>((running != 0 ? info->chasestep : info->normalstep) +
                                              MoveClassAdjustment(moveClass));
    const uint32_t time = running != 0 ? info->chasetime : info->normaltime;
    // The table gives a distance and the milliseconds it takes; the speed is that quotient less
    // 0.3 units a second. With distance 4, time 2000 and dt 0.1 the step is 0.1 * (4 / 2 - 0.3) =
    // 0.17. A time of 0 gives no finite step, which canStep catches below.
    float step = dt * (distance / (static_cast<float>(time) * 0.001f) - 0.3f);
    // The override replaces the finished step, so it is a distance for each call and is not
    // multiplied by dt.
    if (speedOverrideOn != 0) {
        step = speedOverride;
    }
    // A step that cannot walk toward the target (no time, or a distance that the adjustment
    // made negative) puts the monster there at once, as a far target does.
    const bool canStep = std::isfinite(step) && step > 0.0f;

    const Vec3 turn = targetFacing - facing;
    const float turnLeft = plat::math::Length(turn);
    const Vec3 turnStep = plat::math::Normalize(turn) * step;
    // The facing moves in a straight line toward the target facing by the same step length as the
    // walk, and snaps once less than a step and 0.005 remains. With nothing left to turn the test
    // fails too, so the direction of a zero vector never matters.
    if (canStep && plat::math::Length(turnStep) < turnLeft - 0.005f) {
        facing = facing + turnStep;
    } else {
        facing = targetFacing;
    }
    // Walking is worked out on the ground plane. A height left in position or target would count
    // as distance to walk; the real height comes from the terrain below.
    facing.y = 0.0f;
    targetPosition.y = 0.0f;
    position.y = 0.0f;

    const bool attacking = action == kMonsterActionAttacking;
    const Vec3 way = targetPosition - position;
    const float left = plat::math::Length(way);
    const Vec3 moveStep = plat::math::Normalize(way) * step;
    // With a step of 0.17 and 10 units left the monster walks. With 0.17 left, or with 20 or more,
    // it is put on the target at once.
    if (canStep && plat::math::Length(moveStep) < left - 0.005f && left < 20.0f) {
        position = position + moveStep;
        position.y = g_WorldMgr.GetGroundHeight(position.x, position.z);
        // An attacking monster may still be moved, but it keeps its action and motion; a walk or
        // idle request would break off the swing.
        if (!attacking) {
            if (running != 0) {
                AskMotion(kMonsterRun);
            } else if (ModelLoaded() && motion != kMonsterWalk && blending == 0) {
                AskMotion(kMonsterWalk);
            }
            action = kMonsterActionMoving;
        }
        moving = 1;
    } else {
        // fidgeting is also set by PlayHitReaction. Without this test a standing monster would be
        // asked back to idle on the next update, in the middle of its fidget or hit reaction.
        if (!attacking && fidgeting == 0) {
            AskMotion(kMonsterIdle);
            action = kMonsterActionIdle;
        }
        position = targetPosition;
        position.y = g_WorldMgr.GetGroundHeight(position.x, position.z);
        moving = 0;
    }
    // Keeps the middle of the body at height 0 or above: with height 2 and ground at -3 the
    // monster is placed at -1. The height is the one the last Render stored.
    if (position.y + height * 0.5f < 0.0f) {
        position.y = -height * 0.5f;
    }

    if (fading != 0) {
        // Alpha changes by half a unit a second, so a full fade takes two seconds. fading stays
        // set until alpha passes 0 or 1 and is clamped there.
        const float change = dt * 0.5f;
        alpha += alphaTarget > alpha ? change : -change;
        if (alpha > 1.0f) {
            alpha = 1.0f;
            fading = 0;
        } else if (alpha < 0.0f) {
            alpha = 0.0f;
            fading = 0;
        }
    }
}

void CMonster::UpdateAnimation() {
    if (!ModelLoaded()) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    // While a blend is being stepped nothing below runs: no hit lands and no end of motion is
    // handled.
    if (StepMotionBlend(*this, dt)) {
        return;
    }
    const CAniData* animation = MotionAnimation(motion);
    if (animation == nullptr) {
        return;
    }
    const float frames = static_cast<float>(animation->m_nEndFrame);
    const float rate = SpeedClassRate(speedClass);
    if (action == kMonsterActionAttacking) {
        const float half = frames * 0.5f;
        // True on the one update whose step crosses the middle. With 30 frames at 30 frames a
        // second and dt 0.1, frame 13 goes to 16 and passes 15, so the hit lands now.
        if (frame < half && frame + dt * rate >= half) {
            ApplyPendingHit();
        }
    }
    // A moving monster animates by its move class, 10 frames a second in class 0 and 30 in class
    // 2; a standing one uses its speed class.
    frame += dt * (moving != 0 ? 10.0f + 10.0f * moveClass : rate);

    if (frame > frames) {
        switch (motion) {
            case kMonsterWalk:
            case kMonsterRun:
            case kMonsterIdle:
                frame = 0.0f;
                break;
            case kMonsterDying:
                // The last dying frame is held. deadTime therefore starts counting when the motion
                // has ended, and after three seconds the body sinks one unit a second. The return
                // keeps a dead monster from fidgeting.
                frame = frames;
                deadTime += dt;
                if (action == kMonsterActionDead && deadTime > kDeadSinkDelay) {
                    position.y -= dt;
                }
                return;
            default:
                // Motions that do not loop, such as an attack or a hit reaction, lead back to
                // idle. The action changes at once while the picture blends over.
                AskMotion(kMonsterIdle);
                action = kMonsterActionIdle;
                break;
        }
    }

    StepIdleFidget(*this, kMonsterActionIdle, [this] { AskMotion(kMonsterFidget); });
}

void CMonster::RemoveFinishedEffects() {
    // With effects off, attached effects are neither stepped nor removed; they wait until effects
    // are on again.
    if (!EffectsOn()) {
        return;
    }
    StepAttachedEffects(effects);
}

// A model without a monster id uses its own scale field. Otherwise the dungeon window's scale goes
// first, then the size class of the record, then 1.0 when there is no record.
float CMonster::DrawScale() const {
    if (monsterId < 0) {
        return scale;
    }
    if (const IInfiniteDungeonWindow* window = FindInfiniteDungeonListing(monsterId)) {
        return window->SpecialMonsterScale();
    }
    const MONSTER_INFO* info = GetInfo();
    return info != nullptr ? GetMonsterSizeScale(info->size) : 1.0f;
}

// Separate from the body's scale: a record with haspetsize set gives its effects their own size,
// whatever the size class says.
float CMonster::EffectScale() const {
    const MONSTER_INFO* info = GetInfo();
    if (info == nullptr) {
        return 1.0f;
    }
    return info->haspetsize != 0 ? info->ParticleEffectSize : GetMonsterSizeScale(info->size);
}

float CompanionHeight(const CMonster& monster) {
    if (monster.model == nullptr) {
        return 0.0f;
    }
    const bool scaled = monster.monsterId < 0 || monster.GetInfo() != nullptr;
    return monster.model->m_fHeight * (scaled ? monster.DrawScale() : 1.0f) + 0.2f;
}

void CMonster::DrawMeshes(const CAniData* animation) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // The model is used without a check; both Render and RenderAsWings return early unless it is
    // loaded.
    model->DrawParts(animation, *device);
}

// With asPart set, the world matrix already on the render device is used as it stands, without
// position, shake or extra rotation; the caller has to set it first. With 0 the monster places
// itself.
void CMonster::Render(int asPart) {
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    namespace tex_arg = plat::gfx::tex_arg;
    using plat::gfx::TextureOp;
    if (!ModelLoaded()) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    float drawAlpha = alpha;
    if (alpha < kDrawThreshold) {
        // A monster faded below the threshold is normally skipped. With the GM display on, a
        // privileged player sees it at alpha 0.2.
        const auto& privileged = GetSceneEngineHooks().gameState.IsPrivileged;
        if (render.m_bGMDisplay == 0 || !privileged || !privileged()) {
            return;
        }
        drawAlpha = 0.2f;
    }
    height = model->m_fHeight + 0.2f;
    CAniData* animation = MotionAnimation(motion);
    if (animation == nullptr) {
        return;
    }
    CAniData* next = blending != 0 ? MotionAnimation(nextMotion) : nullptr;
    // During a blend the pose is mixed from the current motion at its frame and the requested one.
    // The result lies in the current motion's animation in either case, so the code below reads
    // one place.
    if (next != nullptr) {
        animation->SampleBlend(blendTime, frame, next);
    } else {
        animation->Sample(frame);
    }
    currentAnimation = animation;

    const bool scaled = monsterId < 0 || GetInfo() != nullptr;
    const float drawScale = DrawScale();
    if (scaled) {
        height = CompanionHeight(*this);
        SetScaleMatrix(render.m_matModelScale, drawScale, drawScale, drawScale);
    }

    if (asPart == 0) {
        Vec3 place = position;
        // The shake moves only the drawn place, never position, so walking and effects are not
        // disturbed. A direction equal to the last one is moved on by one (3 becomes 0), so two
        // draws in a row never shift the same way. The time runs down here and not in Update.
        if (shakeTime > 0.0f) {
            shakeTime -= g_fFrameElapsedTime;
            uint8_t direction = static_cast<uint8_t>(plat::Rand() % 4);
            if (direction == shakeDirection) {
                direction = static_cast<uint8_t>((direction + 1) % 4);
            }
            shakeDirection = direction;
            static constexpr float kOffsets[4][2] = {
                {0.03f, 0.0f}, {-0.03f, 0.0f}, {0.0f, 0.03f}, {0.0f, -0.03f}};
            place.x += kOffsets[direction][0];
            place.z += kOffsets[direction][1];
        }
        render.SetWorldOriented(facing, up, place);
        if (extraRotation != 0) {
            // The rotation is the left factor, so it acts in the model's own space before the
            // monster is placed: the body turns about its own vertical axis and not about the
            // world's.
            render.m_matWorld = plat::math::MatrixMultiply(
                plat::math::MatrixRotationY(extraRotationAngle), render.m_matWorld);
        }
        render.ApplyWorld();
    }
    // Kept because StepBoneGlows needs the matrix this body was drawn with.
    worldMatrix = render.m_matWorld;

    plat::gfx::IDevice* device = render.GetDevice();
    if (device != nullptr) {
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
        device->SetRenderState(RenderState::AlphaTestEnable, 1u);
        const uint8_t opacity = model->m_byOpacity;
        if (opacity != 255 || viewAlpha < 1.0f) {
            float a = viewAlpha;
            // An opacity strictly between 0 and 255 that is lower than viewAlpha sets the blend,
            // multiplied by drawAlpha: 128 with viewAlpha 1 and drawAlpha 0.5 gives about 0.25.
            // Otherwise viewAlpha alone counts, also for opacity 0.
            if (opacity != 0 && opacity != 255 && opacity / 255.0f < viewAlpha) {
                a = opacity / 255.0f * drawAlpha;
            }
            const uint32_t factor = static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f);
            device->SetRenderState(RenderState::TextureFactor, factor << 24 | 0x00FFFFFFu);
            device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
            device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
            device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
            device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
        } else if (fading != 0 || drawAlpha < 1.0f) {
            const uint32_t factor =
                static_cast<uint32_t>(std::clamp(drawAlpha, 0.0f, 1.0f) * 255.0f);
            // Alpha testing is on, so a high reference value would cut away the faint pixels of a
            // body that is fading.
            device->SetRenderState(RenderState::AlphaRef, 3u);
            device->SetRenderState(RenderState::TextureFactor, factor << 24 | 0x00FFFFFFu);
            device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
            device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::TFactor);
            device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Texture);
            device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
        } else {
            device->SetRenderState(RenderState::AlphaBlendEnable, 0u);
        }
        CVertexShader* shaders = render.m_pShaderSet;
        const bool dyed = dye.on != 0 && shaders != nullptr && shaders->m_bUsable != 0;
        if (dyed) {
            // The shaders' record: the flag, then the packed value from byte 4.
            uint8_t packed[kDyeRecordSize] = {};
            packed[0] = dye.on;
            // The value is stored low byte first whatever the machine's byte order: 0x123456
            // becomes 56, 34, 12, 00 in bytes 4 to 7.
            for (int b = 0; b < 4; ++b) {
                packed[4 + b] = static_cast<uint8_t>(dye.value >> (8 * b));
            }
            shaders->ApplyDyeColor(0, nullptr, 0, true, 3, packed);
            // A bound pixel shader replaces the texture stage operations set above, so the dyed
            // body gets its alpha as a shader constant instead.
            const float alphaConstant[4] = {drawAlpha * viewAlpha, 0.0f, 0.0f, 0.0f};
            device->SetPixelShaderConstantF(1, alphaConstant);
        }
        {
            // The inner block ends the scope right after the draw, so the old sampler values are
            // back before the glows are drawn.
            const SharpSamplersScope sharp(render);
            DrawMeshes(animation);
        }
        if (dyed) {
            // Left bound, the dye shader would also colour whatever is drawn next.
            device->SetPixelShader(nullptr);
        }
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    }

    if (EffectsOn()) {
        StepBoneGlows(*animation);
    }
}

// Needs a pose sampled for this draw and the worldMatrix stored by the caller, since each glow is
// placed by its bone's current matrix times that world. Places without a glow and bones the
// animation does not have are skipped.
void CMonster::StepBoneGlows(const CAniData& animation) {
    for (size_t i = 0; i < boneEffects.size(); ++i) {
        CWeaponEffect* glow = boneEffects[i].get();
        const int32_t bone = model->GetAttachment(static_cast<int32_t>(i)).bone;
        if (glow == nullptr || bone < 0 || bone >= animation.m_nBoneCount ||
            static_cast<size_t>(bone) >= animation.m_Bones.size()) {
            continue;
        }
        glow->SetWorldMatrix(plat::math::MatrixMultiply(
            animation.m_Bones[static_cast<size_t>(bone)].current, worldMatrix));
        glow->Update();
        glow->Render();
    }
}

// Draws the model as wings on an owner. The owner's world matrix has to be on the render device at
// the call, because it goes into the wing matrix, which then replaces it there. Owner race, job
// and sex select the placement; without one BuildWingMatrix gets null.
void CMonster::RenderAsWings(const Matrix& attachment) {
    using plat::gfx::Cull;
    using plat::gfx::RenderState;
    if (!ModelLoaded()) {
        return;
    }
    CAniData* animation = MotionAnimation(motion);
    if (animation == nullptr) {
        return;
    }
    CAniData* next = blending != 0 ? MotionAnimation(nextMotion) : nullptr;
    if (next != nullptr) {
        animation->SampleBlend(blendTime, frame, next);
    } else {
        animation->Sample(frame);
    }
    currentAnimation = animation;

    CRenderDevice& render = CRenderDevice::Get();
    // Resets the scale that a body drawn earlier may have left behind.
    SetScaleMatrix(render.m_matModelScale, 1.0f, 1.0f, 1.0f);
    WingPositionInfo placement{};
    const bool placed = g_ExcelXmlData.GetWingPosition(ownerRace, placement, ownerJob, ownerSex);
    render.m_matWorld =
        BuildWingMatrix(placed ? &placement : nullptr, attachment, render.m_matWorld);
    render.ApplyWorld();
    worldMatrix = render.m_matWorld;

    plat::gfx::IDevice* device = render.GetDevice();
    if (device != nullptr) {
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
        g_WorldMgr.ApplyEnvironmentLighting(1);
        // Wings are seen from both sides, so back faces are drawn as well. Culling and lighting
        // are put back right after the draw for the models that follow.
        device->SetRenderState(RenderState::CullMode, Cull::None);
        DrawMeshes(animation);
        device->SetRenderState(RenderState::CullMode, Cull::CCW);
        g_WorldMgr.RestoreLighting();
    }

    if (EffectsOn()) {
        StepBoneGlows(*animation);
    }
}

void CMonster::SelectModelEffectTexture(const CParticleSystem& system) const {
    // The list rows end below 351: a model's own effect takes its frame's texture from the
    // model's effect file of that slot, or none when the frame has no texture.
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    const int32_t slot = system.m_nRow - kModelEffectRowBase;
    if (device == nullptr || slot < 0 || slot >= kMonsterEffectCount) {
        return;
    }
    CEffectData* file = model->m_pEffects[static_cast<size_t>(slot)].get();
    CTexture* texture = nullptr;
    if (file != nullptr && system.m_nFrame >= 0 &&
        static_cast<size_t>(system.m_nFrame) < system.m_Frames.size()) {
        texture = file->GetTexture(system.m_Frames[static_cast<size_t>(system.m_nFrame)]);
    }
    if (texture != nullptr) {
        texture->Apply();
    } else {
        // Without this the texture of the system drawn before would show on this one.
        device->SetTexture(0, nullptr);
    }
}

void CMonster::RenderEffects() {
    if (!ModelLoaded() || alpha < kDrawThreshold || !EffectsOn()) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    const float effectScale = EffectScale();
    SetScaleMatrix(render.m_matModelScale, effectScale, effectScale, effectScale);
    for (CParticleSystem* system : effects) {
        // Effects follow the monster on each draw. The model's own effects also turn with it,
        // while the others keep the direction they were started with.
        system->m_vPosition = position;
        if (system->m_nRow >= kModelEffectRowBase) {
            system->m_vDirection = facing;
            SelectModelEffectTexture(*system);
        }
        system->Render();
    }
    SetScaleMatrix(render.m_matModelScale, scale, scale, scale);
}

// Works in two passes over the parts: the first measures how far the model reaches as seen from
// the light, the second draws the parts skinned in software into a shadow pass opened with that
// extent. Returns 1 when the shadow was drawn, 0 without a device or when the pass could not
// begin.
unsigned DrawModelShadow(CMonsterModel& model, CAniData& animation, const Vec3& position,
                         const Vec3& facing, const Vec3& up, bool withTextures) {
    CRenderDevice& render = CRenderDevice::Get();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr) {
        return 0;
    }
    render.m_vShadowTarget = position;
    Matrix lightView;
    g_ProjectionShadow.SetLightView(lightView);
    // The light looks along the model's back: its frame's forward axis is the facing with x and
    // z negated.
    const Vec3 forward{-facing.x, facing.y, -facing.z};
    // The rows of the frame are right, up and forward. For facing (0, 0, -1) and up (0, 1, 0),
    // forward is (0, 0, 1) and right is (1, 0, 0), which gives the identity.
    const Vec3 right = plat::math::Normalize(plat::math::Cross(up, forward));
    Matrix frameMatrix = plat::math::MatrixIdentity();
    frameMatrix.m[0][0] = right.x;
    frameMatrix.m[0][1] = right.y;
    frameMatrix.m[0][2] = right.z;
    frameMatrix.m[1][0] = up.x;
    frameMatrix.m[1][1] = up.y;
    frameMatrix.m[1][2] = up.z;
    frameMatrix.m[2][0] = forward.x;
    frameMatrix.m[2][1] = forward.y;
    frameMatrix.m[2][2] = forward.z;
    // Scale and rotation only; the position is handed over as the shadow target and is not part of
    // this matrix.
    const Matrix world = plat::math::MatrixMultiply(render.m_matModelScale, frameMatrix);
    float extentX = 0.0f;
    float extentY = 0.0f;
    for (int32_t p = 0; p < model.m_nPartCount && p < kMonsterMaxParts; ++p) {
        if (C3DCMesh* mesh = model.m_pMeshes[static_cast<size_t>(p)].get()) {
            // The same two extents go through all the parts, so the pass is sized for the whole
            // model and not for a single part.
            mesh->MeasureExtent(&animation, extentX, extentY, lightView, world);
        }
    }
    if (!g_ProjectionShadow.BeginShadowPass(extentX, extentY)) {
        return 0;
    }
    for (int32_t p = 0; p < model.m_nPartCount && p < kMonsterMaxParts; ++p) {
        C3DCMesh* mesh = model.m_pMeshes[static_cast<size_t>(p)].get();
        if (mesh == nullptr) {
            continue;
        }
        if (withTextures) {
            if (CTexture* texture = model.m_pTextures[static_cast<size_t>(p)].get()) {
                texture->Apply();
            }
        }
        // This call measures as well, but the pass is already sized, so the values are thrown
        // away.
        float x = 0.0f;
        float y = 0.0f;
        mesh->SkinSoftwareMeasured(&animation, x, y, lightView, world);
        mesh->DrawSoftwareSkinned(*device);
    }
    g_ProjectionShadow.EndShadowPass();
    g_ProjectionShadow.ApplyProjection();
    return 1;
}

unsigned CMonster::RenderShadow() {
    CAniData* animation = MotionAnimation(motion);
    if (animation == nullptr) {
        return 0;
    }
    // The pose is stored in the model's animation and not in the monster, so it is sampled again
    // here. A running blend is left out: the shadow shows the current motion alone.
    animation->Sample(frame);
    return DrawModelShadow(*model, *animation, position, facing, up, false);
}

// Without a record the system keeps the scale and height it was created with. For row 297 a record
// height of 1.5 becomes 3.5.
void CMonster::PlaceEffect(CParticleSystem& system, int row) const {
    const MONSTER_INFO* info = GetInfo();
    if (info == nullptr) {
        return;
    }
    system.m_bScale = 1;
    system.m_fScale = info->EffectSize3D;
    system.m_bFixedHeight = 1;
    system.m_fFixedHeight = info->EffectHeight3D + (row == kRowRaisedEffect ? 2.0f : 0.0f);
}

// Shared by list effects and the model's own effects, which differ in two hooks: adjust changes an
// entry before its system is created, finish sets up the new system. PlaceEffect runs after
// finish, so the record's scale and height have the last word.
template <typename AdjustEntry, typename FinishSystem>
void CMonster::StartEffect(CEffectData& file, int effectId, int row, AdjustEntry adjust,
                           FinishSystem finish) {
    int32_t count = 0;
    const EFFECT_ENTRY* entries = file.GetEffect(effectId, count);
    if (entries == nullptr || file.m_TemplateCount == 0) {
        return;
    }
    SEffectAttach attach;
    attach.row = row;
    attach.position = position;
    attach.direction = facing;
    attach.up = up;
    for (int32_t i = 0; i < count; ++i) {
        if (effects.Size() > static_cast<size_t>(kMaxEffects)) {
            continue;
        }
        // A copy, so that adjust does not change the entry stored in the effect file, which is
        // used again at the next start.
        EFFECT_ENTRY entry = entries[i];
        adjust(entry);
        std::unique_ptr<CParticleSystem> system = CreateAttachedSystem(file, entry, attach);
        if (!system) {
            break;
        }
        finish(*system);
        PlaceEffect(*system, row);
        // From here the effect list owns the system; the destructor frees what is still in it.
        effects.Add(system.release());
    }
}

void CMonster::AttachEffect(int row, int effectId, int forever) {
    if (!EffectsOn() || row == kRowNeverAttached) {
        return;
    }
    CEffectData* file = GetEffectListRow(row);
    if (file == nullptr) {
        return;
    }
    StartEffect(
        *file, effectId, row, [](EFFECT_ENTRY&) {},
        [forever](CParticleSystem& system) { system.m_bEmitForever = forever; });
}

// Finds the effect file through the table of named effects; an unknown name or a record without a
// file does nothing. Row 0 keeps RenderEffects from taking the effect for one of the model's own.
void CMonster::AttachEffectByName(const char* name, int effectId) {
    if (!EffectsOn() || name == nullptr) {
        return;
    }
    const auto* record = g_ExcelXmlData.GetEffectData(name);
    if (record == nullptr || record->effect == nullptr) {
        return;
    }
    SEffectAttach attach;
    attach.row = 0;
    attach.name = name;
    attach.position = position + Vec3{record->MobXpos, record->MobYpos, record->MobZpos};
    attach.direction = facing;
    attach.up = up;
    attach.limit = static_cast<size_t>(kMaxEffects);
    ::AttachEffect(*record->effect, effectId, attach, effects);
}

// Plays effect 0 of the file in that slot; an empty slot does nothing. Update uses slot 4 for the
// appearance, Die uses slot 3.
void CMonster::PlayModelEffect(int slot) {
    if (!ModelLoaded() || !EffectsOn() || slot < 0 || slot >= kMonsterEffectCount) {
        return;
    }
    CEffectData* file = model->m_pEffects[static_cast<size_t>(slot)].get();
    if (file == nullptr) {
        return;
    }
    const float delayFactor = EffectDelayFactor(speedClass);
    // Read here and captured by value, so the systems keep the mark of the speed class they were
    // started in: class 3 gives 13.
    const auto speedMark = static_cast<uint8_t>(speedClass + 10);
    StartEffect(
        *file, 0, kModelEffectRowBase + slot,
        [delayFactor](EFFECT_ENTRY& entry) { entry.startDelay *= delayFactor; },
        [speedMark](CParticleSystem& system) { system.m_bySpeedClass = speedMark; });
}

const char* MonsterName(const CMonster& monster) {
    const MONSTER_INFO* info = monster.GetInfo();
    if (info != nullptr && info->name != nullptr) {
        return info->name;
    }
    return GetMsg(5009);
}

// Lands the one waiting hit. It is called from the middle of the attack motion and again on death,
// so a monster killed during its swing still deals it; hitPending keeps it from counting twice.
void CMonster::ApplyPendingHit() {
    if (hitPending == 0) {
        return;
    }
    CCharacter* target = g_WorldMgr.FindCharacter(attackTarget);
    // hitPending stays set when the target is not found, so a later call can try again.
    if (target == nullptr) {
        return;
    }
    SubtractCharacterPoints(0, attackTarget, pendingHp);
    SubtractCharacterPoints(2, attackTarget, pendingSp);
    SubtractCharacterPoints(1, attackTarget, pendingMp);
    const char* name = MonsterName(*this);

    hp += pendingHeal;
    if (pendingHeal != 0) {
        ShowHitNumber(0, position, height, pendingHeal, 0, kHitColourHeal);
        // Cleared at once so that the next hit does not heal the monster by the same amount again.
        pendingHeal = 0;
    }

    ReportHitOnCharacter(*target, name, pendingHp, hitKind);
    ShowHitNumber(target->objectId,
                  Vec3{target->position[0], target->position[1], target->position[2]}, -1.0f,
                  pendingHp, hitKind, 0);
    StartCharacterDeath(*target);
    if (hitKind != 3) {
        InterruptCasting(*target);
    }
    if (hitKind == 0 || hitKind == 1) {
        // The spark and sound sit 0.3 before the target on the monster's side: a target at x 5 hit
        // along (1, 0, 0) gives x 4.7.
        const Vec3 at = Vec3{target->position[0], target->position[1], target->position[2]} -
                        targetFacing * 0.3f;
        PlayHitSound(at, hitKind);
        ReactCharacterToHit(*target);
        SpawnHitSpark(hitKind, at, targetFacing, up);
    }
    hitPending = 0;
    // Kind 2 causes neither sound nor spark, so it is the resting value until the next hit is set.
    hitKind = 2;
}

// Sets the motion directly instead of through AskMotion, which would drop the request during a
// blend. With a model that is still loading it returns before the sound and the waiting hit.
void CMonster::StartDeathMotion() {
    action = kMonsterActionDead;
    blending = 0;
    motion = kMonsterDying;
    frame = 0.0f;
    if (model != nullptr) {
        if (!model->IsLoaded()) {
            return;
        }
        g_SoundManager.PlaySoundById(plat::SoundVector{position.x, position.y, position.z},
                                     static_cast<uint32_t>(modelIndex + 255), 10.0f, 3);
    }
    ApplyPendingHit();
}

// Returns 0 when the monster is not marked as dying, 1 when it is already dead and 2 when its
// death starts with this call. Effect, motion and kill message belong to the last case, so
// repeated calls do not play them again.
int CMonster::Die() {
    if (dying == 0) {
        return 0;
    }
    ApplyPendingHit();
    if (action == kMonsterActionDead) {
        return 1;
    }
    if (GetInfo() != nullptr) {
        PlayModelEffect(3);
    }
    action = kMonsterActionDead;
    StartDeathMotion();
    ShowKillMessage();
    return 2;
}

// Reports kills by the player and by party members; those of other characters stay silent. The
// names have to be in the message parameters before the chat message is added.
void CMonster::ShowKillMessage() {
    if (killerKind == 1) {
        CCharacter* killer = g_WorldMgr.FindCharacter(killerId);
        if (killer != nullptr && GetInfo() != nullptr) {
            CopyAnsiToWide(killer->name.c_str(), g_MsgParams.ParamP);
            CopyAnsiToWide(MonsterName(*this), g_MsgParams.ParamT);
            if (killerId == g_GameData.m_CharId) {
                AddChatMsg(3, 19, 1);
            } else if (g_GameData.IsPartyMember(killerId)) {
                AddChatMsg(4, 19, 6);
            }
        }
    }
    // Marks the kill as reported, so a second call shows nothing.
    killerKind = 255;
}

// Writes the state to the chat for inspection. The predicted location and direction are the
// targets that Update moves toward.
void CMonster::DumpInfo() {
    constexpr int32_t kType = 41;
    constexpr int32_t kOverride = 54;
    char line[256];
    auto add = [&](const char* text) { AddChatLine(text, kType, kOverride); };
    add("----Monster info----");
    std::snprintf(line, sizeof line, "ID: %d", monsterId);
    add(line);
    std::snprintf(line, sizeof line, "world ID: %lu", static_cast<unsigned long>(objectId));
    add(line);
    std::snprintf(line, sizeof line, "current health: %d", hp);
    add(line);
    std::snprintf(line, sizeof line, "maximum health: %d", maxHp);
    add(line);
    std::snprintf(line, sizeof line, "location: %f %f %f", position.x, position.y, position.z);
    add(line);
    std::snprintf(line, sizeof line, "direction: %f %f %f", facing.x, facing.y, facing.z);
    add(line);
    std::snprintf(line, sizeof line, "predicted location: %f %f %f", targetPosition.x,
                  targetPosition.y, targetPosition.z);
    add(line);
    std::snprintf(line, sizeof line, "predicted direction : %f %f %f", targetFacing.x,
                  targetFacing.y, targetFacing.z);
    add(line);
    std::snprintf(line, sizeof line, "targeted PCs : %d", static_cast<int>(attackTarget));
    add(line);
    std::snprintf(line, sizeof line, "action : %d", action);
    add(line);
    add("-------------------");
}

// The matrix is in model space, without the world matrix. The pointer leads into the animation
// last drawn: null before the first draw, changed by the next sampling and not to be kept once the
// model is dropped.
const Matrix* CMonster::GetBoneMatrix(int bone) const {
    if (currentAnimation == nullptr || bone < 0 || bone >= currentAnimation->m_nBoneCount ||
        static_cast<size_t>(bone) >= currentAnimation->m_Bones.size()) {
        return nullptr;
    }
    return &currentAnimation->m_Bones[static_cast<size_t>(bone)].current;
}

uint32_t CMonster::AttackSoundId(int variant) const {
    return ModelLoaded() ? model->SoundId(variant) : 0;
}

// An attacking monster only shakes, so its swing and the waiting hit go on. Otherwise the reaction
// starts at once without a blend, and fidgeting keeps Update from asking for idle while the
// monster stands.
void CMonster::PlayHitReaction() {
    shakeTime = 0.3f;
    if (action == kMonsterActionAttacking) {
        return;
    }
    fidgeting = 1;
    previousAction = 0;
    action = 0;
    blending = 0;
    motion = kMonsterHitReaction;
    frame = 0.0f;
}
