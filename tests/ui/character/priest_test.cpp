// The priest's evaluation window: tabs ask for an evaluation (behind the box the settings ask
// for), the answer shows the text of the rating reached, and only the close box ends the visit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tests/support/hex.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_harness.h"
#include "tests/support/working_directory.h"
#include "tools/writers/ini_writer.h"
#include "ui/character/priest.h"
#include "ui/framework/window/game_message.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the evaluation window through a harness that turns screen coordinates into clicks and
// records the requests sent. A tab click costs nothing to check but needs enough money, then
// either sends the request at once or opens a confirm box, depending on a key in CONFIG.INI. The
// answer is imitated by raising the service flag in the game data, which the next Update consumes
// to show the text. The file lives in a temporary working directory, and the window must be opened
// and updated once before the first click.
constexpr int32_t kX = 300, kY = 40;
// Top edges of the four tabs below the window's own top; ClickTab aims 5 pixels further down to
// land inside.
constexpr int32_t kTabY[] = {82, 122, 163, 203};

class PriestTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Settings.ConfigIniPath = "CONFIG.INI";
        // 10 is just enough for an evaluation; the first test lowers it to 9 and is refused.
        g_GameData.m_Money = 10;
        priest_.Open(kX, kY);
        h_.Idle();
        priest_.Update();
    }
    void TearDown() override { g_Settings.ConfigIniPath.clear(); }

    // A null value writes the section without the key, which is how a missing setting is produced.
    void Config(const char* value) {
        velmor::test::IniWriter ini;
        ini.Section("INTERFACE");
        if (value != nullptr) {
            ini.Key("SHOW_MESSAGE_PRIEST", value);
        }
        h_.WriteConfig(ini);
    }
    int ClickTab(int tab) {
        return h_.Click(kX + 50, kY + kTabY[tab] + 5, [&] { return priest_.Update(); });
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // Taking the requests also removes them, so a call sees just those sent since the last
        // one.
        for (const auto& record : h_.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    std::string Shown() {
        std::string text;
        for (const STATIC_TEXT_RUN& run : priest_.EvaluationText().m_Runs) {
            for (char16_t c : run.text) {
                // Narrowing to char holds for the ASCII texts used here; other characters would be
                // cut.
                text += static_cast<char>(c);
            }
        }
        return text;
    }

    velmor::test::WindowHarness h_;
    // Must be declared before work_, which is built from its path. Members are destroyed in
    // reverse, so the working directory object goes before the folder.
    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
    CPriest priest_;
};

TEST_F(PriestTest, WithoutEnoughMoneyATabDoesNothing) {
    // With the confirmation switched off, the missing money is the one thing left that can stop
    // the click.
    Config("FALSE");
    g_GameData.m_Money = 9;
    ClickTab(2);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(priest_.Tab(), 0);
    EXPECT_EQ(priest_.ConfirmBox(), nullptr);
}

TEST_F(PriestTest, AMissingSettingAsksFirstAndIsWrittenEmpty) {
    Config(nullptr);
    ClickTab(1);
    ASSERT_NE(priest_.ConfirmBox(), nullptr);
    EXPECT_THAT(Sent(), IsEmpty());
    // The default "unset" would come back if the key were still missing, so an empty result proves
    // that the key was written.
    EXPECT_EQ(plat::IniReadString("CONFIG.INI", "INTERFACE", "SHOW_MESSAGE_PRIEST", "unset"), "");
    EXPECT_EQ(ClickTab(3), 0) << "tabs are dead while the box is open";
    // The tab had already changed when the box opened, before any request went out, and the click
    // on tab 3 left it alone.
    EXPECT_EQ(priest_.Tab(), 1);

    // The reference leads into the box, so it must not be used after the click, when ConfirmBox()
    // is null.
    const CButton& ok = *priest_.ConfirmBox()->m_Buttons[1];
    h_.Click(ok.m_nX + 2, ok.m_nY + 2, [&] { return priest_.Update(); });
    EXPECT_EQ(priest_.ConfirmBox(), nullptr);
    EXPECT_THAT(Sent(), ElementsAre("020f"));
}

TEST_F(PriestTest, EachTabShowsTheTextOfItsOwnTableAndRating) {
    Config("FALSE");
    CGameData& game = g_GameData;
    game.m_CharCountry = 1;
    game.m_WarriorRating = 10;
    game.m_LeaderRating = 20;
    game.m_FairnessRating = 30;
    game.m_CooperationRating = 40;
    for (int table = 0; table < 4; ++table) {
        // One row per table, reached by any rating; its faction-1 text names the table.
        game.m_NpcFile.SetEvaluationRows(
            table, {NPC_EVALUATION_ROW{0, {"x", "table " + std::to_string(table)}}});
    }
    // Tabs 1 and 2 read tables 2 and 1: the order of the tabs is not the order of the tables.
    const char* expected[] = {"table 0", "table 2", "table 1", "table 3"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(ClickTab(tab), 0);
        EXPECT_THAT(Sent(), ElementsAre("020f"));
        // Plays the part of the answer. Update clears the flag again, so the next tab starts from
        // an unanswered state.
        game.m_NpcServiceFlag = 1;
        h_.Idle();
        priest_.Update();
        EXPECT_EQ(game.m_NpcServiceFlag, 0);
        EXPECT_EQ(Shown(), expected[tab]);
        EXPECT_EQ(priest_.Button(tab + 1).m_bSelected, 1);
    }
}

TEST_F(PriestTest, OkAndCancelTakeTheClickAndOnlyTheCloseBoxEndsTheVisit) {
    Config("FALSE");
    g_GameData.m_UIMode = 100;
    EXPECT_EQ(h_.Click(kX + 45, kY + 466, [&] { return priest_.Update(); }), 1);
    EXPECT_EQ(h_.Click(kX + 135, kY + 466, [&] { return priest_.Update(); }), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    EXPECT_THAT(Sent(), IsEmpty());
    // x offset 243 is the last column of the close box; 244 further down already misses it.
    h_.Frame(kX + 243, kY + 27, kButtonPressed, kButtonUp);
    EXPECT_EQ(priest_.Update(), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    h_.Frame(kX + 244, kY + 27, kButtonPressed, kButtonUp);
    // Set back to 100 so that a wrongly accepted press would show as 0.
    g_GameData.m_UIMode = 100;
    priest_.Update();
    EXPECT_EQ(g_GameData.m_UIMode, 100) << "just outside the close box";
}

}  // namespace
