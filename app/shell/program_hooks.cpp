// The one installer of the engine libraries' upward seams.
//
// Style: every engine library offers one struct of hooks (std::function members), not an
// interface object. An empty member is visible one operation at a time, so start-up can name
// exactly which operation nobody answers (the test in tests/shell lists them with the work that
// fills them); different owners fill different members of one library's struct (the shell the
// scene state, the world manager the sky) without an adapter class each; and a test installs
// just the operations it is about. The member names are the operations' own names.
//
// Not hooks, and so not here: the replaceable parts whose default is the real one and which only
// tests replace (the clock, the system information, the display, the input system, the system
// pointer, the input method, the sound device and the music and sound-file sources, the font
// maker, the effect compiler, the message box answerer, the request transport, the table problem
// sink, the edit's text measure); the wiring inside one library or between two engine libraries
// (the window's raw event hook, the crash hook, the terrain camera, the asset texture device);
// the handler object of the connection (IBrenlowNet), which start-up's createHandler installs
// with the object's own lifetime; and the demo pilot's watches (the loading screen's present
// watch and its wrap of the world's resource step), which the program never sets.

#include "app/shell/program_hooks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/input/ime_edit_view.h"
#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "app/shell/main_loop.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"
#include "app/sound/sound_hooks.h"
#include "asset/asset_hooks.h"
#include "effect/effect_hooks.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "effect/sky.h"
#include "model/char_list.h"
#include "model/face_render.h"
#include "model/model_hooks.h"
#include "net/net_hooks.h"
#include "platform/core/hook_check.h"
#include "platform/window/video.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/water_renderer.h"
#include "state/char_select.h"
#include "state/chat_log_host.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/misc_hooks.h"
#include "state/handlers/world_hooks.h"
#include "state/item_types.h"
#include "state/net_work.h"
#include "state/quest_guide.h"
#include "state/skill_bonus.h"
#include "state/state_hooks.h"
#include "state/world_game_state.h"
#include "state/world_link.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/tables_hooks.h"
#include "ui/character/casting_bar.h"
#include "ui/character/exp_bar.h"
#include "ui/character/party_mini_bar.h"
#include "ui/character/quick_potion_slot.h"
#include "ui/character/quick_slot.h"
#include "ui/character/revolver_slot.h"
#include "ui/character/sheet_creators.h"
#include "ui/character/sheet_status.h"
#include "ui/character/slot_effect.h"
#include "ui/character/status_info_bar.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/inventory_links.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_open.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/trade/shop.h"
#include "world/entity/character_lobby.h"
#include "world/entity/entity_hits.h"
#include "world/game_render_client.h"
#include "world/input/movement.h"
#include "world/world_mgr.h"
#include "world/world_view.h"
// Chat.
#include "app/settings/word_filter.h"
#include "ui/social/chat_window.h"
// Items in play.
#include "state/handlers/items_window_hooks.h"
// NPC talk.
#include "ui/item/item_compensation.h"
#include "ui/item/item_mix.h"
#include "ui/item/repair.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/target_popup_menu.h"

// NPC talk: the dialogue with its service windows (each through its creator in the service
// table; the services not built yet open no window) and the target pop-up menu.
static void InstallNpcDialogue() {
    CWindowCreators::Get().Register(WindowClass::NpcCommunication, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CNpcDialogue>());
    });
    CWindowCreators::Get().Register(WindowClass::TargetPopupMenu, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTargetMenu>());
    });
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceShop, NpcServiceCreator{
        .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CShopWindow>()); },
        .place =
            [](CWindow& window, int32_t x, int32_t y) {
                auto& shop = static_cast<CShopWindow&>(window);
                shop.Build(x, y);
                shop.LoadGoods(g_GameData.m_DialogueNpcTypeId, g_GameData.m_NpcId);
            },
        .input = [](CWindow& window, CSheetItem* inventory) -> int32_t {
            auto& shop = static_cast<CShopWindow&>(window);
            if (shop.HandleGoodsDrop(inventory)) {
                return 1;
            }
            if (inventory != nullptr && inventory->m_DragKind == 0 &&
                shop.HandleInventoryDrop(inventory->m_DragBag, inventory->m_DragSlot)) {
                inventory->m_DragSlot = 255;
                return 1;
            }
            return shop.Update() != 0 ? 1 : 0;
        }});
    services.Register(kServiceRepair, PlacedServiceCreator<CRepair_V2>());
    services.Register(kServiceItemMix, PlacedServiceCreator<CItemMix>());
    services.Register(kServiceCompensation, PlacedServiceCreator<CItemCompensation>());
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
}

namespace {

// The character sheets: status, skills and behaviours. A level-up opens the status sheet when it
// is closed, through its open message.
void InstallCharacterSheets() {
    RegisterCharacterSheets(CWindowCreators::Get());
    auto levelUp = GetActionWindowHooks().levelUpWindows;
    GetActionWindowHooks().levelUpWindows = [levelUp] {
        if (levelUp) {
            levelUp();
        }
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->m_pSheetStatus && windows->m_pSheetStatus->m_bShown == 0) {
            PushSlotNotice(0, CSheetStatusWindow::kNoticeOpen, 0, 0, 0, 0);
        }
    };
}

}  // namespace

// Options.
#include "app/render/glow_effect.h"
#include "app/render/render_device.h"
#include "tables/datafile/data_file.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/quest/lobby_option_sheet.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/option_window.h"
#include "world/game_render_client.h"

namespace {

// The option window with its pages, the character select's option sheet, and the quick-slot
// bar's key names through the option window.
void InstallOptionWindows() {
    CWindowCreators::Get().Register(WindowClass::SheetOption, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<COptionWindow>());
    });
    GetLobbyHooks().createOptionSheet = [] { return CreateLobbyOptionSheet(); };
    QuickSlotKeyNameHook().name = [](int32_t slot, std::string& name) {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr || !windows->m_pSheetOption) {
            return false;
        }
        name = windows->m_pSheetOption->GetAddKeyName(slot);
        return true;
    };
    QuickSlotKeyNameHook().refresh = [] {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->m_pSheetOption) {
            windows->m_pSheetOption->RefreshAddKeyNames();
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

}  // namespace

// The trade window, and the storage services of the NPC dialogue: the bank, the personal store
// and the guild store.
#include "ui/trade/auction.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/bank.h"
#include "ui/trade/guild_store.h"
#include "ui/trade/store.h"
#include "ui/trade/trade.h"

namespace {

void InstallTradeWindows() {
    CWindowCreators::Get().Register(WindowClass::Trade, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTradeWindow>());
    });
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceBank, PlacedServiceCreator<CBank>());
    services.Register(kServiceStore, PlacedServiceCreator<CStore>());
    services.Register(kServiceGuildStore, PlacedServiceCreator<CGuildStore>());
}

}  // namespace

// The quest journal with its tracker, and the quest page of the NPC dialogue.
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_window.h"
#include "world/world_area_data.h"

namespace {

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
                            ? dynamic_cast<CSheetQuestWindow*>(windows->m_pSheetQuest.get())
                            : nullptr;
        return journal != nullptr && journal->EndTracking(questId);
    };
}

}  // namespace

// Character windows: the level-up and death view, the reset and priest services, the inspect
// window and the gene experience conversion.
#include "state/handlers/action_window_hooks.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"
#include "ui/character/level_and_death_container.h"
#include "ui/character/priest.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/frame_box.h"

namespace {

// The level-up answer reaches the scripted level and death view; the NPC dialogue hosts the
// reset and priest services; the window manager makes the inspect window in mode 26 and keeps
// the gene conversion dialog as window 51.
void InstallCharacterServiceWindows() {
    GetActionWindowHooks().showLevelUp = [](uint16_t level) {
        UI_Manager* views = UI_Manager::Existing();
        auto* container = views != nullptr ? dynamic_cast<CUI_LevelAndDeathContatiner*>(
                                                 views->FindContainer("LevelAndDeathContainer"))
                                           : nullptr;
        if (container != nullptr) {
            container->ShowLevelUp(level);
        }
    };
    NpcServiceCreator reset;
    reset.create = [] { return std::unique_ptr<CWindow>(std::make_unique<CSkillStatReset>()); };
    CNpcServiceTable::Get().Register(kServiceSkillStatReset, std::move(reset));
    NpcServiceCreator priest;
    priest.create = [] { return std::unique_ptr<CWindow>(std::make_unique<CPriest>()); };
    priest.place = [](CWindow& window, int32_t x, int32_t y) {
        static_cast<CPriest&>(window).Open(x, y);
    };
    CNpcServiceTable::Get().Register(kServicePriest, std::move(priest));
    CWindowCreators::Get().Register(WindowClass::CharItemInfo, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CCharItemInfoWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::ConvertGeneExp, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CConvertGeneExpWindow>());
    });
}

}  // namespace

// The news ticker: server notices from the handlers, notice lines from the chat log. The
// notice window of the world entry, the game master's petition form and the mail box.
#include "ui/quest/gm_petition_form.h"
#include "ui/social/mail_box_window.h"
#include "ui/social/news_ticker.h"
#include "ui/social/notice_window.h"

namespace {

void InstallNewsAndNotices() {
    GetMiscHandlerHooks().addNewsNotice = [](const char16_t* text, int32_t type) {
        AddNewsNotice(text, type);
    };
    GetTablesHooks().chat.AddLocalNewsNotice = [](const char16_t* text, int32_t kind) {
        AddLocalNewsNotice(text, kind);
    };
    CWindowCreators::Get().Register(WindowClass::Notice, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CNoticeWindow>());
    });
    CWindowCreators::Get().RegisterPetitionForm([](USER_QUQUE& petition) {
        return std::unique_ptr<CGMInterFace>(std::make_unique<CGMInterFaceForm>(petition));
    });
    CWindowCreators::Get().Register(WindowClass::SheetMailBox, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetMailBoxWindow>());
    });
}

}  // namespace

// The item windows' helpers: the item detail view (window 37) with the tooltip builder's detail
// mode, and the enchant help page (window 30), which the enchant quests end.
#include "ui/item/enchant_help.h"
#include "ui/item/item_detailed_view.h"

namespace {

void InstallItemPanels() {
    CWindowCreators::Get().Register(WindowClass::ItemDetailedView, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemDetailedView>());
    });
    InstallItemDetailTooltipSources();
    CWindowCreators::Get().Register(WindowClass::EnchantHelpUI, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CEnchantHelpUI>());
    });
    GetQuestWindowHooks().endEnchantHelp = [] {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr || !windows->m_pSheetItem) {
            return;
        }
        if (auto* help = dynamic_cast<CEnchantHelpUI*>(windows->m_pEnchantHelpUI.get())) {
            help->Close();
        }
        windows->m_pSheetItem->DetachEnchantWindow();
    };
}

}  // namespace

// The union party's settings, group, overview and info windows; the union handlers choose the
// group window's tab.
#include "state/handlers/event_hooks.h"
#include "ui/social/union_party_group.h"
#include "ui/social/union_party_info.h"
#include "ui/social/union_party_set.h"
#include "ui/social/union_party_whole.h"

namespace {

void InstallUnionWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::UnionPartySet, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartySetWindow>());
    });
    creators.Register(WindowClass::UnionPartyGroup, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyGroupWindow>());
    });
    creators.Register(WindowClass::UnionPartyWhole, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyWholeWindow>());
    });
    creators.Register(WindowClass::UnionPartyInfo, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyInfoWindow>());
    });
    GetSocialHandlerHooks().selectUnionGroupTab = [](int32_t group) {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->m_pUnionPartyGroup) {
            windows->m_pUnionPartyGroup->SelectGroup(group);
        }
    };
    GetSocialHandlerHooks().clearUnionMark = [](uint32_t characterId) {
        if (CCharacter* member = g_WorldMgr.characters.Find(characterId)) {
            member->Values().unionMark = 0;
        }
    };
}

}  // namespace

// The map board: the window the manager makes, and the quest guide's step that shows it.
#include "ui/map/map_board.h"

namespace {

void InstallMapWindows() {
    CWindowCreators::Get().Register(WindowClass::MapBoard, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CMapBoardWindow>());
    });
    GetQuestWindowHooks().showMapBoard = [] {
        CWindowManager* windows = WindowManager();
        CMapBoardWindow* board = ActiveMapBoard();
        if (windows == nullptr || board == nullptr) {
            return;
        }
        board->Open();
        windows->BringToFront(board);
    };
}

}  // namespace

// The enchant windows of the lapis work: the lapisian upgrade (window 28), whose repetition and
// container values the upgrade answers drive.
#include "state/handlers/misc_hooks.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/rapisian.h"

namespace {

CRapisian* ActiveRapisian() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CRapisian*>(windows->m_pRapisian.get()) : nullptr;
}

void InstallEnchantWindows() {
    CWindowCreators::Get().Register(WindowClass::Rapisian, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CRapisian>());
    });
    MiscHandlerHooks& misc = GetMiscHandlerHooks();
    misc.rapisianFailureAnimation = [] {
        if (CRapisian* window = ActiveRapisian()) {
            window->ContinueAuto();
        }
    };
    misc.rapisianResult = [] {
        if (CRapisian* window = ActiveRapisian()) {
            window->StopAuto();
        }
    };
    misc.rapisianValues = [](uint32_t bonus, const std::vector<RAPISIAN_VALUE>& entries) {
        CRapisian* window = ActiveRapisian();
        if (window != nullptr && window->Panel() != nullptr) {
            window->Panel()->ApplyEntryValuesAnswer(bonus, entries);
        }
    };
}

}  // namespace

// The war windows: the invasion alert shown by the zone-state answers, the war manager hosted by
// the NPC dialogue as service 20, the war mode chooser the window manager keeps.
#include "ui/social/invasion_alert.h"
#include "ui/social/war_manager.h"
#include "ui/social/war_mode.h"

namespace {

void InstallWarWindows() {
    CWindowCreators::Get().Register(WindowClass::AttackAlert, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CAttackAlert>());
    });
    GetSocialHandlerHooks().openWarStatus = &ShowAttackAlert;
    CNpcServiceTable::Get().Register(kServiceWarBoard, PlacedServiceCreator<CWarManager>());
    CWindowCreators::Get().Register(WindowClass::WarMode, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CWarMode>());
    });
}

}  // namespace

// The guild NPCs' service windows: the guild list (service 22), the guild manager of the
// guild-house maps (21) and the guild house window (4); the guild handlers reach the open one.
#include "ui/social/guild_etin_manager.h"
#include "ui/social/guild_manager.h"
#include "ui/social/guild_window.h"

namespace {

template <class Window>
NpcServiceCreator GuildServiceCreator() {
    NpcServiceCreator creator;
    creator.create = [] { return std::unique_ptr<CWindow>(std::make_unique<Window>()); };
    creator.place = [](CWindow& window, int32_t x, int32_t y) {
        static_cast<Window&>(window).Place(x, y);
    };
    return creator;
}

template <class Window>
Window* OpenGuildService() {
    const CNpcDialogue* dialogue = CNpcDialogue::Current();
    return dialogue != nullptr ? dynamic_cast<Window*>(dialogue->ServiceWindow()) : nullptr;
}

void InstallGuildWindows() {
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceGuild, GuildServiceCreator<CGuild>());
    services.Register(kServiceGuildManager, GuildServiceCreator<CGuildManager>());
    services.Register(kServiceGuildRanking, GuildServiceCreator<CEtinManager>());
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    hooks.guildManagerRanking = [](uint8_t ranking) {
        if (CGuildManager* manager = OpenGuildService<CGuildManager>()) {
            manager->SetOwnRanking(ranking);
        }
    };
    hooks.refreshGuildService = [] {
        if (CGuildManager* manager = OpenGuildService<CGuildManager>()) {
            manager->RefreshServices();
        } else if (CEtinManager* house = OpenGuildService<CEtinManager>()) {
            house->RefreshServices();
        }
    };
}

}  // namespace

// The radar and the war minimap the window manager makes; the party handlers hand the war
// minimap its leaders' pings.
#include "state/handlers/action_window_hooks.h"
#include "ui/map/radar.h"
#include "ui/map/war_minimap.h"

namespace {

void InstallRadarWindows() {
    CWindowCreators::Get().Register(WindowClass::Rader, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CRaderWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::WarMiniMap, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CWarMiniMapWindow>());
    });
    // The server's echo of a leader's ping: x, y and its kind.
    GetActionWindowHooks().warMapFocusMark = [](uint32_t x, uint32_t y, uint32_t kind) {
        if (CWarMiniMapWindow* map = ActiveWarMiniMap()) {
            map->AddPing(static_cast<int32_t>(x), static_cast<int32_t>(y),
                         static_cast<int32_t>(kind));
        }
    };
}

// The auction house (NPC service 5) with its bid, register and detail windows; its game lists
// are emptied on a server change and when the window manager is torn down.
void InstallAuctionWindows() {
    CNpcServiceTable::Get().Register(
        kServiceAuction,
        NpcServiceCreator{
            .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CAuction>()); },
            .place = [](CWindow& window, int32_t,
                        int32_t) { static_cast<CAuction&>(window).Build(); },
            .input = [](CWindow& window, CSheetItem*) -> int32_t { return window.Update(); }});
    GetLobbyHooks().clearAuctionLists = &CAuction::ClearLists;
    InstallAuctionTooltipSources();
}

}  // namespace

// The lapis combination window (window 29): the window manager makes it hidden, the inventory
// links it for mode 104, and the previews and failed insertions bring it the rate and the fee.
#include "state/state_hooks.h"
#include "ui/item/gem.h"

namespace {

void InstallGemWindows() {
    CWindowCreators::Get().Register(WindowClass::Gem, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGem>());
    });
    // The handlers hand over (rate, fee); the window takes (fee, rate).
    GetStateHooks().gemWindowValues = [](int32_t rate, uint32_t fee) {
        CWindowManager* windows = WindowManager();
        if (auto* gem = windows != nullptr ? dynamic_cast<CGem*>(windows->m_pGem.get()) : nullptr) {
            gem->SetPreview(static_cast<int32_t>(fee), rate);
        }
    };
}

}  // namespace

// The personal market (the own stall and a viewed one), with the item tooltip's two stall sources,
// and the point shop's store of bought goods.
#include "ui/trade/gift.h"
#include "ui/trade/self_shop.h"
#include "ui/trade/self_shop_view.h"

namespace {

void InstallMarketWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::SelfShop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSelfShopWindow>());
    });
    creators.Register(WindowClass::SelfShopView, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSelfShopViewWindow>());
    });
    creators.Register(WindowClass::Gift, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGiftWindow>());
    });
    ItemTooltipSources& sources = GetItemTooltipSources();
    sources.ownShopEntry = [](int32_t entry, OWN_SHOP_ENTRY& out) {
        if (entry < 0 || entry >= CGameData::kStallSlots ||
            g_GameData.m_StallSlots[entry].used != 1) {
            return false;
        }
        const CGameData::STALL_SLOT& slot = g_GameData.m_StallSlots[entry];
        out = {slot.bag, slot.slot, slot.price};
        return true;
    };
    sources.foreignShopEntry = [](int32_t entry, FOREIGN_SHOP_ENTRY& out) {
        return CopyViewedStallEntry(entry, out);
    };
}

}  // namespace

// The event windows, the level-up guide and the tutorial tips the window manager makes; the
// tutorial quests open their tips through the quest hooks.
#include "ui/quest/events_window.h"
#include "ui/quest/guide_ui.h"
#include "ui/quest/tutorial_tip.h"

namespace {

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
        if (windows != nullptr && !windows->m_pTutorial) {
            windows->m_pTutorial =
                CWindowCreators::Get().CreateAs<CTutorial>(WindowClass::Tutorial, kind);
        }
    };
}

}  // namespace

// The travel windows: the gate keeper the NPC dialogue hosts as service 17, the saved positions
// and the town-move scroll the item use opens (special-window modes 17 and 32), and the
// scripted town-move and PvP zone windows the handlers reach.
#include "state/handlers/world_hooks.h"
#include "ui/map/gate_keeper.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/saved_positions.h"
#include "ui/map/town_move_container.h"
#include "ui/map/town_move_scroll.h"

namespace {

void InstallTravelWindows() {
    CNpcServiceTable::Get().Register(kServiceGateKeeper, PlacedServiceCreator<CGateKeeper>());
    CWindowCreators::Get().Register(WindowClass::SavePos, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSavePosWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::TownMoveScroll, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTownMoveScrollWindow>());
    });
    WorldHandlerHooks& world = GetWorldHandlerHooks();
    // The answer to a town move: the town-move window closes or says why not.
    world.townMoveScrollByte = [](uint8_t result) {
        if (CUI_TownMoveScroll* window = FindTownMoveContainer()) {
            window->OnMoveAnswer(result);
        }
    };
    world.closePvpZoneSecondStage = [] {
        if (CUI_MovePVPZone* window = FindMovePvpZoneContainer()) {
            window->OnClose();
        }
    };
}

}  // namespace

// The community window and the guild point alarm the window manager makes; the guild handlers
// rebuild the community window's member menu when the player's own grade becomes known or
// changes.
#include "ui/social/community_window.h"
#include "ui/social/guild_point_alarm.h"

namespace {

void InstallCommunityWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::SheetGuild, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetGuildWindow>());
    });
    creators.Register(WindowClass::GuildRankMini, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGuildRankMiniWindow>());
    });
    GetSocialHandlerHooks().rebuildGuildMenu = [] {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr) {
            return;
        }
        if (auto* community = dynamic_cast<CSheetGuildWindow*>(windows->m_pSheetGuild.get())) {
            community->RebuildGuildMemberMenu();
        }
    };
}

}  // namespace

// The duel and the guild challenge: the handlers start and settle them, the world steps them
// every frame, draws their effects and settles a duel after a death message, and the ambient
// sounds hold back while either runs.
#include "ui/social/duel_state.h"
#include "world/world_frame.h"
#include "world/world_window_hooks.h"

namespace {

void InstallDuels() {
    SocialHandlerHooks& social = GetSocialHandlerHooks();
    social.startDuel = &StartDuel;
    social.endDuel = &EndDuel;
    social.startChallenge = &StartChallenge;
    social.groupDuelStage = &QueueChallengeOutcome;
    social.endGroupDuel = &OnChallengeResult;
    WorldDuelHooks& world = GetWorldDuelHooks();
    world.UpdateDuel = &UpdateDuel;
    world.UpdateChallenge = &UpdateChallenge;
    world.RenderDuelEffects = &RenderDuelEffects;
    world.CheckDuelResult = &OnDuelDeathMessage;
    GetSoundHooks().IsDueling = [] { return g_GameData.m_Duel.AnyFightRuns(); };
}

}  // namespace

// The mixing windows: the lapis and lapisian mixes (services 13 and 14) and the rune mix
// (service 9) the NPC dialogue hosts, and the perfect lapisian mix the window manager keeps
// (window 47), which the inventory opens with its call item.
#include "ui/item/perfect_rapisian_mix.h"
#include "ui/item/rapis_n_rapisian_mix.h"
#include "ui/item/rune_mix.h"

namespace {

NpcServiceCreator LapisMixCreator(char mode) {
    NpcServiceCreator creator = {
        .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CRapisNRapisianMix>()); },
        .place = [mode](CWindow& window, int32_t x,
                        int32_t y) { static_cast<CRapisNRapisianMix&>(window).Build(x, y, mode); },
        .input = [](CWindow& window, CSheetItem* inventory) -> int32_t {
            return static_cast<CRapisNRapisianMix&>(window).Update(inventory);
        }};
    return creator;
}

void InstallMixWindows() {
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceLapisMix, LapisMixCreator(CRapisNRapisianMix::kLapisMode));
    services.Register(kServiceLapisianMix, LapisMixCreator(CRapisNRapisianMix::kLapisianMode));
    services.Register(kServiceRuneMix, PlacedServiceCreator<CRuneMix>());
    CWindowCreators::Get().Register(WindowClass::PerfectRapisianMix, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CPerfectRapisianMixWindow>());
    });
}

}  // namespace

// The point shop the window manager makes in its mode; its store is the gift window above.
#include "ui/trade/point_shop.h"

namespace {

void InstallPointShopWindows() {
    CWindowCreators::Get().Register(WindowClass::PointShop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CPointShopWindow>());
    });
}

}  // namespace

// The dyeing window of UI mode 34, made by the window manager, with the dyeing answers; the
// emblem shop hosted by the NPC dialogue as service 3, with the emblem answers it takes at its
// next update.
#include "ui/item/dyeing.h"
#include "ui/item/emblem_shop.h"

namespace {

CDyeingWindow* ActiveDyeing() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CDyeingWindow*>(windows->m_pDyeing.get()) : nullptr;
}

void InstallDyeAndEmblemWindows() {
    CWindowCreators::Get().Register(WindowClass::Dyeing, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CDyeingWindow>());
    });
    RouteDyeingAnswers(&ActiveDyeing);
    CNpcServiceTable::Get().Register(kServiceEmblemShop, PlacedServiceCreator<CEmblemShop>());
    ItemWindowHooks& items = GetItemWindowHooks();
    items.emblemShopResult = &StoreEmblemSetAnswer;
    items.emblemShopRefusal = [](uint8_t, uint8_t) { StoreEmblemRemoveAnswer(); };
}

}  // namespace

// The item work windows: remodeling (window 27) with its random-option selection (window 31),
// which the option answer shows, the fusion window of mode 36 (window 56), which the fusion
// answers fill, and the item-create view the item creation answer shows.
#include "ui/item/chaotic_square.h"
#include "ui/item/item_create_effect.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/remodel_option_selection.h"

namespace {

void InstallItemWorkWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::ItemRemodeling, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemRemodeling>());
    });
    creators.Register(WindowClass::ItemRemodelingRandOptionSelection, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CItemRemodelingRandOptionSelection>());
    });
    MiscHandlerHooks& misc = GetMiscHandlerHooks();
    misc.showRemodelOptions = [] {
        CItemRemodelingRandOptionSelection* selection = ActiveRemodelOptionSelection();
        if (selection != nullptr && ActiveItemRemodeling() != nullptr) {
            selection->Open();
        }
    };
    creators.Register(WindowClass::ChaoticSquare, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CChaoticSquareWindow>());
    });
    misc.fusionRecipeList = [](const uint8_t* types10, const uint8_t* typeIds10, uint32_t price) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->SetRecipeList(types10, typeIds10, price);
        }
    };
    misc.fusionRecipeDetail = [](uint32_t baseRate, const uint8_t* types25,
                                 const uint8_t* typeIds25, const uint8_t* counts25) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->SetRecipeDetail(baseRate, types25, typeIds25, counts25);
        }
    };
    misc.fusionResult = [](uint32_t result) {
        if (CChaoticSquareWindow* window = ActiveChaoticSquare()) {
            window->OnFusionResult(result);
        }
    };
    // The item-create view: the granted item and its pool, shown as a pick of three.
    misc.showItemCreateEffect = [](const uint8_t* types, const uint8_t* typeIds, int count,
                                   uint8_t grantedType, uint8_t grantedTypeId) {
        ShowItemCreateEffect(types, typeIds, count, grantedType, grantedTypeId);
    };
}

}  // namespace

// The gambling hall: the gambler NPC's window (service 19) reserves a table, and the scene
// machine's gamble area runs the slot and card games with the dealer.
#include "ui/trade/gamble.h"
#include "ui/trade/gambler.h"

namespace {

void InstallGambleWindows() {
    CNpcServiceTable::Get().Register(
        kServiceGambler,
        NpcServiceCreator{
            .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CGambler>()); },
            .place =
                [](CWindow& window, int32_t, int32_t) {
                    // The window centres itself; the NPC's type id numbers its face picture.
                    CGameData& game = g_GameData;
                    auto& gambler = static_cast<CGambler&>(window);
                    gambler.Build(game.m_DialogueNpcTypeId);
                    gambler.SetNpc(game.m_NpcName, static_cast<int32_t>(game.m_NpcType),
                                   game.m_DialogueNpcTypeId);
                },
            .input = [](CWindow& window, CSheetItem*) -> int32_t { return window.Update(); }});
    GetSceneHooks().createGamble = [] {
        return std::unique_ptr<IGambleScreen>(std::make_unique<CGamble>());
    };
}

}  // namespace

void InstallProgramHooks() {
    // asset: the scene engine reads its files from the mounted archive.
    GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;

    // app/render.
    RenderHooks& render = GetRenderHooks();
    // The game state's leading byte: an action waits for a click in the world.
    render.cursor.leadingFlag = [] { return g_GameData.m_PendingUseMode; };
    render.fade.restartFrameTimer = [] { FrameTimer::Start(); };
    render.fade.elapsedSeconds = [] { return FrameTimer::GetElapsedTime(); };
    render.fade.pollInput = [] { g_Input.Update(); };
    render.sceneState = [] { return g_SceneState; };
    render.waterReflection = [] {
        const CWaterRenderer* water = GameRenderClient().WaterRenderer();
        return water != nullptr && water->IsCapturing();
    };
    render.text.GetButtonTextStyle = [](int32_t index, ButtonTextStyle& out) {
        const CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
        if (index < 0 || static_cast<size_t>(index) >= styles.m_Styles.size()) {
            return false;
        }
        styles.GetStyle(index, out);
        return true;
    };
    render.text.ActiveImeEdit = [] { return ActiveImeEditView(); };
    render.text.DrawColorRect = [](int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                                   int32_t height) { DrawColorRect(color, x, y, width, height); };
    // camera: the world's camera, player, line tests and sky flags.
    InstallWorldCameraHooks(render.camera);

    // app/input.
    InputHooks& input = GetInputHooks();
    input.isApplicationActive = [] { return g_Loop.applicationActive; };
    input.clientSize = [](int32_t& width, int32_t& height) {
        width = g_Startup.clientWidth;
        height = g_Startup.clientHeight;
    };
    // The handler object's digits-only flag is the login step flag that the login server's
    // replies 0xA104, 0xA105, 0xA107 and 0xA108 set while the account's number step is open.
    input.digitsOnly = [] { return g_pNetWork != nullptr && g_pNetWork->m_LoginStepFlag != 0; };

    // app/sound.
    SoundHooks& sound = GetSoundHooks();
    // The listener stands at the scene camera's eye; the zone kind is the tactics zone's at the
    // own character (-1 without one or outside every zone). The duel module answers the duels.
    sound.GetCameraEye = [] {
        const plat::math::Vec3& eye = g_Camera.m_vEye;
        return plat::SoundVector{eye.x, eye.y, eye.z};
    };
    sound.GetPlayerTacticsZoneKind = [] {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return -1;
        }
        uint8_t kind = 0;
        uint8_t extra = 0;
        const plat::math::Vec3 at{own->position[0], own->position[1], own->position[2]};
        return g_WorldMgr.GetTacticsZoneAt(at, kind, extra) != 0 ? static_cast<int>(kind) : -1;
    };
    sound.GetItemTypeGroup = [](uint8_t itemType) { return GetItemTypeGroup(itemType); };
    sound.GetEquipSlotOfItemType = [](uint8_t itemType) {
        return GetEquipSlotOfItemType(itemType);
    };

    // tables.
    TablesHooks& tables = GetTablesHooks();
    tables.GetItemTypeGroup = [](uint8_t itemType) { return GetItemTypeGroup(itemType); };
    // The effect files: their reader and the caches their models and textures go back to.
    tables.LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
    tables.ReleaseEffectModel = [](CEffectModel* model) { ReleaseEffectModelReference(model); };
    tables.ReleaseEffectTexture = [](CTexture* texture) { ReleaseEffectTextureReference(texture); };
    // chat: the game's notices, flags, word filter and news ticker.

    // net.
    // actionStamp: the game state's action-request time and action-ready flag.

    // scene.
    // world: the world manager's. gameState: the game state's quest and event reads.
    SWorldHooks& world = GetSceneEngineHooks().world;
    world.playerPosition = [](plat::math::Vec3& position) {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return false;
        }
        position = {own->position[0], own->position[1], own->position[2]};
        return true;
    };
    // A world object's effect: effect 0 of the world's own effect file, fixed where it stands.
    world.startAreaEffect = [](const plat::math::Vec3& position, const plat::math::Vec3& facing,
                               const plat::math::Vec3& up) {
        g_WorldMgr.SpawnPlacedEffect(0, position, facing, up);
    };
    world.placedEffects = [](SPlacedEffectStep step, const plat::math::Vec3& around) {
        g_WorldMgr.StepPlacedEffectsAround(step, around);
    };
    world.dungeon = []() -> const SDungeonMesh* { return &g_WorldMgr.dungeonMesh; };
    world.lobbyLoad = [] { return g_WorldMgr.lobbyLoad; };
    // Buildings, shapes and trees stand between the eye and a named object.
    world.pickTrees = [] {
        return std::vector<SEntityQuadTree*>{&g_WorldMgr.quadTrees[0], &g_WorldMgr.quadTrees[1],
                                             &g_WorldMgr.quadTrees[2]};
    };
    GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, g_ExcelXmlData.m_Events);
    // water: the world's sky and world drawing and the sky light; the shell's half here. A water
    // renderer that cannot be made turns the option off, so a device reset does not try again.
    SWaterCallbacks& water = GetSceneEngineHooks().water;
    water.loginScene = [] { return g_SceneState == kSceneLogin; };
    water.switchWaterOff = [] { g_Settings.VIDEO.WATER = 0; };
    // The reflection is the world's sky and the world itself once more (its water pass); the
    // sky's day-cycle brightness darkens it. The settings keep no quality of their own: the WATER
    // switch (1 while on) stands for it, a half-size reflection.
    water.renderSky = [] {
        if (g_WorldMgr.sky) {
            g_WorldMgr.sky->Render(g_WorldMgr.SkyEnvironment());
        }
    };
    water.renderWorld = [] { g_WorldMgr.Render(); };
    water.skyLight = [] { return g_WorldMgr.sky ? g_WorldMgr.sky->m_fBrightness : 1.0f; };
    water.waterQuality = [] { return g_Settings.VIDEO.WATER; };

    // The game's own seams between its folders: the handlers' world is the world manager.
    SetWorldView(&WorldManagerView());
    GetStateHooks().slotNotice = PushSlotNotice;
    // Combat: a hit the game state reports stands a seated character up in the world.
    GetStateHooks().characterHit = ApplyCharacterHitToWorld;
    // A described slot gives the character select's buttons their job images again.
    CharSelectButtonsHook() = [] {
        if (CCharacterSelect* screen = CCharacterSelect::Current()) {
            screen->SetSlotJobButtons();
        }
    };

    // A character's action list has the projected-shadow mesh of its race, sex and body kind
    // loaded again.
    GetModelHooks().loadShadowMesh = [](uint8_t race, uint8_t sex, uint8_t bodyKind) {
        g_ProjectionShadow.LoadMesh(race, sex, bodyKind);
    };

    // effect: a hit or a skill shakes the game camera for at least that long.
    GetEffectHooks().raiseCameraShake = [](float seconds) {
        float& shake = g_WorldMgr.camera.m_fShakeTime;
        shake = std::max(shake, seconds);
    };

    // Ground projection ([W8]): a particle system painted onto the terrain draws into the world's
    // ground projection around its point.
    GetEffectHooks().beginGroundProjection = [](const plat::math::Vec3& centre, float extentX,
                                                float extentZ) {
        g_WorldMgr.BeginGroundProjection(centre.x, centre.y, centre.z, extentX, extentZ);
    };
    GetEffectHooks().endGroundProjection = [](const plat::math::Vec3& centre) {
        g_WorldMgr.EndGroundProjection(centre.x, centre.y, centre.z);
    };

    // The character select's portrait draws into the face renderer's target.
    LobbyHooks& lobby = GetLobbyHooks();
    lobby.beginPortrait = [](uint8_t race, uint8_t job, uint8_t sex) {
        g_FaceRender.Begin(race, job, sex);
    };
    lobby.endPortrait = [] { g_FaceRender.End(); };
    // A lobby scene's end empties its background world but keeps the character map.
    lobby.clearWorld = [] { g_WorldMgr.ClearWorld(false); };
    // The select and creation screens' background worlds load with the lobby-load switch held,
    // so that their area boxes start no effect.
    lobby.loadWorld = [](const std::string& file) {
        const int32_t before = g_WorldMgr.lobbyLoad;
        g_WorldMgr.lobbyLoad = 1;
        const bool loaded = g_WorldMgr.LoadWorldFile(file.c_str(), nullptr);
        g_WorldMgr.lobbyLoad = before;
        return loaded;
    };
    // The creation screen's sky follows its eye and is drawn with its sun hidden.
    lobby.updateSky = [](const plat::math::Vec3& eye) { g_WorldMgr.sky->UpdateClouds(eye); };
    lobby.renderWorld = [] { g_WorldMgr.Render(); };
    lobby.renderSky = [] {
        g_WorldMgr.sky->m_bSunUp = 0;
        g_WorldMgr.sky->Render(g_WorldMgr.SkyEnvironment());
    };
    // The change-of-look window steps faces and hairs through the entries of the body part list
    // of the character's race, sex and armour variant (the body kind), loaded on first use.
    lobby.partModelCount = [](uint8_t race, uint8_t sex, uint8_t variant, int32_t part) {
        return CharPartModelCount(race, sex, variant, part);
    };
    // The lobby's preview figures are characters of their own; the change-of-look window edits
    // the own character of the player map.
    lobby.createCharacter = [] { return MakeLobbyCharacter(); };
    lobby.findCharacter = [](uint32_t id) { return FindLobbyCharacter(id); };

    // The game's modal box for the connection reports, with its nested loop's input poll and
    // frame timer; headless runs answer it at once. The handler object uses it once start-up
    // has set its ready flag, right after the UI message list.
    InstallModalMessageHook();
    SetModalLoopHooks({.pollInput = [] { g_Input.Update(); },
                       .resumeFrameTimer = [] { FrameTimer::Start(); },
                       .unattended = [] { return plat::IsHeadlessVideo(); }});

    InstallAccountSceneHooks();
    // The handlers' and the world's reach into the scripted view containers.
    InstallViewContainerHooks();
    // What the world asks of the windows and the scenes.
    WorldWindowHooks& worldWindows = GetWorldWindowHooks();
    worldWindows.drawFrameBox = DrawFrameBox;
    worldWindows.styleFontTable = [] { return CButtonTextSetting::GetInstance().StyleFontTable(); };
    worldWindows.releaseMapBoardTargets = ReleaseMapBoardTargets;
    worldWindows.restoreMapBoardTargets = RestoreMapBoardTargets;
    worldWindows.closeInteractionWindows = [] {
        if (UI_Manager* ui = UI_Manager::Existing()) {
            ui->CloseInteractionWindows();
        }
    };
    worldWindows.loadingScreen = CurrentLoadingScreen;

    // The cursor's hover tests are the world's picks under this frame's mouse ray.
    render.cursor.hoverTests[0] = [] { return static_cast<int32_t>(g_WorldMgr.PickItem()); };
    render.cursor.hoverTests[1] = [] { return static_cast<int32_t>(g_WorldMgr.PickMonster()); };
    render.cursor.hoverTests[2] = [] { return static_cast<int32_t>(g_WorldMgr.PickNpc()); };

    // The own player's side of removing an effect: a transformation skill drops the
    // transformation model and the disguise; a hiding skill shows the character again.
    OwnPlayerEffectHooks& ownPlayerEffects = GetOwnPlayerEffectHooks();
    ownPlayerEffects.dropTransformAndDisguise = [] {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            own->DropTransformModel();
            own->ClearDisguise();
        }
    };
    ownPlayerEffects.clearHidden = [] {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            own->stealth = 0;
        }
    };

    // The window manager: the handlers ask whether it exists, and walking into a portal makes
    // its focused window let go. The quest actions it reports go to the quest rules.
    GetStateHooks().windowManagerExists = [] { return WindowManager() != nullptr; };
    GetWindowManagerHooks().notifyQuestAction = [](int32_t action) {
        g_GameData.NotifyQuestAction(action);
    };
    GetWorldInputHooks().releaseFocusedWindow = [] {
        if (CWindowManager* windows = WindowManager()) {
            windows->ReleaseFocusedWindow();
        }
    };

    // Tooltips: the item, skill and buff tooltip builders answer every window's tooltip call.
    SetTooltipPresenter(&GameTooltipPresenter());

    // Quests: the offer of the dialogue's quest page as the world's movement sees it (walking
    // away from an offer accepts it; from any other page nothing is taken), and the start
    // request with the rules' room check.
    WorldInputHooks& questInput = GetWorldInputHooks();
    questInput.offeredQuest = [](SOfferedQuest& out) {
        const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(g_GameData.m_QuestTalkQuest);
        if (quest == nullptr) {
            return false;
        }
        const uint8_t step = g_GameData.m_QuestTalkStep;
        out.acceptFlag = 1;
        out.refuseFlag = step == 1 || step == 2 ? 0 : 1;
        for (size_t i = 0; i < 3; ++i) {
            out.rewardCounts[i] = quest->results[0].rewards[i].count;
        }
        return true;
    };
    questInput.startQuest = [](uint32_t npcId) {
        g_GameData.RequestQuestStart(g_GameData.m_QuestTalkQuest, npcId);
    };

    // Combat requests: the senders of attacks and skills stamp the request's time in the game
    // state and wait for the server's leave for the next one.
    GetNetHooks().actionStamp = StampCombatRequest;

    // The world, monster and chat handlers: the chat log's notices and flags come from the game
    // state; the windows their handlers reach are installed by those windows' owners.
    InstallChatLogHost(tables.chat);
    // A skill reset ends the marked effects on the own character with their state effect.
    GetWorldHandlerHooks().showSkillStateEffect = [](const SETSKILL_DATA& effect,
                                                     int32_t stateKind) {
        ShowSkillStateEffect(g_GameData.m_CharId, stateKind, effect.skillId, effect.level);
    };

    // Level-ups: the level-up tip (while [TUTORIAL] LEVELUP is still due) and the status sheet
    // come from the window manager. The level and death view and the war minimap's focus mark
    // stay empty until their windows exist.
    GetActionWindowHooks().levelUpWindows = [] {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && g_Settings.TUTORIAL.LEVELUP != 0) {
            windows->OnLevelUp();
        }
    };

    // The auction, union, guild, GM and event handlers: the NPC dialogue's service is the window
    // manager's; the other windows they reach install their own hooks.
    SocialHandlerHooks& social = GetSocialHandlerHooks();
    social.npcServiceType = []() -> int32_t {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr || !windows->m_pNpcDialogue) {
            return 0;
        }
        return windows->m_pNpcDialogue->m_nServiceType;
    };
    social.openNpcService = [](int32_t service) {
        CWindowManager* windows = WindowManager();
        if (windows != nullptr && windows->m_pNpcDialogue) {
            windows->m_pNpcDialogue->m_nServiceType = service;
            windows->m_pNpcDialogue->OpenServiceWindow();
        }
    };

    // The zone-name banner: the game state's timer and image name, drawn by the window manager.
    GetSceneEngineHooks().world.bannerRemaining = [] { return g_GameData.m_BannerTime; };
    GetSceneEngineHooks().world.showBanner = [](float seconds, const char* image) {
        g_GameData.m_BannerTime = seconds;
        g_GameData.m_BannerName = image != nullptr ? image : "";
    };

    // Items in play: the quick-slot layout goes to the server at shutdown; the item windows
    // (inventory, dyeing, emblem shop) install their own hooks.
    GetShellServices().sendQuickSlotLayout = [] { g_GameData.SendQuickSlotLayout(); };

    // Chat: the chat window, and the forbidden-word filter of chat-log lines, speech bubbles and
    // new character names (names checked, nothing replaced; the switch is [USER] USE_FILTER).
    CWindowCreators::Get().Register(WindowClass::Chat,
                                    [](int32_t) { return std::make_unique<CChatWindow>(); });
    tables.chat.FilterChatText = [](const char* text, char* output, size_t outputSize) {
        return WordFilter().Filter(text, output, outputSize, false, true);
    };
    tables.chat.FilterChatTextW = [](const char16_t* text, char16_t* output, size_t outputSize) {
        return WordFilter().FilterW(text, output, outputSize, false, true);
    };
    lobby.wordFilterOn = [] { return g_Settings.USER.USE_FILTER != 0; };
    lobby.filterName = [](std::u16string& text) {
        char16_t output[CWordFilter::kTextBytes] = {};
        const int result =
            WordFilter().FilterW(text.c_str(), output, std::size(output), true, false);
        text = output;
        return result;
    };
    // A received whisper's sender joins the chat window's whisper names.
    GetWorldHandlerHooks().addWhisperName = [](const char* name) {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr) {
            return;
        }
        if (auto* chat = dynamic_cast<CChatWindow*>(windows->m_pChat.get())) {
            chat->AddWhisperName(name);
        }
    };

    // The inventory window: the window manager makes the real one, the quest handlers open it
    // (with its linked enchant window for the enchant quests) and the battle trade's end closes
    // it. Mounting is barred by the world's no-mount flag.
    CWindowCreators::Get().Register(WindowClass::SheetItem, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSheetItemWindow>());
    });
    QuestWindowHooks& inventoryQuests = GetQuestWindowHooks();
    inventoryQuests.showInventory = [] {
        if (CWindowManager* windows = WindowManager()) {
            ShowInventorySheet(*windows);
        }
    };
    inventoryQuests.openWorkWindow = [](uint8_t questKind, int32_t linkedMode) {
        if (CWindowManager* windows = WindowManager()) {
            OpenInventoryWorkWindow(*windows, questKind, linkedMode);
        }
    };
    GetItemWindowHooks().closeInventory = [] {
        if (CWindowManager* windows = WindowManager()) {
            windows->CloseInventory();
        }
    };
    GetInventoryHooks().noMountZone = [] { return g_WorldMgr.noMountZone != 0; };

    // The NPC shop: the window manager's hidden shop is the real merchant window, which serves
    // the inventory's sell button (its sell list) and tells the world when it lies under the
    // mouse.
    CWindowCreators::Get().Register(WindowClass::Shop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CShopWindow>());
    });

    // The minibars: the own status bar, the bottom bar, the casting bar, the target bar and the
    // party frames; a scout answer opens the target bar's scout panel.
    CWindowCreators& minibars = CWindowCreators::Get();
    minibars.Register(WindowClass::StatusMiniBar,
                      [](int32_t) { return std::make_unique<CStatusMiniBar>(); });
    minibars.Register(WindowClass::Exp, [](int32_t) { return std::make_unique<CExpWindow>(); });
    minibars.Register(WindowClass::CastingBar,
                      [](int32_t) { return std::make_unique<CCastingBar>(); });
    minibars.Register(WindowClass::StatusInfoBar,
                      [](int32_t) { return std::make_unique<CStatusInfoBar>(); });
    minibars.Register(WindowClass::PartyMiniBar,
                      [](int32_t) { return std::make_unique<CPartyMiniBar>(); });
    // The status bar glows while an enemy is near, except on maps 40 and 42.
    GetMiniBarHooks().enemyNearby = [] {
        const uint16_t map = g_GameData.m_MapId;
        return map != 40 && map != 42 && g_WorldMgr.EnemyNearby();
    };
    g_GameData.m_OpenStatusInfoBar = [] {
        CWindowManager* windows = WindowManager();
        if (windows == nullptr) {
            return;
        }
        if (auto* bar = dynamic_cast<CStatusInfoBar*>(windows->m_pStatusInfoBar.get())) {
            bar->OnOpen();
        }
    };

    // --- Quick slots: the three main bars, the potion slots, the revolver and the slot
    // highlights; a skill the server confirms moves the revolver's ring on. ---
    CWindowCreators::Get().Register(WindowClass::QuickSlot, [](int32_t bar) {
        return std::unique_ptr<CWindow>(std::make_unique<CQuickSlotWindow>(bar));
    });
    CWindowCreators::Get().Register(WindowClass::QuickPotionSlot, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CQuickPotionSlotWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::RevolverSlot, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CRevolverSlotWindow>());
    });
    CWindowCreators::Get().Register(WindowClass::SlotEffect, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSlotEffect>());
    });
    g_GameData.m_AdvanceRevolverSlot = [] {
        CWindowManager* windows = WindowManager();
        if (auto* revolver = windows != nullptr
                                 ? dynamic_cast<CRevolverSlotWindow*>(windows->m_pRevolverSlot.get())
                                 : nullptr) {
            revolver->AdvanceCurrent();
        }
    };
    InstallNpcDialogue();
    InstallCharacterSheets();
    InstallOptionWindows();
    InstallTradeWindows();
    InstallQuestJournal();
    InstallCharacterServiceWindows();
    InstallNewsAndNotices();
    InstallItemPanels();
    InstallUnionWindows();
    InstallMapWindows();
    InstallEnchantWindows();
    InstallWarWindows();
    InstallGuildWindows();
    InstallRadarWindows();
    InstallGemWindows();
    InstallMarketWindows();
    InstallEventWindows();
    InstallTravelWindows();
    InstallCommunityWindows();
    InstallAuctionWindows();
    InstallDuels();
    InstallMixWindows();
    InstallPointShopWindows();
    InstallDyeAndEmblemWindows();
    InstallItemWorkWindows();
    InstallGambleWindows();
}

void InstallWorldCameraHooks(CameraWorldHooks& camera) {
    camera.GameCamera = []() -> SCameraFollow& { return g_WorldMgr.camera; };
    camera.GetPlayer = [](CameraPlayer& out) {
        const CCharacter* own = g_WorldMgr.myCharacter;
        if (own == nullptr) {
            return false;
        }
        out.vPosition = {own->position[0], own->position[1], own->position[2]};
        out.vFacing = {own->direction[0], own->direction[1], own->direction[2]};
        out.bAnchorShift = 0;
        return true;
    };
    camera.IntersectDungeonMesh = [](const SLineSegment& segment, const SAxisBox& box,
                                     float& distance, plat::math::Vec3& hit) {
        if (g_WorldMgr.isDungeon == 0) {
            return false;
        }
        const float queryBox[6] = {box.vMin.x, box.vMin.y, box.vMin.z,
                                   box.vMax.x, box.vMax.y, box.vMax.z};
        float nearest = kCameraSearchDistance;
        plat::math::Vec3 point;
        const SDungeonMesh& mesh = g_WorldMgr.dungeonMesh;
        if (!mesh.IntersectSegment(&mesh.root, segment.vStart, segment.vEnd, queryBox, nearest,
                                   point, kCameraSearchDistance) ||
            nearest >= distance) {
            return false;
        }
        distance = nearest;
        hit = point;
        return true;
    };
    camera.IntersectQuadTreeNode = [](const SLineSegment& segment, const SAxisBox& box,
                                      float& distance, plat::math::Vec3& hit) {
        const float queryBox[6] = {box.vMin.x, box.vMin.y, box.vMin.z,
                                   box.vMax.x, box.vMax.y, box.vMax.z};
        SEntityQuadTree& tree = g_WorldMgr.quadTrees[0];
        tree.IntersectSegmentNode(&tree.root, segment.vStart, segment.vEnd, queryBox, distance, hit,
                                  kCameraSearchDistance);
    };
    camera.IntersectQuadTree = [](int tree, const SLineSegment& segment, const SAxisBox& /*box*/,
                                  plat::math::Vec3& hit) {
        if (tree < 1 || tree > 3) {
            return false;
        }
        float distance = kCameraSearchDistance;
        return g_WorldMgr.quadTrees[tree].IntersectSegment(segment.vStart, segment.vEnd, distance,
                                                           hit, kCameraSearchDistance);
    };
    camera.SunVisible = []() -> int32_t& { return g_WorldMgr.sky->m_bSunUp; };
    camera.HasLensFlare = [] { return true; };  // the sky always has its flare
    camera.FlareIntensity = []() -> float& { return g_WorldMgr.sky->m_Lensflare.m_fIntensity; };
    camera.IntersectTerrain = [](const SLineSegment& segment) {
        plat::math::Vec3 direction = segment.vEnd - segment.vStart;
        Vec3Normalize(direction);
        plat::math::Vec3 point;
        return g_WorldMgr.terrain.IntersectRay(SRay{segment.vStart, direction}, point);
    };
}

void InstallAccountSceneHooks() {
    // The scene machine's reading of the account: the faction value the server's 0x0109 set
    // (2 before one was chosen) and the five character slots of the handler object.
    SceneHooks& scene = GetSceneHooks();
    scene.factionValue = [] { return static_cast<int32_t>(g_GameData.m_Country); };
    scene.zoneId = [] { return g_GameData.m_MapId; };
    // The zone loads empty the world with its characters first. The gamble area keeps the own
    // character's position as the arrival point, so that the way back puts it there again.
    scene.changeMap = [](uint16_t zone) {
        g_WorldMgr.ClearWorld(true);
        return g_WorldMgr.ChangeMap(zone);
    };
    scene.pollGambleInput = [] { g_Input.Update(); };
    scene.loadGambleWorld = [] {
        if (const CCharacter* own = g_WorldMgr.myCharacter) {
            g_GameData.m_PosX = own->position[0];
            g_GameData.m_PosY = own->position[1];
            g_GameData.m_PosZ = own->position[2];
        }
        g_WorldMgr.ClearWorld(true);
        return g_WorldMgr.LoadWorldFile("strip.wld", CurrentLoadingScreen());
    };
    scene.allCharacterSlotsEmpty = [] {
        if (g_pNetWork == nullptr) {
            return true;
        }
        return std::all_of(std::begin(g_pNetWork->m_CharSlots), std::end(g_pNetWork->m_CharSlots),
                           [](const CHARSELECT_SLOT& slot) { return slot.charId == 0; });
    };
}

void ResetProgramHooks() {
    ResetAssetHooks();
    ResetRenderHooks();
    ResetInputHooks();
    ResetSoundHooks();
    ResetTablesHooks();
    ResetNetHooks();
    ResetSceneEngineHooks();
    ResetModelHooks();
    ResetEffectHooks();
    ResetStateHooks();
    ResetWorldWindowHooks();
    ResetOwnPlayerEffectHooks();
    ResetLobbyHooks();
    CWindowCreators::Get().Reset();
    if (GetWorldView() == &WorldManagerView()) {
        SetWorldView(nullptr);
    }
    CharSelectButtonsHook() = nullptr;
    SetModalLoopHooks({});
    ResetWorldInputHooks();
    GetWindowManagerHooks() = {};

    if (GetTooltipPresenter() == &GameTooltipPresenter()) {
        SetTooltipPresenter(nullptr);
    }

    ResetQuestWindowHooks();

    ResetWorldHandlerHooks();
    ResetMiscHandlerHooks();
    ResetActionWindowHooks();
    ResetSocialHandlerHooks();
    GetWorldDuelHooks() = {};

    // Items in play.
    ResetItemWindowHooks();
    ResetInventoryHooks();

    // The minibars.
    g_GameData.m_OpenStatusInfoBar = nullptr;
    ResetMiniBarHooks();

    // Quick slots.
    g_GameData.m_AdvanceRevolverSlot = nullptr;

    // Options.
    ResetOptionHooks();
    QuickSlotKeyNameHook() = {};
}

std::vector<std::string> UninstalledProgramHooks() {
    std::vector<std::string> missing;
    for (const std::vector<std::string>& library :
         {UninstalledAssetHooks(), UninstalledRenderHooks(), UninstalledInputHooks(),
          UninstalledSoundHooks(), UninstalledTablesHooks(), UninstalledNetHooks(),
          UninstalledSceneEngineHooks(), UninstalledModelHooks(), UninstalledEffectHooks()}) {
        missing.insert(missing.end(), library.begin(), library.end());
    }
    // The game's seams the engine's callers reach through the game: the world the handlers
    // see, the modal message box the connection reports use, and the nested loop of that box.
    if (GetWorldView() == nullptr) {
        missing.emplace_back("game.worldView");
    }
    if (!GetStateHooks().showModalMessage) {
        missing.emplace_back("game.state.showModalMessage");
    }
    // The game state's calls out to the windows and the world, and the lobby's to the world.
    const StateHooks& state = GetStateHooks();
    const OwnPlayerEffectHooks& ownPlayer = GetOwnPlayerEffectHooks();
    const std::vector<std::string> game =
        plat::HookCheck("game.")
            .Check("state.gemWindowValues", state.gemWindowValues)
            .Check("state.characterHit", state.characterHit)
            .Check("state.slotNotice", state.slotNotice)
            .Check("state.windowManagerExists", state.windowManagerExists)
            .Check("state.infiniteDungeonWindow", state.infiniteDungeonWindow)
            .Check("state.viewContainerShown", state.viewContainerShown)
            .Check("state.hideViewContainer", state.hideViewContainer)
            .Check("ownPlayer.dropTransformAndDisguise", ownPlayer.dropTransformAndDisguise)
            .Check("ownPlayer.clearHidden", ownPlayer.clearHidden)
            .Check("lobby.clearWorld", GetLobbyHooks().clearWorld)
            .Check("lobby.createCharacter", GetLobbyHooks().createCharacter)
            .Check("lobby.loadWorld", GetLobbyHooks().loadWorld)
            .Check("lobby.beginPortrait", GetLobbyHooks().beginPortrait)
            .Check("lobby.endPortrait", GetLobbyHooks().endPortrait)
            .Check("lobby.createOptionSheet", GetLobbyHooks().createOptionSheet)
            .Check("lobby.filterName", GetLobbyHooks().filterName)
            .Check("lobby.clearAuctionLists", GetLobbyHooks().clearAuctionLists)
            .Check("lobby.findCharacter", GetLobbyHooks().findCharacter)
            .Check("lobby.partModelCount", GetLobbyHooks().partModelCount)
            .Check("lobby.renderWorld", GetLobbyHooks().renderWorld)
            .Check("lobby.updateSky", GetLobbyHooks().updateSky)
            .Check("lobby.renderSky", GetLobbyHooks().renderSky)
            .Check("lobby.wordFilterOn", GetLobbyHooks().wordFilterOn)
            .Missing();
    missing.insert(missing.end(), game.begin(), game.end());
    if (GetTooltipPresenter() == nullptr) {
        missing.emplace_back("game.tooltipPresenter");
    }
    if (!GetModalLoopHooks().pollInput) {
        missing.emplace_back("game.modalLoop.pollInput");
    }
    if (!GetModalLoopHooks().resumeFrameTimer) {
        missing.emplace_back("game.modalLoop.resumeFrameTimer");
    }
    if (!GetModalLoopHooks().unattended) {
        missing.emplace_back("game.modalLoop.unattended");
    }
    // The scene machine's steps into the screens and the world (InstallDefaultSceneHooks and the
    // screens install them); `fade` and `busyWait` are there for tests to replace.
    static_assert(sizeof(SceneHooks) == 37 * sizeof(std::function<void()>),
                  "a new scene hook is named below too");
    const SceneHooks& scene = GetSceneHooks();
    const std::vector<std::string> shell =
        plat::HookCheck("shell.scene.")
            .Check("createLogin", scene.createLogin)
            .Check("createFactionSelect", scene.createFactionSelect)
            .Check("createCharacterSelect", scene.createCharacterSelect)
            .Check("createCharacterMake", scene.createCharacterMake)
            .Check("createLoading", scene.createLoading)
            .Check("createGamble", scene.createGamble)
            .Check("drawStartFrame", scene.drawStartFrame)
            .Check("showModalMessage", scene.showModalMessage)
            .Check("loadWeatherEffect", scene.loadWeatherEffect)
            .Check("initWorld", scene.initWorld)
            .Check("preloadCommonResources", scene.preloadCommonResources)
            .Check("preloadWorldResources", scene.preloadWorldResources)
            .Check("rebuildWindowManager", scene.rebuildWindowManager)
            .Check("deleteWindowManager", scene.deleteWindowManager)
            .Check("changeMap", scene.changeMap)
            .Check("loadGambleWorld", scene.loadGambleWorld)
            .Check("pollGambleInput", scene.pollGambleInput)
            .Check("updateMapWindows", scene.updateMapWindows)
            .Check("createPlayerCharacter", scene.createPlayerCharacter)
            .Check("enterWorld", scene.enterWorld)
            .Check("enterGambleArea", scene.enterGambleArea)
            .Check("createUiContainers", scene.createUiContainers)
            .Check("drawGameFrame", scene.drawGameFrame)
            .Check("inGameScene", scene.inGameScene)
            .Check("deleteUiManager", scene.deleteUiManager)
            .Check("globalDefineExists", scene.globalDefineExists)
            .Check("factionValue", scene.factionValue)
            .Check("allCharacterSlotsEmpty", scene.allCharacterSlotsEmpty)
            .Check("zoneId", scene.zoneId)
            .Check("setMoney", scene.setMoney)
            .Check("playBgm", scene.playBgm)
            .Check("stopFieldStreams", scene.stopFieldStreams)
            .Check("stopBackgroundMusic", scene.stopBackgroundMusic)
            .Check("playAmbientLoop", scene.playAmbientLoop)
            .Check("clearWorldSounds", scene.clearWorldSounds)
            .Missing();
    missing.insert(missing.end(), shell.begin(), shell.end());
    // The shell's services (InstallDefaultShellServices). This platform has no launcher dialog,
    // so its two services stay empty.
    static_assert(sizeof(ShellServices) == 63 * sizeof(std::function<void()>),
                  "a new shell service is named below too");
    const ShellServices& services = GetShellServices();
    const std::vector<std::string> serviceMissing =
        plat::HookCheck("shell.services.")
            .Check("initFramework", services.initFramework)
            .Check("shutdownFramework", services.shutdownFramework)
            .Check("readStartupLanguage", services.readStartupLanguage)
            .Check("mountArchive", services.mountArchive)
            .Check("mountError", services.mountError)
            .Check("otherCopyRunning", services.otherCopyRunning)
            .Check("startProgram", services.startProgram)
            .Check("fileExists", services.fileExists)
            .Check("deleteFile", services.deleteFile)
            .Check("renameFile", services.renameFile)
            .Check("findSettingsFile", services.findSettingsFile)
            .Check("readSettings", services.readSettings)
            .Check("loadWordFilter", services.loadWordFilter)
            .Check("createChatLog", services.createChatLog)
            .Check("destroyChatLog", services.destroyChatLog)
            .Check("checkPhysicalMemory", services.checkPhysicalMemory)
            .Check("desktopSize", services.desktopSize)
            .Check("createWindow", services.createWindow)
            .Check("showWindow", services.showWindow)
            .Check("destroyWindow", services.destroyWindow)
            .Check("loadDataConfig", services.loadDataConfig)
            .Check("clearCipherFlags", services.clearCipherFlags)
            .Check("createSocketWindow", services.createSocketWindow)
            .Check("createGlobalDefine", services.createGlobalDefine)
            .Check("deleteGlobalDefine", services.deleteGlobalDefine)
            .Check("createHandler", services.createHandler)
            .Check("deleteHandler", services.deleteHandler)
            .Check("connectServer", services.connectServer)
            .Check("checkGraphicsVersion", services.checkGraphicsVersion)
            .Check("createInput", services.createInput)
            .Check("setDisplayMode", services.setDisplayMode)
            .Check("createDevice", services.createDevice)
            .Check("initSound", services.initSound)
            .Check("applySoundVolumes", services.applySoundVolumes)
            .Check("loadInterfaceSound", services.loadInterfaceSound)
            .Check("createWaterAndGlow", services.createWaterAndGlow)
            .Check("releaseWater", services.releaseWater)
            .Check("releaseGlow", services.releaseGlow)
            .Check("createUiMessageList", services.createUiMessageList)
            .Check("freeUiMessageList", services.freeUiMessageList)
            .Check("sendQuickSlotLayout", services.sendQuickSlotLayout)
            .Check("clearExcelData", services.clearExcelData)
            .Check("releaseWorldResources", services.releaseWorldResources)
            .Check("sendLeaveWorld", services.sendLeaveWorld)
            .Check("closeSocket", services.closeSocket)
            .Check("releaseSound", services.releaseSound)
            .Check("shutdownDevice", services.shutdownDevice)
            .Check("updateSound", services.updateSound)
            .Check("fadeOutAllMusic", services.fadeOutAllMusic)
            .Check("releaseFadingStreams", services.releaseFadingStreams)
            .Check("sendKeepAlive", services.sendKeepAlive)
            .Check("sendReactivation", services.sendReactivation)
            .Check("playerCharacterExists", services.playerCharacterExists)
            .Check("addCountdownChatLine", services.addCountdownChatLine)
            .Check("testDevice", services.testDevice)
            .Check("resetDevice", services.resetDevice)
            .Check("updateSky", services.updateSky)
            .Check("updateTweens", services.updateTweens)
            .Check("pollAsyncReads", services.pollAsyncReads)
            .Check("endOfFrameInput", services.endOfFrameInput)
            .Check("imeConsumesMessage", services.imeConsumesMessage)
            .Missing();
    missing.insert(missing.end(), serviceMissing.begin(), serviceMissing.end());
    // What the world asks of the windows and the scenes.
    const WorldWindowHooks& worldWindows = GetWorldWindowHooks();
    const std::vector<std::string> worldWindowsMissing =
        plat::HookCheck("game.worldWindows.")
            .Check("drawFrameBox", worldWindows.drawFrameBox)
            .Check("styleFontTable", worldWindows.styleFontTable)
            .Check("releaseMapBoardTargets", worldWindows.releaseMapBoardTargets)
            .Check("restoreMapBoardTargets", worldWindows.restoreMapBoardTargets)
            .Check("closeInteractionWindows", worldWindows.closeInteractionWindows)
            .Check("loadingScreen", worldWindows.loadingScreen)
            .Missing();
    missing.insert(missing.end(), worldWindowsMissing.begin(), worldWindowsMissing.end());
    // The own player's movement: the window manager's focus and the quest dialogue.
    const WorldInputHooks& worldInput = GetWorldInputHooks();
    const std::vector<std::string> movement =
        plat::HookCheck("game.worldInput.")
            .Check("releaseFocusedWindow", worldInput.releaseFocusedWindow)
            .Check("offeredQuest", worldInput.offeredQuest)
            .Check("startQuest", worldInput.startQuest)
            .Missing();
    missing.insert(missing.end(), movement.begin(), movement.end());
    // The window manager's reports to the game state.
    const std::vector<std::string> windowManager =
        plat::HookCheck("game.windowManager.")
            .Check("notifyQuestAction", GetWindowManagerHooks().notifyQuestAction)
            .Missing();
    missing.insert(missing.end(), windowManager.begin(), windowManager.end());

    // The quest rules' steps into windows built elsewhere (each window installs its own).
    const QuestWindowHooks& questWindows = GetQuestWindowHooks();
    const std::vector<std::string> quests =
        plat::HookCheck("game.questWindows.")
            .Check("endJournalTracking", questWindows.endJournalTracking)
            .Check("openWorkWindow", questWindows.openWorkWindow)
            .Check("endEnchantHelp", questWindows.endEnchantHelp)
            .Check("showInventory", questWindows.showInventory)
            .Check("openTutorial", questWindows.openTutorial)
            .Check("showMapBoard", questWindows.showMapBoard)
            .Missing();
    missing.insert(missing.end(), quests.begin(), quests.end());

    // The windows the world, monster and chat handlers reach.
    const WorldHandlerHooks& worldHandlers = GetWorldHandlerHooks();
    const std::vector<std::string> handlers =
        plat::HookCheck("game.worldHandlers.")
            .Check("showSkillStateEffect", worldHandlers.showSkillStateEffect)
            .Check("addWhisperName", worldHandlers.addWhisperName)
            .Check("townMoveScrollByte", worldHandlers.townMoveScrollByte)
            .Check("closePvpZoneSecondStage", worldHandlers.closePvpZoneSecondStage)
            .Missing();
    missing.insert(missing.end(), handlers.begin(), handlers.end());

    // The windows the item-work, stall, point-shop and other-message handlers reach.
    const MiscHandlerHooks& miscHandlers = GetMiscHandlerHooks();
    const std::vector<std::string> misc =
        plat::HookCheck("game.miscHandlers.")
            .Check("addNewsNotice", miscHandlers.addNewsNotice)
            .Check("showItemCreateEffect", miscHandlers.showItemCreateEffect)
            .Check("rapisianFailureAnimation", miscHandlers.rapisianFailureAnimation)
            .Check("rapisianResult", miscHandlers.rapisianResult)
            .Check("rapisianValues", miscHandlers.rapisianValues)
            .Check("showRemodelOptions", miscHandlers.showRemodelOptions)
            .Check("fusionRecipeList", miscHandlers.fusionRecipeList)
            .Check("fusionRecipeDetail", miscHandlers.fusionRecipeDetail)
            .Check("fusionResult", miscHandlers.fusionResult)
            .Check("setNamedEntryValue", miscHandlers.setNamedEntryValue)
            .Missing();
    missing.insert(missing.end(), misc.begin(), misc.end());

    // The windows the level-up and party handlers reach.
    const ActionWindowHooks& actionWindows = GetActionWindowHooks();
    const std::vector<std::string> actionMissing =
        plat::HookCheck("game.actionWindows.")
            .Check("levelUpWindows", actionWindows.levelUpWindows)
            .Check("showLevelUp", actionWindows.showLevelUp)
            .Check("warMapFocusMark", actionWindows.warMapFocusMark)
            .Missing();
    missing.insert(missing.end(), actionMissing.begin(), actionMissing.end());

    // The windows the auction, union, guild, GM and event handlers reach.
    const SocialHandlerHooks& social = GetSocialHandlerHooks();
    const std::vector<std::string> socialHandlers =
        plat::HookCheck("game.socialHandlers.")
            .Check("npcServiceType", social.npcServiceType)
            .Check("openNpcService", social.openNpcService)
            .Check("auctionWindow", social.auctionWindow)
            .Check("selectUnionGroupTab", social.selectUnionGroupTab)
            .Check("clearUnionMark", social.clearUnionMark)
            .Check("rebuildGuildMenu", social.rebuildGuildMenu)
            .Check("guildManagerRanking", social.guildManagerRanking)
            .Check("openWarStatus", social.openWarStatus)
            .Check("startDuel", social.startDuel)
            .Check("endDuel", social.endDuel)
            .Check("startChallenge", social.startChallenge)
            .Check("groupDuelStage", social.groupDuelStage)
            .Check("endGroupDuel", social.endGroupDuel)
            .Check("refreshGuildService", social.refreshGuildService)
            .Missing();
    missing.insert(missing.end(), socialHandlers.begin(), socialHandlers.end());

    // The duel module's steps in the world's frame.
    const WorldDuelHooks& duels = GetWorldDuelHooks();
    const std::vector<std::string> duelMissing =
        plat::HookCheck("game.worldDuels.")
            .Check("UpdateDuel", duels.UpdateDuel)
            .Check("UpdateChallenge", duels.UpdateChallenge)
            .Check("RenderDuelEffects", duels.RenderDuelEffects)
            .Check("CheckDuelResult", duels.CheckDuelResult)
            .Missing();
    missing.insert(missing.end(), duelMissing.begin(), duelMissing.end());

    // The item windows the item handlers reach.
    const ItemWindowHooks& itemWindows = GetItemWindowHooks();
    const std::vector<std::string> items =
        plat::HookCheck("game.itemWindows.")
            .Check("closeInventory", itemWindows.closeInventory)
            .Check("dyeResult", itemWindows.dyeResult)
            .Check("dyeOffers", itemWindows.dyeOffers)
            .Check("dyeState", itemWindows.dyeState)
            .Check("emblemShopResult", itemWindows.emblemShopResult)
            .Check("emblemShopRefusal", itemWindows.emblemShopRefusal)
            .Missing();
    missing.insert(missing.end(), items.begin(), items.end());

    // What the inventory window asks of the world.
    const InventoryHooks& inventory = GetInventoryHooks();
    const std::vector<std::string> inventoryMissing =
        plat::HookCheck("game.inventory.").Check("noMountZone", inventory.noMountZone).Missing();
    missing.insert(missing.end(), inventoryMissing.begin(), inventoryMissing.end());

    // What the minibars ask of the world.
    const MiniBarHooks& minibars = GetMiniBarHooks();
    const std::vector<std::string> minibarsMissing =
        plat::HookCheck("game.minibars.")
            .Check("enemyNearby", minibars.enemyNearby)
            .Missing();
    missing.insert(missing.end(), minibarsMissing.begin(), minibarsMissing.end());

    // What the option window and its pages ask of the world and the renderer.
    const OptionHooks& option = GetOptionHooks();
    const std::vector<std::string> optionMissing =
        plat::HookCheck("game.option.")
            .Check("ownPlayer", option.ownPlayer)
            .Check("sendMoveStop", option.sendMoveStop)
            .Check("setGamma", option.setGamma)
            .Check("setGlowLevel", option.setGlowLevel)
            .Check("switchGlowOff", option.switchGlowOff)
            .Check("rebuildWater", option.rebuildWater)
            .Check("reloadCloaks", option.reloadCloaks)
            .Check("reloadHeads", option.reloadHeads)
            .Check("quickSlotKeyName", QuickSlotKeyNameHook().name)
            .Check("quickSlotKeyRefresh", QuickSlotKeyNameHook().refresh)
            .Missing();
    missing.insert(missing.end(), optionMissing.begin(), optionMissing.end());

    // The revolver's ring after a confirmed skill.
    if (!g_GameData.m_AdvanceRevolverSlot) {
        missing.emplace_back("game.state.advanceRevolverSlot");
    }
    return missing;
}
