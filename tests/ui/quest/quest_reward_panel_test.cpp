// The reward panel of the quest page and the journal: the choice tags of a quest's first result,
// the choice lines and their hit boxes, the confirm button's checks, the reward values, item icons
// and outcome buttons, and the tooltip of a hovered reward item.

#include "tests/ui/quest/quest_window_fixture.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/quest/quest_journal.h"

namespace ui_test {
namespace {

using velmor::test::QuestSpec;

// Records the item tooltips asked for: "type/typeId".
class RewardTooltipLog : public ITooltipPresenter {
public:
    // Only the item's type and id are kept; the place and the other arguments do not matter to
    // these tests. The two skill calls below do nothing.
    void ShowItem(CToolTip& tip, int32_t, int32_t, int32_t, int32_t, int32_t,
                  ITooltipLineWriter*) override {
        items.push_back(std::to_string(tip.m_byItemType) + "/" +
                        std::to_string(tip.m_byItemTypeId));
    }
    void ShowSkill(CUI_View*, CToolTip&) override {}
    void ShowSkillAtMouse(CToolTip&) override {}
    // Grows over all frames of a test, so a later check lists the earlier tooltips as well.
    std::vector<std::string> items;
};

// A 32 x 32 image the device drew: its place and texture.
struct IconQuad {
    int32_t x, y;
    uint32_t texture;
};

class QuestRewardPanelTest : public QuestWindowTest {
protected:
    void TearDown() override {
        // The tests pass the address of a log on their own stack. It is gone by the time TearDown
        // runs, so the pointer must not stay set for the base fixture or the next test.
        SetTooltipPresenter(nullptr);
        QuestWindowTest::TearDown();
    }
    // The page's panel origin in a hand-in.
    static int32_t HandInX(const CQuestWindow& page) { return page.m_nX + 24; }
    static int32_t HandInY(const CQuestWindow& page) { return page.m_nY + 316; }

    // A frame with the mouse at (x, y) and the left button as given, then the page's input and
    // drawing; the input's result.
    int32_t Frame(CQuestWindow& page, int32_t x, int32_t y, bool press = false) {
        // A press is a single frame with the left button newly down; without it the frame only
        // moves the mouse, which is how the tests tell hovering from picking.
        if (press) {
            h.Frame(x, y, kButtonPressed, kButtonUp);
        } else {
            h.Idle(x, y);
        }
        const int32_t result = page.Update();
        // Marked after the input and before the drawing, so that the texts and quads read
        // afterwards come from this draw alone.
        Mark();
        page.Draw();
        return result;
    }
    // The texts drawn, the icons' counts left out.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const std::string& text : TextsOnly()) {
            // An icon's count is drawn with a leading blank, and that blank is what separates it
            // from a caption.
            if (text.front() != ' ') {
                out.push_back(text);
            }
        }
        return out;
    }
    std::vector<IconQuad> Quads32() {
        std::vector<IconQuad> out;
        for (const RecordedDraw& draw : Draws()) {
            // Vertices 0 and 2 are opposite corners of a quad, so their difference is its size.
            const auto topLeft = draw.Position(0);
            const auto bottomRight = draw.Position(2);
            if (draw.vertexCount >= 4 && bottomRight.x - topLeft.x == 32.0f &&
                bottomRight.y - topLeft.y == 32.0f) {
                // Adding a half before the cast rounds to the nearest pixel: a corner at 99.5
                // gives 100, where a plain cast would give 99.
                out.push_back({static_cast<int32_t>(topLeft.x + 0.5f),
                               static_cast<int32_t>(topLeft.y + 0.5f), draw.textures[0]});
            }
        }
        return out;
    }
};

TEST_F(QuestRewardPanelTest, ChoiceTagsAreTheBracketedPartsOfTheText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        int result;
    };
    // The tag is 302 characters long with its brackets. The 259 that are kept are the opening
    // bracket and 258 letters, so the closing bracket is lost, yet the tag still counts.
    const std::string longTag = "<" + std::string(300, 'y') + ">";
    const Case cases[] = {
        {"two tags", "a <x> b <y>", {"<x>", "<y>"}, 1},
        {"no tag", "plain text", {}, 0},
        {"an unclosed tag", "a <x", {}, 0},
        {"a closed tag then an unclosed one", "<x> <y", {"<x>"}, 1},
        {"seven tags: six kept",
         "<1><2><3><4><5><6><7>",
         {"<1>", "<2>", "<3>", "<4>", "<5>", "<6>"},
         1},
        {"a long tag cut at 259", longTag, {longTag.substr(0, 259)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuestRewardPanel panel;
        // A leftover in the sixth and last line must be gone after parsing; in every case with
        // fewer than six tags it would otherwise turn up in the list below.
        panel.m_ChoiceLines[5] = "stale";
        // The result is 1 as soon as one complete tag was found, even when an unclosed one follows
        // it, and 0 otherwise.
        EXPECT_EQ(panel.ParseChoiceTags(c.text.c_str()), c.result);
        std::vector<std::string> lines;
        for (const std::string& line : panel.m_ChoiceLines) {
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// Choice lines 0 "<ab>" (28 px), 1 "<x...x>" (301 px: two rows) and 2 "<cd>": rows 0, 1 and 2,
// and 3.
class ChoiceLinesTest : public QuestRewardPanelTest {
protected:
    // Text is 7 pixels a character here: "<ab>" is 4 * 7 = 28 wide, and the long tag is 43 * 7 =
    // 301, too wide for one row. The 3 in Flags is the number of choices, and Open(2, 1) opens
    // quest 1 at the hand-in step.
    void SetUp() override {
        QuestRewardPanelTest::SetUp();
        QuestSpec quest = Quest(1, "Wolves").Flags(0, 3);
        quest.resultTexts[0] = "Choose <ab> or <" + std::string(41, 'x') + "> or <cd>";
        LoadQuests({quest});
        page = Open(2, 1);
        ASSERT_NE(page, nullptr);
    }
    CQuestWindow* page = nullptr;
};

TEST_F(ChoiceLinesTest, AWideLineTakesTwoRowsAndItsHitBoxCoversExactlyThem) {
    EXPECT_EQ(page->m_Panel.m_bChoices, 1);
    // The body ends at the first tag, so the two "or" between the tags are not shown either.
    EXPECT_EQ(page->m_BodyText, "Choose ") << "the tags are the panel's";
    struct Case {
        int32_t dx, row;
        int32_t selected;
    };
    const Case cases[] = {
        {5, 0, 0},   {5, 1, 1},   {5, 2, 1},   {5, 3, 2},  {204, 1, 1},
        {204, 2, 1}, {207, 1, -1}, {40, 0, -1}, {40, 3, -1}, {5, 4, -1}, {-3, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " row " + std::to_string(c.row));
        // Moving the mouse is enough to select a line, and moving off all lines resets the
        // selection to -1. Hovering returns 0, so nothing is handed in by it.
        EXPECT_EQ(Frame(*page, HandInX(*page) + c.dx, HandInY(*page) + 19 * c.row + 9), 0);
        EXPECT_EQ(page->m_Panel.m_nSelected, c.selected);
    }
}

TEST_F(ChoiceLinesTest, TheLinesAreDrawnRowByRowWithTheHoveredOneRed) {
    Frame(*page, HandInX(*page) + 5, HandInY(*page) + 19 * 2 + 9);
    std::vector<std::string> drawn;
    for (const DrawnText& t : Texts()) {
        // A wrapped line has its opening bracket on the first piece and its closing one on the
        // last, so testing for either finds all four pieces and skips the page's other texts.
        if (t.text.front() == '<' || t.text.back() == '>') {
            EXPECT_EQ(t.x, HandInX(*page));
            // The expected row is the number of pieces found so far, so the pieces must also be
            // drawn from top to bottom. The first piece of the long line holds 29 characters, 29 *
            // 7 = 203 pixels.
            EXPECT_EQ(t.y, HandInY(*page) + 19 * static_cast<int32_t>(drawn.size()));
            drawn.push_back(t.color + " " + t.text);
        }
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"FFFFFFFF <ab>", "FFFF0000 <" + std::string(28, 'x'),
                                               "FFFF0000 " + std::string(13, 'x') + ">",
                                               "FFFFFFFF <cd>"}));
}

TEST_F(ChoiceLinesTest, APressOnALineHandsThatOutcomeInAtOnce) {
    // The page only reports the press with 11. The second press goes through the dialogue, which
    // acts on that result by sending the hand-in and leaving the talk mode, and returns 1 itself.
    EXPECT_EQ(Frame(*page, HandInX(*page) + 5, HandInY(*page) + 19 * 2 + 9, true), 11);
    // Drops whatever the first press sent, so the request below belongs to the dialogue's update.
    Sent();
    const int32_t x = HandInX(*page) + 5, y = HandInY(*page) + 19 * 3 + 9;
    h.Frame(x, y, kButtonPressed, kButtonUp);
    EXPECT_EQ(dialogue->Update(), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"0709443322110100"
                                               "02"});
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

// Outcomes 0 and 1 give one item each: the icons stand in one row, 36 px apart, and a press
// on one picks its outcome.
class RewardIconsTest : public QuestRewardPanelTest {
protected:
    // The arguments of Reward are the outcome, the slot within it, the item's type and id, and the
    // count. No outcome here has more than one item, which is what makes the panel show the icons
    // directly.
    void SetUp() override {
        QuestRewardPanelTest::SetUp();
        LoadQuests({Quest(1, "Wolves")
                        .Flags(0, 2)
                        .Reward(0, 0, kSwordType, kSwordTypeId, 1)
                        .Reward(1, 0, kHerbType, kHerbTypeId, 4)});
        page = Open(2, 1);
        ASSERT_NE(page, nullptr);
    }
    // The icon row below the header "M497" (18 px on).
    int32_t IconY() const { return HandInY(*page) + 18; }
    CQuestWindow* page = nullptr;
};

TEST_F(RewardIconsTest, APressOnAnIconPicksItsOutcomeAndItsItemShowsItsTooltip) {
    RewardTooltipLog tooltips;
    SetTooltipPresenter(&tooltips);
    // The second icon starts 36 pixels on, so the press at 41 is 5 pixels inside it and picks
    // outcome 1. The same frame also asks for its tooltip.
    Frame(*page, HandInX(*page) + 36 + 5, IconY() + 5, true);
    EXPECT_EQ(page->m_Panel.m_nSelected, 1);
    EXPECT_EQ(tooltips.items, std::vector<std::string>{"29/5"});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Wolves", "M497"}));

    Frame(*page, HandInX(*page) + 5, IconY() + 5);
    // Icons need a press to change the pick, unlike the choice lines, which follow the mouse.
    EXPECT_EQ(page->m_Panel.m_nSelected, 1) << "hovering picks nothing";
    EXPECT_EQ(tooltips.items, (std::vector<std::string>{"29/5", "1/2"}));
}

TEST_F(RewardIconsTest, ConfirmNeedsAPickAndAFreeBagSlot) {
    const int32_t confirmX = page->m_nX + 89 + 5, confirmY = page->m_nY + 467 + 5;
    struct Case {
        const char* name;
        int32_t selected;
        bool bagsFull;
        int32_t result;
        bool box;
        std::vector<int32_t> chat;
    };
    const Case cases[] = {
        {"nothing picked", -1, false, 1, true, {}},
        {"bags full", 1, true, 1, false, {5561}},
        {"picked, with room", 1, false, 11, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the bags that an earlier case may have filled; the hand-in step is then set
        // again for this case.
        g_GameData.RestoreDefaults();
        g_GameData.m_QuestTalkStep = 2;
        // Bag 0 is skipped: filling the bags from 1 on is enough for the panel to report that
        // there is no room.
        for (int bag = 1; c.bagsFull && bag < kBagCount; ++bag) {
            h.Game().FillBag(bag);
        }
        // A box left open by the case before would make the next check on m_pMessageBox
        // meaningless.
        ModalMessageBox::Delete(page->m_Panel.m_pMessageBox);
        // The pick is set directly, so the cases test only the confirm button: no pick opens a
        // box, full bags give a chat line, and a pick with room returns 11.
        page->m_Panel.m_nSelected = c.selected;
        h.TakeChatIds();
        EXPECT_EQ(h.Click(confirmX, confirmY, [&] { return page->Update(); }), c.result);
        EXPECT_EQ(page->m_Panel.m_pMessageBox != nullptr, c.box);
        if (c.box) {
            EXPECT_EQ(page->m_Panel.m_pMessageBox->m_Body.m_Runs.at(0).text, u"M498");
        }
        if (!c.chat.empty()) {
            // The entry is looked at before TakeChatIds is called, since that call empties the
            // chat record.
            ASSERT_EQ(h.chat.size(), 1u);
            EXPECT_EQ(h.chat[0].type, 7);
            EXPECT_EQ(h.chat[0].colour, 20);
        }
        EXPECT_EQ(h.TakeChatIds(), c.chat);
    }
}

TEST_F(QuestRewardPanelTest, AnOfferShowsTheFirstOutcomesValuesOrOnlyTheInfoText) {
    Caption(495, " money ");
    Caption(496, " exp ");
    Caption(506, " points ");
    struct Case {
        const char* name;
        QuestSpec quest;
        std::vector<std::string> lines;
    };
    // In Amounts the second number is the experience, drawn times ten (1234 becomes 12,340), and
    // the third is the money, drawn as it is and ahead of the experience. The last case gives its
    // amount to outcome 1; an offer shows outcome 0 only, so no line appears.
    const std::vector<Case> cases = {
        {"nothing to choose: the info text alone",
         Quest(1, "Wolves")
             .Amounts(0, 1234, 5)
             .Points(0, 3)
             .Reward(0, 0, kSwordType, kSwordTypeId, 1),
         {"M499"}},
        {"choice tags: the info text alone",
         [] {
             QuestSpec quest = Quest(1, "Wolves").Flags(1, 0).Amounts(0, 10, 0);
             quest.resultTexts[0] = "a <x>";
             return quest;
         }(),
         {"M499"}},
        {"a reward mode: the values, then the reward row",
         Quest(1, "Wolves")
             .Flags(1, 0)
             .Amounts(0, 1234, 5000)
             .Points(0, 3)
             .Reward(0, 0, kSwordType, kSwordTypeId, 1),
         {"M495 money 5,000", "M496 exp 12,340", "M506 points 3", "M500"}},
        {"a reward mode without items: no reward row",
         Quest(1, "Wolves").Flags(1, 0).Amounts(1, 7, 0),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the quest table and opens the page anew, so the page pointer is
        // fetched again inside the loop.
        LoadQuests({c.quest});
        CQuestWindow* page = Open(1, 1);
        ASSERT_NE(page, nullptr);
        // The mouse is kept off the screen so that no hover effect changes what is drawn.
        Frame(*page, -100, -100);
        std::vector<std::string> drawn;
        for (const DrawnText& t : Texts()) {
            // Only this band of the page is the panel's; the title and the offer text above it are
            // left out.
            if (t.y >= page->m_nY + 340 && t.y < page->m_nY + 460) {
                EXPECT_EQ(t.x, page->m_nX + 24);
                drawn.push_back(t.text);
            }
        }
        EXPECT_EQ(drawn, c.lines);
    }
}

// Outcome 1 gives two items: six outcome buttons, the first three (the choice count) available.
class OutcomeButtonsTest : public QuestRewardPanelTest {
protected:
    // The second item of outcome 1 switches the panel from direct icons to numbered outcome
    // buttons, since one icon could no longer stand for a whole outcome.
    void SetUp() override {
        QuestRewardPanelTest::SetUp();
        LoadQuests({Quest(1, "Wolves")
                        .Flags(0, 3)
                        .Reward(0, 0, kSwordType, kSwordTypeId, 1)
                        .Reward(1, 0, kSwordType, kSwordTypeId, 1)
                        .Reward(1, 1, kHerbType, kHerbTypeId, 2)});
        page = Open(2, 1);
        ASSERT_NE(page, nullptr);
    }
    CQuestWindow* page = nullptr;
};

TEST_F(OutcomeButtonsTest, SixButtons35PixelsApartOnlyTheFirstThreeAvailable) {
    const int32_t x = HandInX(*page), rowY = HandInY(*page) + 18;
    Frame(*page, -100, -100);
    std::vector<IconQuad> buttons;
    for (const IconQuad& q : Quads32()) {
        // Other 32 x 32 quads may be on the page, so only those on the button row count.
        if (q.y == rowY) {
            buttons.push_back(q);
        }
    }
    ASSERT_EQ(buttons.size(), 6u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].x, x + 35 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(buttons[0].texture, buttons[2].texture);
    EXPECT_EQ(buttons[3].texture, buttons[5].texture);
    EXPECT_NE(buttons[2].texture, buttons[3].texture) << "available ones look apart";

    // This is the fifth button, index 4, and only indexes 0 to 2 can be chosen, so the press must
    // leave both values at -1.
    Frame(*page, x + 35 * 4 + 5, rowY + 5, true);
    EXPECT_EQ(page->m_Panel.m_nShownOutcome, -1) << "beyond the choice count";
    EXPECT_EQ(page->m_Panel.m_nSelected, -1);
}

TEST_F(OutcomeButtonsTest, APressShowsTheOutcomesItemsAndASecondHidesThem) {
    RewardTooltipLog tooltips;
    SetTooltipPresenter(&tooltips);
    const int32_t x = HandInX(*page), y = HandInY(*page);
    // One press does two things: it opens the outcome's items and makes that outcome the pick for
    // the hand-in.
    Frame(*page, x + 35 + 5, y + 18 + 5, true);
    EXPECT_EQ(page->m_Panel.m_nShownOutcome, 1);
    EXPECT_EQ(page->m_Panel.m_nSelected, 1);

    // Now the outcome's items stand in their slots above the header, and the buttons move down
    // two rows.
    Frame(*page, x + 42 + 42 + 5, y - 2 + 5);
    EXPECT_EQ(tooltips.items, std::vector<std::string>{"29/5"}) << "the second item's tooltip";
    // The button row was at y + 18 and is now at y + 54, two rows of 18 lower, so the second press
    // has to aim there to hit the same button.
    const int32_t rowY = y + 18 * 3;
    Frame(*page, x + 35 + 5, rowY + 5, true);
    EXPECT_EQ(page->m_Panel.m_nShownOutcome, -1);
    // Closing the outcome also takes back the pick, so confirming afterwards would again find
    // nothing chosen.
    EXPECT_EQ(page->m_Panel.m_nSelected, -1);
}

TEST_F(QuestRewardPanelTest, TheJournalsPanelOnlyShows) {
    LoadQuests({Quest(1, "Wolves")
                    .Flags(0, 2)
                    .Reward(0, 0, kSwordType, kSwordTypeId, 1)
                    .Reward(1, 0, kHerbType, kHerbTypeId, 1)});
    g_GameData.m_QuestTalkStep = 2;
    CQuestRewardPanel panel;
    panel.Build();
    // The second argument binds the panel for the journal, where it ignores presses. Its origin is
    // then (267, 326) from the position passed to Update and Draw.
    panel.Bind(g_GameData.m_NpcFile.GetQuest(1), true);
    const int32_t x = 100 + 267, y = 50 + 326;
    // The press lands on the second icon, the same spot that picks outcome 1 in a hand-in.
    h.Frame(x + 36 + 5, y + 18 + 5, kButtonPressed, kButtonUp);
    EXPECT_EQ(panel.Update(100, 50), 0);
    Mark();
    panel.Draw(100, 50);
    EXPECT_EQ(panel.m_nSelected, -1) << "no pick in the journal";
    std::vector<std::string> drawn;
    for (const DrawnText& t : Texts()) {
        if (t.text.front() != ' ') {
            drawn.push_back(std::to_string(t.x - x) + "," + std::to_string(t.y - y) + " " + t.text);
        }
    }
    EXPECT_EQ(drawn, std::vector<std::string>{"0,0 M497"});
}

TEST_F(QuestRewardPanelTest, TheJournalShowsWhatTheSelectedQuestGivesBelowItsOfferText) {
    Caption(495, " money ");
    LoadQuests({Quest(1, "Wolves")
                    .Flags(1, 0)
                    .Amounts(0, 0, 800)
                    .Reward(0, 0, kSwordType, kSwordTypeId, 1),
                Quest(2, "Bears")});
    // Untracked: the tracker beside the panel shows nothing.
    g_GameData.m_Quests.Add(new QUEST_DATA{1, 0, {}, 0, {1, 0, 0}});
    g_GameData.m_Quests.Add(new QUEST_DATA{2, 0, {}, 0, {1, 0, 0}});
    CSheetQuestWindow journal;
    journal.Open();
    journal.m_bShown = 1;
    // Draws the journal without an Update and keeps only the texts inside the panel's area of 205
    // by 150, so the list and the offer text do not mix in. Each entry is the distance from the
    // panel's top and the text.
    const auto panelTexts = [&] {
        Mark();
        journal.Draw();
        std::vector<std::string> drawn;
        for (const DrawnText& t : Texts()) {
            const int32_t dx = t.x - journal.m_nX - 267, dy = t.y - journal.m_nY - 326;
            if (dx >= 0 && dx < 205 && dy >= 0 && dy < 150) {
                drawn.push_back(std::to_string(dy) + " " + t.text);
            }
        }
        return drawn;
    };
    EXPECT_EQ(panelTexts(), std::vector<std::string>{}) << "no quest selected";
    journal.SelectQuest(1);
    // The experience is zero and gets no line, so the reward row follows 19 pixels below the
    // money.
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"0 M495 money 800", "19 M500"}));
    journal.SelectQuest(2);
    EXPECT_EQ(panelTexts(), std::vector<std::string>{"0 M499"}) << "nothing to choose";

    // The selection survives the release, and Open has to bind the panel to quest 2 again without
    // another SelectQuest.
    journal.ReleaseResources();
    journal.Open();
    EXPECT_EQ(panelTexts(), std::vector<std::string>{"0 M499"}) << "bound again when reopened";
}

}  // namespace
}  // namespace ui_test
