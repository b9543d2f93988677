// The models a character owns besides its ride: a shape that replaces the whole body, the pet
// of slot 14 that follows it and the wings of slot 16 worn on its back.

#include <cmath>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "effect/shadow.h"
#include "model/animation.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/entity/character.h"
#include "world/entity/companion.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

// Runs up to three extra CMonster models for a character: shapeModel, pet and wings. Each setter
// drops the old model and loads a new one by monster id; PlaceCompanion then positions a pet or
// wings from the owner, while a shape is placed when it is drawn. UpdateShape drives its model
// from the character's state and writes the outcome back, sharing LandModelHit and StepModelIdle
// with the ride. The wings are drawn from a bone of the owner's skeleton, so the caller has to
// pass that skeleton in.
constexpr uint16_t kPetMonsterBase = 4000;
constexpr int kPetMoveClass = 4;
constexpr int kWingsSlot = 16;
constexpr int32_t kDefaultWingBone = 4;
constexpr float kBlendRate = 30.0f;
constexpr float kBlendFrames = 5.0f;
constexpr float kWingShadowSize = 0.5f;

// A pet or wings model placed by its owner: on the character select exactly on the figure,
// elsewhere one unit behind it; its info row's size and hit points; idle once loaded.
void PlaceCompanion(CMonster& model, const CCharacter& owner) {
    if (const MONSTER_INFO* info = model.GetInfo()) {
        model.hp = static_cast<int32_t>(info->hp);
        model.maxHp = static_cast<int32_t>(info->hp);
        model.moveClass = owner.moveSpeed;
    }
    const plat::math::Vec3 facing{owner.direction[0], owner.direction[1], owner.direction[2]};
    model.facing = facing;
    model.up = {owner.up[0], owner.up[1], owner.up[2]};
    if (g_SceneState == kSceneCharacterSelect) {
        model.position = {owner.position[0], owner.position[1], owner.position[2]};
        model.targetPosition = {owner.targetPosition[0], owner.targetPosition[1],
                                owner.targetPosition[2]};
        model.targetFacing = {owner.moveDirection[0], owner.moveDirection[1],
                              owner.moveDirection[2]};
    } else {
        // The facing is scaled to length 1, so the offset is one unit whatever its length: a
        // facing of (0, 0, 2) puts the model at the owner's z minus 1. A zero facing gives no
        // offset and avoids dividing by zero.
        const float length =
            std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
        const plat::math::Vec3 back =
            length > 0.0f
                ? plat::math::Vec3{facing.x / length, facing.y / length, facing.z / length}
                : plat::math::Vec3{};
        model.position = {owner.position[0] - back.x, owner.position[1] - back.y,
                          owner.position[2] - back.z};
    }
    if (model.ModelLoaded()) {
        model.RequestMotion(kMonsterIdle);
    }
}

}  // namespace

uint16_t CompanionMonsterId(const ITEM_INFO& item) {
    // An item image of 12 gives monster id 4012.
    return static_cast<uint16_t>(kPetMonsterBase + item.image);
}

// ---- Shape.

bool CCharacter::SetShapeModel(uint32_t monsterId, int flag) {
    auraEffects.DeleteAll();
    auraEffects2.DeleteAll();
    delete shapeModel;
    shapeModel = new CMonster();
    shapeState = 0;
    // A zero flag leaves shapeFlag as it was and does not clear it.
    if (flag != 0) {
        shapeFlag = 1;
    }
    shapeModel->LoadType(static_cast<uint16_t>(monsterId));
    shapeModel->speedClass = attackSpeed;
    shapeModel->moveClass = moveSpeed;
    return true;
}

void CCharacter::ClearShapeModel() {
    delete shapeModel;
    shapeModel = nullptr;
    state = 0;
    if (motionLock != 0) {
        return;
    }
    // Action 0 sends the ride model to idle; with no ride RideMotionFor returns false and the
    // character's own body goes to idle.
    if (!RideMotionFor(0)) {
        RequestIdleOnce();
    }
}

bool CCharacter::ShapeMotionFor(int32_t action) {
    return RequestModelMotion(shapeModel, action);
}

bool CCharacter::UpdateShape() {
    if (shapeModel == nullptr) {
        return false;
    }
    CMonster& m = *shapeModel;
    if (!m.ModelLoaded()) {
        return true;
    }
    const float dt = g_fFrameElapsedTime;
    if (motionPending != 0) {
        // The blend counts 30 a second and must pass 5, about a sixth of a second: at 0.02 seconds
        // a frame it grows by 0.6 and changes over on the ninth.
        motionBlend += dt * kBlendRate;
        if (motionBlend > kBlendFrames) {
            motion = nextMotion;
            motionPending = 0;
            motionTime = 0.0f;
            // Handed over as it is: the shape's own requests already chose its motion.
            m.motion = motion;
            m.frame = 0.0f;
        }
    }

    if (state == 0) {
        shapeState = 0;
    }
    m.action = state == 1 ? 1 : state == 2 ? 2 : state == 4 ? 4 : 0;
    m.running = running;
    m.speedClass = attackSpeed;

    if (state == 2) {
        // Unlike the ride, a shape that lacks its current motion does not try the first attack: it
        // drops to idle and ends the attack. If idle is missing too, the state stays 2 and no hit
        // lands.
        if (!m.HasMotion(m.motion)) {
            if (m.HasMotion(kMonsterIdle)) {
                m.motion = kMonsterIdle;
                state = 0;
            }
        } else {
            LandModelHit(m);
        }
    } else if (state == 3 && m.motion != kMonsterAttack1 && m.blending == 0) {
        m.blendTime = 0.0f;
        m.blending = 0;
        m.frame = 0.0f;
        m.motion = kMonsterAttack1;
    }

    m.previousAction = 255;
    m.UpdateAnimation();
    m.fidgeting = 0;
    if (m.action == 0) {
        state = 0;
    }
    StepModelIdle();
    return true;
}

bool CCharacter::RenderShape() {
    if (shapeModel == nullptr) {
        return false;
    }
    CMonster& m = *shapeModel;
    m.position = {position[0], position[1], position[2]};
    m.facing = {direction[0], direction[1], direction[2]};
    m.up = {up[0], up[1], up[2]};
    m.alpha = alpha;
    m.Render(0);
    return true;
}

int CCharacter::RenderShapeShadow() {
    return shapeModel != nullptr && shapeModel->RenderShadow() != 0 ? 1 : 0;
}

// ---- Pet.

void CCharacter::SetPet(const ITEM_INFO* item) {
    // Null leaves the present pet in place. The type is loaded before PlaceCompanion looks for the
    // info row; when there is one, the owner's move speed replaces the class set here.
    if (item == nullptr) {
        return;
    }
    ReleasePetModel();
    pet = new CMonster();
    pet->LoadType(CompanionMonsterId(*item));
    pet->speedOverrideOn = 1;
    pet->moveClass = kPetMoveClass;
    PlaceCompanion(*pet, *this);
    AttachPetEffect(*item);
}

void CCharacter::AttachPetEffect(const ITEM_INFO& item) {
    if (pet == nullptr) {
        return;
    }
    switch (item.special) {
        case 212:
            pet->AttachEffect(305, 0, 0);
            break;
        case 213:
            pet->AttachEffect(306, 0, 0);
            break;
        case 214:
            pet->AttachEffect(307, 0, 0);
            break;
        default:
            break;
    }
}

void CCharacter::StepPetModel() {
    if (pet == nullptr) {
        return;
    }
    pet->moveClass = moveSpeed;
    // SetPet switched the speed override on, and this feeds it the owner's stepLength so that the
    // pet keeps pace.
    pet->speedOverride = stepLength;
    pet->UpdateAnimation();
    pet->Update();
}

void CCharacter::RenderPetModel() {
    if (pet == nullptr) {
        return;
    }
    // A translucent owner gives the pet a fixed 0.5 in place of the owner's alpha.
    pet->viewAlpha = IsTranslucent() ? 0.5f : alpha;
    pet->Render(0);
}

// ---- Wings.

void CCharacter::SetWings() {
    // Releasing first means that an empty slot, or an item whose arg10 is 0, takes the old wings
    // off and leaves none.
    ReleaseWingsModel();
    const ITEM_INFO* item =
        g_GameData.m_DataFile.GetItemInfo(equipType[kWingsSlot], equipTypeId[kWingsSlot]);
    if (item == nullptr || item->arg10 == 0) {
        return;
    }
    wings = new CMonster();
    wings->LoadType(static_cast<uint16_t>(item->arg10));
    wings->ownerRace = race;
    wings->ownerJob = job;
    wings->ownerSex = sex;
    PlaceCompanion(*wings, *this);
}

void CCharacter::UpdateWings() {
    if (wings == nullptr) {
        return;
    }
    CMonster& w = *wings;
    w.alpha = alpha;
    if (!w.ModelLoaded()) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    // While a blend runs the wing frame stands still; the next motion takes over once blendTime
    // passes 5.
    if (w.blending != 0) {
        w.blendTime += dt * kBlendRate;
        if (w.blendTime > kBlendFrames) {
            w.blending = 0;
            w.motion = w.nextMotion;
        }
        return;
    }
    const CAniData* animation = w.MotionAnimationOf(w.motion);
    if (animation == nullptr) {
        return;
    }
    // Under action 1 the rate grows with the move class: class 4 gives 50 frames a second.
    // Otherwise the attack table applies, with 30 for class 3.
    const float rate = w.action == 1 ? static_cast<float>(w.moveClass) * 10.0f + 10.0f
                                     : ModelAttackRate(w.speedClass);
    w.frame += dt * rate;
    if (w.frame > static_cast<float>(animation->m_nEndFrame)) {
        w.frame = 0.0f;
    }
}

bool CCharacter::GetWingMatrix(plat::math::Matrix& out, const CAniData* skeleton) const {
    WingPositionInfo placement{};
    // Without a table row for this race, job and sex the default bone 4 is used, and it is checked
    // against the skeleton like any other.
    const int32_t bone = g_ExcelXmlData.GetWingPosition(race, placement, job, sex)
                             ? placement.boneIndex
                             : kDefaultWingBone;
    // A table row may name a bone the skeleton does not have.
    if (skeleton == nullptr || bone < 0 || static_cast<size_t>(bone) >= skeleton->m_Bones.size()) {
        return false;
    }
    out = skeleton->m_Bones[static_cast<size_t>(bone)].current;
    return true;
}

void CCharacter::RenderWingsModel(const CAniData* skeleton) {
    if (wings == nullptr) {
        return;
    }
    wings->alpha = alpha;
    plat::math::Matrix attachment;
    if (!GetWingMatrix(attachment, skeleton)) {
        return;
    }
    CRenderDevice& render = CRenderDevice::Get();
    // The world matrix is copied before the wings are drawn and set again afterwards, so that what
    // follows is drawn with the owner's matrix and not the wings'.
    const plat::math::Matrix world = render.m_matWorld;
    wings->RenderAsWings(attachment);
    render.SetWorld(world);
    if (wings->action != kMonsterActionDead && g_Settings.VIDEO.SHADOW != 0 &&
        g_WorldMgr.isDungeon == 0 &&
        distanceToPlayer <= g_Settings.m_ViewDistance[kViewKindShadow] && visible != 0) {
        SShadowGround ground;
        ground.dungeon = g_WorldMgr.isDungeon;
        DrawRoundShadow(position[0], position[1] - 0.9f, position[2], kWingShadowSize, ground);
        render.ApplyWorld();
    }
}

// ---- Stops the world and chat handlers ask for.

void CCharacter::StopInPlace() {
    // ModelMotionFor has no rule for 91, so a model given this request goes to idle.
    constexpr unsigned kRestMotion = 91;
    if (motionLock == 0) {
        RequestMotion(kRestMotion);  // the shape or ride model takes it when there is one
    }
}

void CCharacter::ClearStopMotionStates() {
    skillMoving = 0;
    moving = 0;
    autoActionArmed = 0;
}

void CCharacter::DropFromBinding() {
    // The negative speed starts the fall at once. Clearing motionPending along with the motion
    // drops a queued change, which could otherwise replace motion 0 a moment later.
    verticalSpeed = -2.98f;
    jumpState = 0;
    motion = 0;
    nextMotion = 0;
    motionPending = 0;
    motionTime = 0.0f;
    motionBlend = 0.0f;
}
