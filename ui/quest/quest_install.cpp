// The quest area's windows: the NPC dialogue with its target menu, the option window, the quest
// journal and the quest page, the event windows and the game master's petition form, with the
// hooks through which the handlers and the world reach them.

#include "ui/quest/quest_install.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render/glow_effect.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/quest_guide.h"
#include "tables/datafile/data_file.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/quest/events_window.h"
#include "ui/quest/gm_petition_form.h"
#include "ui/quest/guide_ui.h"
#include "ui/quest/lobby_option_sheet.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/option_window.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_tracker.h"
#include "ui/quest/quest_window.h"
#include "ui/quest/target_popup_menu.h"
#include "ui/quest/tutorial_tip.h"
#include "world/game_render_client.h"
#include "world/world_area_data.h"
#include "world/world_mgr.h"

namespace {

// NPC talk: the dialogue (its service windows each come through its creator in the service
// table, registered by their areas; the services not built yet open no window) and the target
// pop-up menu.
void InstallNpcDialogue() {
    CWindowCreators::Get().Register(WindowClass::NpcCommunication, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CNpcDialogue>());
    });
    CWindowCreators::Get().Register(WindowClass::TargetPopupMenu, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTargetMenu>());
    });
    // The item tooltips show sell prices while the dialogue hosts the shop.
    GetItemTooltipSources().npcDialogueMode = []() -> int32_t {
        const CNpcDialogue* dialogue = CNpcDialogue::Current();
        return dialogue != nullptr ? dialogue->m_nServiceType : -1;
    };
    // The auction's answers reach its lists through the dialogue that hosts it.
    GetSocialHandlerHooks().auctionWindow = []() -> IAuctionWindow* {
        CNpcDialogue* dialogue = CNpcDialogue::Current();
        return dialogue != nullptr && dialogue->m_nServiceType == kServiceAuction
                   ? dynamic_cast<IAuctionWindow*>(dialogue->ServiceWindow())
                   : nullptr;
    };
    // The auction, union, guild, GM and event handlers: the NPC dialogue's service is the window
    // manager's.
    SocialHandlerHooks& social = GetSocialHandlerHooks();
    social.npcServiceType = []() -> int32_t {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr ||
            !windows->Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
            return 0;
        }
        return windows->Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType;
    };
    social.openNpcService = [](int32_t service) {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr &&
            windows->Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
            windows->Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType =
                service;
            windows->Find<CNpc_Communication>(WindowClass::NpcCommunication)->OpenServiceWindow();
        }
    };
}

// The option window with its pages, the character select's option sheet, and the quick-slot
// bar's key names through the option window.
void InstallOptionWindows() {
    CWindowCreators::Get().Register(WindowClass::SheetOption, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<COptionWindow>());
    });
    GetLobbyHooks().createOptionSheet = [] { return CreateLobbyOptionSheet(); };
    QuickSlotKeyNameHook().name = [](int32_t slot, std::string& name) {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr || !windows->Find<CSheetoption_V2>(WindowClass::SheetOption)) {
            return false;
        }
        name = windows->Find<CSheetoption_V2>(WindowClass::SheetOption)->GetAddKeyName(slot);
        return true;
    };
    QuickSlotKeyNameHook().refresh = [] {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->Find<CSheetoption_V2>(WindowClass::SheetOption)) {
            windows->Find<CSheetoption_V2>(WindowClass::SheetOption)->RefreshAddKeyNames();
        }
    };

    OptionHooks& option = GetOptionHooks();
    option.ownPlayer = [] {
        OwnPlayerFacts facts;
        if (const CCharacter* own = g_WorldMgr.myCharacter) {
            facts.exists = true;
            facts.motionState = own->state;
            facts.onLadder = own->onLadder != 0;
            facts.ridingOrTransformed = own->rideModel != nullptr || own->shapeModel != nullptr;
        }
        return facts;
    };
    option.sendMoveStop = [] { g_WorldMgr.SendMoveStop(); };
    option.setGamma = [](float gamma) { CRenderDevice::Get().SetGamma(gamma); };
    option.setGlowLevel = [](int32_t level) {
        if (g_pGlowEffect != nullptr) {
            g_pGlowEffect->SetLevel(level);
        }
    };
    // Switched off until the reset after a size change sets it up again.
    option.switchGlowOff = [] {
        if (g_pGlowEffect != nullptr) {
            g_pGlowEffect->m_bValid = 0;
        }
    };
    option.rebuildWater = [] {
        GameRenderClient().ReleaseWater();
        GameRenderClient().RecreateWaterRenderer();
    };
    option.reloadCloaks = [](bool on) {
        for (auto& [id, character] : g_WorldMgr.characters) {
            if (character == nullptr) {
                continue;
            }
            if (on) {
                character->LoadCloak();
            } else {
                character->ReleaseCloak(0);
            }
        }
    };
    option.reloadHeads = [](bool on) {
        constexpr int kHelmetSlot = 0;
        constexpr int kHeadPart = 5;
        for (auto& [id, character] : g_WorldMgr.characters) {
            if (character == nullptr) {
                continue;
            }
            // Only a worn helmet the tables know changes the head.
            if (character->equipType[kHelmetSlot] == 0) {
                continue;
            }
            const ITEM_INFO* helmet = g_GameData.m_DataFile.GetItemInfo(
                character->equipType[kHelmetSlot], character->equipTypeId[kHelmetSlot]);
            if (helmet == nullptr) {
                continue;
            }
            character->partIds[kHeadPart] = on ? helmet->image : character->hair;
            character->SetPartModel(kHeadPart);
        }
    };
}

// The quest journal with its tracker, and the quest page of the NPC dialogue.
// The quest journal the window manager makes; the quest handlers end its tracking of a quest the
// server starts or completes.
void InstallQuestJournal() {
    CWindowCreators::Get().Register(WindowClass::SheetQuest, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetQuestWindow>());
    });
    // The quest page beside the NPC dialogue: the dialogue builds, places and binds it itself.
    NpcServiceCreator questPage;
    questPage.create = [] { return std::unique_ptr<CWindow>(std::make_unique<CQuestWindow>()); };
    CNpcServiceTable::Get().Register(kServiceQuest, std::move(questPage));
    // The tracker's target areas come from the current zone's area data.
    QuestSpawnTable() = []() -> const std::vector<QuestSpawnEntry>* {
        static std::vector<QuestSpawnEntry> table;
        const CWorldAreaData* data = g_WorldMgr.areaData.get();
        if (data == nullptr) {
            return nullptr;
        }
        SyncQuestSpawnTable(*data, table);
        return &table;
    };
    GetQuestWindowHooks().endJournalTracking = [](uint16_t questId) {
        CWindowManager* windows = WindowManager();
        auto* journal = windows != nullptr
                            ? dynamic_cast<CSheetQuestWindow*>(
                                  windows->Find<CSheetQuest>(WindowClass::SheetQuest))
                            : nullptr;
        return journal != nullptr && journal->EndTracking(questId);
    };
}

// The event windows, the level-up guide and the tutorial tips the window manager makes; the
// tutorial quests open their tips through the quest hooks.
void InstallEventWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::SheetEvent, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<EventSystem::CSheetEvent>());
    });
    creators.Register(WindowClass::GuideUI, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGuideUI>());
    });
    creators.Register(WindowClass::Tutorial, [](int32_t kind) {
        return std::unique_ptr<CWindow>(std::make_unique<CTutorialTip>(kind));
    });
    GetQuestWindowHooks().openTutorial = [](int32_t kind) {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && !windows->Find<CTutorial>(WindowClass::Tutorial)) {
            windows->MakeWindow<CTutorial>(WindowClass::Tutorial, kind);
        }
    };
}

// The game master's petition form.
void InstallPetitionForm() {
    CWindowCreators::Get().RegisterPetitionForm([](USER_QUQUE& petition) {
        return std::unique_ptr<CGMInterFace>(std::make_unique<CGMInterFaceForm>(petition));
    });
}

}  // namespace

void InstallQuestArea() {
    InstallNpcDialogue();
    InstallOptionWindows();
    InstallQuestJournal();
    InstallEventWindows();
    InstallPetitionForm();
}
