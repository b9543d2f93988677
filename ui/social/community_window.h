#pragma once
// CSheetGuildWindow: the community window, 330 x 466, with four tabs along its left edge over the
// game state's lists: the guild (its members, or the characters asking to join), the friends,
// the blocked names and the players seeking a party. The packet handlers keep the lists; the
// window draws them every frame in rows of 23 pixels, keeps the selections, re-sorts through its
// column buttons, and turns clicks, its five right-click menus and its confirmation boxes into
// requests. The friend and block tabs carry a name field and a memo field in the one shared
// edit; the guild tab a grade panel and the guild message dialog.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "state/game_records.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window_creators.h"

class CUI_Menu;
class CSheetGuildWindow;

// A column button of a tab: its image (without country suffix and extension), x, hit width and
// texture width.
struct CommunityColumnSpec {
    const char* image;
    int32_t x, width, textureWidth;
};
// A menu item: its name, caption message and icon file.
struct CommunityMenuItem {
    const char* name;
    int32_t caption;
    const char* icon;
};

// The listener of the window's five menus: the chosen item's name goes to the window.
class CUI_GuildSheetMenuListener : public CUI_MenuItemListener {
public:
    explicit CUI_GuildSheetMenuListener(CSheetGuildWindow* window) : m_pWindow(window) {}
    void OnMenuItem(CUI_View* item, int32_t index, const char* name) override;

    CSheetGuildWindow* m_pWindow;
};

class CSheetGuildWindow : public CSheetGuild, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 330, kHeight = 466;
    static constexpr int32_t kRowStep = 23, kMaxRows = 14;
    // Row boxes relative to the window, for the row at offset r: hit x 37..302, y r + 112 ..
    // r + 132; highlight at (37, r + 106), 270 x 23; text baseline r + 112.
    static constexpr int32_t kRowLeft = 37, kRowRight = 302, kRowTop = 112, kRowBottom = 132;
    static constexpr int32_t kHighlightTop = 106, kHighlightWidth = 270;
    // The memo icon of a friend or block row: x 254..270, y r + 110 .. r + 126.
    static constexpr int32_t kMemoIconX = 254, kMemoIconTop = 110, kMemoIconSize = 16;
    static constexpr int32_t kNameUnits = 21, kMemoUnits = 51;

    enum Tab : uint32_t { kTabGuild = 0, kTabFriend = 1, kTabBlock = 2, kTabPartyFind = 3 };
    enum MenuId : int { kMenuMember, kMenuJoin, kMenuFriend, kMenuBlock, kMenuPartyFind, kMenus };
    enum Field : int32_t { kNoField = 0, kNameField = 1, kMemoField = 2 };

    CSheetGuildWindow();
    ~CSheetGuildWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;
    // The window manager's toggle: the tab it set (m_nPage) is built on opening; closing
    // releases what the tabs loaded and the party-find list.
    void Open() override;
    void ReleaseResources() override;

    void Build();
    // Plays the click, releases the current tab and builds the given one (also when it is the
    // current one).
    void SetTab(uint32_t tab);
    // The member menu's items by the player's grade; the guild handlers call it (through
    // RebuildGuildMemberMenu) when the own grade becomes known or changes.
    void FillGuildMemberMenu(CUI_Menu* menu);
    // Empties the member menu and fills it again; 0 when there is no member menu.
    int RebuildGuildMemberMenu();
    // A menu item chosen: the action of its name (unknown names do nothing).
    void OnMenuItem(const std::string& name);
    // The job's name on the player's side of the world; empty for a job without one.
    static std::string GetJobText(uint8_t job);

    // For tests and the pixel probes.
    uint32_t CurrentTab() const { return m_nTab; }
    uint8_t GuildListMode() const { return m_GuildListMode; }
    uint32_t SelectedGuildEntry(int mode) const { return m_SelectedGuildEntry[mode & 1]; }
    uint32_t SelectedFriend() const { return m_SelectedFriend; }
    uint32_t SelectedBlock() const { return m_SelectedBlock; }
    int32_t SelectedPartyFind() const { return m_SelectedPartyFind; }
    const std::u16string& NameText() const { return m_NameText; }
    const std::u16string& MemoText() const { return m_MemoText; }
    int32_t OpenField() const { return m_nField; }
    int32_t MemoX() const { return m_nMemoX; }
    int32_t MemoY() const { return m_nMemoY; }
    bool GradeInfoShown() const { return m_bGradeInfoShown != 0; }
    bool MessageDialogOpen() const { return m_bMessageDialog != 0; }
    CUI_Menu* Menu(MenuId id) const { return m_pMenus[id]; }
    const ModalMessageBox* ExpelBox() const { return m_pExpelBox.get(); }
    const ModalMessageBox* FriendDeleteBox() const { return m_pFriendDeleteBox.get(); }
    const ModalMessageBox* BlockReleaseBox() const { return m_pBlockReleaseBox.get(); }
    const CScrollBar& ScrollBar(int i) const { return m_ScrollBars[i & 1]; }
    CScrollBar& ScrollBar(int i) { return m_ScrollBars[i & 1]; }
    const CButton& ModeButton(int i) const { return m_ModeButtons[i & 1]; }
    const CButton& AddButton(bool block) const { return block ? m_BlockAdd : m_FriendAdd; }
    const CButton& RefreshButton() const { return m_RefreshButton; }
    const CButton& CloseButton() const { return m_CloseButton; }
    const CButton& GradeCloseButton() const { return m_GradeClose; }
    const CButton& ColumnButton(int i) const { return m_Columns[i]; }
    const CButton& JoinColumnButton(int i) const { return m_JoinColumns[i]; }
    const CButton& MessageButton(int i) const { return m_MessageButtons[i]; }

private:
    // ---- frame (community_window.cpp) ----
    void BuildCurrentTab();
    void ReleaseCurrentTab();
    int UpdateCurrentTab();
    int HitTestCurrentTab() const;
    void DrawCurrentTab();
    int UpdateBoxes();
    // The tab band under the mouse (-1 none).
    int32_t TabAtMouse() const;
    void DrawTabStrip();
    void BuildBackground(const char* image);
    void BuildScrollBar(CScrollBar& bar);
    // The range of 14 rows over `entries`, the whole window as wheel area, then its input: 1
    // when the bar took it.
    int RunScrollBar(CScrollBar& bar, size_t entries);
    void CreateMenus();
    // A hidden popup menu registered with the view framework, with these items.
    CUI_Menu* CreateMenu(const char* name, std::span<const CommunityMenuItem> items);
    void AddMenuItems(CUI_Menu* menu, std::span<const CommunityMenuItem> items);
    void RemoveMenus();
    // Moves the menu's corner to the mouse and shows it; nothing without a menu.
    void OpenMenu(MenuId id);
    // The row under the mouse: its box contains the mouse.
    bool MouseOnRow(int32_t r) const;
    // The highlight and colours of one row: the hover look, then the selection's.
    void DrawRowHighlight(int32_t r, bool selected, uint8_t (&rgb)[3]) const;
    void PrintRow(int32_t x, int32_t r, const uint8_t (&rgb)[3], const char* text) const;

    // ---- guild tab (community_guild_tab.cpp) ----
    void BuildGuildTab();
    void ReleaseGuildTab();
    int UpdateGuildTab();
    int HitTestGuildTab() const;
    void DrawGuildTab();
    void BuildGuildBackground();
    void CreateGuildMenus();
    void GuildMenuAction(const std::string& name);
    void OpenMessageDialog();
    int UpdateMessageDialog();
    void DrawMessageDialog();
    void ConfigureMessageEdit();
    void SendGuildMessage();
    const GUILD_DATA2* OwnGuildRecord() const;

    // ---- friend and block tabs (community_friend_tabs.cpp) ----
    void BuildFriendTab();
    void BuildBlockTab();
    void BuildListTab(bool block);
    void ReleaseListTab();
    int UpdateListTab(bool block);
    int UpdateFriendTab() { return UpdateListTab(false); }
    int UpdateBlockTab() { return UpdateListTab(true); }
    int HitTestListTab() const;
    void DrawListTab(bool block);
    void CreateFriendMenu();
    void CreateBlockMenu();
    void ListMenuAction(const std::string& name);
    void OpenField(int32_t field);
    // Closes the open field: its text kept (commit) or dropped, the focus and the input method
    // given back.
    void CloseField(bool keepText);
    void CommitName();
    void CommitMemo(bool block);
    bool MouseOnNameField() const;
    void DrawMemoTooltip(const std::u16string& memo) const;

    // ---- party-find tab (community_party_find_tab.cpp) ----
    void BuildPartyFindTab();
    void ReleasePartyFindTab();
    int UpdatePartyFindTab();
    int HitTestPartyFindTab() const;
    void DrawPartyFindTab();
    void CreatePartyFindMenu();
    void PartyFindMenuAction(const std::string& name);
    const FINDPARTY_DATA* SelectedPartyFindEntry() const;

    uint32_t m_nTab = kTabGuild;
    CSpriteList m_Background;
    CSpriteImage m_TabStrip;
    CSpriteImage m_MemoIcon;
    CButton m_CloseButton;
    uint8_t m_GuildListMode = 0;
    uint32_t m_SelectedGuildEntry[2] = {};
    CScrollBar m_ScrollBars[2];
    std::unique_ptr<ModalMessageBox> m_pExpelBox;
    CButton m_ModeButtons[2];
    CSpriteList m_TabLabels;
    CButton m_Columns[5];
    CButton m_JoinColumns[3];
    CButton m_FriendAdd, m_BlockAdd, m_RefreshButton;
    uint32_t m_SelectedFriend = 0;
    uint32_t m_SelectedBlock = 0;
    int32_t m_SelectedPartyFind = -1;
    std::u16string m_NameText;
    std::u16string m_MemoText;
    int32_t m_nField = kNoField;
    int32_t m_nMemoX = 0, m_nMemoY = 0;
    std::unique_ptr<ModalMessageBox> m_pFriendDeleteBox;
    std::unique_ptr<ModalMessageBox> m_pBlockReleaseBox;
    CSpriteImage m_GradeInfo;
    CSpriteList m_MessageImages;
    uint8_t m_bGradeInfoShown = 1;
    uint8_t m_bMessageDialog = 0;
    CButton m_GradeClose;
    // OK for viewers, Cancel, OK for the guild master.
    CButton m_MessageButtons[3];
    struct Layout {
        int32_t scrollX, scrollY, scrollLength, nameX, nameY, closeX, closeY, gradeCloseX,
            gradeCloseY, addX, addY, refreshX, refreshY, modeX, modeY;
    };
    Layout m_Layout{};
    CSpriteImage m_SelectedRow;
    CSpriteImage m_HoveredRow;
    CUI_Menu* m_pMenus[kMenus] = {};
    CUI_GuildSheetMenuListener* m_pListener = nullptr;
};

// A column button of the community tabs at (column x, 70): four states down a vertical strip of
// "<image><country>.tga", drawn at the texture's width and hit over the column's width.
void CreateCommunityColumn(CButton& button, int32_t x, int32_t y,
                           const CommunityColumnSpec& column);

// Releases the textures of a scroll bar's three buttons.
void ReleaseScrollBarTextures(CScrollBar& bar);

// A whisper to the name in the chat line, when the chat window exists.
void CommunityWhisper(const char* name);

// The rows of a community list: walking from its first entry, missing entries skipped, the
// others counted from 1 and shown from the first whose count reaches the scroll position, 23
// pixels apart, at most 14. visit(entry, list index, count, row offset) for each shown one.
template <class List, class Visit>
void ForEachCommunityRow(const List& list, float position, Visit visit) {
    int32_t index = -1, count = 0, rows = 0;
    for (const auto* entry : list) {
        ++index;
        if (entry == nullptr) {
            continue;
        }
        ++count;
        if (static_cast<float>(count) < position) {
            continue;
        }
        visit(*entry, index, count, rows * CSheetGuildWindow::kRowStep);
        if (++rows >= CSheetGuildWindow::kMaxRows) {
            break;
        }
    }
}
