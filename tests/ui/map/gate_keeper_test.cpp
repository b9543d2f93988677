// The gate keeper on the record device: what the dialogue hosts as service 17, the prices with
// the guild-house discount against the undiscounted enabling rule, the confirmation box and the
// move request it sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/guild_house_discount.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/map/drawn_texts.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/static_text.h"
#include "ui/map/gate_keeper.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace ui_test {
namespace {

// Opens the gate keeper window with chosen money, names and fares, clicks its buttons through the
// window harness and checks its state, its drawn text and the requests it sends. Money, guild
// records and messages are global, so SetUp fills or clears what the tests need and TearDown
// empties it again. Most tests go through Open, which also runs one frame. A destination click
// then opens the confirmation box, and only its OK button leads to a request. The last test lets
// the dialogue create the window from a written NPC file instead.
constexpr uint16_t kGateKeeperFacility = 2;

// The guild's gate keeper facility on map `map` at a level whose record gives `percent` off.
void GateKeeperDiscount(uint16_t map, uint8_t percent) {
    velmor::test::SetGuildHouseDiscount(kGateKeeperFacility, 2, map, percent);
}

class GateKeeperTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        // The notice queue may not exist yet, and pushing an empty notice creates it. The Clear
        // below then removes that notice, so each test starts with an empty queue.
        if (GetUIMsgObjMng() == nullptr) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        for (const int32_t id : {5177, 5226, 10000, 12004, 12005, 12024}) {
            // Each message reads as its own number, such as "M5226", so a drawn text tells which
            // message it came from.
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        g_GameData.m_MapId = 12;
    }
    void TearDown() override {
        // The window goes first, while the tables and messages it was built with are still there.
        keeper.reset();
        g_GameData.m_GuildNpcs.DeleteAll();
        g_GameData.m_GuildHouseTable.reset();
        GetUIMsgObjMng()->Clear();
        FreeSystemMessages();
        UiTest::TearDown();
    }
    // The array references accept exactly three names and three fares, one for each destination.
    // The money is set before the window opens, and one Update runs before the return, so the
    // tests see the window after a full frame.
    CGateKeeper& Open(uint32_t money, const std::string (&names)[3], const uint32_t (&prices)[3]) {
        g_GameData.m_Money = money;
        keeper = std::make_unique<CGateKeeper>();
        keeper->Open(77, names, prices);
        h.Idle();
        keeper->Update();
        return *keeper;
    }
    int32_t Click(const CButton& b) {
        // Clicks four pixels inside the button's corner and passes on what Update returns: 2 ends
        // the service, while lower values keep the window.
        return h.Click(b.m_nX + 4, b.m_nY + 4, [&] { return keeper->Update(); });
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    // Declared before the window, so it is destroyed after it.
    velmor::test::WindowHarness h;
    std::unique_ptr<CGateKeeper> keeper;
};

TEST_F(GateKeeperTest, BuildsCentredAndTellsTheDialogueItsTalkText) {
    keeper = std::make_unique<CGateKeeper>();
    EXPECT_EQ(keeper->m_nWidth, 250);
    EXPECT_EQ(keeper->m_nHeight, 140);
    EXPECT_EQ(keeper->m_nX, 512 - 125);
    EXPECT_EQ(keeper->m_nY, 384 - 70);
    // SetUp emptied the queue, so this notice can only come from building the window. Open has not
    // been called.
    std::unique_ptr<SLOT_NOTICE> notice = GetUIMsgObjMng()->Pop();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->target, 62);
    EXPECT_EQ(notice->kind, 22);
    EXPECT_EQ(notice->value1, 5177);
    EXPECT_EQ(keeper->m_pConfirm, nullptr);
}

TEST_F(GateKeeperTest, PricesShowTheGuildDiscountButTheButtonsFollowTheFullFare) {
    struct Case {
        const char* what;
        uint16_t map;
        uint8_t percent;
        uint32_t money;
        const char* shown;
        uint8_t enabled;
    };
    // A 20 percent discount shows 10,000 as 8,000, yet 9,000 held does not enable the button,
    // because the full fare decides. Holding exactly 10,000 is enough, and 9,999 is not.
    const Case cases[] = {
        {"map 51, 20 %, 9,000 held", 51, 20, 9000, "8,000", 0},
        {"map 52, 20 %, 10,000 held", 52, 20, 10000, "8,000", 1},
        {"map 12: no discount", 12, 20, 10000, "10,000", 1},
        {"map 51 without a record", 51, 0, 9999, "10,000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GateKeeperDiscount(c.map, c.percent);
        // Zero percent stands for having no record at all, so the table that was just filled is
        // dropped again.
        if (c.percent == 0) {
            g_GameData.m_GuildHouseTable.reset();
        }
        const std::string names[3] = {"Town", "", "Far"};
        // The second fare is affordable in each case, so only its empty name can disable that
        // button. The third would be -1 as a signed number and would then look affordable.
        CGateKeeper& w = Open(c.money, names, {10000, 10, 0xFFFFFFFFu});
        EXPECT_EQ(w.m_PriceTexts[0], c.shown);
        EXPECT_EQ(w.m_Destinations[0].m_bEnabled, c.enabled);
        EXPECT_EQ(w.m_Destinations[1].m_bEnabled, 0) << "an empty name is never enabled";
        EXPECT_EQ(w.m_Destinations[2].m_bEnabled, 0) << "the fare compares unsigned";
    }
}

TEST_F(GateKeeperTest, DrawsEachNamedRowWithItsPriceAndTheUnitAfterIt) {
    const std::string names[3] = {"Town", "", "Far"};
    CGateKeeper& w = Open(50000, names, {10000, 20, 300});
    Mark();
    w.Draw();
    const std::vector<std::string> texts = map_test::TextsOf(TextLines());
    const auto has = [&](const std::string& t) {
        // Compares whole texts, so looking for "20" cannot match a part of another price.
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has("Town"));
    EXPECT_TRUE(has("10,000"));
    EXPECT_TRUE(has("Far"));
    EXPECT_TRUE(has("300"));
    EXPECT_FALSE(has("20")) << "an unnamed destination shows nothing";
    // The unit appears once for each named row, so twice here.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "M5226"), 2);
    // Rows 98 pixels apart; the unit 5 pixels after the price's measured width (6 glyphs of 7).
    const std::vector<std::string> lines = TextLines();
    const int32_t x = w.m_nX, y = w.m_nY;
    // The third row sits 196 pixels below the first, two row heights, so the unnamed row in
    // between keeps its place although it draws nothing.
    for (const std::string& line : {Line("default", x + 25, y + 78, 0xFFFFFFFF, "Town"),
                                    Line("default", x + 75, y + 104, 0xFFFFFFFF, "10,000"),
                                    Line("default", x + 75 + 42 + 5, y + 104, 0xFFFFFFFF, "M5226"),
                                    Line("default", x + 25, y + 78 + 196, 0xFFFFFFFF, "Far")}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

TEST_F(GateKeeperTest, AClickAsksWithTheNameAndOkSendsTheMoveAndEndsTheService) {
    g_GameData.m_DialogueNpcTypeId = 0x0102;
    const std::string names[3] = {"Town", "Hill", "Far"};
    CGateKeeper& w = Open(50000, names, {10, 20, 30});
    Click(w.m_Destinations[1]);
    ASSERT_NE(w.m_pConfirm, nullptr);
    EXPECT_EQ(w.m_pConfirm->m_nType, 15);
    EXPECT_EQ(LabelText(*w.m_pConfirm->m_Texts.front()), "Hill");
    EXPECT_EQ(w.m_nChosen, 1);
    // The click on a destination only asks. Nothing may be sent before OK.
    EXPECT_TRUE(Sent().empty());

    // Button 0 is OK and button 1 is cancel. The reference points into the box, which is gone once
    // the click has been handled, so it must not be used after that.
    const CButton& ok = *w.m_pConfirm->m_Buttons.at(0);
    EXPECT_EQ(h.Click(ok.m_nX + 4, ok.m_nY + 4, [&] { return w.Update(); }), 2);
    // The bytes 4d000000 are the object id 77 given in Open, lowest byte first.
    EXPECT_EQ(Sent(), std::vector<std::string>{"0c024d000000010201000000000000"});
    EXPECT_EQ(w.m_pConfirm, nullptr);
}

TEST_F(GateKeeperTest, CancelKeepsTheWindowAndAnOpenBoxTakesNoOtherClick) {
    const std::string names[3] = {"Town", "Hill", "Far"};
    CGateKeeper& w = Open(50000, names, {10, 20, 30});
    Click(w.m_Destinations[0]);
    ASSERT_NE(w.m_pConfirm, nullptr);
    // A destination outside the box: not taken; the close button under the box: no close.
    EXPECT_EQ(Click(w.m_Destinations[2]), 0);
    EXPECT_NE(Click(w.m_CloseButton), 2);
    // Still the first destination: the click on the third one did not replace the choice waiting
    // for an answer.
    EXPECT_EQ(w.m_nChosen, 0);
    ASSERT_NE(w.m_pConfirm, nullptr);

    const CButton& cancel = *w.m_pConfirm->m_Buttons.at(1);
    // Cancel returns 1, not 2: the box closes, but the window stays open.
    EXPECT_EQ(h.Click(cancel.m_nX + 4, cancel.m_nY + 4, [&] { return w.Update(); }), 1);
    EXPECT_EQ(w.m_pConfirm, nullptr);
    EXPECT_TRUE(Sent().empty());
    // The same button that did nothing under the box now ends the service.
    EXPECT_EQ(Click(w.m_CloseButton), 2);
}

TEST_F(GateKeeperTest, TheDialogueHostsItAsServiceSeventeenWithTheKeepersDestinations) {
    velmor::test::NpcFileSpec spec;
    velmor::test::NpcSpec gate = velmor::test::MakeNpc(2, 1, "Keeper");
    gate.destinationTexts = {"North", "", "South"};
    spec.type2 = {gate};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    // Matches the id given to MakeNpc, which is how the window finds its destinations.
    g_GameData.m_DialogueNpcTypeId = 1;
    g_GameData.m_NpcId = 0x01020304;
    g_GameData.m_Money = 1000;
    // Empties the shared table, so the only service known here is the one registered next.
    CNpcServiceTable::Get().Reset();
    CNpcServiceTable::Get().Register(kServiceGateKeeper, PlacedServiceCreator<CGateKeeper>());
    CNpcDialogue dialogue;
    dialogue.m_nServiceType = kServiceGateKeeper;
    dialogue.OpenServiceWindow();
    auto* hosted = dynamic_cast<CGateKeeper*>(dialogue.ServiceWindow());
    ASSERT_NE(hosted, nullptr);
    // The window is placed against the right edge of the dialogue.
    EXPECT_EQ(hosted->m_nX, dialogue.m_nX + dialogue.m_nWidth);
    EXPECT_EQ(hosted->m_nNpcObjectId, 0x01020304u);
    EXPECT_EQ(hosted->m_Names[0], "North");
    EXPECT_EQ(hosted->m_Names[2], "South");
    // The fare is the last value of each destination record (13, 23, 33 in the written file).
    EXPECT_EQ(hosted->m_Prices[0], 13u);
    EXPECT_EQ(hosted->m_Prices[2], 33u);
    // The 1,000 held would cover this fare of 23, so the empty name is what disables it.
    EXPECT_EQ(hosted->m_Destinations[1].m_bEnabled, 0);

    // Without the keeper's record there is no window.
    dialogue.DeleteServiceWindow();
    // The written file holds no gate keeper with id 2.
    g_GameData.m_DialogueNpcTypeId = 2;
    dialogue.OpenServiceWindow();
    EXPECT_EQ(dialogue.ServiceWindow(), nullptr);
    // The service table and the NPC file are global and TearDown does not touch them, so they are
    // emptied here.
    CNpcServiceTable::Get().Reset();
    g_GameData.m_NpcFile.Clear();
}

}  // namespace
}  // namespace ui_test
