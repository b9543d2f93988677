// The town-move scroll the manager opens in mode 32: its place, the destinations of the gate
// keeper its item names, the request of a destination, the blinking first button while the
// guide's town-move quest runs, and the close button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/npc_file.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/map/drawn_texts.h"
#include "tests/ui/map/travel_window_fixture.h"

namespace map_test {
namespace {

class TownMoveScrollTest : public TravelWindowTest {
protected:
    static constexpr uint8_t kScrollType = 100, kScrollTypeId = 9;
    static constexpr uint8_t kBag = 2, kSlot = 5;
    static constexpr uint16_t kGuideQuest = 700;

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
        auto* window = Manager().Find<CTownMoveScrollWindow>(WindowClass::TownMoveScroll);
        EXPECT_NE(window, nullptr);
        ModeFrame(-100, -100);
        return *window;
    }
    // A click on destination button i where the window places it.
    int32_t ClickDestination(const CTownMoveScrollWindow& w, int i) {
        const int32_t x = w.m_nX + 177 + 4, y = w.m_nY + 56 + 70 * i + 4;
        ModeFrame(x, y, kButtonPressed, kButtonUp);
        return ModeFrame(x, y, kButtonReleased, kButtonPressed);
    }
};

TEST_F(TownMoveScrollTest, ItOpensCentredWithTheKeepersDestinationsAsButtons) {
    CTownMoveScrollWindow& w = Use(2);
    EXPECT_EQ(w.m_nWidth, 246);
    EXPECT_EQ(w.m_nHeight, 468);
    EXPECT_EQ(w.m_nX, 512 - 123);
    EXPECT_EQ(w.m_nY, 384 - 234);
    EXPECT_EQ(w.m_Destinations[2].m_nX, w.m_nX + 177);
    EXPECT_EQ(w.m_Destinations[2].m_nY, w.m_nY + 196);
    Mark();
    w.Draw();
    const std::vector<std::string> texts = map_test::TextsOf(TextLines());
    const auto count = [&](const std::string& t) {
        return std::count(texts.begin(), texts.end(), t);
    };
    EXPECT_EQ(count("Hill"), 1);
    EXPECT_EQ(count("Sea"), 1);
    const std::vector<std::string> lines = TextLines();
    const std::string sea = Line("default", w.m_nX + 40, w.m_nY + 80 + 140, 0xFFFFFFFF, "Sea");
    EXPECT_NE(std::find(lines.begin(), lines.end(), sea), lines.end()) << sea;
    // Two buttons: the unnamed destination's draws no caption.
    const long captions = count("M12024");
    Mark();
    w.m_Destinations[0].DrawAt(w.m_nX, w.m_nY);
    EXPECT_EQ(captions, 2 * static_cast<long>(map_test::TextsOf(TextLines()).size()));
}

TEST_F(TownMoveScrollTest, TheSecondDestinationSendsIndexOneAndCloses) {
    CTownMoveScrollWindow& w = Use(1);
    EXPECT_EQ(ClickDestination(w, 1), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"5a05020501"});
    EXPECT_EQ(Manager().Find(WindowClass::TownMoveScroll), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(TownMoveScrollTest, AnUnnamedDestinationHasNoButtonToClick) {
    CTownMoveScrollWindow& w = Use(2);
    EXPECT_EQ(ClickDestination(w, 1), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(Manager().Find(WindowClass::TownMoveScroll), nullptr);
}

TEST_F(TownMoveScrollTest, AReferenceOutsideTheTableLeavesOnlyTheCloseButton) {
    for (const uint64_t reference : {0u, 3u, 0xFFFFu}) {
        SCOPED_TRACE(reference);
        CTownMoveScrollWindow& w = Use(reference);
        Mark();
        w.Draw();
        EXPECT_TRUE(TextLines().empty());
        EXPECT_EQ(ClickDestination(w, 0), 1);
        EXPECT_TRUE(Sent().empty());
        ASSERT_NE(Manager().Find(WindowClass::TownMoveScroll), nullptr);
        // Close: the window goes and nothing is sent.
        EXPECT_EQ(Click(w.m_CloseButton), 1);
        EXPECT_EQ(Manager().Find(WindowClass::TownMoveScroll), nullptr);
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
    ClickDestination(w, 0);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "5a05020500");
}

}  // namespace
}  // namespace map_test
