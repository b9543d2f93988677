// The service window beside the NPC dialogue: made through the service table, placed, fed its
// input and the chosen entry, and its result turned into the end of the interaction or the
// quest requests.

#include <algorithm>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/world_game_state.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/repair_all_tip.h"

namespace {

constexpr int32_t kDialogueOpen = 100;
// QuestResult leaves m_UIMode at this value when a follow-up text leads to the next quest;
// RunMode112 then moves it on to kDialogueOpen.
constexpr int32_t kQuestPage = 112;
constexpr uint8_t kOfferMode = 1;
constexpr uint8_t kHandInMode = 2;
constexpr uint8_t kFollowUpMode = 4;
constexpr int32_t kQuestDeclined = 3;
// Quest results from 10 up carry an outcome index, so 12 stands for outcome 2.
constexpr int32_t kFirstOutcomeResult = 10;
constexpr int32_t kNoRoomForQuestItems = 5174;

void PlaceAt(const NpcServiceCreator& creator, CWindow& window, int32_t x, int32_t y) {
    if (creator.place) {
        creator.place(window, x, y);
    } else {
        window.m_nX = x;
        window.m_nY = y;
    }
}

}  // namespace

void CNpcDialogue::DeleteServiceWindow() {
    m_pService.reset();
}

// Centres dialogue and service as one block, with the dialogue at its left edge. On a 1024 by 768
// screen a 300 by 400 dialogue with a 200 by 500 service goes to x = 512 - 250 = 262 and y = 384 -
// 250 = 134.
void CNpcDialogue::CenterWithService(int32_t width, int32_t height) {
    m_nX = g_nScreenWidth / 2 - (m_nWidth + width) / 2;
    m_nY = g_nScreenHeight / 2 - std::max(m_nHeight, height) / 2;
}

void CNpcDialogue::OpenServiceWindow() {
    // The old window goes before anything is checked, so each early return below, up to the
    // creation, leaves the dialogue with no service window.
    m_pService.reset();
    if (m_nServiceType == kServiceQuest) {
        OpenQuestWindow();
        return;
    }
    const NpcServiceCreator* creator = CNpcServiceTable::Get().Find(m_nServiceType);
    if (creator == nullptr) {
        return;
    }
    CGameData& game = g_GameData;
    // The gate keeper service needs an NPC record for the current type; without one nothing is
    // created.
    if (m_nServiceType == kServiceGateKeeper &&
        game.m_NpcFile.GetNpcType2(game.m_DialogueNpcTypeId) == nullptr) {
        return;
    }
    m_pService = creator->create();
    if (!m_pService) {
        return;
    }
    CWindow& service = *m_pService;
    // This service is neither centred nor placed here: it keeps the position its constructor gave
    // it, and the dialogue does not move for it.
    if (m_nServiceType == kServiceSkillStatReset) {
        return;
    }
    CSheetItem* inventory = m_pInventory;
    const ServiceInventory beside = ServiceInventoryOf(m_nServiceType);
    if (beside == ServiceInventory::Beside && inventory != nullptr) {
        // An inventory that is already open is not built again. One that is hidden is built first,
        // so that its size is set before the centring below reads it.
        if (inventory->m_bShown == 0) {
            inventory->Build();
            inventory->m_bShown = 1;
        }
        CenterWithService(service.m_nWidth + inventory->m_nWidth,
                          std::max(service.m_nHeight, inventory->m_nHeight));
    } else {
        CenterWithService(service.m_nWidth, service.m_nHeight);
    }
    // Must come after CenterWithService, which has just changed m_nX and m_nY, and before the
    // inventory is placed, which reads the service's final position. With the dialogue at 262 and
    // 300 wide, the service starts at 562; if that is 200 wide, the inventory starts at 762.
    PlaceAt(*creator, service, m_nX + m_nWidth, m_nY);
    if (beside == ServiceInventory::Beside && inventory != nullptr) {
        inventory->m_nX = service.m_nX + service.m_nWidth;
        inventory->m_nY = m_nY;
    }
    if (beside == ServiceInventory::Hidden) {
        // The sound belongs to opening the service, so it plays even when there is no inventory to
        // hide.
        PlayInterfaceSound(kSoundIdWindow);
        if (inventory != nullptr) {
            inventory->m_bShown = 0;
            inventory->ReleaseResources();
        }
    }
}

// Opens the page for the quest held in g_GameData. It differs from the other services because the
// page must be built and placed first and then filled with the quest, its choice and its body
// text.
void CNpcDialogue::OpenQuestWindow() {
    CGameData& game = g_GameData;
    const QUEST_INFO* quest = game.m_NpcFile.GetQuest(game.m_QuestTalkQuest);
    const NpcServiceCreator* creator = CNpcServiceTable::Get().Find(kServiceQuest);
    if (quest == nullptr || creator == nullptr) {
        return;
    }
    // Held in a local until the cast succeeds: a window that is not a CQuest is destroyed on
    // return and m_pService stays empty.
    std::unique_ptr<CWindow> window = creator->create();
    auto* page = dynamic_cast<CQuest*>(window.get());
    if (page == nullptr) {
        return;
    }
    // Moving the pointer does not move the window itself, so page stays valid for the calls below.
    m_pService = std::move(window);
    page->Build();
    CenterWithService(page->m_nWidth, page->m_nHeight);
    PlaceAt(*creator, *page, m_nX + m_nWidth, m_nY);
    page->SetQuest(*quest, game.m_QuestTalkChoice);
    // A null text leaves the page with the body that SetQuest gave it.
    if (const char* body = QuestPageBodyText(*quest, game.m_QuestTalkStep, game.m_QuestTalkChoice,
                                             game.m_QuestTalkPending)) {
        page->SetBodyText(body);
    }
    // The result is dropped here; results are acted on from HandleServiceInput onwards.
    page->Update();
}

void CNpcDialogue::RunMode112() {
    // The mode is moved on before the window opens, so the request for the quest page is used up
    // even if OpenQuestWindow returns early.
    g_GameData.m_UIMode = kDialogueOpen;
    m_nServiceType = kServiceQuest;
    OpenServiceWindow();
    m_nFlags |= kBuilt;
    m_nFlags &= ~kFrameShown;
}

// Hands the NPC's quest list to the game data, with flag reduced to a bool. Returns 1 even when
// the NPC has no list.
int CNpcDialogue::RunQuestEvaluation(int flag) {
    CGameData& game = g_GameData;
    const auto kind = static_cast<uint8_t>(game.m_NpcType);
    if (const NPC_QUEST_LIST* quests =
            NpcQuestLists(game.m_NpcFile, kind, game.m_DialogueNpcTypeId)) {
        game.TalkToNpcAboutQuests(*quests, kind, game.m_DialogueNpcTypeId, game.m_NpcId, flag != 0);
    }
    return 1;
}

void CNpcDialogue::Close() {
    // Entry buttons are numbered from 1 to kEntrySlots inclusive, so m_Buttons needs one element
    // more than kEntrySlots, and element 0 is not released here.
    for (int32_t i = 1; i <= kEntrySlots; ++i) {
        m_Buttons[i].ReleaseTextures();
    }
    m_nEntryCount = 0;
    m_nLastEntry = 0;
    m_pRepairTip.reset();
    g_GameData.m_TalkNpcObjectId = 0;
}

// Changes only the UI mode. The service window is not destroyed here, so callers may still use
// m_pService after this call.
void CNpcDialogue::EndInteraction() {
    g_GameData.m_UIMode = 0;
}

// Runs one frame of the hosted window: the chosen entry becomes a notice, one notice is delivered,
// then the window's input is run and its result goes to ApplyServiceResult. Returns 0 when there
// is no service window, otherwise whether the input counts as taken.
int CNpcDialogue::HandleServiceInput() {
    if (!m_pService) {
        return 0;
    }
    CUIMsgObjMng* queue = GetUIMsgObjMng();
    if (m_nLastEntry != 0) {
        PushSlotNotice(kNoticeTarget, kNoticeEntryChosen, m_nLastEntry, 0, 0, 0);
        // Cleared at once so that one choice is pushed as one notice and not again on the next
        // frame.
        m_nLastEntry = 0;
        // Fetched again so that the push above is seen even if the queue was not there before it.
        queue = GetUIMsgObjMng();
    }
    // The oldest notice, whatever its target: by now the frame's notices have been delivered,
    // so it is as a rule the entry just pushed.
    if (queue != nullptr) {
        if (std::unique_ptr<SLOT_NOTICE> notice = queue->Pop()) {
            m_pService->OnNotice(*notice);
        }
    }
    // Tested again because handling a notice could reset m_pService, and the lines below
    // dereference it.
    if (!m_pService) {
        return 0;
    }
    const NpcServiceCreator* creator = CNpcServiceTable::Get().Find(m_nServiceType);
    const int32_t result = creator != nullptr && creator->input
                               ? creator->input(*m_pService, m_pInventory)
                               : m_pService->Update();
    return ApplyServiceResult(result);
}

// The same number means different things to different services, so each group has its own rule. A
// 2 from the bank ends the interaction, while a 2 from the shop only counts as input taken; the
// auction ends on 1, and the rune mix on 0. The return value is 1 when the input is taken, and it
// is separate from whether the interaction ended.
int CNpcDialogue::ApplyServiceResult(int32_t r) {
    switch (m_nServiceType) {
        case kServiceShop:
        case kServiceRepair:
        case kServiceSkillStatReset:
            return r != 0 ? 1 : 0;
        case kServiceBank:
        case kServiceGuildStore:
        case kServiceStore:
            if (r == 2) {
                EndInteraction();
            }
            return r != 0 ? 1 : 0;
        case kServiceEmblemShop:
            if (r == 2) {
                EndInteraction();
                return 1;
            }
            // A press held over the shop stays with it.
            return r != 0 || (g_Input.m_nLButton != kButtonUp &&
                              m_pService->HitTest(g_Cursor.m_nX, g_Cursor.m_nY) != 0)
                       ? 1
                       : 0;
        case kServiceGuildRanking:
        case kServiceGateKeeper:
        case kServiceWarBoard:
        case kServiceGuildManager:
        case kServiceGuild:
            if (r == 2) {
                EndInteraction();
            }
            return r != 0 ? 1 : 0;
        case kServiceAuction:
            if (r == 1) {
                EndInteraction();
            }
            // The auction takes the input on each frame, even when its result is 0.
            return 1;
        case kServiceCompensation:
            if (r == 2 || r == 4) {
                EndInteraction();
            }
            return r != 0 ? 1 : 0;
        case kServiceItemMix:
            if (r == 4) {
                EndInteraction();
            }
            return r != 0 ? 1 : 0;
        // Here 0 is the closing result: it ends the interaction and returns 0. Only 1 counts as
        // input taken.
        case kServiceRuneMix:
            if (r == 0) {
                EndInteraction();
            }
            return r == 1 ? 1 : 0;
        case kServiceLapisMix:
        case kServiceLapisianMix:
            // Both 0 and 120 close these windows, and unlike the rune mix the closing frame
            // returns 1.
            if (r == 0 || r == 120) {
                EndInteraction();
                return 1;
            }
            return r == 1 ? 1 : 0;
        case kServicePriest:
            if (r != 0) {
                EndInteraction();
                return 1;
            }
            return 0;
        case kServiceGambler:
            if (r == 2 || r == 3 || r == 4) {
                EndInteraction();
            }
            // Results 2, 3 and 4 all end the interaction, but only 4 goes on to the gamble scene.
            if (r == 4) {
                g_SceneState = kSceneGambleLoading;
            }
            return r != 0 ? 1 : 0;
        case kServiceQuest:
            return QuestResult(r);
        default:
            return 0;
    }
}

// Results 0 and 1 keep the page open; any other value ends the talk, and what is sent then depends
// on the step the talk was in.
int CNpcDialogue::QuestResult(int32_t r) {
    if (r == 0) {
        // With nothing taken, the mouse being over the page still counts as input, so it does not
        // pass through to what lies behind.
        const auto* page = dynamic_cast<const CQuest*>(m_pService.get());
        return page != nullptr && page->IsMouseOver() ? 1 : 0;
    }
    if (r == 1) {
        return 1;
    }
    CGameData& game = g_GameData;
    // Closing is the default; the follow-up branch below sets the mode again, so this line must
    // stay ahead of it.
    game.m_UIMode = 0;
    game.m_QuestTalkLocked = 0;
    // Tested before the steps, so declining sends no request in any of them. The item that began
    // the talk is forgotten without being used.
    if (r == kQuestDeclined) {
        game.m_QuestTalkUseBag = 0;
        game.m_QuestTalkUseSlot = 0;
    } else if (game.m_QuestTalkStep == kFollowUpMode) {
        // The next quest becomes the current one in the offer step, and the mode asks for the
        // quest page to be opened afresh.
        game.m_QuestTalkStep = kOfferMode;
        game.m_QuestTalkQuest = game.m_QuestTalkNext;
        game.m_UIMode = kQuestPage;
    } else if (game.m_QuestTalkStep == kHandInMode) {
        // Takes the base off again: a result of 12 sends outcome 2.
        SendQuest_Op0907(game.m_NpcId, game.m_QuestTalkQuest,
                         static_cast<uint8_t>(r - kFirstOutcomeResult));
    } else if (game.m_QuestTalkStep == kOfferMode) {
        const QUEST_INFO* quest = game.m_NpcFile.GetQuest(game.m_QuestTalkQuest);
        // Each flag says whether an item is involved, not how many: counts of 5, 0 and 1 give
        // true, false, true. A quest that is not found counts as having room, so its start is
        // still requested.
        const bool room =
            quest == nullptr || game.HasFreeInventorySlots(quest->requiredItems[0].count != 0,
                                                           quest->requiredItems[1].count != 0,
                                                           quest->requiredItems[2].count != 0);
        if (!room) {
            AddSystemChatLine(kNoRoomForQuestItems, 33, 13);
            actions::PlayInterfaceSound(actions::kErrorSound);
        } else {
            // Bag 0 means no item began the talk. Otherwise the use of the item is sent before the
            // quest start, and the bag is cleared so that it is not used a second time.
            if (game.m_QuestTalkUseBag != 0) {
                SendItem_Use(game.m_QuestTalkUseBag, game.m_QuestTalkUseSlot);
                game.m_QuestTalkUseBag = 0;
            }
            game.RequestQuestStart(game.m_QuestTalkQuest, game.m_NpcId);
        }
    }
    return 1;
}
