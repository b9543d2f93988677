#pragma once
// The rules every attack and skill result follows: the result kinds, the order of the points in
// a packet, the floating numbers and their colours, the combat chat lines by who is concerned,
// the failure lines, the reuse delay a skill result starts and the request flags. The result
// handlers (the skill results, the attacks, the world's late hits) all go through these.

#include <cstdint>
#include <string>

#include "platform/math/types.h"
#include "tables/datafile/skill_info.h"

class CGameData;
class IWorldCharacter;
class IWorldView;
struct MONSTER_INFO;

// --- Result kinds (the first field of most results) ---
inline constexpr uint8_t kResultHit = 0;
inline constexpr uint8_t kResultCritical = 1;  // the larger number size, the critical lines
inline constexpr uint8_t kResultMissed = 2;
inline constexpr uint8_t kResultAvoided = 3;
inline constexpr uint8_t kResultNoHit = 4;   // took effect without a hit
inline constexpr uint8_t kResultFailed = 5;  // 5..11: the failure table
inline bool IsHitResult(uint8_t kind) {
    return kind == kResultHit || kind == kResultCritical;
}
inline bool IsMissResult(uint8_t kind) {
    return kind == kResultMissed || kind == kResultAvoided;
}
inline bool IsFailedResult(uint8_t kind) {
    return kind >= kResultFailed;
}

// --- Points: packets carry HP, SP, MP in that order; the messages name them by this kind ---
inline constexpr int kPointHp = 0;
inline constexpr int kPointSp = 1;
inline constexpr int kPointMp = 2;
struct COMBAT_POINTS {
    uint16_t hp = 0, sp = 0, mp = 0;
    uint16_t At(int pointKind) const {
        return pointKind == kPointHp ? hp : pointKind == kPointSp ? sp : mp;
    }
};

// --- Floating numbers: colour index by point kind ---
inline constexpr uint8_t kNumberLossColour = 0;  // + point kind: 0 HP, 1 SP, 2 MP lost
inline constexpr uint8_t kNumberGainColour = 3;  // + point kind: 3 HP, 4 SP, 5 MP gained
// The number's default height above the feet (1.2) is asked for with this.
inline constexpr float kNumberDefaultHeight = -1.0f;

// --- Chat lines: colour code 22, the chat type by who is concerned ---
inline constexpr int32_t kCombatLineColour = 22;
inline constexpr int32_t kChatPlayer = 1;  // results that concern the player
inline constexpr int32_t kChatDamage = 2;  // damage the player takes
inline constexpr int32_t kChatParty = 6;   // results that concern a party member
// The failure lines' colour code and chat type.
inline constexpr int32_t kFailureLineColour = 33;

// Who a result between two characters concerns.
struct COMBAT_ROLES {
    bool playerAttacker = false;
    bool playerTarget = false;
    bool partyAttacker = false;
    bool partyTarget = false;
    bool Concerned() const {
        return playerAttacker || playerTarget || partyAttacker || partyTarget;
    }
};
COMBAT_ROLES GetCombatRoles(const CGameData& game, uint32_t attackerId, uint32_t targetId);

// The lines of one situation: the id for the player as attacker, as target, for the party.
struct COMBAT_LINES {
    int32_t attacker = 0;
    int32_t target = 0;
    int32_t party = 0;
    int32_t targetChat = kChatPlayer;  // the chat type of the target's line
};
inline constexpr COMBAT_LINES kHeadingLines{1100, 1300, 1300};
inline constexpr COMBAT_LINES kLossLines{1101, 1301, 1200, kChatDamage};
inline constexpr COMBAT_LINES kCriticalLossLines{1102, 1302, 1201, kChatDamage};
inline constexpr COMBAT_LINES kNpcHitLines{1106, 1305, 1207};
inline constexpr COMBAT_LINES kNpcMissLines{1108, 1307, 1208};
inline constexpr COMBAT_LINES kMissLinesHealing{1108, 1307, 1208};  // skill types 2, 3, 4
inline constexpr COMBAT_LINES kMissLinesOther{1108, 1306, 1203};
inline constexpr COMBAT_LINES kGainLines{1104, 1303, 1205};
inline constexpr int32_t kSelfHealLine = 1103;

// Adds the line of the situation for the first role that applies (the player as attacker, then
// as target, then a party member on either side); nothing for a result between strangers.
void AddCombatLine(const COMBAT_ROLES& roles, const COMBAT_LINES& lines);
// The skill name (<s>), the attacker's (<p>) and the target's name (<t>) of the next lines. A
// null skill name or an empty (or null) character name keeps the one set before.
void SetCombatNames(const char* skillName, const char* attacker, const char* target);
// A monster's name from its table row; empty without one.
const char* MonsterName(const MONSTER_INFO* info);
// The amount (<v>) and point kind (<hp>, <up>) of the next line.
void SetCombatAmount(uint16_t amount, int pointKind);

// A floating number over a character or monster at `position` (null world: nothing).
void ShowCombatNumber(uint32_t objectId, const plat::math::Vec3& position, float height,
                      uint16_t amount, uint8_t kind, uint8_t colour);

// Takes the amount of one point kind from the character: HP through the living-character guard,
// SP and MP floored at 0.
void SubtractPoints(IWorldCharacter& character, int pointKind, uint16_t amount);
// Takes each nonzero amount from the character (HP through the living-character guard, SP and
// MP floored at 0), with its loss line (critical for kind 1) and number, in the order HP, SP, MP.
// The character must be in view; the names must be set.
void ApplyCharacterLosses(const COMBAT_ROLES& roles, IWorldCharacter& target,
                          const COMBAT_POINTS& points, uint8_t kind);
// Adds each amount to the character (nothing past the 32-bit counter), with the gain line and
// number (colours 3 to 5); `selfHeal` takes line 1103 for the player as attacker.
void ApplyCharacterGains(const COMBAT_ROLES& roles, IWorldCharacter& target,
                         const COMBAT_POINTS& points, uint8_t kind, bool selfHeal);

// The failure line of result kinds 5 to 11 with the error sound; nothing below 5. Kind 6 names
// the point the player lacks for the skill (MP before SP; message 313 without the skill).
void ShowSkillFailure(uint16_t skillId, uint8_t level, uint8_t kind);

// The player's reuse delay of a skill starts: (delay - reduction) x 1000 ms on its first list
// entry of that level; a reduction not below the delay leaves the entry alone.
void StartSkillReuseDelay(CGameData& game, uint16_t skillId, uint8_t level, uint32_t now);
// The full delay, without the reduction.
void StartFullSkillReuseDelay(CGameData& game, uint16_t skillId, uint8_t level, uint32_t now);

// An attack or skill request left at `tick`: the next waits for the server's leave.
void StampCombatRequest(uint32_t tick);

// The player acted: the attack-stance flag and the casting bar go off, unless `keep` (the
// player's character carries a form that keeps them).
void ClearRequestFlags(CGameData& game, bool keep);
// The same for the player's character as it stands: it keeps them while it carries that form or
// spreads an aura.
void ClearRequestFlags(CGameData& game, IWorldCharacter& player);

// The control modes of skill kinds 74, 75 and 76 on the player's own character (the other two
// modes off); other kinds change nothing. `direction` is the horizontal way from the caster to
// the player (normalised, or zero).
void ApplyControlSkill(CGameData& game, uint16_t skillKind, uint32_t casterId,
                       const plat::math::Vec3& direction);

// The normalised horizontal way from `from` to `to`; false (and `out` untouched) when the two
// stand at the same x and z.
bool HorizontalDirection(const float from[3], const float to[3], plat::math::Vec3& out);

// --- Ranged skills and cast effects ---
// The speed class (0..9, 5 plain) the cast effects of an attack skill play at: plain for a
// shooter (a ranged weapon or a shape model that shoots), else the caster's attack speed less its
// weapon's speed byte plus 5 (plain without a weapon record). A class outside 0..9 plays plain.
uint8_t GetCastSpeedClass(IWorldCharacter& caster, bool shooter);
// How a skill's projectiles leave: the eighth ability of kind 110 makes a volley (value 1 a rain,
// 2 stacked, 3 aimed from beside the caster, world types 7, 6, 5) of the skill's arrow count (at
// least 1); else one skill projectile carrying the missile row, or a plain arrow without one.
struct SKILL_SHOT {
    int type = 0;
    int count = 1;
};
SKILL_SHOT GetSkillShot(const SKILL_INFO& skill, int32_t missileRow);

// --- Helpers of characters and the game state ---
// The motion of a character's stance (group 0..3), its flag and its job (0..5); 0 outside.
int32_t GetStanceMotion(int stance, bool flag, int job);
// The slot-notice kind of a UI state; 63 (no notice) for every unlisted state.
int32_t GetSlotNoticeKind(int32_t uiState);
// The revolver bar's next slot, back to 0 at its slot count.
void AdvanceRevolverSlot(CGameData& game);

// --- The skill-table cells the combat results read by their role ---
// 16-bit kind: 22 no pending hit, 23 sacrifice, 74/75/76 control modes, 126 targeting, 132
// faster casting.
inline uint16_t SkillKind(const SKILL_INFO& s) {
    return s.type;
}
// 0 passive; 1, 3, 5 attacks; 2 healing; 4 a healing effect.
inline uint8_t SkillTypeByte(const SKILL_INFO& s) {
    return s.typeattack;
}
// The cast motion; 1 also picks the slow cast pose.
inline uint8_t SkillCastKind(const SKILL_INFO& s) {
    return s.ani;
}
// Cast time in units of 250 ms.
inline uint8_t SkillCastTime(const SKILL_INFO& s) {
    return s.readytime;
}
// 1: the effect is removed with a notice (a state effect).
inline uint8_t SkillRemovalKind(const SKILL_INFO& s) {
    return s.successtype;
}
// 0 the effect at the caster; 1 and 2 projectile kinds.
inline uint8_t SkillSubKind(const SKILL_INFO& s) {
    return s.multiattack;
}
// Where the hit effect goes: 1 at the caster, 2 and 6 on the caster, 7 an area at the target.
inline uint8_t SkillEffectPlacement(const SKILL_INFO& s) {
    return s.applyrange;
}
// The size class of meteors and area effects.
inline uint8_t SkillSizeClass(const SKILL_INFO& s) {
    return s.weaponvalue;
}
inline bool IsHealingSkill(const SKILL_INFO& s) {
    return s.typeattack == 2;
}
inline bool IsAttackSkill(const SKILL_INFO& s) {
    return s.typeattack == 1 || s.typeattack == 3 || s.typeattack == 5;
}

// --- Further results, monster attacks and effects (state/handlers/combat_more.cpp,
// monster_results.cpp, monster_attacks.cpp, effects.cpp) ---
class IWorldMonster;
struct POPUP_BODY;

// Takes each nonzero amount from a character known only by its id (nothing of the other side
// is known: no line), each with a number in the packet's kind; `ownColours` gives SP and MP
// their own colours (1, 2), else every number is in the HP colour. Then its death may start.
void ApplyLossesWithoutLines(IWorldCharacter& target, const COMBAT_POINTS& points, uint8_t kind,
                             bool ownColours);
// A number over a monster: at its model height, never sized as the player's.
void ShowMonsterNumber(IWorldMonster& monster, uint16_t amount, uint8_t kind, uint8_t colour);
// Adds to or takes from a monster's HP; there is no floor (the server reports the death).
void ChangeMonsterHp(IWorldMonster& monster, uint16_t amount, bool gain);
// A projectile of the skill carrying the result: the workbook's named effect when it has one,
// else a volley of its missile row; false (nothing fired) when it has neither.
bool FireSkillProjectile(uint16_t skillId, uint8_t level, const plat::math::Vec3& start, int mode,
                         uint32_t attackerId, uint8_t onCharacter, uint32_t targetId,
                         const COMBAT_POINTS& points);
// Whether FireSkillProjectile would fire anything.
bool HasSkillProjectile(uint16_t skillId);
// The volley skill: its arrow (missile row 56, hit row 104) flies without damage, which the
// server's later result carries.
inline constexpr uint16_t kSkillVolley = 193;
void FireVolleySkillShot(IWorldView& world, const plat::math::Vec3& start, uint8_t level,
                         uint32_t attackerId, uint8_t onCharacter, uint32_t targetId);
// The launch pattern of a monster skill: its eighth ability of kind 110 with value 1, 2 or 3
// gives 7, 6 or 5; anything else one shot (0).
int MonsterProjectileMode(const SKILL_INFO& skill);
// The monster's attack slot for the wire's attack index: the slot byte of that attack (an index
// past the third reads the first), 1..3 giving slot 0..2 and any other value slot 0.
int32_t MonsterAttackSlot(const MONSTER_INFO& info, uint8_t attackIndex);
// How long after now a delayed skill hit lands: the effect's first particle delay in seconds
// x 1000 plus `extraMs`, truncated.
uint32_t DelayedHitMs(uint16_t skillId, uint32_t extraMs);
// The height of a character's status-icon pop-up point.
float PopUpHeight(const POPUP_BODY& body);
// The point changes of ApplyCharacterLosses and ApplyCharacterGains with the lines of another
// situation (the effect ticks, the results without kind).
void ApplyCharacterLossesWith(const COMBAT_ROLES& roles, IWorldCharacter& target,
                              const COMBAT_POINTS& points, uint8_t kind, const COMBAT_LINES& lines);
void ApplyCharacterGainsWith(const COMBAT_ROLES& roles, IWorldCharacter& target,
                             const COMBAT_POINTS& points, uint8_t kind, const COMBAT_LINES& lines);
// The lines of an NPC skill's result (level 100): the hit lines with the target's hit reaction
// (unless its death is reported; no target: none), else the miss lines.
void ShowNpcSkillLines(const COMBAT_ROLES& roles, uint8_t kind, IWorldCharacter* target);
// An NPC skill's result between characters: the names (the NPC skill table's level-1 record,
// caster, target) and then its lines.
void ShowNpcSkillResult(CGameData& game, uint16_t skillId, const COMBAT_ROLES& roles, uint8_t kind,
                        IWorldCharacter& caster, IWorldCharacter& target);
