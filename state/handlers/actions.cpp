// Other players' movement and following, deaths, the points of characters, auras, motions and
// emotes, level-ups and revivals; the checks the skill and equipment requests ask first; the
// effects the player loses when it dies.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/program/program_state.h"
#include "net/requests/action_requests.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "state/handlers/actions_feedback.h"
#include "state/item_types.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/skill_roles.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace {

// Pi / 180: multiplying turns degrees into radians, dividing turns radians back into degrees.
constexpr float kDegreesToRadians = 0.017453292f;
// Added to the ground height to get the y of a standing character, so ground at 12.0 puts it at
// 12.9.
constexpr float kStandHeight = 0.9f;
constexpr float kCharacterSoundRange = 10.0f;
// While the player has an active effect of this kind, OnPacket_0501 applies the server's moves to
// the player's own character too.
constexpr uint16_t kSkillKindEchoMove = 74;
constexpr uint16_t kSkillKindNeedsWeapon = 132;
constexpr uint16_t kDuelOnlySkill = 631;
constexpr uint16_t kReviveKeptFrom = 201;

// Compares ids only, so it also holds while the player's character is not in the world view.
bool IsOwn(uint32_t id) {
    return id == g_GameData.m_CharId;
}

// Weapon groups 11, 13 and 14 shoot; so does a shape model with a ranged flag.
bool AttacksFromRange(IWorldCharacter& c) {
    const uint8_t group = GetItemTypeGroup(c.Values().equipType[kWeaponSlot]);
    return group == 11 || group == 13 || group == 14 || c.HasRangedShape();
}

// Distance on the ground plane; height is left out, so a target on a slope or a ledge counts as
// near.
float Distance2D(float ax, float az, float bx, float bz) {
    return std::hypot(ax - bx, az - bz);
}

// The character's follow target after a move, or nothing when it is gone or the character
// shoots: it stops short of the target by its attack distance.
void StepFollow(IWorldView& world, IWorldCharacter& c) {
    // Kind 1 follows a character and kind 2 a monster; with other kinds the move target stays as
    // the packet set it.
    const int32_t kind = c.FollowKind();
    if (kind != 1 && kind != 2) {
        return;
    }
    float at[3] = {};
    bool found = false;
    float monsterSize = 0.0f;
    if (kind == 1) {
        if (IWorldCharacter* target = world.FindCharacter(c.FollowId())) {
            std::copy(std::begin(target->Values().position), std::end(target->Values().position),
                      at);
            found = true;
        }
    } else if (IWorldMonster* target = world.FindMonster(c.FollowId())) {
        MONSTER_VALUES& m = target->Values();
        // A negative height is replaced by the ground height, and the result is stored in the
        // monster itself, not just in the local copy.
        if (m.position.y < 0.0f) {
            m.position.y = world.GroundHeight(m.position.x, m.position.z);
        }
        at[0] = m.position.x;
        at[1] = m.position.y;
        at[2] = m.position.z;
        monsterSize = m.width;
        found = true;
    }
    // With the kind back at 0, OnPacket_0501 returns before this step on later moves, until
    // something else sets a follow target again.
    if (!found || AttacksFromRange(c)) {
        c.FollowKind() = 0;
        c.FollowId() = kNoTarget;
        return;
    }
    CHARACTER_VALUES& v = c.Values();
    const ITEM_INFO* weapon =
        g_GameData.m_DataFile.GetItemInfo(v.equipType[kWeaponSlot], v.equipTypeId[kWeaponSlot]);
    // Without weapon data the gap is 1.0. With a range of 2 it is 2.3 to a character, and 3 - 0.3
    // + 2 = 4.7 to a monster of width 3.
    float distance = 1.0f;
    if (weapon != nullptr) {
        const float reach = static_cast<float>(weapon->range);
        distance = kind == 1 ? reach + 0.3f : monsterSize - 0.3f + reach;
    }
    float* target = c.MoveTarget();
    // Measures from the point the character is heading for, not from where it stands: a move that
    // already ends close enough is left alone.
    if (Distance2D(target[0], target[2], at[0], at[2]) <= distance) {
        return;
    }
    float dx = at[0] - v.position[0];
    float dz = at[2] - v.position[2];
    const float length = std::hypot(dx, dz);
    // A character standing exactly on its target has length 0; the test avoids a division by zero.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    v.direction[0] = dx;
    v.direction[1] = 0.0f;
    v.direction[2] = dz;
    // Steps back from the target along the line of approach: from x 0 towards a character at x 10
    // with a gap of 2.3, the move ends at x 7.7.
    target[0] = at[0] - dx * distance;
    target[1] = at[1];
    target[2] = at[2] - dz * distance;
    // The shortened end point may lie on other ground than the target, so the height is measured
    // there; following a character with a nonzero move flag keeps the target's own height.
    if (kind == 2 || c.MoveFlag() == 0) {
        target[1] = world.GroundHeight(target[0], target[2]) + kStandHeight;
    }
    // Clears the mark OnPacket_0501 may have set just before; the early returns above leave it as
    // the packet set it.
    v.moving = 0;
}

// The idle motion of a character whose attack target died.
void StopAttacking(IWorldCharacter& c) {
    // The state is reset for a dead character too; only the idle motion is skipped, so that it
    // does not replace the death pose.
    c.Values().state = 0;
    if (c.IsDead()) {
        return;
    }
    // The motion number depends on the model kind, so each kind needs its own value for idling.
    switch (c.ModelKind()) {
        case 1:
            c.SetModelMotion(6);
            break;
        case 2:
            c.SetModelMotion(0);
            break;
        default:
            c.RequestBodyMotion(0);
            break;
    }
}

// The facing in whole degrees of a direction vector, as the move request carries it. The
// component is clamped: rounding can push it past 1, and acos would then give no angle at all.
uint16_t FacingDegrees(const float direction[3]) {
    // A direction that is not finite would pass through clamp and acos as no number, and
    // converting that to an integer is undefined.
    if (!std::isfinite(direction[0]) || !std::isfinite(direction[2])) {
        return 0;
    }
    const float z = std::clamp(direction[2], -1.0f, 1.0f);
    float degrees = std::acos(z) / kDegreesToRadians;
    // acos only covers 0 to 180 degrees, so the sign of x picks the half. This inverts the formula
    // in OnPacket_0501: direction (1, 0, 0) gives 90, then 270, and -sin(270) is 1 again. The cast
    // drops the fraction.
    if (direction[0] > 0.0f) {
        degrees = 360.0f - degrees;
    }
    return static_cast<uint16_t>(degrees);
}

// One emote as shown for a character with a name: the system chat line, the chat type passed for
// both type arguments, and the body motion.
struct Emote {
    int32_t message;
    int32_t chatType;
    int32_t motion;
};
// The motion code of the first row of kEmotes; a row is found by its position, so code 118 is row
// 2 and the rows must stay in code order.
constexpr uint8_t kFirstEmote = 116;
// The motion usually is not the code: code 116 plays 117 and code 117 plays 116.
constexpr Emote kEmotes[] = {{5228, 8, 117},  {5229, 36, 116}, {5230, 36, 119}, {5231, 36, 118},
                             {5232, 36, 121}, {5233, 36, 120}, {5234, 36, 123}, {5235, 36, 122},
                             {5236, 36, 125}, {5237, 36, 124}};

// The element of m_Stat that a job's level-ups raise.
constexpr int kMainStatByJob[6] = {0, 2, 1, 5, 3, 4};

// The levels at which OnPacket_0508 raises the tip request; they are compared exactly, so levels
// in between do not count.
bool IsLevelStep(uint16_t level) {
    return level == 20 || level == 40 || level == 60 || level == 70 || level == 80;
}

}  // namespace

// ---- Movement ----

void CNetWork::OnPacket_0501(uint32_t characterId, uint8_t motionKind, uint8_t moveFlag,
                             uint8_t followFlag, uint16_t facing, float x, float y, float z) {
    CGameData& game = g_GameData;
    // The player's own moves are normally skipped here, so that an incoming packet does not
    // overwrite the local movement.
    if (IsOwn(characterId) && !game.HasActiveEffectOfKind(kSkillKindEchoMove)) {
        return;
    }
    IWorldView* world = GetWorldView();
    IWorldCharacter* c = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    // Moving ends state 8, the attack state. OnPacket_0504 looks for that state, so a character
    // that has walked off is no longer stopped there as an attacker.
    if (v.state == 8) {
        v.state = 1;
    }
    // The packet gives the point to move to; the current position is not changed here.
    float* target = c->MoveTarget();
    target[0] = x;
    target[1] = y;
    target[2] = z;
    v.moving = 1;
    // Kinds 0 to 2 are stored as the run state, 3 asks for body motion 18 unless it is already
    // playing, and 4 takes back the moving mark. Higher kinds leave the character moving with its
    // run state unchanged.
    if (motionKind < 3) {
        c->RunState() = motionKind;
    } else if (motionKind == 3) {
        if (c->BodyMotion() != 18) {
            c->RequestBodyMotion(18);
        }
    } else if (motionKind == 4) {
        v.moving = 0;
    }
    // Facing 0 looks along +z and 90 along -x. FacingDegrees is the inverse and must change
    // together with this.
    const float f = static_cast<float>(facing) * kDegreesToRadians;
    v.direction[0] = -std::sin(f);
    v.direction[1] = 0.0f;
    v.direction[2] = std::cos(f);
    c->MoveFlag() = moveFlag;
    // The flag only continues a follow that already exists; this handler never starts one.
    // StepFollow must come last, since it corrects the move target, direction and moving mark set
    // above.
    if (followFlag == 0 || c->FollowKind() == 0) {
        return;
    }
    StepFollow(*world, *c);
}

// ---- Death and points ----

void CNetWork::OnPacket_0504(uint32_t characterId, uint8_t field2, uint32_t killerValue) {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    if (IWorldCharacter* dead = world != nullptr ? world->FindCharacter(characterId) : nullptr) {
        dead->ReportDeath(field2, killerValue);
        // Everyone in view who was attacking the dead character stops, or they would go on
        // swinging at it.
        world->ForEachCharacter([&](IWorldCharacter& other) {
            const CHARACTER_VALUES& v = other.Values();
            // The id alone is not enough: attacks on monsters store a monster id in the same
            // field, with another target kind.
            if (v.state != 8 || v.targetKind != kCharacterKindPlayer || v.targetId != characterId) {
                return;
            }
            StopAttacking(other);
            if (IsOwn(v.objectId)) {
                game.m_AttackStance = 0;
                game.m_CastingBar.shown = 0;
            }
        });
        // Needs the character in view, unlike the party marks below, which are updated for members
        // out of sight as well.
        if (IsOwn(characterId)) {
            world->ClearClickAction();
            game.ClearEffectsOnDeath();
        }
    }
    // The dead member is out of range in the union and in the party.
    if (PARTY_DATA* member = game.FindPartyMember(characterId)) {
        member->inRange = 0;
    }
    if (PARTY_DATA* member = game.FindPartyListMember(characterId)) {
        member->inRange = 0;
    }
}

void CNetWork::OnPacket_0505(uint32_t characterId, uint32_t hp, uint32_t mp, uint32_t sp) {
    // The player's points are kept twice, in the game state and in the view's character; the first
    // copy is updated even when the character is not in view.
    if (IsOwn(characterId)) {
        g_GameData.m_HP = hp;
        g_GameData.m_MP = mp;
        g_GameData.m_SP = sp;
    }
    if (IWorldCharacter* c = FindViewCharacter(characterId)) {
        c->Values().hp = hp;
        c->Values().mp = mp;
        c->Values().sp = sp;
        c->ClearPendingHit();
    }
}

void CNetWork::OnPacket_051F(uint32_t characterId, uint32_t maxHp, uint32_t maxMp,
                             uint32_t maxSp) {
    // The player's own maximums go to the game state alone; the view's character is not touched,
    // unlike in OnPacket_0505.
    if (IsOwn(characterId)) {
        g_GameData.m_MaxHP = maxHp;
        g_GameData.m_MaxMP = maxMp;
        g_GameData.m_MaxSP = maxSp;
        return;
    }
    if (IWorldCharacter* c = FindViewCharacter(characterId)) {
        c->Values().maxHp = maxHp;
        c->Values().maxMp = maxMp;
        c->Values().maxSp = maxSp;
    }
}

void CNetWork::OnPacket_050B(uint32_t characterId, uint8_t kind, uint32_t value) {
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    // The kinds run HP, SP, MP, while the point packets above pass HP, MP, SP; mixing up the two
    // orders would swap SP and MP. Other kinds change nothing.
    if (kind == 0) {
        v.maxHp = value;
    } else if (kind == 1) {
        v.maxSp = value;
    } else if (kind == 2) {
        v.maxMp = value;
    }
}

void CNetWork::OnPacket_050C(uint32_t spCost, uint32_t mpCost) {
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = own->Values();
    // Only the low 16 bits count as cost, so 0x10005 takes 5 points.
    const uint32_t sp = spCost & 0xFFFFu;
    const uint32_t mp = mpCost & 0xFFFFu;
    // The points are unsigned: a cost of 50 with 30 left must stop at 0, as a plain subtraction
    // would wrap to a huge value.
    v.sp = v.sp > sp ? v.sp - sp : 0;
    v.mp = v.mp > mp ? v.mp - mp : 0;
}

void CNetWork::OnPacket_0521(uint32_t hp, uint32_t mp, uint32_t sp) {
    // Writes one copy only: the view's character when there is one, and the game state's points
    // otherwise.
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().hp = hp;
        own->Values().mp = mp;
        own->Values().sp = sp;
        return;
    }
    g_GameData.m_HP = hp;
    g_GameData.m_MP = mp;
    g_GameData.m_SP = sp;
}

void CNetWork::OnPacket_0522(uint32_t characterId, uint32_t value) {
    if (IWorldCharacter* c = FindViewCharacter(characterId)) {
        c->Values().shownValue = value;
    }
}

void CNetWork::OnPacket_051C(uint32_t characterId, uint8_t stateByte1, uint8_t stateByte2) {
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr) {
        return;
    }
    c->Values().stateBytes[0] = stateByte1;
    c->Values().stateBytes[1] = stateByte2;
    if (IsOwn(characterId)) {
        g_GameData.m_PlayerState1 = stateByte1;
        g_GameData.m_PlayerState2 = stateByte2;
    }
}

// ---- Looks and auras ----

void CNetWork::OnPacket_0534(const MSG_0534& record) {
    IWorldCharacter* c = FindViewCharacter(record.value1);
    if (c == nullptr) {
        return;
    }
    // value3 switches the override on or off and value2 says which one. While the player's own
    // character has one, IsItemMoveBlocked refuses item moves.
    if (record.value3 != 0) {
        c->SetAppearanceOverride(record.value2);
    } else {
        c->ClearAppearanceOverride();
    }
}

void CNetWork::OnPacket_0536(const MSG_0536& record) {
    if (IWorldCharacter* c = FindViewCharacter(record.value1)) {
        // Any nonzero value is stored as 1. SendNearestPartyTarget reads this mark on the player's
        // own character.
        c->Values().auraSource = record.value2 != 0 ? 1 : 0;
    }
}

void CNetWork::OnPacket_0537(const MSG_0537& record) {
    // Attaching and removing use the same effect row; with different rows the aura would stay
    // visible after it is switched off.
    static constexpr int kAuraRow = 298;
    IWorldCharacter* c = FindViewCharacter(record.value1);
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    // The radius may keep its old value, because SendNearestPartyTarget checks auraOn before it
    // looks at the radius.
    if (record.value4 == 0) {
        v.auraOn = 0;
        c->RemoveEffectsOfRow(kAuraRow);
        return;
    }
    // value3 is the skill level, which the look-up takes as a byte. Without the range test a level
    // of 256 would be cut to 0 and looked up as another level; as it is, the aura stays unchanged.
    const SKILL_INFO* skill =
        record.value3 <= 0xFF ? LookUpSkill(g_GameData, static_cast<uint8_t>(record.value3),
                                            record.value2)
                              : nullptr;
    if (skill == nullptr) {
        return;
    }
    v.auraOn = 1;
    v.auraRadius = skill->applyrange;
    // The effect gets the diameter: a radius of 5 is passed as 10.0.
    c->AttachEffectWithValue(static_cast<float>(v.auraRadius) * 2.0f, kAuraRow);
}

// ---- Motions and emotes ----

void CNetWork::OnPacket_0506(uint32_t characterId, uint8_t motionCode) {
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    // With any model kind other than 0, only code 2, the fall, is accepted.
    if (c->ModelKind() != 0 && motionCode != 2) {
        return;
    }
    const bool own = IsOwn(characterId);
    switch (motionCode) {
        case 0:
        case 1: {
            // Code 0 gives state 6 with motion 11 and code 1 gives state 5 with motion 10. A dead
            // character still gets the state and the sound, but keeps its motion.
            v.state = motionCode == 0 ? 6 : 5;
            if (!c->IsDead()) {
                c->RequestBodyMotion(motionCode == 0 ? 11 : 10);
            }
            actions::PlaySoundAt(v.position, motionCode == 0 ? "ch_mstup001.wav" : "ch_mdown001.wav",
                                 kCharacterSoundRange);
            break;
        }
        case 2:
            // The player's own fall is not taken from the packet; returning here also leaves its
            // last action time alone.
            if (own) {
                return;
            }
            c->StartFall();
            if (v.specialState == 0) {
                c->RequestBodyMotion(8);
            }
            break;
        case 3:
        case 10:
        case 11:
            if (own) {
                return;
            }
            v.state = 9;
            if (!c->IsDead()) {
                // Code 3 plays motion 13, code 10 plays 14 and code 11 plays 15, all under state
                // 9.
                c->RequestBodyMotion(motionCode == 3 ? 13 : motionCode == 10 ? 14 : 15);
            }
            break;
        default: {
            // With ten rows, codes 116 to 125 pass. This bound is what keeps the table index below
            // in range.
            if (motionCode < kFirstEmote || motionCode >= kFirstEmote + std::size(kEmotes)) {
                return;
            }
            const Emote& emote = kEmotes[motionCode - kFirstEmote];
            // Without a name there is no chat line, and the code itself serves as the motion
            // number. Otherwise the name parameter is filled before the line is added, so that its
            // text can use it.
            if (v.name.empty()) {
                c->RequestBodyMotion(motionCode);
            } else {
                actions::SetNameParam(v.name);
                AddSystemChatLine(emote.message, emote.chatType, emote.chatType);
                c->RequestBodyMotion(emote.motion);
            }
            break;
        }
    }
    // Reached only by codes that were acted on; the ignored ones return earlier and do not count
    // as an action.
    v.lastActionTick = plat::Milliseconds();
}

// ---- Level-ups and revival ----

void CNetWork::OnPacket_0508(uint8_t kind, uint32_t characterId, uint16_t level,
                             uint16_t freeStatPoints, uint16_t secondPointCount,
                             uint32_t experienceStart, uint32_t experienceEnd) {
    static constexpr const char* kLevelUpSound = "ch_levup001.wav";
    CGameData& game = g_GameData;
    IWorldCharacter* c = FindViewCharacter(characterId);
    if (c == nullptr) {
        return;
    }
    CHARACTER_VALUES& v = c->Values();
    const bool own = IsOwn(characterId);
    // The name and level parameters are shared by all messages, so they are set before either of
    // the chat lines below is added.
    actions::SetNameParam(v.name);
    g_MsgParams.ParamV = level;
    // Kind 0 shows the effect and plays the sound right away; any other kind only marks the
    // character. The player hears its own level-up as an interface sound, others from their place
    // in the world.
    if (kind == 0) {
        c->AttachEffect(3, v.country, 0.0f);
        if (own) {
            actions::PlayInterfaceSound(kLevelUpSound);
        } else {
            actions::PlaySoundAt(v.position, kLevelUpSound, kCharacterSoundRange);
        }
    } else {
        c->MarkLevelUp();
    }
    if (own) {
        c->PlayLevelUp();
        // Calling an empty std::function throws, so the hook is tested first; it may not be
        // installed yet.
        if (const auto& levelUpWindows = GetActionWindowHooks().levelUpWindows) {
            levelUpWindows();
        }
        // Must be taken before m_Level is overwritten. It is signed, so a lower level gives a
        // negative gain: 19 to 21 is 2, and 21 to 20 is -1.
        const int32_t gained = static_cast<int32_t>(level) - static_cast<int32_t>(game.m_Level);
        game.m_Level = level;
        PlayerProgress().freeStatPoints = freeStatPoints;
        PlayerProgress().skillPoints = secondPointCount;
        game.m_ExpPrev = experienceStart;
        game.m_ExpNext = experienceEnd;
        // std::clamp requires an upper bound that is not below the lower one, which the max
        // ensures: with a start of 1000 and an end of 0, both bounds are 1000.
        game.m_Exp = std::clamp(game.m_Exp, experienceStart, std::max(experienceStart, experienceEnd));
        // The job indexes the table, so one above 5 raises no stat. Job 3 raises element 5: with
        // two levels gained, 40 becomes 42.
        if (game.m_Job < std::size(kMainStatByJob)) {
            uint16_t& stat = game.m_Stat[kMainStatByJob[game.m_Job]];
            stat = static_cast<uint16_t>(stat + gained);
        }
        if (IWorldView* world = GetWorldView()) {
            world->RefreshNpcQuestMarks();
        }
        AddSystemChatLine(217, 4, 4);
        // The new level and skill points are already in the game state that is passed here, so
        // this must stay after those assignments.
        AnnounceNewSkills(game);
        PushStateNotice(46, 11);
        PushStateNotice(46, 11, 1);
        PushStateNotice(46, 9);
        PushStateNotice(46, 9, 1);
        if (IsLevelStep(level)) {
            game.m_TipRequest = 1;
        }
        if (const auto& showLevel = GetActionWindowHooks().showLevelUp) {
            showLevel(level);
        }
    } else if (game.IsPartyMember(characterId)) {
        AddSystemChatLine(218, 7, 7);
    }
}

void CNetWork::OnPacket_0551(uint32_t characterId, uint8_t kind, uint32_t experience, float x,
                             float y, float z) {
    CGameData& game = g_GameData;
    const bool own = IsOwn(characterId);
    // Comes before the view look-up, so the player's fight, casting bar and duel are reset even if
    // its character is not in view.
    if (own) {
        game.m_AttackStance = 0;
        game.m_CastingBar.shown = 0;
        game.m_Duel.duelRunning = 0;
        game.ClearEffectsOnDeath();
        m_ReplyState = 0;
    }
    IWorldView* world = GetWorldView();
    IWorldCharacter* c = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    if (c != nullptr) {
        CHARACTER_VALUES& v = c->Values();
        c->ClearDeath();
        // Kinds 3 to 5 bring a new position. Kind 5 takes the height as sent; 3 and 4 stand the
        // character on the ground at x and z.
        const bool moves = kind == 3 || kind == 4 || kind == 5;
        const float height = kind == 5 ? y : (moves ? world->GroundHeight(x, z) + kStandHeight : y);
        if (moves) {
            float* target = c->MoveTarget();
            // The move target is set along with the position; otherwise the character would set
            // off towards its old target from the new place.
            v.position[0] = target[0] = x;
            v.position[1] = target[1] = height;
            v.position[2] = target[2] = z;
            if (own) {
                v.revivalState = kind == 3 ? 4 : 3;
                game.m_PosX = x;
                game.m_PosY = height;
                game.m_PosZ = z;
                InGameTransition = 2;
                // Sent after the new position is stored and with the same coordinates, so that the
                // server and the game state agree on where the player stands.
                SendChar_Move(1, 4, c->MoveFlag(), FacingDegrees(v.direction), x, height, z);
            } else if (kind == 3) {
                c->ReleaseDeathEffects();
            } else {
                c->ReloadWeapons();
                v.revivalState = 0;
            }
        } else if (kind == 1 || kind == 2) {
            v.revivalState = 0;
            c->ReloadWeapons();
        }
        v.state = 0;
        v.lastActionTick = plat::Milliseconds();
    }
    // The experience lives in the game state, so it is stored whether or not the character was
    // found.
    if (own) {
        game.m_Exp = experience;
    }
}

// ---- The checks the requests ask ----

bool CNetWork::CanUseSkillNumber(uint8_t skill) {
    CGameData& game = g_GameData;
    // Only a duel being fought restricts skills, so the skill list is not searched otherwise.
    if (!game.m_Duel.DuelFought()) {
        return true;
    }
    // The argument is the entry's number in the player's skill list, not the skill id; the entry
    // supplies the id to compare. An unknown number is let through.
    const SKILL_DATA* entry =
        game.m_Skills.FindBy(skill, [](const SKILL_DATA& s) { return s.number; });
    if (entry == nullptr || entry->skillId != kDuelOnlySkill) {
        return true;
    }
    AddSystemChatLine(5622, 5, 5);
    return false;
}

bool CNetWork::CanUseSkillInZone(uint8_t skill) {
    CGameData& game = g_GameData;
    // Type 0 marks an empty slot. With a weapon in hand every skill passes, without a look at the
    // list.
    if (game.m_Bags[0][kWeaponSlot].type != 0) {
        return true;
    }
    for (const SKILL_DATA* entry : game.m_Skills) {
        if (entry == nullptr || entry->number != skill) {
            continue;
        }
        // The kind is in the skill data, not in the list entry. If the look-up finds nothing, the
        // skill is not refused.
        const SKILL_INFO* info = LookUpSkill(game, entry->level, entry->skillId);
        if (info != nullptr && info->type == kSkillKindNeedsWeapon) {
            AddSystemChatLine(13121, 5, 5);
            return false;
        }
    }
    return true;
}

bool CNetWork::IsItemMoveBlocked() {
    IWorldCharacter* own = OwnViewCharacter();
    // Without an own character in view nothing is blocked; otherwise the override set by
    // OnPacket_0534 decides, and the refusal is shown in the chat.
    if (own == nullptr || !own->HasAppearanceOverride()) {
        return false;
    }
    AddSystemChatLine(13120, 5, 5);
    return true;
}

void CNetWork::SendNearestPartyTarget() {
    CGameData& game = g_GameData;
    IWorldView* world = GetWorldView();
    IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr;
    if (own == nullptr) {
        return;
    }
    // The target's position: a character or a monster in view.
    float at[3] = {};
    if (IWorldCharacter* target = world->FindCharacter(game.m_TargetIdNow)) {
        std::copy(std::begin(target->Values().position), std::end(target->Values().position), at);
    } else if (IWorldMonster* monster = world->FindMonster(game.m_TargetIdNow)) {
        // The height is not copied, because the distance below uses only x and z.
        at[0] = monster->Values().position.x;
        at[2] = monster->Values().position.z;
    }
    const uint8_t faction = own->Values().country;
    uint32_t found = kNoTarget;
    // Looks for a character of the player's country whose active aura covers the target. If
    // several do, the last one visited is kept; their distances are not compared with each other.
    world->ForEachCharacter([&](IWorldCharacter& c) {
        const CHARACTER_VALUES& v = c.Values();
        if (v.country != faction || v.auraOn == 0) {
            return;
        }
        // The edge is outside: a radius of 5 covers a distance of 4.9 but not 5.0.
        if (static_cast<float>(v.auraRadius) > Distance2D(v.position[0], v.position[2], at[0], at[2])) {
            found = v.objectId;
        }
    });
    // If the player is marked as having an aura source, the request goes out even when none was
    // found and then carries kNoTarget. With neither a find nor the mark, nothing is sent.
    if (found != kNoTarget || own->Values().auraSource != 0) {
        SendSkill_NearestAuraSource(found);
    }
}

// ---- The effects a death takes ----

namespace {

// While the world's revive flag is up, the effects from skill 201 on stay.
bool ReviveKeeps(const SETSKILL_DATA& effect) {
    IWorldView* world = GetWorldView();
    // Skill 201 itself stays and 200 goes. Without a world view nothing is kept on this ground.
    return world != nullptr && world->ReviveSkillFlag() && effect.skillId >= kReviveKeptFrom;
}

}  // namespace

// Takes off every active effect the test picks and returns how many went. Effects whose skill data
// cannot be found are kept, as the test needs that data.
int CGameData::RemoveActiveEffects(const ActiveEffectTest& removes) {
    int removed = 0;
    for (auto it = m_SetSkills.begin(); it != m_SetSkills.end();) {
        const SETSKILL_DATA* effect = it->second;
        const SKILL_INFO* skill =
            effect != nullptr ? LookUpSkill(*this, effect->level, effect->skillId) : nullptr;
        if (skill == nullptr || !removes(*effect, *skill)) {
            ++it;
            continue;
        }
        // The bonus is taken back while the entry still exists; after Erase, effect must not be
        // read any more.
        RemoveSkillBonus(*this, effect->level, effect->skillId, false);
        // Erasing an entry invalidates the iterator to it, so the key is copied and the iterator
        // moved on first.
        const auto key = it->first;
        ++it;
        m_SetSkills.Erase(key);
        // Runs after each erased entry, so the refresh already sees the list without it.
        RefreshBuffState();
        ++removed;
    }
    return removed;
}

void CGameData::RefreshBuffState() {
    UpdateSavePosCount(*this);
}

void CGameData::ClearEffectsOnDeath() {
    // An effect survives if either rule keeps it: the skill's own or the world's revive flag.
    RemoveActiveEffects([](const SETSKILL_DATA& effect, const SKILL_INFO& skill) {
        return !SkillKeptThroughDeath(skill) && !ReviveKeeps(effect);
    });
    // The notice follows the removal, so a reader of it finds the shortened list; it is sent even
    // if no effect was removed.
    PushStateNotice(44, 6);
    m_BuffIconPops.clear();
}

void CGameData::RemoveExpiringBuffs() {
    // Removes effects whose skill has a fixrange of 0, except those the revive flag keeps. Unlike
    // ClearEffectsOnDeath, it sends no notice and leaves the icon pops alone.
    RemoveActiveEffects([](const SETSKILL_DATA& effect, const SKILL_INFO& skill) {
        return skill.fixrange == 0 && !ReviveKeeps(effect);
    });
}
