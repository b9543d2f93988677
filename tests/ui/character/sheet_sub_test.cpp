// The behaviour sheet: where its icons answer, a click hands the behaviour to the world input,
// a long or moved press does not, and the refusals.

#include "tests/ui/character/sheet_fixture.h"
#include "ui/character/sheet_sub.h"

namespace ui_test {
namespace {

// Each test drives the sheet by hand: one synthetic mouse frame, then one Update that reacts to
// it. What a click achieved is read from m_DragEntry, where 255 stands for nothing picked, and
// from g_GameData.m_UiCommand.
class BehaviourSheetTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        m_sheet = std::make_unique<CSheetSubWindow>();
        m_sheet->m_bShown = 1;
        m_sheet->Build();
    }
    void TearDown() override {
        m_sheet.reset();
        SheetTest::TearDown();
    }
    // The icon's top-left corner.
    std::pair<int32_t, int32_t> Icon(int32_t k) const {
        int32_t x = 0;
        int32_t y = 0;
        m_sheet->IconPosition(k, x, y);
        return {x, y};
    }
    // The last two arguments of Frame go together as the button's state now and on the frame
    // before: pressed after up here, released after held in Release.
    int Press(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonPressed, kButtonUp);
        return m_sheet->Update();
    }
    int Release(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonReleased, kButtonHeld);
        return m_sheet->Update();
    }
    std::unique_ptr<CSheetSubWindow> m_sheet;
};

// Even indices fall in the left column and odd ones in the right, 113 pixels apart, with rows 44
// pixels apart. Icon 15 is column 15 % 2 = 1, row 15 / 2 = 7.
TEST_F(BehaviourSheetTest, IconsLieInTwoColumnsAndAnswerOverTheirFarEdges) {
    const int32_t x = m_sheet->m_nX;
    const int32_t y = m_sheet->m_nY;
    EXPECT_EQ(Icon(0), std::make_pair(x + 46, y + 58));
    EXPECT_EQ(Icon(1), std::make_pair(x + 159, y + 58));
    EXPECT_EQ(Icon(15), std::make_pair(x + 159, y + 58 + 44 * 7));
    struct Case {
        int32_t dx, dy, behaviour;
    };
    // Offsets from icon 5's corner. Both far edges are inclusive, so 32 still hits and 33 misses;
    // one pixel before the corner misses too.
    const Case cases[] = {{0, 0, 5}, {32, 32, 5}, {33, 16, -1}, {16, 33, -1}, {-1, 0, -1}};
    const auto [ix, iy] = Icon(5);
    for (const Case& c : cases) {
        EXPECT_EQ(m_sheet->BehaviourAt(ix + c.dx, iy + c.dy), c.behaviour) << c.dx << " " << c.dy;
    }
}

// The command is the icon's index plus one, so icon 6 gives 7. That keeps 0 free for no command,
// which the refusal tests rely on.
TEST_F(BehaviourSheetTest, AQuickClickHandsTheBehaviourToTheWorldInput) {
    Own();
    const auto [x, y] = Icon(6);
    EXPECT_EQ(Press(x + 32, y + 32), 1) << "the far corner still hits";
    EXPECT_EQ(m_sheet->m_DragEntry, 6);
    Elapse(0.2f);
    EXPECT_EQ(Release(x + 32, y + 32), 1);
    EXPECT_EQ(g_GameData.m_UiCommand, 7);
    EXPECT_EQ(m_sheet->m_DragEntry, 255);
}

TEST_F(BehaviourSheetTest, APressHeldPastHalfASecondOrMovedOffDoesNothing) {
    Own();
    const auto [x, y] = Icon(2);
    Press(x + 5, y + 5);
    // The frame time is added on each Update, so the two held Updates make 0.3 + 0.3 = 0.6 s, past
    // the half-second limit. The release still returns 1 although no command results.
    Elapse(0.3f);
    H().Frame(x + 5, y + 5, kButtonHeld, kButtonPressed);
    m_sheet->Update();
    m_sheet->Update();
    EXPECT_EQ(Release(x + 5, y + 5), 1);
    EXPECT_EQ(g_GameData.m_UiCommand, 0) << "held 0.6 s";

    // With no time passing, the limit cannot be what cancels this second press; only leaving the
    // icon can.
    Elapse(0.0f);
    Press(x + 5, y + 5);
    H().Frame(x + 60, y + 5, kButtonHeld, kButtonPressed);
    m_sheet->Update();
    Mark();
    m_sheet->Draw();
    const std::vector<Quad> dragged = QuadsIn(0x7FFFFFFF);
    ASSERT_EQ(dragged.size(), 1u) << "the icon follows the mouse at once";
    // The dragged icon is centred on the mouse: half of 32 is 16, so a mouse at x + 60 puts the
    // left edge at x + 44. Releasing back over the icon afterwards does not revive the click.
    EXPECT_EQ(dragged[0].left, static_cast<float>(x + 60 - 16));
    EXPECT_EQ(dragged[0].top, static_cast<float>(y + 5 - 16));
    EXPECT_EQ(Release(x + 5, y + 5), 1);
    EXPECT_EQ(g_GameData.m_UiCommand, 0) << "the drag ran out when the mouse left the icon";
}

// The two refusals act at different moments. State 8 lets the press through and drops the pick at
// the release, while the movement lock stops the press itself and puts message 487 in the chat.
TEST_F(BehaviourSheetTest, StateEightCancelsAndTheMovementLockRefuses) {
    CCharacter& own = Own();
    own.state = 8;
    const auto [x, y] = Icon(0);
    Press(x, y);
    EXPECT_EQ(Release(x, y), 0);
    EXPECT_EQ(g_GameData.m_UiCommand, 0);
    EXPECT_EQ(m_sheet->m_DragEntry, 255);

    // The state goes back to 0 first, so that the lock alone accounts for the refusal.
    own.state = 0;
    g_GameData.m_ControlModeB = 1;
    EXPECT_EQ(Press(x, y), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{487});
    EXPECT_EQ(m_sheet->m_DragEntry, 255) << "nothing picked";
}

TEST_F(BehaviourSheetTest, TheCloseButtonHidesTheSheet) {
    const int32_t x = m_sheet->m_nX + 241 + 5;
    const int32_t y = m_sheet->m_nY + 16 + 5;
    EXPECT_EQ(Press(x, y), 1);
    EXPECT_EQ(Release(x, y), 1);
    EXPECT_EQ(m_sheet->m_bShown, 0);
    EXPECT_EQ(m_sheet->Update(), 0);
}

}  // namespace
}  // namespace ui_test
