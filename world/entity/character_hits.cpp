// A character's attack landing: the pending result applied to the target character or monster
// with the points, the chat lines, the floating numbers, the reactions and deaths; the death
// messages; the level-up effect; and the effects that follow a character's bones (the two aura
// lists of a casting character and the bone-5 list).

#include <cmath>
#include <numbers>

#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "state/character_points.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "world/entity/character.h"
#include "world/entity/entity_hits.h"
#include "world/entity/monster.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Matrix;
using plat::math::Vec3;

// The kinds steer ApplyPendingHit: 0 and 1 make the target react, 2 and 3 do not, 4 discards the
// hit and 100 applies it without chat lines or numbers. Kind 2 is also the value the kind fields
// return to after a hit.
constexpr int32_t kMotionDying = 9;
constexpr uint8_t kKindNone = 2;
constexpr uint8_t kKindKeepsCasting = 3;
constexpr uint8_t kKindDropped = 4;
constexpr uint8_t kKindNoNumbers = 100;
constexpr int kLevelUpRow = 3;
constexpr int kBoneEffectBone = 5;
// Tested with > before an add, so a list that grows one system at a time stops at 1001.
constexpr size_t kMaxSystems = 1000;
constexpr float kShakeTime = 0.2f;
constexpr float kMonsterShakeTime = 0.3f;
constexpr float kNumberDefaultHeight = -1.0f;
constexpr int32_t kChatDeath = 19;

bool IsOwnId(uint32_t id) {
    return id == g_GameData.m_CharId;
}

// Excludes the own character even when the party list holds it, so own and party branches cannot
// both match one id.
bool IsPartyId(uint32_t id) {
    return !IsOwnId(id) && g_GameData.IsPartyMember(id);
}

// Raises the remaining shake time to 0.2 and leaves a longer shake alone, so several hits close
// together do not add up or cut one short.
void ShakeCamera() {
    if (g_WorldMgr.camera.m_fShakeTime < kShakeTime) {
        g_WorldMgr.camera.m_fShakeTime = kShakeTime;
    }
}

// AddChatMsg is given only a message id, so the names have to be in the shared g_MsgParams before
// the call. The next SetNames overwrites them.
void SetNames(const char* first, const char* second) {
    CopyAnsiToWide(first, g_MsgParams.ParamP);
    CopyAnsiToWide(second, g_MsgParams.ParamT);
}

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}

// The chat line of one damage component of an attack on a character; kinds above 3 say nothing.
void ReportDamageLine(const CCharacter& attacker, const CCharacter& target, uint16_t amount,
                      uint8_t kind) {
    if (kind > 3) {
        return;
    }
    // Kinds 2 and 3 share the third message of each group. With kind 3, k is 2, so an own attack
    // uses 1000 + 4 = 1004 and an attack on the own character uses 1001 + 4 = 1005.
    const int k = kind >= 2 ? 2 : kind;
    const char* attackerName = attacker.name.c_str();
    const char* targetName = target.name.c_str();
    g_MsgParams.ParamV = amount;
    // The first match wins: own attack, own character hit, party attack, party member hit. An own
    // attack on a party member is therefore reported once, as an own attack, and a fight between
    // strangers gives no line.
    if (IsOwnId(attacker.objectId)) {
        SetNames(attackerName, targetName);
        AddChatMsg(1000 + 2 * k, 17, 1);
        if (k == 1) {
            ShakeCamera();
        }
    } else if (IsOwnId(target.objectId)) {
        SetNames(attackerName, attackerName);
        AddChatMsg(1001 + 2 * k, 18, k == 2 ? 1 : 2);
        if (k == 1) {
            ShakeCamera();
        }
    } else if (IsPartyId(attacker.objectId)) {
        SetNames(attackerName, targetName);
        AddChatMsg(1006 + 2 * k, 17, 6);
    } else if (IsPartyId(target.objectId)) {
        SetNames(targetName, attackerName);
        // Kind group 2 breaks the pattern: it uses 1010, the same id as the party attack above,
        // and not 1007 + 4 = 1011.
        AddChatMsg(k == 2 ? 1010 : 1007 + 2 * k, 18, 6);
    }
}

// The facing toward a point, flat and normalised; false when the point lies straight above or
// below.
bool FlatFacingTo(const Vec3& from, const Vec3& to, Vec3& out) {
    // Height is dropped before the length is taken. From (1, 5, 1) to (4, 9, 5) the difference is
    // (3, 0, 4), its length 5 and the result (0.6, 0, 0.8). On false, out is left unwritten, so
    // callers must test the result first.
    Vec3 d{to.x - from.x, 0.0f, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length <= 0.0f) {
        return false;
    }
    out = {d.x / length, 0.0f, d.z / length};
    return true;
}

// These two ids keep their current motion and frame when hit. The shake and the action reset in
// ApplyPendingHit still apply to them.
bool NeverFlinches(const CMonster& monster) {
    return monster.monsterId == 2382 || monster.monsterId == 2383;
}

// The matrix of a bone of the animation times the world matrix; the world matrix alone for a
// bone the skeleton lacks.
Matrix BoneTimesWorld(const CAniData* animation, int bone, const Matrix& world) {
    // The index is checked against both the stated bone count and the real vector size, because
    // the count alone does not prove that the entry exists.
    if (animation == nullptr || bone < 0 || bone >= animation->m_nBoneCount ||
        static_cast<size_t>(bone) >= animation->m_Bones.size()) {
        return world;
    }
    // The bone comes first and the world second, since the translation sits in row 3 of these
    // matrices. Swapping the operands would place effects wrongly.
    return plat::math::MatrixMultiply(animation->m_Bones[static_cast<size_t>(bone)].current, world);
}

bool BoneInSkeleton(const CAniData* animation, int bone) {
    return animation != nullptr && bone >= 0 && bone < animation->m_nBoneCount &&
           static_cast<size_t>(bone) < animation->m_Bones.size();
}

// A step that returns 0 removes its system. Erase returns the following element, so the iterator
// is advanced only when nothing was erased; otherwise an element would be skipped.
template <class Step>
void StepList(CList<CParticleSystem>& list, Step step) {
    for (auto it = list.begin(); it != list.end();) {
        if (step(**it) == 0) {
            it = list.Erase(it);
        } else {
            ++it;
        }
    }
}

// Ends the emission of every system of the list; those without a particle life or with a model
// go at once.
void StopList(CList<CParticleSystem>& list) {
    for (auto it = list.begin(); it != list.end();) {
        CParticleSystem& system = **it;
        // A system that stays in the list only stops emitting; StepList removes it later, once its
        // update returns 0. Repeating the stop on a list that is already draining changes nothing
        // more.
        system.m_bEmitForever = 0;
        if (system.m_fLifeMax == 0.0f || system.m_pModel != nullptr) {
            it = list.Erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Slot 1 reads the arrow fields, any other slot the hit fields, but both depend on the one
// hitPending flag. The values are copied to locals first, then gains, target, reactions and deaths
// are handled in that order, and the pending state is cleared last.
void CCharacter::ApplyPendingHit(int slot) {
    const bool arrow = slot == 1;
    const uint32_t targetId = arrow ? arrowTargetId : hitTargetId;
    const bool onCharacter = (arrow ? arrowOnCharacter : hitOnCharacter) != 0;
    const uint16_t damageHp = arrow ? arrowDamageHp : hitDamageHp;
    const uint16_t damageSp = arrow ? arrowDamageSp : hitDamageSp;
    const uint16_t damageMp = arrow ? arrowDamageMp : hitDamageMp;
    const uint8_t kind = arrow ? arrowHitKind : hitEffectKind;
    if (hitPending == 0) {
        return;
    }
    // A dropped hit only clears the flag: no points, chat lines or numbers come from it, not even
    // the gains of a pending value of 2.
    if (kind == kKindDropped) {
        hitPending = 0;
        return;
    }

    // Pending value 2 means the attacker also gains points. They are added before the target is
    // looked up, so the gain counts even when the target is no longer found.
    if (hitPending == 2) {
        hp += hitGainHp;
        sp += hitGainSp;
        mp += hitGainMp;
        uint16_t* gains[3] = {&hitGainHp, &hitGainSp, &hitGainMp};
        // The index runs HP, SP, MP and selects both the message parameter and the number's
        // colour, so the array order above must match it. An SP gain of 40 has index 1 and is
        // drawn in kHitColourHeal + 1.
        for (uint8_t pointKind = 0; pointKind < 3; ++pointKind) {
            uint16_t& gain = *gains[pointKind];
            if (gain == 0) {
                continue;
            }
            CopyAnsiToWide(name.c_str(), g_MsgParams.ParamP);
            CopyAnsiToWide(extraName, g_MsgParams.ParamB);
            MsgParams::ParamCountry = pointKind;
            g_MsgParams.ParamV = gain;
            if (IsOwnId(objectId)) {
                AddChatMsg(1103, 17, 1);
            } else if (IsPartyId(objectId)) {
                AddChatMsg(1206, 17, 6);
            }
            g_WorldMgr.AddHitRender(objectId, PositionOf(*this), kNumberDefaultHeight, gain, 0,
                                    static_cast<uint8_t>(kHitColourHeal + pointKind));
            // Cleared once shown, so the same gain cannot be added again by a later hit.
            gain = 0;
        }
    }

    if (onCharacter) {
        if (CCharacter* target = g_WorldMgr.FindCharacter(targetId)) {
            // A hit without any damage still shows one line and one number, both 0, through the HP
            // path. With HP 0, MP 30 and SP 0 only the MP line and number appear.
            const bool allZero = damageHp == 0 && damageMp == 0 && damageSp == 0;
            if (damageHp != 0 || allZero) {
                ReportDamageLine(*this, *target, damageHp, kind);
            }
            if (damageMp != 0) {
                ReportDamageLine(*this, *target, damageMp, kind);
            }
            if (damageSp != 0) {
                ReportDamageLine(*this, *target, damageSp, kind);
            }
            // The point codes here are 0 for HP, 1 for MP and 2 for SP, while AddHitRender below
            // takes 1 for SP and 2 for MP. The two orders must not be mixed.
            SubtractCharacterPoints(0, targetId, damageHp);
            SubtractCharacterPoints(2, targetId, damageSp);
            SubtractCharacterPoints(1, targetId, damageMp);
            // Whether it was casting is taken before its reaction or death changes its state.
            const bool wasCasting = target->state == motion_state::kCasting;
            if (kind == 0 || kind == 1 || kind == kKindNoNumbers) {
                target->ReactToHit(0);
            }
            if (kind != kKindNoNumbers) {
                const Vec3 at = PositionOf(*target);
                if (damageHp != 0 || allZero) {
                    g_WorldMgr.AddHitRender(targetId, at, kNumberDefaultHeight, damageHp, kind, 0);
                }
                if (damageMp != 0) {
                    g_WorldMgr.AddHitRender(targetId, at, kNumberDefaultHeight, damageMp, kind, 2);
                }
                if (damageSp != 0) {
                    g_WorldMgr.AddHitRender(targetId, at, kNumberDefaultHeight, damageSp, kind, 1);
                }
            }
            // Read after the points were taken and the reaction ran. A motionLock of 1 is handled
            // as death; the state test keeps a further hit on a dead body from restarting the
            // dying motion and the cry.
            if (target->motionLock == 1) {
                if (target->state != motion_state::kDead) {
                    target->state = motion_state::kDead;
                    target->RequestMotion(kMotionDying);
                    PlayCharacterDeathCry(*target);
                }
                if (target != this) {
                    // The dying target's own waiting hit lands before its death is announced. The
                    // test against this keeps an attack on oneself from re-entering the call
                    // already in progress.
                    target->ApplyPendingHit(0);
                    target->ShowDeathMessage();
                }
            }
            // Kind 3 leaves casting alone. For other kinds the earlier state decides: a target
            // still casting is interrupted here, and if its state has already changed only the own
            // casting bar needs hiding.
            if (kind != kKindKeepsCasting && wasCasting) {
                if (target->state == motion_state::kCasting) {
                    InterruptCasting(*target, 1);
                } else if (IsOwnId(target->objectId)) {
                    // The reaction or the death already ended the casting.
                    g_GameData.m_CastingBar.shown = 0;
                }
            }
        }
    } else if (CMonster* monster = g_WorldMgr.FindMonster(targetId)) {
        // Monsters lose HP only; the SP and MP parts of the hit are not used in this branch.
        monster->hp -= damageHp;
        SetNames(name.c_str(), MonsterName(*monster));
        g_MsgParams.ParamV = damageHp;
        // Only own attacks on monsters are written to the chat. A kind 0 hit for 0 damage stays
        // silent there, though its number is still drawn.
        if (IsOwnId(objectId)) {
            if (kind == 0) {
                if (damageHp != 0) {
                    AddChatMsg(1000, 17, 1);
                }
            } else if (kind == 1) {
                AddChatMsg(1002, 17, 1);
                ShakeCamera();
            } else if (kind == 2 || kind == 3) {
                AddChatMsg(1004, 17, 1);
            }
        }
        if (kind != kKindNoNumbers) {
            g_WorldMgr.AddHitRender(0, monster->position, monster->height, damageHp, kind, 0);
        }
        const Vec3 attackerAt = PositionOf(*this);
        // The result picks the aftermath: 0 gives the hit reaction, 2 turns the monster toward the
        // attacker, and any other value leaves the monster alone from here on.
        const int died = monster->Die();
        if (died == 0) {
            if (kind == 0 || kind == 1) {
                monster->shakeTime = kMonsterShakeTime;
                // An attacking monster only shakes; its action and motion go on, so hits do not
                // break off its attack.
                if (monster->action != kMonsterActionAttacking) {
                    monster->fidgeting = 1;
                    monster->previousAction = 0;
                    monster->action = 0;
                    monster->blending = 0;
                    if (!NeverFlinches(*monster)) {
                        monster->motion = kMonsterHitReaction;
                        monster->frame = 0.0f;
                    }
                }
            } else if (kind == kKindNoNumbers && monster->action != kMonsterActionAttacking &&
                       monster->action != kMonsterActionMoving && !NeverFlinches(*monster)) {
                // Kind 100 plays the reaction only when the monster is neither attacking nor
                // moving, and without a shake. Both facings are set to the same direction so that
                // they agree afterwards.
                monster->motion = kMonsterHitReaction;
                monster->frame = 0.0f;
                Vec3 facing;
                if (FlatFacingTo(monster->position, attackerAt, facing)) {
                    monster->facing = facing;
                    monster->targetFacing = facing;
                }
            }
        } else if (died == 2) {
            Vec3 facing;
            if ((monster->position.x != attackerAt.x || monster->position.z != attackerAt.z) &&
                FlatFacingTo(monster->position, attackerAt, facing)) {
                monster->facing = facing;
            }
        }
        // A level-up waiting on this character is shown here, after the hit on the monster has
        // been drawn. Without a pending one the call returns at once.
        PlayLevelUp();
    }

    // Clearing the flag is enough to disable the hit fields, so their damage and target may stay.
    // The arrow fields are emptied as well when they were the ones used.
    hitPending = 0;
    hitEffectKind = kKindNone;
    if (arrow) {
        arrowTargetId = 0;
        arrowOnCharacter = 0;
        arrowDamageHp = arrowDamageSp = arrowDamageMp = 0;
        arrowHitKind = kKindNone;
    }
}

// Called on the victim. killerKind selects the source: 1 a character, 2 a monster, 3 and 100 a
// death reported without a killer's name. A killer that cannot be found skips the message but not
// the duel check or the reset at the end.
void CCharacter::ShowDeathMessage() {
    const bool ownVictim = IsOwnId(objectId);
    const bool partyVictim = IsPartyId(objectId);
    const char* victimName = name.c_str();
    switch (killerKind) {
        case 1: {
            const CCharacter* killer = g_WorldMgr.FindCharacter(killerId);
            if (killer == nullptr) {
                break;
            }
            const char* killerName = killer->name.c_str();
            // Own kills are tested before party membership, so an own kill of a party member gives
            // message 8 or the revenge line, not a party line. The revenge flag is used up by one
            // kill.
            if (IsOwnId(killerId) && !ownVictim) {
                SetNames(killerName, victimName);
                if (g_GameData.m_RevengeFlag != 0) {
                    AddChatLineAsWide(GetMsg(508), kChatDeath, 1);
                    g_GameData.m_RevengeFlag = 0;
                } else {
                    AddChatMsg(8, kChatDeath, 1);
                }
            } else if (IsOwnId(killerId)) {
                SetNames(killerName, victimName);
                AddChatMsg(1, kChatDeath, 1);
            } else if (IsPartyId(killerId)) {
                // When killer and victim are both in the party the victim fills the first name;
                // for a victim outside the party the killer does. The order has to suit the chosen
                // message.
                if (partyVictim) {
                    SetNames(victimName, killerName);
                    AddChatMsg(2, kChatDeath, 1);
                } else {
                    SetNames(killerName, victimName);
                    AddChatMsg(4, kChatDeath, 6);
                }
            } else if (ownVictim) {
                SetNames(victimName, killerName);
                AddChatMsg(9, kChatDeath, 1);
            } else if (partyVictim) {
                SetNames(victimName, killerName);
                AddChatMsg(10, kChatDeath, 6);
            }
            break;
        }
        case 2: {
            const CMonster* killer = g_WorldMgr.FindMonster(killerId);
            if (killer == nullptr || killer->GetInfo() == nullptr) {
                break;
            }
            SetNames(victimName, MonsterName(*killer));
            if (ownVictim) {
                AddChatMsg(9, kChatDeath, 1);
            } else if (partyVictim) {
                AddChatMsg(10, kChatDeath, 6);
            }
            break;
        }
        case 3:
        case 100:
            CopyAnsiToWide(victimName, g_MsgParams.ParamP);
            if (ownVictim) {
                AddChatMsg(1, kChatDeath, 1);
            } else if (partyVictim) {
                AddChatMsg(2, kChatDeath, 1);
            }
            break;
        default:
            break;
    }
    // The hook may be unset, so it is tested first. It runs for every killerKind, including those
    // that print nothing.
    if (const auto& check = GetWorldDuelHooks().CheckDuelResult) {
        check();
    }
    // 255 matches no case, so a second call for the same death prints no line until a new killer
    // is recorded.
    killerKind = 255;
}

void CCharacter::PlayLevelUp() {
    if (levelUpPending == 0) {
        return;
    }
    // Cleared before the effect starts, so one pending level-up plays once.
    levelUpPending = 0;
    AttachEffect(kLevelUpRow, country, 0.0f);
    if (IsOwnId(objectId)) {
        const Vec3 eye = g_WorldMgr.camera.m_vEye;
        // The own sound is placed at the camera's eye with the 2D range; other characters sound
        // from where they stand, with a range of 10.
        g_SoundManager.PlaySound({eye.x, eye.y, eye.z}, "ch_levup001.wav", CSoundManager::kRange2D);
    } else {
        g_SoundManager.PlaySound({position[0], position[1], position[2]}, "ch_levup001.wav", 10.0f);
    }
}

namespace {

// Two systems of each entry of one effect, the first for each aura list.
void StartAuras(CCharacter& c, CEffectData& file, int32_t effectId, int32_t row, const char* name) {
    int32_t count = 0;
    const EFFECT_ENTRY* entries = file.GetEffect(effectId, count);
    if (entries == nullptr || file.m_TemplateCount == 0) {
        return;
    }
    SEffectAttach attach;
    attach.row = row;
    attach.name = name;
    attach.direction = {0.0f, 0.0f, -1.0f};
    attach.up = {0.0f, 1.0f, 0.0f};
    // An effect of 3 entries yields up to 6 systems, 3 in each list. A system that cannot be
    // created is passed over without stopping the rest.
    for (int32_t i = 0; i < count; ++i) {
        if (c.auraEffects.Size() > kMaxSystems || c.auraEffects2.Size() > kMaxSystems) {
            continue;
        }
        for (CList<CParticleSystem>* list : {&c.auraEffects, &c.auraEffects2}) {
            if (auto system = CreateAttachedSystem(file, entries[i], attach)) {
                // The unique_ptr gives the system up here, so from now on the list holds it.
                list->Add(system.release());
            }
        }
    }
}

}  // namespace

void CCharacter::SetLoopEffect(int row) {
    // The old aura is stopped before the row is checked, so an unknown row or an empty file simply
    // ends it. Old systems still draining may share the lists with the new ones.
    StopLoopEffects();
    CEffectData* file = GetEffectListRow(row);
    if (file == nullptr) {
        return;
    }
    if (file->m_TemplateCount == 0) {
        file->Load();
    }
    if (file->m_EffectCount == 0) {
        return;
    }
    // A file with one effect plays effect 0; one with more, say 3, plays effect 1.
    StartAuras(*this, *file, file->m_EffectCount == 1 ? 0 : 1, row, nullptr);
}

void CCharacter::SetLoopEffectByName(const char* effectName) {
    StopLoopEffects();
    // A null name is a valid way to stop the current aura.
    if (effectName == nullptr) {
        return;
    }
    const auto* record = g_ExcelXmlData.GetEffectData(effectName);
    if (record == nullptr || record->effect == nullptr) {
        return;
    }
    // Effect 1, or the last one of a file with fewer.
    StartAuras(*this, *record->effect, 1, 0, effectName);
}

void CCharacter::StopLoopEffects() {
    StopList(auraEffects);
    StopList(auraEffects2);
}

void CCharacter::UpdateLoopEffects(const CAniData* animation, const Matrix& world) {
    if (auraEffects.Empty() && auraEffects2.Empty()) {
        return;  // no system to place
    }
    // A bone the skeleton lacks leaves the systems under the world matrix alone.
    const int second = attachBones[1];
    // The first list follows the second attach bone, turned half a circle about Z before the bone
    // is applied: a local point (1, 2, 3) becomes (-1, -2, 3). The second list follows the first
    // bone unturned. Without the second bone the half turn is left out too.
    const Matrix turned =
        BoneInSkeleton(animation, second)
            ? plat::math::MatrixMultiply(plat::math::MatrixRotationZ(std::numbers::pi_v<float>),
                                         BoneTimesWorld(animation, second, world))
            : world;
    const Matrix first = BoneTimesWorld(animation, attachBones[0], world);
    StepList(auraEffects, [&](CParticleSystem& s) { return s.UpdateWithMatrix(turned); });
    StepList(auraEffects2, [&](CParticleSystem& s) { return s.UpdateWithMatrix(first); });
}

void CCharacter::RenderLoopEffects() {
    for (CParticleSystem* s : auraEffects) {
        s->Render();
    }
    for (CParticleSystem* s : auraEffects2) {
        s->Render();
    }
}

void CCharacter::UpdateBoneEffects(const Matrix& world, const CAniData* animation) {
    if (boneEffects.Empty()) {
        return;
    }
    boneEffectMatrix = BoneTimesWorld(animation, kBoneEffectBone, world);
    // Row 3 of the matrix holds the translation, which is all these systems take from the bone.
    // Their direction is the character's own, so a turning bone does not turn them.
    boneEffectPosition = {boneEffectMatrix.m[3][0], boneEffectMatrix.m[3][1],
                          boneEffectMatrix.m[3][2]};
    const Vec3 facing{direction[0], direction[1], direction[2]};
    StepList(boneEffects, [&](CParticleSystem& s) {
        s.m_vPosition = boneEffectPosition;
        s.m_vDirection = facing;
        return s.Update();
    });
}

void CCharacter::RenderBoneEffects() {
    for (CParticleSystem* s : boneEffects) {
        s->Render();
    }
}

void CCharacter::StepDrawnEffects(const CAniData* animation, const float world[16]) {
    // Outside casting and skill states the auras are stopped on every call, so one started in
    // another state stops emitting at the next call. The updates below must still run, as they let
    // the remaining particles finish.
    if (state != motion_state::kCasting && state != motion_state::kSkill) {
        StopLoopEffects();
    }
    Matrix placed;
    for (int i = 0; i < 16; ++i) {
        // The flat array is read row by row: element 13 goes to row 3, column 1, the height of the
        // translation.
        placed.m[i / 4][i % 4] = world[i];
    }
    UpdateLoopEffects(animation, placed);
    UpdateBoneEffects(placed, animation);
}
