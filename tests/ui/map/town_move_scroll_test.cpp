// The town-move scroll the manager opens in mode 32: its place, the destinations of the gate
// keeper its item names, the request of a destination, the blinking first button while the
// guide's town-move quest runs, and the close button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/npc_file.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/map/travel_window_fixture.h"

namespace map_test {
namespace {

constexpr uint8_t kScrollType = 100, kScrollTypeId = 9;
constexpr uint8_t kBag = 2, kSlot = 5;
constexpr uint16_t kGuideQuest = 700;

class TownMoveScrollTest : public TravelWindowTest {
protected:
    void SetUp() override {
        TravelWindowTest::SetUp();
        velmor::test::NpcFileSpec spec;
        velmor::test::NpcSpec first = velmor::test::MakeNpc(2, 1, "Keeper");
        first.destinationTexts = {"North", "East", "South"};
        velmor::test::NpcSpec second = velmor::test::MakeNpc(2, 2, "Other");
        second.destinationTexts = {"Hill", "", "Sea"};
        spec.type2 = {first, second};
        ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }
    void TearDown() override {
        g_GameData.m_NpcFile.Clear();
        TravelWindowTest::TearDown();
    }
    // The scroll naming the gate keeper `reference` used from the bag; the manager's first frame
    // makes the window.
    CTownMoveScrollWindow& Use(uint64_t reference) {
        UseItem(kBag, kSlot, kScrollType, kScrollTypeId, {{"special", 104}, {"range", reference}});
        EXPECT_EQ(g_GameData.m_UIMode, 32);
        EXPECT_EQ(ModeFrame(-100, -100), 0);
        auto* window = dynamic_cast<CTownMoveScrollWindow*>(Manager().m_pTownMoveScroll.get());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    std::vector<std::string> DrawnTexts() {
        std::vector<std::string> out;
        for (const std::string& line : TextLines()) {
            const size_t first = line.find('"');
            out.push_back(line.substr(first + 1, line.rfind('"') - first - 1));
        }
        return out;
    }
};

TEST_F(TownMoveScrollTest, ItOpensCentredWithTheKeepersDestinationsAsButtons) {
    CTownMoveScrollWindow& w = Use(2);
    EXPECT_EQ(w.m_nWidth, 246);
    EXPECT_EQ(w.m_nHeight, 468);
    EXPECT_EQ(w.m_nX, 512 - 123);
    EXPECT_EQ(w.m_nY, 384 - 234);
    EXPECT_EQ(w.m_Destinations[1].m_nX, w.m_nX + 177);
    EXPECT_EQ(w.m_Destinations[1].m_nY, w.m_nY + 126);
    Mark();
    w.Draw();
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"Hill", "M12024", "Sea", "M12024"}));
    EXPECT_EQ(TextLines()[2], Line("default", w.m_nX + 40, w.m_nY + 80 + 140, 0xFFFFFFFF, "Sea"));
}

TEST_F(TownMoveScrollTest, TheSecondDestinationSendsIndexOneAndCloses) {
    CTownMoveScrollWindow& w = Use(1);
    EXPECT_EQ(Click(w.m_Destinations[1]), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"5A 05 02 05 01"});
    EXPECT_EQ(Manager().m_pTownMoveScroll, nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(TownMoveScrollTest, AnUnnamedDestinationHasNoButtonToClick) {
    CTownMoveScrollWindow& w = Use(2);
    EXPECT_EQ(Click(w.m_Destinations[1]), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(Manager().m_pTownMoveScroll, nullptr);
}

TEST_F(TownMoveScrollTest, AReferenceOutsideTheTableLeavesOnlyTheCloseButton) {
    for (const uint64_t reference : {0u, 3u, 0xFFFFu}) {
        SCOPED_TRACE(reference);
        CTownMoveScrollWindow& w = Use(reference);
        Mark();
        w.Draw();
        EXPECT_TRUE(TextLines().empty());
        EXPECT_EQ(Click(w.m_Destinations[0]), 1);
        EXPECT_TRUE(Sent().empty());
        ASSERT_NE(Manager().m_pTownMoveScroll, nullptr);
        // Close: the window goes and nothing is sent.
        EXPECT_EQ(Click(w.m_CloseButton), 1);
        EXPECT_EQ(Manager().m_pTownMoveScroll, nullptr);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(TownMoveScrollTest, TheFirstButtonBlinksOnlyWhileTheGuidesTownMoveQuestRuns) {
    CTownMoveScrollWindow& plain = Use(1);
    EXPECT_EQ(plain.m_Destinations[0].m_bBlinking, 0);
    Click(plain.m_CloseButton);

    g_GameData.m_GuideQuestMaps[g_GameData.m_CharCountry][4] = kGuideQuest;
    auto* quest = new QUEST_DATA{};
    quest->questId = kGuideQuest;
    g_GameData.m_Quests.Add(quest);
    CTownMoveScrollWindow& w = Use(1);
    CButton& first = w.m_Destinations[0];
    EXPECT_EQ(first.m_bBlinking, 1);
    EXPECT_FLOAT_EQ(first.m_fBlinkPeriod, 0.3f);
    EXPECT_EQ(first.m_nBlinkStateA, 0);
    EXPECT_EQ(first.m_nBlinkStateB, 1);
    EXPECT_EQ(w.m_Destinations[1].m_bBlinking, 0);
    // The click tells the guide of the action (its quest completes) and moves.
    Click(first);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "5A 05 02 05 00");
}

}  // namespace
}  // namespace map_test
