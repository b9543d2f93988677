/*
 * Builds the fixed set of in-world windows, arranges them and tears them down. The class-indexed
 * array m_Windows owns the windows, while the z-order table and the notice table hold plain
 * pointers into it, so a window that is deleted must also leave the tables. Construction makes the
 * windows first and then looks them up by class to fill both tables. Later calls reorder the
 * z-order table, close on-demand windows and pass zone, shop, dialogue and dungeon requests to
 * whichever window is present. A factory registered at start-up creates the manager and makes it
 * the one the world's input asks.
 */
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

// Makes a window without holding it. The quick-slot bars need this, because the class that picks
// their creator differs from the class they are held under.
template <class T>
std::unique_ptr<T> Make(WindowClass cls, int32_t argument = 0) {
    return CWindowCreators::Get().CreateAs<T>(cls, argument);
}

}  // namespace

// The function-local static is constructed on the first call, so start-up code may fill the hooks
// without depending on the order in which globals are initialised.
WindowManagerHooks& GetWindowManagerHooks() {
    static WindowManagerHooks hooks;
    return hooks;
}

// The order matters: OpenNoticeWindow sets m_nMinuteTick, which the next two lines copy, and
// PlaceInTables finds only windows that CreateWindows has already made.
CWindowManager::CWindowManager() {
    OpenNoticeWindow();
    // The world clock and the seconds timer start from the same reading as the minute timer, not
    // from zero, so time before this manager existed is not counted.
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
    // An empty value counts as shown. The comparison is case-sensitive, so "true" in lower case
    // hides the notice.
    if (shown.empty() || shown == "TRUE") {
        MakeWindow<CNotice>(WindowClass::Notice);
    }
}

// A creator may give no window, in which case the class stays empty and Find returns null. Nothing
// is checked here, so code that looks a window up later has to test for null.
void CWindowManager::CreateWindows() {
    MakeWindow<CNpc_Communication>(WindowClass::NpcCommunication);
    MakeWindow<CGuildRankMini>(WindowClass::GuildRankMini);
    MakeWindow<CSheetStatus>(WindowClass::SheetStatus);
    MakeWindow<CSheetItem>(WindowClass::SheetItem);
    MakeWindow<CSheetSkill>(WindowClass::SheetSkill);
    MakeWindow<CSkillTree>(WindowClass::SkillTree);
    MakeWindow<CSheetSub>(WindowClass::SheetSub);
    MakeWindow<CSheetQuest>(WindowClass::SheetQuest);
    MakeWindow<CSheetGuild>(WindowClass::SheetGuild);
    MakeWindow<CSheetEvent>(WindowClass::SheetEvent);
    MakeWindow<CSheetMailBox>(WindowClass::SheetMailBox);
    MakeWindow<CSheetoption_V2>(WindowClass::SheetOption);
    MakeWindow<CWarModeChooser>(WindowClass::WarMode);
    MakeWindow(WindowClass::StatusMiniBar);
    MakeWindow(WindowClass::StatusInfoBar);
    MakeWindow<CChat>(WindowClass::Chat);
    for (size_t bar = 0; bar < kQuickSlotBars; ++bar) {
        // MakeWindow would hold all three bars under QuickSlot, each one deleting the bar before
        // it. Making and holding are therefore separate steps: bar 2 is made with argument 2 and
        // held as QuickSlotBar2.
        HoldWindow(QuickSlotClass(bar),
                   Make<CQuickSlot>(WindowClass::QuickSlot, static_cast<int32_t>(bar)));
    }
    MakeWindow<CRevolverSlot>(WindowClass::RevolverSlot);
    MakeWindow<CQuickPotionSlot>(WindowClass::QuickPotionSlot);
    MakeWindow(WindowClass::CombineQuickSlot);
    MakeWindow(WindowClass::CombineQuickPotionSlot);
    MakeWindow(WindowClass::CombineActionBtn);
    MakeWindow<CRader>(WindowClass::Rader);
    MakeWindow<CMapBoard>(WindowClass::MapBoard);
    MakeWindow<CExp>(WindowClass::Exp);
    MakeWindow<CUnionPartySet>(WindowClass::UnionPartySet);
    MakeWindow<CUnionPartyGroup>(WindowClass::UnionPartyGroup);
    MakeWindow<CUnionPartyWhole>(WindowClass::UnionPartyWhole);
    MakeWindow(WindowClass::AttackAlert);
    MakeWindow(WindowClass::ItemDetailedView);
    MakeWindow(WindowClass::SlotEffect);
    MakeWindow<CWarPvpResult>(WindowClass::WarPvpResult);
    MakeWindow(WindowClass::GuideUI);
    MakeWindow<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix);
    MakeWindow<CConvertGeneExp>(WindowClass::ConvertGeneExp);
    MakeWindow<CDyeing>(WindowClass::Dyeing);
    MakeWindow<CChaoticSquare>(WindowClass::ChaoticSquare);
    MakeWindow(WindowClass::CastingBar);
    // Bars 1 and 2 show when the bar before them says so.
    for (size_t bar = 1; bar < kQuickSlotBars; ++bar) {
        // Bar 1 takes its flag from bar 0 and bar 2 from bar 1. The source is m_NextBarShown, not
        // the previous bar's own m_bShown. If either bar of a pair is missing, the later bar's
        // flag is left alone.
        if (QuickSlotBar(bar) && QuickSlotBar(bar - 1)) {
            QuickSlotBar(bar)->m_bShown = QuickSlotBar(bar - 1)->m_NextBarShown;
        }
    }
}

// Fills the z-order table at fixed indices, stamps each window with its index, then derives the
// notice table from it. Indices that get no window stay null, and code walking the tables has to
// skip them.
void CWindowManager::PlaceInTables() {
    m_ZOrder.fill(nullptr);
    // The index is not checked, so z must lie in 0 to 62. A null window is accepted and leaves a
    // gap.
    const auto place = [this](CWindow* window, int z) {
        m_ZOrder[static_cast<size_t>(z)] = window;
    };
    place(Find<CSheetStatus>(WindowClass::SheetStatus), 0);
    place(Find<CSheetItem>(WindowClass::SheetItem), 1);
    place(Find<CSheetSkill>(WindowClass::SheetSkill), 2);
    place(Find<CSkillTree>(WindowClass::SkillTree), 3);
    place(Find<CSheetSub>(WindowClass::SheetSub), 4);
    place(Find<CSheetQuest>(WindowClass::SheetQuest), 5);
    place(Find<CSheetGuild>(WindowClass::SheetGuild), 6);
    place(Find<CSheetMailBox>(WindowClass::SheetMailBox), 7);
    place(Find<CSheetEvent>(WindowClass::SheetEvent), 8);
    place(Find<CSheetoption_V2>(WindowClass::SheetOption), 9);
    place(Find<CMapBoard>(WindowClass::MapBoard), 10);
    place(QuickSlotBar(0), 11);
    place(QuickSlotBar(1), 12);
    place(QuickSlotBar(2), 13);
    place(Find(WindowClass::CombineQuickSlot), 14);
    place(Find(WindowClass::CombineQuickPotionSlot), 15);
    place(Find(WindowClass::StatusMiniBar), 16);
    place(Find(WindowClass::StatusInfoBar), 17);
    place(Find<CRader>(WindowClass::Rader), 18);
    place(Find<CChat>(WindowClass::Chat), 19);
    place(Find<CExp>(WindowClass::Exp), 20);
    place(Find<CUnionPartySet>(WindowClass::UnionPartySet), 21);
    place(Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup), 22);
    place(Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole), 23);
    place(Find<CRevolverSlot>(WindowClass::RevolverSlot), 24);
    place(Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot), 25);
    place(Find(WindowClass::AttackAlert), 26);
    place(Find<CWarPvpResult>(WindowClass::WarPvpResult), 45);
    place(Find(WindowClass::GuideUI), 46);
    place(Find(WindowClass::CombineActionBtn), 55);
    place(Find(WindowClass::CastingBar), 59);
    place(Find<CWarModeChooser>(WindowClass::WarMode), 61);
    // The enchanting windows and the shop are made here, each placed when made; all but the
    // help start hidden.
    place(MakeWindow(WindowClass::EnchantHelpUI), 30);
    // Hides the window before it is placed. When the creator gives none, null is placed and the
    // index stays a gap.
    const auto hidden = [&](WindowClass cls, int z) {
        CWindow* window = MakeWindow(cls);
        if (window != nullptr) {
            window->m_bShown = 0;
        }
        place(window, z);
    };
    hidden(WindowClass::Gem, 29);
    hidden(WindowClass::ItemRemodeling, 27);
    hidden(WindowClass::Rapisian, 28);
    hidden(WindowClass::ItemRemodelingRandOptionSelection, 31);
    MakeWindow<CShop>(WindowClass::Shop);
    if (Find<CShop>(WindowClass::Shop)) {
        Find<CShop>(WindowClass::Shop)->m_bShown = 0;
    }
    place(Find<CShop>(WindowClass::Shop), 32);
    // Runs after the last placement, because BringToFront moves a window only if the table holds
    // it at the index stored in the window itself.
    for (size_t z = 0; z < m_ZOrder.size(); ++z) {
        if (m_ZOrder[z] != nullptr) {
            m_ZOrder[z]->m_nZIndex = static_cast<int32_t>(z);
        }
    }

    m_NoticeTable.fill(nullptr);
    // Every window of the z-order table takes the notices of its index, except the combined bars.
    for (size_t z = 0; z < m_ZOrder.size(); ++z) {
        // This is a one-time copy. BringToFront later changes only the z-order table, so notice
        // ids stay fixed: the item sheet keeps id 1 even after it is raised to z index 0.
        m_NoticeTable[z] = m_ZOrder[z];
    }
    // The windows at 14, 15, 55 and 59 keep their z-order place but take no notices under those
    // ids.
    m_NoticeTable[14] = nullptr;
    m_NoticeTable[15] = nullptr;
    m_NoticeTable[55] = nullptr;
    m_NoticeTable[59] = nullptr;
    // The ids from here on belong to windows without a z-order place, so BringToFront leaves these
    // windows where they are. The ids were still null after the copy, so no window loses its
    // entry.
    m_NoticeTable[37] = Find(WindowClass::ItemDetailedView);
    m_NoticeTable[44] = Find(WindowClass::SlotEffect);
    m_NoticeTable[47] = Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix);
    m_NoticeTable[51] = Find<CConvertGeneExp>(WindowClass::ConvertGeneExp);
    m_NoticeTable[kNoticeDyeing] = Find<CDyeing>(WindowClass::Dyeing);
    m_NoticeTable[kNoticeFusion] = Find<CChaoticSquare>(WindowClass::ChaoticSquare);
    m_NoticeTable[62] = Find<CNpc_Communication>(WindowClass::NpcCommunication);
}

CWindowManager::~CWindowManager() {
    // The factory registers a new manager as soon as it is built. If that happens before the old
    // one is destroyed, this test keeps the old one from unregistering its successor.
    if (&WorldWindows() == this) {
        SetWorldWindows(nullptr);
    }
    ReleaseFrameImages();
    ReleaseIconImages();
    ReleaseNewsTickerIcons();
    ReleaseBuffEffect();
    // The tables go first so that they hold no pointers to windows deleted below. DeleteNoticed
    // copes with the empty entries and simply deletes the window.
    m_ZOrder.fill(nullptr);
    m_NoticeTable.fill(nullptr);
    // Every window goes through its own destructor once; the unique pointers do the rest in
    // reverse order of declaration after the transient windows are closed.
    if (m_pTimedMessageBox != nullptr) {
        ModalMessageBox::Delete(m_pTimedMessageBox);
    }
    CloseTransientWindows();
    // The message boxes are held by raw pointers, which member destruction would not free. The
    // union notice box is the third of them, and CloseTransientWindows has already dealt with it.
    if (m_pBuffCancelBox != nullptr) {
        ModalMessageBox::Delete(m_pBuffCancelBox);
    }
    m_CountdownImage.Release();
    m_WorldNameImage.Release();
}

// Moves the window to index 0 and shifts the entries before it back by one, gaps included. Raising
// D in {A, B, null, D} gives {D, A, B, null}; entries behind the window's old place do not move.
void CWindowManager::BringToFront(CWindow* window) {
    if (window == nullptr || window->m_nZIndex == 0) {
        return;
    }
    bool found = false;
    for (CWindow* entry : m_ZOrder) {
        found = found || entry == window;
    }
    // The tests below run left to right, with the range before the table access, so an index
    // outside 0 to 62 is never used to read the table.
    const int32_t z = window->m_nZIndex;
    // A window whose index does not hold it is not ours to move.
    if (!found || z < 0 || z >= kTableSize || m_ZOrder[static_cast<size_t>(z)] != window) {
        return;
    }
    // Walks from the window's old place towards the front, so each entry is copied into a cell
    // whose content has already been moved. Walking the other way would overwrite entries before
    // they were saved.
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

// Also called by the destructor. Dyeing and ChaoticSquare are made at construction but deleted
// here, so afterwards Find returns null for them until they are made again. The NPC dialogue is
// only closed and reset, and its window object stays.
void CWindowManager::CloseTransientWindows() {
    if (m_pUnionNoticeBox != nullptr) {
        ModalMessageBox::Delete(m_pUnionNoticeBox);
    }
    DeleteWindow(WindowClass::CharItemInfo);
    for (auto& prompt : m_pPrompts) {
        prompt.reset();
    }
    DeleteNoticed(WindowClass::Trade, kNoticeTrade);
    DeleteWindow(WindowClass::Gift);
    m_pAreaPrompt.reset();
    // Both shop windows use id 39. If the view window holds the id, the first call leaves the
    // entry alone and the second one clears it.
    DeleteNoticed(WindowClass::SelfShop, kNoticeOwnShop);
    DeleteNoticed(WindowClass::SelfShopView, kNoticeOwnShop);
    DeleteWindow(WindowClass::SavePos);
    DeleteWindow(WindowClass::TownMoveScroll);
    DeleteWindow(WindowClass::CharacterChgSex);
    DeleteWindow(WindowClass::PointShop);
    DeleteWindow(WindowClass::ItemBoxTest);
    // The hook is optional and is skipped while unset.
    if (const auto& clear = GetLobbyHooks().clearAuctionLists) {
        clear();
    }
    DeleteNoticed(WindowClass::Dyeing, kNoticeDyeing);
    DeleteNoticed(WindowClass::ChaoticSquare, kNoticeFusion);
    if (Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->DeleteServiceWindow();
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->Close();
        // Clears only the lowest bit and keeps the other flags, so 5 becomes 4.
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nFlags &= ~1u;
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType = 0;
    }
    g_Cursor.m_nKind = kCursorNormal;
}

// The entry is a reference, so setting it to null changes the table itself. The comparison has to
// come before the deletion: afterwards Find returns null, no longer matches, and the table would
// keep a pointer to a deleted window. The notice id must lie in 0 to 62.
void CWindowManager::DeleteNoticed(WindowClass cls, int notice) {
    CWindow*& entry = m_NoticeTable[static_cast<size_t>(notice)];
    if (entry != nullptr && entry == Find(cls)) {
        entry = nullptr;
    }
    DeleteWindow(cls);
}

void CWindowManager::DeliverSlotNotices() {
    ::DeliverSlotNotices(m_NoticeTable);
}

void CWindowManager::CloseInventory() {
    CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    if (inventory == nullptr || inventory->m_bShown == 0) {
        return;
    }
    // The inventory is hidden and its resources are released only if the z-order table holds it.
    // The window object itself is kept, so it can be shown again.
    for (CWindow* entry : m_ZOrder) {
        if (entry == inventory) {
            inventory->m_bShown = 0;
            inventory->ReleaseResources();
            return;
        }
    }
}

// Passes the zone to those map windows that exist; the war mini map is not among the windows made
// at construction. The skill clean-up does not look at the zone number, so it runs the same way
// for each call.
void CWindowManager::UpdateMapWindowsForZone(uint16_t zone) {
    if (Find<CRader>(WindowClass::Rader)) {
        Find<CRader>(WindowClass::Rader)->SetZone(zone);
    }
    if (Find<CMapBoard>(WindowClass::MapBoard)) {
        Find<CMapBoard>(WindowClass::MapBoard)->SetZone(zone);
    }
    if (Find<CWarMiniMap>(WindowClass::WarMiniMap)) {
        Find<CWarMiniMap>(WindowClass::WarMiniMap)->SetZone(zone);
    }
    // The set skills bound to a tactics zone end with the zone.
    std::vector<unsigned long> gone;
    for (const auto& [key, record] : g_GameData.m_SetSkills) {
        if (record == nullptr) {
            continue;
        }
        const SKILL_INFO* info = g_GameData.m_DataFile.GetSkillInfo(record->skillId, record->level);
        // A record whose skill is not found in the data file is kept, as is one whose
        // tacticzonebound is anything other than 2.
        if (info != nullptr && info->tacticzonebound == 2) {
            gone.push_back(key);
        }
    }
    // Keys are collected first and erased here, because erasing inside the loop above would change
    // the container while it is being walked.
    for (unsigned long key : gone) {
        g_GameData.m_SetSkills.Erase(key);
    }
}

// Makes only what is missing. A tutorial window that already exists is kept as it is, and the
// argument 4 reaches only a newly made one.
void CWindowManager::OnLevelUp() {
    if (!Find<CTutorial>(WindowClass::Tutorial)) {
        MakeWindow<CTutorial>(WindowClass::Tutorial, 4);
    }
    if (!Find<CSheetStatus>(WindowClass::SheetStatus)) {
        MakeWindow<CSheetStatus>(WindowClass::SheetStatus);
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
    return Find<CShop>(WindowClass::Shop) && Find<CShop>(WindowClass::Shop)->UnderMouse(x, y);
}

bool CWindowManager::ShopShown() {
    return Find<CShop>(WindowClass::Shop) && Find<CShop>(WindowClass::Shop)->m_bShown != 0;
}

bool CWindowManager::DialogueWindowShown() {
    return Find<CNpc_Communication>(WindowClass::NpcCommunication) &&
           Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_bShown != 0;
}

// Sets the shown flag and nothing else: the window is neither made nor raised here.
void CWindowManager::OpenDialogueWindow() {
    if (Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_bShown = 1;
    }
}

// Without a party bar the row is dropped, not remembered for a bar made later.
void CWindowManager::SetPartyRow(int32_t row) {
    if (Find<CPartyBar>(WindowClass::PartyMiniBar)) {
        Find<CPartyBar>(WindowClass::PartyMiniBar)->m_nSelected = row;
    }
}

// Returns -1 when there is no dungeon container to ask.
int32_t CWindowManager::FindGateGroup(uint8_t npcType, uint16_t typeId) {
    const CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer();
    return dungeon != nullptr ? dungeon->FindGateGroup(npcType, typeId) : -1;
}

void CWindowManager::OpenGateDialog(int32_t group, uint32_t npcId) {
    if (CUI_InfiniteCompContainer* dungeon = FindInfiniteDungeonContainer()) {
        dungeon->OpenEnterDialog(group, npcId);
    }
}

// The cast yields null both for an empty cell and for a manager of another class, so callers must
// test the result.
CWindowManager* WindowManager() {
    return dynamic_cast<CWindowManager*>(GameWindowManager());
}

// Only registers the factory; a manager is built each time the factory is called.
void InstallWindowManager() {
    SetGameWindowManagerFactory([]() -> std::unique_ptr<IGameWindowManager> {
        auto manager = std::make_unique<CWindowManager>();
        // Registered only after the constructor has finished, so the world never reaches a
        // half-built manager through this pointer. The pointer does not own the manager: the
        // caller receives ownership, and the destructor withdraws the registration.
        SetWorldWindows(manager.get());
        return manager;
    });
}
