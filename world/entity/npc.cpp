/*
 * Moves, animates and draws an NPC with the monster models and motion slots. LoadType picks the
 * definition row and takes a reference on the model. Update then steps position and facing toward
 * their targets and asks for motions, and UpdateAnimation advances the frame and lands the pending
 * attack at the half-way point. Render samples the pose, draws it and refreshes titleHeight, which
 * places the title and the attached effects. Both follow the same motion, frame and blend fields,
 * and a motion request is refused while a blend runs, so steps that need a motion repeat their
 * request on later frames.
 */
#include "world/entity/npc.h"

#include <algorithm>
#include <cmath>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/render/text_texture.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "effect/weapon_effect.h"
#include "model/animation.h"
#include "model/monster_data.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/scene_engine_hooks.h"
#include "state/character_points.h"
#include "state/game_data.h"
#include "world/entity/creature_animation.h"
#include "world/entity/entity_hits.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"
#include "world/world_name_tags.h"

using plat::math::Vec3;

namespace {

// Slots 0 to 8, the range of MonsterMotion; a motion outside it counts as having no animation.
constexpr int32_t kMotionSlots = 9;
// Animation frames per second: a step of 0.05 s advances the frame by 1.5.
constexpr float kRate = 30.0f;
constexpr int32_t kNoQuestMarkMap = 60;
// tan(pi / 8): how steeply a quest mark climbs with the camera's distance.
constexpr float kMarkSlope = 0.3926990f;
// The title stands this many pixels above the name tag's top.
constexpr int kTitleRise = 15;

bool IsSmallFigure(uint8_t type, uint16_t typeId) {
    return type == 7 && (typeId == 541 || typeId == 542 || typeId == 543);
}

}  // namespace

// The idle timer starts 0, 1 or 2 seconds in the past at random, so NPCs created together need not
// share the same idle timing.
CNpc::CNpc() : idleTimer(plat::Milliseconds() - (plat::Rand() % 3) * 1000u) {}

CNpc::~CNpc() {
    effects.DeleteAll();
    boneEffects.clear();
    DropModel();
}

// Holding a model is not enough: an acquired list entry may still be unloaded, so code that reads
// animations or parts tests this first.
bool CNpc::ModelLoaded() const {
    return model != nullptr && model->IsLoaded();
}

// Gives back the one reference taken by Acquire. The pointer is cleared, so a second call does not
// release twice.
void CNpc::DropModel() {
    if (model != nullptr) {
        model->Release();
        model = nullptr;
    }
}

// The type chooses the table and typeId the row. Without a row the name, model index and move
// values stay as they were, and the rest still runs with them.
void CNpc::LoadType() {
    const CNPCFile& file = g_GameData.m_NpcFile;
    const std::string* rowName = nullptr;
    const uint32_t* values = nullptr;
    if (type == 1) {
        if (const NPC_TYPE1* row = file.GetNpcType1(typeId)) {
            rowName = &row->name;
            values = row->values;
        }
    } else if (type == 2) {
        if (const NPC_TYPE2* row = file.GetNpcType2(typeId)) {
            rowName = &row->name;
            values = row->values;
        }
    } else if (type >= 3 && type <= 13) {
        if (const NPC_TYPED* row = file.GetNpc(typeId, type)) {
            rowName = &row->name;
            values = row->values;
        }
    }
    if (rowName != nullptr) {
        // A long name is cut to leave room for the terminating zero.
        const size_t n = std::min(rowName->size(), sizeof name - 1);
        std::copy_n(rowName->data(), n, name);
        name[n] = 0;
        // The definition's values: model index, move distance, move time.
        modelIndex = static_cast<int32_t>(values[0]);
        moveDistance = static_cast<int32_t>(values[1]);
        moveTime = static_cast<int32_t>(values[2]);
    }
    hp = 100;
    maxHp = 100;
    DropModel();
    boneEffects.clear();
    if (type == 12) {
        pickHalfWidth = 1.0f;
    }
    // An NPC without a model gets a fixed title height here, because Render returns before it
    // could work one out from a model.
    if (modelIndex == kNoModel) {
        pickHalfWidth = 1.0f;
        titleHeight = 3.5f;
        hasModel = 0;
        return;
    }
    // Tells that the NPC has a model index, not that the model is there; ModelLoaded() answers
    // that.
    hasModel = 1;
    if (CMonsterModel* entry = NpcModelList().GetModel(modelIndex)) {
        model = entry->Acquire();
    }
}

void CNpc::SetModel(int index) {
    DropModel();
    // Background loading is off only for this lookup; the previous setting is put back afterwards,
    // so nothing between these lines may return early.
    const int32_t background = g_Settings.m_bBackgroundLoading;
    g_Settings.m_bBackgroundLoading = 0;
    if (CMonsterModel* entry = StripModelList().GetModel(index)) {
        model = entry->Acquire();
    }
    g_Settings.m_bBackgroundLoading = background;
}

// Returns 1 only when a new blend starts. A request for the motion already playing, or one made
// during a blend, is dropped and not queued.
int CNpc::RequestMotion(unsigned next) {
    if (!ModelLoaded() || motion == static_cast<int32_t>(next) || blending != 0) {
        return 0;
    }
    nextMotion = static_cast<int32_t>(next);
    blendTime = 0.0f;
    blending = 1;
    return 1;
}

void CNpc::Update() {
    const float dt = g_fFrameElapsedTime;
    if (IsGlowingGuard() && !weaponGlow) {
        weaponGlow = CWeaponEffectTable::CreateEffect(&g_WeaponEffectTable, 1);
    }
    // A dead NPC neither turns nor walks; UpdateAnimation holds its last pose and sinks it.
    if (action == 4) {
        RequestMotion(kMonsterDying);
        return;
    }
    // Distance covered this frame, with the move time in milliseconds: distance 2 in 1000 ms at dt
    // 0.02 gives 0.04.
    const float step =
        static_cast<float>(moveDistance) / (static_cast<float>(moveTime) * 0.001f) * dt;
    // No move time, or a distance of 0 or less: there is no walk, the NPC stands on its target.
    const bool canStep = std::isfinite(step) && step > 0.0f;
    const bool attacking = action == 2;

    if (!attacking) {
        // The facing slides toward its target by 4.5 units per second and snaps once a step would
        // come within 0.005 of it. At dt 0.02 the step is 0.09: a difference of 0.5 is stepped,
        // one of 0.05 is snapped. With no difference left the right side is negative, so the test
        // fails and the target is taken exactly.
        const Vec3 turn = targetFacing - facing;
        const Vec3 s = plat::math::Normalize(turn) * (4.5f * dt);
        if (plat::math::Length(s) < plat::math::Length(turn) - 0.005f) {
            facing = facing + s;
        } else {
            facing = targetFacing;
        }
        facing.y = 0.0f;
    }

    Vec3 way = targetPosition - position;
    // Height is left out, so a slope or a target at another height does not lengthen the way.
    way.y = 0.0f;
    const float left = plat::math::Length(way);
    const Vec3 s = plat::math::Normalize(way) * (running != 0 ? step * 4.0f : step);
    // A gap of 20 units or more is not walked; the NPC is put on its target at once.
    const bool far = left >= 20.0f;
    // An attacking NPC with way left stays where it is, since the step inside is skipped. Within
    // one step of the target, or too far from it, it is placed there even while attacking.
    if (canStep && plat::math::Length(s) < left - 0.005f && !far) {
        if (!attacking) {
            position = position + s;
            position.y = g_WorldMgr.GetGroundHeight(position.x, position.z);
            // The target takes the ground height too, so the final snap onto it does not jump up
            // or down.
            targetPosition.y = position.y;
            RequestMotion(running != 0 ? kMonsterRun : kMonsterWalk);
            action = 1;
            moving = 1;
        }
    } else {
        // Without the fidgeting test a standing NPC would ask for idle each frame and break off
        // its own fidget.
        if (!attacking && fidgeting == 0) {
            RequestMotion(kMonsterIdle);
            action = 0;
        }
        position = targetPosition;
        moving = 0;
    }

    // Type 8 is put on the ground every frame, also when standing, because the snap above copies
    // the target's own height.
    if (type == 8) {
        position.y = g_WorldMgr.GetGroundHeight(position.x, position.z);
        targetPosition.y = position.y;
    }

    if (IsGlowingGuard() && weaponGlow) {
        const plat::math::Matrix world =
            plat::math::MatrixTranslation(position.x, position.y, position.z);
        if (position.x > 0.0f) {
            weaponGlow->SetWorldMatrix(world);
            weaponGlow->Update();
        }
    }
}

void CNpc::UpdateAnimation() {
    if (!ModelLoaded()) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    // While this returns true the frame, the pending hit and the fidget all wait.
    if (StepMotionBlend(*this, dt)) {
        return;
    }
    const CAniData* animation =
        motion >= 0 && motion < kMotionSlots ? model->GetAnimation(motion) : nullptr;
    // Without an animation there is no half-way point to wait for, so the hit lands now.
    if (animation == nullptr) {
        ApplyPendingHit();
        RequestMotion(kMonsterIdle);
        action = 0;
        return;
    }
    const float frames = static_cast<float>(animation->m_nEndFrame);
    if (action == 2) {
        // Tested before the frame advances, so only the step that crosses the middle passes. With
        // 40 frames and a step of 1.5, going from 19 to 20.5 crosses 20 and applies the hit.
        const float half = frames * 0.5f;
        if (frame < half && frame + dt * kRate >= half) {
            ApplyPendingHit();
        }
    }
    frame += dt * kRate;
    if (frame > frames) {
        switch (motion) {
            case kMonsterAttack1:
            case kMonsterAttack2:
            case kMonsterAttack3:
            case kMonsterHitReaction:
            case kMonsterFidget:
                // These motions play once and blend back to idle; walk, run and idle reach the
                // default case and start over.
                RequestMotion(kMonsterIdle);
                action = 0;
                break;
            case kMonsterDying:
                // The last frame is held while deadTime counts from the end of the motion; after 3
                // seconds the body sinks one unit per second.
                frame = frames;
                deadTime += dt;
                if (action == 4 && deadTime > 3.0f) {
                    position.y -= dt;
                }
                return;
            default:
                frame = 0.0f;
                break;
        }
    }
    StepIdleFidget(*this, 0, [this] { RequestMotion(kMonsterFidget); });
}

void CNpc::RemoveFinishedEffects() {
    if (!EffectsOn()) {
        return;
    }
    StepAttachedEffects(effects);
}

void CNpc::Render() {
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    if (!ModelLoaded()) {
        return;
    }
    const bool small = IsSmallFigure(type, typeId);
    const float objectScale = small ? 0.2f : 1.0f;
    // Model height 1.7 gives 2.0, a small figure 0.4 and type 12 1.0. Effects and title read this
    // value, so it changes only when the NPC is rendered with a loaded model.
    titleHeight = model->m_fHeight + 0.3f;
    if (small) {
        titleHeight *= 0.2f;
    } else if (type == 12) {
        titleHeight *= 0.5f;
    }
    CAniData* animation =
        motion >= 0 && motion < kMotionSlots ? model->GetAnimation(motion) : nullptr;
    CAniData* next = nullptr;
    if (animation != nullptr && blending != 0) {
        next = nextMotion >= 0 && nextMotion < kMotionSlots ? model->GetAnimation(nextMotion)
                                                            : nullptr;
        // A blend needs both animations; a missing target is handled like a missing current one.
        if (next == nullptr) {
            animation = nullptr;
        }
    }
    if (animation == nullptr) {
        ApplyPendingHit();
        RequestMotion(kMonsterIdle);
        action = 0;
        return;
    }
    if (next != nullptr) {
        animation->SampleBlend(blendTime, frame, next);
    } else {
        animation->Sample(frame);
    }

    CRenderDevice& render = CRenderDevice::Get();
    SetScaleMatrix(render.m_matModelScale, objectScale, objectScale, objectScale);
    render.SetWorldOriented(facing, up, position);
    render.ApplyWorld();
    plat::gfx::IDevice* device = render.GetDevice();
    if (device != nullptr) {
        device->SetFVF(plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1);
        device->SetRenderState(RenderState::AlphaTestEnable, 1u);
        const uint8_t opacity = model->m_byOpacity;
        if (opacity != 255 || viewAlpha < 1.0f) {
            // The lower of view alpha and model opacity wins. Opacity 128 is about 0.5: at view
            // alpha 1.0 the factor is 128, at 0.3 it is 76. Opacity 0 does not hide the model; the
            // view alpha alone counts then.
            uint32_t factor = static_cast<uint32_t>(std::clamp(viewAlpha, 0.0f, 1.0f) * 255.0f);
            if (opacity != 0 && opacity != 255 && opacity / 255.0f < viewAlpha) {
                factor = opacity;
            }
            // The factor goes into the alpha byte over white, and stage 0 multiplies the texture's
            // alpha by it.
            device->SetRenderState(RenderState::TextureFactor, factor << 24 | 0x00FFFFFFu);
            device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
            device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
            device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::TFactor);
            device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
        } else {
            device->SetRenderState(RenderState::AlphaBlendEnable, 0u);
        }
        model->DrawParts(animation, *device);
        // Stage 0 goes back to the texture's alpha alone, so later draws do not inherit this NPC's
        // fade.
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    }
    // The model scale belongs to the shared device; left at 0.2 it would carry over to whatever
    // uses it next.
    SetScaleMatrix(render.m_matModelScale, 1.0f, 1.0f, 1.0f);
    render.SetWorldIdentity();
    if (IsGlowingGuard() && weaponGlow) {
        weaponGlow->Render();
    }
}

int CNpc::RenderShadow() {
    if (!ModelLoaded()) {
        return 0;
    }
    CAniData* animation =
        motion >= 0 && motion < kMotionSlots ? model->GetAnimation(motion) : nullptr;
    if (animation == nullptr) {
        return 0;
    }
    // Samples the current motion only, so during a blend the shadow does not show the mixed pose.
    animation->Sample(frame);
    return static_cast<int>(DrawModelShadow(*model, *animation, position, facing, up, true));
}

void CNpc::AttachEffect(int row, int effectId) {
    if (!EffectsOn()) {
        return;
    }
    CEffectData* file = GetEffectListRow(row);
    if (file == nullptr) {
        return;
    }
    SEffectAttach attach;
    attach.row = row;
    attach.position = position + Vec3{0.0f, titleHeight + 0.5f, 0.0f};
    attach.direction = facing;
    attach.up = up;
    attach.limit = static_cast<size_t>(kMaxEffects);
    ::AttachEffect(*file, effectId, attach, effects);
}

// Grows with distance beyond 10 units: at 60 it is 50 x 0.414 x 0.04, about 0.83, with a title and
// about 0.21 without. Nearer than 10 it is negative and lowers the mark.
float CNpc::QuestMarkLift(float cameraDistance) const {
    const float f = HasTitle() ? 0.04f : 0.01f;
    return (cameraDistance - 10.0f) * std::tan(kMarkSlope) * f;
}

void CNpc::RenderEffects() {
    if (!EffectsOn()) {
        return;
    }
    const CRenderDevice& render = CRenderDevice::Get();
    const float cameraDistance = plat::math::Length(render.m_vEyePt - position);
    for (CParticleSystem* system : effects) {
        // Each system is placed anew every frame, so effects follow a walking NPC; only the quest
        // mark row gets the distance lift.
        Vec3 at = position + Vec3{0.0f, titleHeight + 0.5f, 0.0f};
        if (system->m_nRow == kQuestMarkRow) {
            at.y += QuestMarkLift(cameraDistance);
        }
        system->m_vPosition = at;
        system->Render();
    }
}

void CNpc::UpdateQuestMark() {
    uint16_t questKey = 0;
    questMark = 0;
    const auto& ask = GetSceneEngineHooks().gameState.GetNpcQuestState;
    if (ask && type >= 1 && type <= 13) {
        SNpcQuestState state;
        if (ask(type, typeId, state)) {
            questMark = state.state;
            questKey = state.value16;
        }
    }
    // Clears every attached effect, not just the old mark, so repeated calls do not pile marks up.
    // questMark is already set by now and stays valid where no mark is shown.
    effects.DeleteAll();
    if (g_GameData.m_MapId == kNoQuestMarkMap || g_SceneState != kSceneInGame) {
        return;
    }
    // An event mark takes precedence over the quest marks; the bound keeps the key inside the
    // table.
    if (questKey < kWeaponEffectRows && g_EventEffectTable.m_Rows[questKey]) {
        AttachEffect(kEventMarkRow, 4);
    } else if (questMark == 1) {
        AttachEffect(kQuestMarkRow, 1);
    } else if (questMark == 2) {
        AttachEffect(kQuestMarkRow, 0);
    }
}

// True for types 1 to 6, 8, 11 and 13. It also picks the steeper quest mark lift.
bool CNpc::HasTitle() const {
    return type >= 1 && type <= 13 && type != 7 && type != 9 && type != 10 && type != 12;
}

// The first call with a text only builds the texture and returns 0; drawing starts with the next
// call. The texture is then reused, so the text is not asked for again.
int CNpc::RenderTitle() {
    CRenderDevice& render = CRenderDevice::Get();
    if (titleTexture) {
        // Over the name tag: from the same point at the title height, 15 pixels higher.
        TagScreenPoint at;
        if (!ProjectTagAnchor(g_WorldMgr, position + Vec3{0.0f, titleHeight, 0.0f}, at)) {
            return 0;
        }
        DrawTextTexture(*titleTexture, at.x - titleHalfWidth, at.y - kTitleRise, at.depth,
                        kTitleColour);
        return 1;
    }
    if (!HasTitle()) {
        return 0;
    }
    const std::string text = g_GameData.GetNpcTitleText(type, typeId);
    if (text.empty() || !render.m_pTextTextureContext) {
        return 0;
    }
    titleTexture = CreateTextTexture(text.c_str(), *render.m_pTextTextureContext);
    titleHalfWidth = GetTextWidth(text.c_str()) / 2;
    return 0;
}

uint32_t CNpc::AttackSoundId() const {
    return ModelLoaded() ? model->SoundId(0) : 0;
}

// Lands the stored attack result on a character or a monster. Clearing hitPending at the end makes
// it count once, though both the animation step and Render may call this.
void CNpc::ApplyPendingHit() {
    if (hitPending == 0) {
        return;
    }
    if (hitOnCharacter != 0) {
        CCharacter* target = g_WorldMgr.FindCharacter(attackTarget);
        if (target == nullptr) {
            return;
        }
        SubtractCharacterPoints(0, attackTarget, pendingDamage);
        ReportHitOnCharacter(*target, name, pendingDamage, hitKind);
        const Vec3 at{target->position[0], target->position[1], target->position[2]};
        ShowHitNumber(target->objectId, at, -1.0f, pendingDamage, hitKind, 0);
        StartCharacterDeath(*target);
        if (hitKind != 3) {
            InterruptCasting(*target);
        }
        // Kinds 0 and 1 get the sound, the reaction and the spark; other kinds show only the
        // number.
        if (hitKind == 0 || hitKind == 1) {
            PlayHitSound(at, hitKind);
            ReactCharacterToHit(*target);
            SpawnHitSpark(hitKind, at, facing, up);
        }
    } else {
        CMonster* target = g_WorldMgr.FindMonster(attackTarget);
        if (target == nullptr) {
            return;
        }
        target->hp -= pendingDamage;
        ShowHitNumber(0, target->position, target->height, pendingDamage, hitKind, 0);
        // The damage is already off its hp here. A result of 2 means it died by this hit, and it
        // is then turned to face the NPC instead of playing the hit reaction.
        const int died = target->Die();
        if (died == 2) {
            Vec3 toNpc = position - target->position;
            toNpc.y = 0.0f;
            // An NPC standing exactly on the monster gives no direction, so the old facing is
            // kept.
            if (plat::math::Length(toNpc) > 0.0f) {
                target->facing = plat::math::Normalize(toNpc);
            }
        } else if (hitKind == 0 || hitKind == 1) {
            target->PlayHitReaction();
        }
        if (hitKind == 0 || hitKind == 1) {
            PlayHitSound(target->position, hitKind);
            // The spark appears one facing length ahead of the NPC and 0.9 up, not at the
            // monster's position.
            SpawnHitSpark(hitKind, position + facing + Vec3{0.0f, 0.9f, 0.0f}, facing, up);
        }
    }
    hitPending = 0;
    hitKind = 2;
}
