// The point shop, the bank and gift lists, the paid service's state and time, and the saved
// positions with the move to one.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/packet_reader.h"
#include "state/chat_lines.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "state/handlers/misc_feedback.h"
#include "state/handlers/misc_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/datafile/goods_info.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"

namespace {

// Applies the server's answers for the point shop, the bank and gift lists, the paid service and
// the saved positions. Bank and gift lists hold only kind and count; taking an entry builds the
// item in a bag slot through PutItem and then reduces or clears the entry. Shop answers first
// settle the busy flag, then update the balance and log or show the refusal. Arrays arrive as
// packed entries of fixed size and are read by byte offset. Text parameters are set before the
// line that uses them.
constexpr int32_t kItemColour = 20;
constexpr int32_t kRefusalColour = 33;
constexpr int32_t kServiceColour = 24;
constexpr int32_t kPlainChat = 5;
constexpr int32_t kSystemChat = 13;
constexpr int32_t kColourAsType = 54;
constexpr int32_t kPointShopPopUp = 31;
constexpr int32_t kPointShopChargeMode = 18;
constexpr uint8_t kListHead = 255;

void Line(int32_t id, int32_t colour, int32_t type) {
    AddSystemChatLine(id, colour, type);
}
void Refusal(int32_t id) {
    Line(id, kRefusalColour, kSystemChat);
}

// One limit serves both the bank and the gift list. The gift list's head index, 255, is handled
// apart from it.
bool InList(uint8_t index) {
    return index < kBankSlots;
}

// Results from 100 on are the point shop's errors.
void PointShopError(uint32_t result) {
    // Codes without a case, such as 103, are passed over without a line.
    switch (result) {
        case 100:
            return Line(880, kItemColour, kColourAsType);
        case 101:
            return Line(881, kItemColour, kColourAsType);
        case 102:
            return Line(882, kItemColour, kColourAsType);
        case 255:
            return Line(879, kItemColour, kColourAsType);
        default:
            return;
    }
}

// A zero result leaves the flag as it was. In these handlers only a failure or the arrival of the
// name list clears it.
void ClearBusyUnlessZero(uint32_t result) {
    if (result != 0) {
        g_GameData.m_PointShopBusy = 0;
    }
}

// The code fills up to 21 bytes and may lack a terminator, so its length is measured within that
// limit.
const ITEM_SELL_INFO* FindSell(const char* code21) {
    return g_GameData.m_DataFile.FindItemSell(std::string_view(code21, strnlen(code21, 21)));
}

void SetSellNameParam(const ITEM_SELL_INFO& sell) {
    misc::SetParamB(sell.ProductName != nullptr ? sell.ProductName : "");
}

void AppendPointLog(const char* code21, uint32_t value1, uint32_t value2) {
    auto* record = new POINTLOG_DATA;
    // Copies at most one byte less than the field holds, which leaves the last byte for the
    // terminator.
    std::memcpy(record->sellCode, code21, strnlen(code21, sizeof record->sellCode - 1));
    record->value1 = value1;
    record->value2 = value2;
    g_GameData.m_PointLog.Add(record);
}

// An item arrived in a slot from the bank, a gift or a purchase: the slot zeroed, then the item,
// with the durability of its kind when the kind is known.
ITEM_DATA& PutItem(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count) {
    // Bag and slot index the array directly, so callers check them with IsBagSlot first.
    ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    item = ITEM_DATA{};
    item.type = type;
    item.typeId = typeId;
    item.count = count;
    // An unknown kind still gives an item, with the durability the reset left.
    if (const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId)) {
        item.durability = info->quality;
    }
    // Handed back so that callers can add values[1] to values[3], which differ by where the item
    // came from.
    return item;
}

// Packed entries put numbers at odd offsets, such as 21 in a log entry; copying bytes works at
// every alignment, where a pointer cast would not.
uint32_t U32At(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);  // little-endian host
    return v;
}

float F32At(const uint8_t* p) {
    float v = 0.0f;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Saved positions are numbered 1 to 4; others name none.
SAVED_POSITION* SavedPosition(uint8_t index) {
    // The lower bound is tested before 1 is subtracted, so index 0 cannot reach the array.
    return index >= 1 && index <= kSavedPositions ? &g_GameData.m_SavedPositions[index - 1]
                                                  : nullptr;
}

// Pads to at least two digits without cutting longer numbers: 7 gives 07, 12 stays 12 and 120
// stays 120.
std::string TwoDigits(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%u", value < 10 ? "0" : "", value);
    return text;
}

}  // namespace

// --- Bank and gift lists ---

void CNetWork::OnPacket_B101(uint8_t index, uint8_t type, uint8_t typeId, uint8_t count) {
    if (InList(index)) {
        g_GameData.m_BankItems[index] = {type, typeId, count};
    }
}

// An item taken from the bank; bag 0 is the refusal.
void CNetWork::OnPacket_B102(const char* record4) {
    // Plain char may be signed, so each byte is made unsigned before use; a count of 200 could
    // otherwise read as -56.
    const auto index = static_cast<uint8_t>(record4[0]);
    const auto bag = static_cast<uint8_t>(record4[1]);
    const auto slot = static_cast<uint8_t>(record4[2]);
    const auto count = static_cast<uint8_t>(record4[3]);
    if (!InList(index)) {
        return;
    }
    // Tested before the slot check, so that a refusal gets its line instead of being dropped as a
    // bad slot.
    if (bag == 0) {
        Line(238, kRefusalColour, kPlainChat);
        return;
    }
    if (!IsBagSlot(bag, slot)) {
        return;
    }
    // The record names only the index and count; the kind comes from the stored list. The entry
    // must therefore still be intact when PutItem runs.
    ITEM_KIND_COUNT& entry = g_GameData.m_BankItems[index];
    PutItem(bag, slot, entry.type, entry.typeId, count);
    // Taking 4 of 10 leaves 6. Taking all 10, or more than the list shows, clears the entry, so
    // the subtraction cannot wrap below zero.
    if (entry.count <= count) {
        entry = {};
    } else {
        entry.count = static_cast<uint8_t>(entry.count - count);
    }
}

void CNetWork::OnPacket_2606(uint8_t index, uint8_t type, uint8_t typeId, uint8_t count) {
    if (InList(index)) {
        g_GameData.m_GiftItems[index] = {type, typeId, count};
    }
}

// A gift taken: its three values follow only for a gift of the list going into a bag.
void CNetWork::OnPacket_2607(uint8_t giftIndex, uint8_t bag, uint8_t slot, CPacketReader& rest) {
    // Has to return before the reads below, because in these cases the three values are not in the
    // packet.
    if (!InList(giftIndex) || bag == 0) {
        return;
    }
    uint32_t values[3] = {};
    for (uint32_t& v : values) {
        v = rest.ReadU32();
    }
    // Checked only after the values are read, so the reader has moved past them whether or not the
    // slot is usable.
    if (!IsBagSlot(bag, slot)) {
        return;
    }
    ITEM_KIND_COUNT& gift = g_GameData.m_GiftItems[giftIndex];
    ITEM_DATA& item = PutItem(bag, slot, gift.type, gift.typeId, gift.count);
    item.values[1] = values[0];
    item.values[2] = values[1];
    item.values[3] = values[2];
    // Cleared last, since gift refers to the list entry that PutItem reads from.
    gift = {};
}

// The gift list: first the head (index 255, the count as flag), then each entry.
void CNetWork::OnPacket_2604(const char* senderName21, const char* sellCode21, uint8_t index,
                             uint8_t type, uint8_t typeId, uint8_t count) {
    // An ordinary entry uses only kind and count; the sender and the sell code matter for the head
    // alone.
    if (InList(index)) {
        g_GameData.m_GiftItems[index] = {type, typeId, count};
        return;
    }
    if (index != kListHead) {
        return;
    }
    if (count != 0) {
        // The line names both sender and product, so it is left out when the sell code is unknown.
        if (const ITEM_SELL_INFO* sell = FindSell(sellCode21)) {
            misc::SetParamP(std::string(senderName21, strnlen(senderName21, 21)));
            SetSellNameParam(*sell);
            Line(831, kItemColour, kPlainChat);
        }
    } else {
        Line(832, kItemColour, kPlainChat);
        g_GameData.m_GiftNotice = 1;
    }
}

void CNetWork::OnPacket_2609(uint8_t index) {
    if (InList(index)) {
        g_GameData.m_GiftItems[index] = {};
    }
}

// --- Point shop ---

void CNetWork::OnPacket_2601(uint32_t balance, uint8_t count, const uint8_t* entries29) {
    g_GameData.m_PointBalance = balance;
    for (uint8_t i = 0; i < count; ++i) {
        // Each entry is 29 bytes: a 21-byte code and two 4-byte numbers at offsets 21 and 25.
        const uint8_t* e = entries29 + static_cast<size_t>(i) * 29;
        // One byte longer than the code and zeroed, so a code using all 21 bytes still ends in a
        // terminator.
        char code[22] = {};
        std::memcpy(code, e, 21);
        AppendPointLog(code, U32At(e + 21), U32At(e + 25));
    }
}

// A purchase into the bags.
void CNetWork::OnPacket_2602(uint8_t result, uint32_t balance, const char* sellCode21,
                             uint32_t field4, uint32_t field5, uint8_t count,
                             const uint8_t* deliveries62, uint8_t /*zero*/) {
    ClearBusyUnlessZero(result);
    // A failed purchase returns before the log, the balance and the bags are touched.
    if (result != 0) {
        if (result == 1) {
            Refusal(239);
        } else if (result == 2) {
            Refusal(823);
        } else if (result == 3) {
            Refusal(238);
        } else {
            PointShopError(result);
        }
        return;
    }
    // An unknown sell code only costs the line; the log, balance and deliveries still follow.
    if (const ITEM_SELL_INFO* sell = FindSell(sellCode21)) {
        SetSellNameParam(*sell);
        Line(824, kItemColour, kPlainChat);
    }
    AppendPointLog(sellCode21, field4, field5);
    g_GameData.m_PointBalance = balance;
    for (uint8_t i = 0; i < count; ++i) {
        // Entries are 62 bytes apart, but only the first 13 are used: bag, slot, type, type id and
        // count, then numbers at offsets 5 and 9.
        const uint8_t* d = deliveries62 + static_cast<size_t>(i) * 62;
        // One unusable slot skips that delivery alone; the others are still placed.
        if (!IsBagSlot(d[0], d[1])) {
            continue;
        }
        ITEM_DATA& item = PutItem(d[0], d[1], d[2], d[3], d[4]);
        // The same number goes into each item of this purchase and into the log entry above.
        item.values[1] = field4;
        item.values[2] = U32At(d + 5);
        item.values[3] = U32At(d + 9);
    }
}

// A purchase sent as a gift.
void CNetWork::OnPacket_2603(uint8_t result, const char* receiverName21, uint32_t balance,
                             const char* sellCode21, uint32_t field5, uint32_t field6) {
    ClearBusyUnlessZero(result);
    if (result == 0) {
        const ITEM_SELL_INFO* sell = FindSell(sellCode21);
        if (sell == nullptr) {
            return;
        }
        SetSellNameParam(*sell);
        misc::SetParamP(std::string(receiverName21, strnlen(receiverName21, 21)));
        Line(827, kItemColour, kPlainChat);
        AppendPointLog(sellCode21, field5, field6);
        g_GameData.m_PointBalance = balance;
        return;
    }
    // Several results share a line: 3 and 4 give 828, 5 and 6 give 239. Results not listed here
    // give 829.
    switch (result) {
        case 1:
            return Refusal(347);
        case 3:
        case 4:
            return Refusal(828);
        case 5:
        case 6:
            return Refusal(239);
        case 9:
            return Refusal(830);
        case 10:
            return Refusal(823);
        default:
            return Refusal(829);
    }
}

// A purchase confirmation.
void CNetWork::OnPacket_2610(uint8_t result, uint32_t balance, const char* sellCode21) {
    ClearBusyUnlessZero(result);
    switch (result) {
        case 0:
            g_GameData.m_PointBalance = balance;
            if (const ITEM_SELL_INFO* sell = FindSell(sellCode21)) {
                SetSellNameParam(*sell);
                Line(824, kItemColour, kPlainChat);
            }
            return;
        case 1:
            return Refusal(239);
        case 2:
            return Refusal(823);
        case 3:
            // Result 3 opens the pop-up with its own message instead of adding a chat line.
            g_GameData.m_UIMode = kPointShopPopUp;
            g_GameData.m_PointShopMessage = 876;
            return;
        default:
            return PointShopError(result);
    }
}

// The names the point shop lists, by index.
void CNetWork::OnPacket_260C(uint32_t balance, uint8_t count, const uint8_t* entries25) {
    g_GameData.m_PointBalance = balance;
    // The whole table is blanked first, so an index this answer does not mention keeps no old
    // name.
    std::memset(g_GameData.m_PointShopNames, 0, sizeof g_GameData.m_PointShopNames);
    for (uint8_t i = 0; i < count; ++i) {
        // Entries are 25 bytes apart: one index byte and 20 name bytes are used.
        const uint8_t* e = entries25 + static_cast<size_t>(i) * 25;
        if (e[0] < CGameData::kPointShopNames) {
            char* name = g_GameData.m_PointShopNames[e[0]];
            std::memcpy(name, e + 1, 20);
            // The name may fill all 20 bytes, so the terminator is written after them.
            name[20] = 0;
        }
    }
    // This message has no result to test, so its arrival itself ends the wait.
    g_GameData.m_PointShopBusy = 0;
}

void CNetWork::OnPacket_260D(uint8_t result) {
    ClearBusyUnlessZero(result);
    if (result == 0) {
        Line(877, kItemColour, kPlainChat);
    } else if (result == 1) {
        Refusal(878);
    } else {
        PointShopError(result);
    }
}

void CNetWork::OnPacket_260E(uint32_t balance) {
    g_GameData.m_PointBalance = balance;
}

void CNetWork::OnPacket_2605(uint32_t balance) {
    OnPacket_260E(balance);
}

void CNetWork::OnPacket_2611(uint8_t result, uint32_t flag, uint32_t code) {
    ClearBusyUnlessZero(result);
    // A nonzero code takes precedence over the result, and no pop-up opens then.
    if (code != 0) {
        PointShopError(code);
        return;
    }
    if (result > 1) {
        return;
    }
    g_GameData.m_UIMode = kPointShopPopUp;
    // Result 0 picks 871 and result 1 picks 873; a zero flag adds one. Result 1 with flag 0 thus
    // gives 874.
    g_GameData.m_PointShopMessage = (result == 0 ? 871 : 873) + (flag == 0 ? 1 : 0);
}

void CNetWork::OnPacket_2612(uint8_t result) {
    ClearBusyUnlessZero(result);
    if (result == 0) {
        g_GameData.m_UIMode = kPointShopChargeMode;
    } else {
        PointShopError(result);
    }
}

// --- Services and saved positions ---

// The paid service's state, with the date it runs to.
void CNetWork::OnPacket_B103(uint8_t state, uint32_t packedDate) {
    g_GameData.m_ServiceState = state;
    // The top six bits count years from 2000, the next four are the month and the next five the
    // day; the lowest 17 are not used. A year field of 12 gives 2012.
    const uint32_t year = (packedDate >> 26) + 2000;
    const uint32_t month = (packedDate >> 22) & 0xF;
    const uint32_t day = (packedDate >> 17) & 0x1F;
    misc::SetParamB(std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day));
    if (state >= 1 && state <= 3) {
        Line(813 + state, kServiceColour, kPlainChat);
    } else if (state == 4) {
        Line(863, kServiceColour, kColourAsType);
    }
}

// The paid service's time left.
void CNetWork::OnPacket_B105(uint32_t seconds) {
    g_GameData.m_ServiceTime = seconds;
    // Minutes are not split into hours: 125 seconds read 02 : 05, and 7200 read 120 : 00.
    misc::SetParamB(TwoDigits(seconds / 60) + " : " + TwoDigits(seconds % 60));
    Line(840, 25, 10);
}

// Named entries of the application's table take their values.
void CNetWork::OnPacket_B106(uint8_t count, const uint8_t* entries76) {
    // The hook is optional; without it the entries are ignored.
    const auto& set = GetMiscHandlerHooks().setNamedEntryValue;
    if (!set) {
        return;
    }
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t* e = entries76 + static_cast<size_t>(i) * 76;
        // The name takes up to 72 of the entry's 76 bytes and the value the last four. The extra
        // zero byte ends a name of full length.
        char name[73] = {};
        std::memcpy(name, e, 72);
        set(name, U32At(e + 72));
    }
}

void CNetWork::OnPacket_0220(uint8_t result, uint8_t index, uint16_t mapId, float x, float y,
                             float z) {
    // Results 1 and 2 are refusals and leave the saved positions alone. Other results store the
    // position if the index is 1 to 4.
    if (result == 1) {
        Refusal(441);
    } else if (result == 2) {
        Refusal(227);
    } else if (SAVED_POSITION* saved = SavedPosition(index)) {
        *saved = {index, mapId, x, y, z};
    }
}

void CNetWork::OnPacket_0225(uint8_t count, const uint8_t* positions15) {
    // The message replaces the full set, so positions it does not list end up empty.
    for (SAVED_POSITION& saved : g_GameData.m_SavedPositions) {
        saved = {};
    }
    for (uint8_t i = 0; i < count; ++i) {
        // An entry is 15 bytes: the index, a 2-byte map id with the low byte first, then three
        // floats. Map bytes 44 and 1 give 44 + 256 = 300.
        const uint8_t* p = positions15 + static_cast<size_t>(i) * 15;
        if (SAVED_POSITION* saved = SavedPosition(p[0])) {
            *saved = {p[0], static_cast<uint16_t>(p[1] | p[2] << 8), F32At(p + 3), F32At(p + 7),
                      F32At(p + 11)};
        }
    }
}

// A move to a saved position (1..4), to the bind point (0) or elsewhere (254).
void CNetWork::OnPacket_0222(uint32_t characterId, uint8_t index) {
    constexpr uint8_t kElsewhere = 254;
    // The casting bar and the lines concern only the player's own move; the steps further down
    // apply to whichever character moved.
    if (characterId == g_GameData.m_CharId) {
        CASTING_BAR& bar = g_GameData.m_CastingBar;
        bar.shown = 0;
        bar.total = 0;
        bar.remaining = 0;
        if (index == 0) {
            // The own character may not be in view, and then the line gets an empty name.
            IWorldCharacter* own = OwnViewCharacter();
            misc::SetParamT(own != nullptr ? own->Values().name : std::string());
            misc::SetParamS(GetMsg(5289));
            // SavedPosition gives null for 0 and for 254, so both need their own branch; other
            // indexes outside 1 to 4 add no line.
            Line(1108, kRefusalColour, 1);
        } else if (const SAVED_POSITION* saved = SavedPosition(index)) {
            misc::SetParamT(g_GameData.GetMapName(saved->map));
            Line(821, kServiceColour, kPlainChat);
        } else if (index == kElsewhere) {
            misc::SetParamT(GetMsg(5417));
            Line(821, kServiceColour, kPlainChat);
        }
    }
    IWorldCharacter* character = FindViewCharacter(characterId);
    if (character == nullptr) {
        return;
    }
    // Done before the idle call, so the character no longer has its former state when the world
    // handles the end of the move.
    character->Values().state = 0;
    if (IWorldView* world = GetWorldView()) {
        world->IdleAfterMove(characterId);
    }
}
