// Projectiles: volleys queued as timed launches, single arrows fired at once, the deferred volley
// and meteor showers.

#include <algorithm>
#include <cmath>

#include "app/settings/settings.h"
#include "model/action_list.h"
#include "model/animation.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/math/vector.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

// HoldBack compares the request's mode with this value; a request in any other mode passes
// straight through without the delay.
constexpr uint8_t kModeDeferred = 'd';
constexpr uint32_t kDeferMs = 150;
// Queued launches are spaced by this step: a count of 3 falls due 0, 300 and 600 ms after the
// call.
constexpr uint32_t kVolleyStepMs = 300;
// This skill's volley leaves a second later than the others.
constexpr uint16_t kLateVolleySkill = 546;
constexpr uint32_t kLateVolleyMs = 1000;
// Launches of type 5 start this far to the side of the attacker, alternating sides, and
// kVolleyRise above it.
constexpr float kVolleySide = 1.5f;
constexpr float kVolleyRise = 2.0f;
// Added to the start height at spawn time. A queued launch gets it in LaunchQueuedProjectile, so
// QueueVolley must leave it out or it would count twice.
constexpr float kArrowRise = 0.7f;
constexpr float kRainRise = 0.9f;
// Queued launches carry this kind in place of the type from 5 to 7 that asked for them.
constexpr int32_t kVolleyKind = 4;
constexpr uint8_t kRainMode = 4;
constexpr uint8_t kAmmunitionGroup = 11;
constexpr int kJavelin = 1;
// A hit frame of this many or more means the projectile leaves that much later, in ms.
constexpr float kLaunchFrameBase = 500.0f;

Vec3 ToVec3(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}

// Where the target stands; the origin when it is not in the world.
Vec3 TargetPosition(const CWorldMgr& world, uint8_t targetIsCharacter, uint32_t targetId) {
    if (targetIsCharacter != 0) {
        const CCharacter* character = world.FindCharacter(targetId);
        return character != nullptr ? ToVec3(character->position) : Vec3{};
    }
    const CMonster* monster = world.FindMonster(targetId);
    return monster != nullptr ? monster->position : Vec3{};
}

// The test is strict: a launch queued for the current tick is not yet due on that tick. The signed
// difference handles the wrap: with dueTick 0xFFFFFFF0 and now 0x10 it is 32, so the launch is
// due. It holds while the two ticks are less than 2^31 ms apart, about 24 days.
bool Due(uint32_t dueTick, uint32_t now) {
    // Across the clock's wrap too.
    return static_cast<int32_t>(now - dueTick) > 0;
}

// Stores a deferred request, or drops the stored one when another arrives meanwhile; true when
// the caller is to fire nothing now.
bool HoldBack(CWorldMgr& world, const SDeferredVolley& request) {
    if (request.request.mode != kModeDeferred) {
        return false;
    }
    // There is a single slot for deferred requests. While it is empty, the request is stored with
    // its due tick, and RunDeferredVolley replays it once that tick has passed.
    if (world.volleyPending == 0) {
        world.deferredVolley = request;
        world.volleyPending = 1;
        world.volleyDueTick = plat::Milliseconds() + kDeferMs;
        return true;
    }
    // Two callers arrive here: a second deferred request, which takes the slot's place and fires
    // now, and the replay from RunDeferredVolley. Clearing the flag is what stops the replay from
    // running again on the next call.
    world.volleyPending = 0;
    world.volleyDueTick = 0;
    return false;
}

// The attacker of an aimed volley: where it stands and its up vector.
struct SVolleySource {
    Vec3 position;
    Vec3 up;
};

// Types 5 to 7 queue `count` launches on the world's timed events; false for any other type.
// `base` carries the effect, skill, shot, attacker, target, damage and mode; `source` is the
// aimed volley's attacker (none: nothing is queued) and `offset` is added to its launch points.
bool QueueVolley(CWorldMgr& world, const SProjectileLaunch& base, int type, int count,
                 const Vec3& start, const SVolleySource* source, const Vec3& offset) {
    if (type < 5 || type > 7) {
        return false;
    }
    // A count below 1 still returns true, so the caller does not fall through to a single arrow.
    // It also keeps the division by count below from dividing by zero.
    if (count < 1) {
        return true;
    }
    const uint32_t now = plat::Milliseconds();
    // Shares each of the three damage values among the launches with integer division, so the
    // remainder is lost: 100 over 3 launches gives 33 each, 99 in all.
    const auto divided = [&](SProjectileLaunch& launch) {
        for (uint16_t& value : launch.damage) {
            value = static_cast<uint16_t>(value / count);
        }
    };
    if (type == 5) {
        if (source == nullptr) {
            return true;
        }
        // The target's position is read once, when the volley is queued; later movement of the
        // target or attacker does not shift the launch points.
        const Vec3 target = TargetPosition(world, base.targetIsCharacter, base.targetId);
        const Vec3 d = plat::math::Normalize(target - source->position);
        const Vec3 u = plat::math::Normalize(source->up);
        const uint32_t late = base.skillId == kLateVolleySkill ? kLateVolleyMs : 0;
        // Swapping the operands of the cross product flips its sign, so even launches start on one
        // side and odd ones on the other. With up (0,1,0) and the target along (0,0,1), launch 0
        // starts at x + 1.5 and launch 1 at x - 1.5.
        for (int i = 0; i < count; ++i) {
            const Vec3 side = (i % 2 == 0) ? plat::math::Normalize(plat::math::Cross(u, d))
                                           : plat::math::Normalize(plat::math::Cross(d, u));
            SProjectileLaunch launch = base;
            launch.start = source->position + side * kVolleySide + offset;
            launch.start.y += kVolleyRise;
            launch.kind = kVolleyKind;
            divided(launch);
            // For the late skill every launch moves back by the same second, so the spacing stays:
            // 1000, 1300, 1600 ms.
            launch.dueTick = now + kVolleyStepMs * static_cast<uint32_t>(i) + late;
            world.timedEvents.push_back(std::move(launch));
        }
        return true;
    }
    // Type 6 sends all its launches from the same start point, one step apart, and needs no
    // attacker.
    if (type == 6) {
        for (int i = 0; i < count; ++i) {
            SProjectileLaunch launch = base;
            launch.start = start;
            launch.kind = kVolleyKind;
            divided(launch);
            launch.dueTick = now + kVolleyStepMs * static_cast<uint32_t>(i);
            world.timedEvents.push_back(std::move(launch));
        }
        return true;
    }
    // Type 7 aims at points scattered around the target instead of at the target itself. The
    // damage is not divided here: each launch carries the full values.
    const Vec3 target = TargetPosition(world, base.targetIsCharacter, base.targetId);
    for (int i = 0; i < count; ++i) {
        Vec3 aim = target;
        // The remainder 0 to 8 less 4 gives a whole offset from -4 to 4, drawn separately for x
        // and z and anew for each launch.
        aim.x += static_cast<float>(plat::Rand() % 9 - 4);
        aim.z += static_cast<float>(plat::Rand() % 9 - 4);
        aim.y += kRainRise;
        SProjectileLaunch launch = base;
        launch.start = start;
        launch.aimPoint = aim;
        launch.aimAtPoint = 1;
        launch.kind = kVolleyKind;
        // Replaces the mode the caller passed, for these launches only.
        launch.mode = kRainMode;
        launch.dueTick = now + kVolleyStepMs * static_cast<uint32_t>(i);
        world.timedEvents.push_back(std::move(launch));
    }
    return true;
}

// Fills the fields both entry points share. The start point and the effect, by row or by name, are
// left to the caller. The requested type goes into kind, from which RunDeferredVolley reads it
// back for the replay.
SProjectileLaunch BaseLaunch(uint16_t skillId, uint8_t skillLevel, int type, uint8_t shotKind,
                             uint32_t attackerId, uint8_t targetIsCharacter, uint32_t targetId,
                             uint16_t hp, uint16_t sp, uint16_t mp, uint8_t mode) {
    SProjectileLaunch launch;
    launch.skillId = skillId;
    launch.skillLevel = skillLevel;
    launch.kind = type;
    launch.shotKind = shotKind;
    launch.attackerId = attackerId;
    launch.targetIsCharacter = targetIsCharacter;
    launch.targetId = targetId;
    launch.damage[0] = hp;
    launch.damage[1] = sp;
    launch.damage[2] = mp;
    launch.mode = mode;
    return launch;
}

}  // namespace

// Fires by effect row. The request may first be held back; then types 5 to 7 go to the timed
// events, and any other type spawns one arrow at once, whatever the count.
void CWorldMgr::FireProjectileVolley(const Vec3& start, int row, int effectId, uint16_t skillId,
                                     uint8_t skillLevel, int type, uint8_t shotKind,
                                     uint32_t attackerId, uint8_t targetIsCharacter,
                                     uint32_t targetId, uint16_t hp, uint16_t sp, uint16_t mp,
                                     uint8_t mode, int count) {
    SProjectileLaunch base = BaseLaunch(skillId, skillLevel, type, shotKind, attackerId,
                                        targetIsCharacter, targetId, hp, sp, mp, mode);
    base.effectRow = row;
    base.effectId = effectId;

    SDeferredVolley request;
    request.request = base;
    // The start is stored as the caller gave it, so the replay can go through the whole method
    // again with the same arguments.
    request.request.start = start;
    request.count = count;
    if (HoldBack(*this, request)) {
        return;
    }

    const CCharacter* attacker = FindCharacter(attackerId);
    SVolleySource source;
    if (attacker != nullptr) {
        source = {ToVec3(attacker->position), ToVec3(attacker->up)};
    }
    if (QueueVolley(*this, base, type, count, start, attacker != nullptr ? &source : nullptr,
                    Vec3{})) {
        return;
    }

    SArrowSpawn arrow;
    arrow.launch = base;
    arrow.launch.start = {start.x, start.y + kArrowRise, start.z};
    int kind = type;
    // The range check comes before the cast because a type such as 257 would otherwise wrap to 1.
    // For this group, row picks the item whose model the arrow uses, and an unknown item fires
    // nothing.
    if (type >= 0 && type <= 255 &&
        GetItemTypeGroup(static_cast<uint8_t>(type)) == kAmmunitionGroup) {
        const ITEM_INFO* item = g_GameData.m_DataFile.GetItemInfo(static_cast<uint8_t>(type), row);
        if (item == nullptr) {
            return;
        }
        arrow.modelItem = item;
        kind = kJavelin;
    } else if (type == kJavelin) {
        arrow.arrowModel = row;
    } else if (type >= 2 && type <= 4) {
        arrow.attachRow = row;
        arrow.attachEffectId = skillLevel;
    } else {
        // A type with no case of its own still spawns an arrow, with kind 0 and no model or
        // attachment set here.
        kind = 0;
    }
    arrow.launch.kind = kind;
    SpawnArrow(arrow);
}

// Works like FireProjectileVolley but finds the effect by name, and moves the start point by an
// offset from that effect's record, turned to the attacker's facing.
void CWorldMgr::FireProjectile(const char* text, const char* effectName, uint16_t skillId,
                               uint8_t skillLevel, const Vec3& start, int type, uint8_t shotKind,
                               uint32_t attackerId, uint8_t targetIsCharacter, uint32_t targetId,
                               uint16_t hp, uint16_t sp, uint16_t mp, uint8_t mode, int count,
                               uint8_t useSecondOffset) {
    SProjectileLaunch base = BaseLaunch(skillId, skillLevel, type, shotKind, attackerId,
                                        targetIsCharacter, targetId, hp, sp, mp, mode);
    // A null pointer becomes an empty string here, since a std::string must not be built from
    // null.
    base.effectName = effectName != nullptr ? effectName : "";
    base.text = text != nullptr ? text : "";

    SDeferredVolley request;
    request.request = base;
    request.request.start = start;
    request.count = count;
    request.named = 1;
    request.useSecondOffset = useSecondOffset;
    // This comes before the effect lookup and the turning of the offset, so both happen at replay
    // time, with the attacker's facing of that moment, and the offset is applied only once.
    if (HoldBack(*this, request)) {
        return;
    }

    const EffectEntry* record = g_ExcelXmlData.GetEffectData(base.effectName);
    if (record == nullptr) {
        return;
    }

    // The launch offset turns with the attacker's facing about the vertical axis.
    const CCharacter* character = FindCharacter(attackerId);
    // Characters are searched first, and a monster only when no character has this id. With
    // neither, the facing stays along +z, which leaves the offset unturned, and a type 5 volley
    // queues nothing.
    const CMonster* monster = character == nullptr ? FindMonster(attackerId) : nullptr;
    Vec3 facing{0.0f, 0.0f, 1.0f};
    SVolleySource source;
    if (character != nullptr) {
        facing = ToVec3(character->direction);
        source = {ToVec3(character->position), ToVec3(character->up)};
    } else if (monster != nullptr) {
        facing = monster->targetFacing;
        source = {monster->position, monster->up};
    }
    facing.y = 0.0f;
    facing = plat::math::Normalize(facing);
    // The clamp guards against rounding: a z slightly above 1 would make acos return NaN. As acos
    // yields only 0 to 180 degrees, the sign of x decides the direction of the turn.
    float angle = std::acos(std::clamp(facing.z, -1.0f, 1.0f));
    if (!(facing.x > 0.0f)) {
        angle = -angle;
    }
    const Vec3 offset = useSecondOffset != 0
                            ? Vec3{record->MobXpos, record->MobYpos, record->MobZpos}
                            : Vec3{record->UserXpos, record->UserYpos, record->UserZpos};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Turns the offset about the vertical axis so that its z part points along the facing. For
    // facing (1,0,0) the angle is 90 degrees, and an offset of (0,0,1) becomes (1,0,0). The height
    // is unchanged.
    const Vec3 turned{offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
    const Vec3 launchPoint = start + turned;

    const bool hasSource = character != nullptr || monster != nullptr;
    // Both the moved start and the bare offset are passed: types 6 and 7 start from launchPoint,
    // while type 5 builds its points from the attacker's position and adds the offset itself.
    if (QueueVolley(*this, base, type, count, launchPoint, hasSource ? &source : nullptr, turned)) {
        return;
    }

    SArrowSpawn arrow;
    arrow.launch = base;
    arrow.launch.start = {launchPoint.x, launchPoint.y + kArrowRise, launchPoint.z};
    if (type >= 2 && type <= 4) {
        arrow.attachName = base.effectName;
        arrow.attachEffectId = skillLevel;
    } else {
        arrow.launch.kind = 0;
    }
    SpawnArrow(arrow);
}

// Turns a queued record into an arrow when its time comes. The attacker is looked up again here,
// since it may have left the world meanwhile; the arrow is then spawned without the extra wait.
void CWorldMgr::LaunchQueuedProjectile(const SProjectileLaunch& record) {
    SArrowSpawn arrow;
    arrow.launch = record;
    arrow.launch.start.y += kArrowRise;
    // Records queued by FireProjectileVolley carry a row and those from FireProjectile a name; a
    // row above 0 takes precedence.
    if (record.effectRow > 0) {
        arrow.attachRow = record.effectRow;
    } else {
        arrow.attachName = record.effectName;
    }
    arrow.attachEffectId = record.skillLevel;
    const CCharacter* attacker = FindCharacter(record.attackerId);
    if (attacker != nullptr && attacker->actionList != nullptr) {
        const SKILL_INFO* skill = g_GameData.m_DataFile.GetSkillInfo(
            record.skillId, static_cast<uint8_t>(record.skillLevel + 1));
        CAniData* animation =
            skill != nullptr ? attacker->actionList->GetAnimation(skill->ani) : nullptr;
        if (animation != nullptr) {
            const float launchFrame = animation->HitFrame();
            // Only the part above the base becomes the wait: a hit frame of 650 waits 150 ms. At
            // 500 or below waitMs keeps its default.
            if (launchFrame > kLaunchFrameBase) {
                arrow.waitMs = static_cast<uint32_t>(launchFrame - kLaunchFrameBase);
            }
        }
    }
    SpawnArrow(arrow);
}

void CWorldMgr::AddMeteorSystem(const Vec3& from, const Vec3& to, int32_t effectRow,
                                int32_t spread) {
    // With effects set to 0 in the settings, no meteors are spawned at all.
    if (g_Settings.ADVANCED.EFFECTS == 0) {
        return;
    }
    SpawnMeteorSystem(SMeteorSpawn{from, to, effectRow, spread});
}

void CWorldMgr::RunDeferredVolley() {
    if (volleyPending == 0 || !Due(volleyDueTick, plat::Milliseconds())) {
        return;
    }
    // A copy: the replay finds the volley pending, clears it and fires in full.
    const SDeferredVolley volley = deferredVolley;
    const SProjectileLaunch& r = volley.request;
    // The replay goes back through the entry point the request came from. Its mode must stay the
    // deferred one: with another mode HoldBack would return before clearing the pending flag, and
    // the volley would fire again on every call.
    if (volley.named != 0) {
        FireProjectile(r.text.c_str(), r.effectName.c_str(), r.skillId, r.skillLevel, r.start,
                       r.kind, r.shotKind, r.attackerId, r.targetIsCharacter, r.targetId,
                       r.damage[0], r.damage[1], r.damage[2], r.mode, volley.count,
                       volley.useSecondOffset);
    } else {
        FireProjectileVolley(r.start, r.effectRow, r.effectId, r.skillId, r.skillLevel, r.kind,
                             r.shotKind, r.attackerId, r.targetIsCharacter, r.targetId, r.damage[0],
                             r.damage[1], r.damage[2], r.mode, volley.count);
    }
}

void CWorldMgr::RunTimedEvents() {
    // The clock is read once, so one moment decides for the whole list. After a long pause several
    // steps of a volley can be due together, and they fire in the order they were queued.
    const uint32_t now = plat::Milliseconds();
    // The due launches leave the list before any fires, so a launch may queue more.
    auto waiting =
        std::stable_partition(timedEvents.begin(), timedEvents.end(),
                              [now](const SProjectileLaunch& e) { return !Due(e.dueTick, now); });
    std::vector<SProjectileLaunch> due(std::make_move_iterator(waiting),
                                       std::make_move_iterator(timedEvents.end()));
    // The due entries have been moved from, so they must be erased before the loop; waiting is
    // still valid here because nothing has been added to the list since the partition.
    timedEvents.erase(waiting, timedEvents.end());
    for (const SProjectileLaunch& launch : due) {
        LaunchQueuedProjectile(launch);
    }
}
