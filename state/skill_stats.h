#pragma once
// Single jobs on the player's skill list, stats and marks: announcing the skills a new level
// opens, storing the stats the server sends, resetting the skill list and quick-slot bars, the
// mark values of characters with their effect rows, opening an NPC service from a skill, and
// the membership tests of the world's status bars.

#include <cstdint>
#include <functional>

class CGameData;
class CNPCFile;

// Values of the player's progress kept beside the game state.
struct PLAYER_PROGRESS {
    uint16_t freeStatPoints = 0;
    uint16_t skillPoints = 0;
    uint8_t chatUnderstanding = 0;
    uint8_t skillLevel2 = 0;
    uint8_t skillResetCount = 0;
    uint32_t npcValue = 0;  // the first value of the NPC record of the open dialogue
};
PLAYER_PROGRESS& PlayerProgress();
void ResetPlayerProgress();

// A character of the world's player map, as the marks change it.
class IMarkedCharacter {
public:
    virtual ~IMarkedCharacter() = default;
    virtual void RemoveEffectsOfRow(int row) = 0;
    virtual void AttachEffect(int row, int effectId, float height) = 0;
    // Adds the replacement from → to unless `from` already has one.
    virtual void MapEffectRow(int from, int to) = 0;
};

struct SkillStatHooks {
    // The character with that id in view; null when none. Unset: the installed world's.
    std::function<IMarkedCharacter*(uint32_t id)> findCharacter;
};
SkillStatHooks& GetSkillStatHooks();
void ResetSkillStatHooks();

void AnnounceNewSkills(CGameData& game);
// values[0]: free points; values[1..6]: stat entries 0, 2, 3, 4, 1 and 5.
void SetStats(CGameData& game, const uint16_t (&values)[7]);
void ResetSkillList(CGameData& game, uint16_t skillPoints, uint8_t flag);
void ClearMainQuickSlots(CGameData& game);
void ClearRevolverSlots(CGameData& game);
void ClearPotionSlots(CGameData& game);

// The mark of a character in view (m_CharacterMarks) with its effect rows; a character out of
// view keeps no mark.
void SetCharacterMark(CGameData& game, uint32_t characterId, uint32_t mark);
uint32_t GetCharacterMark(const CGameData& game, uint32_t characterId);
// The effect row of a nonzero mark attached, shown at its level's row.
void AttachMarkEffect(IMarkedCharacter& character, uint32_t mark);

void OpenNpcServiceBySkill(CGameData& game, const CNPCFile& npcs, uint16_t skillId, uint8_t level);

bool IsTrackedQuestMonster(const CGameData& game, uint32_t id);
bool IsMapMarkedId(const CGameData& game, uint32_t id);
// 1 for map ids up to 120, else the default.
int CheckMapIdAtMost120(int defaultValue, uint32_t mapId);
