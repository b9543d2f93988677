/*
 * Tests icons, their tooltips, cool-downs and copies, and the slot that holds one icon. Frame sets
 * the mouse and runs one pass over the root; the pass is where press timing and cool-downs notice
 * the time, so a test advances the clock and then runs another frame. Drawing tests set a mark,
 * draw, and read back what was recorded since. Tooltips go to a logging presenter instead of the
 * screen.
 */
#include "ui/framework/view/ui_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_slot.h"

namespace view_test {
namespace {

// What the tooltip functions received, copied at the time of the call.
struct TooltipPresenterLog : ITooltipPresenter {
    struct ItemCall {
        // A copy, because the icon's own record has its shown flag back at 0 once the call is
        // over; only the copy can prove it was 1 during the call.
        CToolTip tip;
        int32_t shop, bag, slot, index, kind;
        ITooltipLineWriter* writer;
    };
    struct SkillCall {
        CUI_View* parent;
        CToolTip tip;
    };
    std::vector<ItemCall> items;
    std::vector<SkillCall> skills;

    void ShowItem(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                  int32_t kind, ITooltipLineWriter* writer) override {
        items.push_back({tip, shop, bag, slot, index, kind, writer});
    }
    void ShowSkill(CUI_View* parent, CToolTip& tip) override { skills.push_back({parent, tip}); }
    void ShowSkillAtMouse(CToolTip&) override {}
};

// A root of 300 x 300 with a draggable item icon at (10, 10).
class IconTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        clock_.SetMilliseconds(1000);
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 300, 300), UI_UV{}, "root");
        // Item type 3, type id 7 and count 5 come back in the tooltip and clone tests.
        icon_ = new CUI_ItemIcon(10, 10, 3, 7, 5);
        icon_->SetName("icon");
        icon_->m_bDraggable = 1;
        root_->AddChild(icon_, 0);
    }
    void TearDown() override {
        // The views are destroyed before the base class takes down what its set-up made.
        root_.reset();
        ViewTest::TearDown();
    }

    // The default point lies on the icon, which covers 10 to 42 both ways; tests pass (200, 200)
    // to keep the mouse off it.
    void Frame(int32_t left, int32_t x = 20, int32_t y = 20) {
        mouse_.Frame(x, y, left);
        Pass(*root_);
    }
    // Press on the icon and hold it for `ms` milliseconds.
    void Hold(uint32_t ms) {
        // No time passes between the first two frames, so the delay counts the same from either.
        // The last frame is needed because the icon sees the new time only in a pass.
        Frame(kButtonPressed);
        Frame(kButtonHeld);
        clock_.Advance(ms);
        Frame(kButtonHeld);
    }

    std::unique_ptr<CUI_View> root_;
    CUI_ItemIcon* icon_ = nullptr;
};

TEST_F(IconTest, DragIsOfferedAfterHolding150Milliseconds) {
    Hold(149);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    EXPECT_EQ(icon_->m_bPressTiming, 1);
    // 149 plus 1 makes exactly 150, so the limit itself is enough to start the drag.
    clock_.Advance(1);
    Frame(kButtonHeld);
    EXPECT_EQ(Manager().m_pDraggedIcon, icon_);
    EXPECT_FLOAT_EQ(Manager().m_fDraggedIconWidth, 32);
    EXPECT_FLOAT_EQ(Manager().m_fDraggedIconHeight, 32);
    EXPECT_EQ(icon_->m_bPressTiming, 0);
}

TEST_F(IconTest, ReleasingBeforeTheDelayCancelsTheTiming) {
    Hold(100);
    Frame(kButtonReleased);
    EXPECT_EQ(icon_->m_bPressTiming, 1);  // the release frame is taken: timing is not reset
    Frame(kButtonUp, 200, 200);           // the mouse leaves: the base input gives 0
    EXPECT_EQ(icon_->m_bPressTiming, 0);
    // By now 200 ms have passed since the press, more than the delay; the drag stays off because
    // the cancelled timing is not picked up again.
    clock_.Advance(100);
    Frame(kButtonHeld);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
}

TEST_F(IconTest, UnusableOrUndraggableIconsAreNeverDragged) {
    icon_->m_bUsable = 0;
    Hold(1000);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    // Ends the first hold, so that the second one starts with a press of its own.
    Frame(kButtonReleased);
    icon_->m_bUsable = 1;
    icon_->m_bDraggable = 0;
    Hold(1000);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
}

TEST_F(IconTest, AnotherDragInProgressIsNotReplaced) {
    CUI_Icon other(0, 0);
    Manager().m_pDraggedIcon = &other;
    Hold(200);
    EXPECT_EQ(Manager().m_pDraggedIcon, &other);
    // With another icon being dragged the timing does not even begin.
    EXPECT_EQ(icon_->m_bPressTiming, 0);
    // The other icon is a local, so the manager must let go of it before it is destroyed.
    Manager().m_pDraggedIcon = nullptr;
}

TEST_F(IconTest, IconScrolledOutOfItsListBoxCannotBeDragged) {
    auto* list = new CUI_View(Rect(0, 100, 100, 50), UI_UV{}, "list");
    // The view type alone makes this plain CUI_View act as a list box. It shows y 100 to 150,
    // while its content is 200 high and reaches past that.
    list->m_nViewType = kViewListBox;
    auto* content = MakeView("content", Rect(0, 0, 100, 200));
    list->AddChild(content, 0);
    root_->AddChild(list, 1);
    auto* hidden = new CUI_ItemIcon(10, 60, 1, 1, 1);  // screen y 160: below the list's 150
    hidden->m_bDraggable = 1;
    content->AddChild(hidden, 0);

    // On the hidden icon, which covers y 160 to 192, but below the visible part of the list.
    mouse_.Frame(20, 170, kButtonPressed);
    Pass(*root_);
    mouse_.Frame(20, 170, kButtonHeld);
    Pass(*root_);
    clock_.Advance(500);
    Pass(*root_);
    // The mouse state still follows the button; what is refused is the drag, and the icon reports
    // the input as not taken.
    EXPECT_EQ(hidden->m_nMouseState, kMouseHeld);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    EXPECT_EQ(hidden->ProcessInput(0), 0);
}

TEST_F(IconTest, HoveredIconBecomesTheManagersTooltipIcon) {
    Frame(kButtonUp);
    EXPECT_EQ(Manager().m_pTooltipIcon, icon_);
}

TEST_F(IconTest, ItemTooltipGetsTheRecordWithTypeAndTypeId) {
    TooltipPresenterLog log;
    SetTooltipPresenter(&log);
    icon_->ShowTooltip(Manager().Renderer2D(), 20, 20, 1);
    ASSERT_EQ(log.items.size(), 1u);
    const auto& call = log.items[0];
    EXPECT_EQ(call.tip.m_bShown, 1);
    EXPECT_EQ(call.tip.m_byItemType, 3);
    EXPECT_EQ(call.tip.m_byItemTypeId, 7);
    // An icon on its own belongs to no shop, bag or slot: these are 0 and the index is -1.
    EXPECT_EQ(call.shop, 0);
    EXPECT_EQ(call.bag, 0);
    EXPECT_EQ(call.slot, 0);
    EXPECT_EQ(call.index, -1);
    // The icon's count, 5, is what arrives in this parameter.
    EXPECT_EQ(call.kind, 5);
    EXPECT_EQ(call.writer, nullptr);
    EXPECT_EQ(icon_->m_ToolTip.m_bShown, 0);
}

TEST_F(IconTest, SkillTooltipShowsOnlyInASlotWithSixteenAndEightBitFields) {
    TooltipPresenterLog log;
    SetTooltipPresenter(&log);
    // An icon without a parent slot shows no skill tooltip.
    CUI_SkillIcon loose(70000, 300);
    loose.ShowTooltip(Manager().Renderer2D(), 0, 0, 1);
    EXPECT_TRUE(log.skills.empty());

    CUI_Slot slot(Rect(0, 0, 40, 40));
    auto* skill = new CUI_SkillIcon(70000, 300);
    slot.AddChild(skill, 0);
    skill->ShowTooltip(Manager().Renderer2D(), 0, 0, 1);
    ASSERT_EQ(log.skills.size(), 1u);
    EXPECT_EQ(log.skills[0].parent, &slot);
    // The record's fields are narrower than the icon's: 70000 less 65536 leaves 4464, and 300 less
    // 256 leaves 44.
    EXPECT_EQ(log.skills[0].tip.m_wSkillId, 70000 & 0xFFFF);
    EXPECT_EQ(log.skills[0].tip.m_bySkillLevel, 300 & 0xFF);
    EXPECT_EQ(log.skills[0].tip.m_bShown, 1);
    EXPECT_EQ(skill->m_ToolTip.m_bShown, 0);
}

// The area of the shadow triangles drawn since the mark, and its extent.
struct Shadow {
    float area = 0;
    // Starting values that any real corner replaces. If no triangle has an area they stay, and the
    // finished sweep below expects exactly these two numbers.
    float minX = 1e9f, maxX = -1e9f;
    size_t triangles = 0;
};

Shadow ShadowOf(const std::vector<RecordedDraw>& draws) {
    Shadow s;
    for (const RecordedDraw& d : draws) {
        if (d.type != PrimitiveType::TriangleList) {
            continue;
        }
        ++s.triangles;
        const auto a = d.Position(0), b = d.Position(1), c = d.Position(2);
        // Half the cross product of two edges; the absolute value makes the order of the corners
        // irrelevant.
        const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        s.area += area;
        // Collapsed triangles are counted but kept out of the extent, since their corners would
        // widen it without covering anything.
        if (area > 0) {
            for (const auto& p : {a, b, c}) {
                s.minX = std::min(s.minX, p.x);
                s.maxX = std::max(s.maxX, p.x);
            }
        }
    }
    return s;
}

TEST_F(IconTest, CoolDownSweepShadowsWhatTheHandHasNotPassed) {
    icon_->StartCoolDown(1000, 0);
    Frame(kButtonUp, 200, 200);  // placed at (10, 10); the square grows to 34 x 34
    struct Case {
        uint32_t elapsed;
        float area, minX, maxX;
    };
    // At 0 the whole square of 34 by 34 is in shadow. At 500 of 1000 the hand is halfway round,
    // which leaves the left half, x 10 to 27. At 1000 nothing is left.
    const Case cases[] = {{0, 34 * 34, 10, 44}, {500, 34 * 17, 10, 27}, {1000, 0, 1e9f, -1e9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Set directly, so the sweep can be drawn at any point without moving the clock.
        icon_->m_dwCoolDownElapsed = c.elapsed;
        Mark();
        icon_->DrawCoolDown(Manager().Renderer2D(), 10, 10, 34, 34, 1.0f);
        const auto draws = Draws();
        const Shadow s = ShadowOf(draws);
        // The number of triangles is the same at every stage: what the hand has passed is
        // collapsed, not left out.
        EXPECT_EQ(s.triangles, 8u);
        EXPECT_NEAR(s.area, c.area, 0.01);
        EXPECT_NEAR(s.minX, c.minX, 0.01);
        EXPECT_NEAR(s.maxX, c.maxX, 0.01);
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].Diffuse(0), kCoolDownShadowColor);
        // All triangles are measured from the middle of the square: 10 plus half of 34.
        EXPECT_FLOAT_EQ(draws[0].Position(0).x, 27);  // the centre, no half-pixel shift
        EXPECT_FLOAT_EQ(draws[0].Position(0).y, 27);
        EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.5f);
    }
    // Stage 0 is back to texture times current colour and texture times diffuse alpha.
    EXPECT_EQ(Device()->GetTextureStageState(0, StageState::ColorArg1), tex_arg::Texture);
    EXPECT_EQ(Device()->GetTextureStageState(0, StageState::ColorArg2), tex_arg::Current);
    EXPECT_EQ(Device()->GetTextureStageState(0, StageState::AlphaArg2), tex_arg::Diffuse);
}

TEST_F(IconTest, DrawShowsTheSweepTwoPixelsLargerWhileUsable) {
    icon_->StartCoolDown(1000, 0);
    Frame(kButtonUp, 200, 200);
    Mark();
    root_->Draw(Manager().Renderer2D(), 1.0f);
    // The icon is 32 wide and high, so a full shadow of 34 by 34 shows the two extra pixels when
    // drawn through the root.
    EXPECT_NEAR(ShadowOf(Draws()).area, 34 * 34, 0.01);

    // The cool-down goes on; only its drawing depends on the icon being usable.
    icon_->m_bUsable = 0;
    Mark();
    root_->Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_EQ(ShadowOf(Draws()).triangles, 0u);
}

TEST_F(IconTest, CoolDownOfNoLengthEndsWithoutASweep) {
    icon_->StartCoolDown(0, 1);
    EXPECT_EQ(icon_->m_bCoolDownActive, 0);
    // Set up by hand as an owner might: the pass ends it, the sweep never divides by zero.
    icon_->m_bCoolDownActive = 1;
    icon_->m_bShowCountdown = 1;
    icon_->m_dwCoolDownDuration = 0;
    // With a duration of 0 nothing at all may be drawn, not even collapsed triangles.
    Mark();
    icon_->DrawCoolDown(Manager().Renderer2D(), 10, 10, 34, 34, 1.0f);
    EXPECT_TRUE(Draws().empty());
    Frame(kButtonUp, 200, 200);
    EXPECT_EQ(icon_->m_bCoolDownActive, 0);
    EXPECT_EQ(icon_->m_bShowCountdown, 0);
}

TEST_F(IconTest, CountdownShowsTheWholeSecondsLeft) {
    icon_->StartCoolDown(9500, 1);
    Frame(kButtonUp, 200, 200);
    // 9500 ms are nine whole seconds: the half is cut off, not rounded up, and the number is
    // padded to two digits.
    EXPECT_STREQ(icon_->m_pCountdownText->GetText(), "09");
    Mark();
    root_->Draw(Manager().Renderer2D(), 1.0f);
    const auto lines = TextLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"09\""), std::string::npos);

    // 500 ms are left, less than a whole second, so the text reads 00 while the cool-down is still
    // active.
    clock_.Advance(9000);
    Frame(kButtonUp, 200, 200);
    EXPECT_STREQ(icon_->m_pCountdownText->GetText(), "00");
    // Now the full 9500 ms have passed; the pass ends the cool-down and the text is no longer
    // drawn.
    clock_.Advance(500);
    Frame(kButtonUp, 200, 200);
    EXPECT_EQ(icon_->m_bCoolDownActive, 0);
    Mark();
    root_->Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(IconTest, CloneCopiesTheKindDataTagColourAndListener) {
    auto* listener = new RecordingMouseListener();
    icon_->SetMouseListener(listener);
    icon_->m_nTag = 9;
    icon_->SetColor(0x00123456);
    std::unique_ptr<CUI_Icon> item(CloneIcon(icon_));
    ASSERT_NE(item, nullptr);
    auto* itemCopy = dynamic_cast<CUI_ItemIcon*>(item.get());
    ASSERT_NE(itemCopy, nullptr);
    EXPECT_EQ(itemCopy->m_byItemType, 3);
    EXPECT_EQ(itemCopy->m_byItemTypeId, 7);
    EXPECT_EQ(itemCopy->m_byCount, 5);
    EXPECT_EQ(itemCopy->m_nTag, 9);
    // The colour was given with a top byte of 0 and is held with 0xFF there.
    EXPECT_EQ(itemCopy->m_dwColor, 0xFF123456u);
    EXPECT_EQ(itemCopy->m_bDraggable, 1);
    EXPECT_EQ(itemCopy->MouseListener(), listener);
    // The test, the original icon and its copy hold one reference each.
    EXPECT_EQ(listener->m_nRefCount, 3);
    // The position is not copied: the original stands at x 10.
    EXPECT_FLOAT_EQ(itemCopy->m_Area.x, 0);

    CUI_SkillIcon skill(12, 4);
    std::unique_ptr<CUI_Icon> skillCopy(CloneIcon(&skill));
    auto* s = dynamic_cast<CUI_SkillIcon*>(skillCopy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nSkillId, 12);
    EXPECT_EQ(s->m_nSkillLevel, 4);
    EXPECT_EQ(s->m_nIconKind, kIconSkill);

    CUI_BehaviorIcon action(17);
    std::unique_ptr<CUI_Icon> actionCopy(CloneIcon(&action));
    auto* a = dynamic_cast<CUI_BehaviorIcon*>(actionCopy.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nActionId, 17);
    EXPECT_EQ(a->m_nIconKind, kIconAction);

    CUI_Icon plain(0, 0);
    CUI_View view(Rect(0, 0, 1, 1), UI_UV{}, nullptr);
    // Only item, skill and action icons are copied here; a plain icon, a view that is no icon and
    // null each give null, so callers must check the result.
    EXPECT_EQ(CloneIcon(&plain), nullptr);
    EXPECT_EQ(CloneIcon(&view), nullptr);
    EXPECT_EQ(CloneIcon(nullptr), nullptr);
    listener->Release();
}

class SlotTest : public ViewTest {};

TEST_F(SlotTest, FitsItsIconInsideTheMargins) {
    CUI_Slot slot(Rect(100, 100, 40, 40));
    slot.SetIconMargin(4, 4, 4, 4);
    auto* icon = new CUI_ItemIcon(50, 50, 1, 2, 3);
    // An odd position and collision area, to show that the slot replaces both.
    icon->m_Collision = Rect(1, 1, 5, 5);
    EXPECT_EQ(slot.AddChild(icon, 0), 1);
    EXPECT_EQ(slot.GetIcon(), icon);
    EXPECT_FLOAT_EQ(icon->m_Area.x, 4);
    EXPECT_FLOAT_EQ(icon->m_Area.y, 4);
    EXPECT_FLOAT_EQ(icon->m_Area.width, 32);
    EXPECT_FLOAT_EQ(icon->m_Area.height, 32);
    // The collision area is relative to the icon, so it starts at 0 and covers the icon's full
    // size.
    EXPECT_FLOAT_EQ(icon->m_Collision.x, 0);
    EXPECT_FLOAT_EQ(icon->m_Collision.width, 32);

    // Fractional margins place at whole pixels; the collision keeps the fractions.
    slot.SetIconMargin(2.5f, 3, 4, 4);
    EXPECT_FLOAT_EQ(icon->m_Area.x, 2);
    EXPECT_FLOAT_EQ(icon->m_Collision.width, 33.5f);
}

TEST_F(SlotTest, HoldsOneIconAndRefusesOtherViews) {
    CUI_Slot slot(Rect(0, 0, 40, 40));
    EXPECT_EQ(slot.m_nViewType, kViewSlot);
    EXPECT_EQ(slot.m_nSlotType, kSlotStatic);
    EXPECT_EQ(slot.GetIcon(), nullptr);
    // A refused view gets 0 and stays with the caller, so objects on the stack can be offered.
    CUI_TextView text(Rect(0, 0, 10, 10), "x", UI_UV{});
    EXPECT_EQ(slot.AddChild(&text, 0), 0);
    CUI_View plain(Rect(0, 0, 10, 10), UI_UV{}, nullptr);
    EXPECT_EQ(slot.AddChild(&plain, 0), 0);

    auto* first = new CUI_ItemIcon(0, 0, 1, 1, 1);
    slot.AddChild(first, 0);
    CUI_SkillIcon second(1, 1);
    // The result is 1 although the icon was not taken. Its null parent shows that, and the caller
    // still owns it.
    EXPECT_EQ(slot.AddChild(&second, 0), 1);
    EXPECT_EQ(second.m_pParent, nullptr);
    EXPECT_EQ(slot.GetIcon(), first);
    EXPECT_EQ(slot.Children().size(), 1u);
}

}  // namespace
}  // namespace view_test
