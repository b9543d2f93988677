// The community window's frame: construction and destruction, opening and closing, the tab strip
// and tab changes, the order of input and drawing, the rows every tab shares, the five menus
// with their listener and the three confirmation boxes.
#include "ui/social/community_window.h"

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"

namespace {

constexpr const char* kInterface = "data/interface";
constexpr const char* kMenuFolder = "data/interface/Comunity";
// Loading and saving share these two keys, so the saved position is found again.
constexpr const char* kKeyX = "SHEET_GUILD_POS_X";
constexpr const char* kKeyY = "SHEET_GUILD_POS_Y";
// The tab strip: bands below the window's top edge, 25 pixels wide from its left edge.
constexpr int32_t kTabTops[4] = {61, 124, 186, 248};
// Both ends of a band count as inside, and each band starts one pixel below the previous one: 123
// ends the first, 124 starts the second.
constexpr int32_t kTabBottoms[4] = {123, 185, 247, 310};
constexpr int32_t kTabDrawY[4] = {61, 124, 186, 248};
constexpr int32_t kTabHitWidth = 25;
struct TabLabel {
    const char* image;
    int32_t y;
};
constexpr TabLabel kTabLabels[4] = {{"Comunity/text/guild_tab_guild", 68},
                                    {"Comunity/text/guild_tab_Friend", 130},
                                    {"Comunity/text/guild_tab_Block", 192},
                                    {"Comunity/text/guild_tab_Party", 254}};
// The list area and the grade panel, relative to the window.
constexpr int32_t kListLeft = 37, kListRight = 315, kListTop = 99, kListBottom = 455;
// The panel starts at the window's width of 330, so it lies outside the window's own rectangle and
// needs its own test in Update.
constexpr int32_t kGradeLeft = 330, kGradeRight = 752, kGradeBottom = 512;
constexpr uint32_t kHoverColour = 0x4CFFFFFF;
constexpr uint32_t kSelectedColour = 0xFFFFFFFF;
// The border takes an eighth of the picture on each side, which is 4 of the 32 pixels the row
// images are loaded with.
constexpr float kNineSliceLow = 0.125f, kNineSliceHigh = 0.875f;
// The scroll bar every tab lays out at (306, 99): 13 x 356, arrows 19 x 13, track 317.
constexpr float kScrollWidth = 13.0f, kScrollHeight = 356.0f, kScrollArrow = 19.0f;
constexpr float kScrollTrack = 317.0f;
constexpr float kWheelDivisor = 120.0f;

// All four edges belong to the box, so 37 to 302 covers 266 pixels.
bool Inside(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t mx = MouseX(), my = MouseY();
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

}  // namespace

void CommunityWhisper(const char* name) {
    if (CWindowManager* windows = WindowManager();
        windows != nullptr && windows->Find<CChat>(WindowClass::Chat)) {
        windows->Find<CChat>(WindowClass::Chat)->BeginWhisper(name);
    }
}

void CUI_GuildSheetMenuListener::OnMenuItem(CUI_View* item, int32_t index, const char* name) {
    (void)item;
    (void)index;
    // The window clears m_pWindow in its destructor, so a choice that still arrives afterwards
    // does nothing.
    if (m_pWindow != nullptr && name != nullptr) {
        m_pWindow->OnMenuItem(name);
    }
}

CSheetGuildWindow::CSheetGuildWindow() {
    m_bShown = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // The default place leaves 20 pixels to the right of the 330 wide window: on a screen 1024
    // wide it starts at 674 and ends at 1004.
    m_nX = g_nScreenWidth - 350;
    m_nY = 0;
    ApplyLayout();
    LoadSettings();
    // Clamping follows the loading, since a position saved on a larger screen may lie outside this
    // one.
    ClampToScreen();
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, m_Layout.closeX, m_Layout.closeY, 22, nullptr,
                               "Common/button/close.tga", kButtonPush, rects);
    m_SelectedRow.Load(kInterface, "Common/tipbox3.tga", 32, 32);
    m_HoveredRow.Load(kInterface, "Common/tipbox3.tga", 32, 32);
    // The listener must exist before the menus, because CreateMenu hands it to each of them.
    m_pListener = new CUI_GuildSheetMenuListener(this);
    CreateMenus();
}

CSheetGuildWindow::~CSheetGuildWindow() {
    m_pExpelBox.reset();
    m_pFriendDeleteBox.reset();
    m_pBlockReleaseBox.reset();
    m_CloseButton.ReleaseTextures();
    ReleaseResources();
    RemoveMenus();
    // The listener loses its window before the reference is given up, so it cannot call into a
    // destroyed window if something else still holds it.
    m_pListener->m_pWindow = nullptr;
    m_pListener->Release();
    m_pListener = nullptr;
    // The position is written when the window is destroyed, not each time it is closed.
    SaveSettings();
    m_SelectedRow.Release();
    m_HoveredRow.Release();
}

void CSheetGuildWindow::SetCurrentLayout() {
    // The values are matched to Layout's fields by position, so a field added or moved there
    // shifts those after it. The first three give the scroll bar x 306, y 99 and length 317.
    m_Layout = {284 + 22, 99, 344 - 27, 70, 54, 303, 9, 728, 20, 231, 47, 196, 47, 231, 47};
}

void CSheetGuildWindow::LoadSettings() {
    LoadPositionFromIni(kKeyX, kKeyY, 0);
}

void CSheetGuildWindow::SaveSettings() {
    SavePositionToIni(kKeyX, kKeyY);
}

// ---- Opening, closing, tabs ----

void CSheetGuildWindow::Open() {
    // The cast turns a negative page into a huge number, so one comparison catches both ends: -1
    // and 4 both open the guild tab.
    m_nTab = static_cast<uint32_t>(m_nPage) <= kTabPartyFind ? static_cast<uint32_t>(m_nPage)
                                                             : kTabGuild;
    Build();
}

// m_nTab must be set before this runs, as the last step builds the tab it names. What is loaded
// before that is shared by all tabs and stays when the tab changes.
void CSheetGuildWindow::Build() {
    m_MemoIcon.Load(kInterface, "Comunity/friend_memo.tga", 16, 32);
    m_TabStrip.Load(kInterface, "Comunity/button/friend_left_nav.tga", 128, 512);
    // Labels are appended, so without the clearing a second build would list them twice.
    m_TabLabels.Clear();
    for (const TabLabel& label : kTabLabels) {
        m_TabLabels.Add(label.image, 10, label.y, 1);
    }
    BuildCurrentTab();
}

void CSheetGuildWindow::ReleaseResources() {
    // A field left open would keep the keyboard from the world.
    CloseField(false);
    m_MemoIcon.Release();
    m_TabStrip.Release();
    m_Background.Clear();
    m_TabLabels.Clear();
    // All the tabs are released without looking at m_nTab, so each of these must accept a tab that
    // was not built.
    ReleaseGuildTab();
    ReleaseListTab();
    ReleasePartyFindTab();
    // The entries are deleted with the window's resources, so no pointer from
    // SelectedPartyFindEntry may be kept across a close.
    g_GameData.m_FindParty.DeleteAll();
}

void CSheetGuildWindow::SetTab(uint32_t tab) {
    PlayInterfaceSound(kSoundIdButton);
    CloseField(false);
    // The release goes by m_nTab, so it has to run before the new tab is stored. Swapped, it would
    // release the new tab and leave the old one loaded.
    ReleaseCurrentTab();
    m_nTab = tab;
    BuildCurrentTab();
}

void CSheetGuildWindow::BuildCurrentTab() {
    switch (m_nTab) {
        case kTabGuild:
            BuildGuildTab();
            break;
        case kTabFriend:
            BuildFriendTab();
            break;
        case kTabBlock:
            BuildBlockTab();
            break;
        case kTabPartyFind:
            BuildPartyFindTab();
            break;
        default:
            break;
    }
}

void CSheetGuildWindow::ReleaseCurrentTab() {
    switch (m_nTab) {
        case kTabGuild:
            ReleaseGuildTab();
            break;
        case kTabFriend:
        // The friend and block tabs share one set of controls, so one release serves both.
        case kTabBlock:
            ReleaseListTab();
            break;
        case kTabPartyFind:
            ReleasePartyFindTab();
            break;
        default:
            break;
    }
}

// A result of 1 makes Update stop at once; with any other value it goes on to the close button and
// dragging.
int CSheetGuildWindow::UpdateCurrentTab() {
    switch (m_nTab) {
        case kTabGuild:
            return UpdateGuildTab();
        case kTabFriend:
            return UpdateFriendTab();
        case kTabBlock:
            return UpdateBlockTab();
        case kTabPartyFind:
            return UpdatePartyFindTab();
        default:
            return 0;
    }
}

int CSheetGuildWindow::HitTestCurrentTab() const {
    switch (m_nTab) {
        case kTabGuild:
            return HitTestGuildTab();
        case kTabFriend:
        case kTabBlock:
            return HitTestListTab();
        case kTabPartyFind:
            return HitTestPartyFindTab();
        default:
            return 0;
    }
}

void CSheetGuildWindow::DrawCurrentTab() {
    switch (m_nTab) {
        case kTabGuild:
            DrawGuildTab();
            break;
        case kTabFriend:
            DrawListTab(false);
            break;
        case kTabBlock:
            DrawListTab(true);
            break;
        case kTabPartyFind:
            DrawPartyFindTab();
            break;
        default:
            break;
    }
}

// The mouse must be in the window and at most 25 pixels from its left edge. A mouse 130 pixels
// below the top lies in 124 to 185 and gives tab 1; above 61 or below 310 the result is -1.
int32_t CSheetGuildWindow::TabAtMouse() const {
    if (!Inside(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight) || MouseX() > m_nX + kTabHitWidth) {
        return -1;
    }
    for (int32_t tab = 0; tab < 4; ++tab) {
        const int32_t my = MouseY() - m_nY;
        if (my >= kTabTops[tab] && my <= kTabBottoms[tab]) {
            return tab;
        }
    }
    return -1;
}

// ---- Shared pieces of the tabs ----

void CSheetGuildWindow::BuildBackground(const char* image) {
    // Each tab brings its own background, so the previous tab's pictures are dropped first.
    m_Background.Clear();
    m_Background.Add(image, 0, 0, 0);
    m_Background.Add("Comunity/text/MainTitle", 103, 9, 1);
}

void CSheetGuildWindow::BuildScrollBar(CScrollBar& bar) {
    // The track begins below the upper arrow, at 19. Two arrows of 19 and a track of 317 make 355,
    // which fits the bar's height of 356.
    bar.CreateVertical(m_nX, m_nY, static_cast<float>(m_Layout.scrollX),
                       static_cast<float>(m_Layout.scrollY), kScrollWidth, kScrollHeight,
                       kScrollArrow, kScrollArrow, 0.0f, kScrollArrow, kScrollWidth, kScrollTrack,
                       StripScrollBarImages("Common/scrollbar.tga"), 32.0f, 20.0f, 1);
}

int CSheetGuildWindow::RunScrollBar(CScrollBar& bar, size_t entries) {
    // The range is set again on every update because the list can grow or shrink between frames.
    bar.SetRange(static_cast<float>(kMaxRows), static_cast<float>(entries));
    bar.SetWheelArea(m_nX, m_nY, m_nWidth, m_nHeight, kWheelDivisor, 0);
    // Only the wheel counts as taken. Moving the bar in another way returns 0, and the caller
    // carries on with its other controls.
    return (bar.Update(m_nX, m_nY) & kScrollWheel) != 0 ? 1 : 0;
}

bool CSheetGuildWindow::MouseOnRow(int32_t r) const {
    // r is the row's pixel offset, not its number. The third row has r 46, so its box runs from
    // 158 to 178 below the window's top, and the two pixels between neighbouring boxes belong to
    // no row.
    return Inside(m_nX + kRowLeft, m_nY + r + kRowTop, m_nX + kRowRight, m_nY + r + kRowBottom);
}

void CSheetGuildWindow::DrawRowHighlight(int32_t r, bool selected, uint8_t (&rgb)[3]) const {
    // The highlight starts 6 pixels above the text and is as tall as the row step, so the
    // highlights of neighbouring rows touch without overlapping.
    const int32_t x = m_nX + kRowLeft, y = m_nY + r + kHighlightTop;
    const bool hovered = MouseOnRow(r);
    // The plain colour is always written first, so the caller gets a valid colour for rows that
    // are neither hovered nor selected.
    rgb[0] = 130, rgb[1] = 128, rgb[2] = 120;
    if (hovered) {
        m_HoveredRow.DrawNineSlice(kHoverColour, x, y, kHighlightWidth, kRowStep, 0.0f,
                                   kNineSliceLow, kNineSliceHigh, 1.0f, 0.0f, kNineSliceLow,
                                   kNineSliceHigh, 1.0f);
        rgb[0] = rgb[1] = rgb[2] = 170;
    }
    // Selection comes after hovering and overwrites its colour: a row that is both gets both
    // highlights and white text.
    if (selected) {
        m_SelectedRow.DrawNineSlice(kSelectedColour, x, y, kHighlightWidth, kRowStep, 0.0f,
                                    kNineSliceLow, kNineSliceHigh, 1.0f, 0.0f, kNineSliceLow,
                                    kNineSliceHigh, 1.0f);
        rgb[0] = rgb[1] = rgb[2] = 255;
    }
}

void CSheetGuildWindow::PrintRow(int32_t x, int32_t r, const uint8_t (&rgb)[3],
                                 const char* text) const {
    // The text goes through "%s", so a percent sign in a player's name is printed and not read as
    // a format.
    CRenderDevice::Get().PrintTextRGB(m_nX + x, m_nY + r + kRowTop, rgb[0], rgb[1], rgb[2], "%s",
                                      text);
}

// ---- Input ----

int CSheetGuildWindow::UpdateBoxes() {
    // Runs one box for a frame. Answer 0 leaves it open, 1 carries out the action and closes it,
    // and any other answer only closes it. The result is 1 in every case, so nothing behind an
    // open box gets input.
    const auto run = [](std::unique_ptr<ModalMessageBox>& box, const std::function<void()>& ok) {
        const int answer = box->Update();
        if (answer == 1) {
            ok();
        }
        if (answer != 0) {
            box.reset();
        }
        return 1;
    };
    if (m_pExpelBox) {
        // The selection is read when the box is answered, not when it was opened. Until then the
        // box keeps clicks from reaching the lists.
        return run(m_pExpelBox, [this] { SendGuild_Expel(m_SelectedGuildEntry[m_GuildListMode]); });
    }
    if (m_pFriendDeleteBox) {
        return run(m_pFriendDeleteBox, [this] { SendFriend_Remove(m_SelectedFriend); });
    }
    if (m_pBlockReleaseBox) {
        return run(m_pBlockReleaseBox, [this] { SendBlock_Remove(m_SelectedBlock); });
    }
    return 0;
}

int CSheetGuildWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // The boxes and then the message dialog come before everything else, so while one is open the
    // tabs, the close button and dragging get no input.
    if (UpdateBoxes() != 0) {
        return 1;
    }
    if (m_bMessageDialog != 0) {
        return UpdateMessageDialog();
    }
    const bool press = FreshLeftPress();
    if (press) {
        // The strip is tested before the tab's content, since SetTab releases the controls that
        // would be updated next.
        if (const int32_t tab = TabAtMouse(); tab >= 0) {
            SetTab(static_cast<uint32_t>(tab));
            return 1;
        }
    }
    if (UpdateCurrentTab() == 1) {
        return 1;
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // Dragging gets its last step here, because a hidden window returns at the top of Update.
        ProcessDrag();
        m_bShown = 0;
        ReleaseResources();
        return 1;
    }
    // A press on the list, a button or the shown grade panel is taken here, so it does not reach
    // ProcessDrag and move the window.
    if (press) {
        const bool inList =
            Inside(m_nX + kListLeft, m_nY + kListTop, m_nX + kListRight, m_nY + kListBottom);
        const bool onGrade =
            m_bGradeInfoShown != 0 &&
            Inside(m_nX + kGradeLeft, m_nY, m_nX + kGradeRight, m_nY + kGradeBottom);
        if (inList || m_CloseButton.HitTest(0) != 0 || onGrade || HitTestCurrentTab() != 0) {
            return 1;
        }
    }
    return ProcessDrag() == 1 ? 1 : 0;
}

// ---- Drawing ----

void CSheetGuildWindow::DrawTabStrip() {
    const int32_t hovered = TabAtMouse();
    for (int32_t tab = 0; tab < 4; ++tab) {
        const bool selected = static_cast<uint32_t>(tab) == m_nTab;
        // The strip picture holds the states in quarters: plain from 0, hovered from 0.25,
        // selected from 0.5. A quarter of its 512 pixels is the 128 drawn, and the selected tab is
        // also moved 2 pixels to the right.
        float v = 0.0f;
        if (selected) {
            v = 0.5f;
        } else if (tab == hovered) {
            v = 0.25f;
        }
        m_TabStrip.DrawRegion(static_cast<float>(m_nX + (selected ? 2 : 0)),
                              static_cast<float>(m_nY + kTabDrawY[tab]), 32.0f, 128.0f, 0.0f, 1.0f,
                              v, v + 0.25f, 0xFFFFFFFF);
    }
}

void CSheetGuildWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    DrawTabStrip();
    DrawCurrentTab();
    m_CloseButton.DrawAt(m_nX, m_nY);
    // The loop goes over addresses because a unique_ptr cannot be copied. The boxes follow the
    // tab's content so that they cover it.
    for (const auto* box : {&m_pExpelBox, &m_pFriendDeleteBox, &m_pBlockReleaseBox}) {
        if (*box) {
            (*box)->Draw();
        }
    }
    if (m_bMessageDialog != 0) {
        DrawMessageDialog();
    }
    m_TabLabels.Draw(m_nX, m_nY);
}

// ---- Menus ----

CUI_Menu* CSheetGuildWindow::CreateMenu(const char* name,
                                        std::span<const CommunityMenuItem> items) {
    auto* menu = new CUI_Menu(name);
    menu->SetImage(kMenuFolder, "ContextMenuBox.tga");
    menu->m_bNineSlice = 1;
    menu->m_NineSliceCentre = UI_UV{0.2f, 0.2f, 0.8f, 0.8f};
    menu->SetItemListener(m_pListener);
    AddMenuItems(menu, items);
    if (UI_Manager* manager = UI_Manager::GetInstance()) {
        manager->AddPopupMenu(menu);
    }
    // The layout is computed once the items are in. The menu then stays hidden until OpenMenu
    // shows it.
    menu->UpdateLayout();
    menu->m_bVisible = 0;
    return menu;
}

void CSheetGuildWindow::AddMenuItems(CUI_Menu* menu, std::span<const CommunityMenuItem> items) {
    for (const CommunityMenuItem& spec : items) {
        auto* item = new CUI_Button(UI_RECT{0.0f, 0.0f, 132.0f, 28.0f});
        // The caption starts at 50 and is 82 wide, which fills the button's 132. The icon covers 5
        // to 37 and so stays clear of it.
        item->SetImage("data/interface/Button", "Design4.tga", 0, spec.caption, kButtonTextLeft,
                       UI_RECT{50.0f, 0.0f, 82.0f, 28.0f});
        auto* icon = new CUI_View(kMenuFolder, spec.icon, UI_RECT{5.0f, -1.0f, 32.0f, 32.0f},
                                  UI_UV{}, nullptr);
        // The icon lies on the button, so it must let the mouse through for a click on it to
        // choose the item.
        icon->m_bTakesInput = 0;
        item->AddChild(icon, 1);
        // An item the menu refuses is still owned here and has to be deleted.
        if (!menu->AddItem(item, spec.name)) {
            delete item;
        }
    }
}

void ReleaseScrollBarTextures(CScrollBar& bar) {
    bar.m_Decrement.ReleaseTextures();
    bar.m_Increment.ReleaseTextures();
    bar.m_Thumb.ReleaseTextures();
}

void CSheetGuildWindow::CreateMenus() {
    CreateGuildMenus();
    CreateFriendMenu();
    CreateBlockMenu();
    CreatePartyFindMenu();
}

void CSheetGuildWindow::RemoveMenus() {
    UI_Manager* manager = UI_Manager::Existing();
    // The loop takes references so that the array itself is cleared. Afterwards OpenMenu finds
    // null and does nothing.
    for (CUI_Menu*& menu : m_pMenus) {
        if (menu != nullptr && manager != nullptr) {
            manager->RemovePopupMenu(menu);
        }
        menu = nullptr;
    }
}

void CSheetGuildWindow::OpenMenu(MenuId id) {
    CUI_Menu* menu = m_pMenus[id];
    if (menu == nullptr) {
        return;
    }
    menu->m_Area.x = static_cast<float>(MouseX());
    menu->m_Area.y = static_cast<float>(MouseY());
    // The items are laid out again because the menu's corner has just moved.
    menu->UpdateLayout();
    menu->SetEnable(1);
    menu->m_bVisible = 1;
}

void CSheetGuildWindow::OnMenuItem(const std::string& name) {
    // Every action method gets every name and picks out its own, so item names must differ between
    // the menus, as the party-find ones do with their "_Party" ending.
    GuildMenuAction(name);
    ListMenuAction(name);
    PartyFindMenuAction(name);
}
