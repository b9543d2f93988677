/*
 * Lets the player spend a town-move scroll by picking a region on the world map, then a town on
 * that region's local map, then confirming. BindViews loads the scroll table, finds the views and
 * attaches listeners, which pass mouse events on to OpenRegion, PickTown and ConfirmMove.
 * SelectScroll and TakeScroll must have named the scroll and its bag and slot before a town can be
 * picked. The selection is shared by all these steps, with -1 for a value not yet chosen.
 * OnMoveAnswer closes the window on success, and ResetSelection returns it to its starting state.
 */
#include "ui/map/town_move_container.h"

#include <cstdio>
#include <string>

#include "app/render/cursor.h"
#include "app/settings/country.h"
#include "net/requests/world_requests.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_box.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/view_find.h"
#include "ui/map/world_map_config.h"

namespace {

constexpr const char* kContainerName = "GeneralMoveTown_Container";
constexpr const char* kMiniMapFolder = "data/interface/MiniMap";
constexpr const char* kMiniMapTextFolder = "data/interface/MiniMap/Text";
constexpr int32_t kMsgWorldTitle = 5424;
constexpr int32_t kMsgMoved = 13130;
constexpr int32_t kMsgRefused = 13131;
constexpr int32_t kMsgRefusedBusy = 13132;
constexpr int32_t kMsgConfirmTown = 13133;
constexpr int32_t kMsgNoTownThere = 13134;
constexpr int32_t kAnswerChat = 5;
constexpr int32_t kBoxKind = 1;
constexpr float kTitleWidth = 512.0f;
constexpr float kTitleHeight = 64.0f;

// Attaches the listener to the view (when there is one); the view then holds it.
void Listen(CUI_View* view, CUI_MouseEventListener* listener) {
    if (view != nullptr) {
        view->SetMouseListener(listener);
    }
    // Gives up the creator's reference whether or not a view took the listener, so a caller must
    // pass a fresh one and not use it afterwards.
    listener->Release();
}

// The message with its first "%s" standing for the name; other characters stay as they are.
std::string WithName(const char* message, const char* name) {
    std::string text = message != nullptr ? message : "";
    const size_t at = text.find("%s");
    if (at != std::string::npos) {
        // Plain replacement instead of printf formatting, so another percent sign in the message
        // is not read as a format: "Go to %s?" with Alpha gives "Go to Alpha?".
        text.replace(at, 2, name != nullptr ? name : "");
    }
    return text;
}

}  // namespace

// ---- Listeners ----

void RootViewMoveCommand::OnLeftDown(CUI_View* view) {
    // The drag starts on a child view but has to move the whole window, so the root takes its
    // place; it is kept for drag events that come without a view.
    m_pRoot = view != nullptr ? view->GetRootView() : nullptr;
    ViewMoveCommand::OnLeftDown(m_pRoot);
}

void RootViewMoveCommand::OnDrag(CUI_View* view) {
    ViewMoveCommand::OnDrag(view != nullptr ? view->GetRootView() : m_pRoot);
}

int32_t CloseTownMoveContainerListener::OnClick(CUI_View* /*view*/) {
    // Cleared before hiding, so the next use starts on the world map without the old scroll.
    m_pOwner->ResetSelection();
    m_pOwner->SetVisible(0);
    return 1;
}

void WorldMapInterListener::OnMouseEnter(CUI_View* view) {
    // One listener serves all the region buttons, so this flag covers them together: while a title
    // is up, entering another region does nothing until a leave event clears it.
    if (view == nullptr || m_bTitleShown || m_pOwner->TitleView(view->m_nTag) == nullptr) {
        return;
    }
    m_pOwner->ShowRegionTitle(view->m_nTag);
    m_bTitleShown = true;
}

void WorldMapInterListener::OnMouseLeave(CUI_View* view) {
    if (view == nullptr) {
        return;
    }
    if (m_bTitleShown) {
        m_pOwner->HideRegionTitle(view->m_nTag);
        m_bTitleShown = false;
    }
}

int32_t WorldMapInterListener::OnClick(CUI_View* view) {
    if (view != nullptr) {
        // The tag is the region's map number, set in BuildWorldMap.
        m_pOwner->OpenRegion(view->m_nTag);
    }
    return 1;
}

int32_t LocalMapListener::OnRightClick(CUI_View* /*view*/) {
    m_pOwner->BackToWorldMap();
    return 1;
}

int32_t LocalMapListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->PickTown();
    return 1;
}

void MoveTownOkListener::OnOk(CUI_View* /*view*/) {
    if (m_pOwner != nullptr) {
        m_pOwner->ConfirmMove();
    }
}

// ---- The window ----

CUI_TownMoveScroll::~CUI_TownMoveScroll() {
    if (m_pOkListener != nullptr) {
        // Has to come before Release, after which this pointer may no longer be valid.
        m_pOkListener->Forget();
        m_pOkListener->Release();
    }
}

bool CUI_TownMoveScroll::LoadTownData() {
    if (ReadTownMoveData(m_Scrolls) == TownMoveDataResult::Read) {
        return true;
    }
    const std::string text =
        std::string("Open Xml File GENERAL TOWN-MOVE INFO Failed! [") + kTownMoveDataFile + "]";
    plat::ShowMessageBox(MainWindowHandle(), text, "GENERAL TOWN-MOVE INFO WRONG!!",
                         plat::message_box::Ok);
    return false;
}

CUI_View* CUI_TownMoveScroll::BindViews() {
    CUI_View* root = RootView();
    // Hidden first: without its scrolls the window binds nothing and is never shown.
    SetVisible(0);
    if (!LoadTownData()) {
        return root;
    }
    // Views are looked up by these exact names, spelling included; a tidied name here would no
    // longer match the layout's view.
    Listen(FindViewAs<CUI_View>(root, "Backgrond_Top"), new RootViewMoveCommand());
    Listen(FindViewAs<CUI_View>(root, "Close_Button"), new CloseTownMoveContainerListener(this));
    // Must be set before BuildWorldMap, which adds the region buttons to this view and does
    // nothing when it is null.
    m_pWorldMap = FindViewAs<CUI_View>(root, "World_Map");
    BuildWorldMap();
    m_pLocalMap = FindViewAs<CUI_View>(root, "Local_Map");
    Listen(m_pLocalMap, new LocalMapListener(this));
    m_pLocalMapText = FindViewAs<CUI_View>(root, "Local_Map_Text");
    m_pTransable = FindViewAs<CUI_View>(root, "World_Map_Transable");
    m_pMapTitle = FindViewAs<CUI_TextView>(root, "Map_Title");
    ResetTitle();
    UI_Manager* manager = UI_Manager::Existing();
    // One listener serves every confirmation box; the window holds its own reference until the
    // destructor.
    m_pOkListener =
        new MoveTownOkListener(manager != nullptr ? manager->GetMessageBox() : nullptr, this);
    m_bWorldMapMode = 1;
    m_nChosenScrollId = m_nLocalMapId = m_nScrollIndex = m_nChosenTownId = m_nBag = m_nSlot = -1;
    m_bBound = true;
    return root;
}

void CUI_TownMoveScroll::BuildWorldMap() {
    if (m_pWorldMap == nullptr) {
        return;
    }
    WorldMapConfig config;
    if (!LoadWorldMapConfig(config)) {
        return;
    }
    auto* listener = new WorldMapInterListener(this);
    for (const WORLD_MAP_ZONE& zone : config.zones) {
        const int32_t n = zone.mapNum;
        char name[48];
        char file[48];
        std::snprintf(name, sizeof name, "WorldMap_%d", n);
        std::snprintf(file, sizeof file, "wm_e%d.tga", n);
        // Only the corner is known here; width and height follow from the loaded image in SetSize
        // below.
        const UI_RECT at{static_cast<float>(zone.imageX), static_cast<float>(zone.imageY), 0, 0};
        auto* button = new CUI_Button(at, kMiniMapFolder, file, name);
        button->SetSize(static_cast<int32_t>(button->m_Image.width),
                        static_cast<int32_t>(button->m_Image.height), 1);
        // The click area: from the click corner, as wide and high as measured from the image.
        button->m_Collision = {static_cast<float>(zone.clickLeft - zone.imageX),
                               static_cast<float>(zone.clickTop - zone.imageY),
                               static_cast<float>(zone.clickRight - zone.imageX),
                               static_cast<float>(zone.clickBottom - zone.imageY)};
        button->m_nTag = n;
        button->SetMouseListener(listener);
        // A result of 0 means the parent did not take the button, so it is still ours to delete.
        // The region then gets no title and no country entry either.
        if (m_pWorldMap->AddChild(button, 0) == 0) {
            delete button;
            continue;
        }
        std::snprintf(name, sizeof name, "WorldMapTitle_%d", n);
        std::snprintf(file, sizeof file, "wm_f%d.tga", n);
        auto* title = new CUI_View(kMiniMapFolder, file, UI_RECT{0, 0, kTitleWidth, kTitleHeight},
                                   UI_UV{}, name);
        title->m_bVisible = 0;
        if (m_pWorldMap->AddChild(title, 0) == 0) {
            delete title;
        } else {
            m_TitleViews[n] = title;
        }
        // Recorded even when the title could not be added, because OpenRegion needs the country to
        // decide who may enter.
        m_RegionCountries[n] = zone.country;
    }
    listener->Release();
}

CUI_View* CUI_TownMoveScroll::TitleView(int32_t mapNum) const {
    const auto it = m_TitleViews.find(mapNum);
    return it != m_TitleViews.end() ? it->second : nullptr;
}

bool CUI_TownMoveScroll::SelectScroll(uint8_t type, uint8_t typeId) {
    // The first scroll chosen stays until ResetSelection: a later call with another type returns
    // true and changes nothing. False means the type is not in the loaded table.
    if (m_nScrollIndex != -1) {
        return true;
    }
    const int32_t index = FindTownMoveScroll(m_Scrolls, type, typeId);
    if (index < 0) {
        return false;
    }
    m_nScrollIndex = index;
    return true;
}

void CUI_TownMoveScroll::TakeScroll(uint8_t bag, uint8_t slot) {
    m_nBag = bag;
    m_nSlot = slot;
}

void CUI_TownMoveScroll::ResetSelection() {
    m_bWorldMapMode = 1;
    m_nChosenScrollId = m_nLocalMapId = m_nScrollIndex = m_nChosenTownId = m_nBag = m_nSlot = -1;
    ResetTitle();
    SetViewShown(m_pWorldMap, true);
    SetViewShown(m_pLocalMap, false);
    SetViewShown(m_pLocalMapText, false);
}

void CUI_TownMoveScroll::SetTitleText(const char* text) {
    if (m_pMapTitle == nullptr) {
        return;
    }
    m_pMapTitle->SetText(text);
    if (text != nullptr && text[0] != '\0') {
        m_pMapTitle->SetSize(m_pMapTitle->m_nMaxLineWidth + 3, m_pMapTitle->m_nTextHeight + 2, 1);
    }
}

void CUI_TownMoveScroll::ResetTitle() {
    SetTitleText(GetMsg(kMsgWorldTitle));
}

void CUI_TownMoveScroll::SetMapTitle(int32_t mapNum) {
    const std::string name = g_GameData.GetMapName(static_cast<uint32_t>(mapNum));
    SetTitleText(name.c_str());
}

// Handles the answer to ConfirmMove's request. Only 1 resets and hides the window; after 0 or 2
// the selection stays, so the player can try again, and other values are ignored.
void CUI_TownMoveScroll::OnMoveAnswer(uint8_t result) {
    switch (result) {
        case 0:
            AddSystemChatLine(kMsgRefused, kAnswerChat, kAnswerChat);
            break;
        case 1:
            ResetSelection();
            SetVisible(0);
            AddSystemChatLine(kMsgMoved, kAnswerChat, kAnswerChat);
            break;
        case 2:
            AddSystemChatLine(kMsgRefusedBusy, kAnswerChat, kAnswerChat);
            break;
        default:
            break;
    }
}

void CUI_TownMoveScroll::ShowRegionTitle(int32_t mapNum) {
    for (auto& [map, title] : m_TitleViews) {
        title->m_bVisible = 0;
    }
    SetViewShown(TitleView(mapNum), true);
}

void CUI_TownMoveScroll::HideRegionTitle(int32_t mapNum) {
    SetViewShown(TitleView(mapNum), false);
    // OpenRegion shows this view when it refuses a region; leaving the region takes it down again.
    if (m_pTransable != nullptr && m_pTransable->m_bVisible != 0) {
        m_pTransable->m_bVisible = 0;
    }
}

void CUI_TownMoveScroll::OpenRegion(int32_t mapNum) {
    const CGameData& game = g_GameData;
    const auto country = m_RegionCountries.find(mapNum);
    WORLD_MAP_ZONE zone;
    // A region without an entry counts as country 0, which is open to everyone. Otherwise a game
    // master passes, and other players need WorldMapZoneOpensFor to agree; a refusal leaves the
    // world map in place.
    zone.country = country != m_RegionCountries.end() ? country->second : 0;
    if (zone.country != 0 && game.m_IsGameMaster == 0 &&
        !WorldMapZoneOpensFor(zone, game.m_CharCountry)) {
        SetViewShown(m_pTransable, true);
        return;
    }
    char file[48];
    std::snprintf(file, sizeof file, "%d.tga", mapNum);
    if (m_pLocalMap != nullptr) {
        m_pLocalMap->SetImage(kMiniMapFolder, file);
    }
    // For map 21 the picture is 21.tga, while the text image's name is built from 21 by
    // AppendCountrySuffix.
    std::snprintf(file, sizeof file, "%d", mapNum);
    if (m_pLocalMapText != nullptr) {
        m_pLocalMapText->SetImage(kMiniMapTextFolder, AppendCountrySuffix(file, ".tga").c_str());
    }
    m_nLocalMapId = mapNum;
    m_bWorldMapMode = 0;
    SetViewShown(m_pLocalMap, true);
    SetViewShown(m_pLocalMapText, true);
    SetViewShown(m_pWorldMap, false);
    SetMapTitle(mapNum);
    // The pointer was over the region when it was clicked, so its title may still be up and would
    // show again on the way back.
    SetViewShown(TitleView(mapNum), false);
}

void CUI_TownMoveScroll::BackToWorldMap() {
    // Unlike ResetSelection this keeps the scroll, bag and slot, so another region can be opened
    // with the same item.
    m_bWorldMapMode = 1;
    SetViewShown(m_pLocalMap, false);
    SetViewShown(m_pLocalMapText, false);
    SetViewShown(m_pWorldMap, true);
    ResetTitle();
}

void CUI_TownMoveScroll::PickTown() {
    if (m_nScrollIndex < 0 || m_Scrolls.empty() || m_nLocalMapId == -1 || m_nBag == -1 ||
        m_nSlot == -1 || static_cast<size_t>(m_nScrollIndex) >= m_Scrolls.size()) {
        return;
    }
    UI_Manager* manager = UI_Manager::Existing();
    CUI_View* root = RootView();
    if (manager == nullptr || root == nullptr) {
        return;
    }
    const MOVETOWN_SCROLL& scroll = m_Scrolls[static_cast<size_t>(m_nScrollIndex)];
    // The cursor is in screen coordinates and the towns are looked up relative to the window: a
    // cursor x of 500 with the root at 320 gives 180.
    const auto px = static_cast<int32_t>(static_cast<float>(g_Cursor.m_nX) - root->m_Absolute.x);
    const auto py = static_cast<int32_t>(static_cast<float>(g_Cursor.m_nY) - root->m_Absolute.y);
    if (const MoveTownInfo* town = FindTownAt(scroll, m_nLocalMapId, px, py)) {
        // Remembered for ConfirmMove, which runs later, when the box is answered with OK.
        m_nChosenScrollId = scroll.MoveTownId;
        m_nChosenTownId = town->ID;
        const std::string name = GetMsg(town->TownTitleNum);
        const std::string text = WithName(GetMsg(kMsgConfirmTown), name.c_str());
        manager->ShowMessageBox(m_pOkListener, kBoxKind, kMessageOkClose, text.c_str());
        return;
    }
    // No listener is passed, so answering this box starts no move.
    manager->ShowMessageBox(nullptr, kBoxKind, kMessageOk, GetMsg(kMsgNoTownThere));
}

void CUI_TownMoveScroll::ConfirmMove() {
    // Checked again because the selection may have been reset between the question and the answer,
    // for instance by closing the window.
    if (m_nChosenScrollId == -1 || m_nChosenTownId == -1 || m_nBag == -1 || m_nSlot == -1) {
        return;
    }
    // Each value is cut to one byte, so ids must stay within 0 to 255. The window remains open
    // until OnMoveAnswer brings the result.
    SendTownMove_Op0250(static_cast<uint8_t>(m_nChosenScrollId),
                        static_cast<uint8_t>(m_nChosenTownId), static_cast<uint8_t>(m_nBag),
                        static_cast<uint8_t>(m_nSlot));
}

CUI_TownMoveScroll* FindTownMoveContainer() {
    UI_Manager* manager = UI_Manager::Existing();
    // The cast also gives null when the container of that name is of another type, so callers need
    // just one null test.
    return manager != nullptr
               ? dynamic_cast<CUI_TownMoveScroll*>(manager->FindContainer(kContainerName))
               : nullptr;
}
