// The UI mode dispatcher: question boxes answered by clicks or running out, with the requests
// they send and the lines they add, and the on-demand windows with their placement.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "tables/text/system_message.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/static_text.h"
#include "ui/lobby/char_chg_sex.h"
#include "ui/trade/point_shop.h"

namespace ui_test {
namespace {

// Drives ProcessUIMode() directly: Raise() runs the frame that makes a mode's box, Answer() plays
// a click on it, and the tests then read what was sent and which lines were added.
class UIModeTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // Four different bytes, so the byte order shows: the mode 4 request carries them as
        // 04030201, lowest byte first.
        g_GameData.m_CharId = 0x01020304;
    }
    void SetName(const char* name) {
        // Copies one byte less than the field holds and leaves the last one untouched, so a name
        // of that length ends in a zero only if the last byte is zero already.
        std::strncpy(g_GameData.m_RequesterName, name, sizeof g_GameData.m_RequesterName - 1);
    }
    // First frame of a mode: the box is made; the frame is not taken.
    CMessage& Raise(int32_t mode, int slot) {
        // A slot of 0 or more picks one of m_pPrompts; a negative one stands for the area prompt,
        // which has a member of its own. The returned reference holds good until the box is
        // answered or closed.
        g_GameData.m_UIMode = mode;
        MouseFrame(0, 0, kButtonUp, kButtonUp);
        EXPECT_EQ(Manager().ProcessUIMode(), 0);
        CMessage* box = slot >= 0 ? Manager().m_pPrompts[static_cast<size_t>(slot)].get()
                                  : Manager().m_pAreaPrompt.get();
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // Clicks the box's OK (answer 1) or Cancel (answer 2); the frame's result.
    int Answer(CMessage& box, int answer) {
        // OK and Cancel side by side along the bottom of the box.
        const int32_t x = box.m_nX + (answer == 1 ? 46 : 145) + 10;
        const int32_t y = box.m_nY + 175 + 10;
        // A click takes two frames, press then release, and the second gives the result. The
        // position is worked out beforehand because the release destroys the box.
        MouseFrame(x, y, kButtonPressed, kButtonUp);
        Manager().ProcessUIMode();
        MouseFrame(x, y, kButtonReleased, kButtonPressed);
        const int result = Manager().ProcessUIMode();
        MouseFrame(x, y, kButtonUp, kButtonUp);
        return result;
    }
    // Joins the runs of the first text with nothing between them, so a space lost at a line wrap
    // stays lost. That is why the duel test expects ofSelf as one word.
    static std::string Label(CMessage& box) {
        std::string text;
        for (const auto& run : box.m_Texts.front()->m_Runs) {
            text.append(run.text.begin(), run.text.end());
        }
        return text;
    }
};

TEST_F(UIModeTest, PromptAnswersSendOneRequestAndTheirLines) {
    struct Case {
        int32_t mode;
        int slot;
        int answer;
        std::vector<std::string> sent;
        std::vector<std::string> lines;
    };
    // The answer byte has no common sense across the modes: OK sends 01 in mode 1 but 00 in modes
    // 4, 5 and 10, so a new case cannot be filled in by analogy. An xx stands for an opcode that
    // is not compared.
    const Case cases[] = {
        {1, CWindowManager::kPrompt1, 1, {"220d01"}, {}},
        {1, CWindowManager::kPrompt1, 2, {"220d00"}, {}},
        {2, CWindowManager::kPrompt2, 1, {"040d01"}, {}},
        {3, CWindowManager::kPrompt3, 2, {"060d00"}, {}},
        {4, CWindowManager::kPrompt4, 1, {"030b0004030201"}, {}},
        {4, CWindowManager::kPrompt4, 2, {"030b0104030201"}, {"208 24 7"}},
        {5, CWindowManager::kPrompt5, 1, {"020a00"}, {}},
        {5, CWindowManager::kPrompt5, 2, {"020a01"}, {"300 24 5"}},
        {6, CWindowManager::kPromptDuel, 1, {"xx01"}, {}},
        {6, CWindowManager::kPromptDuel, 2, {"xx00"}, {"5176 24 8"}},
        {10, CWindowManager::kPrompt10, 1, {"1e0200"}, {"5369 24 54"}},
        {10, CWindowManager::kPrompt10, 2, {"1e0201"}, {"5368 24 54"}},
        {11, CWindowManager::kPrompt11, 1, {"032201"}, {}},
        {11, CWindowManager::kPrompt11, 2, {"032200"}, {"5175 24 5"}},
        {22, CWindowManager::kPrompt22, 1, {"0a050207"}, {}},
    };
    // These come back as the last two bytes of the mode 22 request, 02 for the bag and 07 for the
    // slot.
    g_GameData.m_PendingItemBag = 2;
    g_GameData.m_PendingItemSlot = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " answer " + std::to_string(c.answer));
        SetName("Rhea");
        CMessage& box = Raise(c.mode, c.slot);
        EXPECT_TRUE(Sent().empty()) << "nothing before the answer";
        EXPECT_EQ(Answer(box, c.answer), 1);
        EXPECT_EQ(g_GameData.m_UIMode, 0);
        EXPECT_EQ(Manager().m_pPrompts[static_cast<size_t>(c.slot)], nullptr);
        // Kept in a variable because Sent() empties the record as it hands it over; a second call
        // would find nothing to compare.
        std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        if (c.sent.front().rfind("xx", 0) == 0) {
            // The duel answer's opcode is its sender's; the byte is what matters here.
            EXPECT_EQ(sent.front().substr(4), c.sent.front().substr(2));
        } else {
            EXPECT_EQ(sent, c.sent);
        }
        EXPECT_EQ(Lines(), c.lines);
    }
}

// The name's place differs by mode: before the message in 1 and 10, after it in 4. Closing the box
// between steps makes the next Raise() build a new one with a new label.
TEST_F(UIModeTest, PromptLabelsNameTheRequester) {
    SetName("Rhea");
    EXPECT_EQ(Label(Raise(1, CWindowManager::kPrompt1)), "Rhea M8034");
    Manager().CloseTransientWindows();
    EXPECT_EQ(Label(Raise(4, CWindowManager::kPrompt4)), "M204 Rhea");
    Manager().CloseTransientWindows();
    EXPECT_EQ(Label(Raise(10, CWindowManager::kPrompt10)), "RheaM5367");
    Manager().CloseTransientWindows();
    // A name that fills its whole field is read within it.
    std::memset(g_GameData.m_RequesterName, 'a', sizeof g_GameData.m_RequesterName);
    // With no zero in the field the read has to stop at its size; a byte more would show in the
    // label.
    EXPECT_EQ(Label(Raise(10, CWindowManager::kPrompt10)),
              std::string(sizeof g_GameData.m_RequesterName, 'a') + "M5367");
    Manager().CloseTransientWindows();
    // Clears the whole field, because SetName() leaves the last byte alone and the letter there
    // would stay. Without a name, modes 4 and 5 each show a message of their own.
    std::memset(g_GameData.m_RequesterName, 0, sizeof g_GameData.m_RequesterName);
    SetName("");
    EXPECT_EQ(Label(Raise(4, CWindowManager::kPrompt4)), "M10007");
    Manager().CloseTransientWindows();
    EXPECT_EQ(Label(Raise(5, CWindowManager::kPrompt5)), "M10008");
}

TEST_F(UIModeTest, AnOpenPromptTakesTheFrameOnlyWhileTheMouseIsOverItButMode22Always) {
    CMessage& box = Raise(4, CWindowManager::kPrompt4);
    MouseFrame(box.m_nX + 10, box.m_nY + 10, kButtonHeld, kButtonHeld);
    EXPECT_EQ(Manager().ProcessUIMode(), 1);
    MouseFrame(0, 0, kButtonHeld, kButtonHeld);
    EXPECT_EQ(Manager().ProcessUIMode(), 0);
    MouseFrame(0, 0, kButtonUp, kButtonUp);
    EXPECT_EQ(Manager().ProcessUIMode(), 0);
    EXPECT_EQ(g_GameData.m_UIMode, 4) << "unanswered, the box stays";
    Manager().CloseTransientWindows();
    Raise(22, CWindowManager::kPrompt22);
    // Raise() left the mouse at 0,0 with the buttons up, where the mode 4 box let the frame go on.
    // Mode 22 takes it there too.
    EXPECT_EQ(Manager().ProcessUIMode(), 1);
}

// Running out counts as declining: one request goes out and the mode ends. The byte sent is 00 in
// modes 2 and 6 but 01 in mode 16.
TEST_F(UIModeTest, CountdownsRunningOutDecline) {
    struct Case {
        int32_t mode;
        int slot;
        int seconds;
        std::vector<std::string> lines;
        bool sends;
    };
    Own(0);
    for (const Case& c : {Case{2, CWindowManager::kPrompt2, 15, {}, true},
                          Case{6, CWindowManager::kPromptDuel, 11, {"5176 24 8"}, true},
                          Case{16, CWindowManager::kPrompt16, 31, {}, true}}) {
        SCOPED_TRACE(c.mode);
        CMessage& box = Raise(c.mode, c.slot);
        (void)box;
        // One second per frame makes the number of frames equal the seconds expected. The limit of
        // 40 is above the longest countdown, 31, and ends the loop if one does not run out.
        g_fFrameElapsedTime = 1.0f;
        int frames = 0;
        while (g_GameData.m_UIMode != 0 && frames < 40) {
            Manager().ProcessUIMode();
            ++frames;
        }
        g_fFrameElapsedTime = 0.0f;
        EXPECT_EQ(frames, c.seconds);
        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().substr(4), c.mode == 16 ? "01" : "00");
        EXPECT_EQ(Lines(), c.lines);
    }
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(UIModeTest, DuelAndChallengeBoxesShowTheHandlersQuestionAboveTheSeconds) {
    g_GameData.m_Duel.duelPromptText = "Rival challenges the guild of Self.";
    SetName("Rival");
    // The four modes share the kPromptDuel slot. The box is removed by hand at the end of each
    // pass, so the next mode has to make its own.
    for (const int32_t mode : {6, 7, 8, 9}) {
        SCOPED_TRACE(mode);
        CMessage& box = Raise(mode, CWindowManager::kPromptDuel);
        g_fFrameElapsedTime = 0.5f;
        Manager().ProcessUIMode();
        g_fFrameElapsedTime = 0.0f;
        // The label's runs, its lines wrapped within the box.
        EXPECT_EQ(Label(box), "Rival challenges the guild ofSelf.10" + std::string(GetMsg(10003)));
        Manager().m_pPrompts[CWindowManager::kPromptDuel].reset();
        g_GameData.m_UIMode = 0;
    }
    g_GameData.m_Duel = {};
}

// The answer is taken with result 1 in both states, but state 4 sends nothing while state 0 sends
// the request.
TEST_F(UIModeTest, TheRequestOfMode16WaitsForALivingCharacter) {
    for (const int32_t state : {4, 0}) {
        Own(state);
        CMessage& box = Raise(16, CWindowManager::kPrompt16);
        EXPECT_EQ(Answer(box, 1), 1);
        EXPECT_EQ(Sent(), state == 4 ? std::vector<std::string>{}
                                     : std::vector<std::string>{"240200"});
    }
}

// With the character inside the area, the request carries the area's index, 9, as its last byte
// and the inventory closes. Outside, the prompt closes just the same, but nothing is sent and the
// inventory stays open.
TEST_F(UIModeTest, TheAreaPromptClosesTheInventoryAndNamesTheAreaBox) {
    auto* area = new SAreaBox();
    area->index = 9;
    const float box[6] = {0, 0, 0, 10, 10, 10};
    std::copy(std::begin(box), std::end(box), std::begin(area->box));
    g_WorldObjects.areaBoxes.PushBack(area);
    CCharacter& own = Own(0);
    for (const bool inside : {false, true}) {
        own.position[0] = inside ? 5.0f : 50.0f;
        own.position[1] = 5.0f;
        own.position[2] = 5.0f;
        Manager().Find<CSheetItem>(WindowClass::SheetItem)->m_bShown = 1;
        CMessage& prompt = Raise(23, -1);
        EXPECT_EQ(Answer(prompt, 1), 1);
        EXPECT_EQ(Manager().m_pAreaPrompt, nullptr);
        EXPECT_EQ(Sent(), inside ? std::vector<std::string>{"270209"} : std::vector<std::string>{});
        EXPECT_EQ(Manager().Find<CSheetItem>(WindowClass::SheetItem)->m_bShown, inside ? 0 : 1);
    }
}

TEST_F(UIModeTest, TradeOpensBesideTheInventoryAndTakesItsDrop) {
    struct Case {
        int32_t inventoryX;
        int32_t expectedX;
    };
    // The trade window is 200 wide. Beside an inventory at 600 it fits on the left, 600 - 200 =
    // 400. At 100 that would be negative, so it goes to the right side, 100 + 200 = 300.
    for (const Case c : {Case{600, 400}, Case{100, 300}}) {
        m_manager.reset();
        CWindowCreators::Get().Register(WindowClass::Trade, [this](int32_t) {
            auto trade = std::make_unique<velmor::test::ScriptedTrade>(Script(), WindowClass::Trade);
            trade->m_nWidth = 200;
            return trade;
        });
        CWindowManager& m = Manager();
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nX = c.inventoryX;
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nY = 50;
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nWidth = 200;
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_bShown = 0;
        // A duel box put there by hand, so that its removal by the opening trade can be seen.
        m.m_pPrompts[CWindowManager::kPromptDuel] = std::make_unique<CMessage>();
        g_GameData.m_UIMode = 12;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        ASSERT_NE(m.Find(WindowClass::Trade), nullptr);
        EXPECT_EQ(m.m_pPrompts[CWindowManager::kPromptDuel], nullptr);
        EXPECT_EQ(m.m_NoticeTable[40], m.Find(WindowClass::Trade));
        EXPECT_EQ(m.Find<CTrade>(WindowClass::Trade)->m_nX, c.expectedX);
        EXPECT_EQ(m.Find<CTrade>(WindowClass::Trade)->m_nY, 50);
        EXPECT_EQ(m.Find<CSheetItem>(WindowClass::SheetItem)->m_bShown, 1);
        EXPECT_EQ(m.m_ZOrder[0], m.Find<CSheetItem>(WindowClass::SheetItem));
        EXPECT_NE(std::find(Log().begin(), Log().end(),
                            "Trade Build " + std::to_string(c.expectedX) + " 50"),
                  Log().end());
    }
    // Goes on with the trade window of the last pass, mode 12 still running. A drag that the trade
    // accepts takes the frame and ends, with the slot back at 255.
    CWindowManager& m = Manager();
    m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragBag = 1;
    m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot = 4;
    Script().tradeTakesDrop = true;
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot, 255);
    Script().results[WindowClass::Trade] = {0};
    EXPECT_EQ(m.ProcessUIMode(), 0);
}

// m_OwnShopState carries the exchange: the first frame in stance 7 sends the request and sets it
// to 1, which holds back a second request, and 2 lets the window open. Leaving the stance closes
// the window, clears its notice entry and ends the mode without a message.
TEST_F(UIModeTest, TheOwnShopAsksOnceOpensOnTheAnswerAndClosesSilentlyOutOfTheStance) {
    CWindowManager& m = Manager();
    g_GameData.m_UIMode = 13;
    Own(0);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_TRUE(Sent().empty()) << "not in the shop stance";
    Own(7);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"0123"});
    EXPECT_EQ(g_GameData.m_OwnShopState, 1);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_TRUE(Sent().empty()) << "one request";
    g_GameData.m_OwnShopState = 2;
    EXPECT_EQ(m.ProcessUIMode(), 0);
    ASSERT_NE(m.Find(WindowClass::SelfShop), nullptr);
    EXPECT_EQ(m.m_NoticeTable[39], m.Find(WindowClass::SelfShop));
    EXPECT_EQ(m.Find<CSelfShop>(WindowClass::SelfShop)->m_Selection, 255);
    Own(0);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(m.Find(WindowClass::SelfShop), nullptr);
    EXPECT_EQ(m.m_NoticeTable[39], nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_TRUE(Sent().empty());
}

// With the state already at 2, being out of the stance ends the mode. Before the request it does
// not: the test above shows the mode waiting for the stance.
TEST_F(UIModeTest, StandingUpBeforeTheOwnShopWindowExistsEndsTheMode) {
    CWindowManager& m = Manager();
    g_GameData.m_UIMode = 13;
    g_GameData.m_OwnShopState = 2;
    Own(0);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(m.Find(WindowClass::SelfShop), nullptr) << "no window for a stall the player left";
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_TRUE(Sent().empty());
}

// The window's answer picks the next mode: 2 moves between shop and gift, 3 goes from the shop to
// mode 30. The frame that gets a 2 closes the old window and returns 1; the new window is made by
// the next frame, which returns 0.
TEST_F(UIModeTest, ThePointShopGoesToTheGiftAndBack) {
    CWindowManager& m = Manager();
    struct Step {
        int32_t result;  // of the window open before the frame; -1 first frame
        int32_t modeAfter;
    };
    g_GameData.m_UIMode = 18;
    EXPECT_EQ(m.ProcessUIMode(), 0);
    ASSERT_NE(m.Find(WindowClass::PointShop), nullptr);
    Script().results[WindowClass::PointShop] = {2};
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 19);
    EXPECT_EQ(m.Find(WindowClass::PointShop), nullptr);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    ASSERT_NE(m.Find(WindowClass::Gift), nullptr);
    Script().results[WindowClass::Gift] = {2};
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 18);
    EXPECT_EQ(m.Find(WindowClass::Gift), nullptr);
    // Emptied so that the first line is what the next frame does. A create entry there proves a
    // new shop and not the earlier one shown again.
    Log().clear();
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(Log().front(), "create PointShop") << "a new point shop";
    Script().results[WindowClass::PointShop] = {3};
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 30);
}

TEST_F(UIModeTest, ThePointShopModeMakesTheShopBuiltInTheScreensMiddle) {
    CWindowCreators::Get().Register(WindowClass::PointShop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CPointShopWindow>());
    });
    CWindowManager& m = Manager();
    g_GameData.m_UIMode = 18;
    EXPECT_EQ(m.ProcessUIMode(), 0);
    const auto* shop = m.Find<CPointShopWindow>(WindowClass::PointShop);
    ASSERT_NE(shop, nullptr);
    // A window of 772 by 576 centred on 1024 by 768 has its corner at 126,96.
    EXPECT_EQ(shop->m_nX, 1024 / 2 - 772 / 2);
    EXPECT_EQ(shop->m_nY, 768 / 2 - 576 / 2);
    EXPECT_NE(shop->m_pPreview, nullptr) << "built on creation";
}

// Mode 20 passes 0 and mode 21 passes 1 to the creator. The log fixes the order as well: the chat
// option goes to 1 after the window is created and back to 0 before it is deleted.
TEST_F(UIModeTest, TheChangeOfLookTakesTheAppearanceAndSilencesTheChat) {
    g_GameData.m_Hair = 3;
    g_GameData.m_Face = 4;
    g_GameData.m_Size = 2;
    g_GameData.m_Sex = 1;
    for (const int32_t mode : {20, 21}) {
        m_manager.reset();
        CWindowManager& m = Manager();
        g_GameData.m_UIMode = mode;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        EXPECT_EQ(Log(), (std::vector<std::string>{"create CharacterChgSex " +
                                                       std::to_string(mode == 20 ? 0 : 1),
                                                   "Chat SetOption 1"}));
        ASSERT_NE(m.Find(WindowClass::CharacterChgSex), nullptr);
        EXPECT_EQ(m.Find<CCharacterChgSex>(WindowClass::CharacterChgSex)->m_bSexChangeAllowed,
                  mode == 20 ? 0 : 1);
        EXPECT_EQ(m.Find<CCharacterChgSex>(WindowClass::CharacterChgSex)->m_SavedHair, 3);
        EXPECT_EQ(m.Find<CCharacterChgSex>(WindowClass::CharacterChgSex)->m_SavedSex, 1);
        Log().clear();
        Script().results[WindowClass::CharacterChgSex] = {2};
        EXPECT_EQ(m.ProcessUIMode(), 1);
        EXPECT_EQ(Log(), (std::vector<std::string>{"Chat SetOption 0",
                                                   "CharacterChgSex deleted"}));
        EXPECT_EQ(g_GameData.m_UIMode, 0);
    }
}

TEST_F(UIModeTest, DyeingGoesBesideTheInventoryOrAgainstTheRightEdge) {
    struct Case {
        int32_t inventoryX, inventoryWidth, expectedX;
    };
    // Room means the window's 200 plus 256 more. From 600 that gives 144 on the left. From 0 the
    // right side fits, as 200 + 456 = 656. In the third case the left would be negative and the
    // right would reach 700 + 456 = 1156, past 1024, so the window goes to 1024 - 456 = 568.
    const Case cases[] = {
        {600, 200, 600 - 200 - 256},  // room on the left
        {0, 200, 200},                // at the left edge: right of it
        {100, 600, 1024 - 200 - 256},  // no room either side
    };
    g_GameData.m_PendingItemBag = 1;
    g_GameData.m_PendingItemSlot = 3;
    CWindowCreators::Get().Register(WindowClass::Dyeing, [this](int32_t) {
        auto dye = std::make_unique<velmor::test::ScriptedDye<CDyeing>>(Script(), WindowClass::Dyeing);
        dye->m_nWidth = 200;
        dye->m_nHeight = 100;
        return dye;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inventoryX);
        m_manager.reset();
        CWindowManager& m = Manager();
        m.CloseTransientWindows();  // the dyeing window made with the manager goes at mode 0
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nX = c.inventoryX;
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nY = 60;
        m.Find<CSheetItem>(WindowClass::SheetItem)->m_nWidth = c.inventoryWidth;
        // Emptied after the closing, so the log holds the opening steps alone. Prepare has to come
        // before SetItem.
        Log().clear();
        g_GameData.m_UIMode = 34;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        ASSERT_NE(m.Find(WindowClass::Dyeing), nullptr);
        EXPECT_EQ(m.m_NoticeTable[54], m.Find(WindowClass::Dyeing));
        EXPECT_EQ(m.Find<CDyeing>(WindowClass::Dyeing)->m_nX, c.expectedX);
        EXPECT_EQ(m.Find<CDyeing>(WindowClass::Dyeing)->m_nY, 60);
        EXPECT_EQ(m.m_ZOrder[0], m.Find<CSheetItem>(WindowClass::SheetItem));
        EXPECT_EQ(Log(), (std::vector<std::string>{"Dyeing Prepare", "Dyeing SetItem 1 3"}));
        // An answer of 3 takes the frame and 1 lets it go on. Mode 0 below then does the closing.
        Script().results[WindowClass::Dyeing] = {3, 1};
        EXPECT_EQ(m.ProcessUIMode(), 1);
        EXPECT_EQ(m.ProcessUIMode(), 0);
        // Mode 0 closes the dyeing window left open.
        g_GameData.m_UIMode = 0;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        EXPECT_EQ(m.Find(WindowClass::Dyeing), nullptr);
        EXPECT_EQ(m.m_NoticeTable[54], nullptr);
    }
}

TEST_F(UIModeTest, FusionIsCentred) {
    CWindowCreators::Get().Register(WindowClass::ChaoticSquare, [this](int32_t) {
        auto fusion = std::make_unique<velmor::test::ScriptedFusion>(Script(),
                                                                     WindowClass::ChaoticSquare);
        fusion->m_nWidth = 300;
        fusion->m_nHeight = 200;
        return fusion;
    });
    CWindowManager& m = Manager();
    // As in the dyeing test, the transient windows are closed first, so mode 36 has to make the
    // window itself. At 300 by 200 its corner falls on 362,284.
    m.CloseTransientWindows();
    g_GameData.m_UIMode = 36;
    EXPECT_EQ(m.ProcessUIMode(), 0);
    ASSERT_NE(m.Find(WindowClass::ChaoticSquare), nullptr);
    EXPECT_EQ(m.Find<CChaoticSquare>(WindowClass::ChaoticSquare)->m_nX, 1024 / 2 - 150);
    EXPECT_EQ(m.Find<CChaoticSquare>(WindowClass::ChaoticSquare)->m_nY, 768 / 2 - 100);
    EXPECT_EQ(m.m_NoticeTable[56], m.Find(WindowClass::ChaoticSquare));
    Script().results[WindowClass::ChaoticSquare] = {3, 2};
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(m.ProcessUIMode(), 0);
}

// Each of these modes lasts one frame: it opens its service in the dialogue window and turns into
// mode 100, where the window's own answer decides whether the frame is taken.
TEST_F(UIModeTest, ServiceModesOpenTheDialoguesServiceWindow) {
    const struct {
        int32_t mode, service;
    } cases[] = {{108, 20}, {111, 22}, {113, 21}, {117, 5}, {126, 9}};
    CWindowManager& m = Manager();
    for (const auto& c : cases) {
        Log().clear();
        g_GameData.m_UIMode = c.mode;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        EXPECT_EQ(g_GameData.m_UIMode, 100);
        EXPECT_EQ(m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType,
                  c.service);
        EXPECT_EQ(Log(), std::vector<std::string>{"NpcCommunication OpenServiceWindow " +
                                                  std::to_string(c.service)});
    }
    Script().results[WindowClass::NpcCommunication] = {1, 0};
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_pInventory,
              m.Find<CSheetItem>(WindowClass::SheetItem));
}

TEST_F(UIModeTest, ModeZeroZeroesAPositiveServiceValueOnly) {
    CWindowManager& m = Manager();
    // The first pair is spelled out so that the list's element type can be deduced from it; the
    // other two follow. The -3 has to survive, so the reset must test for above zero and not for
    // unequal to zero.
    for (const auto& [before, after] : {std::pair{5, 0}, {-3, -3}, {0, 0}}) {
        g_GameData.m_NpcServiceValue = before;
        g_GameData.m_UIMode = 0;
        EXPECT_EQ(m.ProcessUIMode(), 0);
        EXPECT_EQ(g_GameData.m_NpcServiceValue, after);
    }
    // Mode 30 resets a positive value just as mode 0 does.
    g_GameData.m_NpcServiceValue = 4;
    g_GameData.m_UIMode = 30;  // set by the point shop: handled by its windows themselves
    EXPECT_EQ(m.ProcessUIMode(), 0);
    EXPECT_EQ(g_GameData.m_NpcServiceValue, 0);
}

}  // namespace
}  // namespace ui_test
