/*
 * Changes the player's progress, skill list, quick slots and character marks inside the game
 * state, and keeps a few further values in one shared progress record. A skill reset takes back
 * bonuses, empties the list and refills it, in that order. Marks are stored per character id, and
 * each change is mirrored in effect rows on the character, found through a hook or the installed
 * world.
 */
#include "state/skill_stats.h"

#include <algorithm>
#include <cstring>

#include "state/game_data.h"
#include "state/npc_file.h"
#include "state/skill_announce.h"
#include "state/skill_bonus.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/datafile/skill_info.h"

namespace {

// An entry with this number is on offer but not learned, so it has given no bonus.
constexpr uint8_t kOfferedSkill = 255;
constexpr int32_t kUIModeNpcDialogue = 100;

int BaseRow(uint32_t mark) {
    // Has to come before the parity test, because 999 is odd and would otherwise get row 262.
    if (mark == 999) {
        return 264;
    }
    return mark % 2 == 1 ? 262 : 263;
}

// Values 1 to 8 give rows 265 to 272, and larger ones stay at 272. Zero has a row of its own, 350.
int LevelRow(uint32_t value) {
    if (value == 0) {
        return 350;
    }
    return value <= 8 ? static_cast<int>(264 + value) : 272;
}

// A cleared slot is a default one with its kind set to 1, not a plain default slot.
void ClearSlots(QUICKSLOT_DATA* slots, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        slots[i] = QUICKSLOT_DATA{};
        slots[i].kind = 1;
    }
}

}  // namespace

PLAYER_PROGRESS& PlayerProgress() {
    static PLAYER_PROGRESS progress;
    return progress;
}

void ResetPlayerProgress() {
    PlayerProgress() = {};
}

SkillStatHooks& GetSkillStatHooks() {
    static SkillStatHooks hooks;
    return hooks;
}

void ResetSkillStatHooks() {
    GetSkillStatHooks() = {};
}

// Looks up the level the player could take next: an offered entry's own level, or one above a
// learned entry's. Only skills whose required level equals the player's current level are
// announced, so those opened at earlier levels stay quiet, and a second call at the same level
// repeats the lines.
void AnnounceNewSkills(CGameData& game) {
    for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
        const SKILL_DATA* entry = game.m_Skills.GetAt(i);
        if (entry == nullptr) {
            continue;
        }
        const int level = entry->number == kOfferedSkill ? entry->level : entry->level + 1;
        // The sum is an int, so a learned level of 255 gives 256 and is skipped; narrowed to 8
        // bits it would become 0.
        if (level > 0xFF) {
            continue;
        }
        const SKILL_INFO* info =
            game.m_DataFile.GetSkillInfo(entry->skillId, static_cast<uint8_t>(level));
        if (info == nullptr || info->grow > game.m_Mode || info->level != game.m_Level ||
            info->typeshow == 0) {
            continue;
        }
        AnnounceSkillInChat(info->name != nullptr ? info->name : "");
    }
}

void SetStats(CGameData& game, const uint16_t (&values)[7]) {
    PlayerProgress().freeStatPoints = values[0];
    static constexpr int kStatEntry[6] = {0, 2, 3, 4, 1, 5};
    for (int i = 0; i < 6; ++i) {
        game.m_Stat[kStatEntry[i]] = values[i + 1];
    }
    // Sent last, so that whoever handles the notice finds the new values already stored.
    PushStateNotice(0, 21);
}

void ClearMainQuickSlots(CGameData& game) {
    ClearSlots(game.m_QuickSlots, std::size(game.m_QuickSlots));
}

void ClearRevolverSlots(CGameData& game) {
    ClearSlots(game.m_RevolverSlots, std::size(game.m_RevolverSlots));
}

void ClearPotionSlots(CGameData& game) {
    ClearSlots(game.m_PotionSlots, std::size(game.m_PotionSlots));
}

// The main quick slots survive in war mode 3, the revolver slots are cleared in every mode, and
// the potion slots are not touched.
void ResetSkillList(CGameData& game, uint16_t skillPoints, uint8_t flag) {
    PLAYER_PROGRESS& progress = PlayerProgress();
    progress.skillPoints = skillPoints;
    progress.chatUnderstanding = 0;
    progress.skillLevel2 = 0;
    game.m_ExtraBags = 3;
    for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
        const SKILL_DATA* entry = game.m_Skills.GetAt(i);
        if (entry == nullptr || entry->number == kOfferedSkill) {
            continue;
        }
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(entry->skillId, entry->level);
        // Only skills with typeeffect 0 have their bonus taken back here. This must happen before
        // DeleteAll, since the loop reads id and level from the entries.
        if (info != nullptr && info->typeeffect == 0) {
            RemoveSkillBonus(game, entry->level, entry->skillId, false);
        }
    }
    game.m_Skills.DeleteAll();
    // Needs the emptied list: skills still listed would not be offered again at level 1.
    AddLearnableSkills(game);
    // The test for a positive count keeps the unsigned 8-bit counter from wrapping from 0 to 255.
    if (flag != 0 && progress.skillResetCount > 0) {
        --progress.skillResetCount;
    }
    if (game.m_WarMode != 3) {
        ClearMainQuickSlots(game);
    }
    ClearRevolverSlots(game);
}

void SetCharacterMark(CGameData& game, uint32_t characterId, uint32_t mark) {
    const auto& find = GetSkillStatHooks().findCharacter;
    IMarkedCharacter* character = nullptr;
    // An installed hook has the final say; if it answers null, the world is not asked.
    if (find) {
        character = find(characterId);
    } else if (IWorldView* world = GetWorldView()) {
        character = world->FindCharacter(characterId);
    }
    if (character == nullptr) {
        return;
    }
    if (mark == 0) {
        const auto it = game.m_CharacterMarks.find(characterId);
        if (it != game.m_CharacterMarks.end()) {
            // The stored mark selects the row to remove, so it must be read before the entry is
            // erased.
            character->RemoveEffectsOfRow(LevelRow(it->second));
            game.m_CharacterMarks.erase(it);
            game.m_CharacterMarksChanged = 1;
        }
        return;
    }
    game.m_CharacterMarks[characterId] = mark;
    game.m_CharacterMarksChanged = 1;
    const int base = BaseRow(mark);
    // The old rows go before the new effect is attached, so setting the same mark twice does not
    // stack its base effect. For mark 3 these are row 262 and row 266, the level row of mark 2.
    character->RemoveEffectsOfRow(base);
    character->RemoveEffectsOfRow(LevelRow(mark - 1));
    AttachMarkEffect(*character, mark);
}

// The effect is attached under its base row and mapped to the level row. Mark 3 attaches row 262
// and shows 267; mark 999 attaches 264 and shows 272.
void AttachMarkEffect(IMarkedCharacter& character, uint32_t mark) {
    const int base = BaseRow(mark);
    character.AttachEffect(base, 0, 0.0f);
    const int level = 264 + static_cast<int>(std::min<uint32_t>(mark, 8));
    if (base != level) {
        character.MapEffectRow(base, level);
    }
}

uint32_t GetCharacterMark(const CGameData& game, uint32_t characterId) {
    const auto& marks = game.m_CharacterMarks;
    const auto it = marks.find(characterId);
    // Zero can stand for no mark because SetCharacterMark erases the entry for a zero mark and
    // never stores one.
    return it != marks.end() ? it->second : 0;
}

// The last ability slot of the skill holds the NPC's type and id instead of an ability.
void OpenNpcServiceBySkill(CGameData& game, const CNPCFile& npcs, uint16_t skillId, uint8_t level) {
    const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
    if (info == nullptr) {
        return;
    }
    const uint8_t type = info->abilitytype[9];
    const uint16_t id = info->abilityvalue[9];
    uint32_t value = 0;
    const std::string* name = nullptr;
    if (type == 1) {
        if (const NPC_TYPE1* npc = npcs.GetNpcType1(id)) {
            value = npc->values[0];
            name = &npc->name;
        }
    } else if (type == 2) {
        if (const NPC_TYPE2* npc = npcs.GetNpcType2(id)) {
            value = npc->values[0];
            name = &npc->name;
        }
    } else if (type == 3 || type == 4 || type == 6 || type == 11) {
        if (const NPC_TYPED* npc = npcs.GetNpc(id, type)) {
            value = npc->values[0];
            name = &npc->name;
        }
    }
    // The name pointer doubles as the sign that a record was found. An unhandled type or unknown
    // id leaves the interface mode and NPC fields as they were.
    if (name == nullptr) {
        return;
    }
    game.m_UIMode = kUIModeNpcDialogue;
    game.m_NpcType = type;
    game.m_NpcId = id;
    PlayerProgress().npcValue = value;
    // At most 127 characters, so that the name stays terminated.
    std::memset(game.m_NpcName, 0, sizeof game.m_NpcName);
    std::memcpy(game.m_NpcName, name->c_str(), std::min(name->size(), sizeof game.m_NpcName - 1));
}

bool IsTrackedQuestMonster(const CGameData& game, uint32_t id) {
    return game.m_TrackedQuestMonsters.count(id) != 0;
}

bool IsMapMarkedId(const CGameData& game, uint32_t id) {
    const auto& ids = game.m_MapMarkIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int CheckMapIdAtMost120(int defaultValue, uint32_t mapId) {
    // There is no lower bound, so map id 0 also answers 1.
    return mapId <= 120 ? 1 : defaultValue;
}
