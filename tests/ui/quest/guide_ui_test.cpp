// The level-up guide: the buttons its notices add and remove, where they stand, how many show,
// and what a click on one asks for.

#include "ui/quest/guide_ui.h"
#include "tests/ui/quest/events_fixture.h"

namespace ui_test {
namespace {

// Feeds notices straight to a guide, then checks its two lists and the quads it draws, or clicks
// where a button should stand.
class GuideUITest : public EventsTest {
protected:
    // Only the code and the value vary between these tests; the first field stays 46.
    static void Notice(CGuideUI& guide, int32_t code, int32_t value) {
        guide.OnNotice({46, code, value});
    }
    // What a level-up posts.
    static void LevelUp(CGuideUI& guide) {
        // Code 11 takes a kind away and code 9 adds it to the column. Because the removals come
        // first, a second level-up replaces the two buttons instead of piling up four.
        Notice(guide, 11, 0);
        Notice(guide, 11, 1);
        Notice(guide, 9, 0);
        Notice(guide, 9, 1);
    }
    // Reduces a list to its kinds in list order, so one comparison checks both the content and the
    // order.
    static std::vector<int32_t> Kinds(const std::vector<CGuideUI::GuideEntry>& list) {
        std::vector<int32_t> kinds;
        for (const CGuideUI::GuideEntry& entry : list) {
            kinds.push_back(entry.kind);
        }
        return kinds;
    }
    // The top-left corners of the quads drawn since the mark that are 151 x 42.
    std::vector<std::pair<int32_t, int32_t>> ButtonQuads() {
        // Corners 0 and 2 of a quad are its top left and bottom right. Adding 0.5 undoes the
        // half-pixel shift of the drawn positions, so the sizes and corners come out as whole
        // numbers. The result keeps the draw order.
        std::vector<std::pair<int32_t, int32_t>> corners;
        for (const RecordedDraw& draw : Draws()) {
            const float left = draw.Position(0).x + 0.5f;
            const float top = draw.Position(0).y + 0.5f;
            if (draw.Position(2).x + 0.5f - left == 151.0f &&
                draw.Position(2).y + 0.5f - top == 42.0f) {
                corners.emplace_back(static_cast<int32_t>(left), static_cast<int32_t>(top));
            }
        }
        return corners;
    }
};

// The second level-up must not add to the first one's buttons. Places go upwards in steps of 64
// px: the status button's top is at 768 - 242 = 526, the skill button's at 462.
TEST_F(GuideUITest, ALevelUpLeavesOneStatusButtonWithOneSkillButtonAboveIt) {
    CGuideUI guide;
    EXPECT_EQ(guide.m_bShown, 1);
    LevelUp(guide);
    LevelUp(guide);
    EXPECT_EQ(Kinds(guide.m_Column), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(guide.m_Row.empty());
    Mark();
    guide.Draw();
    EXPECT_EQ(ButtonQuads(), (std::vector<std::pair<int32_t, int32_t>>{{1024 - 251, 768 - 242},
                                                                       {1024 - 251, 768 - 306}}));
}

TEST_F(GuideUITest, NoticesAddOnlyKnownKindsAndRemoveAKindFromBothLists) {
    CGuideUI guide;
    // Code 9 fills the column and code 10 the row. Of the four values only 0 and 1 are kinds, so 2
    // and -1 must add nothing.
    for (const int32_t code : {9, 10}) {
        Notice(guide, code, 0);
        Notice(guide, code, 1);
        Notice(guide, code, 2);
        Notice(guide, code, -1);
    }
    // A code that neither adds nor removes leaves both lists as they are.
    Notice(guide, 12, 0);
    EXPECT_EQ(Kinds(guide.m_Column), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Kinds(guide.m_Row), (std::vector<int32_t>{0, 1}));
    Notice(guide, 11, 1);
    EXPECT_EQ(Kinds(guide.m_Column), (std::vector<int32_t>{0}));
    EXPECT_EQ(Kinds(guide.m_Row), (std::vector<int32_t>{0}));
    Mark();
    guide.Draw();
    EXPECT_EQ(ButtonQuads(), (std::vector<std::pair<int32_t, int32_t>>{{1024 - 251, 768 - 242},
                                                                       {1024 - 251, 768 - 242}}))
        << "the row list's first place is the column's";
}

TEST_F(GuideUITest, FiveButtonsShowAndTheSixthOnceOneIsUsed) {
    CGuideUI guide;
    // Adding does not look for duplicates, so six equal notices make six entries.
    for (int i = 0; i < 6; ++i) {
        Notice(guide, 9, 0);
    }
    Mark();
    guide.Draw();
    EXPECT_EQ(ButtonQuads().size(), 5u);
    // The sixth place takes no click.
    const int32_t x = 1024 - 251 + 20;
    // The place would have its top at 768 - 242 - 320 = 206. The click there returns 0 and the
    // entry stays in the list, since a button that is not shown cannot be used.
    EXPECT_EQ(h.Click(x, 768 - 242 - 64 * 5 + 20, [&] { return guide.Update(); }), 0);
    EXPECT_EQ(guide.m_Column.size(), 6u);
    // The fifth place is the last one shown. Using it removes that entry, and the waiting sixth
    // moves down into its place, so the next draw still has five quads.
    EXPECT_EQ(h.Click(x, 768 - 242 - 64 * 4 + 20, [&] { return guide.Update(); }), 1);
    EXPECT_EQ(guide.m_Column.size(), 5u);
    Mark();
    guide.Draw();
    EXPECT_EQ(ButtonQuads().size(), 5u);
}

TEST_F(GuideUITest, AClickShowsTheMatchingWindowAndTakesTheButtonAway) {
    CGuideUI guide;
    LevelUp(guide);
    h.Idle();
    // Drops the notices posted so far, so the checks below see only those of the clicks.
    TakeNotices();
    const int32_t x = 1024 - 251 + 20;
    // The upper button goes first; removing it leaves the lower one at 526, where the second click
    // expects it.
    EXPECT_EQ(h.Click(x, 768 - 306 + 20, [&] { return guide.Update(); }), 1);
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"2/12 1"}));
    EXPECT_EQ(Kinds(guide.m_Column), (std::vector<int32_t>{0}));
    EXPECT_EQ(h.Click(x, 768 - 242 + 20, [&] { return guide.Update(); }), 1);
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"0/12 1"}));
    EXPECT_TRUE(guide.m_Column.empty());
}

TEST_F(GuideUITest, TheMouseOverAButtonTakesTheInput) {
    CGuideUI guide;
    Notice(guide, 9, 0);
    const int32_t x = 1024 - 251;
    const int32_t y = 768 - 242;
    // The button covers 151 x 42 px, so x + 150 and y + 41 are its last column and row; x + 151
    // and x - 1 are already outside.
    h.Idle(x + 150, y + 41);
    EXPECT_EQ(guide.Update(), 1);
    h.Idle(x + 151, y + 20);
    EXPECT_EQ(guide.Update(), 0);
    h.Idle(x - 1, y);
    EXPECT_EQ(guide.Update(), 0);
}

TEST_F(GuideUITest, ButtonImagesCarryTheLanguageSuffix) {
    // The language is set before the guide and its buttons exist, so the image names are built
    // with it.
    g_Settings.LOGIN.LANGUAGE = 3;
    CGuideUI guide;
    Notice(guide, 9, 0);
    Notice(guide, 9, 1);
    ASSERT_EQ(guide.m_Column.size(), 2u);
    // A missing texture ends the test here, before its name is read through the pointer.
    ASSERT_NE(guide.m_Column[0].button->m_pTexture, nullptr);
    EXPECT_EQ(guide.m_Column[0].button->m_pTexture->m_strName,
              "Etc/button/levelup_statusup_ITA.tga");
    EXPECT_EQ(guide.m_Column[1].button->m_pTexture->m_strName,
              "Etc/button/levelup_skillup_ITA.tga");
    EXPECT_EQ(guide.m_Column[0].button->m_nDrawWidth, 151);
    EXPECT_EQ(guide.m_Column[0].button->m_nDrawHeight, 42);
}

}  // namespace
}  // namespace ui_test
