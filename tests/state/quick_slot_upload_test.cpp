// The quick-slot layout the client uploads: one record per used entry, the page record, each
// (bar, position) once.

#include "state/quick_slot_upload.h"
#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

class QuickSlotUploadTest : public ItemsTest {
protected:
    static QUICKSLOT_DATA Entry(uint8_t kind, uint16_t reference) {
        QUICKSLOT_DATA entry;
        entry.kind = kind;
        entry.reference = reference;
        entry.used = 1;
        return entry;
    }
    // The packet the server receives: opcode, count, 9 bytes a record.
    static std::vector<uint8_t> Packet(const std::vector<std::vector<uint8_t>>& records) {
        std::vector<uint8_t> bytes{0x0B, 0x01, static_cast<uint8_t>(records.size())};
        for (const auto& r : records) {
            bytes.insert(bytes.end(), {0, 0, 0, 0});
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        return bytes;
    }
};

TEST_F(QuickSlotUploadTest, AnEmptyLayoutSendsThePageRecordAlone) {
    g_GameData.m_QuickSlotPage1 = 2;
    g_GameData.m_QuickSlotPage2 = 1;
    g_GameData.m_QuickSlotsReceived = 1;
    g_GameData.SendQuickSlotLayout();
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0], Packet({{23, 1, 255, 0, 0}}));
    EXPECT_EQ(g_GameData.m_QuickSlotsReceived, 0u);
}

TEST_F(QuickSlotUploadTest, SkillsAreSentByIdItemsBySlotInBarOrder) {
    Build().Skill(300, 1).Skill(0x0102, 2);
    g_GameData.m_QuickSlots[13] = Entry(100, 1);       // page 1, position 3
    g_GameData.m_QuickSlots[2] = Entry(100, 9);        // past the skill list
    g_GameData.m_RevolverSlots[7] = Entry(3, 0x0A05);  // bar 11, position 1
    g_GameData.m_PotionSlots[2] = Entry(2, 4);
    g_GameData.m_QuickSlots[4] = Entry(2, 4);
    g_GameData.m_QuickSlots[4].used = 0;  // unused entries stay home
    g_GameData.SendQuickSlotLayout();
    EXPECT_EQ(SentRequests().at(0), Packet({{0, 2, 100, 0, 0},
                                            {1, 3, 100, 0x02, 0x01},
                                            {11, 1, 3, 0x05, 0x0A},
                                            {100, 2, 2, 4, 0},
                                            {21, 1, 255, 0, 0}}));
}

TEST_F(QuickSlotUploadTest, TheFirstRecordOfABarPositionWins) {
    // A page value of 79 puts the page record on the potion bar: the potion entry came first.
    g_GameData.m_PotionSlots[2] = Entry(2, 4);
    g_GameData.m_QuickSlotPage1 = 79;
    g_GameData.m_QuickSlotPage2 = 2;
    g_GameData.SendQuickSlotLayout();
    EXPECT_EQ(SentRequests().at(0), Packet({{100, 2, 2, 4, 0}}));
}

}  // namespace
}  // namespace velmor::test
