// The quests: the active and finished lists kept in step with the server, progress and reward
// lines, the quest music and the quest page of the NPC dialogue.

#include <algorithm>
#include <cstdio>
#include <limits>

#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/quest_guide.h"
#include "state/quest_rules.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace {

// Server packets about quests become changes of g_GameData here: active records in m_Quests,
// finished entries in m_FinishedQuests, and the m_QuestTalk fields behind the quest page. Packets
// 0x0901 and 0x0906 fill the two lists, 0x0902 puts an accepted quest among the active ones,
// 0x0905 changes its counters, and 0x0903 takes it off and books the reward. A record's completion
// is worked out again before it joins the list and after its counters change. Chat lines take
// their values from the shared g_MsgParams, so a parameter has to be written before the line that
// shows it is added.
constexpr uint8_t kRewardStep = 3;
constexpr uint8_t kRewardWithFollowUpStep = 4;
constexpr uint8_t kOfferStep = 2;
constexpr int kFirstRewardBag = 1;
constexpr int kLastRewardBag = 5;
constexpr size_t kRewardEntryBytes = 5;
constexpr uint32_t kSoundIdConfirm = 32;
constexpr int kQuestRewardEffectRow = 12;

// Low byte first: the bytes 0x34, 0x12 give 0x1234. Reading byte by byte also works at odd
// addresses, which the packed 7-byte and 3-byte entries produce.
uint16_t LoadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Does nothing while there is no world view, so the handlers can call it without a check of their
// own.
void RefreshQuestMarks() {
    if (IWorldView* world = GetWorldView()) {
        world->RefreshNpcQuestMarks();
    }
}

// The capacity counts char16_t units, not bytes, and must be at least 1 because the terminator is
// written before the conversion.
void SetWideParam(char16_t* param, size_t capacity, const char* text) {
    param[0] = u'\0';
    CopyAnsiToWide(text, param, capacity);
}

// A new active record as the server or the table gives it: expanded, not completable, tracked.
QUEST_DATA* NewQuestRecord(uint16_t questId, uint16_t value, const uint8_t* counters) {
    // The caller takes the raw pointer; both callers run UpdateQuestCompletion on the record and
    // then hand it to m_Quests.
    auto* record = new QUEST_DATA;
    record->questId = questId;
    record->value = value;
    if (counters != nullptr) {
        std::copy(counters, counters + 3, record->counters);
    }
    record->state[0] = 1;
    record->state[1] = 0;
    record->state[2] = 1;
    return record;
}

// Takes out one entry at most and returns at once, since RemoveAt shifts the entries behind it. A
// second entry with the same id, which the appending 0x0906 can produce, stays in the list.
void RemoveFirstFinished(CGameData& game, uint16_t questId) {
    for (size_t i = 0; i < game.m_FinishedQuests.Size(); ++i) {
        const QUEST_FINISH_DATA* entry = game.m_FinishedQuests[i];
        if (entry != nullptr && entry->questId == questId) {
            game.m_FinishedQuests.RemoveAt(i);
            return;
        }
    }
}

// The active record of the quest leaves the list; a journal tracking it stops tracking first
// and the tracked map marks and monsters go with it.
void RemoveActiveQuest(CGameData& game, uint16_t questId) {
    for (size_t i = 0; i < game.m_Quests.Size(); ++i) {
        const QUEST_DATA* record = game.m_Quests[i];
        if (record == nullptr || record->questId != questId) {
            continue;
        }
        // The hook may be unset, and the marks and monsters are cleared only when it reports that
        // this quest was the tracked one; another quest's tracking data is left alone. It runs
        // while the record is still in the list.
        const auto& endTracking = GetQuestWindowHooks().endJournalTracking;
        if (endTracking && endTracking(questId)) {
            game.m_MapMarks2.DeleteAll();
            game.m_TrackedQuestMonsters.clear();
        }
        game.m_Quests.RemoveAt(i);
        game.SortQuests();
        return;
    }
}

void AddQuestLine(int32_t messageId, int32_t colour, int32_t type) {
    AddSystemChatLine(messageId, colour, type);
}

// The progress lines of one record after a counter changed.
void ReportProgress(CGameData& game, const QUEST_DATA& record, const QUEST_INFO& quest) {
    // The quest name is set once and serves whichever lines follow. An endKind of 3 has a single
    // target held against counters[0]; the other kinds have up to two monster targets, each with
    // its own line.
    SetWideParam(g_MsgParams.ParamP, std::size(g_MsgParams.ParamP), quest.name.c_str());
    const bool showCounts = QuestShowsCounts(quest);
    if (quest.endKind == 3) {
        if (quest.counterTarget == 0) {
            return;
        }
        if (showCounts) {
            // The count shown stops at the target: with a target of 5 and a counter of 7 the line
            // says 5 of 5. Without a shown target the raw counter is used.
            g_MsgParams.ParamV = std::min(quest.counterTarget, record.counters[0]);
            g_MsgParams.ParamV2 = quest.counterTarget;
            AddQuestLine(502, 23, 3);
        } else {
            g_MsgParams.ParamV = record.counters[0];
            AddQuestLine(501, 23, 3);
        }
        return;
    }
    // Both targets are reported, whichever counter changed. A target of zero or a monster the
    // table doesn't know gives no line.
    for (size_t i = 0; i < 2; ++i) {
        const uint8_t needed = quest.counterTargets[i];
        const MONSTER_INFO* monster = game.m_DataFile.GetMonsterInfo(quest.values16[i]);
        if (needed == 0 || monster == nullptr) {
            continue;
        }
        SetWideParam(g_MsgParams.ParamT, std::size(g_MsgParams.ParamT), monster->name);
        if (showCounts) {
            g_MsgParams.ParamV = std::min(needed, record.counters[i]);
            g_MsgParams.ParamV2 = needed;
            AddQuestLine(504, 23, 3);
        } else {
            g_MsgParams.ParamV = record.counters[i];
            AddQuestLine(503, 23, 3);
        }
    }
}

// One reward entry of 0x0903 {count, bag, slot, type, type id} into its slot. Only the slots of
// bags 1 to 5 are written; an entry naming another place is skipped.
void PlaceReward(CGameData& game, const uint8_t* entry) {
    const uint8_t count = entry[0];
    const uint8_t bag = entry[1];
    const uint8_t slot = entry[2];
    if (bag < kFirstRewardBag || bag > kLastRewardBag || slot >= kBagSlots) {
        return;
    }
    ITEM_DATA& item = game.m_Bags[bag][slot];
    // The line shows the gain, while the packet carries the slot's new total: 3 held and 10 sent
    // gives 7. It must be computed before the slot is cleared below.
    g_MsgParams.ParamV = static_cast<int32_t>(count) - static_cast<int32_t>(item.count);
    // The whole record is reset so that nothing of the slot's former item, such as its lapis,
    // carries over to the new one.
    item = ITEM_DATA{};
    item.type = entry[3];
    item.typeId = entry[4];
    item.count = count;
    // An item missing from the table still takes the slot, but gets no durability and no chat
    // line.
    if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId)) {
        item.durability = info->quality;
        std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                      info->name != nullptr ? info->name : "");
        AddQuestLine(52, 20, 5);
    }
}

}  // namespace

// 0x0901: active quests, appended to those held.
void CNetWork::OnPacket_0901(uint8_t count, const uint8_t* quests7) {
    CGameData& game = g_GameData;
    for (uint8_t i = 0; i < count; ++i) {
        // Each entry is 7 bytes: id in bytes 0 and 1, value in 2 and 3, three counters in 4 to 6.
        // The entry for i = 2 starts at byte 14.
        const uint8_t* entry = quests7 + size_t{i} * 7;
        QUEST_DATA* record = NewQuestRecord(LoadLE16(entry), LoadLE16(entry + 2), entry + 4);
        game.UpdateQuestCompletion(*record);
        game.m_Quests.Add(record);
        game.SortQuests();
    }
    PushStateNotice(1, 33);
    // Goes through the whole list, so records held before this packet are announced as well.
    for (const QUEST_DATA* record : game.m_Quests) {
        const QUEST_INFO* quest =
            record != nullptr ? game.m_NpcFile.GetQuest(record->questId) : nullptr;
        if (quest != nullptr && quest->endKind >= 7 && quest->endKind <= 9 &&
            record->counters[0] != 0) {
            PushStateNotice(5, 38, quest->endKind);
        }
    }
}

// 0x0906: finished quests, appended to those held.
void CNetWork::OnPacket_0906(uint8_t count, const uint8_t* questResults3) {
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t* entry = questResults3 + size_t{i} * 3;
        g_GameData.m_FinishedQuests.Add(new QUEST_FINISH_DATA{LoadLE16(entry), entry[2]});
    }
}

// 0x0902: a quest accepted.
void CNetWork::OnPacket_0902(uint32_t /*field1*/, uint16_t questId) {
    CGameData& game = g_GameData;
    // Plays before the table lookup, so it is heard even for a quest the table doesn't know.
    PlayQuestSound("bgm_quest01.wav");
    // The old traces of the id go first: a quest taken again would otherwise stand as finished and
    // active at once, or twice among the active ones.
    RemoveFirstFinished(game, questId);
    if (game.IsQuestActive(questId) != 0) {
        RemoveActiveQuest(game, questId);
    }
    if (const QUEST_INFO* quest = game.m_NpcFile.GetQuest(questId)) {
        QUEST_DATA* record = NewQuestRecord(questId, static_cast<uint16_t>(quest->value), nullptr);
        game.UpdateQuestCompletion(*record);
        game.m_Quests.Add(record);
        game.SortQuests();
        // A mode of 0 means the quest's endKind has no work window. The confirm sound doesn't
        // depend on the hook being set.
        if (const int32_t mode = QuestWorkWindowMode(quest->endKind); mode != 0) {
            PlayQuestSoundById(kSoundIdConfirm);
            if (const auto& open = GetQuestWindowHooks().openWorkWindow) {
                open(quest->endKind, mode);
            }
        }
        // Comes after the new record is in the sorted list, so the guide runs with it present.
        game.RunQuestGuide();
    }
    RefreshQuestMarks();
    PushStateNotice(1, 33);
}

// 0x0905: progress of an active quest.
void CNetWork::OnPacket_0905(uint16_t questId, uint8_t counterIndex, uint8_t value) {
    CGameData& game = g_GameData;
    // Unlike RemoveActiveQuest, this doesn't stop at the first match: each active record with the
    // id is updated.
    for (size_t i = 0; i < game.m_Quests.Size(); ++i) {
        QUEST_DATA* record = game.m_Quests[i];
        if (record == nullptr || record->questId != questId || !IsActiveQuestRecord(*record)) {
            continue;
        }
        // Three counters: an index past them changes none.
        const bool counted = counterIndex < std::size(record->counters);
        if (counted) {
            record->counters[counterIndex] = value;
        }
        // Runs for an index past the counters too; completion and progress lines are then redone
        // from the unchanged values.
        game.UpdateQuestCompletion(*record);
        const QUEST_INFO* quest = game.m_NpcFile.GetQuest(questId);
        if (quest == nullptr) {
            continue;
        }
        ReportProgress(game, *record, *quest);
        // The test of counted has to stand before counters[counterIndex], as it keeps an index of
        // 3 or more from being read.
        if (quest->endKind >= 7 && quest->endKind <= 9 && counted &&
            record->counters[counterIndex] != 0) {
            game.CompleteCounterQuest(quest->endKind, true);
            PushStateNotice(1, 35);
        }
    }
    RefreshQuestMarks();
}

// 0x0903: a quest completed (or failed), with its money and reward items.
void CNetWork::OnPacket_0903(uint32_t npcId, uint16_t questId, uint8_t success,
                             uint8_t rewardChoice, uint32_t /*field5*/, uint32_t money,
                             const uint8_t* rewards15) {
    CGameData& game = g_GameData;
    const QUEST_INFO* quest = game.m_NpcFile.GetQuest(questId);
    if (quest == nullptr) {
        return;
    }
    // A choice past the result blocks leaves this null: no follow-up quest and no points, while
    // money and items, which come from the packet itself, are still booked.
    const QUEST_RESULT_BLOCK* chosen =
        rewardChoice < kQuestResultBlocks ? &quest->results[rewardChoice] : nullptr;
    if (success != 0) {
        game.m_UIMode = kUIModeQuestPage;
        game.m_QuestTalkQuest = questId;
        game.m_QuestTalkNpc = npcId;
        game.m_QuestTalkChoice = rewardChoice;
        game.m_QuestTalkStep = kRewardStep;
        game.m_QuestTalkPending = 1;
        if (chosen != nullptr && chosen->nextQuest != 0) {
            // The follow-up is offered where it starts: a guide quest's NPC when it is in view,
            // else the NPC at hand.
            game.m_QuestTalkNextNpc = npcId;
            const QUEST_INFO* next = game.m_NpcFile.GetQuest(chosen->nextQuest);
            IWorldView* world = GetWorldView();
            uint32_t found = 0;
            // The null checks of next and world come before their use in FindNpcByType. If any
            // part fails, the NPC set above stays.
            if (game.IsGuideQuest(chosen->nextQuest) != 0 && next != nullptr && world != nullptr &&
                world->FindNpcByType(next->startNpcType, next->startNpcId, found)) {
                game.m_QuestTalkNextNpc = found;
            }
            game.m_QuestTalkNpc = game.m_QuestTalkNextNpc;
            game.m_QuestTalkStep = kRewardWithFollowUpStep;
            game.m_QuestTalkNext = chosen->nextQuest;
        }
        PlayQuestSound("bgm_quest02.wav");
        if (money != 0) {
            // The sum stops at the 32-bit maximum instead of wrapping: with 4294967290 held there
            // is room for 5, so a reward of 10 adds 5. The chat line gives the amount sent.
            const uint32_t room = std::numeric_limits<uint32_t>::max() - game.m_Money;
            game.m_Money += std::min(money, room);
            SetWideParam(g_MsgParams.ParamB, std::size(g_MsgParams.ParamB),
                         FormatMoney(money).c_str());
            AddQuestLine(53, 20, 3);
        }
        if (chosen != nullptr && ResultPoints(*chosen) != 0) {
            g_MsgParams.ParamV = ResultPoints(*chosen);
            AddQuestLine(69, 20, 4);
        }
        for (size_t i = 0; i < 3; ++i) {
            // The three entries start at bytes 0, 5 and 10. Bag 0 marks an entry without a reward.
            const uint8_t* entry = rewards15 + i * kRewardEntryBytes;
            if (entry[1] != 0) {
                PlaceReward(game, entry);
            }
        }
        AddQuestLine(243, 23, 3);
        if (IWorldView* world = GetWorldView()) {
            world->PlayOwnLevelUp();
            if (IWorldCharacter* own = world->OwnPlayer()) {
                own->AttachEffect(kQuestRewardEffectRow, 0, 0.0f);
            }
        }
        PushStateNotice(1, 32, questId);
    } else {
        AddQuestLine(244, 23, 3);
    }
    // Reached after success and failure alike. A repeatable quest keeps no finished entry, so it
    // isn't held as done; any other is recorded with its success byte, 0 for a failure.
    if (IsRepeatableQuest(*quest)) {
        RemoveFirstFinished(game, questId);
    } else {
        game.m_FinishedQuests.Add(new QUEST_FINISH_DATA{questId, success});
    }
    RemoveActiveQuest(game, questId);
    // The remaining records are judged last, when the rewards are in the bags and this quest has
    // left the list.
    for (QUEST_DATA* record : game.m_Quests) {
        if (record != nullptr) {
            game.UpdateQuestCompletion(*record);
        }
    }
    RefreshQuestMarks();
}

// 0x0907: a quest offered by the server.
void CNetWork::OnPacket_0907(uint16_t questId) {
    // Only the page, quest and step are set; the NPC fields of the quest talk keep their values.
    g_GameData.m_UIMode = kUIModeQuestPage;
    g_GameData.m_QuestTalkQuest = questId;
    g_GameData.m_QuestTalkStep = kOfferStep;
}

// 0x0909: a finished quest may be taken again.
void CNetWork::OnPacket_0909(uint16_t questId) {
    if (g_GameData.m_NpcFile.GetQuest(questId) == nullptr) {
        return;
    }
    // This only lifts the finished entry. The quest becomes active again through a later 0x0902.
    RemoveFirstFinished(g_GameData, questId);
    RefreshQuestMarks();
}
