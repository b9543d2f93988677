#pragma once
// The guild-house services as the guild NPC windows list them: eight slots copied from the game
// state's guild NPC entries (slot 5 copied but never listed, so seven rows), the information
// rows with their icons and lines, the etin the services tie up, and the guild facts the windows
// ask about (the player's guild ranking and member grade). Shared by the guild manager and the
// guild house window.

#include <array>
#include <cstdint>

#include "app/render/sprite_image.h"
#include "state/game_records.h"

class CWindow;

inline constexpr int kGuildServiceSlots = 8;
inline constexpr int kGuildServiceRows = 7;
inline constexpr int kGuildServiceRowStep = 43;
// The row highlight of the information and upgrade pages.
inline constexpr uint32_t kGuildServiceHighlight = 0x7A663B16;
// Lines whose condition fails, and icons of a service out of reach.
inline constexpr uint32_t kGuildServiceRefused = 0xFFFF3232;
inline constexpr uint32_t kGuildServiceDimmed = 0xFF404040;
// The etin the services tie up when the guild-house reset named no amount.
inline constexpr int32_t kGuildDefaultEtinReserve = 2000;

struct GuildServiceSlot {
    uint16_t id;
    int32_t row;          // -1: not listed
    int32_t nameMessage;  // system message
    uint8_t levelLimit;   // raised while the level is below it
};
extern const std::array<GuildServiceSlot, kGuildServiceSlots> kGuildServiceSlotTable;

// The slot listed in a row (0..6).
int GuildServiceSlotOfRow(int row);

// The guild-house record of a service at a level (the game state caps the level); null: none.
const GUILD_HOUSE_DATA* GuildHouseRecord(uint16_t id, int32_t level);
// The record fields as the windows name them.
inline uint16_t UpgradeCost(const GUILD_HOUSE_DATA& r) { return r.value4; }
inline uint16_t Upkeep(const GUILD_HOUSE_DATA& r) { return r.value5; }
inline uint16_t IconNumber(const GUILD_HOUSE_DATA& r) { return r.value6; }
inline uint16_t Description(const GUILD_HOUSE_DATA& r) { return r.nameMessage; }

// The ranking of the player character's guild record; 0 when there is none.
uint8_t OwnGuildRanking();
// The player's grade in the guild member list (1 master, 2 officer); false when the player is
// not in it.
bool OwnGuildMemberGrade(uint8_t& grade);

// The etin numbers of a service page, worked out by its draw.
struct GuildEtinTally {
    uint32_t available = 0;
    uint32_t tied = 0;
    // Starts a draw: the reserve, or 2000 when it is not above 0.
    void Begin();
    // Ends a draw: available = the guild's etin less the tied etin, 0 when that is less.
    void Finish();
    void AddUpkeep(uint32_t upkeep) { m_Running += upkeep; }
    // The guild's etin at (x + 97, y + 50), the available at (x + 248, y + 50), the tied at
    // (x + 261, y + 433), with thousands separators.
    void Draw(int32_t x, int32_t y) const;

private:
    uint32_t m_Running = 0;
};

// The services of the player's guild, the icons and page texture the rows draw with.
class CGuildServiceRows {
public:
    // Copies the eight guild NPC entries of the slot ids from the game state.
    void Refresh();
    const GUILD_NPC_DATA& Entry(int slot) const { return m_Entries[slot]; }

    // The information row under a fresh left press selects its row, posts its description
    // ({62, 22, d}; nothing without a record) and plays sound 30; the walk goes on, so the lower
    // of two rows on a shared edge wins. True when a row took the press.
    bool ClickInfoRow(int32_t x, int32_t y);
    // The information rows from the list top (y + 76): the highlight of the selected row (before
    // it, or over it with `highlightLast`), the icon and three lines; the upkeep of each row
    // with a record goes into the tally. `line3X`: the third line's x from the row origin.
    void DrawInfoRows(int32_t x, int32_t y, uint8_t ownRanking, GuildEtinTally& tally,
                      int32_t line3X, bool highlightLast) const;
    void DrawHighlight(int32_t x, int32_t y, int row) const;
    // The icon of a record at its cell of "icon_skill.tga".
    void DrawIcon(const GUILD_HOUSE_DATA& record, int32_t x, int32_t y, uint32_t tint) const;

    // Loads "icon_skill.tga" and the page texture; releases them.
    void LoadTextures(const char* pageTexture);
    void ReleaseTextures();

    uint8_t m_SelectedRow = 0;

private:
    std::array<GUILD_NPC_DATA, kGuildServiceSlots> m_Entries{};
    CSpriteImage m_Icons;
    CSpriteImage m_Page;
};

// Posts a notice to the NPC dialogue: {62, code, value, state, 0, 0}.
void PostDialogueNotice(int32_t code, int32_t value, int32_t state = 0);
// The dialogue's talk text becomes a system message ({62, 22, id}).
inline void PostTalkText(int32_t messageId) { PostDialogueNotice(22, messageId); }
// A menu entry of the dialogue on or off ({62, 23, entry, on}).
inline void PostEntryState(int32_t entry, bool on) { PostDialogueNotice(23, entry, on ? 1 : 0); }
// The dialogue's notice of a chosen menu entry.
inline constexpr int32_t kGuildEntryChosen = 24;

// A guild window's size, its place in the middle of the screen (integer halves) and shown.
void CentreGuildWindow(CWindow& window, int32_t width, int32_t height);
