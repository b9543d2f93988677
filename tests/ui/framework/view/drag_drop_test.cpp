// Dropping a dragged icon: the drop table, and a whole drag with the mouse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_slot.h"

namespace view_test {
namespace {

// Exercises dropping a dragged icon at two levels: direct calls to the manager's DropIcon with a
// source slot and a target view, and whole frames of mouse input that press, hold, move and
// release. One window holds a source slot, a target slot and a plain view, and the tests that drop
// an icon first set the type of its source slot. Fill puts an icon in a slot and Held reads back
// its item type id, so most outcomes compare as small numbers. The enum names the five things an
// icon can land on in the drop table.
enum class Onto { Nothing, Plain, EmptySlot, SlotIcon, SlotMargin };

// Item type id of the icon in a slot, 0 when empty.
int Held(const CUI_Slot* slot) {
    // The cast gives null both for an empty slot and for an icon that is not an item icon, so 0
    // covers both; the tests therefore use ids from 1 up.
    const auto* icon = dynamic_cast<const CUI_ItemIcon*>(slot->GetIcon());
    return icon != nullptr ? icon->m_byItemTypeId : 0;
}

// The slots cover x 0 to 40 and 50 to 90, the plain view 100 to 140, all 40 high in a window 100
// high. So (20, 20) lies on the source's icon and (70, 20) on the target's.
class DragDropTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        plat::SetClock(&clock_);
        // Keeps the scene's root from taking the mouse itself, so only the window and its views
        // answer.
        EnterScene("scene")->RootView()->m_bTakesInput = 0;
        win_ = AddWindow("win", Rect(0, 0, 400, 100));
        source_ = AddSlot(0);
        target_ = AddSlot(50);
        plain_ = win_->AddView("plain", Rect(100, 0, 40, 40));
    }
    void TearDown() override {
        // The base tear-down runs while the fake clock is still installed; the pointer is dropped
        // after it, before the member clock_ is destroyed.
        ContainerTest::TearDown();
        plat::SetClock(nullptr);
    }

    // A 40 x 40 slot whose icon sits inside a 4-pixel margin.
    CUI_Slot* AddSlot(float x) {
        auto* slot = new CUI_Slot(Rect(x, 0, 40, 40));
        slot->SetIconMargin(4, 4, 4, 4);
        win_->RootView()->AddChild(slot, 0);
        return slot;
    }
    static CUI_ItemIcon* Fill(CUI_Slot* slot, uint8_t id) {
        // The position does not matter, as the slot fits its icon into the margin. Item type and
        // count stay 1; only the type id differs between icons.
        auto* icon = new CUI_ItemIcon(0, 0, 1, id, 1);
        icon->m_bDraggable = 1;
        slot->AddChild(icon, 0);
        return icon;
    }

    plat::FakeClock clock_;
    TestContainer* win_ = nullptr;
    CUI_Slot* source_ = nullptr;
    CUI_Slot* target_ = nullptr;
    CUI_View* plain_ = nullptr;
};

TEST_F(DragDropTest, DropTable) {
    // The source starts with item 1 and an occupied target with item 2. So 2 and 1 afterwards mean
    // a swap, 1 and 1 a copy that may have replaced the target's icon, and 1 and 2 that nothing
    // changed.
    struct Case {
        const char* name;
        int32_t from;
        Onto onto;
        int32_t to;
        int sourceAfter;  // item ids, 0 empty
        int targetAfter;
        bool moved;  // the target holds the dragged object itself, not a copy
    } cases[] = {
        {"dynamic to empty space", kSlotDynamic, Onto::Nothing, kSlotDynamic, 0, 0, false},
        {"dynamic to a plain view", kSlotDynamic, Onto::Plain, kSlotDynamic, 0, 0, false},
        {"static to empty space", kSlotStatic, Onto::Nothing, kSlotDynamic, 1, 0, false},
        {"static to empty dynamic", kSlotStatic, Onto::EmptySlot, kSlotDynamic, 1, 1, false},
        {"static onto a dynamic icon", kSlotStatic, Onto::SlotIcon, kSlotDynamic, 1, 1, false},
        {"static onto a dynamic margin", kSlotStatic, Onto::SlotMargin, kSlotDynamic, 1, 1, false},
        {"dynamic to empty dynamic", kSlotDynamic, Onto::EmptySlot, kSlotDynamic, 0, 1, true},
        {"dynamic onto a dynamic icon", kSlotDynamic, Onto::SlotIcon, kSlotDynamic, 2, 1, true},
        {"dynamic onto a dynamic margin", kSlotDynamic, Onto::SlotMargin, kSlotDynamic, 2, 1, true},
        {"dynamic to empty static", kSlotDynamic, Onto::EmptySlot, kSlotStatic, 1, 0, false},
        {"dynamic onto a static icon", kSlotDynamic, Onto::SlotIcon, kSlotStatic, 1, 2, false},
        {"static onto a static icon", kSlotStatic, Onto::SlotIcon, kSlotStatic, 1, 2, false},
        {"static to empty static", kSlotStatic, Onto::EmptySlot, kSlotStatic, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A slot refuses a second icon, so one left from the previous row would keep Fill from
        // placing the new one.
        source_->RemoveAllChildren();
        target_->RemoveAllChildren();
        source_->m_nSlotType = c.from;
        target_->m_nSlotType = c.to;
        CUI_ItemIcon* dragged = Fill(source_, 1);
        CUI_View* onto = nullptr;
        switch (c.onto) {
            case Onto::Nothing:
                break;
            case Onto::Plain:
                onto = plain_;
                break;
            case Onto::EmptySlot:
                onto = target_;
                break;
            case Onto::SlotIcon:
                onto = Fill(target_, 2);
                break;
            case Onto::SlotMargin:
                Fill(target_, 2);
                // Over the margin the view under the mouse is the slot, not its icon; both ways of
                // landing must give the same result.
                onto = target_;
                break;
        }
        // No frames run here, so the drag is set by hand. It is cleared afterwards because a drop
        // can delete the icon it points to.
        Manager().m_pDraggedIcon = dragged;
        Manager().DropIcon(source_, onto);
        Manager().m_pDraggedIcon = nullptr;
        EXPECT_EQ(Held(source_), c.sourceAfter);
        EXPECT_EQ(Held(target_), c.targetAfter);
        // Comparing pointers tells a move from a copy, which both leave item 1 in the target.
        EXPECT_EQ(target_->GetIcon() == dragged, c.moved);
    }
}

TEST_F(DragDropTest, CopyTakesTheSourceIconsListenerAndTag) {
    source_->m_nSlotType = kSlotStatic;
    target_->m_nSlotType = kSlotDynamic;
    CUI_ItemIcon* icon = Fill(source_, 7);
    icon->m_nTag = 42;
    auto* listener = new RecordingMouseListener();
    icon->SetMouseListener(listener);
    Manager().m_pDraggedIcon = icon;
    Manager().DropIcon(source_, target_);
    ASSERT_NE(target_->GetIcon(), nullptr);
    EXPECT_EQ(target_->GetIcon()->m_nTag, 42);
    EXPECT_EQ(target_->GetIcon()->MouseListener(), listener);
    // One reference from creation, one from the source's icon and one from the copy. The Release
    // below gives up only the first.
    EXPECT_EQ(listener->m_nRefCount, 3);
    listener->Release();
}

TEST_F(DragDropTest, HeldIconIsDraggedAcrossAndSwappedOnRelease) {
    source_->m_nSlotType = kSlotDynamic;
    target_->m_nSlotType = kSlotDynamic;
    CUI_ItemIcon* mine = Fill(source_, 1);
    CUI_ItemIcon* theirs = Fill(target_, 2);
    Frame(20, 20, kButtonPressed);
    // The clock has not moved since the press, so this frame cannot start a drag however often it
    // is repeated.
    Frame(20, 20, kButtonHeld);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);  // not yet held long enough
    clock_.Advance(kIconDragDelayMs);
    Frame(20, 20, kButtonHeld);
    ASSERT_EQ(Manager().m_pDraggedIcon, mine);
    // The slot's 40 less a margin of 4 on either side.
    EXPECT_EQ(Manager().m_fDraggedIconWidth, 32.0f);

    Frame(70, 20, kButtonHeld);
    EXPECT_EQ(Frame(70, 20, kButtonReleased), 1);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
    // Between two dynamic slots the icon objects themselves change places; neither is copied.
    EXPECT_EQ(source_->GetIcon(), theirs);
    EXPECT_EQ(target_->GetIcon(), mine);

    // The absolute position is read after another pass has placed the icon: slot x 50 plus margin
    // 4 gives 54.
    Frame(70, 20);
    EXPECT_EQ(mine->m_Absolute.x, 54.0f);  // placed in its new slot's margin
    EXPECT_EQ(mine->m_Area.width, 32.0f);
}

TEST_F(DragDropTest, IconDroppedOnEmptySpaceIsDeleted) {
    source_->m_nSlotType = kSlotDynamic;
    Fill(source_, 1);
    Frame(20, 20, kButtonPressed);
    Frame(20, 20, kButtonHeld);
    clock_.Advance(kIconDragDelayMs);
    Frame(20, 20, kButtonHeld);
    // Without this check, the last expectation would also hold if no drag had ever started.
    ASSERT_NE(Manager().m_pDraggedIcon, nullptr);
    // Below the window, which ends at y 100, so there is no slot or icon under the mouse.
    Frame(300, 300, kButtonHeld);
    Frame(300, 300, kButtonReleased);
    EXPECT_EQ(source_->GetIcon(), nullptr);
    EXPECT_EQ(Manager().m_pDraggedIcon, nullptr);
}

TEST_F(DragDropTest, DropTargetIsTheTopmostHoveredSlotOrIconOtherThanTheDraggedOne) {
    CUI_ItemIcon* dragged = Fill(source_, 1);
    CUI_ItemIcon* other = Fill(target_, 2);
    // FindDropTarget takes no position: it relies on what the last frame found hovered, so each
    // query follows a frame.
    Frame(70, 20);
    EXPECT_EQ(Manager().FindDropTarget(dragged), other);
    Frame(20, 20);
    EXPECT_EQ(Manager().FindDropTarget(dragged), source_);  // the dragged icon is passed over
    // Inside the window but below the slots, which end at y 40.
    Frame(2, 60);
    EXPECT_EQ(Manager().FindDropTarget(dragged), nullptr);  // the window's root is no target
    // The same point gave the target's icon before; hiding the window takes its views out of the
    // search.
    win_->SetVisible(0);
    Frame(70, 20);
    EXPECT_EQ(Manager().FindDropTarget(dragged), nullptr);
}

}  // namespace
}  // namespace view_test
