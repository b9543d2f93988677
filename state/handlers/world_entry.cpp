// The entry into the world: the player's own data, the war-mode equipment and level changes,
// the character list, the zone move and the receive-cipher switch; and the shape changes of
// characters in view.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "net/cipher/packet_cipher.h"
#include "net/combat_records.h"
#include "net/login_records.h"
#include "net/packet_reader.h"
#include "net/shop_mail_records.h"
#include "state/char_select.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "state/world_link.h"

namespace {

// Takes the player from the character list into the world and through later zone moves, writing
// what the server sends into g_GameData. Values that a visible character also shows are copied to
// it when the world view has one, so the handlers work before the character exists as well. A zone
// move is a pair: OnPacket_0110 clears m_ZoneReady and OnPacket_0112 sets it again with the new
// map and id. War-mode packets replace equipment, level and stats, and shape changes are passed
// straight to the game data.
constexpr int32_t kNoticeWarMode = 25;
constexpr uint8_t kGuildGradeHidden = 31;
constexpr uint32_t kGuildValueMax = 3;
constexpr int kLevelUpEffectRow = 3;
constexpr int kZoneMoveEffectRow = 5;
constexpr int32_t kZoneMoveState = 9;
constexpr int32_t kWarModeMessageFirst = 10499;
constexpr uint8_t kWarModeMessages = 5;
constexpr uint8_t kListGameMode = 3;

// Only ever lowers: 120 against 100 becomes 100, while 80 stays 80.
void LowerToMaximum(uint32_t& value, uint32_t maximum) {
    value = std::min(value, maximum);
}

// Races 0 and 1 belong to faction 0, races 2 and 3 to the other.
bool RaceOfFaction(uint8_t race, uint8_t country) {
    // The test excludes the other side's races. With country 1, race 2 passes and race 0 does not;
    // with country 0 it is the reverse.
    return country != 0 ? race != 0 && race != 1 : race != 2 && race != 3;
}

}  // namespace

// Stores the player's details in two stages: first the game data, which needs no character, then
// the character in view. A missing character ends the handler after the first stage, with
// m_ReplyState already set.
void CNetWork::OnPacket_0105(const CHAR_DETAIL_MSG& detail) {
    CGameData& game = g_GameData;
    game.m_WarMode = static_cast<int32_t>(detail.values1to3[0]);
    game.m_PrevWarMode = static_cast<int32_t>(detail.values1to3[1]);
    game.m_WarModeValue = static_cast<int32_t>(detail.values1to3[2]);
    PushStateNotice(1, kNoticeWarMode, game.m_WarMode);
    PlayerProgress().freeStatPoints = detail.value4;
    PlayerProgress().skillPoints = detail.value5;
    game.m_MaxHP = detail.values6to8[0];
    game.m_MaxMP = detail.values6to8[1];
    game.m_MaxSP = detail.values6to8[2];
    game.m_Direction = detail.value9;
    const uint32_t* v = detail.values10to20;
    game.m_ExpPrev = v[0];
    game.m_ExpNext = v[1];
    game.m_Exp = v[2];
    game.m_Money = v[3];
    // The position travels as raw 32-bit words, so the bits are reinterpreted; an ordinary
    // conversion would turn the bit pattern into a huge number.
    game.m_PosX = std::bit_cast<float>(v[4]);
    game.m_PosY = std::bit_cast<float>(v[5]);
    game.m_PosZ = std::bit_cast<float>(v[6]);
    // The last four of the eleven words, v[7] to v[10].
    std::copy(v + 7, v + 11, game.m_RecordCounts);

    // The field may fill all 25 bytes; the name ends there.
    const std::string guildName(detail.guildName,
                                strnlen(detail.guildName, sizeof detail.guildName));
    // With TOPGUILD off, the grade from the server is replaced by 31. The guild value is capped at
    // 3, so 7 becomes 3.
    const uint8_t grade = g_Settings.ADVANCED.TOPGUILD != 0 ? detail.value21 : kGuildGradeHidden;
    const uint32_t guildValue = std::min(detail.value22, kGuildValueMax);
    // An empty name leaves the stored guild fields untouched, here and on the character below.
    if (!guildName.empty()) {
        game.m_GuildGrade = grade;
        game.m_GuildValue = guildValue;
        game.m_GuildName = guildName;
    }
    m_ReplyState = 1;

    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(game.m_CharId) : nullptr;
    if (character == nullptr) {
        return;
    }
    CHARACTER_VALUES& c = character->Values();
    c.maxHp = game.m_MaxHP;
    c.maxMp = game.m_MaxMP;
    c.maxSp = game.m_MaxSP;
    // The new maximums must be in place first, because the current values are cut down to them.
    LowerToMaximum(c.hp, c.maxHp);
    LowerToMaximum(c.mp, c.maxMp);
    LowerToMaximum(c.sp, c.maxSp);
    if (!guildName.empty()) {
        c.guildRank = grade;
        c.topGuildRank = guildValue;
        c.guildName = guildName;
    }
}

// Reads the character list entry by entry. The fields have no separators, so the order and sizes
// of the reads are the format itself, and a change to one shifts everything after it.
void CNetWork::OnPacket_0118(CPacketReader& reader) {
    const uint8_t count = reader.ReadU8();
    for (uint8_t i = 0; i < count; ++i) {
        CHARLIST_RECORD record;
        CHARSELECT_SLOT& slot = record.slot;
        slot.filled = 1;
        record.index = reader.ReadU8();
        slot.charId = reader.ReadU32();
        // Checked before the index is used, so that a cut packet can't clear the list by an index
        // it never carried.
        if (reader.Underflowed()) {
            return;
        }
        // Index 0 starts a new list. This happens before the filter below, so the old list goes
        // even if the first entry is then passed over.
        if (record.index == 0) {
            m_CharList.clear();
        }
        slot.value = reader.ReadU32();
        slot.level = reader.ReadU16();
        reader.Read(sizeof slot.bytes, slot.bytes);
        for (uint16_t& value : slot.values) {
            value = reader.ReadU16();
        }
        reader.Read(sizeof slot.block1, slot.block1);
        reader.Read(sizeof slot.block2, slot.block2);
        char name[21] = {};
        reader.Read(sizeof name, name);
        reader.Read(sizeof slot.block3, slot.block3);
        record.value = reader.ReadU32();
        if (reader.Underflowed()) {
            return;  // a cut entry is no character
        }
        // The filter comes after the whole entry has been read; skipping earlier would leave the
        // reader in the middle of it and garble the next one. Kept are entries with an id, game
        // mode 3 and a race of the player's faction.
        if (slot.charId == 0 || slot.bytes[1] != kListGameMode ||
            !RaceOfFaction(slot.bytes[0], g_GameData.m_Country)) {
            continue;
        }
        SetSlotName(slot, name);
        m_CharList.push_back(record);
    }
}

// Replaces the worn equipment with the received entries, and with flag 1 also stores them as a
// mode set. A count of 0 still empties the equipment slots; null entries change nothing.
void CNetWork::OnPacket_2901(uint8_t count, const CHAR_LIST_ENTRY* entries, uint8_t flag) {
    if (entries == nullptr) {
        return;
    }
    CGameData& game = g_GameData;
    const size_t n = std::min<size_t>(count, kWarEquipmentCapacity);
    const std::vector<uint8_t> wire = ItemEntriesToWire(entries, n);
    if (flag == 1 && n > 0) {
        // The first entry's first value names the set for the whole packet. The set is emptied
        // before storing, so slots without a new item don't keep an old one.
        const uint8_t set = entries[0].values1to4[0];
        if (set < kModeEquipmentSets) {
            std::fill(std::begin(game.m_ModeEquipment[set]), std::end(game.m_ModeEquipment[set]),
                      ITEM_DATA{});
            SetStoreItems(game, n, wire);
        }
    }
    for (int slot = 0; slot < kModeEquipmentSlots; ++slot) {
        // The replaced pieces take their lapis bonuses with them.
        game.RemoveLapisBonus(slot);
        game.m_Bags[kEquipmentBag][slot] = ITEM_DATA{};
    }
    // Comes after the clearing loop, which would otherwise wipe the new items.
    SetInventoryItems(game, wire, n);
}

void CNetWork::OnPacket_2902(const MSG_2902& record) {
    CGameData& game = g_GameData;
    // The old mode is saved before it is overwritten. If mode 1 is followed by 2, the previous
    // mode becomes 1.
    game.m_PrevWarMode = game.m_WarMode;
    game.m_WarMode = static_cast<int32_t>(record.value1);
    game.m_Level = record.value2;
    // The order here is current, previous, next, while OnPacket_0105 receives previous, next,
    // current.
    game.m_Exp = record.values3to5[0];
    game.m_ExpPrev = record.values3to5[1];
    game.m_ExpNext = record.values3to5[2];
    SetStats(game, record.values6to12);
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->AttachEffect(kLevelUpEffectRow, 0, 0.0f);
    }
    PushStateNotice(1, kNoticeWarMode, game.m_WarMode);
}

// Values 0 to 4 pick messages 10499 to 10503; larger ones are ignored.
void CNetWork::OnPacket_2903(uint8_t value) {
    if (value < kWarModeMessages) {
        AddSystemChatLine(kWarModeMessageFirst + value, 36, 36);
    }
}

// The caller must supply at least six bytes; there is no length to check against.
void CNetWork::OnPacket_0120(const uint8_t* values6) {
    for (int i = 0; i < 6; ++i) {
        g_GameData.m_StatusSheetValues[i] = values6[i];
    }
}

// Value 0 starts the zone move, and 1 and 2 only add a chat line.
void CNetWork::OnPacket_0110(uint8_t value) {
    switch (value) {
        case 0: {
            const auto& windows = GetStateHooks().windowManagerExists;
            // Without a window manager the move does not start, and none of the flags below
            // change.
            if (!windows || !windows()) {
                return;
            }
            if (IWorldCharacter* own = OwnViewCharacter()) {
                own->Values().state = kZoneMoveState;
                own->AttachEffect(kZoneMoveEffectRow, 0, 0.0f);
            }
            m_ZoneMoveFlag = 1;
            if (IWorldView* world = GetWorldView()) {
                world->SetZoneMovePending(1);
            }
            m_ZoneReady = 0;
            return;
        }
        case 1:
            AddSystemChatLine(10096, 33, 13);
            return;
        case 2:
            AddSystemChatLine(10059, 33, 13);
            return;
        default:
            return;
    }
}

// Completes the zone move. The id may be new, so the game data and the own character's object both
// take it.
void CNetWork::OnPacket_0112(uint32_t characterId, uint16_t mapId) {
    g_GameData.m_MapId = mapId;
    g_GameData.m_CharId = characterId;
    if (IWorldCharacter* own = OwnViewCharacter()) {
        own->Values().objectId = characterId;
    }
    m_ZoneReady = 1;
}

// Carries no data: its arrival is the signal to switch the receiving side.
void CNetWork::OnPacket_0113() {
    PacketCipher_ApplyModeToReceive();
}

void CNetWork::OnPacket_051D(const MSG_051D& record) {
    g_GameData.ApplyShapeChange(record);
}

void CNetWork::OnPacket_0524(uint32_t characterId, uint8_t kind, uint16_t value) {
    // The character id comes first in the packet but last in this call.
    g_GameData.ApplyShapeState(kind, value, characterId);
}
