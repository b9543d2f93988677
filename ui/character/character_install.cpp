// The character area's windows: the sheets, the minibars and quick slots, and the character
// services of the NPC dialogue, with the hooks through which the handlers reach them.

#include "ui/character/character_install.h"

#include <memory>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "ui/character/casting_bar.h"
#include "ui/character/exp_bar.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"
#include "ui/character/level_and_death_container.h"
#include "ui/character/party_mini_bar.h"
#include "ui/character/priest.h"
#include "ui/character/quick_potion_slot.h"
#include "ui/character/quick_slot.h"
#include "ui/character/revolver_slot.h"
#include "ui/character/sheet_creators.h"
#include "ui/character/sheet_status.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/character/slot_effect.h"
#include "ui/character/status_info_bar.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_service_table.h"
#include "world/world_mgr.h"

namespace {

// The minibars: the own status bar, the bottom bar, the casting bar, the target bar and the
// party frames; a scout answer opens the target bar's scout panel.
void InstallMiniBars() {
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
        if (auto* bar = dynamic_cast<CStatusInfoBar*>(windows->Find(WindowClass::StatusInfoBar))) {
            bar->OnOpen();
        }
    };
}

// Quick slots: the three main bars, the potion slots, the revolver and the slot highlights; a
// skill the server confirms moves the revolver's ring on.
void InstallQuickSlots() {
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
                                 ? dynamic_cast<CRevolverSlotWindow*>(
                                       windows->Find<CRevolverSlot>(WindowClass::RevolverSlot))
                                 : nullptr) {
            revolver->AdvanceCurrent();
        }
    };
}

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
        if (windows != nullptr && windows->Find<CSheetStatus>(WindowClass::SheetStatus) &&
            windows->Find<CSheetStatus>(WindowClass::SheetStatus)->m_bShown == 0) {
            PushSlotNotice(0, CSheetStatusWindow::kNoticeOpen, 0, 0, 0, 0);
        }
    };
}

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

void InstallCharacterArea() {
    InstallMiniBars();
    InstallQuickSlots();
    InstallCharacterSheets();
    InstallCharacterServiceWindows();
}
