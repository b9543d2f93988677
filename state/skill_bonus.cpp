/*
 * Applies and removes what a skill effect changes in the game state, and fills the skill list with
 * the skills the player can learn. Applying and removing both look the skill up and then act on
 * its ability types, changing shared counters, locks and sums in CGameData, so a removal has to
 * follow its own apply. Removal can also reach the own player's character, through a hook if one
 * is set or else through the world view. The saved-position count is not adjusted step by step but
 * worked out anew from the active effects.
 */
#include "state/skill_bonus.h"

#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/datafile/skill_info.h"

namespace {

constexpr uint16_t kSpecialSkill = 679;
constexpr uint8_t kSpecialSkillValue = 3;
constexpr uint16_t kSkillKindSkippedWhenPassiveOnly = 6;
constexpr int kAbilitySlots = 10;
constexpr int kAppliedSlots = 3;
constexpr int32_t kUIModeLockedAction = 103;
constexpr int32_t kUIModeNpcDialogue = 100;

// The type byte: 0 marks a passive skill.
uint8_t PassiveFlag(const SKILL_INFO& info) {
    return info.typeattack;
}

// The ordering value of the skill list.
uint16_t OrderingValue(const SKILL_INFO& info) {
    return info.level;
}

// With passiveOnly false nothing is skipped. With it true, only skills whose type byte is 0 and
// whose type is not 6 pass.
bool SkippedAsNotPassive(const SKILL_INFO& info, bool passiveOnly) {
    return passiveOnly && (PassiveFlag(info) != 0 || info.type == kSkillKindSkippedWhenPassiveOnly);
}

// Rules 0, 1 and 3 name one race directly, 4 stands for race 2, and 2 and 5 each cover a pair.
// Race 2 therefore passes rules 4 and 5 but not rule 2. A rule above 5 admits every race.
bool RaceAllows(uint8_t rule, uint8_t race) {
    switch (rule) {
        case 0:
        case 1:
        case 3:
            return race == rule;
        case 4:
            return race == 2;
        case 2:
            return race == 0 || race == 1;
        case 5:
            return race == 2 || race == 3;
        default:
            return true;
    }
}

// The flags are listed in the order of the job numbers, so the order must not change. A job of 6
// or more is refused before the array is read.
bool JobAllows(const SKILL_INFO& info, uint8_t job) {
    const uint8_t flags[6] = {info.attackfighter, info.defensefighter, info.patrolrogue,
                              info.shootrogue,    info.attackmage,     info.defensemage};
    return job < 6 && flags[job] != 0;
}

// Mode 0 accepts rule 0 only, mode 1 accepts 0 and 1, and mode 2 accepts everything but 3. Higher
// modes accept any rule.
bool ModeAllows(uint8_t rule, uint8_t mode) {
    switch (mode) {
        case 0:
            return rule == 0;
        case 1:
            return rule < 2;
        case 2:
            return rule != 3;
        default:
            return true;
    }
}

}  // namespace

// One shared set, created on the first call. A reset assigns over it, so references taken earlier
// stay valid.
OwnPlayerEffectHooks& GetOwnPlayerEffectHooks() {
    static OwnPlayerEffectHooks hooks;
    return hooks;
}

void ResetOwnPlayerEffectHooks() {
    GetOwnPlayerEffectHooks() = {};
}

// The NPC level is a marker, not a real level: it selects the NPC table, which is read at level 1.
// The result can be null, and callers here check for it.
const SKILL_INFO* LookUpSkill(const CGameData& game, uint8_t level, uint16_t skillId) {
    if (level == kNpcSkillLevel) {
        return game.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    }
    return game.m_DataFile.GetSkillInfo(skillId, level);
}

void ApplySkillBonus(CGameData& game, uint8_t level, uint16_t skillId, bool passiveOnly) {
    const SKILL_INFO* info = LookUpSkill(game, level, skillId);
    // Stands before the null check, so the value is set even when the skill table has no record.
    if (skillId == kSpecialSkill && level != kNpcSkillLevel && !passiveOnly) {
        game.m_Skill679Value = kSpecialSkillValue;
    }
    if (info == nullptr || SkippedAsNotPassive(*info, passiveOnly)) {
        return;
    }
    for (int i = 0; i < kAppliedSlots; ++i) {
        if (info->abilitytype[i] == 15) {
            game.m_AbilityBonus15 =
                static_cast<uint16_t>(game.m_AbilityBonus15 + info->abilityvalue[i]);
        } else if (info->abilitytype[i] == 19) {
            game.m_AbilityBonus19 =
                static_cast<uint16_t>(game.m_AbilityBonus19 + info->abilityvalue[i]);
        }
    }
    switch (info->abilitytype[0]) {
        case 36:
            game.m_DurabilityGuard = 1;
            break;
        case 39:
            // Only an open lock moves to 1; a lock already at 2 keeps its state.
            if (game.m_ActionLock == 0) {
                game.m_ActionLock = 1;
            }
            break;
        case 42:
        case 43:
            // A count rather than a flag, so that with two such effects active the end of one
            // leaves the other counted.
            ++game.m_Ability42Count;
            break;
        default:
            break;
    }
}

void RemoveSkillBonus(CGameData& game, uint8_t level, uint16_t skillId, bool passiveOnly) {
    const SKILL_INFO* info = LookUpSkill(game, level, skillId);
    if (skillId == kSpecialSkill && level != kNpcSkillLevel) {
        game.m_Skill679Value = 0;
    }
    if (info == nullptr || SkippedAsNotPassive(*info, passiveOnly)) {
        return;
    }
    const OwnPlayerEffectHooks& hooks = GetOwnPlayerEffectHooks();
    IWorldView* world = GetWorldView();
    IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr;
    if (info->type == 90) {
        // A hook replaces the direct calls on the character. With neither a hook nor an own
        // player, this part does nothing.
        if (hooks.dropTransformAndDisguise) {
            hooks.dropTransformAndDisguise();
        } else if (own != nullptr) {
            own->DropTransformModel();
            own->ClearDisguise();
        }
    } else if (info->type == 88) {
        if (hooks.clearHidden) {
            hooks.clearHidden();
        } else if (own != nullptr) {
            own->Values().stealth = 0;
        }
    }
    switch (info->abilitytype[0]) {
        case 36:
            game.m_DurabilityGuard = 0;
            break;
        case 39:
            // The interface mode is closed only if it is still 103 and the lock had reached 2; the
            // lock itself is released either way.
            if (game.m_UIMode == kUIModeLockedAction && game.m_ActionLock == 2) {
                game.m_UIMode = 0;
            }
            game.m_ActionLock = 0;
            break;
        case 200: {
            // The last ability slot names the NPC whose dialogue the effect opened.
            const uint32_t npcType = info->abilitytype[kAbilitySlots - 1];
            const uint32_t npcId = info->abilityvalue[kAbilitySlots - 1];
            // Type and id must both match, so a dialogue opened with another NPC stays open.
            if (game.m_UIMode >= kUIModeNpcDialogue && game.m_NpcType == npcType &&
                game.m_NpcId == npcId) {
                game.m_UIMode = 0;
            }
            break;
        }
        case 42:
        case 43:
            // Keeps an unmatched removal from taking the count below zero.
            if (game.m_Ability42Count > 0) {
                --game.m_Ability42Count;
            }
            break;
        default:
            break;
    }
    for (int i = 0; i < kAbilitySlots; ++i) {
        if (info->abilitytype[i] == 19) {
            game.m_AbilityBonus19 =
                static_cast<uint16_t>(game.m_AbilityBonus19 - info->abilityvalue[i]);
        }
    }
    if (PassiveFlag(*info) != 0) {
        for (int i = 0; i < kAbilitySlots; ++i) {
            if (info->abilitytype[i] == 15) {
                game.m_AbilityBonus15 =
                    static_cast<uint16_t>(game.m_AbilityBonus15 - info->abilityvalue[i]);
            }
        }
    }
}

// Starts at 1; ability 40 raises it to 2, and 41 or 42 to 4. Must be called again after the active
// effects change.
void UpdateSavePosCount(CGameData& game) {
    uint8_t count = 1;
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* info = LookUpSkill(game, effect->level, effect->skillId);
        if (info == nullptr) {
            continue;
        }
        // The check on count keeps a later 40 from lowering a 4, so the order of the effects does
        // not matter.
        if (info->abilitytype[0] == 40 && count < 2) {
            count = 2;
        } else if (info->abilitytype[0] == 41 || info->abilitytype[0] == 42) {
            count = 4;
        }
    }
    game.m_SavePosCount = count;
}

// Adds the missing skills that fit the player's race, job and mode, each at its place by ordering
// value. Skills already listed are left alone, so repeated calls add no duplicates.
void AddLearnableSkills(CGameData& game) {
    const auto& skills = game.m_DataFile.Skills();
    if (skills.empty()) {
        return;
    }
    const int32_t highest = skills.rbegin()->first;
    // The counter is wider than the 16-bit id, so it can pass 65535 and end the loop instead of
    // wrapping to 0.
    for (int32_t id = 1; id <= highest && id <= 0xFFFF; ++id) {
        const auto skillId = static_cast<uint16_t>(id);
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, 1);
        // An ordering value of 0 keeps a skill out of the list.
        if (info == nullptr || OrderingValue(*info) == 0 ||
            !RaceAllows(info->country, game.m_Race) || !JobAllows(*info, game.m_Job) ||
            !ModeAllows(info->grow, game.m_Mode)) {
            continue;
        }
        bool listed = false;
        // The list size means append, and also that no place has been found yet.
        size_t insertAt = game.m_Skills.Size();
        for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
            const SKILL_DATA* entry = game.m_Skills.GetAt(i);
            if (entry == nullptr) {
                continue;
            }
            if (entry->skillId == skillId) {
                listed = true;
                break;
            }
            const SKILL_INFO* other = game.m_DataFile.GetSkillInfo(entry->skillId, 1);
            // Only the first entry with a larger value sets the place, so equal values keep their
            // order of arrival: adding a 10 to 5, 10, 20 inserts it at index 2.
            if (insertAt == game.m_Skills.Size() && other != nullptr &&
                OrderingValue(*other) > OrderingValue(*info)) {
                insertAt = i;
            }
        }
        if (!listed) {
            game.m_Skills.InsertAt(insertAt, new SKILL_DATA{255, skillId, 1, 0, 0, 0});
        }
    }
}
