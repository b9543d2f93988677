// The character's per-frame step: the motion state machine over the action list, the attack's
// swing and hit frames, footsteps, ripples, run dust, idle fidgets, the end rules of the
// animations and the corpse left when the dying motion ends.

#include <cmath>
#include <memory>
#include <new>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/sound/sound_manager.h"
#include "model/action_list.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr float kSoundRange = 10.0f;
constexpr float kFramesPerSecond = 30.0f;
// At 30 frames a second a change of motion takes about a sixth of a second.
constexpr float kBlendFrames = 5.0f;
constexpr uint32_t kFidgetMs = 10000;
constexpr uint32_t kRunEffectMs = 1000;
constexpr uint32_t kRunDustMs = 101;

// Frames per second by speed index; index 5, where attack speed and weapon speed are equal, is the
// normal 30.
constexpr float kAttackRates[11] = {15, 18, 21, 24, 27, 30, 34, 38, 42, 45, 50};

bool InRange(int32_t m, int32_t first, int32_t last) {
    return m >= first && m <= last;
}

// The frame of an attack motion at which its swing sounds; 0 for motions without one.
float SwingFrame(int32_t m) {
    // These are the attack motions, each group numbered just before the hit stance of its weapon
    // in HitStanceFor: 24 to 27 before 28, 35 to 38 before 39, 31 before 32.
    if (InRange(m, 24, 27) || InRange(m, 35, 38) || InRange(m, 42, 45) || InRange(m, 60, 61) ||
        InRange(m, 65, 68) || InRange(m, 72, 75) || InRange(m, 79, 82)) {
        return 9.0f;
    }
    if (m == 31) {
        return 1.0f;
    }
    if (InRange(m, 49, 52)) {
        return 11.0f;
    }
    if (m == 56) {
        return 12.0f;
    }
    return 0.0f;
}

// Apart from 2, each of these follows directly on a hit stance of HitStanceFor, such as 28 and 29
// or 39 and 40. A new weapon stance needs its run motion added here, or its run has no footsteps.
bool IsRunMotion(int32_t m) {
    switch (m) {
        case 2:
        case 29:
        case 33:
        case 40:
        case 47:
        case 54:
        case 58:
        case 63:
        case 70:
        case 77:
        case 84:
            return true;
        default:
            return false;
    }
}

// The two footstep frames of a motion; false for motions without steps. `second` picks the
// column of the second body of race 4.
bool FootstepFrames(int32_t m, bool second, float& a, float& b) {
    struct Pair {
        float a, b;
    };
    Pair first{}, other{};
    if (m == 1) {
        first = {8, 24};
        other = {21, 41};
    } else if (IsRunMotion(m)) {
        first = {9, 20};
        // The two frames need not be in order, because the caller tests each one separately.
        other = {22, 6};
    } else if (m == 3) {
        first = {11, 28};
        other = {34, 13};
    } else if (m == 4 || m == 5) {
        first = {11, 25};
        other = {21, 42};
    } else {
        return false;
    }
    const Pair& p = second ? other : first;
    a = p.a;
    b = p.b;
    return true;
}

// True when `frame` lies in (from, from + step].
bool Crosses(float from, float step, float frame) {
    return from < frame && frame <= from + step;
}

// A hit frame outside this range means that the animation has no such hit.
bool ValidHitTime(float t) {
    return t > 0.0f && t < 500.0f;
}

plat::SoundVector SoundAt(const float p[3]) {
    return {p[0], p[1], p[2]};
}

const ITEM_INFO* MainWeaponInfo(const CCharacter& c) {
    if (c.equipType[kWeaponSlot] == 0) {
        return nullptr;
    }
    return g_GameData.m_DataFile.GetItemInfo(c.equipType[kWeaponSlot], c.equipTypeId[kWeaponSlot]);
}

uint8_t MainWeaponGroup(const CCharacter& c) {
    return GetItemTypeGroup(c.equipType[kWeaponSlot]);
}

// The attack's frames per second from the attack speed against the weapon's speed.
float AttackRate(const CCharacter& c) {
    uint8_t index = 5;
    if (const ITEM_INFO* info = MainWeaponInfo(c)) {
        index = static_cast<uint8_t>(c.attackSpeed - info->speed + 5);
    }
    if (index <= 10) {
        return kAttackRates[index];
    }
    return index == 255 ? 30.0f : 50.0f;
}

// The frames per second of a walk or run by the move class; 0 leaves the frame where it is.
float MoveRate(uint8_t moveSpeed) {
    switch (moveSpeed) {
        case 0:
            return 24.0f;
        case 1:
            return 27.0f;
        case 2:
            return 30.0f;
        case 3:
            return 33.0f;
        case 4:
            return 36.0f;
        case 255:
            return 30.0f;
        default:
            return 0.0f;
    }
}

}  // namespace

// While transformed, a ranged weapon counts only if shapeFlag or shapeState is set. StepAttack
// uses the answer to leave out the hit frames of ranged attackers.
bool CCharacter::IsRangedAttacker() const {
    const uint8_t group = MainWeaponGroup(*this);
    const bool ranged = group == 11 || group == 13 || group == 14;
    return ranged && (shapeModel == nullptr || shapeFlag != 0 || shapeState != 0);
}

// Asks for a motion and returns 0 when the request is refused. A shape or ride handles it in place
// of the body. For the body the first request wins: while one is blending, others are dropped, so
// code that must replace it writes the motion fields itself, as StartSkillStance does.
int CCharacter::RequestMotion(unsigned next) {
    const int32_t m = static_cast<int32_t>(next);
    // A dying or dead character accepts nothing but the dying motion.
    if (motionLock != 0 && m != 9) {
        return 0;
    }
    if (shapeModel != nullptr) {
        ShapeMotionFor(m);
        return 1;
    }
    if (rideModel != nullptr) {
        return RideMotionFor(m) ? 1 : 0;
    }
    if (m == motion || motionPending != 0) {
        return 0;
    }
    nextMotion = m;
    motionBlend = 0.0f;
    motionPending = 1;
    return 1;
}

// Puts the character straight into the last frame of motion 9 and locks it as dead. Without a
// ready appearance and an action list the end frame is unknown and motionTime stays as it was,
// which is why AddCorpseCopy calls this a second time.
void CCharacter::SetDeadPose() {
    state = 4;
    motion = 9;
    motionPending = 0;
    motionLock = 2;
    if (appearanceReady != 0 && actionList != nullptr) {
        if (CAniData* dying = actionList->GetAnimation(9)) {
            motionTime = static_cast<float>(dying->m_nEndFrame);
        }
    }
}

void CCharacter::PlaySwingSound() {
    // Kind 1 has its own sound group; other kinds draw one of two groups. The weapon's type group
    // picks the sound within it, and PlayWeaponHitSound works alike with the groups 13 to 15.
    const uint32_t group = hitEffectKind == 1 ? 12u : 10u + static_cast<uint32_t>(plat::Rand() % 2);
    g_SoundManager.PlaySoundById(SoundAt(position), group, kSoundRange, MainWeaponGroup(*this));
}

void CCharacter::PlayWeaponHitSound(const float point[3]) {
    const uint32_t group = hitEffectKind == 1 ? 15u : 13u + static_cast<uint32_t>(plat::Rand() % 2);
    g_SoundManager.PlaySoundById(SoundAt(point), group, kSoundRange, MainWeaponGroup(*this));
}

void CCharacter::PlayFootstep() {
    if (invisible != 0 || stealth != 0) {
        return;
    }
    uint32_t group = 0;
    // Dungeon floors and objects are tested before the height, so low ground there does not sound
    // like water. Elsewhere a height below 0.9 counts as water, and the rest goes by terrain kind,
    // from group 21 up.
    if (g_WorldMgr.isDungeon != 0 || onObject != 0) {
        group = 20;
    } else if (position[1] - 0.9f < 0.0f) {
        group = 19;
    } else {
        int32_t kind = 0;
        g_WorldMgr.terrain.GetGroundKind(position[0], position[2], kind);
        group = 21u + static_cast<uint32_t>(kind);
    }
    const uint32_t index = static_cast<uint32_t>(plat::Rand() % 3);
    g_SoundManager.PlaySoundById(SoundAt(position), group, kSoundRange, index);
}

void CCharacter::PlayRideStepSound() {
    if (mountStyle == 0) {
        return;
    }
    // The race picks the group and the ground picks the index, the reverse of a footstep, where
    // the ground picks the group. Each ground has three variants in a row: 6 to 8 for floors, 9 to
    // 11 for water.
    const uint32_t group = race + 40u;
    uint32_t index = 0;
    if (g_WorldMgr.isDungeon != 0 || onObject != 0) {
        index = 6u + static_cast<uint32_t>(plat::Rand() % 3);
    } else if (position[1] - 0.9f < 0.0f) {
        index = 9u + static_cast<uint32_t>(plat::Rand() % 3);
    } else {
        int32_t kind = 0;
        g_WorldMgr.terrain.GetGroundKind(position[0], position[2], kind);
        // The kind is used as an index into footstepKinds, so a value outside the table ends the
        // call without a sound.
        if (kind < 0 || kind >= CWorldMgr::kFootstepLayers) {
            return;
        }
        index = static_cast<uint32_t>(g_WorldMgr.footstepKinds[kind] + plat::Rand() % 3);
    }
    g_SoundManager.PlaySoundById(SoundAt(position), group, kSoundRange, index);
}

// Moves the climbing motion by hand, since Update returns before its own stepping while onLadder
// is set. The time wraps at both ends: with end frame 20, going back 0.5 from 0.2 lands on 20.
// Null means that nothing was moved.
CAniData* CCharacter::StepLadderAnimation(int forward) {
    if (appearanceReady == 0 || onLadder == 0 || actionList == nullptr) {
        return nullptr;
    }
    CAniData* animation = actionList->GetAnimation(motion);
    if (animation == nullptr) {
        return nullptr;
    }
    const float step = g_fFrameElapsedTime * kFramesPerSecond;
    const float end = static_cast<float>(animation->m_nEndFrame);
    if (forward != 0) {
        motionTime += step;
        if (motionTime > end) {
            motionTime = 0.0f;
        }
    } else {
        motionTime -= step;
        if (motionTime < 0.0f) {
            motionTime = end;
        }
    }
    return animation;
}

void CCharacter::UpdatePet() {
    if (pet == nullptr) {
        return;
    }
    if (g_SceneState == kSceneCharacterSelect) {
        // On the selection screen the pet stands at a fixed offset and does not follow.
        pet->position = {position[0] - 1.5f, position[1], position[2] + 1.0f};
        pet->targetPosition = pet->position;
    } else {
        const float dx = pet->position.x - position[0];
        const float dy = pet->position.y - position[1];
        const float dz = pet->position.z - position[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Two distances keep the pet from switching back and forth: it starts to run beyond 3
        // units and stops below 1.5. In between it goes on with what it was doing, toward the last
        // target set.
        if (distance > 3.0f) {
            petRunning = 1;
            // The target lies one direction length behind the owner, so the pet does not run into
            // him.
            pet->targetPosition = {position[0] - direction[0], position[1] - direction[1],
                                   position[2] - direction[2]};
            const plat::math::Vec3 to{pet->targetPosition.x - pet->position.x,
                                      pet->targetPosition.y - pet->position.y,
                                      pet->targetPosition.z - pet->position.z};
            const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            if (length > 0.0f) {
                pet->targetFacing = {to.x / length, to.y / length, to.z / length};
            }
            pet->RequestMotion(1);
        } else if (petRunning != 0 && distance < 1.5f) {
            petRunning = 0;
            pet->RequestMotion(6);
            // Setting the target to the present place ends the approach; otherwise the old target
            // would remain.
            pet->targetPosition = pet->position;
        }
    }
    StepPetModel();
}

namespace {

constexpr int kHitSparkRow = 2;
constexpr int kRippleRow = 9;
constexpr int kRunDustRow = 10;
constexpr uint8_t kEffectSpeedClass = 5;

plat::math::Vec3 V(const float v[3]) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// The effect kind also picks the spark's variant, so callers come here only with kind 0 or 1.
void CCharacter::SpawnHitSpark(const float point[3]) {
    g_WorldMgr.SpawnEffectAt(kHitSparkRow, hitEffectKind, V(point), V(moveDirection), V(up),
                             kEffectSpeedClass);
}

void CCharacter::SpawnRipples(const float point[3]) {
    for (int templateIndex : {0, 1}) {
        g_WorldMgr.SpawnEffectTemplateAt(kRippleRow, templateIndex, V(point), V(direction), V(up));
    }
}

void CCharacter::SpawnRunDust() {
    // Variants 0 and 1 of this row are left in the world at the character's position, while
    // StepAmbience attaches 2 and 3 to the character itself.
    g_WorldMgr.SpawnEffectAt(kRunDustRow, country != 0 ? 1 : 0, V(position), V(direction), V(up),
                             kEffectSpeedClass);
}

float CCharacter::MonsterWidth(const CMonster& monster) const {
    return monster.width;
}

void CCharacter::DropWeaponModels() {
    ReleaseWeapons();
}

namespace {

// Where the attack's spark and hit sound go; `dead` tells whether the target lies dead, `found`
// whether it is still in the world.
void SparkPoint(CCharacter& c, float width, float out[3], bool& found, bool& dead) {
    found = false;
    dead = false;
    if (c.hitOnCharacter != 0) {
        if (const CCharacter* target = g_WorldMgr.FindCharacter(c.hitTargetId)) {
            found = true;
            dead = target->state == 4;
            for (int i = 0; i < 3; ++i) {
                out[i] = target->position[i] - 0.3f * c.moveDirection[i];
            }
            return;
        }
    } else if (const CMonster* monster = g_WorldMgr.FindMonster(c.hitTargetId)) {
        found = true;
        dead = monster->action == 4;
        const float at[3] = {monster->position.x, monster->position.y, monster->position.z};
        for (int i = 0; i < 3; ++i) {
            out[i] = at[i] - width * c.moveDirection[i];
        }
        out[1] += 0.9f;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = c.position[i] + c.direction[i];
    }
}

}  // namespace

// Runs one frame. A shape, the dash and a ladder each end it early, since they move their motion
// elsewhere. Otherwise a pending motion is blended or the current one stepped, and only then
// follow the ambience and the pet. Sounds and hits are tested before motionTime moves on.
void CCharacter::Update(CCharacter* /*ownPlayer*/) {
    if (appearanceReady == 0) {
        return;
    }
    if (shapeModel != nullptr) {
        UpdateShape();
        UpdatePet();
        return;
    }
    UpdateRide();
    if (rideModel != nullptr) {
        UpdatePet();
    }
    UpdateSkillStance();
    if (UpdateSkillMove()) {
        return;
    }
    StepArmourGlow();
    if (onLadder != 0) {
        return;
    }

    const float dt = g_fFrameElapsedTime;
    // During the blend the old motion stands still, so no swing, hit or footstep can fire until
    // the new motion has become current.
    if (motionPending != 0) {
        motionBlend += dt * kFramesPerSecond;
        if (motionBlend > kBlendFrames) {
            motion = nextMotion;
            motionTime = 0.0f;
            motionPending = 0;
            motionBlend = 0.0f;
        }
    } else {
        CAniData* animation = actionList != nullptr ? actionList->GetAnimation(motion) : nullptr;
        if (animation == nullptr) {
            return;
        }
        const float frames = dt * kFramesPerSecond;

        if (motion >= 13 && motion <= 15) {
            if (Crosses(motionTime, frames, 5.0f)) {
                g_SoundManager.PlaySound(SoundAt(position), "ch_mback001.wav", kSoundRange);
            }
        }
        // One rate serves both StepAttack and the advance of motionTime below. If they differed, a
        // hit frame could be missed or fire twice.
        const float attackRate = state == 2 ? AttackRate(*this) : kFramesPerSecond;
        // Motions 13 to 15 may play in the attack state but deliver no hit; their sound at frame 5
        // is handled above.
        if (state == 2 && (motion < 13 || motion > 15)) {
            StepAttack(*animation, attackRate * dt);
        }

        // Footsteps, or the swimming stroke in water.
        if (inWater != 0) {
            if (motion == 7 && Crosses(motionTime, frames, 1.0f)) {
                g_SoundManager.PlaySoundById(SoundAt(position), 0, kSoundRange, 44);
            }
        } else if (race <= 4) {
            // Race 4 has two bodies with their own step frames: dyeSlotsDirect 0 uses the first
            // column and 1 the second. With another value it makes no footsteps.
            const bool second = race == 4 && dyeSlotsDirect == 1;
            float a = 0.0f, b = 0.0f;
            if ((race < 4 || dyeSlotsDirect == 0 || second) &&
                FootstepFrames(motion, second, a, b) &&
                (Crosses(motionTime, frames, a) || Crosses(motionTime, frames, b))) {
                PlayFootstep();
            }
        }

        float rate = kFramesPerSecond;
        if (state == 2) {
            rate = attackRate;
        } else if (state == 1) {
            rate = MoveRate(moveSpeed);
        }
        motionTime += dt * rate;

        if (motionTime > static_cast<float>(animation->m_nEndFrame)) {
            // Rule 1 loops, rule 2 goes on to the motion named by the animation, rule 0 ends the
            // action. Any other rule changes neither state nor motion.
            switch (animation->EndRule()) {
                case 1:
                    motionTime = 0.0f;
                    break;
                case 2:
                    RequestMotion(static_cast<unsigned>(animation->ChainMotion()));
                    // State 5 moves on to 7 and 8 is kept; every other state falls back to idle
                    // with the chained motion.
                    if (state == 5) {
                        state = 7;
                    } else if (state != 8) {
                        state = 0;
                        idleVariant = 0;
                    }
                    break;
                case 0:
                    if (motion == 9) {
                        LeaveCorpse(*animation);
                    } else {
                        state = 0;
                        idleVariant = 0;
                    }
                    break;
                default:
                    break;
            }
        }
    }

    StepAmbience();

    lastState = state;
    // RequestMotion ignores this while motion 9 is playing or on its way, so asking every frame
    // does not restart it. After LeaveCorpse the state is 0 and the dying motion is not asked for
    // again.
    if (state == 4) {
        RequestMotion(9);
        onLadder = 0;
    } else {
        UpdatePet();
        UpdateWings();
    }
}

// Must run before motionTime is advanced by the same step, because it looks for event frames
// inside the coming interval. One step may cross both hit frames; they are then handled in order
// within the same call.
void CCharacter::StepAttack(const CAniData& animation, float step) {
    const float swing = SwingFrame(motion);
    if (swing > 0.0f && motionTime < swing && swing < motionTime + step) {
        PlaySwingSound();
    }
    // Ranged attackers get the swing sound, but their hit is not delivered by the animation.
    if (IsRangedAttacker()) {
        return;
    }

    const float first = animation.HitFrame();
    const float second = animation.SecondHitFrame();
    const auto sparkAndSound = [&] {
        float point[3];
        bool found = false, dead = false;
        const CMonster* monster =
            hitOnCharacter != 0 ? nullptr : g_WorldMgr.FindMonster(hitTargetId);
        SparkPoint(*this, monster != nullptr ? MonsterWidth(*monster) : 0.0f, point, found, dead);
        SpawnHitSpark(point);
        PlayWeaponHitSound(point);
    };

    if (ValidHitTime(first) && Crosses(motionTime, step, first)) {
        if (hitEffectKind <= 1) {
            sparkAndSound();
        }
        const bool split = ValidHitTime(second);
        // With two hit frames the damage is split, and the odd point goes to the first hit: 101
        // becomes 51 now and 50 later, so nothing is lost to rounding.
        const uint16_t halves[3] = {static_cast<uint16_t>(hitDamageHp / 2),
                                    static_cast<uint16_t>(hitDamageSp / 2),
                                    static_cast<uint16_t>(hitDamageMp / 2)};
        // Both are saved before the first hit is applied and put back afterwards, so the second
        // hit finds them whatever ApplyPendingHit leaves behind.
        const uint8_t pending = hitPending;
        const uint8_t kind = hitEffectKind;
        if (split) {
            hitDamageHp = static_cast<uint16_t>(hitDamageHp - halves[0]);
            hitDamageSp = static_cast<uint16_t>(hitDamageSp - halves[1]);
            hitDamageMp = static_cast<uint16_t>(hitDamageMp - halves[2]);
        }
        // Kind 100 passes the first hit frame without applying the hit.
        if (kind != 100) {
            ApplyPendingHit(0);
        }
        if (split) {
            hitDamageHp = halves[0];
            hitDamageSp = halves[1];
            hitDamageMp = halves[2];
            hitPending = pending;
            hitEffectKind = kind;
        }
    }

    if (ValidHitTime(second) && Crosses(motionTime, step, second)) {
        if (hitEffectKind > 1) {
            ApplyPendingHit(0);
        } else {
            float point[3];
            bool found = false, dead = false;
            // Called only to learn whether the target still exists and lives; the point is not
            // used, so width 0 will do.
            SparkPoint(*this, 0.0f, point, found, dead);
            // A target found dead, perhaps from the first half, gets neither spark nor second hit.
            // If the target is gone from the world, the hit is still applied.
            if (!found || !dead) {
                sparkAndSound();
                ApplyPendingHit(0);
            }
        }
        hitPending = 0;
        // Kind 2 shows no spark, so later swings stay without one until StorePendingHit brings a
        // new hit.
        hitEffectKind = 2;
    }
}

// Builds a second character as the corpse and passes its ownership to the world manager. If memory
// runs out, there is simply no corpse. The position is written after TakeCorpseOf, so the caller's
// point wins over whatever was taken from the dead character.
void CCharacter::AddCorpseCopy(const float at[3]) {
    CCharacter* corpse = new (std::nothrow) CCharacter();
    if (corpse == nullptr) {
        return;
    }
    std::unique_ptr<CCharacter> owned(corpse);
    corpse->TakeCorpseOf(*this);
    for (int i = 0; i < 3; ++i) {
        corpse->position[i] = at[i];
    }
    corpse->SetDeadPose();
    corpse->ApplyAppearance();
    // Posed again now that the body is known, so the corpse lies at the end of its dying motion
    // rather than at its first frame.
    corpse->SetDeadPose();
    g_WorldMgr.AddCorpse(std::move(owned));
}

// Called when the dying motion has reached its end. The copy comes first, while this character
// still has its weapons and last pose; only then is it emptied and reset to motion 0.
void CCharacter::LeaveCorpse(const CAniData& dying) {
    motionTime = static_cast<float>(dying.m_nEndFrame);
    AddCorpseCopy(position);
    hp = 0;
    mp = 0;
    sp = 0;
    deathForm = 2;
    // Leaving state 4 keeps Update from requesting the dying motion again, which would end in
    // another corpse.
    state = 0;
    // The corpse is made: the character is dead, no longer dying. The own player's death view
    // waits for this, and another player's corpse timer must not make a second corpse.
    if (motionLock == 1) {
        motionLock = 2;
    }
    motion = 0;
    motionTime = 0.0f;
    motionPending = 0;
    motionBlend = 0.0f;
    DropWeaponModels();
}

// Computes the glow each frame but touches the effects only when the level differs from the one
// shown, so they are not attached again and again. Stealth counts as level 0 and takes the glow
// away.
void CCharacter::StepArmourGlow() {
    int32_t level = 0;
    if (stealth == 0) {
        UpdateArmourGlow();
        level = armourGlow >= 1 && armourGlow <= 3 ? armourGlow : 0;
    }
    if (level == armourGlowShown) {
        return;
    }
    // Rows 299..301 for glow levels 1..3; 302..304 once the own player has a faction.
    const int first = g_GameData.m_Country != 0 ? 302 : 299;
    // Level 2 without a faction removes rows 299 and 301 and then attaches 300; level 0 removes
    // all three.
    for (int row = 0; row < 3; ++row) {
        if (row + 1 != level) {
            RemoveEffectsOfRow(first + row);
        }
    }
    if (level != 0) {
        AttachEffect(first + level - 1, 0, 0.0f);
    }
    armourGlowShown = level;
}

// Ripples, the run effect and the fidget share lastActionTime as their timer. The order of the
// branches matters: water comes before the ground states, so a character running through shallow
// water makes ripples and no dust.
void CCharacter::StepAmbience() {
    const uint32_t now = plat::Milliseconds();
    const auto ripplesAt = [&](float scale, uint32_t interval) {
        if (now - lastActionTime <= interval) {
            return;
        }
        // The ripples lie just above the height of 0.9 below which the ground counts as water.
        const float point[3] = {position[0] + direction[0] * scale, 0.91f,
                                position[2] + direction[2] * scale};
        SpawnRipples(point);
        lastActionTime = now;
    };

    if (inWater != 0) {
        if (motion == 7) {
            // Faster swimming places the ripples further ahead and closer together in time: every
            // 190 ms instead of 220.
            ripplesAt(running != 0 ? 0.6f : 0.15f, running != 0 ? 190u : 220u);
        } else {
            ripplesAt(0.0f, 230u);
        }
    } else if (state == 1 && position[1] - 0.9f < 0.0f) {
        ripplesAt(running != 0 ? 0.1f : 0.01f, running != 0 ? 145u : 300u);
    } else if (state == 1 && running != 0 && (moveSpeed == 3 || moveSpeed == 4)) {
        if (now - lastActionTime > kRunEffectMs) {
            // Stealth hides the effect and the dust, but both timers keep running.
            if (stealth == 0) {
                AttachEffect(10, country != 0 ? 3 : 2, 0.0f);
            }
            lastActionTime = now;
        }
        if (now - lastDustTime > kRunDustMs) {
            if (stealth == 0) {
                SpawnRunDust();
            }
            lastDustTime = now;
        }
        idleVariant = 0;
    } else if (state == 1) {
        idleVariant = 0;
    } else if (state == 0) {
        if (now - lastActionTime > kFidgetMs) {
            // One of two fidget motions is drawn. The timer restarts even if RequestMotion
            // refuses, so the next try comes ten seconds later and not in the next frame.
            RequestMotion(16u + static_cast<unsigned>(plat::Rand() % 2));
            idleVariant = 1;
            lastActionTime = now;
        }
    } else {
        // States other than idle and moving keep pushing the timer forward, so after an attack the
        // full ten seconds pass before a fidget.
        lastActionTime = now;
        idleVariant = 0;
    }
}
