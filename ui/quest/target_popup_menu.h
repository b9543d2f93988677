#pragma once
// CTargetMenu: the small menu a right click on another player (in the world, the party bar or
// the union windows) opens at the mouse. It lists what the player can do with that character,
// draws the list and reports the row clicked; the window manager opens and closes it and carries
// out the chosen command (window_manager_menu.cpp).
//
// Fixed mode: the entries 0..9 below plus the whisper row (100). List mode: system-message ids
// of the union-party commands and the world commands that go with them.

#include <cstdint>
#include <deque>

#include "ui/framework/window/window_creators.h"

class CCharacter;

// The character and the player are two masters of different guilds (the world's right click
// reaches such a rival from farther away).
bool IsRivalGuildMaster(const CCharacter& character);

class CTargetMenu : public CTargetPopupMenu {
public:
    static constexpr int32_t kFixedEntries = 10;
    static constexpr int32_t kWhisperRow = 100;
    static constexpr int32_t kRowHeight = 15;
    static constexpr int32_t kWidth = 90;
    static constexpr int32_t kOutside = 999;
    static constexpr int32_t kKeep = 1000;
    static constexpr uint32_t kFrameColour = 0xCD1D1F24u;
    static constexpr uint32_t kHoverColour = 0xFF0000FFu;
    static constexpr uint32_t kTextColour = 0xFFFFFFFFu;
    // The captions of the fixed entries.
    static constexpr int32_t kCaptions[kFixedEntries] = {5002, 5003, 5004, 5005, 5090,
                                                         5091, 5008, 5339, 5366, 5421};
    static constexpr int32_t kWhisperCaption = 5007;

    CTargetMenu();

    // Fixed mode for the target; `partyFlag` 1 from the party bar, 0 from the world.
    bool OpenForTarget(uint32_t targetId, int32_t partyFlag, int32_t x, int32_t y) override;
    // List mode: 1 the player's own union entry, 2 a member in the union windows, 3 a character
    // in the world while in a union party; `option` the union view option.
    bool OpenByKind(int32_t mode, int32_t option, uint32_t targetId, int32_t x, int32_t y) override;
    bool OpenForPartyMember(int32_t member, int32_t x, int32_t y) override;
    // 999 the mouse is outside, 1000 released inside off the rows, -1 nothing yet, else the
    // entry (fixed mode, 100 the whisper row) or the message id (list mode) released on.
    int Update() override;
    // A mouse button is down inside the menu (borders included).
    bool IsCapturingMouse() override;
    void Draw() override;

    int32_t m_nHovered = -1;
    uint8_t m_bWhisperRow = 0;
    uint8_t m_bListMode = 0;
    uint32_t m_Entries[kFixedEntries] = {};
    uint8_t m_Rows[kFixedEntries] = {};
    int32_t m_nRowsHeight = 0;
    std::deque<uint32_t> m_List;

private:
    void SetEntry(int32_t index);
    void AddMemberCommands(uint32_t target);
    void AddWorldCommands(uint32_t target);
    // The row box of display row `row` holds the mouse.
    bool RowUnderMouse(int32_t row) const;
};
