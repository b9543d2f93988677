/*
 * Carries out the results of attacks and skills: it changes points, adds chat lines, shows numbers
 * over the victim, launches projectiles and starts reuse delays. GetCombatRoles first finds how
 * the player and the party are involved, and AddCombatLine uses that to choose the message. The
 * message's names and amounts pass through the shared g_MsgParams, so SetCombatNames has to run
 * before the loss and gain functions, which set only the amount and point kind. Point kinds run
 * HP, SP, MP here, while SubtractCharacterPoints counts HP, MP, SP.
 */
#include "state/combat_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/sound/sound_manager.h"
#include "effect/skill_effects.h"
#include "state/character_points.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace {

constexpr const char* kErrorSound = "ui_error001.wav";
// SubtractCharacterPoints names the pools HP 0, MP 1, SP 2.
constexpr int kSubtractPool[3] = {0, 2, 1};
constexpr uint16_t kNoReductionKind = 0;

// Any kind other than HP and SP gives MP, so callers must pass a valid kind; the gain loop does so
// by its bounds.
uint32_t& Counter(CHARACTER_VALUES& v, int pointKind) {
    return pointKind == kPointHp ? v.hp : pointKind == kPointSp ? v.sp : v.mp;
}

plat::math::Vec3 At(const float p[3]) {
    return {p[0], p[1], p[2]};
}

void PlayErrorSound() {
    g_SoundManager.PlaySound(plat::SoundVector{0.0f, 0.0f, 0.0f}, kErrorSound,
                             CSoundManager::kRange2D);
}

// Skill id and level must both match, so another level of the same skill is not found.
SKILL_DATA* FirstSkillEntry(CGameData& game, uint16_t skillId, uint8_t level) {
    for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
        SKILL_DATA* entry = game.m_Skills.GetAt(i);
        if (entry != nullptr && entry->skillId == skillId && entry->level == level) {
            return entry;
        }
    }
    return nullptr;
}

void StartReuse(CGameData& game, uint16_t skillId, uint8_t level, uint32_t now, bool reduce) {
    const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
    SKILL_DATA* entry = FirstSkillEntry(game, skillId, level);
    if (info == nullptr || entry == nullptr) {
        return;
    }
    const uint32_t delay = info->resettime;
    // Despite the constant's name, this is the amount taken off the delay, 0 for a full delay.
    const uint32_t reduction = reduce ? game.m_AbilityBonus19 : kNoReductionKind;
    // The subtraction below is unsigned and would wrap if the reduction were larger. An equal
    // reduction also stops here and leaves the entry's old times alone. A full delay passes even
    // when it is 0, and then writes 0.
    if (reduction >= delay && reduce) {
        return;  // nothing would be left of the delay
    }
    // A resettime of 30 with a bonus of 5 gives (30 - 5) * 1000 = 25000. An entry still counting
    // down starts again from the full value.
    entry->reuseTime = (delay - reduction) * 1000u;
    entry->reuseLeft = entry->reuseTime;
    entry->lastTick = now;
}

}  // namespace

COMBAT_ROLES GetCombatRoles(const CGameData& game, uint32_t attackerId, uint32_t targetId) {
    COMBAT_ROLES roles;
    roles.playerAttacker = attackerId == game.m_CharId;
    roles.playerTarget = targetId == game.m_CharId;
    // Every result asks this for both sides, and most concern no party: one walk over the
    // list answers both, with no call for each side.
    bool attackerInParty = false;
    bool targetInParty = false;
    for (const PARTY_DATA* member : game.m_PartyList) {
        if (member != nullptr) {
            attackerInParty |= member->memberId == attackerId;
            targetInParty |= member->memberId == targetId;
        }
    }
    // The player counts as the player and not as a party member, even if the party list holds the
    // player's own id.
    roles.partyAttacker = !roles.playerAttacker && attackerInParty;
    roles.partyTarget = !roles.playerTarget && targetInParty;
    return roles;
}

// The first matching role wins, so one result adds at most one line. A player who is both attacker
// and target gets the attacker's line, which is why a self-heal replaces that one. A result
// between strangers adds nothing.
void AddCombatLine(const COMBAT_ROLES& roles, const COMBAT_LINES& lines) {
    if (roles.playerAttacker) {
        AddSystemChatLine(lines.attacker, kCombatLineColour, kChatPlayer);
    } else if (roles.playerTarget) {
        AddSystemChatLine(lines.target, kCombatLineColour, lines.targetChat);
    } else if (roles.partyAttacker || roles.partyTarget) {
        AddSystemChatLine(lines.party, kCombatLineColour, kChatParty);
    }
}

void SetCombatNames(const char* skillName, const char* attacker, const char* target) {
    // A null skill name leaves ParamS as it was, while both character names are written on every
    // call.
    if (skillName != nullptr) {
        // Only the name and its terminator: every result sets it, most show no line.
        const size_t length = strnlen(skillName, sizeof g_MsgParams.ParamS - 1);
        std::memcpy(g_MsgParams.ParamS, skillName, length);
        g_MsgParams.ParamS[length] = '\0';
    }
    CopyAnsiToWide(attacker, g_MsgParams.ParamP);
    CopyAnsiToWide(target, g_MsgParams.ParamT);
}

// Gives an empty string instead of null, so the result can go straight to SetCombatNames.
const char* MonsterName(const MONSTER_INFO* info) {
    return info != nullptr && info->name != nullptr ? info->name : "";
}

// Both values are shared by all messages, so the loops below set them again for each point kind
// just before adding its line.
void SetCombatAmount(uint16_t amount, int pointKind) {
    g_MsgParams.ParamV = amount;
    MsgParams::ParamCountry = static_cast<uint8_t>(pointKind);
}

void ShowCombatNumber(uint32_t objectId, const plat::math::Vec3& position, float height,
                      uint16_t amount, uint8_t kind, uint8_t colour) {
    if (IWorldView* world = GetWorldView()) {
        world->AddHitRender(objectId, position, height, amount, kind, colour);
    }
}

void SubtractPoints(IWorldCharacter& character, int pointKind, uint16_t amount) {
    // The kind indexes kSubtractPool, so one outside HP to MP must stop here.
    if (pointKind >= kPointHp && pointKind <= kPointMp) {
        SubtractCharacterPoints(kSubtractPool[pointKind], character, amount);
    }
}

void ApplyCharacterLosses(const COMBAT_ROLES& roles, IWorldCharacter& target,
                          const COMBAT_POINTS& points, uint8_t kind) {
    // A critical result changes only the choice of lines; the kind itself also goes on to the
    // number shown.
    ApplyCharacterLossesWith(roles, target, points, kind,
                             kind == kResultCritical ? kCriticalLossLines : kLossLines);
}

void ApplyCharacterGains(const COMBAT_ROLES& roles, IWorldCharacter& target,
                         const COMBAT_POINTS& points, uint8_t kind, bool selfHeal) {
    // Works on a copy, so the self-heal line does not alter the shared kGainLines.
    COMBAT_LINES lines = kGainLines;
    if (selfHeal) {
        lines.attacker = kSelfHealLine;
    }
    ApplyCharacterGainsWith(roles, target, points, kind, lines);
}

void ShowSkillFailure(uint16_t skillId, uint8_t level, uint8_t kind) {
    if (kind < kResultFailed) {
        return;
    }
    int32_t message = 0;
    int32_t type = kChatPlayer;
    switch (kind) {
        case 5:
            message = 312;
            break;
        // Kind 6 tells which points were short by comparing the player's own MP, then SP, with the
        // skill's cost. If both are lacking, only MP is named. If neither is, the message stays 0
        // and only the sound plays.
        case 6: {
            type = 4;
            const CGameData& game = g_GameData;
            const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
            if (info == nullptr) {
                message = 313;
                type = kChatPlayer;
            } else if (game.m_MP < info->mp) {
                message = 214;
                MsgParams::ParamCountry = kPointMp;
            } else if (game.m_SP < info->sp) {
                message = 214;
                MsgParams::ParamCountry = kPointSp;
            }
            break;
        }
        case 7:
            message = 314;
            type = 5;
            break;
        case 8:
            message = 315;
            break;
        case 9:
            message = 215;
            break;
        case 10:
            message = 316;
            break;
        case 11:
            message = 317;
            break;
        default:
            break;
    }
    // Kinds without a text end up here with message 0: they add no line but still play the error
    // sound.
    if (message != 0) {
        AddSystemChatLine(message, kFailureLineColour, type);
    }
    PlayErrorSound();
}

// The ability bonus shortens this delay; StartFullSkillReuseDelay ignores it.
void StartSkillReuseDelay(CGameData& game, uint16_t skillId, uint8_t level, uint32_t now) {
    StartReuse(game, skillId, level, now, true);
}

void StartFullSkillReuseDelay(CGameData& game, uint16_t skillId, uint8_t level, uint32_t now) {
    StartReuse(game, skillId, level, now, false);
}

void StampCombatRequest(uint32_t tick) {
    g_GameData.m_LastRequestTick = tick;
    g_GameData.m_RequestReady = 0;
}

// With keep set, neither the stance nor the casting bar changes; there is no partial clearing.
void ClearRequestFlags(CGameData& game, bool keep) {
    if (keep) {
        return;
    }
    game.m_AttackStance = 0;
    game.m_CastingBar.shown = 0;
}

void ClearRequestFlags(CGameData& game, IWorldCharacter& player) {
    ClearRequestFlags(game, player.KeepsCombatFlags() || player.Values().auraSource != 0);
}

uint8_t GetCastSpeedClass(IWorldCharacter& caster, bool shooter) {
    constexpr uint8_t kPlain = 5;
    if (shooter) {
        return kPlain;
    }
    const CHARACTER_VALUES& v = caster.Values();
    // An equipment type of 0 means an empty weapon slot, and both that and an item without a table
    // row give the plain class 5.
    const ITEM_INFO* weapon = v.equipType[kWeaponSlot] == 0
                                  ? nullptr
                                  : g_GameData.m_DataFile.GetItemInfo(v.equipType[kWeaponSlot],
                                                                      v.equipTypeId[kWeaponSlot]);
    if (weapon == nullptr) {
        return kPlain;
    }
    // A signed byte, as the character's own attack frames read it.
    const int cls =
        static_cast<int8_t>(static_cast<uint8_t>(caster.AttackSpeed() - weapon->speed + kPlain));
    // An attack speed equal to the weapon's gives 5, and each step of difference moves the class
    // by one. A difference of 4 gives 9, while 5 gives 10, which is out of range and falls back to
    // 5.
    return cls >= 0 && cls <= 9 ? static_cast<uint8_t>(cls) : kPlain;
}

SKILL_SHOT GetSkillShot(const SKILL_INFO& skill, int32_t missileRow) {
    constexpr int kVolleyAbilityIndex = 7;
    constexpr uint8_t kVolleyAbility = 110;
    constexpr int kSkillProjectile = 2;
    constexpr int kPlainArrow = 0;
    SKILL_SHOT shot;
    shot.type = missileRow >= 0 ? kSkillProjectile : kPlainArrow;
    // The volley ability overrides the type chosen from the missile row. For ability value 2 and
    // an arrow count of 3 the shot gets type 6 and count 3.
    if (skill.abilitytype[kVolleyAbilityIndex] == kVolleyAbility) {
        switch (skill.abilityvalue[kVolleyAbilityIndex]) {
            case 1:
                shot.type = 7;
                break;
            case 2:
                shot.type = 6;
                break;
            case 3:
                shot.type = 5;
                break;
            default:
                // Leaves before the count is set, so an unlisted ability value keeps the plain
                // type and the default count.
                return shot;
        }
        // A volley fires at least one arrow, even when the skill's row gives 0.
        shot.count = skill.arrow > 0 ? skill.arrow : 1;
    }
    return shot;
}

void ApplyControlSkill(CGameData& game, uint16_t skillKind, uint32_t casterId,
                       const plat::math::Vec3& direction) {
    // The three modes exclude each other, so each case sets one and clears the other two. Only
    // kind 74 uses casterId and only kind 76 uses direction; any other kind leaves the current
    // mode running.
    switch (skillKind) {
        case 74:
            game.m_ControlModeA = 1;
            game.m_ControlModeB = 0;
            game.m_ControlModeC = 0;
            game.m_PullCharacterId = casterId;
            break;
        case 75:
            game.m_ControlModeA = 0;
            game.m_ControlModeB = 1;
            game.m_ControlModeC = 0;
            game.m_WanderDirection = {0.0f, 0.0f, 1.0f};
            game.m_WanderCountdown = -1;
            break;
        case 76:
            game.m_ControlModeA = 0;
            game.m_ControlModeB = 0;
            game.m_ControlModeC = 1;
            game.m_PushDirection = direction;
            break;
        default:
            break;
    }
}

// Height is ignored: from (1, 5, 1) to (4, 9, 5) the differences are 3 and 4, the length 5 and the
// result (0.6, 0, 0.8). On false, out is not written.
bool HorizontalDirection(const float from[3], const float to[3], plat::math::Vec3& out) {
    const float dx = to[0] - from[0];
    const float dz = to[2] - from[2];
    if (dx == 0.0f && dz == 0.0f) {
        return false;
    }
    const float length = std::sqrt(dx * dx + dz * dz);
    // Tiny differences can square to 0 and huge ones to infinity, so the length is tested again
    // before dividing. Written as a negated comparison, the test also rejects NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;  // too close or too far to say
    }
    out = {dx / length, 0.0f, dz / length};
    return true;
}

int32_t GetStanceMotion(int stance, bool flag, int job) {
    // Negative jobs must be refused before the division, since -1 / 2 is 0 and would pass as the
    // first group.
    if (job < 0 || job > 5) {
        return 0;
    }
    const int group = job / 2;  // jobs 0-1, 2-3, 4-5
    switch (stance) {
        case 0:
            if (group == 0) {
                return flag ? 109 : 35;
            }
            return flag ? 35 : 60;
        case 1:
            // Job 3 falls in group 1, so stance 1 gives it 73 with the flag and 36 without; the
            // other two groups get 79 either way.
            if (group == 1) {
                return flag ? 73 : 36;
            }
            return 79;
        case 2:
            if (group == 2) {
                return 79;
            }
            return flag ? 79 : 67;
        case 3:
            if (group == 0) {
                return flag ? 101 : 109;
            }
            return 56;
        default:
            return 0;
    }
}

int32_t GetSlotNoticeKind(int32_t uiState) {
    // A fixed table from window state to notice kind. States 124 and 125 share kind 34, and every
    // unlisted state gives 63.
    switch (uiState) {
        case 12:
            return 40;
        case 13:
            return 39;
        case 34:
            return 54;
        case 36:
            return 56;
        case 100:
            return 62;
        case 101:
            return 58;
        case 103:
            return 41;
        case 104:
            return 29;
        case 117:
            return 38;
        case 119:
            return 28;
        case 121:
            return 27;
        case 122:
            return 36;
        case 124:
        case 125:
            return 34;
        case 126:
            return 35;
        case 127:
            return 47;
        case 129:
            return 51;
        case 130:
            return 52;
        default:
            return 63;
    }
}

void AdvanceRevolverSlot(CGameData& game) {
    // Does nothing while no handler is installed.
    if (const auto& advance = game.m_AdvanceRevolverSlot) {
        advance();
    }
}

// --- Further results, monster attacks and effects ---

void ApplyLossesWithoutLines(IWorldCharacter& target, const COMBAT_POINTS& points, uint8_t kind,
                             bool ownColours) {
    CHARACTER_VALUES& v = target.Values();
    for (int point = kPointHp; point <= kPointMp; ++point) {
        if (const uint16_t amount = points.At(point); amount != 0) {
            SubtractCharacterPoints(kSubtractPool[point], v, amount);
            // With ownColours the colour moves on by the point kind, 0 to 2; without it, SP and MP
            // losses are shown in the HP loss colour.
            const uint8_t colour =
                static_cast<uint8_t>(kNumberLossColour + (ownColours ? point : kPointHp));
            ShowCombatNumber(v.objectId, At(v.position), kNumberDefaultHeight, amount, kind,
                             colour);
        }
    }
    // Called once after all three pools, even when every amount was 0.
    target.StartDeath();
}

void ShowMonsterNumber(IWorldMonster& monster, uint16_t amount, uint8_t kind, uint8_t colour) {
    // The monster's number goes out with object id 0, placed by the position and height passed
    // along.
    const MONSTER_VALUES& m = monster.Values();
    ShowCombatNumber(0, m.position, m.height, amount, kind, colour);
}

void ChangeMonsterHp(IWorldMonster& monster, uint16_t amount, bool gain) {
    int32_t& hp = monster.Values().hp;
    // Worked out in 64 bits so that the sum cannot overflow before it is clamped. Unlike a
    // character's points, a monster's HP may go below 0: 10 HP less 25 becomes -15.
    const int64_t next = int64_t{hp} + (gain ? int64_t{amount} : -int64_t{amount});
    hp = static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Tests the same two sources as FireSkillProjectile, a workbook name or a missile row, so the two
// conditions must change together. It does not ask whether there is a world to fire into.
bool HasSkillProjectile(uint16_t skillId) {
    const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
    return (workbook != nullptr && !workbook->IN_EffectName.empty() &&
            !workbook->IN_EffectName.front().empty()) ||
           GetSkillMissileEffect(skillId) >= 0;
}

bool FireSkillProjectile(uint16_t skillId, uint8_t level, const plat::math::Vec3& start, int mode,
                         uint32_t attackerId, uint8_t onCharacter, uint32_t targetId,
                         const COMBAT_POINTS& points) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return false;
    }
    IWorldView::PROJECTILE_SHOT shot;
    shot.start = start;
    shot.skillId = skillId;
    shot.level = level;
    shot.attackerId = attackerId;
    shot.onCharacter = onCharacter;
    shot.targetId = targetId;
    // The points travel with the shot, and nothing is subtracted from the target here.
    shot.hp = points.hp;
    shot.sp = points.sp;
    shot.mp = points.mp;
    const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
    if (workbook != nullptr && !workbook->IN_EffectName.empty() &&
        !workbook->IN_EffectName.front().empty()) {
        // The workbook's named projectile, launched in the skill's pattern.
        shot.effectName = workbook->IN_EffectName.front().c_str();
        // The mode is used only for a workbook projectile; a missile-row shot keeps the default
        // type.
        shot.type = mode;
        world->FireShot(shot);
        return true;
    }
    // Otherwise one shot of the skill's missile row.
    shot.row = GetSkillMissileEffect(skillId);
    // With neither a workbook name nor a missile row nothing is launched, and the caller learns it
    // from the false.
    if (shot.row < 0) {
        return false;
    }
    shot.hitRow = GetSkillHitEffect(skillId);
    world->FireShot(shot);
    return true;
}

void FireVolleySkillShot(IWorldView& world, const plat::math::Vec3& start, uint8_t level,
                         uint32_t attackerId, uint8_t onCharacter, uint32_t targetId) {
    constexpr int kVolleyMissileRow = 56;
    constexpr int kVolleyHitRow = 104;
    // The missile and hit rows are fixed instead of looked up by skill, and the shot's points keep
    // their defaults.
    IWorldView::PROJECTILE_SHOT shot;
    shot.start = start;
    shot.row = kVolleyMissileRow;
    shot.hitRow = kVolleyHitRow;
    shot.skillId = kSkillVolley;
    shot.level = level;
    shot.attackerId = attackerId;
    shot.onCharacter = onCharacter;
    shot.targetId = targetId;
    world.FireShot(shot);
}

int MonsterProjectileMode(const SKILL_INFO& skill) {
    constexpr int kVolleyAbility = 110;
    if (skill.abilitytype[7] != kVolleyAbility) {
        return 0;
    }
    // The same ability values give the same types as in GetSkillShot, but here everything else
    // gives 0, whether or not the skill has a missile row.
    switch (skill.abilityvalue[7]) {
        case 1:
            return 7;
        case 2:
            return 6;
        case 3:
            return 5;
        default:
            return 0;
    }
}

int32_t MonsterAttackSlot(const MONSTER_INFO& info, uint8_t attackIndex) {
    // The wire's index is not trusted to name one of the three slot bytes.
    const uint8_t slots[3] = {info.attackani1, info.attackani2, info.attackani3};
    // An index above 2 reads the first byte. The stored slot counts from 1 and the result from 0,
    // so 3 gives 2, while a stored 0 or 9 gives slot 0.
    const uint8_t stored = slots[attackIndex <= 2 ? attackIndex : 0];
    return stored >= 1 && stored <= 3 ? stored - 1 : 0;
}

uint32_t DelayedHitMs(uint16_t skillId, uint32_t extraMs) {
    // The table's delay is in seconds: 0.5 with 200 extra milliseconds gives 700.
    const double delay = static_cast<double>(GetSkillEffectFirstDelay(skillId)) * 1000.0 + extraMs;
    if (!(delay > 0.0)) {
        return 0;
    }
    // Converting a double beyond the range of uint32_t is undefined, so larger delays are capped
    // first; the test above has already turned negative values and NaN into 0.
    return delay >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(delay);
}

float PopUpHeight(const POPUP_BODY& body) {
    const bool seated = body.mountState == 0 || body.mountState == 2;
    float y = body.position[1];
    y += (body.state == 4 || body.state == 7) ? 0.6f : 1.3f;
    if (body.race != 3) {
        y -= 0.2f;
    }
    // From here each matching case replaces the height found so far, so the order is the priority:
    // linked shape over own shape over ride. At height 10 a ride of height 3 gives 10 - 0.9 + 3 =
    // 12.1, whatever the state and race added.
    if (body.hasRide && seated) {
        y = body.position[1] - 0.9f + body.rideHeight;
    }
    if (body.hasShape && seated) {
        y = body.position[1] - 0.9f + body.shapeHeight;
    }
    // The linked shape measures from its own base height and applies even when the body is not
    // seated.
    if (body.linkedShape) {
        y = body.linkedY - 0.9f + body.linkedShapeHeight;
    }
    // Added last so that it comes on top of whichever height was chosen, making the 12.1 above
    // 12.6.
    if (body.raised && seated) {
        y += 0.5f;
    }
    return y;
}

void ApplyCharacterLossesWith(const COMBAT_ROLES& roles, IWorldCharacter& target,
                              const COMBAT_POINTS& points, uint8_t kind,
                              const COMBAT_LINES& lines) {
    CHARACTER_VALUES& v = target.Values();
    const uint32_t id = v.objectId;
    for (int point = kPointHp; point <= kPointMp; ++point) {
        const uint16_t amount = points.At(point);
        if (amount == 0) {
            continue;
        }
        // The line and the number show the whole amount, not what the pool still held: a hit for
        // 50 on 30 HP shows 50. StartDeath is not called here, unlike in ApplyLossesWithoutLines.
        SubtractCharacterPoints(kSubtractPool[point], v, amount);
        SetCombatAmount(amount, point);
        AddCombatLine(roles, lines);
        ShowCombatNumber(id, At(v.position), kNumberDefaultHeight, amount, kind,
                         static_cast<uint8_t>(kNumberLossColour + point));
    }
}

void ApplyCharacterGainsWith(const COMBAT_ROLES& roles, IWorldCharacter& target,
                             const COMBAT_POINTS& points, uint8_t kind, const COMBAT_LINES& lines) {
    CHARACTER_VALUES& v = target.Values();
    for (int point = kPointHp; point <= kPointMp; ++point) {
        const uint16_t amount = points.At(point);
        if (amount == 0) {
            continue;
        }
        uint32_t& counter = Counter(v, point);
        // The gain stops at the counter's largest value instead of wrapping round to a small one.
        // The character's own maximum plays no part here.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - counter;
        counter += amount <= room ? amount : room;
        SetCombatAmount(amount, point);
        AddCombatLine(roles, lines);
        ShowCombatNumber(v.objectId, At(v.position), kNumberDefaultHeight, amount, kind,
                         static_cast<uint8_t>(kNumberGainColour + point));
    }
}

void ShowNpcSkillResult(CGameData& game, uint16_t skillId, const COMBAT_ROLES& roles, uint8_t kind,
                        IWorldCharacter& caster, IWorldCharacter& target) {
    // NPC skills come from their own data file, always at level 1. Without a row the skill name is
    // passed as null.
    const SKILL_INFO* npcSkill = game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    SetCombatNames(npcSkill != nullptr ? npcSkill->name : nullptr, caster.Values().name.c_str(),
                   target.Values().name.c_str());
    ShowNpcSkillLines(roles, kind, &target);
}

void ShowNpcSkillLines(const COMBAT_ROLES& roles, uint8_t kind, IWorldCharacter* target) {
    if (!IsHitResult(kind)) {
        AddCombatLine(roles, kNpcMissLines);
        return;
    }
    AddCombatLine(roles, kNpcHitLines);
    // The target may be null, in which case only the line is added. A target whose death is
    // already reported plays no hit reaction.
    if (target != nullptr && !target->IsDeathReported()) {
        target->PlayHitReaction();
    }
}
