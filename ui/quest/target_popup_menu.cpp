/*
 * Builds, hit-tests and draws a popup of commands for one character, and reports the chosen row
 * without carrying it out. The open calls fill one of two stores: a table of ten flags with
 * display rows, or a list of system-message ids. m_bListMode tells Update and Draw which one is
 * live. Update leaves the hovered row in m_nHovered for Draw to colour, and in fixed mode Draw
 * writes the display rows back for the next Update.
 */
#include "ui/quest/target_popup_menu.h"

#include <cmath>
#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/frame_box.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kPartyMax = 7;
constexpr float kChallengeReach = 10.0f;
constexpr int32_t kListMax = 10;
constexpr int32_t kRowInset = 10;
constexpr int32_t kRowWidth = 70;
constexpr uint8_t kNoGuildRank = 255;
constexpr int32_t kUnionLeader = 0;
constexpr int32_t kUnionSubLeader = 1;

bool FightRunning() {
    return g_GameData.m_Duel.AnyFightRuns();
}

bool IsPartyMember(uint32_t id) {
    const CGameData& game = g_GameData;
    for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
        const PARTY_DATA* member = const_cast<CGameData&>(game).m_PartyList.GetAt(i);
        if (member != nullptr && member->memberId == id) {
            return true;
        }
    }
    return false;
}

bool LeadsParty() {
    return g_GameData.m_InParty != 0 && g_GameData.m_PartyLeaderId == g_GameData.m_CharId;
}

// The player's rank in its guild (not the guild's cloak grade the world entry gives).
bool RankedInGuild() {
    const uint8_t rank = g_GameData.m_GuildPosition;
    return rank >= 1 && rank <= 4 && rank != kNoGuildRank;
}

uint32_t OwnGuild() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr ? own->guildId : 0;
}

bool HasShop(const CCharacter* character) {
    return character != nullptr && character->shopOpen != 0;
}

// Without a player character the distance is 0, so OpenForTarget takes the target as within reach.
// Offsets of 6, 8 and 0 give 10, which still counts as near because the test there is a strict
// greater-than.
float DistanceToPlayer(const CCharacter& character) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        return 0.0f;
    }
    const float dx = character.position[0] - own->position[0];
    const float dy = character.position[1] - own->position[1];
    const float dz = character.position[2] - own->position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A ranked party leader may challenge a character of another guild who keeps no shop.
bool ChallengeTarget(const CCharacter* target) {
    return !FightRunning() && LeadsParty() && RankedInGuild() && target != nullptr &&
           target->guildId != OwnGuild() && !HasShop(target);
}

// The player may ask the target to ride along (entry 8): neither keeps a shop, the player is in
// mode 2 unbound, the target in mode 0.
bool RideTarget(const CCharacter* target) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return target != nullptr && own != nullptr && !HasShop(target) && !HasShop(own) &&
           own->mode == 2 && own->boundTo == 0 && own->bindingValue2 == 0 && target->mode == 0;
}

// The guild's secondName is a fixed array that may be filled without a terminator, hence strnlen.
// Lengths are compared before the bytes, so "Ann" does not match "Anna" and memcmp stays inside
// both buffers.
bool MasterOf(uint32_t guildId, const std::string& name) {
    const GUILD_DATA2* guild = g_GameData.m_GuildRankMap.Find(guildId);
    if (guild == nullptr) {
        return false;
    }
    const size_t length = strnlen(guild->secondName, sizeof guild->secondName);
    return name.size() == length && std::memcmp(name.data(), guild->secondName, length) == 0;
}

}  // namespace

// Guild id 0 is rejected first, so two characters without a guild are not rivals. If either guild
// has no record in m_GuildRankMap, the answer is false whatever the names are.
bool IsRivalGuildMaster(const CCharacter& character) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr || character.guildId == 0 || own->guildId == 0 ||
        character.guildId == own->guildId) {
        return false;
    }
    return MasterOf(character.guildId, character.name) && MasterOf(own->guildId, own->name);
}

CTargetMenu::CTargetMenu() {
    m_strName = "TargetPopupMenu";
    m_nWidth = kWidth;
}

// The row is the number of entries already flagged, so an entry may be set once per opening; a
// second call would count the entry itself. On an empty table entry 0 gets row 0, and entry 5 set
// next gets row 1. The index is not checked and must be 0 to 9.
void CTargetMenu::SetEntry(int32_t index) {
    int32_t row = 0;
    for (uint32_t shown : m_Entries) {
        row += shown != 0 ? 1 : 0;
    }
    m_Entries[index] = 1;
    m_Rows[index] = static_cast<uint8_t>(row);
}

bool CTargetMenu::OpenForTarget(uint32_t target, int32_t partyFlag, int32_t x, int32_t y) {
    CGameData& game = g_GameData;
    const uint32_t me = game.m_CharId;
    m_nX = x;
    m_nY = y;
    m_nTargetId = target;
    m_bListMode = 0;
    m_bWhisperRow = 1;
    std::fill(std::begin(m_Entries), std::end(m_Entries), 0u);
    std::fill(std::begin(m_Rows), std::end(m_Rows), uint8_t{0});
    // The character may be missing from the world. Entries 1, 2 and 3 rest on ids alone and can
    // still appear then; the others need the character.
    const CCharacter* character = g_WorldMgr.FindCharacter(target);
    bool near = true;
    bool toChallenge = false;
    // ChallengeTarget has already ruled out null, so the dereference is valid. A challengeable
    // target at distance 12 gets entry 7 alone with partyFlag 0; with partyFlag 1 the party
    // entries are still tried, but not the block that needs near.
    if (target != me && ChallengeTarget(character) &&
        DistanceToPlayer(*character) > kChallengeReach) {
        near = false;
        toChallenge = partyFlag == 0;
    }
    if (!toChallenge) {
        if (character != nullptr && character->country == game.m_CharCountry &&
            game.m_PartyList.Size() < kPartyMax && !IsPartyMember(target) &&
            (LeadsParty() || game.m_InParty == 0)) {
            SetEntry(0);
        }
        if (game.m_InParty != 0 && LeadsParty() && IsPartyMember(target) && target != me) {
            SetEntry(1);
            SetEntry(2);
        }
        if (game.m_InParty != 0 && target == me) {
            SetEntry(3);
            m_bWhisperRow = 0;
        }
        if (near && character != nullptr && target != me) {
            const bool ownShop = HasShop(g_WorldMgr.myCharacter);
            if (HasShop(character)) {
                SetEntry(4);
            }
            if (!HasShop(character) && !ownShop) {
                SetEntry(5);
            }
            if (!FightRunning() && !HasShop(character)) {
                SetEntry(6);
            }
            if (RideTarget(character)) {
                SetEntry(8);
            }
            if (!HasShop(character)) {
                SetEntry(9);
            }
        }
    }
    // Tested outside the block above because a target beyond reach must still get entry 7.
    if (target != me && ChallengeTarget(character)) {
        SetEntry(7);
    }
    int32_t shown = 0;
    for (uint32_t entry : m_Entries) {
        shown += entry != 0 ? 1 : 0;
    }
    // Rows start 10 below the top, and the 25 is that inset plus the 15 of the whisper row: three
    // entries with it make 45 + 25 = 70, without it 55.
    m_nRowsHeight = shown * kRowHeight;
    m_nWidth = kWidth;
    m_nHeight = m_nRowsHeight + (m_bWhisperRow != 0 ? 25 : 10);
    return true;
}

bool CTargetMenu::OpenForPartyMember(int32_t member, int32_t x, int32_t y) {
    // A negative index must be stopped before the cast to size_t, which would turn it into a huge
    // one. Both failures return before the menu's fields change.
    if (member < 0) {
        return false;
    }
    const PARTY_DATA* record = g_GameData.m_PartyList.GetAt(static_cast<size_t>(member));
    if (record == nullptr) {
        return false;
    }
    return OpenForTarget(record->memberId, 1, x, y);
}

void CTargetMenu::AddMemberCommands(uint32_t target) {
    const CGameData& game = g_GameData;
    const int32_t role = game.m_UnionRole;
    // A role other than 0 or 1 gets 6510 alone for a nonzero target. The other two roles start
    // with 6506 and stop there for target 0 or themselves; for another member a sub-leader adds
    // 6510, a leader 6507 to 6510, leaving out 6508 when the target is m_UnionLeaderId.
    if (target != 0 && role != kUnionLeader && role != kUnionSubLeader) {
        m_List.push_back(6510);
        return;
    }
    m_List.push_back(6506);
    if (target == 0 || target == game.m_CharId) {
        return;
    }
    if (role == kUnionLeader) {
        m_List.push_back(6507);
        if (target != game.m_UnionLeaderId) {
            m_List.push_back(6508);
        }
        m_List.push_back(6509);
    }
    m_List.push_back(6510);
}

// Repeats the conditions and captions of entries 4, 5, 6, 8 and 9 in OpenForTarget, but without
// the distance test, so a change to one of them belongs in both places.
void CTargetMenu::AddWorldCommands(uint32_t target) {
    const CCharacter* character = g_WorldMgr.FindCharacter(target);
    if (target == g_GameData.m_CharId || character == nullptr) {
        return;
    }
    const bool shop = HasShop(character);
    if (shop) {
        m_List.push_back(5090);
    }
    if (!shop && !HasShop(g_WorldMgr.myCharacter)) {
        m_List.push_back(5091);
    }
    if (!FightRunning() && !shop) {
        m_List.push_back(5008);
    }
    if (RideTarget(character)) {
        m_List.push_back(5366);
    }
    if (!shop) {
        m_List.push_back(5421);
    }
}

// An unknown mode still returns true, with an empty list and a height of 10. In mode 1 a union
// leader with option 0 gets 6501, 6502, 6503 and 6504, which makes 4 * 15 + 10 = 70.
bool CTargetMenu::OpenByKind(int32_t mode, int32_t option, uint32_t target, int32_t x, int32_t y) {
    const CGameData& game = g_GameData;
    m_nX = x;
    m_nY = y;
    m_nTargetId = target;
    m_bListMode = 1;
    m_bWhisperRow = 0;
    m_List.clear();
    switch (mode) {
        case 1:
            if (game.m_InUnion == 0) {
                m_List.push_back(6500);
                break;
            }
            m_List.push_back(6501);
            if (game.m_UnionRole == kUnionLeader) {
                m_List.push_back(6502);
            }
            m_List.push_back(6503);
            m_List.push_back(option != 0 ? 6505 : 6504);
            break;
        case 2:
            AddMemberCommands(target);
            break;
        case 3:
            if (g_WorldMgr.FindCharacter(target) == nullptr) {
                break;
            }
            if (IsPartyMember(target)) {
                AddMemberCommands(target);
            } else if (target != game.m_CharId &&
                       (game.m_UnionRole == kUnionLeader || game.m_UnionRole == kUnionSubLeader)) {
                m_List.push_back(6513);
            }
            AddWorldCommands(target);
            break;
        default:
            break;
    }
    m_nWidth = kWidth;
    m_nHeight = static_cast<int32_t>(m_List.size()) * kRowHeight + 10;
    return true;
}

// Edges are inclusive, so neighbouring rows share a line: with m_nY at 100, row 0 spans 110 to 125
// and row 1 spans 125 to 140. Update keeps the first hit, so y 125 picks just one of them.
bool CTargetMenu::RowUnderMouse(int32_t row) const {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const int32_t top = m_nY + kRowInset + kRowHeight * row;
    return mx >= m_nX + kRowInset && mx <= m_nX + kRowInset + kRowWidth && my >= top &&
           my <= top + kRowHeight;
}

int CTargetMenu::Update() {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (mx <= m_nX || mx >= m_nX + m_nWidth || my <= m_nY || my >= m_nY + m_nHeight) {
        return kOutside;
    }
    m_nHovered = -1;
    if (m_bListMode != 0) {
        // The longest list OpenByKind builds has nine ids, 6506 to 6510 with 5091, 5008, 5366 and
        // 5421, so the cap of ten cuts nothing off.
        const int32_t count = std::min(static_cast<int32_t>(m_List.size()), kListMax);
        for (int32_t i = 0; i < count && m_nHovered < 0; ++i) {
            if (RowUnderMouse(i)) {
                m_nHovered = i;
            }
        }
    } else {
        int32_t shown = 0;
        for (int32_t i = 0; i < kFixedEntries; ++i) {
            if (m_Entries[i] == 0) {
                continue;
            }
            ++shown;
            if (m_nHovered < 0 && RowUnderMouse(m_Rows[i])) {
                m_nHovered = i;
            }
        }
        if (m_nHovered < 0 && m_bWhisperRow != 0 && RowUnderMouse(shown)) {
            m_nHovered = kWhisperRow;
        }
    }
    // The choice is made on release, not on press. The message ids put in the list lie above 1000,
    // so they cannot be mistaken for kOutside or kKeep.
    const bool released = g_Input.m_nLButton == kButtonReleased;
    if (m_nHovered >= 0 && released) {
        if (m_bListMode != 0) {
            return static_cast<int>(m_List[static_cast<size_t>(m_nHovered)]);
        }
        return m_nHovered;
    }
    return released ? kKeep : -1;
}

bool CTargetMenu::IsCapturingMouse() {
    const bool down = g_Input.m_nLButton != kButtonUp || g_Input.m_nRButton != kButtonUp;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    return down && mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight;
}

void CTargetMenu::Draw() {
    DrawFrameBox(1, m_nHeight, m_nX, m_nY, m_nWidth, kFrameColour);
    CRenderDevice& device = CRenderDevice::Get();
    auto drawRow = [&](int32_t row, int32_t caption, bool hovered) {
        device.DrawTextColor(m_nX + kRowInset, m_nY + kRowInset + kRowHeight * row,
                             hovered ? kHoverColour : kTextColour, "%s", GetMsg(caption));
    };
    if (m_bListMode != 0) {
        const int32_t count = std::min(static_cast<int32_t>(m_List.size()), kListMax);
        for (int32_t i = 0; i < count; ++i) {
            drawRow(i, static_cast<int32_t>(m_List[static_cast<size_t>(i)]), m_nHovered == i);
        }
        return;
    }
    int32_t row = 0;
    for (int32_t i = 0; i < kFixedEntries; ++i) {
        if (m_Entries[i] == 0) {
            continue;
        }
        // Rows are renumbered in entry order, because OpenForTarget sets 7 after 9: for 5, 6, 9
        // and then 7, SetEntry gives 9 row 2 and 7 row 3, and here they swap. Storing the drawn
        // row keeps Update's hit test in line with the screen.
        m_Rows[i] = static_cast<uint8_t>(row);
        drawRow(row++, kCaptions[i], m_nHovered == i);
    }
    if (m_bWhisperRow != 0) {
        drawRow(row, kWhisperCaption, m_nHovered == kWhisperRow);
    }
}
