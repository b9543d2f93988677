// Auto actions: what the own player carries out by itself after a click, a target key or a
// window command: walk to a ground item and pick it up, walk up to a player or a monster and
// attack it (or use a waiting skill on it), walk to an NPC and talk, walk to the own corpse, or
// walk to a clicked ground point (casting a waiting ground skill there). Each frame computes the
// player's displacement; the physics step applies it.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "app/render/frame_time.h"
#include "net/requests/action_requests.h"
#include "net/requests/npc_requests.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/math/vector.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "state/world_game_state.h"
#include "tables/datafile/item_info.h"
#include "tables/datafile/skill_info.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "world/input/input_state.h"
#include "world/input/world_windows.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// Move and attack requests each have their own last-send time but share this gap. The tests use a
// strict greater-than, so a request exactly 250 ms after the last one still waits.
constexpr uint32_t kRequestGapMs = 250;
// Added to one frame's step when testing for arrival and for the end of a turn, so rounding cannot
// leave a tiny remainder that takes another frame.
constexpr float kArrivalSlack = 0.005f;
constexpr float kPickUpReach = 1.0f;
constexpr float kTalkRange = 2.0f;
constexpr float kSlowApproachRange = 1.0f;
constexpr float kSlowApproachSpeed = 2.0f;
constexpr float kCorpseReach = 0.3f;
constexpr float kFriendlyRange = 1.5f;
constexpr float kShapeRangeBonus = 20.0f;
constexpr uint16_t kSkillWithItem = 193;
constexpr uint8_t kForbiddingZone = 1;
constexpr uint8_t kNpcTypeNoTurn = 12;
constexpr int32_t kDialogueOpen = 100;
constexpr int32_t kMsgSkillForbidden = 216;
constexpr int32_t kMsgNoTarget = 232;
constexpr int32_t kMsgAttackForbidden = 316;
constexpr int32_t kMsgDialogueBusy = 13005;
constexpr int32_t kChatTypeCombat = 1;
constexpr int32_t kChatTypeNpc = 13;
constexpr uint8_t kGradeNoAttack = 3;
constexpr uint8_t kMoveMotionStop = 4;

Vec3 At(const float* p) {
    return {p[0], p[1], p[2]};
}

void EndAction() {
    g_nAutoAction = kActionNone;
}

// The skill the pending slot names with its information; null (and the slot cleared) when the
// slot lies outside the skill list or the skill has no information.
const SKILL_INFO* PendingSkill(const SKILL_DATA*& record) {
    // The slot counts from 1 and 0 means no skill waits, so slot 1 reads index 0 of the skill
    // list.
    record = nullptr;
    if (g_nPendingSkillSlot == 0) {
        return nullptr;
    }
    if (g_nPendingSkillSlot < 0) {
        g_nPendingSkillSlot = 0;
        return nullptr;
    }
    record = g_GameData.m_Skills.GetAt(static_cast<size_t>(g_nPendingSkillSlot - 1));
    const SKILL_INFO* info =
        record != nullptr ? g_GameData.m_DataFile.GetSkillInfo(record->skillId, record->level)
                          : nullptr;
    // A record without information is dropped too, so the two results are both set or both null.
    // Callers rely on this when they dereference the record after testing just the information.
    if (info == nullptr) {
        g_nPendingSkillSlot = 0;
        record = nullptr;
    }
    return info;
}

// The facing's angle on the wire: whole degrees from +z, 360 minus it when x is positive.
uint16_t FacingDegrees(const float* facing) {
    // Expects a unit vector in the horizontal plane. The clamp keeps acos defined when rounding
    // pushes z slightly past 1, which would otherwise give NaN.
    const float c = std::clamp(facing[2], -1.0f, 1.0f);
    int degrees = static_cast<int>(std::acos(c) * 180.0f / 3.14159265f);
    // acos alone cannot tell left from right. Facing +z gives 0, x = -1 gives about 90 and x = 1
    // gives about 270. A tiny positive x next to +z gives 360, so the result spans 0 to 360
    // inclusive.
    if (facing[0] > 0.0f) {
        degrees = 360 - degrees;
    }
    return static_cast<uint16_t>(degrees);
}

// The attack target changes: the attacking flag goes and the server hears 0x0212.
void NoteAttackTarget(uint32_t id, int32_t kind) {
    // The player and monster branches call this each frame, and the comparison limits the message
    // to real changes. The kind is 2 for a player and 3 for a monster, so equal ids of different
    // kinds count as different targets.
    if (g_WorldInput.attackTargetId != id || g_WorldInput.attackTargetKind != kind) {
        g_WorldInput.attacking = 0;
        g_WorldInput.attackTargetId = id;
        g_WorldInput.attackTargetKind = kind;
        SendMoveLockAck();
    }
}

bool ZoneForbids(const CWorldMgr& world, const CCharacter& me) {
    // Both conditions are needed: the position must lie in some zone, and that zone must be of the
    // forbidding kind. The second output is required by the call but plays no part in the answer.
    uint8_t kind = 0;
    uint8_t extra = 0;
    return world.GetTacticsZoneAt(At(me.position), kind, extra) != 0 && kind == kForbiddingZone;
}

bool SkillAllowedInForbiddingZone(const SKILL_INFO& info) {
    return info.typeattack == 2 || info.typeattack == 4 || info.typeattack == 6;
}

// The weapon's attack range (16-bit of the weapon slot's information), or -1 without one.
float WeaponRange(const CCharacter& me) {
    // The -1 lets callers tell an empty weapon slot from a weapon whose range is 0.
    const ITEM_INFO* weapon =
        g_GameData.m_DataFile.GetItemInfo(me.equipType[kWeaponSlot], me.equipTypeId[kWeaponSlot]);
    return weapon != nullptr ? static_cast<float>(weapon->range) : -1.0f;
}

}  // namespace

// Another country is enough by itself. Within the same country, a character is hostile as the
// opponent of a duel being fought, or as a flagged fighter of the enemy guild while the guild war
// is being fought.
bool IsHostile(const CCharacter& me, const CCharacter& other) {
    if (other.country != me.country) {
        return true;
    }
    if (g_GameData.m_Duel.DuelFought() && other.objectId == g_GameData.m_Duel.duelOpponentId) {
        return true;
    }
    return g_GameData.m_GuildWarState == kGuildWarFought && other.guildId == g_GameData.m_GuildWarEnemy &&
           other.warFighter != 0;
}

namespace {

// One frame toward the goal. True once arrived: items, NPCs and corpses put the player on the
// goal, the others keep it where it stands.
bool Approach(CWorldMgr& world, CCharacter& me, const Vec3& goal, bool snapOnArrival,
              float step) {
    // Movement is worked out in the horizontal plane, and the goal's height is just recorded as
    // the target. On a moving frame the position itself is not changed here: the displacement is
    // left for the physics step.
    me.targetPosition[0] = goal.x;
    me.targetPosition[1] = goal.y;
    me.targetPosition[2] = goal.z;
    Vec3 way{goal.x - me.position[0], 0.0f, goal.z - me.position[2]};
    const float distance = plat::math::Length(way);
    // With the player exactly on the goal there is no way to normalise, so the current facing
    // stands in and the division by zero is avoided.
    const Vec3 direction = distance > 0.0f ? way * (1.0f / distance)
                                           : Vec3{me.direction[0], 0.0f, me.direction[2]};
    me.moveDirection[0] = direction.x;
    me.moveDirection[1] = 0.0f;
    me.moveDirection[2] = direction.z;
    const Vec3 facing{me.direction[0], 0.0f, me.direction[2]};
    const Vec3 turn = direction - facing;
    Vec3 newFacing = direction;
    // The facing turns by at most one step per frame, measured as the distance between the two
    // unit vectors. From (0,0,1) toward (1,0,0) with a step of 0.1, the difference is 1.41 long,
    // so the new facing is about (0.08, 0, 1.0). A smaller difference is taken in one go.
    if (plat::math::Length(turn) - kArrivalSlack > step) {
        newFacing = plat::math::Normalize(facing + plat::math::Normalize(turn) * step);
    }
    me.direction[0] = newFacing.x;
    me.direction[1] = 0.0f;
    me.direction[2] = newFacing.z;

    // With a step of 0.1, a remaining distance of 0.105 or less counts as arrival. No displacement
    // is set on this path. Snapping writes x and z directly and leaves the height alone; otherwise
    // the target is pulled back to where the player stands.
    if (distance - kArrivalSlack <= step) {
        if (snapOnArrival) {
            me.position[0] = goal.x;
            me.position[2] = goal.z;
        } else {
            me.targetPosition[0] = me.position[0];
            me.targetPosition[1] = me.position[1];
            me.targetPosition[2] = me.position[2];
        }
        return true;
    }
    // Clearing the flag before sending makes the acknowledgement go out once, on the first frame
    // that really moves.
    if (world.moveAckPending != 0) {
        world.moveAckPending = 0;
        SendMoveLockAck();
    }
    g_PlayerMovement.displacement = direction * step;
    g_PlayerMovement.moveKind = 1;
    world.moveState = 1;
    if (me.state != 3) {
        me.state = 1;
    }
    // StepAutoAction clears this at the start of its work, so it holds for just those frames in
    // which an attacker is still closing in on a player or monster.
    if (g_WorldInput.attacking != 0 &&
        (g_nAutoAction == kActionPlayer || g_nAutoAction == kActionMonster)) {
        world.chasing = 1;
    }
    return false;
}

// Within range of a player or monster: turn to it and tell the server the player stands.
void FaceAndStand(CWorldMgr& world, CCharacter& me, const Vec3& target, int32_t started) {
    // Turning and the standing message stop once the attack has started or the attack motion
    // plays. The facing is updated each frame until then, while the message is held to the request
    // gap. The move state becomes 2 in either case.
    const Vec3 toTarget{target.x - me.position[0], 0.0f, target.z - me.position[2]};
    if (me.state != motion_state::kAttacking && toTarget.x != 0.0f && toTarget.z != 0.0f &&
        started == 0) {
        const Vec3 way = plat::math::Normalize(toTarget);
        me.direction[0] = way.x;
        me.direction[1] = 0.0f;
        me.direction[2] = way.z;
        const uint32_t now = plat::Milliseconds();
        if (now - g_WorldInput.lastMoveSend > kRequestGapMs) {
            g_WorldInput.lastMoveSend = now;
            SendChar_Move(g_WorldInput.attacking == 0 ? 1 : 0, kMoveMotionStop, me.onObject,
                          FacingDegrees(me.direction), me.position[0], me.position[1],
                          me.position[2]);
        }
    }
    world.moveState = 2;
}

// The waiting skill on the target: the zone and line tests, then the use request. Answers
// whether the action goes on.
void UsePendingSkill(CWorldMgr& world, CCharacter& me, const SKILL_DATA& record,
                     const SKILL_INFO& info, const Vec3& target, uint32_t targetId,
                     bool onMonster, int32_t& started) {
    // Each path through this method clears the pending slot, so one click gives at most one use
    // request. A started attack survives a zone refusal or a successful use, because the action
    // ends there only when nothing had started.
    if (ZoneForbids(world, me) && !SkillAllowedInForbiddingZone(info)) {
        AddChatLine(GetMsg(kMsgSkillForbidden), kChatTypeCombat, kChatTypeCombat);
        g_nPendingSkillSlot = 0;
        if (started == 0) {
            EndAction();
        }
        return;
    }
    // A blocked line ends the action even when an attack had already started, unlike the zone
    // refusal above.
    if (world.CheckLineOfSight(me.position[0], me.position[1], me.position[2], target.x,
                               target.y, target.z) == 0) {
        EndAction();
        g_nPendingSkillSlot = 0;
        return;
    }
    // This skill is sent with the bag and slot of the item that triggered it, and both are cleared
    // afterwards so a later use cannot repeat them. The target kind sent here is 2 for a monster
    // and 1 for a player.
    if (record.skillId == kSkillWithItem) {
        SendAction_Op0559(g_GameData.m_PendingItemBag, g_GameData.m_PendingItemSlot,
                          onMonster ? 2 : 1, targetId);
        g_GameData.m_PendingItemBag = 0;
        g_GameData.m_PendingItemSlot = 0;
    } else if (onMonster) {
        SendSkill_UseAlt(record.number, targetId);
    } else {
        SendSkill_Use(record.number, targetId);
    }
    g_GameData.m_SkillSent = 1;
    if (started == 0) {
        EndAction();
    }
    g_nPendingSkillSlot = 0;
}

// A monster's centre put on the ground (at least half its height above it).
Vec3 MonsterOnGround(CWorldMgr& world, CMonster& monster) {
    const float ground = world.GetGroundHeight(monster.position.x, monster.position.z) + 0.9f;
    // The height is stored in the monster as well as returned. With ground at 10, the lower limit
    // is 10.9; a monster at y = 12 with height 2 is put at 11, while one at 11.5 would fall to
    // 10.5 and is held at 10.9.
    monster.position.y = std::max(ground, monster.position.y - monster.height * 0.5f);
    return monster.position;
}

}  // namespace

// Runs one frame of the current action. A branch that returns without EndAction is tried again
// next frame, which is how walking, waiting and repeated attacks continue. The waiting skill is
// resolved once, before the switch, so an invalid slot is cleared whichever action is active.
void CWorldMgr::StepAutoAction() {
    CCharacter* mine = myCharacter;
    if (mine == nullptr) {
        return;
    }
    CCharacter& me = *mine;
    chasing = 0;
    const float step = me.stepLength;
    const uint32_t now = plat::Milliseconds();
    const SKILL_DATA* record = nullptr;
    const SKILL_INFO* skill = PendingSkill(record);

    switch (g_nAutoAction) {
    case kActionPickUp: {
        g_bAutoRun = 0;
        CItem* item = FindItem(me.targetId);
        if (item == nullptr) {
            return;
        }
        Approach(*this, me, item->position, true, step);
        const float p[3] = {item->position.x, item->position.y, item->position.z};
        // Measured after Approach, so a snap onto the item counts at once. Otherwise the distance
        // is from the position before this frame's displacement is applied.
        if (HorizontalDistance(me.position, p) <= kPickUpReach) {
            const Vec3 way = plat::math::Normalize(
                Vec3{p[0] - me.position[0], 0.0f, p[2] - me.position[2]});
            // With no direction left between player and item, the old facing is kept.
            if (plat::math::Length(way) > 0.0f) {
                me.direction[0] = way.x;
                me.direction[2] = way.z;
            }
            // The request must go out before the target id is reset two steps below, because it
            // reads that id.
            SendItem_PickUp(me.targetId);
            EndAction();
            me.autoActionArmed = 0;
            me.targetId = kNoTarget;
        }
        return;
    }
    case kActionPlayer: {
        g_bAutoRun = 0;
        CCharacter* target = FindCharacter(me.targetId);
        if (target == nullptr || target == &me) {
            EndAction();
            return;
        }
        const float weapon = WeaponRange(me);
        // A weapon range of 2 gives 2.5, and an empty slot gives 1. A player in a shape gets 1
        // whatever the weapon.
        float range = weapon >= 0.0f ? weapon + 0.5f : 1.0f;
        if (me.shapeModel != nullptr) {
            range = 1.0f;
        }
        me.shapeFlag = 0;
        if (skill != nullptr) {
            // In a shape the skill's range is added: 1 plus 8 gives 9. Otherwise the longer of the
            // two counts: 2.5 against 8 gives 8. The shape flag is set just for a skill used in a
            // shape.
            if (me.shapeModel != nullptr) {
                range += skill->attackrange;
                me.shapeFlag = 1;
            } else {
                range = std::max(range, static_cast<float>(skill->attackrange));
            }
        }
        if (IsRangedWeaponType(me.equipType[kWeaponSlot])) {
            range += g_GameData.m_ExtraBowRange;
        }
        const bool hostile = IsHostile(me, *target);
        // This replaces the weapon and bow range worked out above, so a friendly player is
        // approached to a fixed distance whatever is equipped.
        if (skill == nullptr && !hostile) {
            range = kFriendlyRange;
        }
        if (me.shapeModel != nullptr) {
            // The exact comparison works because 1.0 is assigned above and stays untouched unless
            // something is added. A shape of width 2 in state 1 then reaches 2 + 1 + 20 = 23.
            const bool bonus = me.shapeState == 1 && range == 1.0f;
            range = me.shapeModel->width + range + (bonus ? kShapeRangeBonus : 0.0f);
        }
        // Comes last because the mount's width replaces the whole range, including skill, bow and
        // shape additions.
        if (me.rideModel != nullptr) {
            range = me.rideModel->width;
        }
        const Vec3 at = At(target->position);
        // Done before the range test, so the server hears of a new target while the player is
        // still walking to it.
        NoteAttackTarget(target->objectId, 2);
        if (HorizontalDistance(me.position, target->position) > range) {
            Approach(*this, me, at, false, step);
            return;
        }
        if (target->state == motion_state::kDead) {
            EndAction();
            return;
        }
        FaceAndStand(*this, me, at, g_WorldInput.playerAttackStarted);
        if (skill == nullptr) {
            // The range test above was horizontal; this one includes height, with 0.3 of
            // tolerance. At range 2.5, a target 2.4 away and 1.2 higher is 2.68 off and passes,
            // while one 2 higher is 3.12 off and gets no attack.
            const float straight = plat::math::Length(at - At(me.position));
            if (straight < range + 0.3f && g_WorldInput.playerAttackStarted == 0 && hostile &&
                now - g_WorldInput.lastAttackSend > kRequestGapMs) {
                if (CheckLineOfSight(me.position[0], me.position[1], me.position[2], at.x, at.y,
                                     at.z) == 0) {
                    EndAction();
                    return;
                }
                g_WorldInput.attacking = 1;
                if (ZoneForbids(*this, me)) {
                    AddChatLine(GetMsg(kMsgAttackForbidden), kChatTypeCombat, kChatTypeCombat);
                    EndAction();
                } else if (g_GameData.m_GradeValue != kGradeNoAttack) {
                    SendAttack_Op0502(target->objectId);
                }
                g_WorldInput.lastAttackSend = now;
            }
            // A friendly target also sets the flag, without any attack request. From then on
            // FaceAndStand no longer turns the player or repeats the standing message.
            if (straight < range + 0.3f && g_WorldInput.playerAttackStarted == 0) {
                g_WorldInput.playerAttackStarted = 1;
            }
        } else {
            UsePendingSkill(*this, me, *record, *skill, at, target->objectId, false,
                            g_WorldInput.playerAttackStarted);
        }
        return;
    }
    case kActionMonster: {
        g_bAutoRun = 0;
        CMonster* monster = FindMonster(me.targetId);
        // A missing or dying monster leaves the action in place, so nothing happens until the
        // target or the action changes.
        if (monster == nullptr || monster->dying != 0) {
            return;
        }
        const float weapon = WeaponRange(me);
        // Unlike against players, no 0.5 is added to the weapon's range here.
        float range = weapon >= 0.0f && me.shapeModel == nullptr ? weapon : 1.0f;
        me.shapeFlag = 0;
        if (skill != nullptr) {
            if (me.shapeModel != nullptr) {
                range += skill->attackrange;
                me.shapeFlag = 1;
            } else {
                range = std::max(range, static_cast<float>(skill->attackrange));
            }
        }
        if (IsRangedWeaponType(me.equipType[kWeaponSlot])) {
            range += g_GameData.m_ExtraBowRange;
        }
        const float reach = range;
        // The monster's size extends the reach: width 1.2 and reach 2 give 1.2 - 0.3 + 2 = 2.9.
        range = monster->width - 0.3f + reach;
        if (me.shapeModel != nullptr && me.shapeState == 1 && reach < 1.0f) {
            range = me.shapeModel->width + reach + kShapeRangeBonus;
        }
        if (me.rideModel != nullptr) {
            range = me.rideModel->width;
        }
        NoteAttackTarget(monster->objectId, 3);
        const float p[3] = {monster->position.x, monster->position.y, monster->position.z};
        if (HorizontalDistance(me.position, p) > range) {
            // Setting off again after the monster has moved out of range begins a fresh attack, so
            // the zone test and the turn toward it apply once more on arrival. Approach normally
            // sets state 1, so later walking frames skip this.
            if (me.state != 1) {
                g_WorldInput.monsterAttackStarted = 0;
            }
            Approach(*this, me, monster->position, false, step);
            return;
        }
        FaceAndStand(*this, me, monster->position, g_WorldInput.monsterAttackStarted);
        if (skill == nullptr) {
            // The started flag does not block sending here, so an attack on a monster repeats
            // whenever the gap has passed, for as long as the action lasts.
            if (now - g_WorldInput.lastAttackSend <= kRequestGapMs) {
                return;
            }
            const Vec3 at = MonsterOnGround(*this, *monster);
            if (CheckLineOfSight(me.position[0], me.position[1], me.position[2], at.x, at.y,
                                 at.z) == 0) {
                EndAction();
                return;
            }
            g_WorldInput.attacking = 1;
            // The zone is tested just before the first attack; once one has started, the repeats
            // do not consult it.
            if (g_WorldInput.monsterAttackStarted == 0 && ZoneForbids(*this, me)) {
                AddChatLine(GetMsg(kMsgAttackForbidden), kChatTypeCombat, kChatTypeCombat);
                g_WorldInput.monsterAttackStarted = 1;
                EndAction();
                return;
            }
            if (g_GameData.m_GradeValue != kGradeNoAttack) {
                SendAttack_Op0503(monster->objectId);
            }
            g_WorldInput.lastAttackSend = now;
            g_WorldInput.monsterAttackStarted = 1;
        } else {
            const Vec3 at = MonsterOnGround(*this, *monster);
            g_WorldInput.npcSlowApproach = 0;
            UsePendingSkill(*this, me, *record, *skill, at, monster->objectId, true,
                            g_WorldInput.monsterAttackStarted);
        }
        return;
    }
    case kActionNpc: {
        g_bAutoRun = 0;
        CNpc* npc = FindNpc(me.targetId);
        if (npc == nullptr || npc->unselectable != 0) {
            return;
        }
        const float p[3] = {npc->position.x, npc->position.y, npc->position.z};
        const float distance = HorizontalDistance(me.position, p);
        // Once the player has been closer than 1, the slow approach stays on even if the distance
        // grows again.
        if (distance < kSlowApproachRange || g_WorldInput.npcSlowApproach != 0) {
            g_WorldInput.npcSlowApproach = 1;
        }
        // The slow step is a speed times the frame time: 2 per second over a 0.02 second frame
        // moves 0.04.
        if (distance > kTalkRange) {
            const float slowStep = g_WorldInput.npcSlowApproach != 0
                                       ? kSlowApproachSpeed * g_fFrameElapsedTime
                                       : step;
            Approach(*this, me, npc->position, true, slowStep);
            // Must follow Approach, which sets the move kind to 1 when it moves the player.
            if (g_WorldInput.npcSlowApproach != 0) {
                g_PlayerMovement.moveKind = 5;
            }
            return;
        }
        // A walking NPC is waited for: the action stays, and the talk is tried again next frame.
        if (npc->moving != 0) {
            return;
        }
        if (me.state != motion_state::kAttacking) {
            if (skill == nullptr && g_WorldInput.monsterAttackStarted == 0) {
                SendMoveStop();
            }
            moveState = 2;
        }
        // Any nonzero interface mode refuses the talk, and the action ends so that the message is
        // not repeated each frame.
        if (g_GameData.m_UIMode != 0) {
            AddChatLine(GetMsg(kMsgDialogueBusy), kChatTypeNpc, kChatTypeNpc);
            EndAction();
            g_WorldInput.monsterAttackStarted = 1;
            return;
        }
        IWorldWindows& windows = WorldWindows();
        // A gate of the infinite dungeon opens its entry dialog instead of the talk.
        if (const int32_t group = windows.FindGateGroup(npc->type, npc->typeId); group >= 0) {
            windows.OpenGateDialog(group, npc->objectId);
            EndAction();
            return;
        }
        if (windows.ShopShown()) {
            AddChatLine(GetMsg(kMsgDialogueBusy), kChatTypeNpc, kChatTypeNpc);
            EndAction();
            g_GameData.m_UIMode = 0;
            return;
        }
        // The dialogue's state is filled in before the talk request, the quest hand-in and the
        // window. The nonzero mode also makes a second talk attempt stop at the busy test above.
        g_GameData.m_UIMode = kDialogueOpen;
        g_GameData.m_NpcType = npc->type;
        g_GameData.m_NpcId = npc->objectId;
        g_GameData.m_TalkNpcObjectId = npc->objectId;
        g_GameData.m_QuestTalkNpc = npc->objectId;
        g_GameData.m_DialogueNpcTypeId = npc->typeId;
        // The name goes in as an argument, so percent signs in it stay plain text, and a longer
        // name is cut to fit the buffer.
        snprintf(g_GameData.m_NpcName, sizeof(g_GameData.m_NpcName), "%s", npc->name);
        // Sets just the facing the NPC should turn to; its current facing is not changed here.
        if (npc->type != kNpcTypeNoTurn) {
            const Vec3 way = plat::math::Normalize(
                Vec3{me.position[0] - npc->position.x, 0.0f, me.position[2] - npc->position.z});
            if (plat::math::Length(way) > 0.0f) {
                npc->targetFacing = way;
            }
        }
        EndAction();
        if (npc->running != 0) {
            SendNpc_Talk(npc->objectId);
        }
        // A quest finished for this NPC is handed in at once; nothing is shown yet.
        if (const NPC_QUEST_LIST* quests =
                NpcQuestLists(g_GameData.m_NpcFile, npc->type, npc->typeId)) {
            g_GameData.TalkToNpcAboutQuests(*quests, npc->type, npc->typeId, npc->objectId, true);
        }
        windows.OpenDialogueWindow();
        // In this branch the monster flag marks a talk already begun: while it is set, the stop
        // message above is skipped.
        g_WorldInput.monsterAttackStarted = 1;
        return;
    }
    case kActionCorpse: {
        g_bAutoRun = 0;
        // The corpse is looked up by the player's own object id, so the selected target does not
        // matter. Within reach the player simply stays and the action remains active.
        CCharacter* corpse = FindCorpse(me.objectId);
        if (corpse == nullptr) {
            EndAction();
            return;
        }
        if (HorizontalDistance(me.position, corpse->position) > kCorpseReach) {
            Approach(*this, me, At(corpse->position), true, step);
        }
        return;
    }
    case kActionGround: {
        // Copied first because both the cast below and an arrival in Approach overwrite the target
        // position with the player's own, while the skill request still needs the clicked point.
        const Vec3 point = At(me.targetPosition);
        const float distance = HorizontalDistance(me.position, me.targetPosition);
        // The comparison is strict: with range 10, a point 9.5 away is cast on at once, and one
        // exactly 10 away is walked toward first.
        if (skill != nullptr && static_cast<float>(skill->attackrange) > distance) {
            SendMoveStop();
            moveState = 2;
            me.targetPosition[0] = me.position[0];
            me.targetPosition[1] = me.position[1];
            me.targetPosition[2] = me.position[2];
            EndAction();
            g_nPendingSkillSlot = 0;
            // The coordinates travel as the raw bits of the floats, not as rounded integers: 1.0
            // is sent as 0x3F800000.
            SendSkill_Op0539(record->number, std::bit_cast<uint32_t>(point.x),
                             std::bit_cast<uint32_t>(point.y), std::bit_cast<uint32_t>(point.z));
            return;
        }
        if (Approach(*this, me, point, false, step)) {
            moveState = 2;
            SendMoveStop();
            EndAction();
        }
        return;
    }
    default:
        return;
    }
}

void CWorldMgr::UseQuickSlotSkill() {
    CCharacter* me = myCharacter;
    const uint8_t skill = g_GameData.m_QuickSlotSkill;
    // While the player is walking the skill is kept, not dropped, and is taken up by the first
    // call after the walk ends.
    if (me == nullptr || skill == 0 || moveState == 1) {
        return;
    }
    // Cleared before the target tests, so a missing target gives one message instead of one per
    // call.
    g_GameData.m_QuickSlotSkill = 0;
    if (me->targetId == kNoTarget) {
        AddChatLine(GetMsg(kMsgNoTarget), kChatTypeCombat, kChatTypeCombat);
        return;
    }
    // The target must still exist in the list that matches its kind; otherwise the request lapses
    // without a message. This just arms the slot and the action, and StepAutoAction does the
    // walking, the range and zone tests and the sending.
    if (g_GameData.m_TargetKind == kTargetMonster && FindMonster(me->targetId) != nullptr) {
        g_nPendingSkillSlot = skill;
        g_nAutoAction = kActionMonster;
    } else if (g_GameData.m_TargetKind == kTargetPlayer && FindCharacter(me->targetId) != nullptr) {
        g_nPendingSkillSlot = skill;
        g_nAutoAction = kActionPlayer;
    }
}

// Applies when the player moves while an attack on a player or monster is marked as started.
void CWorldMgr::StopMovingAttack() {
    const bool moved = moveState == 1 || g_PlayerMovement.moveKind != 0;
    if (!moved ||
        (g_WorldInput.playerAttackStarted == 0 && g_WorldInput.monsterAttackStarted == 0)) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    // The started flags are cleared together with the stop message. Inside the gap they stay set,
    // so a later call can still send it.
    if (now - g_WorldInput.lastMoveSend > kRequestGapMs) {
        g_WorldInput.lastMoveSend = now;
        SendMoveStop();
        g_WorldInput.playerAttackStarted = 0;
        g_WorldInput.monsterAttackStarted = 0;
    }
}

void CWorldMgr::EndActionsOfGhost() {
    CCharacter* me = myCharacter;
    if (me == nullptr || me->deathForm <= 1) {
        return;
    }
    // Death forms 0 and 1 leave actions alone. Form 4 may still walk to its corpse or to a ground
    // point, but a pick-up or an attack ends. Any other form above 1 ends those walks too.
    const bool walkAction = g_nAutoAction == kActionCorpse || g_nAutoAction == kActionGround;
    if (!walkAction || me->deathForm != 4) {
        EndAction();
    }
}
