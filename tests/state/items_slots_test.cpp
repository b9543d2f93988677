// Item moves, obtained items, slot changes and item use: what each answer writes into the slots
// and what the player is shown.

#include <cstring>
#include <string>

#include "app/settings/settings.h"
#include "state/item_use.h"
#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// gtest builds a new fixture object for each test, so the ResetMsgParams call in the ItemsTest
// constructor runs before each test here. No test can pass on message parameters that an earlier
// one left behind.
class ItemSlotsTest : public ItemsTest {};

// --- 0x0204: moves inside the bags ---

TEST_F(ItemSlotsTest, AMoveOntoTheSameSlotWritesItTwiceAndSwapsNothing) {
    // Both blocks name bag 1 slot 3 and carry zeros in their values arrays. The 11 and 33 put here
    // by hand must survive, so a move may not overwrite these two fields from the wire, and an
    // exchange of the two records must come out even when they are one and the same.
    ITEM_DATA& slot = g_GameData.m_Bags[1][3];
    slot.values[1] = 11;
    slot.values[3] = 33;
    Send(0x0204, MoveMessage({1, 3, 100, 5, 2}, {1, 3, 100, 6, 9}));
    EXPECT_EQ(slot.typeId, 6) << "the destination block is written last";
    EXPECT_EQ(slot.count, 9);
    EXPECT_EQ(slot.values[1], 11u);
    EXPECT_EQ(slot.values[3], 33u);
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 1);
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 36, 0}}));
}

TEST_F(ItemSlotsTest, AMoveIntoAnEmptySlotEmptiesTheSourceAndKeepsTheDestinationsSocketByte) {
    // The source slot has socket byte 2 and the empty destination has 4. Because the two differ,
    // the check for 4 below proves that the byte stays with the place and does not travel with the
    // item.
    Build().Item(1, 0, 100, 5, 4);
    g_GameData.m_Bags[1][0].slot = 2;
    g_GameData.m_Bags[1][0].values[2] = 77;
    g_GameData.m_Bags[2][5].slot = 4;
    WireItem moving(2, 5, 100, 5, 4);
    moving.durability = 120;
    moving.itemByte = 3;
    // All 21 bytes of the field are filled, so the wire text has no terminator. The stored copy
    // must end itself and keeps 20 characters.
    moving.text = FullText();
    Send(0x0204, MoveMessage({1, 0, 0, 0, 0}, moving));
    EXPECT_EQ(g_GameData.m_Bags[1][0].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[1][0].slot, 0) << "count 0 zeroes the whole record";
    const ITEM_DATA& moved = g_GameData.m_Bags[2][5];
    EXPECT_EQ(moved.slot, 4);
    EXPECT_EQ(moved.count, 4);
    EXPECT_EQ(moved.durability, 120);
    EXPECT_EQ(moved.itemByte, 3);
    EXPECT_EQ(moved.values[2], 77u) << "the last three values travel with the item";
    EXPECT_EQ(std::string(moved.text), std::string(20, 'x')) << "a full wire text keeps 20 bytes";
    const auto& note = g_GameData.m_LastItemMove;
    EXPECT_EQ((std::vector<int>{note.set, note.sourceBag, note.sourceSlot, note.destinationBag,
                                note.destinationSlot}),
              (std::vector<int>{1, 1, 0, 2, 5}));
}

TEST_F(ItemSlotsTest, EquippingTellsTheWarModeAndMovesTheLapisBonuses) {
    Build().ItemRows({{{"itemtype", 30}, {"itemtypeid", 9}, {"conststr", 5}}});
    g_GameData.m_WarMode = 1;
    // Bag 0 is the equipment, so this move puts the item on the character. In war mode 1 that
    // sends a notice of its own, ahead of the notice 36 that the moves inside the bags send as
    // well.
    WireItem equipped(0, 7, 24, 1, 1);
    equipped.lapis[0] = 9;
    Send(0x0204, MoveMessage({1, 2, 0, 0, 0}, equipped));
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 25, 1}, {1, 36, 0}}));
    EXPECT_EQ(g_GameData.m_Bags[0][7].lapis[0], 9);

    // The recorded notices are dropped before the same move is sent again. The second expectation
    // then sees only what war mode 3 adds.
    Clear();
    g_GameData.m_WarMode = 3;
    Send(0x0204, MoveMessage({1, 2, 0, 0, 0}, equipped));
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 36, 0}}))
        << "war mode 3 is not told";
}

TEST_F(ItemSlotsTest, MovesTheTableLeavesAloneOrThatNameNoSlotChangeNothing) {
    struct Case {
        WireItem source, destination;
    };
    const Case cases[] = {
        {{255, 1, 100, 5, 1}, {100, 2, 100, 5, 1}},  // warehouse to storage
        {{200, 1, 100, 5, 1}, {200, 2, 100, 5, 1}},  // inside the box
        {{1, 24, 100, 5, 1}, {1, 2, 100, 5, 1}},     // past the bag's last slot
        {{6, 0, 100, 5, 1}, {1, 2, 100, 5, 1}},      // no bag 6
        {{1, 0, 100, 5, 1}, {200, 36, 100, 5, 1}},   // past the box's last slot
    };
    for (const Case& c : cases) {
        // Each case starts from default game data, so a slot written by one case cannot hide in
        // the next. The character and the item have to be built again after the reset, and Clear
        // then drops whatever was recorded during the setup.
        g_GameData.RestoreDefaults();
        Build().Character(kOwnId).Item(1, 0, 100, 9, 3);
        Clear();
        Send(0x0204, MoveMessage(c.source, c.destination));
        // The slot holds type id 9 while the blocks in the table carry 5, so even a write of only
        // one of the two blocks would show up here.
        EXPECT_EQ(g_GameData.m_Bags[1][0].typeId, 9);
        EXPECT_EQ(g_GameData.m_Bags[1][2].type, 0);
        EXPECT_EQ(g_GameData.m_StoreItems[2].type, 0);
        EXPECT_EQ(g_GameData.m_Bag200Items[2].type, 0);
        EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
        EXPECT_TRUE(m_notices.empty());
    }
}

// --- 0x0205 and 0x0707 ---

TEST_F(ItemSlotsTest, ObtainRefusalsShowTheirReason) {
    // A record with bag 0 is a refusal, and its slot byte is then the reason. Reason 3 is silent.
    // The unlisted reason 9 still plays the error sound but shows no line, so the sound does not
    // depend on there being a text.
    struct Case {
        uint8_t reason;
        std::vector<Line> lines;
        bool sound;
    };
    const Case cases[] = {
        {0, {{202, 33, 5}}, true},
        {1, {{406, 33, 5}}, true},
        {2, {{407, 33, 3}}, true},
        {3, {}, false},
        {4, {{408, 33, 5}}, true},
        {5, {{467, 33, 5}}, true},
        {9, {}, true},
    };
    for (const Case& c : cases) {
        Clear();
        Send(0x0205, SlotMessage({0, c.reason, 100, 5, 1}));
        EXPECT_EQ(m_lines, c.lines) << int{c.reason};
        EXPECT_EQ(m_sounds, c.sound ? Strings{"ui_error001.wav"} : Strings{}) << int{c.reason};
    }
}

TEST_F(ItemSlotsTest, MoneyObtainedAddsTheAmountWithSeparatorsAndLeavesTheSlot) {
    g_GameData.m_Money = 10;
    // Type 26 marks the record as money. The 32-bit amount is added to the purse, 10 + 12345678 =
    // 12345688, while the text parameter gets the amount alone, with separators. Bag 1 slot 4 is
    // named in the record but must stay empty.
    Send(0x0205, SlotMessage({1, 4, 26, 1, 1}, 12345678));
    EXPECT_EQ(g_GameData.m_Money, 12345688u);
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"12,345,678");
    EXPECT_EQ(m_lines, (std::vector<Line>{{53, 20, 5}}));
    EXPECT_EQ(g_GameData.m_Bags[1][4].type, 0);
}

TEST_F(ItemSlotsTest, AnObtainedItemIsWrittenWithItsFreeSocketsAndAnnounced) {
    // The free sockets are worked out from both rows: the item has 4, and the lapis 40 of size 2
    // takes one beyond its own socket, so 4 - (2 - 1) = 3 is stored. Without the lapis row its
    // size could not be looked up.
    Build().ItemRows({{{"itemtype", 16}, {"itemtypeid", 2}, {"slot", 4}},
                      {{"itemtype", 30}, {"itemtypeid", 40}, {"slot", 2}}});
    Build().Item(2, 1, 16, 2, 1);
    WireItem item(2, 1, 16, 2, 3);
    item.durability = 55;
    item.lapis[1] = 40;
    item.itemByte = 6;
    Send(0x0205, SlotMessage(item));
    const ITEM_DATA& slot = g_GameData.m_Bags[2][1];
    EXPECT_EQ(slot.count, 3);
    EXPECT_EQ(slot.durability, 55);
    EXPECT_EQ(slot.slot, 3) << "four sockets less the one more a size-2 lapis takes";
    EXPECT_EQ(slot.itemByte, 6) << "0x0205 stores the item byte first";
    EXPECT_EQ(g_MsgParams.ParamV, 2);
    EXPECT_EQ(m_lines, (std::vector<Line>{{52, 20, 5}}));
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 31, 2}}));
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
}

TEST_F(ItemSlotsTest, ABoughtItemIsWrittenWithoutTheObtainLine) {
    Build().ItemRows({{{"itemtype", 16}, {"itemtypeid", 2}}});
    WireItem item(2, 1, 16, 2, 1);
    item.itemByte = 6;
    // 0x0707 has the same record layout as 0x0205 and sends the same notice 31, but it shows no
    // line and drops the item byte. The 6 set above is there to prove the drop, since a 0 would
    // pass either way.
    Send(0x0707, SlotMessage(item));
    EXPECT_EQ(g_GameData.m_Bags[2][1].typeId, 2);
    EXPECT_EQ(g_GameData.m_Bags[2][1].itemByte, 0) << "the bought item's byte is not stored";
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 31, 2}}));
}

TEST_F(ItemSlotsTest, AnObtainedItemWithoutARecordKeepsItsSlotButNothingMore) {
    // No item rows are built in this test, so the lookup of type 16, id 99 fails. The slot is
    // written all the same; only the line and the notice depend on the row.
    Send(0x0205, SlotMessage({3, 2, 16, 99, 1}));
    EXPECT_EQ(g_GameData.m_Bags[3][2].typeId, 99);
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(ItemSlotsTest, AnObtainedItemPastTheBagsChangesNothing) {
    // A bag's slots run from 0 to 23 and the bags from 0 to 5, so 24 and 6 are the first values
    // out of range. The loop looks through every slot of every bag, because a wrong index could
    // land in a neighbouring one.
    Send(0x0205, SlotMessage({1, 24, 16, 2, 1}));
    Send(0x0205, SlotMessage({6, 1, 16, 2, 1}));
    EXPECT_TRUE(m_notices.empty());
    for (const auto& bag : g_GameData.m_Bags) {
        for (const ITEM_DATA& item : bag) {
            EXPECT_EQ(item.type, 0);
        }
    }
}

// --- 0x0206 ---

TEST_F(ItemSlotsTest, AnEmptiedEquipmentSlotDropsWhatTheCharacterShowedByItsGroup) {
    struct Case {
        uint8_t recordedType;
        Strings looks;  // the look steps asked of the world
    };
    // All cases use equipment slot 3, and the message carries type 0, so the look to drop can only
    // be chosen from the type recorded before. Type 5 asks for two look steps and type 98 for
    // none.
    const Case cases[] = {
        {1, {"Look 7 0 0 0 0:0"}},    {5, {"Look 7 0 0 0 0:0", "Look 7 1 0 0 0:0"}},
        {19, {"Look 7 1 0 0 0:0"}},   {16, {"Look 7 2 0 0 0:0"}},
        {20, {"Look 7 4 1 0 0:0"}},   {24, {"Look 7 5 0 0 0:0"}},
        {150, {"Look 7 11 0 0 0:0"}}, {98, {}},
    };
    g_Settings.VIDEO.CLOAK = 0;  // 0x0206 drops the cloak whatever the setting
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    for (const Case& c : cases) {
        // The character's values and m_EquipLookTypes are both filled, so the zeros expected below
        // show that each of them was cleared.
        own.Values().equipType[3] = c.recordedType;
        own.Values().equipTypeId[3] = 4;
        g_GameData.m_EquipLookTypes[3] = c.recordedType;
        m_world.ClearCalls();
        Send(0x0206, PacketWriter().U8(0).U8(3).U8(0).U8(0).U8(0));
        EXPECT_EQ(m_world.Calls(), c.looks) << int{c.recordedType};
        EXPECT_EQ(own.Values().equipType[3], 0);
        EXPECT_EQ(own.Values().equipTypeId[3], 0);
        EXPECT_EQ(g_GameData.m_EquipLookTypes[3], 0);
    }
}

TEST_F(ItemSlotsTest, ASlotChangeWritesTheCountAndZeroEmptiesIt) {
    Build().Item(4, 9, 100, 3, 5);
    g_GameData.m_Bags[4][9].slot = 2;
    // The count on the wire is the new total and not a difference: 5 becomes 2, not 3. A count of
    // 0 empties the whole record, the socket byte 2 included.
    Send(0x0206, PacketWriter().U8(4).U8(9).U8(100).U8(3).U8(2));
    EXPECT_EQ(g_GameData.m_Bags[4][9].count, 2);
    Send(0x0206, PacketWriter().U8(4).U8(9).U8(100).U8(3).U8(0));
    EXPECT_EQ(g_GameData.m_Bags[4][9].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[4][9].slot, 0);
    Send(0x0206, PacketWriter().U8(4).U8(200).U8(100).U8(3).U8(1));  // no such slot
}

// --- 0x050A ---

TEST_F(ItemSlotsTest, UseRefusalsShowTheirReasonOrTheReviveNotice) {
    struct Case {
        uint32_t notice;
        uint8_t reason;
        Line line;
    };
    const Case cases[] = {{1, 2, {488, 33, 13}}, {0, 1, {553, 33, 5}}, {0, 2, {550, 33, 5}},
                          {0, 3, {554, 33, 5}},  {0, 0, {227, 33, 5}}, {0, 9, {227, 33, 5}}};
    for (const Case& c : cases) {
        Clear();
        g_GameData.m_UseRefusalNotice = c.notice;
        Send(0x050A, PacketWriter().U32(kOwnId).U8(0).U8(1).U8(c.reason).U8(0).U8(0));
        EXPECT_EQ(m_lines, std::vector<Line>{c.line});
        EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"});
        EXPECT_EQ(g_GameData.m_UseRefusalNotice, 0u);
    }
}

TEST_F(ItemSlotsTest, TheLastItemUsedEmptiesItsSlotAndStillStartsItsReuseGroup) {
    Build().ItemRows(
        {{{"itemtype", 100}, {"itemtypeid", 5}, {"ig", 3}, {"consthp", 0}, {"constsp", 40}}});
    Build().Item(1, 2, 100, 5, 1);
    m_world.AddOwn(kOwnId);
    m_clock.SetMilliseconds(5000);
    // The count left is 0, so the slot is emptied, yet the reuse group and the recovery still have
    // to be found for the item that was used. They cannot be read from the slot once it is
    // cleared. Groups count from 1 and the arrays from 0, so group 3 lands at index 2.
    Send(0x050A, PacketWriter().U32(kOwnId).U8(1).U8(2).U8(100).U8(5).U8(0));
    EXPECT_EQ(g_GameData.m_Bags[1][2].type, 0);
    EXPECT_EQ(g_GameData.m_ItemGroupUseTick[2], 5000u);
    EXPECT_EQ(g_GameData.m_ItemGroupDelay[2], g_GameData.m_Timings[2]);
    EXPECT_EQ(g_MsgParams.ParamV, 40) << "the first recovery value that is not 0";
    EXPECT_EQ(MsgParams::ParamCountry, 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{100, 21, 4}}));
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 34, 1}}));
}

TEST_F(ItemSlotsTest, OnlyReuseGroupsOneToTwentyStartADelay) {
    // Group 21 is the first past the range and would land at index 20; 255 is the largest value a
    // byte can hold. The whole delay array is checked, since a stray index could hit another
    // group's entry.
    for (uint8_t group : {uint8_t{21}, uint8_t{255}}) {
        Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"ig", group}}});
        Send(0x050A, PacketWriter().U32(kOwnId).U8(1).U8(2).U8(100).U8(5).U8(1));
        for (uint32_t delay : g_GameData.m_ItemGroupDelay) {
            EXPECT_EQ(delay, 0u) << int{group};
        }
    }
}

TEST_F(ItemSlotsTest, ARepairItemRaisesTheWeaponToItsMaximumAndNoFurther) {
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 8}, {"special", 25}, {"quality", 50}},
                      {{"itemtype", 1}, {"itemtypeid", 1}, {"quality", 100}},
                      {{"itemtype", 30}, {"itemtypeid", 12}, {"quality", 20}}});
    // The weapon starts at 90 and the repair item adds its quality of 50. That makes 140, which is
    // cut to the maximum of 120. From 10 the same item gives 60, which shows that it adds and does
    // not simply fill up.
    Build().Equip(5, 1, 1, 90).Lapis(0, 5, {12});
    Send(0x050A, PacketWriter().U32(kOwnId).U8(1).U8(0).U8(100).U8(8).U8(1));
    EXPECT_EQ(g_GameData.m_Bags[0][5].durability, 120) << "100 + the lapis's 20";
    g_GameData.m_Bags[0][5].durability = 10;
    Send(0x050A, PacketWriter().U32(kOwnId).U8(1).U8(0).U8(100).U8(8).U8(1));
    EXPECT_EQ(g_GameData.m_Bags[0][5].durability, 60);
}

TEST_F(ItemSlotsTest, AnotherPlayersFlareBombShowsAtThatPlayerAndLeavesTheSlots) {
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 30}, {"special", 46}, {"og", 3}}});
    // The player's own bag holds the same item in the very slot the message names, with a count
    // left of 0. If the handler did not compare the character id, this stack of 4 would be lost.
    Build().Item(1, 2, 100, 30, 4);
    FakeCharacter& other = m_world.Add(90);
    other.Values().position[0] = 12.0f;
    for (bool effects : {true, false}) {
        Clear();
        // The effects are emptied by hand for each pass, so the second one can prove that nothing
        // was spawned. With effects off, the line and both sounds must still come.
        m_world.m_effects.clear();
        m_world.m_effectsOn = effects;
        Send(0x050A, PacketWriter().U32(90).U8(1).U8(2).U8(100).U8(30).U8(0));
        EXPECT_EQ(g_GameData.m_Bags[1][2].count, 4) << "another player's use is not ours";
        EXPECT_EQ(m_lines, (std::vector<Line>{{835, 25, 10}}));
        EXPECT_EQ(m_world.m_effects,
                  effects ? Strings{"SpawnFileEffectAt 3flarebomb.EFT 212 90"} : Strings{});
        EXPECT_EQ(m_sounds, (Strings{"mob_explosion001.wav", "ch_potion01.wav"}));
    }
}

TEST_F(ItemSlotsTest, AUseOfACharacterOutOfViewOnlyClearsTheRefusalFlag) {
    // Character 91 was never added to the world. The flag must therefore be cleared before the
    // handler gives up on the missing character, or it would colour the next refusal.
    g_GameData.m_UseRefusalNotice = 1;
    Send(0x050A, PacketWriter().U32(91).U8(1).U8(2).U8(100).U8(30).U8(0));
    EXPECT_EQ(g_GameData.m_UseRefusalNotice, 0u);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_TRUE(m_sounds.empty());
}

}  // namespace
}  // namespace velmor::test
