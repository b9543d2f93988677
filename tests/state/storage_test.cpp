// The storage, the guild warehouse and the box: their lists as the server fills them, and the
// moves between them and the bags.

#include <string>

#include "net/packet_reader.h"
#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

// Bag codes choose the place in these tests: 100 is the storage, 200 the box, 255 the guild
// warehouse, and small numbers are the player's own bags.
class StorageTest : public ItemsTest {
protected:
    StorageTest() {
        Build().ItemRows({{{"itemtype", 1}, {"itemtypeid", 1}, {"slot", 4}},
                          {{"itemtype", 30}, {"itemtypeid", 40}, {"slot", 2}},
                          {{"itemtype", 100}, {"itemtypeid", 5}}});
    }

    // A guild-warehouse entry (100 bytes).
    static PacketWriter& GuildItem(PacketWriter& w, uint8_t slot, uint8_t type, uint8_t typeId,
                                   int32_t lapis0, const std::string& name = "") {
        // With the lines below this makes 100 bytes: 9 up to the first lapis code, 70 in the
        // middle and 21 for the name. The other five lapis codes are the first 20 zeros.
        w.U8(slot).U8(type).U8(typeId).U16(30).U32(static_cast<uint32_t>(lapis0));
        w.Zeros(20).U8(2).U16(0).Zeros(20).Zeros(27).Text(name, 21);
        // Returning the writer lets a test append the value that follows the entry in the messages
        // for a single slot.
        return w;
    }
};

TEST_F(StorageTest, TheFreeSocketsOfAListedItemCountItsLargerLapisAndAnUnknownItemKeepsThem) {
    PacketWriter known;
    known.U8(2);
    GuildItem(known, 5, 1, 1, 40);
    // Type id 77 has no item row, so there is no socket number to count from.
    GuildItem(known, 6, 1, 77, 40);
    // A value set beforehand, to tell a count left alone from one set to 0.
    g_GameData.m_GuildWarehouseItems[6].slot = 9;
    Send(0x0D29, known);
    // The row gives this item 4 sockets; with lapis code 40 in it, 3 are left.
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[5].slot, 3);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[6].slot, 9) << "no record: the count stays";
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[6].typeId, 77) << "but the item is stored";
}

TEST_F(StorageTest, AGuildWarehouseEntryPastTheListIsSkippedAndTheRestStillRead) {
    PacketWriter w;
    w.U8(2);
    // Index 240 lies past the list, but its 100 bytes must still be consumed, or the entry for
    // slot 7 would be read from the wrong place.
    GuildItem(w, 240, 1, 1, 0);
    // Fills the whole field and leaves no terminator. Only 20 letters are kept, so that the stored
    // text can end with one.
    GuildItem(w, 7, 1, 1, 0, std::string(21, 'n'));
    Send(0x0D29, w);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[7].type, 1);
    EXPECT_EQ(std::string(g_GameData.m_GuildWarehouseItems[7].text), std::string(20, 'n'));
}

TEST_F(StorageTest, AClearedWarehouseSlotKeepsTheCount) {
    g_GameData.m_GuildWarehouseCount = 4;
    PacketWriter one;
    // A single-slot message has no entry count in front and a value behind, which lands in the
    // first of the item's values.
    GuildItem(one, 3, 1, 1, 40).U32(99);
    Send(0x0D31, one);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[3].values[0], 99u);
    PacketWriter clear;
    // Type 0 empties the slot, and its socket count and value go with it.
    GuildItem(clear, 3, 0, 0, 0).U32(0);
    Send(0x0D32, clear);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[3].type, 0);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[3].slot, 0);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[3].values[0], 0u);
    // Neither of the two messages touches the count; in the tests below it changes with moves.
    EXPECT_EQ(g_GameData.m_GuildWarehouseCount, 4);
}

TEST_F(StorageTest, TheValuesThatTravelWithAnItemGoWhereTheBagCodeSays) {
    struct Case {
        uint8_t bag;
        uint8_t slot;
        ITEM_DATA* item;
        uint32_t expected[4];
    };
    // The message carries 1, 2 and 3. A bag item takes all three from its second value on, the
    // storage only the first two, and the box and the warehouse none. Bag slot 24 is past the end,
    // so the last slot, 23, is watched for a stray write.
    for (const Case& c : {Case{100, 4, &g_GameData.m_StoreItems[4], {0, 1, 2, 0}},
                          Case{200, 4, &g_GameData.m_Bag200Items[4], {0, 0, 0, 0}},
                          Case{255, 4, &g_GameData.m_GuildWarehouseItems[4], {0, 0, 0, 0}},
                          Case{2, 4, &g_GameData.m_Bags[2][4], {0, 1, 2, 3}},
                          Case{2, 24, &g_GameData.m_Bags[2][23], {0, 0, 0, 0}}}) {
        Send(0x022E, PacketWriter().U8(c.bag).U8(c.slot).U32(1).U32(2).U32(3));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.item->values[i], c.expected[i]) << int{c.bag} << " value " << i;
        }
    }
}

TEST_F(StorageTest, AnExpiryNoticeGoesToTheWindowsWithItsFourValues) {
    std::vector<int32_t> notice;
    GetStateHooks().slotNotice = [&](int32_t t, int32_t k, int32_t a, int32_t b, int32_t c,
                                     int32_t d) { notice = {t, k, a, b, c, d}; };
    Send(0x022F, PacketWriter().U8(3).U8(100).U8(7).U16(5421));
    // The first two numbers are the notice's target and kind; the other four are the message's
    // fields in their order.
    EXPECT_EQ(notice, (std::vector<int32_t>{37, 8, 3, 100, 7, 5421}));
}

TEST_F(StorageTest, StoringAndTakingBackAnItem) {
    Build().Item(1, 2, 100, 5, 3);
    // Both sides list bag, slot, type, type id and count as they stand after the move, so zeros
    // mean that the source is now empty.
    Send(0x0204, MoveMessage({1, 2, 0, 0, 0}, {100, 9, 100, 5, 3}));
    EXPECT_EQ(g_GameData.m_StoreItems[9].count, 3);
    // The count is of occupied slots, not units: three units in one slot make 1.
    EXPECT_EQ(g_GameData.m_StoreCount, 1);
    EXPECT_EQ(g_GameData.m_Bags[1][2].type, 0);
    EXPECT_EQ(m_lines, (std::vector<Line>{{234, 20, 5}}));

    Clear();
    g_GameData.m_StoreItems[9].values[1] = 21;
    g_GameData.m_StoreItems[9].values[2] = 22;
    Send(0x0204, MoveMessage({100, 9, 0, 0, 0}, {3, 0, 100, 5, 3}, kOwnId, 500));
    const ITEM_DATA& back = g_GameData.m_Bags[3][0];
    EXPECT_EQ(back.count, 3);
    // The values move up by one on the way back: the storage's second and third become the bag
    // item's third and fourth.
    EXPECT_EQ(back.values[2], 21u);
    EXPECT_EQ(back.values[3], 22u);
    EXPECT_EQ(g_GameData.m_StoreItems[9].type, 0);
    // The values are wiped with the item, so the next one stored here does not inherit them.
    EXPECT_EQ(g_GameData.m_StoreItems[9].values[1], 0u);
    EXPECT_EQ(g_GameData.m_StoreCount, 0);
    EXPECT_EQ(g_GameData.m_Money, 500u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{235, 20, 5}}));
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
}

TEST_F(StorageTest, AnOccupiedWarehouseSlotTakesAnItemOnlyFromTheGuildsFirstRanks) {
    for (uint8_t rank : {uint8_t{3}, uint8_t{1}}) {
        // Both ranks must start from the same state, so the first round is undone before the item
        // and the warehouse are set up again.
        g_GameData.RestoreDefaults();
        Build().Character(kOwnId).Item(1, 2, 100, 5, 3);
        Clear();
        g_GameData.m_GuildPosition = rank;
        g_GameData.m_GuildWarehouseItems[4].type = 1;
        g_GameData.m_GuildWarehouseItems[4].typeId = 1;
        g_GameData.m_GuildWarehouseCount = 1;
        Send(0x0204, MoveMessage({1, 2, 0, 0, 0}, {255, 4, 100, 5, 3}));
        if (rank == 3) {
            // For rank 3 the whole move is dropped, and the item also stays in the bag.
            EXPECT_EQ(g_GameData.m_GuildWarehouseItems[4].type, 1) << "nothing moves";
            EXPECT_EQ(g_GameData.m_Bags[1][2].type, 100);
            EXPECT_TRUE(m_lines.empty());
        } else {
            EXPECT_EQ(g_GameData.m_GuildWarehouseItems[4].type, 100);
            // The message calls the source empty, yet the bag receives the warehouse's old item,
            // so the swap uses what the state held before the move.
            EXPECT_EQ(g_GameData.m_Bags[1][2].type, 1) << "the two items swap";
            // The slot was occupied before and is occupied after, so the count does not move.
            EXPECT_EQ(g_GameData.m_GuildWarehouseCount, 1);
        }
    }
}

TEST_F(StorageTest, AnotherMembersWithdrawalOnlyLowersTheWarehouse) {
    g_GameData.m_GuildWarehouseItems[4].type = 100;
    g_GameData.m_GuildWarehouseItems[4].typeId = 5;
    g_GameData.m_GuildWarehouseItems[4].count = 5;
    g_GameData.m_GuildWarehouseCount = 1;
    g_GameData.m_Money = 70;
    // The mover is 99, not the player, so the destination bag and the money of 1 belong to someone
    // else and are ignored. Only the source side counts: 2 of the 5 units are left.
    Send(0x0204, MoveMessage({255, 4, 100, 5, 2}, {1, 0, 100, 5, 3}, 99, 1));
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[4].count, 2);
    // A count of 0 frees the slot even though the message still names the item's type.
    Send(0x0204, MoveMessage({255, 4, 100, 5, 0}, {1, 0, 100, 5, 2}, 99, 1));
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[4].type, 0);
    EXPECT_EQ(g_GameData.m_GuildWarehouseCount, 0);
    EXPECT_EQ(g_GameData.m_Bags[1][0].type, 0);
    EXPECT_EQ(g_GameData.m_Money, 70u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(StorageTest, TheBoxFillsWithFreeSocketsAndItsItemsComeOutToTheBags) {
    // Slot, type, type id, quality, six lapis codes, count, name.
    Send(0x2701, PacketWriter().U8(1).U8(35).U8(1).U8(1).U16(10).U32(40).Zeros(20).U8(1).Text(
                     std::string(21, 'b'), 21));
    // Sockets are counted as for the warehouse: 4 in the row and 3 left with lapis code 40.
    EXPECT_EQ(g_GameData.m_Bag200Items[35].slot, 3);
    EXPECT_EQ(std::string(g_GameData.m_Bag200Items[35].text), std::string(20, 'b'));
    // This message adds one item and starts with its slot; it has no entry count like the list
    // above.
    Send(0x2702, PacketWriter().U8(36).U8(1).U8(1).U16(10).Zeros(24).U8(1).Text("", 21));
    Send(0x0204, MoveMessage({200, 35, 0, 0, 0}, {2, 3, 1, 1, 1}, kOwnId, 44));
    EXPECT_EQ(g_GameData.m_Bags[2][3].type, 1);
    // Taking an item out empties its box slot and uses the same line, 235, as taking one from the
    // storage.
    EXPECT_EQ(g_GameData.m_Bag200Items[35].type, 0);
    EXPECT_EQ(g_GameData.m_Money, 44u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{235, 20, 5}}));
    Send(0x2704, PacketWriter().U8(1));
    EXPECT_EQ(g_GameData.m_UIMode, 18);
}

}  // namespace
}  // namespace velmor::test
