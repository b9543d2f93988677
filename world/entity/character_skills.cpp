// A character's smaller actions in a fight: the skill stance and the skill move (a dash toward a
// point that ends in the pending hit), the reaction to a hit, the start of the death, the voices,
// the title under the name with its colour and effect, and the armour-glow grade.

#include <cmath>

#include "app/render/frame_time.h"
#include "app/render/text_texture.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "model/action_list.h"
#include "model/animation.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kMotionSkillMove = 101;
constexpr int32_t kMotionSkillStance = 102;
constexpr int32_t kMotionHitReaction = 114;
constexpr int32_t kMotionDying = 9;
constexpr int32_t kModelDying = 5;
constexpr int32_t kModelIdle = 6;
constexpr uint32_t kStanceMs = 2000;
constexpr uint32_t kDustDelayMs = 300;
constexpr int kSkillMoveRow = 192;
constexpr int kRunDustRow = 10;
// Units per second; UpdateSkillMove multiplies it by the frame time, so at 60 frames a second one
// step is about 1.67 units.
constexpr float kDashSpeed = 100.0f;
constexpr float kArrivalMargin = 0.005f;
// At 30 motion frames a second this is a third of a second during which the skill motion plays on
// the spot before the dash begins.
constexpr float kDashAfterFrames = 10.0f;
constexpr float kFramesPerSecond = 30.0f;
constexpr float kHitTimeLimit = 500.0f;
constexpr float kSoundRange = 10.0f;
constexpr uint32_t kHitVoiceVariant = 20;
constexpr int kArmourSlots = 5;
constexpr int kEffectRows = 350;

plat::SoundVector SoundAt(const float p[3]) {
    return {p[0], p[1], p[2]};
}

bool IsOwn(const CCharacter& c) {
    return c.objectId == g_GameData.m_CharId;
}

// The voice set of race and sex (race 0: 2 and 3, 1: 4 and 5, 2: 8 and 9, 3: 6 and 7); 0 for a
// race without a voice.
uint32_t VoiceSet(uint8_t race, uint8_t sex) {
    static constexpr uint32_t kFirst[4] = {2, 4, 8, 6};
    // The table has four entries, so the race is checked before it is used as an index; callers
    // take 0 as silence.
    if (race > 3) {
        return 0;
    }
    return kFirst[race] + (sex != 0 ? 1u : 0u);
}

// The motion of the hit stance by the main weapon's type group; 0 for none or another group.
int32_t HitStanceFor(uint8_t group) {
    switch (group) {
        case 1:
        case 3:
        case 7:
            return 39;
        case 2:
        case 4:
        case 8:
            return 28;
        case 5:
            return 46;
        case 6:
            return 53;
        case 9:
            return 69;
        case 10:
            return 83;
        case 11:
        case 14:
            return 57;
        case 12:
            return 62;
        case 13:
            return 32;
        case 15:
            return 76;
        default:
            return 0;
    }
}

// The idle request: motion 6 of a shape, else action code 0 (through the ride or transformation
// when there is one), each only when not already playing or on its way.
void RequestIdle(CCharacter& c) {
    // A locked character is dying (1) or dead (2) and must keep its pose, so idle is not
    // requested.
    if (c.motionLock != 0) {
        return;
    }
    if (c.shapeModel != nullptr) {
        // A request during a blend is dropped, not queued. The ride needs no branch here because
        // RequestMotion passes action code 0 on to it.
        if (c.shapeModel->motion != kModelIdle && c.shapeModel->blending == 0) {
            c.shapeModel->RequestMotion(kModelIdle);
        }
        return;
    }
    c.RequestMotion(0);
}

// The death cry of race and sex; null for a race without one.
const char* DeathCry(uint8_t race, uint8_t sex) {
    static constexpr const char* kCries[4][2] = {{"ch_hum_die.wav", "ch_huw_die.wav"},
                                                 {"ch_elm_die.wav", "ch_elw_die.wav"},
                                                 {"ch_vim_die.wav", "ch_viw_die.wav"},
                                                 {"ch_dem_die.wav", "ch_dew_die.wav"}};
    if (race > 3) {
        return nullptr;
    }
    return kCries[race][sex != 0 ? 1 : 0];
}

// Cuts one 8-bit channel out of both colours, mixes them linearly and puts the result back at the
// same bit position. The fraction is cut off: from 0 to 255 at t 0.5 gives 127.
uint32_t MixChannel(uint32_t from, uint32_t to, int shift, float t) {
    const float a = static_cast<float>((from >> shift) & 0xFFu);
    const float b = static_cast<float>((to >> shift) & 0xFFu);
    return (static_cast<uint32_t>((1.0f - t) * a + t * b) & 0xFFu) << shift;
}

}  // namespace

void PlayCharacterDeathCry(const CCharacter& c) {
    if (g_Settings.SOUND.VOICE_CHAR == 0) {
        return;
    }
    if (const char* cry = DeathCry(c.race, c.sex)) {
        g_SoundManager.PlaySound(SoundAt(c.position), cry, kSoundRange);
    }
}

void CCharacter::SendOwnMoveStop() {
    g_WorldMgr.SendMoveStop();
}

// Writes the motion request directly instead of through RequestMotion, so it also replaces a
// request that is still blending. Update makes motion 102 current once the blend has run, and
// UpdateSkillStance does nothing until then. lastDustTime serves here as the start time of the
// stance.
void CCharacter::StartSkillStance() {
    state = motion_state::kSkill;
    nextMotion = kMotionSkillStance;
    motionBlend = 0.0f;
    motionPending = 1;
    lastDustTime = plat::Milliseconds();
}

void CCharacter::UpdateSkillStance() {
    if (state != motion_state::kSkill || motion != kMotionSkillStance) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    // The two seconds count from StartSkillStance, so the blend into the stance is part of them.
    if (now - lastDustTime <= kStanceMs) {
        return;
    }
    state = motion_state::kIdle;
    RequestIdle(*this);
    // StepAmbience measures its waits from this time, so the idle fidget does not follow directly
    // on the stance.
    lastActionTime = now;
}

// Sets up the dash that UpdateSkillMove carries out. The request goes straight into the motion
// fields, replacing a pending one, and the dash waits until Update has blended motion 101 in.
// skillMoving stays 1 until the hit has been delivered.
void CCharacter::StartSkillMove(const float point[3]) {
    AttachEffect(kSkillMoveRow, 0, 0.0f);
    state = motion_state::kSkill;
    nextMotion = kMotionSkillMove;
    motionBlend = 0.0f;
    motionPending = 1;
    for (int i = 0; i < 3; ++i) {
        moveTarget[i] = point[i];
    }
    skillMoving = 1;
    // A value other than 0 also tells UpdateSkillMove that the run dust of this dash has not been
    // attached yet.
    lastActionTime = plat::Milliseconds();
}

// Returns true when the dash has used up the frame; Update then returns at once, so its own motion
// stepping cannot advance motionTime a second time. On false Update goes on as usual, which is
// also how the blend into motion 101 gets done.
bool CCharacter::UpdateSkillMove() {
    if (state != motion_state::kSkill || motion != kMotionSkillMove || skillMoving == 0 ||
        appearanceReady == 0 || actionList == nullptr) {
        return false;
    }
    const CAniData* entry = actionList->GetAnimation(kMotionSkillMove);
    if (entry == nullptr) {
        return false;
    }

    // The character turns toward the target in the ground plane only: an offset of 3 in x and 4 in
    // z gives the direction (0.6, 0, 0.8). Straight above or below the target the old direction
    // stays, which avoids dividing by zero.
    if (position[0] != moveTarget[0] || position[2] != moveTarget[2]) {
        const float dx = moveTarget[0] - position[0];
        const float dz = moveTarget[2] - position[2];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            direction[0] = moveDirection[0] = dx / length;
            direction[1] = moveDirection[1] = 0.0f;
            direction[2] = moveDirection[2] = dz / length;
        }
    }

    const uint32_t now = plat::Milliseconds();
    if (lastActionTime != 0 && now - lastActionTime > kDustDelayMs) {
        AttachEffect(kRunDustRow, country != 0 ? 3 : 2, 0.0f);
        // Zero marks the dust as done, so it is attached once per dash and not again in later
        // frames.
        lastActionTime = 0;
    }

    const float dt = g_fFrameElapsedTime;
    // While the dash covers ground the function returns before motionTime is advanced, so the
    // motion stands still near frame 10 and a later hit frame waits for the arrival.
    if (motionTime > kDashAfterFrames) {
        const float to[3] = {moveTarget[0] - position[0], moveTarget[1] - position[1],
                             moveTarget[2] - position[2]};
        const float remaining = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
        if (remaining > 0.0f) {
            const float stepLength = kDashSpeed * dt;
            // A step is taken only if it ends short of the target by more than the margin, so the
            // dash never overshoots. With steps of 1.67 and 4 units to go, it moves to 2.33 and
            // then 0.67 away; the next step would pass the target, so the motion plays on from
            // there.
            if (stepLength < remaining - kArrivalMargin) {
                plat::math::Vec3 step;
                step.x = to[0] / remaining * stepLength;
                step.y = to[1] / remaining * stepLength;
                step.z = to[2] / remaining * stepLength;
                position[0] += step.x;
                position[1] += step.y;
                position[2] += step.z;
                // The movement target is carried along, so it does not stay behind at the place
                // where the dash began.
                for (int i = 0; i < 3; ++i) {
                    targetPosition[i] = position[i];
                }
                // Eye and look-at point move by the same step, which keeps the camera's distance
                // and angle to the own character.
                if (IsOwn(*this)) {
                    g_WorldMgr.camera.m_vEye = g_WorldMgr.camera.m_vEye + step;
                    g_WorldMgr.camera.m_vLookAt = g_WorldMgr.camera.m_vLookAt + step;
                }
                return true;
            }
        }
    }

    motionTime += dt * kFramesPerSecond;
    const float hitTime = entry->HitFrame();
    // The hit frame needs no crossing test, because the block itself ends the dash: state and
    // skillMoving change, so it cannot run twice for one move. Frames of 0 or less, or 500 and
    // more, count as no hit frame.
    if (hitTime > 0.0f && hitTime < kHitTimeLimit && hitTime < motionTime) {
        // Kinds 0 and 1 show a spark and sound one direction length ahead of the character; higher
        // kinds deliver the hit without them.
        if (hitEffectKind < 2) {
            const float point[3] = {position[0] + direction[0], position[1] + direction[1],
                                    position[2] + direction[2]};
            SpawnHitSpark(point);
            PlayWeaponHitSound(point);
        }
        ApplyPendingHit(0);
        state = motion_state::kIdle;
        RequestIdle(*this);
        skillMoving = 0;
        if (IsOwn(*this)) {
            SendOwnMoveStop();
        }
    }
    return true;
}

// Switches an idle or casting character into its weapon's hit stance and may play the hit voice. A
// locked motion or one of the block fields stops it before anything changes. With forceVoice at 1
// the voice skips the draw, otherwise about one hit in three is heard.
void CCharacter::ReactToHit(int forceVoice) {
    if (motionLock != 0) {
        return;
    }
    if (overrideOn != 0 && job == 5 && state == motion_state::kCasting) {
        return;
    }
    if (hitBlock != 0 || hitReactionStop != 0) {
        return;
    }
    // Comes after the guards, so a hit that causes no reaction leaves the automatic actions
    // running, while one that does ends them in any state.
    if (IsOwn(*this)) {
        g_GameData.m_AutoActionFlags[0] = 0;
        g_GameData.m_AutoActionFlags[1] = 0;
    }
    if (state == motion_state::kIdle || state == motion_state::kCasting) {
        // The motion is set without a blend and a pending request is cancelled; otherwise that
        // request would replace the stance a few frames later. A weapon group without a stance
        // gives motion 0.
        motion = HitStanceFor(GetItemTypeGroup(equipType[kWeaponSlot]));
        idleVariant = 1;
        lastState = 0;
        state = motion_state::kIdle;
        motionPending = 0;
        motionTime = 0.0f;
    }
    // The random draw is made only when the voice is not forced.
    if (forceVoice != 1 && plat::Rand() % 3 != 0) {
        return;
    }
    if (g_Settings.SOUND.VOICE_CHAR == 0) {
        return;
    }
    if (const uint32_t set = VoiceSet(race, sex); set != 0) {
        g_SoundManager.PlaySoundById(SoundAt(position), set, kSoundRange, kHitVoiceVariant);
    }
}

// Unlike ReactToHit it plays one fixed motion whatever the weapon, makes no sound and leaves a
// casting character alone. Swimmers keep their motion.
void CCharacter::PlayHitReaction() {
    if (state != 0 || inWater != 0) {
        return;
    }
    idleVariant = 1;
    lastState = 0;
    state = motion_state::kIdle;
    motionPending = 0;
    motion = kMotionHitReaction;
    motionTime = 0.0f;
}

void CCharacter::PlayVoiceSound() {
    if (g_Settings.SOUND.VOICE_CHAR == 0) {
        return;
    }
    if (const uint32_t set = VoiceSet(race, sex); set != 0) {
        g_SoundManager.PlaySoundById(SoundAt(position), set, kSoundRange, 0);
    }
}

// Acts only while motionLock is 1, the dying stage; LeaveCorpse raises it to 2, after which this
// returns false. Repeated calls during the dying stage do not restart the motion or the cry, but
// they go through the pending hit and the message again.
bool CCharacter::StartDeath() {
    if (motionLock != 1) {
        return false;
    }
    if (state != motion_state::kDead) {
        if (mountKind != 0) {
            deathForm = 2;
        }
        state = motion_state::kDead;
        if (shapeModel != nullptr) {
            if (shapeModel->motion != kModelDying && shapeModel->blending == 0) {
                shapeModel->RequestMotion(kModelDying);
            }
        } else if (rideModel != nullptr) {
            if (rideModel->motion != kModelDying && rideModel->blending == 0) {
                rideModel->RequestMotion(kModelDying);
            }
        } else {
            // Motion 9 is the one motion RequestMotion accepts while motionLock is set.
            RequestMotion(kMotionDying);
        }
        PlayCharacterDeathCry(*this);
    }
    // StepAttack no longer reaches the hit frame once the attack state is left, so a hit still
    // waiting is handed over here.
    ApplyPendingHit(0);
    ShowDeathMessage();
    return true;
}

// Takes over a title when on is 1 and effects are enabled; in every other case it puts the title
// fields back to their empty values. titleOn keeps the caller's value either way.
// titleEffectActive holds the attached effect row, or -1 for none, so the right row can be removed
// later.
void CCharacter::SetSpecialState(int on, uint32_t colour1, uint8_t flags, uint32_t colour2,
                                 uint32_t pulseMs, int32_t effectRow, const char* text) {
    titleOn = on;
    if (on == 1 && g_Settings.ADVANCED.EFFECTS != 0) {
        titleFlags = flags;
        titleColour1 = colour1;
        titleColour2 = colour2;
        titlePulseMs = pulseMs;
        titlePulseStart = plat::Milliseconds();
        titleEffectRow = effectRow;
        // The server's field is 32 bytes that need not end in a terminator.
        SetTitleText(text);
        titleTexture.reset();
        // The old effect goes before a new one is attached, otherwise changing the title would
        // leave both on the character.
        if (titleEffectActive >= 0) {
            RemoveEffectsOfRow(titleEffectActive);
            titleEffectActive = -1;
        }
        // Bit 8 of the flags asks for an effect, and the row must lie in 0 to 349. A row of 350 is
        // still stored in titleEffectRow but nothing is attached.
        if ((flags & 8) != 0 && effectRow >= 0 && effectRow < kEffectRows) {
            AttachEffect(effectRow, 0, 0.0f);
            titleEffectActive = effectRow;
        }
        return;
    }
    if (titleEffectActive >= 0) {
        RemoveEffectsOfRow(titleEffectActive);
    }
    titleFlags = 0;
    titleColour1 = 0x0FFFFFFFu;
    titleColour2 = 0x0FFFFFFFu;
    titlePulseMs = 0;
    titlePulseStart = 0;
    titleEffectRow = 0;
    titleEffectActive = -1;
    SetTitleText(nullptr);
    titleTexture.reset();
}

void CCharacter::ShowSpecialState(uint8_t on, uint8_t flags, const uint32_t (&values)[4],
                                  const uint8_t* text) {
    // The four values are the first colour, the second colour, the pulse length and the effect
    // row. The row becomes signed here, so 0xFFFFFFFF arrives as -1 and fails the row check.
    SetSpecialState(on, values[0], flags, values[1], values[2], static_cast<int32_t>(values[3]),
                    reinterpret_cast<const char*>(text));
}

// Flag 1 gives a steady colour and wins over flag 2, the pulse; with neither, titleColour stays as
// it was. The pulse runs from one colour to the other and back, one titlePulseMs each way.
void CCharacter::UpdateTitleColour() {
    if (titleOn != 1 || g_Settings.ADVANCED.EFFECTS == 0) {
        return;
    }
    if ((titleFlags & 1) != 0) {
        titleColour = titleColour1;
        return;
    }
    if ((titleFlags & 2) == 0) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    const uint32_t elapsed = now - titlePulseStart;
    float t = 0.0f;
    // The run-out is tested before the division, so a pulse of 0 ms turns every frame.
    if (elapsed >= titlePulseMs) {
        // The direction flips with t at 0, so the new run starts at the colour where the last one
        // ended. In a 1000 ms pulse, 250 ms give t 0.25, and a channel going from 0 to 200 shows
        // 50.
        titlePulseStart = now;
        titlePulseDir = titlePulseDir == 0 ? 1 : 0;
    } else {
        t = static_cast<float>(elapsed) / static_cast<float>(titlePulseMs);
    }
    const uint32_t from = titlePulseDir == 0 ? titleColour1 : titleColour2;
    const uint32_t to = titlePulseDir == 0 ? titleColour2 : titleColour1;
    // The pulse is always fully opaque; the top byte of the two title colours is ignored here,
    // whereas the steady colour keeps its own.
    titleColour = 0xFF000000u | MixChannel(from, to, 16, t) | MixChannel(from, to, 8, t) |
                  MixChannel(from, to, 0, t);
}

// One piece of grade 70 or more gives level 2, and all five give level 3. Without any, a piece of
// 65 to 69 gives level 1. Grades 70, 70, 70, 70, 66 make 2; 65, 0, 0, 0, 0 make 1. The test for
// level 0 keeps a lower piece from pulling a 2 back to 1.
void CCharacter::UpdateArmourGlow() {
    int32_t level = 0;
    bool allHigh = true;
    for (int slot = 0; slot < kArmourSlots; ++slot) {
        const uint8_t grade = equipGrade[slot];
        if (grade >= 70) {
            level = 2;
        } else {
            allHigh = false;
            if (grade > 64 && level == 0) {
                level = 1;
            }
        }
    }
    armourGlow = allHigh ? 3 : level;
}

// Starts an action at once, without the blend and the motionLock test of RequestMotion. A shape or
// ride gets the motion translated for its own model, and the body's motion fields then stay
// unchanged apart from motionTime.
void CCharacter::StartActionMotion(int32_t newState, int32_t newMotion) {
    state = newState;
    motionTime = 0.0f;
    if (shapeModel != nullptr) {
        ShapeMotionFor(newMotion);
        return;
    }
    if (rideModel != nullptr) {
        RideMotionFor(newMotion);
        return;
    }
    // Played from its first frame, even when it is the motion already playing.
    motion = newMotion;
    // Clearing the pending request matters: a blend left running would swap this motion for the
    // old request a few frames later.
    nextMotion = newMotion;
    motionPending = 0;
    motionBlend = 0.0f;
}

// Holds a single hit until the animation reaches its hit frame; a new one overwrites a hit still
// waiting. UpdateSkillMove, StepAttack and StartDeath deliver it through ApplyPendingHit.
void CCharacter::StorePendingHit(uint8_t onCharacter, uint32_t targetId, uint16_t hp, uint16_t sp,
                                 uint16_t mp, uint8_t kind) {
    hitPending = 1;
    hitOnCharacter = onCharacter;
    hitTargetId = targetId;
    hitDamageHp = hp;
    hitDamageSp = sp;
    hitDamageMp = mp;
    hitEffectKind = kind;
}
