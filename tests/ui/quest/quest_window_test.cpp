// The quest page beside the NPC dialogue: its place and layout by mode, the answers its buttons
// give, the hold of an action quest's offer, the body text, and the result and progress lines
// below it.

#include "tests/ui/quest/quest_window_fixture.h"

namespace ui_test {
namespace {

using velmor::test::QuestSpec;

// A quest id that holds the player although the guide map has no entry for it. The hold test loads
// a table of this many quests, so this id is its last record.
constexpr uint16_t kHeldOffer = 3787;

// Quests 1..n named "Q<id>", the last ones given.
std::vector<QuestSpec> Quests(uint16_t count, std::vector<QuestSpec> last = {}) {
    std::vector<QuestSpec> quests;
    // The generated quests stop early to leave room for the given ones: with count 5 and two in
    // `last`, ids 1 to 3 are made here and the two follow, five in total. The ids inside `last`
    // are taken as they are, so the caller has to number them 4 and 5 to keep the table in order.
    for (uint16_t id = 1; id + last.size() <= count; ++id) {
        quests.push_back(velmor::test::MakeQuest(id, "Q" + std::to_string(id)).Anyone());
    }
    for (QuestSpec& quest : last) {
        quests.push_back(std::move(quest));
    }
    return quests;
}

// A page built alone takes its place from the 1024 x 768 screen: x = 387 + 256 = 643 and y = 129.
// Opened through the dialogue, the same class must give up that place and stand flush with the
// dialogue's right edge at the same top.
TEST_F(QuestWindowTest, StandsRightOfCentreUntilTheDialoguePlacesIt) {
    CQuestWindow page;
    EXPECT_EQ(page.m_nX, (1024 - 250) / 2 + 256);
    EXPECT_EQ(page.m_nY, (768 - 510) / 2);
    EXPECT_EQ(page.m_nWidth, 250);
    EXPECT_EQ(page.m_nHeight, 510);
    EXPECT_EQ(NamedSounds(), std::vector<std::string>{"ui_paper001.wav"});

    LoadQuests({Quest(1, "Wolves")});
    CQuestWindow* hosted = Open(1, 1);
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->m_nX, dialogue->m_nX + dialogue->m_nWidth);
    EXPECT_EQ(hosted->m_nY, dialogue->m_nY);
}

TEST_F(QuestWindowTest, LaysItsButtonsOutByTheDialoguesMode) {
    // The second flag gives the quest three choices. Using one quest in the four modes shows that
    // the choice count comes from mode 2 and not from the quest alone: the other modes report 0
    // for it.
    LoadQuests({Quest(1, "Wolves").Flags(0, 3)});
    struct Button {
        int32_t x, y;
        std::u16string caption;
    };
    struct Case {
        uint8_t mode;
        bool offerBackground;
        std::vector<Button> buttons;
        int32_t visibleLines;
        uint8_t choiceCount;
    };
    const Case cases[] = {
        {1, true, {{53, 466, u"M12029"}, {145, 466, u"M12005"}}, 15, 0},
        {2, false, {}, 16, 3},
        {3, false, {{90, 466, u"M12004"}}, 16, 0},
        {4, false, {{90, 466, u"M12004"}}, 16, 0},
    };
    // One dialogue opens the modes in turn, so each round also checks that no button, caption or
    // background of the former mode stays behind.
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        CQuestWindow* page = Open(c.mode, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_Background.IsLoaded(), c.offerBackground);
        // This has to stop the test, since the loop below indexes m_Actions by the expected count.
        ASSERT_EQ(page->m_nActions, static_cast<int32_t>(c.buttons.size()));
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            const CButton& button = page->m_Actions[i];
            EXPECT_EQ(button.m_nXOffset, c.buttons[i].x);
            EXPECT_EQ(button.m_nYOffset, c.buttons[i].y);
            EXPECT_EQ(button.m_nHitWidth, 67);
            EXPECT_EQ(button.m_nHitHeight, 28);
            EXPECT_EQ(button.m_Caption, c.buttons[i].caption);
        }
        EXPECT_EQ(page->m_Body.m_nLineLimit, c.visibleLines);
        EXPECT_EQ(page->m_ChoiceCount, c.choiceCount);
    }
}

TEST_F(QuestWindowTest, AcceptAndDeclineAnswerTwoAndThree) {
    LoadQuests({Quest(1, "Wolves")});
    CQuestWindow* page = Open(1, 1);
    ASSERT_NE(page, nullptr);
    // The points follow from the layout of mode 1: accept covers x 53 to 120 and decline 145 to
    // 212, both from y 466 to 494. So 60 and 150 hit the two buttons, and 132 falls in the gap
    // between them.
    EXPECT_EQ(h.Click(page->m_nX + 60, page->m_nY + 475, [&] { return page->Update(); }), 2);
    EXPECT_EQ(h.Click(page->m_nX + 150, page->m_nY + 475, [&] { return page->Update(); }), 3);
    // Press gives the answers of two updates, one with the button down and one after its release.
    // The drag answers 1 to both, which keeps it distinct from accept (2) and decline (3).
    EXPECT_EQ(h.Press(page->m_nX + 132, page->m_nY + 475, [&] { return page->Update(); }),
              std::make_pair(1, 1))
        << "between the buttons a press drags the page";
    h.Idle();
    EXPECT_EQ(page->Update(), 0);
}

TEST_F(QuestWindowTest, TheDialogueKeepsAHeldButtonOverThePage) {
    LoadQuests({Quest(1, "Wolves")});
    CQuestWindow* page = Open(3, 1);
    ASSERT_NE(page, nullptr);
    // The offsets are from the page's corner. The page is 250 wide, so 120 is over it and 260 is
    // just past its right edge; y 200 is well above the button at 466, so the answer comes from
    // the page's surface and not from a button.
    struct Case {
        const char* name;
        int32_t dx, dy, left;
        int32_t result;
    };
    const Case cases[] = {
        {"held over the page", 120, 200, kButtonHeld, 1},
        {"up over the page", 120, 200, kButtonUp, 0},
        {"held beside the page", 260, 200, kButtonHeld, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Frame(page->m_nX + c.dx, page->m_nY + c.dy, c.left, c.left);
        EXPECT_EQ(dialogue->Update(), c.result);
    }
}

// The click goes through the dialogue, not straight to the page. The page's own answer 2 is used
// up there: it turns into the request, the dialogue answers 1 to its caller and the UI mode falls
// back to 0.
TEST_F(QuestWindowTest, AcceptingInTheDialogueAsksToStartTheQuest) {
    LoadQuests({Quest(1, "Wolves")});
    CQuestWindow* page = Open(1, 1);
    ASSERT_NE(page, nullptr);
    // Reading the sent requests also empties the list. Dropping what opening the page may have
    // sent leaves just the click's request for the comparison below.
    Sent();
    EXPECT_EQ(ClickThroughDialogue(*page, 60, 475), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"020944332211"
                                               "0100"});
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(QuestWindowTest, AnActionQuestsOfferHoldsThePlayerAtTheNpc) {
    // The map goes from a guide action to a quest id, so this makes quest 2 the quest of action 2.
    // Quest 1 stays out of the map and serves as the ordinary offer.
    g_GameData.m_GuideQuestMaps[g_GameData.m_CharCountry][2] = 2;
    LoadQuests(Quests(kHeldOffer));
    struct Case {
        const char* name;
        uint16_t quest;
        bool held;
    };
    const Case cases[] = {
        {"an ordinary quest", 1, false},
        {"a quest of the guide's actions", 2, true},
        {"the held offer", kHeldOffer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock starts at the opposite of what is expected. Opening the page therefore has to
        // write it in both directions: a held offer sets it, and an ordinary offer clears one left
        // over.
        g_GameData.m_QuestTalkLocked = c.held ? 0 : 1;
        CQuestWindow* page = Open(1, c.quest);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(g_GameData.m_QuestTalkLocked, c.held ? 1 : 0);
        // Action 1 is decline; action 0, accept, is not restricted here. With decline and the
        // close button both off, a held offer leaves the player no refusal on the page.
        EXPECT_EQ(page->m_Actions[1].m_bEnabled, c.held ? 0 : 1);
        EXPECT_EQ(page->m_CloseButton.m_bEnabled, c.held ? 0 : 1);
        // Both ways of refusing are tried on the same page, decline first. For an ordinary offer
        // they both answer 3, and the second still does so after the first, because the updates go
        // to the page directly and not through the dialogue, which would end the talk.
        const int32_t decline =
            h.Click(page->m_nX + 150, page->m_nY + 475, [&] { return page->Update(); });
        EXPECT_EQ(decline == 3, !c.held);
        const int32_t close =
            h.Click(page->m_nX + 230, page->m_nY + 14, [&] { return page->Update(); });
        EXPECT_EQ(close == 3, !c.held);
        EXPECT_EQ(page->m_bShown, c.held ? 1 : 0);
    }
    // The talk ends some other way (the server's answer, the dialogue replaced): the hold goes
    // with the page.
    ASSERT_EQ(g_GameData.m_QuestTalkLocked, 1);
    dialogue->DeleteServiceWindow();
    EXPECT_EQ(g_GameData.m_QuestTalkLocked, 0);
}

TEST_F(QuestWindowTest, ClosingHidesTheWindowWithItsSoundUnlessAGuideHandInWaits) {
    LoadQuests(Quests(3));
    // Gives message 558 a text that can be told from the plain "M558", so the box's first run can
    // be checked to hold this caption.
    Caption(558, " held");
    struct Case {
        const char* name;
        uint8_t mode;
        bool guideQuestActive;
        bool closes;
    };
    const Case cases[] = {
        {"an offer", 1, true, true},
        {"a result", 3, true, true},
        {"a hand-in", 2, false, true},
        {"a hand-in while the guide's quest of action 1 runs", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The active quests outlive a round. Without this, the record of quest 3 added by one case
        // would still be there for the next and could hold a hand-in that is meant to close.
        g_GameData.m_Quests.DeleteAll();
        // Action 1 points to quest 3, while the page shows quest 1. The close is refused because
        // quest 3 is active, not because of the quest being handed in.
        g_GameData.m_GuideQuestMaps[g_GameData.m_CharCountry] = {{1, 3}};
        if (c.guideQuestActive) {
            g_GameData.m_Quests.Add(new QUEST_DATA{3, 0, {}, 0, {}});
        }
        CQuestWindow* page = Open(c.mode, 1);
        ASSERT_NE(page, nullptr);
        // Reading the counter resets it, so the sounds of opening the page are not counted with
        // those of the press.
        h.SoundPlays();
        // The press runs through the dialogue because the UI mode is the dialogue's to end. The
        // release answers 1 whether the page closes or not, so the outcome has to be read from the
        // mode, the page's shown flag and the sound count. The page is still read after closing:
        // it is hidden, not destroyed.
        const auto [pressed, released] =
            h.Press(page->m_nX + 230, page->m_nY + 14, [&] { return dialogue->Update(); });
        (void)pressed;
        EXPECT_EQ(released, 1);
        EXPECT_EQ(g_GameData.m_UIMode, c.closes ? 0 : 100) << "the dialogue ends with the page";
        EXPECT_EQ(page->m_bShown, c.closes ? 0 : 1);
        EXPECT_EQ(h.SoundPlays(), c.closes ? 2 : 1) << "the button's click and the window sound";
        if (!c.closes) {
            ASSERT_NE(page->m_Panel.m_pMessageBox, nullptr);
            EXPECT_EQ(page->m_Panel.m_pMessageBox->m_Body.m_Runs.at(0).text, u"M558 held");
        }
    }
}

TEST_F(QuestWindowTest, TheHeldHandInsBoxIsAnsweredAndTheWindowStays) {
    LoadQuests(Quests(3));
    g_GameData.m_GuideQuestMaps[g_GameData.m_CharCountry] = {{1, 3}};
    g_GameData.m_Quests.Add(new QUEST_DATA{3, 0, {}, 0, {}});
    CQuestWindow* page = Open(2, 1);
    ASSERT_NE(page, nullptr);
    // Where an ordinary close answers 3, the held one answers 0 and puts up the box, so the
    // dialogue gets no reason to end the talk.
    EXPECT_EQ(h.Click(page->m_nX + 230, page->m_nY + 14, [&] { return page->Update(); }), 0);
    ModalMessageBox* box = page->m_Panel.m_pMessageBox;
    ASSERT_NE(box, nullptr);
    // The position is worked out before the click, since answering the box destroys it. The 5
    // added to the button's offset moves the point from its corner to its inside.
    const int32_t okX = box->m_nX + box->m_First.m_nXOffset + 5;
    const int32_t okY = box->m_nY + box->m_First.m_nYOffset + 5;
    EXPECT_EQ(h.Click(okX, okY, [&] { return page->Update(); }), 1);
    EXPECT_EQ(page->m_Panel.m_pMessageBox, nullptr) << "answered, the box goes";
    EXPECT_EQ(page->m_bShown, 1);
}

// An offer keeps its text whole, tags included; the other modes cut at the first '<', even one
// that is never closed, so "Done<" shows "Done" and "<all tags>" shows nothing. The length limit
// is checked on an offer, where no tag can cut the text first: 5000 characters become 4095.
TEST_F(QuestWindowTest, TheBodyTextEndsAtItsFirstTagAfterTheOfferAndAt4095Characters) {
    LoadQuests({Quest(1, "Wolves")});
    const std::string longText(5000, 'x');
    struct Case {
        uint8_t mode;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {1, "Bring <five> herbs", "Bring <five> herbs"},
        {2, "Thanks <gold> <sword>", "Thanks "},
        {3, "Done<", "Done"},
        {4, "<all tags>", ""},
        {1, longText, std::string(4095, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + c.text.substr(0, 20));
        CQuestWindow* page = Open(c.mode, 1);
        ASSERT_NE(page, nullptr);
        page->SetBodyText(c.text.c_str());
        EXPECT_EQ(page->m_BodyText, c.shown);
        // The scroll bar must have a range exactly when the text has more lines than the mode
        // shows, 15 for an offer and 16 for the others. The two sides are compared with each other
        // because the line count depends on the wrapping.
        EXPECT_EQ(page->m_BodyBar.m_fRange > 0.0f,
                  page->m_Body.m_nLineCount > page->m_Body.m_nLineLimit);
    }
}

TEST_F(QuestWindowTest, TheWheelScrollsTheBodyTextOnlyOverItsArea) {
    LoadQuests({Quest(1, "Wolves")});
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    struct Case {
        const char* name;
        int32_t dx, dy;
        int32_t firstLine;
    };
    // The corner (16, 81) belongs to the area. x 250 is the page's own right edge and y 350 is
    // still on the page but under the text, so being over the page is not enough.
    const Case cases[] = {
        {"inside", 100, 200, 1},
        {"at the area's corner", 16, 81, 1},
        {"right of it", 250, 200, 0},
        {"below it", 100, 350, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuestWindow* page = Open(3, 1);
        ASSERT_NE(page, nullptr);
        page->SetBodyText(text.c_str());
        SetUiWheelSource([] { return -120; });
        // The taken flag is shared by the windows and must be clear for the page to use this turn
        // of the wheel. It is cleared again below, together with the source, so that the next case
        // and later tests start without a wheel.
        g_bWheelTaken = 0;
        h.Idle(page->m_nX + c.dx, page->m_nY + c.dy);
        // The expected first line doubles as the expected answer: the page answers 1 when it takes
        // the wheel, and one notch of -120 moves the text by one line; otherwise both are 0.
        EXPECT_EQ(page->Update(), c.firstLine);
        SetUiWheelSource(nullptr);
        g_bWheelTaken = 0;
        EXPECT_EQ(page->m_Body.m_nFirstLine, c.firstLine);
    }
}

// The result lines of a completed quest: outcome `choice` of a quest whose outcomes 1 and 5 give
// money, points and items.
TEST_F(QuestWindowTest, AResultShowsTheChosenOutcomesRewardsAndNothingForAnUnknownOutcome) {
    // Money is stored in tens, points and the second amount as they are: 1234 shows as 12,340 and
    // 56789 as 56,789. Outcome 5 has a second amount of 0, which gives no line. The reward missing
    // from the item table is passed over without leaving a gap, and a count of 3 herbs does not
    // appear in the text.
    LoadQuests({Quest(1, "Wolves")
                    .Amounts(1, 1234, 56789)
                    .Points(1, 7)
                    .Reward(1, 0, kSwordType, kSwordTypeId, 1)
                    .Reward(1, 1, 99, 99, 1)  // not in the item table
                    .Reward(1, 2, kHerbType, kHerbTypeId, 3)
                    .Amounts(5, 2, 0)});
    struct Case {
        uint8_t choice;
        std::vector<std::string> lines;
    };
    // Outcome 0 is a real one that has nothing set in this quest, while 6 and 255 lie past the
    // outcomes and must not be looked up.
    const Case cases[] = {
        {1, {"M435 12,340", "M436 56,789", "M505 7", "M437 Sword", "M437 Herb"}},
        {5, {"M435 20"}},
        {0, {}},
        {6, {}},
        {255, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice));
        CQuestWindow* page = Open(3, 1, c.choice, 1);
        ASSERT_NE(page, nullptr);
        // Draw is recorded from here on, so texts of the opening or of a former case do not count.
        Mark();
        page->Draw();
        std::vector<std::string> drawn;
        for (const DrawnText& t : Texts()) {
            // The colour tells the result lines from the page's other texts. The number of lines
            // found so far gives the expected height: the first is at 340 and the fifth at 340 + 4
            // * 15 = 400.
            if (t.color == "FFFFFF00") {
                EXPECT_EQ(t.x, page->m_nX + 24);
                EXPECT_EQ(t.y, page->m_nY + 340 + 15 * static_cast<int32_t>(drawn.size()));
                drawn.push_back(t.text);
            }
        }
        EXPECT_EQ(drawn, c.lines);
    }
}

TEST_F(QuestWindowTest, AnOfferOrAHandInWithChoicesShowsNoResultLines) {
    LoadQuests(
        {Quest(1, "Wolves").Amounts(0, 10, 0), Quest(2, "Bears").Amounts(0, 10, 0).Flags(0, 2)});
    struct Case {
        uint8_t mode;
        uint16_t quest;
        std::vector<std::string> lines;
    };
    // Both quests give 10 units of money, shown as 100. The hand-in of quest 2 stays empty because
    // the player still has to choose among its two outcomes; quest 1 has no choices, so its
    // hand-in already shows the reward.
    const Case cases[] = {{1, 1, {}}, {2, 2, {}}, {2, 1, {"M435 100"}}, {3, 2, {"M435 100"}}};
    for (const Case& c : cases) {
        CQuestWindow* page = Open(c.mode, c.quest, 0, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->StatusLines(), c.lines) << "mode " << int{c.mode} << " quest " << c.quest;
    }
    CQuestWindow* page = Open(3, 1, 0, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->StatusLines(), std::vector<std::string>{}) << "completed must be exactly 1";
}

TEST_F(QuestWindowTest, ProgressShowsItemsHeldAndCountersAgainstTheirTargets) {
    // The herbs lie in two different bags, 2 and 1 of them; the expected 3/5 needs both stacks
    // added up.
    h.Game().Item(1, 0, kHerbType, kHerbTypeId, 2).Item(2, 4, kHerbType, kHerbTypeId, 1);
    struct Case {
        const char* name;
        QuestSpec quest;
        uint8_t choice;
        std::vector<uint8_t> counters;  // empty: no active record
        std::vector<std::string> lines;
    };
    // Reward mode or choices decide how a counter reads. With either, it stands against its target
    // and is capped there: 9 of 5 shows 5/5 and 7 of 2 shows 2/2. With neither, the bare number is
    // shown uncapped, so 4 wolves stay 4 although the target is 3. An unknown item (99) or monster
    // (77) gives no line.
    const std::vector<Case> cases = {
        {"items held in the bags",
         Quest(1, "Herbs").Required(0, kHerbType, kHerbTypeId, 5).Required(1, 99, 99, 1),
         4,
         {},
         {"Herb 3/5\n"}},
        {"a target count capped at the target",
         Quest(1, "Count").End(3).CounterTarget(5).Flags(1, 0),
         5,
         {9, 0},
         {"M438 : 5/5"}},
        {"a target count alone without reward mode and choices",
         Quest(1, "Count").End(3).CounterTarget(5),
         4,
         {9, 0},
         {"M438 : 9"}},
        {"monsters with their kill counts",
         Quest(1, "Hunt").End(2).Objective(0, kWolf, 3).Objective(1, kBear, 2).Flags(0, 2),
         4,
         {1, 7},
         {"Wolf M439 : 1/3", "Bear M439 : 2/2"}},
        {"monsters' counters alone",
         Quest(1, "Hunt").End(2).Objective(0, kWolf, 3).Objective(1, 77, 2),
         4,
         {4, 1},
         {"Wolf M439 : 4"}},
        {"no counters without an active record",
         Quest(1, "Hunt").End(2).Objective(0, kWolf, 3),
         4,
         {},
         {}},
        {"no counters below objective kind 2",
         Quest(1, "Hunt").End(1).Objective(0, kWolf, 3),
         4,
         {1, 0},
         {}},
        {"choices other than 4 and 5 show no progress",
         Quest(1, "Herbs").Required(0, kHerbType, kHerbTypeId, 5),
         3,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests({c.quest});
        g_GameData.m_Quests.DeleteAll();
        // Without a record in the active list there is nothing to count, which is a different case
        // from a record whose counters are 0.
        if (!c.counters.empty()) {
            g_GameData.m_Quests.Add(new QUEST_DATA{1, 0, {c.counters[0], c.counters[1], 0}, 0, {}});
        }
        CQuestWindow* page = Open(3, 1, c.choice, 0);
        ASSERT_NE(page, nullptr);
        Mark();
        page->Draw();
        std::vector<std::string> drawn;
        for (const DrawnText& t : Texts()) {
            // Progress starts at 316, higher than the result lines at 340. The band ends at 460,
            // above the button row at 466, so captions are left out.
            if (t.y >= page->m_nY + 316 && t.y < page->m_nY + 460) {
                EXPECT_EQ(t.color, "FFFFFFFF");
                EXPECT_EQ(t.y, page->m_nY + 316 + 15 * static_cast<int32_t>(drawn.size()));
                drawn.push_back(t.text);
            }
        }
        EXPECT_EQ(drawn, c.lines);
    }
}

}  // namespace
}  // namespace ui_test
