// Items on the ground, equipment looks, inspection, and the timed actions and effects items
// start.

#include <cstring>
#include <string>
#include <utility>

#include "app/settings/settings.h"
#include "state/item_use.h"
#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// Feeds hand-built packets to the handlers through Send and checks what they leave behind: ground
// items and looks in the fake world, and inspection, casting bar and timed effects in g_GameData.
// Looks and motions are checked through recorded calls, compared as ordered text, so both the set
// and the order of calls count. Those records add up within a test until ClearCalls. The video
// settings are globals, so a test that depends on one sets it before sending.
class GroundItemsTest : public ItemsTest {
protected:
    // 0x0507: character, slot, type, type id, display byte, dye, emblem.
    void Look(uint32_t id, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t display = 0,
              uint8_t emblemByte = 0) {
        PacketWriter w;
        // Eight leading bytes, 27 zeros and the 24 emblem bytes make a 59-byte packet, with the
        // emblem at offset 35.
        w.U32(id).U8(slot).U8(type).U8(typeId).U8(display).Zeros(27);
        std::vector<uint8_t> emblem(24, emblemByte);
        w.Bytes(emblem);
        Send(0x0507, w);
    }
};

TEST_F(GroundItemsTest, ADropLandsOnceWithItsExpiryAndKind) {
    m_clock.SetMilliseconds(1000);
    Send(0x0401,
         PacketWriter().U32(500).U8(3).U8(44).U8(246).U8(0).F32(1.0f).F32(2.0f).F32(3.0f).U32(7));
    ASSERT_EQ(m_world.m_groundItems.count(500), 1u);
    const GROUND_ITEM_DROP& drop = m_world.m_groundItems[500];
    // The packet carries no time: the expiry is the clock at arrival plus 30 seconds, here 1000 +
    // 30000.
    EXPECT_EQ(drop.expireTime, 31000u);
    EXPECT_EQ(drop.dropKind, 3);
    EXPECT_EQ(drop.ownerId, 7u);
    EXPECT_EQ(drop.position[2], 3.0f);
    m_world.ClearCalls();
    // Kind, type and position all differ from the first drop, so an overwrite would show in the
    // type staying 44 or not.
    Send(0x0401, PacketWriter().U32(500).U8(1).U8(16).U8(2).U8(0).F32(0).F32(0).F32(0).U32(7));
    EXPECT_TRUE(m_world.Calls().empty()) << "an id already on the ground changes nothing";
    EXPECT_EQ(m_world.m_groundItems[500].type, 44);
    Send(0x0402, PacketWriter().U32(500));
    EXPECT_EQ(m_world.m_groundItems.count(500), 0u);
}

TEST_F(GroundItemsTest, AnEmptiedCloakSlotKeepsTheCloakWhileCloaksAreOff) {
    FakeCharacter& other = m_world.Add(60);
    other.Values().equipType[7] = 24;
    g_Settings.VIDEO.CLOAK = 0;
    Look(60, 7, 0, 3, 5);
    EXPECT_TRUE(m_world.Calls().empty());
    // The setting holds back only the model change. Type, type id and display byte are still
    // recorded, so the record and the visible cloak differ until the next look.
    EXPECT_EQ(other.Values().equipType[7], 0) << "the recorded type is cleared all the same";
    EXPECT_EQ(other.Values().equipTypeId[7], 3);
    EXPECT_EQ(other.Values().equipGrade[7], 5);
    g_Settings.VIDEO.CLOAK = 1;
    // The packet above cleared the recorded type, so the worn cloak is put back before the same
    // slot is emptied with cloaks on.
    other.Values().equipType[7] = 24;
    Look(60, 7, 0, 3);
    EXPECT_EQ(m_world.Calls(), Strings{"Look 60 5 0 0 0:0"});
}

TEST_F(GroundItemsTest, AOneHandedWeaponOverATwoHandedOneDropsTheSecondModel) {
    Build().ItemRows({{{"itemtype", 1}, {"itemtypeid", 1}, {"image", 4}},
                      {{"itemtype", 5}, {"itemtypeid", 1}, {"image", 9}}});
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    Look(kOwnId, 5, 5, 1);
    // A two-handed weapon sets two parts, 13 and 14. The 9 is the image from the item row and 5:1
    // is type and type id.
    EXPECT_EQ(m_world.Calls(), (Strings{"Look 7 13 0 9 5:1", "Look 7 14 0 9 5:1"}));
    EXPECT_EQ(g_GameData.m_EquipLookTypes[5], 5);
    m_world.ClearCalls();
    Look(kOwnId, 5, 1, 1);
    // The zeroed part comes first and the new model, image 4 of item 1:1, second. The comparison
    // fails if the two calls swap.
    EXPECT_EQ(m_world.Calls(), (Strings{"Look 7 1 0 0 0:0", "Look 7 13 0 4 1:1"}));
    EXPECT_EQ(own.Values().equipType[5], 1);
    EXPECT_EQ(g_GameData.m_EquipLookTypeIds[5], 1);
}

TEST_F(GroundItemsTest, TheWeaponsDisplayByteNeedsTheWeaponEffectSetting) {
    FakeCharacter& other = m_world.Add(61);
    // On runs before off, so the second pass also shows that the 6 recorded by the first is
    // overwritten with 0.
    for (int on : {1, 0}) {
        g_Settings.VIDEO.WEAPONEFF = on;
        Look(61, 5, 1, 1, 6);
        EXPECT_EQ(other.Values().equipGrade[5], on != 0 ? 6 : 0);
    }
}

TEST_F(GroundItemsTest, ACloakShownCopiesItsEmblemForThePlayer) {
    m_world.AddOwn(kOwnId);
    Look(kOwnId, 7, 24, 2, 0, 0x5A);
    EXPECT_EQ(m_world.Calls(), (Strings{"Look 7 5 0 0 0:0", "Look 7 6 0 0 0:0"}));
    // The emblem is filled with one value. Checking the last byte here and the first byte on the
    // character touches both ends of the 24.
    EXPECT_EQ(g_GameData.m_CloakEmblem[23], 0x5A);
    EXPECT_EQ(m_world.Character(kOwnId)->Values().emblem[0], 0x5A);
}

TEST_F(GroundItemsTest, ALookForAnUnknownCharacterOrSlotChangesNothing) {
    FakeCharacter& other = m_world.Add(62);
    Look(99, 5, 1, 1);
    // Character 62 exists, so only the slot can stop this one: the slots end at 16. The line
    // before has a good slot and an unknown character.
    Look(62, 17, 1, 1);
    EXPECT_TRUE(m_world.Calls().empty());
    EXPECT_EQ(other.Values().equipType[5], 0);
}

TEST_F(GroundItemsTest, AnEmptyInspectionStillOpensTheWindow) {
    // An old item from an earlier inspection, which must go even though the new list is empty.
    g_GameData.m_InspectItems[2].type = 9;
    Send(0x0307, PacketWriter().U8(0));
    EXPECT_EQ(g_GameData.m_InspectItems[2].type, 0);
    EXPECT_EQ(g_GameData.m_InspectItemCount, 0u);
    EXPECT_EQ(g_GameData.m_UIMode, 26);
}

TEST_F(GroundItemsTest, AnInspectedItemKeepsItsTwentyByteTextAndLapis) {
    PacketWriter w;
    // After the count byte a record is 77 bytes. The four bytes behind the durability are read as
    // the first lapis, here 40.
    w.U8(1)
        .U8(2)
        .U8(16)
        .U8(3)
        .U16(77)
        .U32(40)
        .Zeros(20)
        .Text(std::string(21, 'q'), 21)
        .U8(1)
        .U32(2)
        .U32(3)
        .Zeros(18);
    Send(0x0307, w);
    const ITEM_DATA& item = g_GameData.m_InspectItems[0];
    EXPECT_EQ(item.slot, 2);
    EXPECT_EQ(item.count, 1);
    EXPECT_EQ(item.durability, 77);
    EXPECT_EQ(item.lapis[0], 40);
    // All 21 bytes of the text are filled and none is zero, so the kept string must be cut at 20
    // and ended by the handler.
    EXPECT_EQ(std::string(item.text), std::string(20, 'q'));
}

// The first byte of a record is its equipment cell, 0..16: a record for any other cell is left
// out and the list closes up behind it.
TEST_F(GroundItemsTest, InspectedItemsForCellsTheWindowLacksAreLeftOut) {
    PacketWriter w;
    w.U8(4);
    // Cells 3 and 16 are kept and land at indexes 0 and 1. Cell 16 is the last valid one, 17 the
    // first past it, and 255 would be -1 if taken as a signed byte.
    for (const auto& [cell, typeId] : {std::pair{3, 11}, {17, 12}, {255, 13}, {16, 14}}) {
        // The 72 zeros fill the record to 77 bytes. With another length the following cell bytes
        // would be read from the wrong place.
        w.U8(static_cast<uint8_t>(cell)).U8(5).U8(static_cast<uint8_t>(typeId)).U16(1).Zeros(72);
    }
    // Index 3 lies past the two items kept, so it shows that the rest of the list is cleared.
    g_GameData.m_InspectItems[3].type = 9;
    Send(0x0307, w);
    EXPECT_EQ(g_GameData.m_InspectItemCount, 2u);
    const ITEM_DATA* items = g_GameData.m_InspectItems;
    EXPECT_EQ(items[0].slot, 3);
    EXPECT_EQ(items[0].typeId, 11);
    EXPECT_EQ(items[1].slot, 16);
    EXPECT_EQ(items[1].typeId, 14);
    EXPECT_EQ(items[2].type, 0);
    EXPECT_EQ(items[3].type, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 26);
}

TEST_F(GroundItemsTest, ATimedActionStartsOnACharacterNotInTheSkillStance) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    // State 9 blocks the action entirely: neither motion nor casting bar starts.
    own.Values().state = 9;
    Send(0x0271, PacketWriter().U32(3000).U32(kOwnId));
    EXPECT_TRUE(own.Calls().empty());
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 0);

    own.Values().state = 0;
    m_clock.SetMilliseconds(800);
    Send(0x0271, PacketWriter().U32(3000).U32(kOwnId));
    EXPECT_EQ(own.Calls(), (Strings{"StartActionMotion 8 85", "SetLoopEffect 37"}));
    EXPECT_EQ(m_sounds, Strings{"ef_in_atrbu01.wav"});
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 1);
    EXPECT_EQ(g_GameData.m_CastingBar.total, 3000u);
    // The bar keeps the clock at arrival, 800, next to the length of 3000 from the packet.
    EXPECT_EQ(g_GameData.m_CastingBar.startTick, 800u);
    EXPECT_EQ(g_GameData.m_ItemActionFlag, 1);
}

TEST_F(GroundItemsTest, TimedEffectsStartOnceAndRestartWhenFinished) {
    m_clock.SetMilliseconds(10);
    Send(0x0272, PacketWriter().U32(500).U32(14).U32(kOwnId));
    // Same kind again while 500 is left: the longer time of 900 is not taken over.
    Send(0x0272, PacketWriter().U32(900).U32(14).U32(kOwnId));
    ASSERT_EQ(g_GameData.m_TimedEffects.size(), 1u);
    EXPECT_EQ(g_GameData.m_TimedEffects[0].timeLeft, 500u) << "a running entry stays";
    // Zero time left is what marks an entry as finished, so the next packet reuses it and the list
    // stays at one entry.
    g_GameData.m_TimedEffects[0].timeLeft = 0;
    Send(0x0272, PacketWriter().U32(900).U32(14).U32(kOwnId));
    EXPECT_EQ(g_GameData.m_TimedEffects[0].timeLeft, 900u);
    for (uint32_t kind : {13u, 17u}) {
        Send(0x0272, PacketWriter().U32(900).U32(kind).U32(kOwnId));
    }
    // Kinds 13 and 17 for the player, and kind 15 for another character, add no entry.
    Send(0x0272, PacketWriter().U32(900).U32(15).U32(99));
    EXPECT_EQ(g_GameData.m_TimedEffects.size(), 1u);
    Send(0xFA36, PacketWriter().U32(kOwnId));
    // The ending may either remove the entry or keep it marked as no effect; both are accepted.
    EXPECT_TRUE(g_GameData.m_TimedEffects.empty() ||
                g_GameData.m_TimedEffects[0].kind == kNoTimedEffect);
}

TEST_F(GroundItemsTest, AnAppearanceChangeRebuildsTheCharacter) {
    FakeCharacter& other = m_world.Add(63);
    Send(0x0226, PacketWriter().U32(63).U8(1).U8(2).U8(3).U8(1));
    EXPECT_EQ(other.Values().face, 2);
    EXPECT_EQ(g_GameData.m_Sex, 1);
    // The appearance is applied before the effect is attached.
    EXPECT_EQ(other.Calls(), (Strings{"ApplyAppearance", "AttachEffect 209 0"}));
    Send(0x0228, PacketWriter());
    EXPECT_EQ(m_lines, (std::vector<Line>{{862, 33, 13}}));
}

}  // namespace
}  // namespace velmor::test
