// Player stalls: the player's own stall (its slots, opening, selling and sales) and the stall of
// another player being viewed (its list, purchases), and the stall signs of characters in view.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/misc_feedback.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/datafile/item_info.h"

namespace {

// Keeps two stalls apart in g_GameData: the player's own, whose slots only point at items still
// lying in the bags, and the viewed one, whose items are copies decoded from the server's list.
// Indices from the wire pass through StallSlot or StallViewItem, which give null past the stall's
// end. A sale lowers the bag item behind the stall slot, while a purchase lowers the copy and
// writes the bought item into a bag. Money is taken from the server's total and not computed here.
constexpr int32_t kStallColour = 24;
constexpr int32_t kItemColour = 20;
constexpr int32_t kRefusalColour = 33;
constexpr int32_t kPlainChat = 5;
// On this map the sale line shows the amount less 5 percent.
constexpr uint16_t kTaxedMap = 42;
constexpr int32_t kStallViewMode = 14;

void Line(int32_t id, int32_t colour) {
    AddSystemChatLine(id, colour, kPlainChat);
}

// The stall slot of a wire index, or null for an index past the stall.
CGameData::STALL_SLOT* StallSlot(uint8_t index) {
    return index < CGameData::kStallSlots ? &g_GameData.m_StallSlots[index] : nullptr;
}

// The counterpart of StallSlot for the viewed stall; callers must test for null.
CGameData::STALL_ITEM* StallViewItem(uint8_t index) {
    return index < CGameData::kStallSlots ? &g_GameData.m_StallViewItems[index] : nullptr;
}

// Copying avoids an unaligned read, since fields start at offsets such as 1 and 10.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);  // little-endian host
    return v;
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// One 112-byte entry of the stall list into its place.
void StoreStallEntry(const uint8_t* e) {
    // Byte 0 names the place in the stall, so entries may come in any order and leave gaps.
    CGameData::STALL_ITEM* item = StallViewItem(e[0]);
    if (item == nullptr) {
        return;
    }
    *item = {};
    item->price = ReadU32(e + 1);
    item->type = e[5];
    item->typeId = e[6];
    item->count = e[7];
    item->durability = ReadU16(e + 8);
    item->values[0] = ReadU32(e + 10);
    item->values[1] = ReadU32(e + 14);
    // The second value ends at byte 18, and 18 plus the 22 skipped bytes is 40.
    const uint8_t* dye = e + 40;  // after 22 bytes not used
    // Each dye takes 9 bytes, a flag and two 4-byte values; the 27 bytes from 40 up to the lapis
    // at 67 hold three.
    for (ITEM_DYE& d : item->dye) {
        d.flag = dye[0];
        d.value1 = ReadU32(dye + 1);
        d.value2 = ReadU32(dye + 5);
        dye += 9;
    }
    for (int i = 0; i < 6; ++i) {
        item->lapis[i] = static_cast<int32_t>(ReadU32(e + 67 + 4 * i));
    }
    // Six lapis of 4 bytes end at 91, and 21 bytes of text complete the 112.
    std::memcpy(item->text, e + 91, 21);
}

// An item with none left also loses its type, while its price and other fields stay until the next
// list.
void SetStallCount(CGameData::STALL_ITEM& item, uint8_t count) {
    item.count = count;
    if (count == 0) {
        item.type = 0;
    }
}

}  // namespace

// A character's stall sign; a closing one keeps the old title.
void CNetWork::OnPacket_0523(uint32_t characterId, uint8_t openFlag, const char16_t* title) {
    if (IWorldView* world = GetWorldView()) {
        world->SetStallSign(characterId, openFlag != 0, openFlag != 0 ? title : nullptr);
    }
}

// The stall is set up: empty slots and title.
void CNetWork::OnPacket_2301() {
    for (auto& slot : g_GameData.m_StallSlots) {
        slot = {};
    }
    if (IWorldView* world = GetWorldView()) {
        world->ClearStallTitle(g_GameData.m_CharId);
    }
    g_GameData.m_OwnShopState = 2;
    g_GameData.m_StallOpened = 0;
    g_GameData.m_StallSellOn = 0;
    g_GameData.m_StallSellOff = 0;
}

void CNetWork::OnPacket_2302() {
    g_GameData.m_StallOpened = 1;
}

// Setup leaves both selling flags at 0; from the first switch on, this handler and the next keep
// them opposite, so they have to change together.
void CNetWork::OnPacket_2303() {
    g_GameData.m_StallSellOn = 1;
    g_GameData.m_StallSellOff = 0;
    Line(409, kStallColour);
}

void CNetWork::OnPacket_2304() {
    g_GameData.m_StallSellOff = 1;
    g_GameData.m_StallSellOn = 0;
    Line(410, kStallColour);
}

// Stores where the item lies and its price; the item itself stays in the bag. Whatever the stall
// slot held before is replaced.
void CNetWork::OnPacket_2305(uint8_t bag, uint8_t slot, uint8_t stallIndex, uint32_t price) {
    CGameData::STALL_SLOT* stall = StallSlot(stallIndex);
    if (stall != nullptr && IsBagSlot(bag, slot)) {
        *stall = {1, bag, slot, price};
    }
}

// Clears only the mark, so bag, slot and price remain and must not be read as a current offer.
void CNetWork::OnPacket_2306(uint8_t stallIndex) {
    if (CGameData::STALL_SLOT* stall = StallSlot(stallIndex)) {
        stall->used = 0;
    }
}

void CNetWork::OnPacket_2307(uint8_t stallIndex, uint32_t price) {
    if (CGameData::STALL_SLOT* stall = StallSlot(stallIndex)) {
        stall->price = price;
    }
}

// A sale from the player's stall.
void CNetWork::OnPacket_2308(uint8_t stallIndex, uint8_t countLeft, uint32_t money) {
    // The message tells how many remain, not how many were sold. The sold number comes from the
    // bag item's old count, so the chat line has to be built before that count is changed.
    CGameData::STALL_SLOT* stall = StallSlot(stallIndex);
    if (stall == nullptr || !IsBagSlot(stall->bag, stall->slot)) {
        return;
    }
    ITEM_DATA& item = g_GameData.m_Bags[stall->bag][stall->slot];
    if (const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId)) {
        misc::SetParamP(misc::ItemName(info));
        // With a price of 1000000 and a count going from 10 to 4, the amount is 6000000. The
        // 64-bit product leaves room for prices that would overflow 32 bits.
        auto amount = static_cast<int64_t>(stall->price) * (item.count - countLeft);
        if (g_GameData.m_MapId == kTaxedMap) {
            Line(5357, kItemColour);
            // Truncation drops the fraction of the deduction: 6000000 loses 300000, and 99 loses 4
            // and not 4.95. Only the displayed amount changes.
            amount += static_cast<int64_t>(std::trunc(static_cast<double>(amount) * -0.05));
        }
        misc::SetParamB(FormatMoney(static_cast<uint32_t>(amount)));
        Line(412, kItemColour);
    }
    g_GameData.m_Money = money;
    // When the last one is sold, stall slot and bag slot are emptied together, so the stall
    // doesn't point at a vacant place.
    if (countLeft == 0) {
        stall->used = 0;
        item = ITEM_DATA{};
    } else {
        item.count = countLeft;
    }
}

// The stall view opens for that owner.
void CNetWork::OnPacket_2309(uint8_t /*field1*/, uint32_t ownerId) {
    // The view begins as not ready and is marked ready by the handler of 0x230A.
    g_GameData.m_UIMode = kStallViewMode;
    g_GameData.m_StallViewOwner = ownerId;
    g_GameData.m_StallViewReady = 0;
}

void CNetWork::OnPacket_230A() {
    g_GameData.m_StallViewReady = 1;
}

// Old items are wiped first, because the list may skip places. The caller must supply 112 bytes
// per entry; entries beyond the stall's size are not read.
void CNetWork::OnPacket_230B(uint8_t count, const uint8_t* entries112) {
    for (auto& item : g_GameData.m_StallViewItems) {
        item = {};
    }
    for (uint8_t i = 0; i < count && i < CGameData::kStallSlots; ++i) {
        StoreStallEntry(entries112 + static_cast<size_t>(i) * 112);
    }
}

void CNetWork::OnPacket_230C() {
    g_GameData.m_StallViewBought = 1;
}

// A purchase from the viewed stall. Results past 3 carry no record and change nothing.
void CNetWork::OnPacket_230D(uint8_t result, const MSG_230D& purchase) {
    switch (result) {
        case 0:
            Line(413, kRefusalColour);
            return;
        case 2:
            Line(303, kRefusalColour);
            return;
        case 3:
            Line(469, kRefusalColour);
            return;
        case 1:
            break;
        default:
            return;
    }
    // The new total is taken before the positions are checked, so it holds even when the item
    // can't be placed.
    g_GameData.m_Money = purchase.value2;
    // The seven bytes are stall index, count left there, bag, slot, type, type id and the count
    // bought.
    const uint8_t index = purchase.values3to9[0];
    const uint8_t countLeft = purchase.values3to9[1];
    const uint8_t bag = purchase.values3to9[2];
    const uint8_t slot = purchase.values3to9[3];
    const uint8_t type = purchase.values3to9[4];
    const uint8_t typeId = purchase.values3to9[5];
    const uint8_t count = purchase.values3to9[6];
    CGameData::STALL_ITEM* sold = StallViewItem(index);
    if (sold == nullptr || !IsBagSlot(bag, slot)) {
        return;
    }
    if (const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId)) {
        misc::SetParamP(misc::ItemName(info));
        misc::SetParamB(FormatMoney(static_cast<uint32_t>(uint64_t{count} * sold->price)));
        Line(415, kItemColour);
    }
    SetStallCount(*sold, countLeft);
    ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    item.type = type;
    item.typeId = typeId;
    item.count = count;
    item.durability = purchase.value10;
    for (int i = 0; i < 6; ++i) {
        uint32_t code = 0;
        std::memcpy(&code, purchase.block11 + 4 * i, sizeof code);
        item.lapis[i] = static_cast<int32_t>(code);
    }
    std::memset(item.text, 0, sizeof item.text);
    // One byte less than the field is copied, so the zero written by the memset stays as
    // terminator.
    std::memcpy(item.text, purchase.text12, sizeof item.text - 1);
}

void CNetWork::OnPacket_230E(uint8_t stallIndex, uint8_t count) {
    if (CGameData::STALL_ITEM* item = StallViewItem(stallIndex)) {
        SetStallCount(*item, count);
    }
}
