#include "ui/framework/window/window_manager.h"
#include "app/program/program_state.h"
#include "ui/social/news_ticker.h"

#include <vector>

#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "ui/character/buff_effect.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/lobby/char_chg_sex.h"
#include "ui/lobby/lobby_wait.h"
#include "world/input/movement.h"
#include "world/world_input.h"

namespace {

constexpr const char* kInterfaceFolder = "data/interface";

template <class T>
std::unique_ptr<T> Make(WindowClass cls, int32_t argument = 0) {
    return CWindowCreators::Get().CreateAs<T>(cls, argument);
}

}  // namespace

WindowManagerHooks& GetWindowManagerHooks() {
    static WindowManagerHooks hooks;
    return hooks;
}

CWindowManager::CWindowManager() {
    OpenNoticeWindow();
    m_nWorldClockTick = m_nMinuteTick;
    m_nSecondTick = m_nMinuteTick;
    LoadBuffIconSettings();
    CreateWindows();
    PlaceInTables();
    LoadIconImages();
    LoadFrameImages();
}

void CWindowManager::OpenNoticeWindow() {
    m_nMinuteTick = plat::Milliseconds();
    m_nMinuteAccumulator = 0;
    m_CountdownImage.Load(kInterfaceFolder, "Etc/time_pop.tga", 256, 128);
    // Shown unless the player ticked "do not show again" (any value but TRUE).
    const std::string shown =
        plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_NOTICE", "");
    if (shown.empty() || shown == "TRUE") {
        m_pNoticeWindow = Make<CNotice>(WindowClass::Notice);
    }
}

void CWindowManager::CreateWindows() {
    m_pNpcDialogue = Make<CNpc_Communication>(WindowClass::NpcCommunication);
    m_pGuildRankMini = Make<CGuildRankMini>(WindowClass::GuildRankMini);
    m_pSheetStatus = Make<CSheetStatus>(WindowClass::SheetStatus);
    m_pSheetItem = Make<CSheetItem>(WindowClass::SheetItem);
    m_pSheetSkill = Make<CSheetSkill>(WindowClass::SheetSkill);
    m_pSkillTree = Make<CSkillTree>(WindowClass::SkillTree);
    m_pSheetSub = Make<CSheetSub>(WindowClass::SheetSub);
    m_pSheetQuest = Make<CSheetQuest>(WindowClass::SheetQuest);
    m_pSheetGuild = Make<CSheetGuild>(WindowClass::SheetGuild);
    m_pSheetEvent = Make<CSheetEvent>(WindowClass::SheetEvent);
    m_pSheetMailBox = Make<CSheetMailBox>(WindowClass::SheetMailBox);
    m_pSheetOption = Make<CSheetoption_V2>(WindowClass::SheetOption);
    m_pWarMode = Make<CWarModeChooser>(WindowClass::WarMode);
    m_pStatusMiniBar = Make<CWindow>(WindowClass::StatusMiniBar);
    m_pStatusInfoBar = Make<CWindow>(WindowClass::StatusInfoBar);
    m_pChat = Make<CChat>(WindowClass::Chat);
    for (int bar = 0; bar < 3; ++bar) {
        m_pQuickSlots[static_cast<size_t>(bar)] = Make<CQuickSlot>(WindowClass::QuickSlot, bar);
    }
    m_pRevolverSlot = Make<CRevolverSlot>(WindowClass::RevolverSlot);
    m_pQuickPotionSlot = Make<CQuickPotionSlot>(WindowClass::QuickPotionSlot);
    m_pCombineQuickSlot = Make<CWindow>(WindowClass::CombineQuickSlot);
    m_pCombineQuickPotionSlot = Make<CWindow>(WindowClass::CombineQuickPotionSlot);
    m_pCombineActionBtn = Make<CWindow>(WindowClass::CombineActionBtn);
    m_pRader = Make<CRader>(WindowClass::Rader);
    m_pMapBoard = Make<CMapBoard>(WindowClass::MapBoard);
    m_pExp = Make<CExp>(WindowClass::Exp);
    m_pUnionPartySet = Make<CUnionPartySet>(WindowClass::UnionPartySet);
    m_pUnionPartyGroup = Make<CUnionPartyGroup>(WindowClass::UnionPartyGroup);
    m_pUnionPartyWhole = Make<CUnionPartyWhole>(WindowClass::UnionPartyWhole);
    m_pAttackAlert = Make<CWindow>(WindowClass::AttackAlert);
    m_pItemDetailedView = Make<CWindow>(WindowClass::ItemDetailedView);
    m_pSlotEffect = Make<CWindow>(WindowClass::SlotEffect);
    m_pWarPvpResult = Make<CWarPvpResult>(WindowClass::WarPvpResult);
    m_pGuideUI = Make<CWindow>(WindowClass::GuideUI);
    m_pPerfectRapisianMix = Make<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix);
    m_pGeneWindow = Make<CConvertGeneExp>(WindowClass::ConvertGeneExp);
    m_pDyeing = Make<CDyeing>(WindowClass::Dyeing);
    m_pChaoticSquare = Make<CChaoticSquare>(WindowClass::ChaoticSquare);
    m_pCastingBar = Make<CWindow>(WindowClass::CastingBar);
    // Bars 1 and 2 show when the bar before them says so.
    for (size_t bar = 1; bar < 3; ++bar) {
        if (m_pQuickSlots[bar] && m_pQuickSlots[bar - 1]) {
            m_pQuickSlots[bar]->m_bShown = m_pQuickSlots[bar - 1]->m_NextBarShown;
        }
    }
}

void CWindowManager::PlaceInTables() {
    m_ZOrder.fill(nullptr);
    const auto place = [this](CWindow* window, int z) {
        m_ZOrder[static_cast<size_t>(z)] = window;
    };
    place(m_pSheetStatus.get(), 0);
    place(m_pSheetItem.get(), 1);
    place(m_pSheetSkill.get(), 2);
    place(m_pSkillTree.get(), 3);
    place(m_pSheetSub.get(), 4);
    place(m_pSheetQuest.get(), 5);
    place(m_pSheetGuild.get(), 6);
    place(m_pSheetMailBox.get(), 7);
    place(m_pSheetEvent.get(), 8);
    place(m_pSheetOption.get(), 9);
    place(m_pMapBoard.get(), 10);
    place(m_pQuickSlots[0].get(), 11);
    place(m_pQuickSlots[1].get(), 12);
    place(m_pQuickSlots[2].get(), 13);
    place(m_pCombineQuickSlot.get(), 14);
    place(m_pCombineQuickPotionSlot.get(), 15);
    place(m_pStatusMiniBar.get(), 16);
    place(m_pStatusInfoBar.get(), 17);
    place(m_pRader.get(), 18);
    place(m_pChat.get(), 19);
    place(m_pExp.get(), 20);
    place(m_pUnionPartySet.get(), 21);
    place(m_pUnionPartyGroup.get(), 22);
    place(m_pUnionPartyWhole.get(), 23);
    place(m_pRevolverSlot.get(), 24);
    place(m_pQuickPotionSlot.get(), 25);
    place(m_pAttackAlert.get(), 26);
    place(m_pWarPvpResult.get(), 45);
    place(m_pGuideUI.get(), 46);
    place(m_pCombineActionBtn.get(), 55);
    place(m_pCastingBar.get(), 59);
    place(m_pWarMode.get(), 61);
    // The enchanting windows and the shop are made here, each placed when made; all but the
    // help start hidden.
    m_pEnchantHelpUI = Make<CWindow>(WindowClass::EnchantHelpUI);
    place(m_pEnchantHelpUI.get(), 30);
    const auto hidden = [&](std::unique_ptr<CWindow>& window, WindowClass cls, int z) {
        window = Make<CWindow>(cls);
        if (window) {
            window->m_bShown = 0;
        }
        place(window.get(), z);
    };
    hidden(m_pGem, WindowClass::Gem, 29);
    hidden(m_pItemRemodeling, WindowClass::ItemRemodeling, 27);
    hidden(m_pRapisian, WindowClass::Rapisian, 28);
    hidden(m_pRandOptionSelection, WindowClass::ItemRemodelingRandOptionSelection, 31);
    m_pShop = Make<CShop>(WindowClass::Shop);
    if (m_pShop) {
        m_pShop->m_bShown = 0;
    }
    place(m_pShop.get(), 32);
    for (size_t z = 0; z < m_ZOrder.size(); ++z) {
        if (m_ZOrder[z] != nullptr) {
            m_ZOrder[z]->m_nZIndex = static_cast<int32_t>(z);
        }
    }

    m_NoticeTable.fill(nullptr);
    // Every window of the z-order table takes the notices of its index, except the combined bars.
    for (size_t z = 0; z < m_ZOrder.size(); ++z) {
        m_NoticeTable[z] = m_ZOrder[z];
    }
    m_NoticeTable[14] = nullptr;
    m_NoticeTable[15] = nullptr;
    m_NoticeTable[55] = nullptr;
    m_NoticeTable[59] = nullptr;
    m_NoticeTable[37] = m_pItemDetailedView.get();
    m_NoticeTable[44] = m_pSlotEffect.get();
    m_NoticeTable[47] = m_pPerfectRapisianMix.get();
    m_NoticeTable[51] = m_pGeneWindow.get();
    m_NoticeTable[kNoticeDyeing] = m_pDyeing.get();
    m_NoticeTable[kNoticeFusion] = m_pChaoticSquare.get();
    m_NoticeTable[62] = m_pNpcDialogue.get();
}

CWindowManager::~CWindowManager() {
    if (&WorldWindows() == this) {
        SetWorldWindows(nullptr);
    }
    ReleaseFrameImages();
    ReleaseIconImages();
    ReleaseNewsTickerIcons();
    ReleaseBuffEffect();
    m_ZOrder.fill(nullptr);
    m_NoticeTable.fill(nullptr);
    // Every window goes through its own destructor once; the unique pointers do the rest in
    // reverse order of declaration after the transient windows are closed.
    if (m_pTimedMessageBox != nullptr) {
        ModalMessageBox::Delete(m_pTimedMessageBox);
    }
    CloseTransientWindows();
    if (m_pBuffCancelBox != nullptr) {
        ModalMessageBox::Delete(m_pBuffCancelBox);
    }
    m_CountdownImage.Release();
    m_WorldNameImage.Release();
}

void CWindowManager::BringToFront(CWindow* window) {
    if (window == nullptr || window->m_nZIndex == 0) {
        return;
    }
    bool found = false;
    for (CWindow* entry : m_ZOrder) {
        found = found || entry == window;
    }
    const int32_t z = window->m_nZIndex;
    // A window whose index does not hold it is not ours to move.
    if (!found || z < 0 || z >= kTableSize || m_ZOrder[static_cast<size_t>(z)] != window) {
        return;
    }
    for (int32_t k = z - 1; k >= 0; --k) {
        CWindow* moved = m_ZOrder[static_cast<size_t>(k)];
        m_ZOrder[static_cast<size_t>(k + 1)] = moved;
        if (moved != nullptr) {
            moved->m_nZIndex = k + 1;
        }
    }
    m_ZOrder[0] = window;
    window->m_nZIndex = 0;
}

void CWindowManager::CloseTransientWindows() {
    if (m_pUnionNoticeBox != nullptr) {
        ModalMessageBox::Delete(m_pUnionNoticeBox);
    }
    m_pInspect.reset();
    for (auto& prompt : m_pPrompts) {
        prompt.reset();
    }
    DeleteNoticed(m_pTrade, kNoticeTrade);
    m_pGift.reset();
    m_pAreaPrompt.reset();
    DeleteNoticed(m_pSelfShop, kNoticeOwnShop);
    DeleteNoticed(m_pSelfShopView, kNoticeOwnShop);
    m_pSavePos.reset();
    m_pTownMoveScroll.reset();
    m_pChgSex.reset();
    m_pPointShop.reset();
    m_pItemBoxTest.reset();
    if (const auto& clear = GetLobbyHooks().clearAuctionLists) {
        clear();
    }
    DeleteNoticed(m_pDyeing, kNoticeDyeing);
    DeleteNoticed(m_pChaoticSquare, kNoticeFusion);
    if (m_pNpcDialogue) {
        m_pNpcDialogue->DeleteServiceWindow();
        m_pNpcDialogue->Close();
        m_pNpcDialogue->m_nFlags &= ~1u;
        m_pNpcDialogue->m_nServiceType = 0;
    }
    g_Cursor.m_nKind = kCursorNormal;
}

void CWindowManager::DeliverSlotNotices() {
    ::DeliverSlotNotices(m_NoticeTable);
}

void CWindowManager::CloseInventory() {
    CSheetItem* inventory = m_pSheetItem.get();
    if (inventory == nullptr || inventory->m_bShown == 0) {
        return;
    }
    for (CWindow* entry : m_ZOrder) {
        if (entry == inventory) {
            inventory->m_bShown = 0;
            inventory->ReleaseResources();
            return;
        }
    }
}

void CWindowManager::UpdateMapWindowsForZone(uint16_t zone) {
    if (m_pRader) {
        m_pRader->SetZone(zone);
    }
    if (m_pMapBoard) {
        m_pMapBoard->SetZone(zone);
    }
    if (m_pWarMiniMap) {
        m_pWarMiniMap->SetZone(zone);
    }
    // The set skills bound to a tactics zone end with the zone.
    std::vector<unsigned long> gone;
    for (const auto& [key, record] : g_GameData.m_SetSkills) {
        if (record == nullptr) {
            continue;
        }
        const SKILL_INFO* info = g_GameData.m_DataFile.GetSkillInfo(record->skillId, record->level);
        if (info != nullptr && info->tacticzonebound == 2) {
            gone.push_back(key);
        }
    }
    for (unsigned long key : gone) {
        g_GameData.m_SetSkills.Erase(key);
    }
}

void CWindowManager::OnLevelUp() {
    if (!m_pTutorial) {
        m_pTutorial = Make<CTutorial>(WindowClass::Tutorial, 4);
    }
    if (!m_pSheetStatus) {
        m_pSheetStatus = Make<CSheetStatus>(WindowClass::SheetStatus);
    }
}

void CWindowManager::ReleaseFocusedWindow() {
    // Only a text field holds the keyboard among the manager's windows: it lets go.
    g_bTextInputActive = 0;
}

int32_t CWindowManager::SceneSubState() {
    return InGameTransition;
}

bool CWindowManager::ShopUnderMouse(int32_t x, int32_t y) {
    return m_pShop && m_pShop->UnderMouse(x, y);
}

bool CWindowManager::ShopShown() {
    return m_pShop && m_pShop->m_bShown != 0;
}

bool CWindowManager::DialogueWindowShown() {
    return m_pNpcDialogue && m_pNpcDialogue->m_bShown != 0;
}

void CWindowManager::OpenDialogueWindow() {
    if (m_pNpcDialogue) {
        m_pNpcDialogue->m_bShown = 1;
    }
}

void CWindowManager::SetPartyRow(int32_t row) {
    if (m_pPartyMiniBar) {
        m_pPartyMiniBar->m_nSelected = row;
    }
}

int32_t CWindowManager::FindGateGroup(uint8_t npcType, uint16_t typeId) {
    const CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    return dungeon != nullptr ? dungeon->FindGateGroup(npcType, typeId) : -1;
}

void CWindowManager::OpenGateDialog(int32_t group, uint32_t npcId) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OpenEnterDialog(group, npcId);
    }
}

CWindowManager* WindowManager() {
    return dynamic_cast<CWindowManager*>(GameWindowManager());
}

void InstallWindowManager() {
    SetGameWindowManagerFactory([]() -> std::unique_ptr<IGameWindowManager> {
        auto manager = std::make_unique<CWindowManager>();
        SetWorldWindows(manager.get());
        return manager;
    });
}
