/*
 * Shows a scrolling list of PvP zones and asks the server to move the player to the chosen one.
 * The rows are copied from the status minibar's battlefield list on the first input pass that
 * finds it. Input passes keep the window centred and set the origin, list top and first visible
 * row, and both the drawing and the mouse hit tests rely on these. Clicks arrive through a
 * listener that picks its action by view name: hide the window, select a row or send the move
 * request. Binding the views has to come first, since it finds them and sets up the scroll bar.
 */
#include "ui/map/pvp_zone_move.h"

#include <cstring>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/world_requests.h"
#include "platform/gfx/device.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/view_find.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/guild_window.h"

namespace {

constexpr const char* kContainerName = "MovePVPZone_Container";
constexpr int32_t kMsgAlreadyThere = 6602;
constexpr int32_t kAlreadyThereChat = 8;
constexpr int32_t kRowInset = 5;
constexpr int32_t kTextInset = 13;
constexpr int32_t kNameTop = 16;
constexpr int32_t kLevelBelowName = 19;
// Five rows of 52 pixels, so it must change together with kVisibleRows and kRowHeight.
constexpr int32_t kClipHeight = 260;
constexpr int32_t kScrollInset = 10;
constexpr float kWheelUnits = 120.0f;
constexpr plat::gfx::Color kHoverColor = 0x64FFFFFF;
constexpr plat::gfx::Color kSelectedColor = 0xFFFFFFFF;
constexpr plat::gfx::Color kOpenName = 0xFFFFD200;
constexpr plat::gfx::Color kClosedName = 0xFF7A2222;
constexpr plat::gfx::Color kOpenLevel = 0xFFFFFFFF;
constexpr plat::gfx::Color kClosedLevel = 0xFF6B6B6B;

// A null view is skipped, so a layout lacking one of the views still binds. The listener stores
// the bare owner pointer, so the owner must outlive the clicks it receives.
void Listen(CUI_View* view, CUI_MovePVPZone* owner) {
    if (view != nullptr) {
        auto* listener = new CMovePVPZoneMouseListener(owner);
        view->SetMouseListener(listener);
        // This drops the function's own reference after the hand-over, so the listener must not be
        // touched below.
        listener->Release();
    }
}

// Truncates toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
int32_t Whole(float value) {
    return static_cast<int32_t>(value);
}

// The result points into the minibar, so use it at once and don't store it. It is null when there
// is no window manager or no minibar.
const std::vector<BATTLEFIELD_INFO>* MiniBarZones() {
    CWindowManager* windows = WindowManager();
    const auto* bar = windows != nullptr
                          ? dynamic_cast<CStatusMiniBar*>(windows->Find(WindowClass::StatusMiniBar))
                          : nullptr;
    return bar != nullptr ? &bar->BattleFields() : nullptr;
}

}  // namespace

// Compares the view's name with the names BindViews looks up, so both must change together. It
// returns 1 in every case, even for a view with no name.
int32_t CMovePVPZoneMouseListener::OnClick(CUI_View* view) {
    const std::string* name = view != nullptr ? view->Name() : nullptr;
    if (name == nullptr) {
        return 1;
    }
    if (*name == "Close_Btn") {
        m_pOwner->SetVisible(0);
    } else if (*name == "OK_Btn") {
        m_pOwner->MoveToSelectedZone();
    } else if (*name == "ContentsRect") {
        m_pOwner->SelectRowAtMouse();
    }
    return 1;
}

CUI_MovePVPZone::~CUI_MovePVPZone() {
    m_RowCover.Release();
}

bool CUI_MovePVPZone::IsOpenTo(const PVPZONE_ENTRY& zone, uint32_t level) {
    // Both limits are inclusive: a range of 10 to 20 admits 10 and 20 but not 21. Widening to 64
    // bits keeps the comparison signed; otherwise a negative minimum would turn into a huge
    // unsigned number.
    return int64_t{zone.minLevel} <= int64_t{level} && int64_t{level} <= int64_t{zone.maxLevel};
}

CUI_View* CUI_MovePVPZone::BindViews() {
    CUI_View* root = RootView();
    m_nMode = kContainerInteraction;
    SetVisible(0);
    m_pBackground = FindViewAs<CUI_View>(root, "Background");
    m_pContents = FindViewAs<CUI_View>(root, "ContentsRect");
    m_pOk = FindViewAs<CUI_Button>(root, "OK_Btn");
    m_pClose = FindViewAs<CUI_Button>(root, "Close_Btn");
    Listen(m_pOk, this);
    Listen(m_pClose, this);
    Listen(m_pContents, this);
    // Centre must run before the scroll bar is created, because the bar takes its origin from it.
    Centre();
    if (m_pContents != nullptr) {
        const UI_RECT& rect = m_pContents->m_Area;
        // The bar sits 10 pixels inside the right edge: with x 20 and width 230 it goes to 240,
        // relative to the window's origin.
        CreateGuildListScrollBar(m_ScrollBar, m_nOriginX, m_nOriginY,
                                 Whole(rect.x + rect.width) - kScrollInset, Whole(rect.y),
                                 Whole(rect.height));
    }
    m_RowCover.Load("data/interface", "pvp_list_cover.tga", 64, 64);
    m_nSelected = 0;
    return root;
}

void CUI_MovePVPZone::Centre() {
    if (m_pBackground == nullptr) {
        return;
    }
    UI_RECT& area = m_pBackground->m_Area;
    // On a screen 1024 wide, a window 300 wide gets 512 - 150 = 362.
    m_nOriginX = g_nScreenWidth / 2 - Whole(area.width) / 2;
    m_nOriginY = g_nScreenHeight / 2 - Whole(area.height) / 2;
    // ProcessInput calls this on each pass while the window is visible, so the layout is marked as
    // changed only when the position really differs.
    if (Whole(area.x) != m_nOriginX || Whole(area.y) != m_nOriginY) {
        area.x = static_cast<float>(m_nOriginX);
        area.y = static_cast<float>(m_nOriginY);
        CUI_View::LayoutChanged();
    }
    m_nListTop = m_nOriginY + (m_pContents != nullptr ? Whole(m_pContents->m_Area.y) : 0);
}

// Without a minibar the list stays as it was; if that is empty, ProcessInput tries again on its
// next pass.
void CUI_MovePVPZone::BuildZoneList() {
    if (const std::vector<BATTLEFIELD_INFO>* fields = MiniBarZones()) {
        BuildZoneList(*fields);
    }
}

// Replaces the whole list but leaves m_nSelected alone, so code that uses the selection must check
// it against the new size.
void CUI_MovePVPZone::BuildZoneList(const std::vector<BATTLEFIELD_INFO>& fields) {
    m_Zones.clear();
    for (const BATTLEFIELD_INFO& field : fields) {
        PVPZONE_ENTRY zone;
        zone.mapId = static_cast<uint16_t>(field.mapNo);
        zone.minLevel = field.levelMin;
        zone.maxLevel = field.levelMax;
        zone.name = g_GameData.GetMapName(zone.mapId);
        zone.levelText =
            "Lv." + std::to_string(zone.minLevel) + " ~ Lv." + std::to_string(zone.maxLevel);
        m_Zones.push_back(std::move(zone));
    }
    // The range is counted in rows, which lets ProcessInput read the bar's position directly as a
    // row index.
    m_ScrollBar.SetRange(static_cast<float>(kVisibleRows), static_cast<float>(m_Zones.size()));
}

bool CUI_MovePVPZone::MouseInContents() const {
    if (m_pContents == nullptr) {
        return false;
    }
    const UI_RECT& rect = m_pContents->m_Area;
    const int32_t left = m_nOriginX + Whole(rect.x);
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // m_nListTop already contains the rectangle's y, so only x needs the origin added. The edges
    // count as inside.
    return mx >= left && mx <= left + Whole(rect.width) && my >= m_nListTop &&
           my <= m_nListTop + Whole(rect.height);
}

uint8_t CUI_MovePVPZone::ProcessInput(uint8_t reset) {
    // This stands before the visibility test, so the list can fill while the window is still
    // hidden. Once it has rows it isn't rebuilt here.
    if (m_Zones.empty()) {
        BuildZoneList();
    }
    if (m_bVisible == 0) {
        return 0;
    }
    Centre();
    if (m_pContents != nullptr) {
        const UI_RECT& rect = m_pContents->m_Area;
        m_ScrollBar.SetWheelArea(m_nOriginX + Whole(rect.x), m_nListTop, Whole(rect.width),
                                 Whole(rect.height), kWheelUnits, 0);
    }
    m_ScrollBar.Update(m_nOriginX, m_nOriginY);
    // The fraction is cut off, so a position of 2.7 makes row 2 the first one shown.
    m_nFirstRow = Whole(m_ScrollBar.m_fPosition);
    // With no valid selection the button keeps its previous state.
    if (m_pOk != nullptr && m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_Zones.size()) {
        m_pOk->SetEnable(
            IsOpenTo(m_Zones[static_cast<size_t>(m_nSelected)], g_GameData.m_Level) ? 1 : 0);
    }
    if (MouseInContents()) {
        g_Cursor.m_nKind = kCursorNormal;
    }
    return CUI_ViewContainer::ProcessInput(reset);
}

int32_t CUI_MovePVPZone::RowAtMouse() const {
    if (m_pContents == nullptr) {
        return -1;
    }
    const int32_t left = m_nOriginX + Whole(m_pContents->m_Area.x) + kRowInset;
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    for (int32_t j = 0; j < kVisibleRows; ++j) {
        // With a list top of 100, slot 1 covers y 157 to 209; if the first row is 2, a mouse at y
        // 180 gives row 3. Slots share their border, and at y 157 the upper one wins because it is
        // tested first.
        const int32_t top = m_nListTop + kRowInset + kRowHeight * j;
        if (mx >= left && mx <= left + kRowWidth && my >= top && my <= top + kRowHeight) {
            // The row can lie past the end of a short list, so callers compare it with the list's
            // size.
            return m_nFirstRow + j;
        }
    }
    return -1;
}

void CUI_MovePVPZone::SelectRowAtMouse() {
    const int32_t row = RowAtMouse();
    if (MouseInContents() && row >= 0 && static_cast<size_t>(row) < m_Zones.size()) {
        m_nSelected = row;
    }
}

void CUI_MovePVPZone::MoveToSelectedZone() {
    if (m_nSelected < 0 || static_cast<size_t>(m_nSelected) >= m_Zones.size()) {
        return;
    }
    const PVPZONE_ENTRY& zone = m_Zones[static_cast<size_t>(m_nSelected)];
    // Choosing the current map only adds a chat line and leaves the window open for another
    // choice.
    if (zone.mapId == g_GameData.m_MapId) {
        AddSystemChatLine(kMsgAlreadyThere, kAlreadyThereChat, kAlreadyThereChat);
        return;
    }
    SendPvpZone_Move(zone.mapId);
    SetVisible(0);
}

uint8_t CUI_MovePVPZone::Draw(CUI_Renderer* renderer) {
    if (CUI_ViewContainer::Draw(renderer) == 0) {
        return 0;
    }
    const int32_t contentsX = m_pContents != nullptr ? Whole(m_pContents->m_Area.x) : 0;
    const int32_t contentsWidth = m_pContents != nullptr ? Whole(m_pContents->m_Area.width) : 0;
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device != nullptr) {
        // With a list top of 100 the clip runs from y 105 to 365. Without a device the rows are
        // still drawn, just without this clip.
        device->SetScissorRect(plat::gfx::Rect{m_nOriginX + contentsX, m_nListTop + kRowInset,
                                               m_nOriginX + contentsWidth,
                                               m_nListTop + kRowInset + kClipHeight});
        device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, 1u);
    }
    const int32_t rowLeft = m_nOriginX + contentsX + kRowInset;
    const auto cover = [&](int32_t row, plat::gfx::Color color) {
        if (row < 0 || static_cast<size_t>(row) >= m_Zones.size() || !m_RowCover.IsLoaded()) {
            return;
        }
        // Subtracting the first row turns a list index into a slot: row 7 with first row 5 is slot
        // 2, 104 pixels below the first. A selected row that is scrolled out lands outside the
        // scissor rectangle.
        const int32_t top = m_nListTop + kRowInset + kRowHeight * (row - m_nFirstRow);
        m_RowCover.DrawNineSlice(color, rowLeft, top, kRowWidth, kRowHeight, 0.0f, 0.33f, 0.66f,
                                 1.0f, 0.0f, 0.33f, 0.66f, 1.0f);
    };
    // The covers go down before the text so that the text stays on top, and the selection is
    // painted over the hover.
    cover(RowAtMouse(), kHoverColor);
    cover(m_nSelected, kSelectedColor);
    CRenderDevice& rd = CRenderDevice::Get();
    const uint32_t level = g_GameData.m_Level;
    for (size_t i = 0; i < m_Zones.size(); ++i) {
        // Only the five visible slots: the scissor hides the rest, and a text draw need not
        // honour it on every device.
        const int32_t slot = static_cast<int32_t>(i) - m_nFirstRow;
        if (slot < 0 || slot >= kVisibleRows) {
            continue;
        }
        const PVPZONE_ENTRY& zone = m_Zones[i];
        const bool open = IsOpenTo(zone, level);
        const int32_t x = m_nOriginX + contentsX + kTextInset;
        // The scroll offset is taken off here: row 3 with first row 2 gives 16 - 104 + 156 = 68
        // pixels below the list top, which is slot 1.
        const int32_t y =
            m_nListTop - kRowHeight * m_nFirstRow + kNameTop + kRowHeight * static_cast<int32_t>(i);
        rd.DrawTextBold(x, y, open ? kOpenName : kClosedName, zone.name.c_str());
        rd.DrawTextColor(x, y + kLevelBelowName, open ? kOpenLevel : kClosedLevel, "%s",
                         zone.levelText.c_str());
    }
    if (device != nullptr) {
        // Clipping must end before the scroll bar is drawn, or the bar and later drawing would be
        // cut to the list.
        device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, 0u);
    }
    m_ScrollBar.Draw(m_nOriginX, m_nOriginY);
    return 1;
}

// The cast also gives null when the container of that name has another type.
CUI_MovePVPZone* FindMovePvpZoneContainer() {
    UI_Manager* manager = UI_Manager::Existing();
    return manager != nullptr
               ? dynamic_cast<CUI_MovePVPZone*>(manager->FindContainer(kContainerName))
               : nullptr;
}
