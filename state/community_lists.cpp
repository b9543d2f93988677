// The five community lists of the game state, the party-member queries and the selected target
// with its one-step history.

#include <cstring>
#include <new>
#include <vector>

#include "state/game_data.h"
#include "state/world_link.h"

namespace {

// Friend names are compared over at most this many bytes, stopping earlier at a terminator, so two
// names that differ only after byte 20 count as the same friend.
constexpr size_t kFriendNameMatchChars = 20;
// Union positions run from 0 to 29. CopyPartyIntoUnion stops filling the map there, and SetTarget
// scans the same range.
constexpr uint32_t kUnionSlots = 30;

// A name's sort key: its first byte as a signed character.
int NameKey(const char* name) {
    // The cast fixes the order whether or not plain char is signed on the platform: bytes from
    // 0x80 up become negative and sort ahead of ASCII letters. An empty name has key 0.
    return static_cast<signed char>(name[0]);
}

template <size_t N>
size_t TextLength(const char16_t (&text)[N]) {
    // The bound N keeps the scan inside the array when the text fills it without a terminator.
    size_t length = 0;
    while (length < N && text[length] != u'\0') {
        ++length;
    }
    return length;
}

template <class T>
int64_t LevelDistance(uint32_t playerLevel, const T& record) {
    // Widening to 64 bits before subtracting keeps the sign: player level 10 against record level
    // 15 gives -5 and then 5, where unsigned arithmetic would wrap to a huge distance.
    const int64_t d = int64_t{playerLevel} - int64_t{record.level};
    return d < 0 ? -d : d;
}

// Copies the record and puts the copy before the first entry `before` accepts, else at the end.
// A null `before` (a mode the list does not have) appends.
template <class T, class Before>
void InsertBy(CVector<T>& list, const T& record, Before before) {
    // The list owns this copy and deletes it later. When memory runs out the record is dropped and
    // the list stays as it was.
    T* entry = new (std::nothrow) T(record);
    if (entry == nullptr) {
        return;
    }
    // The scan finds the right place only if the list already follows the same order. A strict
    // comparison puts a record after its equals, while >= puts it before them.
    for (size_t i = 0; i < list.Size(); ++i) {
        const T* existing = list[i];
        if (existing != nullptr && before(*existing, *entry)) {
            list.InsertAt(i, entry);
            return;
        }
    }
    list.Add(entry);
}

// Empties the list and inserts its records again, in their old order, through `insert`.
template <class T, class Insert>
void Rebuild(CVector<T>& list, Insert insert) {
    // The records are copied by value because DeleteAll destroys the originals. Reserving first
    // means a failed reservation returns while the list is still complete, in its old order.
    std::vector<T> copies;
    try {
        copies.reserve(list.Size());
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const T* entry : list) {
        if (entry != nullptr) {
            copies.push_back(*entry);
        }
    }
    // This has to come before the reinsertion, or every record would be there twice. Pointers
    // obtained earlier from the Find methods are invalid from here on.
    list.DeleteAll();
    // Records with equal keys swap their order under a >= comparison: A then B with the same job
    // come out as B, A, since B is placed before A.
    for (const T& copy : copies) {
        insert(copy);
    }
}

template <class T>
void RemoveById(CVector<T>& list, uint32_t id) {
    // Only the first match goes, and an unknown id changes nothing. RemoveAt deletes the record,
    // so pointers to it must not be used afterwards.
    for (size_t i = 0; i < list.Size(); ++i) {
        const T* entry = list[i];
        if (entry != nullptr && entry->id == id) {
            list.RemoveAt(i);
            return;
        }
    }
}

template <class T>
T* FindById(CVector<T>& list, uint32_t id) {
    // FindBy moves the list's cursor to the match, so Current() gives the same record afterwards.
    // The list keeps ownership of the result.
    return list.FindBy(id, [](const T& entry) { return entry.id; });
}

}  // namespace

// ---- Guild members ----

void CGameData::SortGuildUsers(uint32_t mode) {
    // The mode is stored before the rebuild because InsertGuildUser chooses its comparison from
    // it. Later single insertions then follow the same order.
    m_GuildUserSort = mode;
    Rebuild(m_GuildUsers, [this](const GUILDUSER_DATA& r) { InsertGuildUser(r); });
}

void CGameData::InsertGuildUser(const GUILDUSER_DATA& record) {
    using T = GUILDUSER_DATA;
    // Level sorts from high to low, the other four keys from low to high. Ids are not checked, so
    // inserting one twice gives two entries.
    switch (m_GuildUserSort) {
        case 1:
            // With levels 50, 40, 30 a new 40 stops at 30, the first lower level, and lands at
            // index 2 behind its equal.
            return InsertBy(m_GuildUsers, record,
                            [](const T& e, const T& n) { return e.level < n.level; });
        case 2:
            return InsertBy(m_GuildUsers, record, [](const T& e, const T& n) {
                return NameKey(e.name) >= NameKey(n.name);
            });
        case 3:
            // With jobs 1, 3, 3 a new 3 stops at the first 3 and lands at index 1, ahead of its
            // equals.
            return InsertBy(m_GuildUsers, record,
                            [](const T& e, const T& n) { return e.job >= n.job; });
        case 4:
            return InsertBy(m_GuildUsers, record,
                            [](const T& e, const T& n) { return e.position >= n.position; });
        case 5:
            return InsertBy(m_GuildUsers, record,
                            [](const T& e, const T& n) { return e.state >= n.state; });
        default:
            // No entry is accepted, so the scan runs through and the record goes to the end.
            return InsertBy(m_GuildUsers, record, [](const T&, const T&) { return false; });
    }
}

void CGameData::RemoveGuildUser(uint32_t id) {
    RemoveById(m_GuildUsers, id);
}

GUILDUSER_DATA* CGameData::FindGuildUser(uint32_t id, size_t* index) {
    // The loop is written out here because the caller may want the position too. On a miss the
    // index becomes the list size, one past the last valid position.
    for (size_t i = 0; i < m_GuildUsers.Size(); ++i) {
        GUILDUSER_DATA* entry = m_GuildUsers.GetAt(i);
        if (entry != nullptr && entry->id == id) {
            if (index != nullptr) {
                *index = i;
            }
            return entry;
        }
    }
    if (index != nullptr) {
        *index = m_GuildUsers.Size();
    }
    return nullptr;
}

// ---- Guild join applicants ----

void CGameData::SortGuildJoinUsers(uint32_t mode) {
    m_GuildJoinUserSort = mode;
    Rebuild(m_GuildJoinUsers, [this](const GUILDJOINUSER_DATA& r) { InsertGuildJoinUser(r); });
}

void CGameData::InsertGuildJoinUser(const GUILDJOINUSER_DATA& record) {
    using T = GUILDJOINUSER_DATA;
    // Modes 1 to 3 match those of the guild members; 4 and 5 have no order here and append.
    switch (m_GuildJoinUserSort) {
        case 1:
            return InsertBy(m_GuildJoinUsers, record,
                            [](const T& e, const T& n) { return e.level < n.level; });
        case 2:
            return InsertBy(m_GuildJoinUsers, record, [](const T& e, const T& n) {
                return NameKey(e.name) >= NameKey(n.name);
            });
        case 3:
            return InsertBy(m_GuildJoinUsers, record,
                            [](const T& e, const T& n) { return e.job >= n.job; });
        default:
            return InsertBy(m_GuildJoinUsers, record, [](const T&, const T&) { return false; });
    }
}

void CGameData::RemoveGuildJoinUser(uint32_t id) {
    RemoveById(m_GuildJoinUsers, id);
}

GUILDJOINUSER_DATA* CGameData::FindGuildJoinUser(uint32_t id) {
    return FindById(m_GuildJoinUsers, id);
}

// ---- Friends ----

void CGameData::SortFriends(uint32_t mode) {
    m_FriendSort = mode;
    Rebuild(m_Friends, [this](const FRIEND_DATA& r) { InsertFriend(r); });
}

void CGameData::InsertFriend(const FRIEND_DATA& record) {
    // A known friend, by id or by name, is overwritten in place. The entry keeps its position even
    // if its sort key changed, until the next SortFriends.
    for (FRIEND_DATA* entry : m_Friends) {
        if (entry != nullptr &&
            (entry->id == record.id ||
             std::strncmp(entry->name, record.name, kFriendNameMatchChars) == 0)) {
            *entry = record;
            return;
        }
    }
    using T = FRIEND_DATA;
    switch (m_FriendSort) {
        case 1:
            return InsertBy(m_Friends, record, [](const T& e, const T& n) {
                return NameKey(e.name) >= NameKey(n.name);
            });
        case 2:
            return InsertBy(m_Friends, record,
                            [](const T& e, const T& n) { return e.job >= n.job; });
        case 3:
            // Longer texts come first: with lengths 12, 5, 0 a new text of length 5 goes before
            // the empty one, at index 2.
            return InsertBy(m_Friends, record, [](const T& e, const T& n) {
                return TextLength(e.text) < TextLength(n.text);
            });
        // States run from high to low here, the reverse of the guild member list.
        case 4:
            return InsertBy(m_Friends, record,
                            [](const T& e, const T& n) { return e.state < n.state; });
        default:
            return InsertBy(m_Friends, record, [](const T&, const T&) { return false; });
    }
}

void CGameData::RemoveFriend(uint32_t id) {
    RemoveById(m_Friends, id);
}

FRIEND_DATA* CGameData::FindFriend(uint32_t id) {
    return FindById(m_Friends, id);
}

// ---- Blocked characters ----

void CGameData::SortBlocks(uint32_t mode) {
    m_BlockSort = mode;
    Rebuild(m_Blocks, [this](const BLOCK_DATA& r) { InsertBlock(r); });
}

void CGameData::InsertBlock(const BLOCK_DATA& record) {
    using T = BLOCK_DATA;
    // The modes are numbered apart from the friends' ones: text length is 2 here and 3 there.
    switch (m_BlockSort) {
        case 1:
            return InsertBy(m_Blocks, record, [](const T& e, const T& n) {
                return NameKey(e.name) >= NameKey(n.name);
            });
        case 2:
            return InsertBy(m_Blocks, record, [](const T& e, const T& n) {
                return TextLength(e.text) < TextLength(n.text);
            });
        default:
            return InsertBy(m_Blocks, record, [](const T&, const T&) { return false; });
    }
}

void CGameData::RemoveBlock(uint32_t id) {
    RemoveById(m_Blocks, id);
}

BLOCK_DATA* CGameData::FindBlock(uint32_t id) {
    return FindById(m_Blocks, id);
}

// ---- Party finder ----

void CGameData::SortFindParty(uint32_t mode) {
    m_FindPartySort = mode;
    Rebuild(m_FindParty, [this](const FINDPARTY_DATA& r) { InsertFindParty(r); });
}

void CGameData::InsertFindParty(const FINDPARTY_DATA& record) {
    using T = FINDPARTY_DATA;
    // The player's level is read at insertion time. Records already placed by distance do not move
    // when it changes; only another SortFindParty reorders them.
    const uint32_t level = m_Level;
    switch (m_FindPartySort) {
        case 1:
            return InsertBy(m_FindParty, record,
                            [](const T& e, const T& n) { return e.level < n.level; });
        case 2:
            return InsertBy(m_FindParty, record, [](const T& e, const T& n) {
                return NameKey(e.name) >= NameKey(n.name);
            });
        case 3:
            return InsertBy(m_FindParty, record,
                            [](const T& e, const T& n) { return e.job >= n.job; });
        case 4:
            // The nearest level comes first. For a level 50 player with entries 52 and 40
            // (distances 2 and 10), a new 45 at distance 5 goes between them.
            return InsertBy(m_FindParty, record, [level](const T& e, const T& n) {
                return LevelDistance(level, e) >= LevelDistance(level, n);
            });
        default:
            return InsertBy(m_FindParty, record, [](const T&, const T&) { return false; });
    }
}

// ---- Party ----

bool CGameData::IsPartyMember(uint32_t id) const {
    // This walk leaves the list's cursor alone, unlike FindPartyListMember.
    for (const PARTY_DATA* member : m_PartyList) {
        if (member != nullptr && member->memberId == id) {
            return true;
        }
    }
    return false;
}

void CGameData::ClearParty() {
    m_PartyLeaderId = 0;
    m_InParty = 0;
    // Deletes the list's members only; the copies in m_PartyMap have their own lifetime.
    m_PartyList.DeleteAll();
}

PARTY_DATA* CGameData::FindPartyMember(uint32_t memberId) {
    // The search covers the union map, not m_PartyList, and runs on the map's own cursor. That
    // cursor stays on the match, or at the end after a miss.
    auto& cursor = m_PartyMap.Cursor();
    for (cursor = m_PartyMap.begin(); cursor != m_PartyMap.end(); ++cursor) {
        if (cursor->second != nullptr && cursor->second->memberId == memberId) {
            return cursor->second;
        }
    }
    return nullptr;
}

PARTY_DATA* CopyPartyMember(const PARTY_DATA& from) {
    // The caller owns the result and has to delete it or hand it to a container.
    auto* to = new PARTY_DATA;
    to->memberId = from.memberId;
    std::memcpy(to->name, from.name, sizeof to->name);
    to->level = from.level;
    to->job = from.job;
    to->maxHP = from.maxHP;
    to->hp = from.hp;
    to->maxMP = from.maxMP;
    to->mp = from.mp;
    to->maxSP = from.maxSP;
    to->sp = from.sp;
    to->map = from.map;
    to->x = from.x;
    to->y = from.y;
    to->z = from.z;
    for (const PARTY_BUFF* buff : from.buffs) {
        if (buff != nullptr) {
            // Each buff is duplicated so that the two members never share a pointer that both
            // would delete.
            to->buffs.Add(new PARTY_BUFF(*buff));
        }
    }
    return to;
}

int32_t CGameData::CopyPartyIntoUnion() {
    // The old copies go first, so an empty party leaves an empty map and the result -1.
    m_PartyMap.RemoveAll();
    int32_t ownPosition = -1;
    uint32_t position = 0;
    for (const PARTY_DATA* member : m_PartyList) {
        // Null cells use up no position: a list of A, null, B fills positions 0 and 1.
        if (member == nullptr || position >= kUnionSlots) {
            continue;
        }
        if (member->memberId == m_CharId) {
            ownPosition = static_cast<int32_t>(position);
        }
        // The map takes ownership of the copy.
        m_PartyMap.Set(position++, CopyPartyMember(*member));
    }
    return ownPosition;
}

PARTY_DATA* CGameData::FindPartyListMember(uint32_t memberId) {
    return m_PartyList.FindBy(memberId, [](const PARTY_DATA& member) { return member.memberId; });
}

// ---- Targets ----

void CGameData::SetTarget(uint32_t kind, uint32_t id) {
    if (m_InUnion != 0) {
        // Remembers the union slot that holds this id. Without a match m_TargetPartyIndex keeps
        // its former value.
        for (uint32_t slot = 0; slot < kUnionSlots; ++slot) {
            const PARTY_DATA* member = m_PartyMap.Find(slot);
            if (member != nullptr && member->memberId == id) {
                m_TargetPartyIndex = static_cast<int32_t>(slot);
            }
        }
    }
    // The current target has to move into the history before it is overwritten. Selecting the same
    // target twice makes both steps equal.
    m_TargetKindPrev = m_TargetKindNow;
    m_TargetIdPrev = m_TargetIdNow;
    m_TargetKindNow = kind;
    m_TargetIdNow = id;
}

void CGameData::SwapTarget(uint32_t& kind, uint32_t& id) {
    // A previous target that is a player now in stealth loses its id but keeps its kind. Without a
    // world view or a found character the id stays.
    if (m_TargetKindPrev == kCharacterKindPlayer) {
        IWorldView* world = GetWorldView();
        IWorldCharacter* previous =
            world != nullptr ? world->FindCharacter(m_TargetIdPrev) : nullptr;
        if (previous != nullptr && previous->Values().stealth != 0) {
            m_TargetIdPrev = kNoObject;
        }
    }
    // The output parameters also serve as the temporaries of the swap, so they are filled before
    // the previous target is overwritten. With current A and previous B the call gives B and
    // leaves A as previous; the next call gives A again.
    kind = m_TargetKindPrev;
    id = m_TargetIdPrev;
    m_TargetKindPrev = m_TargetKindNow;
    m_TargetIdPrev = m_TargetIdNow;
    m_TargetKindNow = kind;
    m_TargetIdNow = id;
}
