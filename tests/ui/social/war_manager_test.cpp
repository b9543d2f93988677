// The war manager on the record device: what the board builds from the grades the server sent,
// the notices of players who may not exchange, the confirmations and their requests, the
// answers of both exchanges, the grade cap and the gauges.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/social/war_manager.h"

namespace ui_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the exchange of kills and deaths for rewards, from the server's grades to the requests
// sent back. A Player describes one situation; Open copies it into g_GameData, passes the grades
// through the packet handler and builds the board from them. Clicks then go through the window
// harness into the board's Update, which opens boxes, sends requests and takes up answers. Since
// g_GameData, the captions and the notice queue are shared between tests, SetUp and TearDown put
// them in order around each one.
struct Player {
    uint8_t grow = 1;
    uint32_t level = 20;
    uint32_t kills = 0, deaths = 0;
    uint8_t killGrade = 1, deathGrade = 1;
};

class WarManagerTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The gauges need real images, because the gauge test recognises their draws by the ids of
        // the loaded textures.
        for (const char* name : {"Combat/gaugebar01.tga", "Combat/gaugebar02.tga"}) {
            writer.AddFile(std::string("interface/") + name,
                           velmor::test::WriteTga(256, 16, velmor::test::SolidTexels(256, 16, ~0u)));
        }
    }
    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        // Pushing a notice brings the notice manager into being when there is none yet; the Clear
        // after it removes that notice, so each test starts with an empty queue.
        if (GetUIMsgObjMng() == nullptr) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        for (const int32_t id : {5346, 5347, 5350, 5353, 5354, 5355, 12004, 12005, 12095, 12096}) {
            Caption(id, "");
        }
        // The tags stand where the board fills in numbers. With 5351 both are used, so a box reads
        // for example "M5351 21 30,000", and a swapped or missing value shows in the comparison.
        Caption(5349, " <b>");
        Caption(53, " <b>");
        Caption(5351, " <b> <p>");
        Caption(5352, " <p>");
        // Each chat line as the player reads it, its tags filled.
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t, int32_t type) {
            lines.push_back({GetMsg(id), type});
        };
        ResetPlayerProgress();
    }
    void TearDown() override {
        // As a member the board would outlive TearDown, so it is destroyed here, before the
        // notices, the captions and the base fixture are taken down.
        board.reset();
        GetUIMsgObjMng()->Clear();
        FreeSystemMessages();
        UiTest::TearDown();
    }
    static void Caption(int32_t id, const std::string& after) {
        const std::string text = "M" + std::to_string(id) + after;
        // Widened one char at a time, which is right for ASCII captions only.
        SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
    }
    // The board as the dialogue builds it after answer 0x0218.
    CWarManager& Open(const Player& p) {
        CGameData& game = g_GameData;
        game.m_Mode = p.grow;
        game.m_Level = p.level;
        game.m_RecordCounts[0] = p.kills;
        game.m_RecordCounts[1] = p.deaths;
        // The handler leaves the grades in g_GameData, where Build picks them up, so it has to run
        // before Build.
        net.OnPacket_0218(p.killGrade, p.deathGrade);
        board = std::make_unique<CWarManager>();
        board->Build(100, 50);
        // One frame without a press, so that a test's first click starts from buttons at rest.
        h.Idle();
        board->Update();
        return *board;
    }
    // A click on the button of the open message box (0 OK, 1 Cancel).
    int32_t ClickBox(size_t button) {
        // A box must be open, since m_pMessage is followed unchecked; at() throws for a button the
        // box does not have.
        CButton& b = *board->m_pMessage->m_Buttons.at(button);
        return h.Click(b.m_nX + 4, b.m_nY + 4, [&] { return board->Update(); });
    }
    int32_t ClickButton(const CButton& b) {
        return h.Click(b.m_nX + 4, b.m_nY + 4, [&] { return board->Update(); });
    }
    std::string BoxText() const {
        // An empty string stands for both no box and a box without text.
        return board->m_pMessage && !board->m_pMessage->m_Texts.empty()
                   ? LabelText(*board->m_pMessage->m_Texts.front())
                   : std::string();
    }

    struct Line {
        std::string text;
        int32_t type;
        friend bool operator==(const Line&, const Line&) = default;
    };
    velmor::test::WindowHarness h;
    CNetWork net;
    std::unique_ptr<CWarManager> board;
    std::vector<Line> lines;
};

TEST(WarGradeTable, CostsAndRewardsByGradeAndGrowMode) {
    EXPECT_EQ(WarGradeCost(1), 1u);
    EXPECT_EQ(WarGradeCost(8), 30000u);
    EXPECT_EQ(WarGradeCost(31), 1000000u);
    // The same grade 8 pays 16, 21 or 22 points in grow modes 1 to 3. Modes outside that range pay
    // nothing, unlike a grade out of range, which is moved to the nearest entry.
    EXPECT_EQ(WarGradeStatPoints(8, 1), 16u);
    EXPECT_EQ(WarGradeStatPoints(8, 2), 21u);
    EXPECT_EQ(WarGradeStatPoints(8, 3), 22u);
    EXPECT_EQ(WarGradeStatPoints(8, 0), 0u);
    EXPECT_EQ(WarGradeStatPoints(8, 4), 0u);
    EXPECT_EQ(WarGradeMoney(21), 2000000u);
    // No entry below 1 or above 31: the nearest grade answers.
    EXPECT_EQ(WarGradeCost(0), 1u);
    EXPECT_EQ(WarGradeMoney(40), 4000000u);
}

TEST_F(WarManagerTest, BuildTakesTheGradesClearsTheRecordAndPostsTheTalkText) {
    // Raised beforehand, so that finding it at 0 afterwards shows that it was cleared.
    g_GameData.m_PromptFlags[0] = 1;
    CWarManager& w = Open({.kills = 10, .deaths = 400, .killGrade = 2, .deathGrade = 3});
    EXPECT_EQ(w.m_nKillGrade, 2);
    EXPECT_EQ(w.m_nDeathGrade, 3);
    EXPECT_EQ(g_GameData.m_PromptFlags[0], 0);
    EXPECT_EQ(g_GameData.m_PromptFlags[1], 0);
    // The prompt values read 0 while the board's own fields hold 2 and 3, so from here on the
    // grades live only in the board.
    EXPECT_EQ(g_GameData.m_PromptValues[0], 0u);
    EXPECT_EQ(g_GameData.m_PromptValues[1], 0u);
    EXPECT_EQ(g_GameData.m_UIMode, 108);
    // Pop takes the notice off the queue and hands over its ownership.
    std::unique_ptr<SLOT_NOTICE> notice = GetUIMsgObjMng()->Pop();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->target, 62);
    EXPECT_EQ(notice->kind, 22);
    EXPECT_EQ(notice->value1, 4999);
    EXPECT_EQ(w.m_nWidth, 509);
    EXPECT_EQ(w.m_nHeight, 414);
}

TEST_F(WarManagerTest, TheButtonsAndNoticesFollowTheGradesCountsGrowModeAndLevel) {
    struct Case {
        const char* what;
        Player player;
        bool notice;
        int32_t noticeText;
        uint8_t kill, death;
        int32_t killGrade;
    };
    // A button needs a count that reaches the grade's cost: 49 against 50 fails and 50 passes. The
    // notice does not switch buttons off, as grow mode 0 with 100 kills shows. At the cap of 31
    // the button stays off although 2,000,000 kills exceed the cost of 1,000,000, and at grade 0
    // it stays off although the cost table would answer 1. Level 16 is the lowest without a
    // notice.
    const Case cases[] = {
        {"grow mode 0", {.grow = 0, .kills = 100}, true, 5346, 1, 0, 1},
        {"level 15", {.level = 15}, true, 5347, 0, 0, 1},
        {"level 16", {.level = 16, .kills = 1, .deaths = 1}, false, 0, 1, 1, 1},
        {"49 kills at grade 2", {.kills = 49, .killGrade = 2}, false, 0, 0, 0, 2},
        {"50 kills at grade 2", {.kills = 50, .killGrade = 2}, false, 0, 1, 0, 2},
        {"grade 32 held at 31", {.kills = 2000000, .killGrade = 32}, false, 0, 0, 0, 31},
        {"grade 0: no exchange", {.kills = 50, .deaths = 50, .killGrade = 0, .deathGrade = 0},
         false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWarManager& w = Open(c.player);
        EXPECT_EQ(w.m_pNotice != nullptr, c.notice);
        if (c.notice) {
            EXPECT_EQ(LabelText(w.m_pNotice->m_Body), "M" + std::to_string(c.noticeText));
            EXPECT_EQ(w.m_pNotice->m_nType, 0);
        }
        EXPECT_EQ(w.m_KillButton.m_bEnabled, c.kill);
        EXPECT_EQ(w.m_DeathButton.m_bEnabled, c.death);
        EXPECT_EQ(w.m_nKillGrade, c.killGrade);
    }
}

TEST_F(WarManagerTest, TheNoticeTakesAllInputAndClosingItClosesTheService) {
    CWarManager& w = Open({.grow = 0});
    // Over the board's kill button: taken by the notice, nothing else happens.
    EXPECT_EQ(ClickButton(w.m_KillButton), 1);
    EXPECT_EQ(w.m_pMessage, nullptr);
    ModalMessageBox& box = *w.m_pNotice;
    // The result 2 tells the caller that the service is over. The click destroys the notice, so
    // box must not be used after this line.
    EXPECT_EQ(h.Click(box.m_First.m_nX + 4, box.m_First.m_nY + 4, [&] { return w.Update(); }), 2);
    EXPECT_EQ(w.m_pNotice, nullptr);
    EXPECT_TRUE(h.TakeRequests().empty());
}

TEST_F(WarManagerTest, AKillExchangeAsksWithTheRewardAndCostAndOkSendsTheRequest) {
    // Exactly the cost of grade 8, so the button is on; grow mode 2 makes the reward 21 points.
    CWarManager& w = Open({.grow = 2, .kills = 30000, .killGrade = 8});
    ASSERT_EQ(w.m_KillButton.m_bEnabled, 1);
    ClickButton(w.m_KillButton);
    ASSERT_NE(w.m_pMessage, nullptr);
    EXPECT_EQ(w.m_pMessage->m_nType, 19);
    EXPECT_EQ(BoxText(), "M5351 21 30,000");
    EXPECT_EQ(w.m_KillButton.m_bEnabled, 0);

    // Cancel gives the button back and sends nothing.
    ClickBox(1);
    EXPECT_EQ(w.m_pMessage, nullptr);
    EXPECT_EQ(w.m_KillButton.m_bEnabled, 1);
    EXPECT_TRUE(h.TakeRequests().empty());

    ClickButton(w.m_KillButton);
    ClickBox(0);
    EXPECT_EQ(w.m_pMessage, nullptr);
    // The request number 0x0219, low byte first, with no data after it: the server is not told the
    // grade or the cost.
    EXPECT_EQ(h.TakeRequests(), (std::vector<Bytes>{{0x19, 0x02}}));
    EXPECT_EQ(w.m_KillButton.m_bEnabled, 0);  // until the answer
}

TEST_F(WarManagerTest, ADeathExchangeAsksWithTheCostAndOkSendsItsRequest) {
    CWarManager& w = Open({.deaths = 1000, .deathGrade = 4});
    ClickButton(w.m_DeathButton);
    // The death question names the cost of grade 4 alone, without a reward.
    EXPECT_EQ(BoxText(), "M5352 1,000");
    EXPECT_EQ(w.m_DeathButton.m_bEnabled, 0);
    ClickBox(0);
    EXPECT_EQ(h.TakeRequests(), (std::vector<Bytes>{{0x1A, 0x02}}));
}

TEST_F(WarManagerTest, TheAnswersOfBothExchangesApplyTheirValuesAndRaiseTheGrade) {
    struct Case {
        const char* what;
        Player player;
        bool kills;
        uint8_t success;
        uint32_t value;
        std::vector<Line> lines;
        uint16_t statPoints;
        uint32_t money;
        int32_t grade;
        uint8_t enabled;
        bool failureBox;
    };
    // Gains come from the answer's value, not from the table: 10 + 3 = 13 points, or 500 + 2,000 =
    // 2,500 money. After a success the button is judged against the next grade's cost, so 50 kills
    // leave it off at grade 3 and 300 turn it on. A refusal changes no value, prints no line and
    // gives the button back. At the cap the points are still added, 10 + 30 = 40, but the grade
    // stays 31 and the button stays off.
    const Case cases[] = {
        {"kills, below the next cost", {.kills = 50, .killGrade = 2}, true, 1, 3,
         {{"M5349 3", 5}}, 13, 500, 3, 0, false},
        {"kills, reaching the next cost", {.kills = 300, .killGrade = 2}, true, 1, 3,
         {{"M5349 3", 5}}, 13, 500, 3, 1, false},
        {"kills refused", {.kills = 50, .killGrade = 2}, true, 0, 3, {}, 10, 500, 2, 1, true},
        {"deaths", {.deaths = 5000, .deathGrade = 4}, false, 1, 2000, {{"M53 2,000", 5}}, 10,
         2500, 5, 1, false},
        {"kills at the cap", {.kills = 2000000, .killGrade = 31}, true, 1, 30,
         {{"M5349 30", 5}}, 40, 500, 31, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWarManager& w = Open(c.player);
        // Set for each case, because the globals and the collected lines carry over from the case
        // before.
        PlayerProgress().freeStatPoints = 10;
        g_GameData.m_Money = 500;
        lines.clear();
        if (c.kills) {
            // The kill answer carries its points in one byte, while the death answer's money needs
            // the full 32 bits.
            net.OnPacket_0219(c.success, static_cast<uint8_t>(c.value));
        } else {
            net.OnPacket_021A(c.success, c.value);
        }
        h.Idle();
        // The board learns of an answer in its Update, not in the handler, so the grade and the
        // button are read after this call.
        w.Update();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(PlayerProgress().freeStatPoints, c.statPoints);
        EXPECT_EQ(g_GameData.m_Money, c.money);
        EXPECT_EQ(c.kills ? w.m_nKillGrade : w.m_nDeathGrade, c.grade);
        EXPECT_EQ((c.kills ? w.m_KillButton : w.m_DeathButton).m_bEnabled, c.enabled);
        EXPECT_EQ(w.m_pMessage != nullptr, c.failureBox);
        if (c.failureBox) {
            EXPECT_EQ(w.m_pMessage->m_nType, 18);
            EXPECT_EQ(BoxText(), "M5350");
        }
        // The flag is down again once the answer has been taken up.
        EXPECT_EQ(g_GameData.m_PromptFlags[0], 0);
    }
}

TEST_F(WarManagerTest, ASuccessfulAnswerLeavesAnOpenConfirmationAndAFailureReplacesIt) {
    CWarManager& w = Open({.kills = 500, .deaths = 500, .killGrade = 2, .deathGrade = 2});
    ClickButton(w.m_DeathButton);
    ASSERT_EQ(BoxText(), "M5352 50");
    // A kill answer arriving while the death question is open: the grade rises to 3 behind the
    // box, and the player can still answer the question.
    net.OnPacket_0219(1, 2);
    h.Idle();
    w.Update();
    EXPECT_EQ(BoxText(), "M5352 50");
    EXPECT_EQ(w.m_nKillGrade, 3);
    net.OnPacket_0219(0, 0);
    h.Idle();
    w.Update();
    EXPECT_EQ(BoxText(), "M5350");
}

TEST_F(WarManagerTest, PressesOnItsPanelTakeTheInputAndTheCloseButtonEndsTheService) {
    CWarManager& w = Open({.kills = 5, .deaths = 5});
    const auto press = [&](int32_t x, int32_t y) {
        // The press is followed by an idle frame, so that the next call counts as a new press and
        // not as a held button.
        h.Frame(x, y, kButtonPressed, kButtonUp);
        const int32_t r = w.Update();
        h.Idle();
        w.Update();
        return r;
    };
    EXPECT_EQ(press(100 + 16, 50 + 80), 1);    // the panel's corner
    EXPECT_EQ(press(100 + 242, 50 + 328), 1);  // and the other one
    EXPECT_EQ(press(100 + 600, 50 + 100), 0);  // beside the board: not taken
    w.m_KillButton.m_bEnabled = 0;
    EXPECT_EQ(press(w.m_KillButton.m_nX + 2, w.m_KillButton.m_nY + 2), 1);  // disabled or not
    // An open box takes a press inside it and keeps the panel's buttons from acting.
    ClickButton(w.m_DeathButton);
    ASSERT_NE(w.m_pMessage, nullptr);
    EXPECT_EQ(press(w.m_pMessage->m_nX + 2, w.m_pMessage->m_nY + 2), 1);
    // The box has to be cancelled first, since it would keep the close button from acting.
    ClickBox(1);
    EXPECT_EQ(ClickButton(w.m_CloseButton), 2);
}

TEST_F(WarManagerTest, TheGaugesMeasureKillsAgainstTheCostAndTheDeathGradeAgainstTheCap) {
    struct Case {
        Player player;
        float killWidth, deathWidth;
    };
    // Widths are cut from a full 210: 49 / 50 gives 205.8, so 205, and death grade 10 of 31 gives
    // 67.7, so 67. Kills far above the cost stop at 210. Death grade 0 is measured as grade 1, 210
    // / 31 = 6.7, so 6.
    const Case cases[] = {
        {{.kills = 49, .killGrade = 2, .deathGrade = 31}, 205.0f, 210.0f},
        {{.kills = 50, .killGrade = 2, .deathGrade = 10}, 210.0f, 67.0f},
        {{.kills = 90000, .deaths = 90000, .killGrade = 2, .deathGrade = 0}, 210.0f, 6.0f},
    };
    for (const Case& c : cases) {
        CWarManager& w = Open(c.player);
        // Open has already run, so the draws read below are those of this one Draw call.
        Mark();
        w.Draw();
        std::vector<float> widths;
        for (const RecordedDraw& d : Draws()) {
            if (d.vertexCount >= 4 && (d.textures[0] == w.m_KillGauge.m_pTexture->Id() ||
                                       d.textures[0] == w.m_DeathGauge.m_pTexture->Id())) {
                // Corners 0 and 2 lie opposite each other, so their difference is the drawn size.
                // The kill gauge is drawn first, which fixes the order of the two widths.
                widths.push_back(std::round(d.Position(2).x - d.Position(0).x));
                EXPECT_FLOAT_EQ(std::round(d.Position(2).y - d.Position(0).y), 10.0f);
            }
        }
        EXPECT_EQ(widths, (std::vector<float>{c.killWidth, c.deathWidth}));
    }
}

TEST_F(WarManagerTest, TheDialogueHostsTheBoardAsServiceTwentyBesideItself) {
    // The service table is shared by the whole program, so it is emptied before this test
    // registers its creator and again at the end.
    CNpcServiceTable::Get().Reset();
    CNpcServiceTable::Get().Register(kServiceWarBoard, PlacedServiceCreator<CWarManager>());
    // The answer has to be in g_GameData before the dialogue opens its service, because the board
    // is built then.
    net.OnPacket_0218(2, 5);
    CNpcDialogue dialogue;
    dialogue.m_nServiceType = kServiceWarBoard;
    dialogue.OpenServiceWindow();
    auto* hosted = dynamic_cast<CWarManager*>(dialogue.ServiceWindow());
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->m_nKillGrade, 2);
    EXPECT_EQ(hosted->m_nDeathGrade, 5);
    EXPECT_EQ(hosted->m_nX, dialogue.m_nX + dialogue.m_nWidth);
    CNpcServiceTable::Get().Reset();
}

}  // namespace
}  // namespace ui_test
