// The quest rules of the game state: NPC markers, talking to an NPC about quests, item quests,
// counter quests, the completion check and the room for rewards.

#include "state/quest_rules.h"

#include <algorithm>

#include "app/sound/sound_manager.h"
#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/quest_guide.h"
#include "state/state_hooks.h"

namespace {

// Decides which quests an NPC or item can offer, advance or finish, and sends the completion
// requests. Small predicates test the quest table against the player's records, items and
// counters; the NPC markers, the NPC talk and the item check combine them in their own order.
// Talks and item offers leave their result in the shared m_QuestTalk fields and m_UIMode, which
// select the page shown. Finishing is tried before offering, and a quest is sent for completion
// only after HasRewardRoom agrees. Quest records and table entries are borrowed pointers that may
// be null, so they are tested before use.
constexpr int kFirstInventoryBag = 1;
constexpr int32_t kColourRefusal = 33;
constexpr int32_t kChatTypeRefusal = 13;
constexpr int32_t kChatTypeQuest = 3;
constexpr int32_t kChatTypeNotice = 5;
constexpr int32_t kMsgNoRewardRoom = 434;
constexpr int32_t kMsgNoRoomForCounterReward = 4064;
constexpr int32_t kMsgItemQuestActive = 465;
constexpr int32_t kMsgItemQuestFinished = 466;
constexpr int32_t kMsgItemQuestLocked = 464;
constexpr int32_t kMsgWrongPlayer = 246;
constexpr int32_t kMsgModeTooLow = 247;
constexpr int32_t kMsgWrongJob = 248;
constexpr int32_t kMsgWrongLevel = 311;
// This value goes into m_QuestTalkStep, while the two wait values below go into m_QuestTalkChoice
// and say what the page waits for.
constexpr uint8_t kWaitStep = 3;
constexpr uint8_t kWaitForItems = 5;
constexpr uint8_t kWaitForCounters = 6;
constexpr uint8_t kOfferStep = 1;
// An item's offer has no NPC to walk away from.
constexpr uint32_t kItemOfferNpcId = 0xFFFFFFFFu;
constexpr uint32_t kItemOfferNpcType = 55;

// Each of the two players may be null on its own, in which case the sound manager plays that sort
// of sound.
QuestSoundPlayer g_questSounds;

void PlayOnSoundManager(const char* name) {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, name, CSoundManager::kRange2D);
}

void PlayIdOnSoundManager(uint32_t id) {
    g_SoundManager.PlaySoundById({0.0f, 0.0f, 0.0f}, id, CSoundManager::kRange2D, 0);
}

void Refuse(int32_t messageId, int32_t colour, int32_t type) {
    AddSystemChatLine(messageId, colour, type);
    PlayQuestSound(kQuestErrorSound);
}

// Accepts any finished record, even one with result 0, so such a quest is not offered again.
bool IsFinished(const CGameData& game, uint16_t questId) {
    return std::any_of(game.m_FinishedQuests.begin(), game.m_FinishedQuests.end(),
                       [questId](const QUEST_FINISH_DATA* f) {
                           return f != nullptr && f->questId == questId;
                       });
}

// Stricter than IsFinished: a record with result 0 does not count. Prerequisites and chain
// branches use this form, so a quest that ended with result 0 does not open its follow-ups.
bool IsFinishedWithResult(const CGameData& game, uint16_t questId) {
    return std::any_of(game.m_FinishedQuests.begin(), game.m_FinishedQuests.end(),
                       [questId](const QUEST_FINISH_DATA* f) {
                           return f != nullptr && f->questId == questId && f->result != 0;
                       });
}

// Passes over null and inactive records, so an inactive record does not hide a later active one
// for the same quest. The pointer belongs to the quest list.
const QUEST_DATA* FirstActiveRecord(const CGameData& game, uint16_t questId) {
    for (const QUEST_DATA* record : game.m_Quests) {
        if (record != nullptr && record->questId == questId && IsActiveQuestRecord(*record)) {
            return record;
        }
    }
    return nullptr;
}

bool HoldsItem(const CGameData& game, const QUEST_ITEM_REF& item) {
    // HasItemCount also reports a total through its first argument; only its yes or no is wanted
    // here.
    uint16_t total = 0;
    return game.HasItemCount(total, item.type, item.typeId, item.count);
}

// Hands every entry to the item check, including those of type 0, which UpdateQuestCompletion
// skips.
bool HoldsRequiredItems(const CGameData& game, const QUEST_INFO& quest) {
    return std::all_of(std::begin(quest.requiredItems), std::end(quest.requiredItems),
                       [&game](const QUEST_ITEM_REF& item) { return HoldsItem(game, item); });
}

bool HoldsStartItem(const CGameData& game, const QUEST_INFO& quest) {
    uint16_t total = 0;
    return game.HasItemCount(total, quest.startItem[0], quest.startItem[1], 1);
}

bool IsEndNpc(const QUEST_INFO& quest, uint8_t npcType, uint16_t npcId) {
    return quest.endNpcType == npcType && quest.endNpcId == npcId;
}

bool IsStartNpc(const QUEST_INFO& quest, uint8_t npcType, uint16_t npcId) {
    return quest.startNpcType == npcType && quest.startNpcId == npcId;
}

// Both counters at their targets; the first target must be set, the second only counts when
// it is.
bool CountersReachTargets(const QUEST_DATA& record, const QUEST_INFO& quest) {
    // With targets 5 and 0, counters 5 and 0 are enough. With targets 5 and 3, counters 5 and 2
    // are not.
    return quest.counterTargets[0] != 0 && record.counters[0] >= quest.counterTargets[0] &&
           (quest.counterTargets[1] == 0 || record.counters[1] >= quest.counterTargets[1]);
}

bool IsCounterKind(uint8_t endKind) { return endKind >= 7 && endKind <= 9; }

// Taken from an NPC by start kind 0 (a typed start NPC), 1, or 2 (with the start item).
bool StartsAtNpc(const CGameData& game, const QUEST_INFO& quest, uint8_t npcType,
                 uint16_t npcId) {
    switch (quest.startKind) {
    case 0:
        return quest.startNpcType != 0 && IsStartNpc(quest, npcType, npcId);
    case 1:
        return IsStartNpc(quest, npcType, npcId);
    case 2:
        return IsStartNpc(quest, npcType, npcId) && HoldsStartItem(game, quest);
    // Kinds 3 and 4 start from an item and are handled by CheckItemQuests, so no NPC offers them.
    default:
        return false;
    }
}

// Of a quest chain only one branch is offered: when this quest follows its first prerequisite
// in one of that quest's first three result blocks, a finished follow-up of those blocks closes
// the others.
bool OtherBranchTaken(const CGameData& game, const QUEST_INFO& quest) {
    if (quest.prerequisites[0] == 0) {
        return false;
    }
    const QUEST_INFO* before = game.m_NpcFile.GetQuest(quest.prerequisites[0]);
    if (before == nullptr) {
        return false;
    }
    bool follows = false;
    for (size_t i = 0; i < 3; ++i) {
        // The quest must really be a follow-up in one of these blocks; sharing a prerequisite
        // alone does not make it a branch.
        follows = follows || before->results[i].nextQuest == quest.id;
    }
    if (!follows) {
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        const uint16_t next = before->results[i].nextQuest;
        // If the blocks lead to quests 10, 11 and 0, finishing 10 with a result closes 11. The
        // zero is an empty entry and is skipped.
        if (next != 0 && IsFinishedWithResult(game, next)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// True puts a before b, so the quest with the higher maximum level comes first: 30 goes before 20.
// An unknown id on either side gives false.
bool CompareQuestsByLevel(const CNPCFile& quests, uint16_t a, uint16_t b) {
    const QUEST_INFO* first = quests.GetQuest(a);
    const QUEST_INFO* second = quests.GetQuest(b);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    return first->maxLevel > second->maxLevel;
}

// One finished prerequisite is enough. With 12 and 15 listed, finishing either opens the quest;
// with only zeros listed it is open from the start.
bool QuestPrerequisitesMet(const CGameData& game, const QUEST_INFO& quest) {
    bool any = false;
    for (uint16_t id : quest.prerequisites) {
        if (id != 0) {
            any = true;
            if (IsFinishedWithResult(game, id)) {
                return true;
            }
        }
    }
    return !any;
}

// The rule number is not simply a race: 0, 1 and 3 are compared with the race itself, 4 asks for
// race 2, and 2 and 5 ask for country 0 and 1. Any other number lets everyone through.
bool QuestRaceFits(const CGameData& game, const QUEST_INFO& quest) {
    switch (quest.raceRule) {
    case 0:
    case 1:
    case 3:
        return game.m_Race == quest.raceRule;
    case 4:
        return game.m_Race == 2;
    case 2:
        return game.m_CharCountry == 0;
    case 5:
        return game.m_CharCountry == 1;
    default:
        return true;
    }
}

namespace {

bool SexFits(const CGameData& game, const QUEST_INFO& quest) {
    // The bound comes first because the value indexes the flags; a sex outside the table fits no
    // quest. JobFits guards its own table the same way.
    return game.m_Sex < 2 && quest.sexFlags[game.m_Sex] != 0;
}

bool JobFits(const CGameData& game, const QUEST_INFO& quest) {
    return game.m_Job < 6 && quest.jobFlags[game.m_Job] != 0;
}

}  // namespace

// Leaves the level out on purpose of use: handing a quest in asks for this test alone, while
// offers also ask for QuestLevelFits.
bool QuestPlayerFits(const CGameData& game, const QUEST_INFO& quest) {
    return QuestRaceFits(game, quest) && game.m_Mode >= quest.minMode && SexFits(game, quest) &&
           JobFits(game, quest);
}

// Both ends are included, so limits 5 and 10 accept levels 5 and 10.
bool QuestLevelFits(const CGameData& game, const QUEST_INFO& quest) {
    return game.m_Level >= quest.minLevel && game.m_Level <= quest.maxLevel;
}

void SetQuestSoundPlayer(const QuestSoundPlayer& player) { g_questSounds = player; }

void PlayQuestSound(const char* name) {
    (g_questSounds.named != nullptr ? g_questSounds.named : PlayOnSoundManager)(name);
}

void PlayQuestSoundById(uint32_t id) {
    (g_questSounds.byId != nullptr ? g_questSounds.byId : PlayIdOnSoundManager)(id);
}

// The first quest that yields a mark decides, and quests to hand in are looked at before quests to
// take. The two output values are written when a given quest fits the player and level, even if
// its start rule then fails and 0 is returned, so callers should set them beforehand and read them
// together with the result.
int CGameData::GetNpcQuestState(const NPC_QUEST_LIST& quests, uint8_t npcType, uint16_t npcId,
                                uint16_t& questId, uint16_t& minLevel) const {
    for (uint16_t id : quests.taken) {
        const QUEST_DATA* record = FirstActiveRecord(*this, id);
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        if (record == nullptr || quest == nullptr || !QuestPrerequisitesMet(*this, *quest)) {
            continue;
        }
        // An end NPC type of 0 means no typed end. Kind 0 below tests the NPC without this
        // condition; the other kinds require it.
        const bool typedEnd = quest->endNpcType != 0 && IsEndNpc(*quest, npcType, npcId);
        switch (quest->endKind) {
        case 0:
            if (IsEndNpc(*quest, npcType, npcId)) {
                return kQuestMarkHandIn;
            }
            break;
        case 1:
            if (typedEnd) {
                // Missing items return at once with the lacking mark, so later quests of this NPC
                // are not looked at. The counter kinds instead go on to the next quest.
                return HoldsRequiredItems(*this, *quest) ? kQuestMarkHandIn : kQuestMarkLacking;
            }
            break;
        case 2:
            if (typedEnd && CountersReachTargets(*record, *quest)) {
                return kQuestMarkHandIn;
            }
            break;
        case 3:
            if (typedEnd && quest->counterTarget != 0 &&
                record->counters[0] >= quest->counterTarget) {
                return kQuestMarkHandIn;
            }
            break;
        case 7:
        case 8:
        case 9:
            // For these kinds any nonzero first counter is enough; no target is compared.
            if (typedEnd && record->counters[0] != 0) {
                return kQuestMarkHandIn;
            }
            break;
        default:
            break;
        }
    }
    for (uint16_t id : quests.given) {
        // Tested before the fitting rules, so a quest already under way shows as in progress even
        // if the player would no longer qualify for it.
        if (FirstActiveRecord(*this, id) != nullptr) {
            return kQuestMarkInProgress;
        }
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        if (quest == nullptr || IsFinished(*this, id) || !QuestPrerequisitesMet(*this, *quest) ||
            OtherBranchTaken(*this, *quest)) {
            continue;
        }
        if (QuestPlayerFits(*this, *quest) && QuestLevelFits(*this, *quest)) {
            // Written before the start rule is tested. A quest that needs a start item the player
            // lacks still reports its id and minimum level, though it earns no mark.
            questId = id;
            minLevel = quest->minLevel;
            if (StartsAtNpc(*this, *quest, npcType, npcId)) {
                return kQuestMarkTake;
            }
        }
    }
    return 0;
}

// Works in two passes: the first hands in a finished quest, the second shows a quest in progress
// or an offer. A silent talk opens no page and skips the second pass, yet it still sends a
// completion or refuses for lack of room.
void CGameData::TalkToNpcAboutQuests(const NPC_QUEST_LIST& quests, uint8_t npcType,
                                     uint16_t npcId, uint32_t npcObjectId, bool silent) {
    auto showWaitPage = [this, silent](const QUEST_INFO& quest, uint8_t choice) {
        // Only where the quest was not taken: its own NPC shows the offer instead.
        if (silent || quest.endNpcType == quest.startNpcType || quest.endNpcId == quest.startNpcId) {
            return;
        }
        m_UIMode = kUIModeQuestPage;
        m_QuestTalkStep = kWaitStep;
        m_QuestTalkQuest = quest.id;
        m_QuestTalkChoice = choice;
    };
    for (uint16_t id : quests.taken) {
        const QUEST_DATA* record = FirstActiveRecord(*this, id);
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        // The level is not asked for here, so a player who has outgrown the maximum level can
        // still hand the quest in.
        if (record == nullptr || quest == nullptr || !QuestPrerequisitesMet(*this, *quest) ||
            !QuestPlayerFits(*this, *quest)) {
            continue;
        }
        const bool endNpc = IsEndNpc(*quest, npcType, npcId);
        bool complete = false;
        switch (quest->endKind) {
        case 0:
            complete = endNpc;
            break;
        case 1:
            if (quest->endNpcType != 0 && endNpc) {
                complete = HoldsRequiredItems(*this, *quest);
                if (!complete) {
                    // Setting the page does not end the loop. A later quest may still complete, or
                    // may replace this page with its own.
                    showWaitPage(*quest, kWaitForItems);
                }
            }
            break;
        case 2:
            if (endNpc) {
                complete = CountersReachTargets(*record, *quest);
                if (!complete) {
                    showWaitPage(*quest, kWaitForCounters);
                }
            }
            break;
        case 3:
            if (endNpc && quest->counterTarget != 0) {
                complete = record->counters[0] >= quest->counterTarget;
                if (!complete) {
                    showWaitPage(*quest, kWaitForCounters);
                }
            }
            break;
        case 7:
        case 8:
        case 9:
            // These kinds open no wait page when their counter is still zero.
            complete = endNpc && record->counters[0] != 0;
            break;
        default:
            break;
        }
        if (!complete) {
            continue;
        }
        // The first complete quest ends the talk either way, with a request or a refusal, so one
        // talk never sends two completions.
        if (HasRewardRoom(*quest)) {
            ClearQuestWaitPage();
            SendQuest_Complete(npcObjectId, id);
        } else {
            Refuse(kMsgNoRewardRoom, kColourRefusal, kChatTypeRefusal);
            ClearQuestWaitPage();
        }
        return;
    }
    // A page waiting for counters, set above or left from before, must not be replaced by an
    // offer. A page waiting for items has no such protection.
    const bool waitingForCounters = m_UIMode == kUIModeQuestPage &&
                                    m_QuestTalkStep == kWaitStep &&
                                    m_QuestTalkChoice == kWaitForCounters;
    if (silent || waitingForCounters || quests.given.empty()) {
        return;
    }
    for (uint16_t id : quests.given) {
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        // Comes before the null test on the quest entry because it needs only the id. The first
        // active quest ends the search, so quests after it are not offered.
        if (FirstActiveRecord(*this, id) != nullptr) {
            m_UIMode = kUIModeQuestPage;
            m_QuestTalkStep = kWaitStep;
            m_QuestTalkQuest = id;
            m_QuestTalkChoice = kWaitForItems;
            return;
        }
        if (quest == nullptr || IsFinished(*this, id) || !QuestPrerequisitesMet(*this, *quest)) {
            continue;
        }
        if (QuestPlayerFits(*this, *quest) && QuestLevelFits(*this, *quest) &&
            StartsAtNpc(*this, *quest, npcType, npcId)) {
            // The object id of the NPC is stored for the later start request, unlike the type and
            // table id used for matching.
            m_QuestTalkStep = kOfferStep;
            m_QuestTalkNpc = npcObjectId;
            m_QuestTalkQuest = id;
            m_UIMode = kUIModeQuestPage;
            return;
        }
    }
}

// Closes only a page waiting for counters; offers and pages waiting for items stay open. The quest
// and choice fields keep their old values, so readers must go by the mode and step.
void CGameData::ClearQuestWaitPage() {
    if (m_UIMode == kUIModeQuestPage && m_QuestTalkStep == kWaitStep &&
        m_QuestTalkChoice == kWaitForCounters) {
        m_UIMode = 0;
        m_QuestTalkStep = 0;
    }
}

// Measures each result block by itself and takes the largest, not the sum, so there is room
// whichever block is paid out. Space left in part-filled stacks is not counted.
bool CGameData::HasRewardRoom(const QUEST_INFO& quest) const {
    int largest = 0;
    for (const QUEST_RESULT_BLOCK& block : quest.results) {
        int need = 0;
        for (const QUEST_ITEM_REF& reward : block.rewards) {
            if (reward.type == 0) {
                continue;
            }
            const ITEM_INFO* info = m_DataFile.GetItemInfo(reward.type, reward.typeId);
            if (info != nullptr && info->count > 0) {
                // Division rounded up: 25 pieces with a stack size of 10 give (25 + 9) / 10, so 3
                // slots. The test for a count above zero keeps the division valid, and unknown
                // items ask for no slot.
                need += (reward.count + info->count - 1) / info->count;
            }
        }
        largest = std::max(largest, need);
    }
    return CountFreeInventorySlots() >= largest;
}

// Handles only the first record of this end kind with a nonzero first counter. True means that a
// completion was sent; false covers both no such quest and no room.
bool CGameData::CompleteCounterQuest(uint8_t endKind, bool message) {
    const QUEST_DATA* found = nullptr;
    const QUEST_INFO* quest = nullptr;
    for (const QUEST_DATA* record : m_Quests) {
        const QUEST_INFO* info = record != nullptr ? m_NpcFile.GetQuest(record->questId) : nullptr;
        if (info != nullptr && info->endKind == endKind && record->counters[0] != 0) {
            found = record;
            quest = info;
            break;
        }
    }
    if (found == nullptr) {
        return false;
    }
    if (HasRewardRoom(*quest)) {
        ClearQuestWaitPage();
        // No NPC takes part in this completion, so 0 goes in place of its object id.
        SendQuest_Complete(0, found->questId);
        if (IsCounterKind(endKind)) {
            // The hook may be empty while its window does not exist, and calling an empty
            // std::function would throw.
            if (const auto& endHelp = GetQuestWindowHooks().endEnchantHelp) {
                endHelp();
            }
        }
        return true;
    }
    if (message) {
        Refuse(kMsgNoRoomForCounterReward, kColourRefusal, kChatTypeRefusal);
    }
    ClearQuestWaitPage();
    // Pushed even when the chat message is turned off, and it carries the end kind, so the lack of
    // room still shows in some form.
    PushStateNotice(5, 38, endKind);
    return false;
}

// Returns 1 only when an interactive use opens an offer for start kind 4. A completion, a refusal,
// or an offer for start kind 3 returns 0, so 0 does not mean that nothing happened.
int CGameData::CheckItemQuests(uint8_t type, bool interactive, uint8_t typeId) {
    for (uint16_t id : m_NpcFile.GetItemTakenQuests(type, typeId)) {
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        // Only item quests without an end NPC finish here: end kind 1 with end NPC type 0. Those
        // with an end NPC type are left to TalkToNpcAboutQuests.
        if (FirstActiveRecord(*this, id) == nullptr || quest == nullptr ||
            !QuestPrerequisitesMet(*this, *quest) || quest->endKind != 1 ||
            quest->endNpcType != 0 || !HoldsRequiredItems(*this, *quest)) {
            continue;
        }
        if (HasRewardRoom(*quest)) {
            // The item's type id goes in the place where a talk to an NPC sends the object id.
            SendQuest_Complete(typeId, id);
        } else {
            Refuse(kMsgNoRewardRoom, kColourRefusal, kChatTypeRefusal);
        }
        return 0;
    }
    // Sets the talk fields and the current NPC together, so the offer page does not keep the id
    // and type of an NPC spoken to earlier.
    auto offer = [this, typeId](uint16_t id) {
        m_QuestTalkStep = kOfferStep;
        m_QuestTalkNpc = typeId;
        m_QuestTalkQuest = id;
        m_UIMode = kUIModeQuestPage;
        m_NpcId = kItemOfferNpcId;
        m_NpcType = kItemOfferNpcType;
    };
    for (uint16_t id : m_NpcFile.GetItemGivenQuests(type, typeId)) {
        const QUEST_INFO* quest = m_NpcFile.GetQuest(id);
        if (quest == nullptr) {
            continue;
        }
        // An active quest ends the whole check, while a finished or locked one only moves on to
        // the next quest of the item.
        if (FirstActiveRecord(*this, id) != nullptr) {
            if (interactive) {
                AddSystemChatLine(kMsgItemQuestActive, kChatTypeQuest, kChatTypeQuest);
            }
            return 0;
        }
        if (IsFinished(*this, id)) {
            if (interactive) {
                AddSystemChatLine(kMsgItemQuestFinished, kChatTypeQuest, kChatTypeQuest);
            }
            continue;
        }
        if (!QuestPrerequisitesMet(*this, *quest)) {
            if (interactive) {
                AddSystemChatLine(kMsgItemQuestLocked, kChatTypeQuest, kChatTypeQuest);
            }
            continue;
        }
        if (interactive) {
            // The first rule that fails chooses the message, so the order matters: a player of the
            // wrong race and level is told about the race. One misfit also ends the check, and
            // later quests of the item are not tried.
            int32_t refusal = 0;
            if (!QuestRaceFits(*this, *quest)) {
                refusal = kMsgWrongPlayer;
            } else if (m_Mode < quest->minMode) {
                refusal = kMsgModeTooLow;
            } else if (!JobFits(*this, *quest)) {
                refusal = kMsgWrongJob;
            } else if (!SexFits(*this, *quest)) {
                refusal = kMsgWrongPlayer;
            } else if (!QuestLevelFits(*this, *quest)) {
                refusal = kMsgWrongLevel;
            }
            if (refusal != 0) {
                Refuse(refusal, kColourRefusal, kChatTypeNotice);
                return 0;
            }
            // Start kind 4 needs a deliberate use of the item; a check that is not interactive
            // never offers it.
            if (quest->startKind == 4 && HoldsStartItem(*this, *quest)) {
                offer(id);
                return 1;
            }
        }
        // The fitting rules are asked again because a check that is not interactive skipped the
        // block above. It passes over an unfit quest without a message.
        if (QuestPlayerFits(*this, *quest) && QuestLevelFits(*this, *quest) &&
            quest->startKind == 3 && HoldsStartItem(*this, *quest)) {
            offer(id);
            return 0;
        }
    }
    return 0;
}

// Recomputes whether the quest can be completed and stores the answer in the record. The guide
// sound and notice at the end come with each successful call, not just with the change from 0 to
// 1.
bool CGameData::UpdateQuestCompletion(QUEST_DATA& record) {
    uint8_t& completable = record.state[1];
    // Cleared before any test, so each early return below leaves the record marked as not
    // completable.
    completable = 0;
    const QUEST_INFO* quest = m_NpcFile.GetQuest(record.questId);
    if (quest == nullptr) {
        return false;
    }
    if (QuestShowsCounts(*quest)) {
        const uint8_t kind = quest->endKind;
        // Kinds 0 to 3 ask for the required items here and for counters further down, so both must
        // be satisfied.
        if (kind <= 3) {
            for (const QUEST_ITEM_REF& item : quest->requiredItems) {
                if (item.type != 0 && !HoldsItem(*this, item)) {
                    return false;
                }
            }
        } else if (IsCounterKind(kind)) {
            if (record.counters[0] == 0) {
                return false;
            }
        } else if (kind < 12) {
            return false;  // kinds 4 to 6, 10 and 11 are never completed here
        }
        if (kind == 3) {
            // Kind 3 compares with the single counterTarget. The other kinds use the pair of
            // counterTargets, where 0 asks for nothing.
            if (quest->counterTarget != 0 && record.counters[0] < quest->counterTarget) {
                return false;
            }
        } else {
            for (size_t i = 0; i < 2; ++i) {
                if (quest->counterTargets[i] != 0 &&
                    record.counters[i] < quest->counterTargets[i]) {
                    return false;
                }
            }
        }
    } else {
        const QUEST_RESULT_BLOCK& block = quest->results[0];
        const uint8_t count = ResultItemCount(block);
        // A selector or count mode outside 1..3 names no required item and asks for nothing.
        const uint8_t selector = ResultItemSelector(block);
        if (selector >= 1 && selector <= 3) {
            // The selector counts from 1, so 2 means requiredItems[1]. Only the item is taken from
            // that entry; the amount comes from the result block.
            const QUEST_ITEM_REF& item = quest->requiredItems[selector - 1];
            uint16_t total = 0;
            if (!HasItemCount(total, item.type, item.typeId, count)) {
                return false;
            }
        }
        const uint8_t mode = ResultCountMode(block);
        if (mode >= 1 && mode <= 3) {
            const QUEST_ITEM_REF& item = quest->requiredItems[mode - 1];
            // Compares with the sum over the bags, so 3 pieces in one slot and 4 in another
            // satisfy a count of 7.
            if (CountItem(item.type, item.typeId) < count) {
                return false;
            }
        }
        if (const uint16_t counter = ResultCounterSelector(block); counter != 0) {
            // Counter 1 is the first one, and any other nonzero selector reads the second.
            const uint8_t value = counter == 1 ? record.counters[0] : record.counters[1];
            if (value < ResultCounterTarget(block)) {
                return false;
            }
        }
    }
    // On a match this call moves the cursor of m_Quests, so code that relies on the cursor must
    // not assume it stays put across this method.
    if (HasQuestForAction(3) != 0) {
        PlayQuestSound("ui_paper001.wav");
        // The hook itself is tested before it is asked, since it may not be installed; the sound
        // above plays either way.
        const auto& exists = GetStateHooks().windowManagerExists;
        if (exists && exists()) {
            PushStateNotice(10, 43, 1);
        }
    }
    completable = 1;
    return true;
}

// Answers 1 for any record with the id and does not test IsActiveQuestRecord as FirstActiveRecord
// does. On success the list's cursor is left at the record, which is why the method is not const;
// on failure the cursor does not move.
int CGameData::IsQuestActive(uint16_t questId) {
    for (size_t i = 0; i < m_Quests.Size(); ++i) {
        const QUEST_DATA* record = m_Quests[i];
        if (record != nullptr && record->questId == questId) {
            m_Quests.SetCursor(i);
            return 1;
        }
    }
    return 0;
}

// Adds up the stacks in bags from 1 upward; bag 0 is left out, as in the two methods below.
uint32_t CGameData::CountItem(uint8_t type, uint8_t typeId) const {
    uint32_t total = 0;
    for (int bag = kFirstInventoryBag; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type == type && item.typeId == typeId) {
                total += item.count;
            }
        }
    }
    return total;
}

// Finds the first match in order of bag, then slot. The outputs are written only on success, so
// their values mean nothing after a 0.
int CGameData::FindItemInBags(uint8_t type, uint8_t typeId, uint8_t& bag, uint8_t& slot) const {
    for (int b = kFirstInventoryBag; b < kBagCount; ++b) {
        for (int s = 0; s < kBagSlots; ++s) {
            const ITEM_DATA& item = m_Bags[b][s];
            if (item.type == type && item.typeId == typeId) {
                bag = static_cast<uint8_t>(b);
                slot = static_cast<uint8_t>(s);
                return 1;
            }
        }
    }
    return 0;
}

// A slot is free when its item type is 0, so clearing a slot must reset the type or it will go on
// counting as taken.
int CGameData::CountFreeInventorySlots() const {
    int free = 0;
    for (int bag = kFirstInventoryBag; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type == 0) {
                ++free;
            }
        }
    }
    return free;
}

void CGameData::SortQuests() {
    // A stable sort: the order is not a strict one (unknown ids compare false both ways), and
    // the sort must stay within the vector whatever it answers.
    std::stable_sort(m_Quests.begin(), m_Quests.end(),
                     [this](const QUEST_DATA* a, const QUEST_DATA* b) {
                         // Null records are tested before their ids are read, and they compare
                         // false both ways.
                         return a != nullptr && b != nullptr &&
                                CompareQuestsByLevel(m_NpcFile, a->questId, b->questId);
                     });
}

// Keeps the order of the quest list. The pointers lead into the quest table and are not owned by
// the caller; records whose quest is unknown are left out, so the result never holds null.
std::vector<const QUEST_INFO*> ActiveQuestsOfKind(CGameData& game, uint8_t endKind) {
    std::vector<const QUEST_INFO*> quests;
    for (size_t i = 0; i < game.m_Quests.Size(); ++i) {
        const QUEST_DATA* record = game.m_Quests[i];
        if (record == nullptr || !IsActiveQuestRecord(*record)) {
            continue;
        }
        const QUEST_INFO* quest = game.m_NpcFile.GetQuest(record->questId);
        if (quest != nullptr && quest->endKind == endKind) {
            quests.push_back(quest);
        }
    }
    return quests;
}
