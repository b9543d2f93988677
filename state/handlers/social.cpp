// Friends, blocked names and party search: the community lists and their messages.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/net_work.h"

namespace {

constexpr int32_t kSocialColour = 24;
constexpr int32_t kPlainChat = 5;
constexpr int32_t kFriendRequestMode = 11;

void Line(int32_t id) {
    AddSystemChatLine(id, kSocialColour, kPlainChat);
}

// A name field of 22 bytes from a received 21-byte name (terminated).
void CopyName(char (&to)[22], const char* from) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from, strnlen(from, sizeof to - 1));
}

// A memo into a record's text: at most its room less the terminator, the rest zero.
template <size_t N>
void CopyMemo(char16_t (&to)[N], const char16_t* memo, size_t count) {
    std::fill(std::begin(to), std::end(to), u'\0');
    std::copy_n(memo, std::min(count, N - 1), to);
}

}  // namespace

void CNetWork::OnPacket_2201(FRIEND_ENTRY entry) {
    FRIEND_DATA record;
    record.id = entry.id;
    record.job = entry.value2;    // the 16-bit value's low byte
    record.state = entry.value3;  // its high byte: 1 online
    CopyName(record.name, entry.name);
    CopyMemo(record.text, entry.memo, entry.memoLength);
    g_GameData.InsertFriend(record);
}

void CNetWork::OnPacket_2204(uint32_t objectId, uint8_t job, const char* name21) {
    FRIEND_DATA record;
    record.id = objectId;
    record.job = job;
    record.state = 1;
    CopyName(record.name, name21);
    g_GameData.InsertFriend(record);
}

void CNetWork::OnPacket_2205(uint32_t objectId) {
    g_GameData.RemoveFriend(objectId);
}

void CNetWork::OnPacket_2206(uint32_t objectId, uint8_t count, const char16_t* memo) {
    if (FRIEND_DATA* record = g_GameData.FindFriend(objectId)) {
        CopyMemo(record->text, memo, count);
    }
}

void CNetWork::OnPacket_2207(uint32_t objectId, uint8_t online) {
    if (FRIEND_DATA* record = g_GameData.FindFriend(objectId)) {
        record->state = online;
    }
}

// A friend request: the prompt asks the player.
void CNetWork::OnPacket_2202(const char* requesterName21) {
    g_GameData.m_UIMode = kFriendRequestMode;
    std::memset(g_GameData.m_RequesterName, 0, sizeof g_GameData.m_RequesterName);
    std::memcpy(g_GameData.m_RequesterName, requesterName21,
                strnlen(requesterName21, sizeof g_GameData.m_RequesterName - 1));
}

void CNetWork::OnPacket_2203(uint8_t result) {
    if (result <= 2) {
        Line(399 + result);
    }
}

// A blocked name's memo keeps at most 50 units: its record has room for 50 and the terminator.
void CNetWork::OnPacket_2208(BLOCK_ENTRY entry) {
    BLOCK_DATA record;
    record.id = entry.id;
    CopyName(record.name, entry.name);
    CopyMemo(record.text, entry.memo, entry.memoLength);
    g_GameData.InsertBlock(record);
}

void CNetWork::OnPacket_2209(uint32_t objectId, const char* name21) {
    BLOCK_DATA record;
    record.id = objectId;
    CopyName(record.name, name21);
    g_GameData.InsertBlock(record);
}

void CNetWork::OnPacket_220A(uint32_t objectId) {
    g_GameData.RemoveBlock(objectId);
}

void CNetWork::OnPacket_220B(uint32_t objectId, uint8_t count, const char16_t* memo) {
    if (BLOCK_DATA* record = g_GameData.FindBlock(objectId)) {
        CopyMemo(record->text, memo, count);
    }
}

void CNetWork::OnPacket_220E(uint8_t result) {
    Line(result != 0 ? 402 : 403);
}

// The party search ended: the list is emptied.
void CNetWork::OnPacket_220C(uint8_t result) {
    if (result != 0) {
        Line(404);
        g_GameData.m_FindParty.DeleteAll();
    } else {
        Line(405);
    }
}

void CNetWork::OnPacket_220D(uint8_t field1, uint8_t field2, const char* name21) {
    FINDPARTY_DATA record;
    record.level = field1;
    record.job = field2;
    std::memcpy(record.name, name21, strnlen(name21, sizeof record.name - 1));
    g_GameData.InsertFindParty(record);
}
