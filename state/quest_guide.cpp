// The beginner guide: the quest bound to each of the player's first actions, the steps that
// lead a new character through them, and the quest start request.

#include "state/quest_guide.h"

#include <algorithm>
#include <iterator>

#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/quest_rules.h"
#include "state/state_hooks.h"
#include "state/world_link.h"

namespace {

// Ties the player's first actions to quests and moves a new character through them. A faction map
// gives the quest for each action number, and GuideQuest reads it with 0 standing for no quest.
// RunQuestGuide opens the window or notice for the first action whose quest is on the player's
// list, and NotifyQuestAction sends the completion request when an action is done. Windows are
// reached through one shared set of hooks, each tested before it is called, so the guide also runs
// while a window is absent.
constexpr int kGuideActions = 6;
constexpr int32_t kMsgNoRoomToStart = 5174;
constexpr uint32_t kSoundIdConfirm = 32;
// Quests the guide leads through besides the faction's action quests.
constexpr uint16_t kMoreGuideQuests[] = {3431, 3726, 3785, 3787, 3788, 3796, 3798, 3799};

QuestWindowHooks g_questWindowHooks;

// The faction's guide map, or null for a faction without one.
const std::map<uint8_t, uint16_t>* GuideMap(const CGameData& game) {
    // The country indexes the array of maps, so the bound must be tested before the address is
    // taken.
    return game.m_CharCountry < kGuideFactions ? &game.m_GuideQuestMaps[game.m_CharCountry]
                                               : nullptr;
}

uint16_t GuideQuest(const CGameData& game, int action) {
    const auto* map = GuideMap(game);
    // The range test comes before the narrowing to the map's key type; without it, action 256
    // would be looked up as action 0.
    if (map == nullptr || action < 0 || action >= kGuideActions) {
        return 0;
    }
    const auto it = map->find(static_cast<uint8_t>(action));
    return it != map->end() ? it->second : 0;
}

bool OnList(const std::vector<GUIDE_ITEM_KIND>& list, uint8_t type, uint8_t typeId) {
    return std::any_of(list.begin(), list.end(), [type, typeId](const GUIDE_ITEM_KIND& kind) {
        return kind.type == type && kind.typeId == typeId;
    });
}

void OpenTutorial(int32_t kind) {
    if (const auto& open = g_questWindowHooks.openTutorial) {
        open(kind);
    }
}

void ShowInventoryStep() {
    PlayQuestSoundById(kSoundIdConfirm);
    if (const auto& show = g_questWindowHooks.showInventory) {
        show();
    }
    PushStateNotice(1, 33);
}

}  // namespace

// Hands out the shared set itself, so a window installs its hook by assigning to a member of the
// returned reference.
QuestWindowHooks& GetQuestWindowHooks() { return g_questWindowHooks; }

void ResetQuestWindowHooks() { g_questWindowHooks = {}; }

int32_t QuestWorkWindowMode(uint8_t endKind) {
    switch (endKind) {
    case 7:
        return 119;
    case 8:
        return 104;
    case 9:
        return 121;
    default:
        return 0;
    }
}

// A match goes through IsQuestActive, which moves the quest list's cursor to the quest found.
int CGameData::HasQuestForAction(int action) {
    const uint16_t quest = GuideQuest(*this, action);
    return quest != 0 && IsQuestActive(quest) != 0 ? 1 : 0;
}

// Looks in the faction's map first, then in the fixed list, so a faction without a map can still
// get 1 for a quest on that list.
int CGameData::IsGuideQuest(uint16_t questId) const {
    if (const auto* map = GuideMap(*this)) {
        for (const auto& [action, quest] : *map) {
            if (quest == questId) {
                return 1;
            }
        }
    }
    return std::find(std::begin(kMoreGuideQuests), std::end(kMoreGuideQuests), questId) !=
                   std::end(kMoreGuideQuests)
               ? 1
               : 0;
}

bool CGameData::IsInGuideItemList1(uint8_t type, uint8_t typeId) const {
    return OnList(m_GuideItems1, type, typeId);
}

bool CGameData::IsInGuideItemList2(uint8_t type, uint8_t typeId) const {
    return OnList(m_GuideItems2, type, typeId);
}

// Does nothing unless the action's quest is on the player's list, so callers may report an action
// at any time.
void CGameData::NotifyQuestAction(int action) {
    const uint16_t quest = GuideQuest(*this, action);
    if (quest == 0 || IsQuestActive(quest) == 0) {
        return;
    }
    // Opening the sheets counts once both of them have been seen.
    if (action != 1 || (m_SkillSheetSeen != 0 && m_StatusSheetSeen != 0)) {
        // With only the status sheet seen, action 1 sends nothing and pushes just notice 39. Once
        // the skill sheet has been seen too, the request goes out and both notices are pushed.
        SendQuest_Complete(0, quest);
    }
    switch (action) {
    case 1:
        if (m_StatusSheetSeen != 0) {
            PushStateNotice(20, 39);
        }
        if (m_SkillSheetSeen != 0) {
            PushStateNotice(20, 40);
        }
        break;
    case 3:
        PushStateNotice(20, 42);
        break;
    case 5:
        PushStateNotice(20, 41);
        break;
    default:
        break;
    }
}

// Handles at most one step per call. For a new character whose first NPC is not found, it falls
// through to the loop, which finds no active quest in the empty list and does nothing.
void CGameData::RunQuestGuide() {
    if (m_Level == 1 && m_Quests.Size() == 0 && m_FinishedQuests.Size() == 0) {
        // A new character: the first quest is offered as soon as its NPC is in view.
        const uint16_t first = GuideQuest(*this, 0);
        const QUEST_INFO* quest = m_NpcFile.GetQuest(first);
        uint32_t npc = 0;
        IWorldView* world = GetWorldView();
        if (quest != nullptr && world != nullptr &&
            world->FindNpcByType(quest->startNpcType, quest->startNpcId, npc)) {
            // The NPC's object id from the search is kept with the quest, and the step value of 1
            // is the one the quest rules use for an offer.
            m_QuestTalkStep = 1;
            m_QuestTalkNpc = npc;
            m_QuestTalkQuest = first;
            m_UIMode = kUIModeQuestPage;
            return;
        }
    }
    // The lowest action number with an active quest wins: with quests for actions 2 and 4 both
    // active, only action 2 is handled before the return.
    for (int action = 0; action < kGuideActions; ++action) {
        const uint16_t quest = GuideQuest(*this, action);
        if (quest == 0 || IsQuestActive(quest) == 0) {
            continue;
        }
        switch (action) {
        case 0:
            OpenTutorial(7);
            break;
        case 1:
            PushStateNotice(20, 39, 1);
            PushStateNotice(20, 40, 1);
            break;
        // When no guide item is left in the bags there is nothing to show, so the step is reported
        // as done, which sends the completion request.
        case 2: {
            const bool holdsGuideItem =
                std::any_of(m_GuideItems1.begin(), m_GuideItems1.end(),
                            [this](const GUIDE_ITEM_KIND& kind) {
                                // The search must write its position somewhere; the guide uses
                                // only the yes or no.
                                uint8_t bag = 0;
                                uint8_t slot = 0;
                                return FindItemInBags(kind.type, kind.typeId, bag, slot) != 0;
                            });
            if (holdsGuideItem) {
                ShowInventoryStep();
            } else {
                NotifyQuestAction(2);
            }
            break;
        }
        case 3:
            PlayQuestSound("ui_paper001.wav");
            if (const auto& show = g_questWindowHooks.showMapBoard) {
                show();
            }
            PushStateNotice(10, 42, 1);
            break;
        case 4:
            ShowInventoryStep();
            break;
        case 5:
            OpenTutorial(8);
            break;
        default:
            break;
        }
        return;
    }
}

// Checks room before asking the server, using the first result block. Each filled reward entry
// counts as one slot whatever its count, so two entries need two free slots. HasRewardRoom counts
// by stack size instead.
void CGameData::RequestQuestStart(uint16_t questId, uint32_t npcObjectId) {
    const QUEST_INFO* quest = m_NpcFile.GetQuest(questId);
    if (quest == nullptr) {
        return;
    }
    int needed = 0;
    for (const QUEST_ITEM_REF& reward : quest->results[0].rewards) {
        if (reward.type != 0 && reward.typeId != 0 && reward.count != 0) {
            ++needed;
        }
    }
    if (CountFreeInventorySlots() < needed) {
        AddSystemChatLine(kMsgNoRoomToStart, 33, 3);
        PlayQuestSound(kQuestErrorSound);
        return;
    }
    SendQuest_Start(npcObjectId, questId);
}
