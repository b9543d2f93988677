#pragma once
// CGuild: the service window of guild NPCs away from the guild-house maps (NPC service 22). It
// lists every guild the game state knows with its ranking, name, points and master, sorted by
// four column buttons, shows a selected guild's introduction message, and carries out the NPC's
// four menu entries: 1 found a guild (a two-field form inside the window), 2 ask to join the
// selected guild, 3 dissolve the own guild, 4 leave it. Each frame it tells the dialogue which
// entries are usable. The operations are requests; the server's answers change the game state,
// which the window reads again every frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/render/sprite_list.h"
#include "state/game_data.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window.h"

class CGuild : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 330, kHeight = 510;
    static constexpr int32_t kNameUnits = 26, kMessageUnits = 65;
    static constexpr int32_t kNameLimit = 25, kMessageLimit = 62;
    static constexpr int32_t kVisibleRows = 13, kRowStep = 27;
    // Origin of the creation form and of the message view inside the window.
    static constexpr int32_t kFormX = 160, kFormY = 140;

    enum Mode : int32_t { kList = 0, kDissolve = 1, kLeave = 2, kJoin = 3, kCreate = 4 };
    enum Field : int32_t { kNoField = 0, kNameField = 1, kMessageField = 2 };

    CGuild();
    ~CGuild() override;

    // The dialogue's placement beside itself.
    void Place(int32_t x, int32_t y);
    // 0 input not taken, 1 taken, 2 close.
    int Update() override;
    void Draw() override;
    // Notice 24: the dialogue's menu entry chosen (value1).
    void OnNotice(SLOT_NOTICE notice) override;

    void SetCurrentLayout() override;
    void SetLayoutA() override;
    void SetLayoutB() override;

    void BeginCreate();
    void AskJoin();
    // True when the form's name and message may be sent; else a chat line (13) of the refusal.
    bool ValidateCreate();

    // The guild of a list row under the mouse walk; null past the list's end.
    const GUILD_DATA2* RowGuild(int row) const;
    int32_t Mode() const { return m_nMode; }
    int32_t FocusedField() const { return m_nField; }
    bool MessageViewOpen() const { return m_bMessageView != 0; }
    uint32_t SelectedGuild() const { return m_SelectedGuild; }
    const ModalMessageBox* Box() const { return m_pBox.get(); }
    const std::u16string& NameText() const { return m_Name; }
    const std::u16string& MessageText() const { return m_Message; }
    const CScrollBar& ScrollBar() const { return m_Scroll; }
    const CButton& SortButton(int i) const { return m_SortButtons[i]; }
    const CButton& MessageViewButton() const { return m_ViewButton; }
    const CButton& CloseButton() const { return m_CloseButton; }
    const CButton& CreateOkButton() const { return m_CreateOk; }
    const CButton& MessageViewOkButton() const { return m_ViewOk; }

private:
    struct Layout {
        int32_t closeX, closeY, sortY, firstRowY, scrollX, scrollY, scrollLength;
    };

    void BuildControls();
    void PostEntryStates();
    int UpdateBox();
    // The creation form's input (mode 4).
    void UpdateForm();
    void SwitchField(int32_t field);
    void SetEditFor(int32_t field, bool wrap);
    void StoreEditInto(int32_t field);
    void EndTextEntry();
    void SendCreate();
    void OpenBox(int32_t mode, int32_t message);
    // Walks the rows from the scroll position: row(index, guild, rowY) for each shown one.
    template <class Visit>
    void ForEachRow(Visit visit) const;
    void SelectRowUnderMouse();

    void DrawRows();
    void DrawForm();
    void DrawMessageView();

    CSpriteList m_FormImages;
    CSpriteList m_ViewImages;
    CSpriteList m_ListImages;
    std::u16string m_Message;
    CButton m_SortButtons[4];
    CButton m_CreateOk, m_CreateCancel;
    int32_t m_nField = kNoField;
    CButton m_ViewOk;
    uint8_t m_bTabLatch = 0;
    uint8_t m_bMessageView = 0;
    CButton m_ViewButton;
    uint32_t m_SelectedGuild = 0;
    std::u16string m_Name;
    std::unique_ptr<ModalMessageBox> m_pBox;
    int32_t m_nMode = kList;
    CScrollBar m_Scroll;
    CButton m_CloseButton;
    Layout m_Layout{};
};

// The guild name as the creation request carries it: the ANSI form cut on a character boundary
// to at most 23 bytes, in a zero-filled 25-byte field.
std::string GuildNameForRequest(const std::u16string& name);

// A guild message as the guild requests carry it: UTF-16 in 130 zero-filled bytes, at most 64
// units and the terminator; the requests take the first 128 bytes and the last unit apart.
struct GuildMessageField {
    std::array<uint8_t, 130> bytes;
    uint16_t last;
};
GuildMessageField GuildMessageBytes(const std::u16string& text);

// The guild list's rows: the sorted list from its first entry, empty entries skipped, the
// others numbered from 1 and skipped while the number is below the scroll position; 27 pixels
// apart from `firstRowY`, at most 13. visit(guild, rowY) for each.
template <class Visit>
void ForEachGuildRow(float scrollPosition, int32_t firstRowY, Visit visit) {
    int32_t number = 0;
    int32_t offset = 0;
    for (const GUILD_DATA2* guild : g_GameData.m_GuildRankList) {
        if (guild == nullptr) {
            continue;
        }
        ++number;
        if (static_cast<float>(number) < scrollPosition) {
            continue;
        }
        visit(*guild, firstRowY + offset);
        if (offset >= (CGuild::kVisibleRows - 1) * CGuild::kRowStep) {
            break;
        }
        offset += CGuild::kRowStep;
    }
}

// The controls the guild list shares with the guild house window's ranking page: the four sort
// buttons at the sort-button y, the list scroll bar, the close button.
void CreateGuildSortButtons(CButton (&buttons)[4], int32_t x, int32_t y, int32_t sortY);
// The first clicked sort button sorts the game state's list (1 ranking, 2 name, 3 points,
// 4 master); 1 when one was clicked.
int ClickedGuildSortButton(CButton (&buttons)[4], int32_t x, int32_t y);
void CreateGuildCloseButton(CButton& button, int32_t x, int32_t y, int32_t closeX, int32_t closeY);
void CreateGuildListScrollBar(CScrollBar& bar, int32_t x, int32_t y, int32_t scrollX,
                              int32_t scrollY, int32_t length);
