/*
 * Lists the guild-house services in seven rows, takes clicks on them and works out how much etin
 * they tie up. Refresh copies the service entries from the game state, and the click and draw code
 * then looks up the guild-house record for each entry's kind and level. A service page brackets
 * its rows with the tally's Begin and Finish, and each drawn row adds its upkeep in between.
 * Textures have to be loaded before the rows are drawn. The remaining functions answer questions
 * about the player's guild, post notices to the dialogue and centre a guild window.
 */
#include "ui/social/guild_service_rows.h"

#include <cstdio>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window.h"

namespace {

constexpr int32_t kDialogueTarget = 62;
constexpr int32_t kRowX = 28;
constexpr int32_t kInfoTop = 76;
constexpr int32_t kHitLeft = 19, kHitRight = 314, kHitTop = 70, kHitBottom = 113;
constexpr int32_t kHighlightWidth = 295;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kIconCells = 16;
constexpr int32_t kIconSize = 32;
constexpr int32_t kMsgLevelWord = 5211;
constexpr int32_t kMsgRanking = 8019;
constexpr int32_t kMsgUpkeep = 8020;
constexpr int32_t kMsgEtinWord = 8021;

// The largest value, 4,294,967,295, takes 13 characters with its separators, well inside the 32
// bytes.
void DrawNumber(int32_t x, int32_t y, uint32_t value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%u", value);
    InsertThousandsSeparators(text, sizeof text);
    CRenderDevice::Get().DrawString(x, y, kWhite, text);
}

}  // namespace

// The index is the slot in m_Entries and the second field is the row on screen; they part after
// slot 5, so row 5 is slot 6 and row 6 is slot 7. Rows 0 to 6 must each appear once, because
// callers index with GuildServiceSlotOfRow's result without testing for -1.
const std::array<GuildServiceSlot, kGuildServiceSlots> kGuildServiceSlotTable = {{
    {2, 0, 5160, 3},
    {257, 1, 5155, 3},
    {513, 2, 5156, 3},
    {6, 3, 5165, 5},
    {769, 4, 5157, 3},
    {0, -1, 5167, 3},
    {3, 5, 5161, 5},
    {1025, 6, 5158, 3},
}};

int GuildServiceSlotOfRow(int row) {
    for (int slot = 0; slot < kGuildServiceSlots; ++slot) {
        if (kGuildServiceSlotTable[slot].row == row) {
            return slot;
        }
    }
    return -1;
}

const GUILD_HOUSE_DATA* GuildHouseRecord(uint16_t id, int32_t level) {
    return g_GameData.FindGuildHouseInfo(level, id);
}

uint8_t OwnGuildRanking() {
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr) {
        return 0;
    }
    const GUILD_DATA2* guild = g_GameData.m_GuildRankMap.Find(own->Values().guildId);
    return guild != nullptr ? guild->ranking : 0;
}

// The grade is written only on success; on false the caller's value is left as it was.
bool OwnGuildMemberGrade(uint8_t& grade) {
    const GUILDUSER_DATA* member = g_GameData.FindGuildUser(g_GameData.m_CharId);
    if (member == nullptr) {
        return false;
    }
    grade = member->position;
    return true;
}

// The reserve is read as signed, so 0 or a value with the top bit set falls back to 2000.
// available is not reset: the rows drawn before Finish are judged against the figure of the
// previous draw, which is 0 on the first one.
void GuildEtinTally::Begin() {
    const auto reserve = static_cast<int32_t>(g_GameData.m_GuildValue38);
    m_Running = static_cast<uint32_t>(reserve > 0 ? reserve : kGuildDefaultEtinReserve);
    tied = m_Running;
}

// With 5000 etin, a reserve of 2000 and upkeeps of 300 and 500, tied is 2800 and available 2200.
// The comparison keeps the unsigned subtraction from wrapping when more is tied than the guild
// has.
void GuildEtinTally::Finish() {
    const uint32_t etin = g_GameData.m_GuildValue23;
    tied = m_Running;
    available = etin >= tied ? etin - tied : 0;
}

void GuildEtinTally::Draw(int32_t x, int32_t y) const {
    DrawNumber(x + 97, y + 50, g_GameData.m_GuildValue23);
    DrawNumber(x + 248, y + 50, available);
    DrawNumber(x + 261, y + 433, tied);
}

void CGuildServiceRows::Refresh() {
    for (int slot = 0; slot < kGuildServiceSlots; ++slot) {
        g_GameData.FindGuildNpcData(m_Entries[slot], kGuildServiceSlotTable[slot].id);
    }
}

bool CGuildServiceRows::ClickInfoRow(int32_t x, int32_t y) {
    if (!FreshLeftPress()) {
        return false;
    }
    const int32_t mx = MouseX(), my = MouseY();
    bool taken = false;
    for (int row = 0; row < kGuildServiceRows; ++row) {
        // Both edges count as inside. Row 0 spans y + 70 to y + 113 and row 1 starts at y + 113,
        // so a press exactly there posts and sounds for both rows and leaves row 1 selected.
        const int32_t top = y + kHitTop + kGuildServiceRowStep * row;
        if (mx < x + kHitLeft || mx > x + kHitRight || my < top ||
            my > y + kHitBottom + kGuildServiceRowStep * row) {
            continue;
        }
        m_SelectedRow = static_cast<uint8_t>(row);
        const GUILD_NPC_DATA& entry = m_Entries[GuildServiceSlotOfRow(row)];
        if (const GUILD_HOUSE_DATA* record = GuildHouseRecord(entry.kind, entry.level)) {
            PostTalkText(Description(*record));
        }
        PlayInterfaceSound(kSoundIdButton);
        taken = true;
    }
    return taken;
}

void CGuildServiceRows::DrawHighlight(int32_t x, int32_t y, int row) const {
    m_Page.DrawRegion(static_cast<float>(x + kHitLeft),
                      static_cast<float>(y + kHitTop + kGuildServiceRowStep * row),
                      static_cast<float>(kHighlightWidth), static_cast<float>(kGuildServiceRowStep),
                      0.0f, 1.0f, 0.0f, 1.0f, kGuildServiceHighlight);
}

void CGuildServiceRows::DrawIcon(const GUILD_HOUSE_DATA& record, int32_t x, int32_t y,
                                 uint32_t tint) const {
    // The sheet is a grid of 16 by 16 cells of 32 pixels. Number 37 gives column 37 % 16 = 5 and
    // row 37 / 16 = 2, so u runs from 0.3125 to 0.375 and v from 0.125 to 0.1875.
    const int32_t number = IconNumber(record);
    const float column = static_cast<float>(number % kIconCells);
    const float row = static_cast<float>(number / kIconCells);
    const float cell = 1.0f / kIconCells;
    m_Icons.DrawRegion(static_cast<float>(x), static_cast<float>(y), kIconSize, kIconSize,
                       column * cell, (column + 1) * cell, row * cell, (row + 1) * cell, tint);
}

void CGuildServiceRows::DrawInfoRows(int32_t x, int32_t y, uint8_t ownRanking,
                                     GuildEtinTally& tally, int32_t line3X,
                                     bool highlightLast) const {
    CRenderDevice& device = CRenderDevice::Get();
    for (int row = 0; row < kGuildServiceRows; ++row) {
        const int slot = GuildServiceSlotOfRow(row);
        const GuildServiceSlot& info = kGuildServiceSlotTable[slot];
        const GUILD_NPC_DATA& entry = m_Entries[slot];
        const int32_t bx = x + kRowX, ry = y + kInfoTop + kGuildServiceRowStep * row;
        const bool selected = row == m_SelectedRow;
        if (selected && !highlightLast) {
            DrawHighlight(x, y, row);
        }
        if (const GUILD_HOUSE_DATA* record = GuildHouseRecord(entry.kind, entry.level)) {
            // The upkeep counts towards the tied etin whether or not the row passes its
            // conditions. A row without a record adds nothing and draws no icon or lines, though
            // its highlight still shows.
            tally.AddUpkeep(Upkeep(*record));
            const bool affordable = Upkeep(*record) <= tally.available;
            // A lower ranking number is better: a limit of 10 admits ranking 3 and refuses 11.
            const bool ranked = record->rankLimit >= ownRanking;
            DrawIcon(*record, bx, ry, affordable && ranked ? kWhite : kGuildServiceDimmed);
            char line[256] = {};
            // Levels are stored from 0 and shown from 1.
            std::snprintf(line, sizeof line, "%s %s%d", GetMsg(info.nameMessage),
                          GetMsg(kMsgLevelWord), entry.level + 1);
            device.DrawTextBold(bx + 42, ry, kWhite, line);
            std::snprintf(line, sizeof line, "%s %d", GetMsg(kMsgRanking), record->rankLimit);
            device.DrawTextSmall(bx + 42, ry + 19, ranked ? kWhite : kGuildServiceRefused, line);
            std::snprintf(line, sizeof line, "%s %d %s", GetMsg(kMsgUpkeep), Upkeep(*record),
                          GetMsg(kMsgEtinWord));
            device.DrawTextSmall(bx + line3X, ry + 19,
                                 affordable ? kWhite : kGuildServiceRefused, line);
        }
        if (selected && highlightLast) {
            DrawHighlight(x, y, row);
        }
    }
}

void CGuildServiceRows::LoadTextures(const char* pageTexture) {
    m_Page.Load("data/interface/Guild", pageTexture, 512, 512);
    m_Icons.Load("data/interface/icon", "icon_skill.tga", 512, 512);
}

void CGuildServiceRows::ReleaseTextures() {
    m_Page.Release();
    m_Icons.Release();
}

void PostDialogueNotice(int32_t code, int32_t value, int32_t state) {
    PushSlotNotice(kDialogueTarget, code, value, state, 0, 0);
}

void CentreGuildWindow(CWindow& window, int32_t width, int32_t height) {
    window.m_nWidth = width;
    window.m_nHeight = height;
    window.m_nX = g_nScreenWidth / 2 - width / 2;
    window.m_nY = g_nScreenHeight / 2 - height / 2;
    window.m_bShown = 1;
}
