#pragma once
// What the quest rules share with the quest handlers and the beginner guide: the order of the
// active quests, the player checks every offer makes, and the few sounds and lines they add.
// The rules themselves are operations of CGameData (state/game_data.h).

#include <cstdint>
#include <vector>

#include "state/npc_file.h"

class CGameData;

// The order of quest id lists: the higher maximum level first. A comparison involving an id the
// quest table does not hold answers false.
bool CompareQuestsByLevel(const CNPCFile& quests, uint16_t a, uint16_t b);

// An active quest: a record whose done byte (the byte after the counters) is still 0.
inline bool IsActiveQuestRecord(const QUEST_DATA& record) { return record.pad == 0; }
// The records of the active quests whose kind is `endKind`, in the order of the quest list.
std::vector<const QUEST_INFO*> ActiveQuestsOfKind(CGameData& game, uint8_t endKind);

// The checks of an offer: the prerequisites (none set, or one finished with a result), the
// race rule, the mode, sex and job flags, and the level range.
bool QuestPrerequisitesMet(const CGameData& game, const QUEST_INFO& quest);
bool QuestRaceFits(const CGameData& game, const QUEST_INFO& quest);
bool QuestPlayerFits(const CGameData& game, const QUEST_INFO& quest);
bool QuestLevelFits(const CGameData& game, const QUEST_INFO& quest);

// The result-block fields the completion rule reads: which required item must be held (1..3),
// how many, which required item's total must reach that count (1..3), which counter (1 the
// first, other non-zero values the second) must reach which target. Values outside 1..3 set
// no item requirement.
inline uint8_t ResultItemSelector(const QUEST_RESULT_BLOCK& block) { return block.bytes[0]; }
inline uint8_t ResultItemCount(const QUEST_RESULT_BLOCK& block) { return block.bytes[1]; }
inline uint8_t ResultCountMode(const QUEST_RESULT_BLOCK& block) { return block.bytes[2]; }
inline uint16_t ResultCounterSelector(const QUEST_RESULT_BLOCK& block) {
    return block.values16[0];
}
inline uint16_t ResultCounterTarget(const QUEST_RESULT_BLOCK& block) { return block.values16[1]; }
// The points a reward block gives (its reward byte).
inline uint8_t ResultPoints(const QUEST_RESULT_BLOCK& block) { return block.value8; }
// The quest table's repeat flag: a repeatable quest keeps no finished entry.
inline bool IsRepeatableQuest(const QUEST_INFO& quest) { return quest.bytesA[0] == 1; }
// The reward mode and choice count: either set makes the counters show their targets and the
// quest record's own completion rule apply.
inline bool QuestShowsCounts(const QUEST_INFO& quest) {
    return quest.flags[0] != 0 || quest.flags[1] != 0;
}

// The quest's count flag: when set, the journal and the tracker show the record's extra value
// after the name and keep the quest's target areas once it is completable.
inline uint32_t QuestExtraFlag(const QUEST_INFO& quest) { return quest.value; }
// Whether the player may give the quest up in the journal (0: the journal refuses).
inline uint8_t QuestAbandonable(const QUEST_INFO& quest) { return quest.bytesB[0]; }

// Interface sounds of the quest rules: a named sound or a sound id, played at the listener.
// Tests replace the player; null restores the sound manager.
struct QuestSoundPlayer {
    void (*named)(const char* name) = nullptr;
    void (*byId)(uint32_t id) = nullptr;
};
void SetQuestSoundPlayer(const QuestSoundPlayer& player);
void PlayQuestSound(const char* name);
void PlayQuestSoundById(uint32_t id);

inline constexpr const char* kQuestErrorSound = "ui_error001.wav";
inline constexpr int32_t kQuestMarkHandIn = 1;
inline constexpr int32_t kQuestMarkTake = 2;
inline constexpr int32_t kQuestMarkInProgress = 3;
inline constexpr int32_t kQuestMarkLacking = 5;
inline constexpr int32_t kUIModeQuestPage = 112;
