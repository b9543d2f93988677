// The infinite dungeon's window: binding, the gate groups the server lists, the entry dialog at
// a gate NPC with its ticket check and reward tooltips, and the answers to the enter request.

#include <gmock/gmock.h>

#include "tests/ui/quest/infinite_dungeon_fixture.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/infinite_dungeon_listeners.h"
#include "world/input/world_windows.h"

namespace dungeon_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(InfiniteDungeonTest, BindingHidesTheWindowAndAsksForTheGates) {
    EXPECT_EQ(view_->m_bVisible, 0);
    // The gate request is the bare code 0x0234, low byte first, with no fields after it.
    EXPECT_THAT(Sent(), ElementsAre("3402"));
    for (const char* name :
         {"Comp_Group_Background", "Confirm_Group_Background", "AllClear_Success",
          "Clear_Goal_Text_0", "Clear_Goal_Text_2", "ClearText_Group_Background"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
    // Here 255 stands for no selected entry and -1 for no revive waiting.
    EXPECT_EQ(view_->SelectedEntry(), 255);
    EXPECT_EQ(view_->PendingRevive(), -1);
    EXPECT_EQ(view_->InsideFlag(), 0);
}

// The script leaves the run's panels visible; a gate's dialog must not bring them up with it,
// neither before any run nor after a new group list has reset one.
TEST_F(InfiniteDungeonTest, TheRunsPanelsStayHiddenUntilAFloorStarts) {
    const char* const runPanels[] = {"Clear_Group_Background", "Stage_Start", "Clear_Success",
                                     "Clear_Failed", "AllClear_Success"};
    for (const char* name : runPanels) {
        EXPECT_FALSE(Shown(name)) << "at binding: " << name;
    }
    // A floor is started first so that the panels are really up; otherwise finding them hidden
    // after the new list would prove nothing.
    Enter();
    SendStage(3, {{0, 10}});
    ASSERT_TRUE(Shown("Clear_Group_Background"));
    ASSERT_TRUE(Shown("Stage_Start"));

    SendGroups({GateRecord(1, 10, {{1, 2, 0, 4}})});
    view_->OpenEnterDialog(0, 1);
    EXPECT_TRUE(Shown("Enter_Group_Background"));
    for (const char* name : runPanels) {
        EXPECT_FALSE(Shown(name)) << "after a new group list: " << name;
    }
}

TEST_F(InfiniteDungeonTest, TheGroupListIsStoredFromItsWireLayout) {
    // An entry's numbers are the ticket's type and type id, the first and last floor, the reward's
    // kind, its item type and its value. They differ within an entry, so a field read from the
    // wrong offset shows up.
    SendGroups({GateRecord(7, 0x1234, {{1, 2, 3, 4, 1, 5, 0x0106}, {8, 9, 10, 11, 2, 0, 500}}),
                GateRecord(2, 3, std::vector<Entry>(7, Entry{4, 4, 1, 1, 1, 1, 1}), 9)});
    ASSERT_EQ(view_->GroupCount(), 2);
    const INFINITE_GROUP_DATA& g = view_->Group(0);
    EXPECT_EQ(g.npcType, 7);
    EXPECT_EQ(g.npcTypeId, 0x1234);
    EXPECT_EQ(g.entryCount, 2);
    EXPECT_EQ(g.ticketType[1], 8);
    EXPECT_EQ(g.ticketTypeId[1], 9);
    EXPECT_EQ(g.firstFloor[1], 10);
    EXPECT_EQ(g.lastFloor[0], 4);
    EXPECT_EQ(g.rewardKind[1], 2);
    EXPECT_EQ(g.rewardItemType[0], 5);
    EXPECT_EQ(g.rewardValue[0], 0x0106);
    EXPECT_EQ(g.rewardValue[1], 500);
    EXPECT_EQ(g.ticketType[2], 0) << "entries past the count stay empty";
    EXPECT_EQ(view_->Group(1).entryCount, 7) << "a claimed count of 9 is cut to the seven slots";
    // A gate is found by type and type id together; the right type with another id gives -1.
    EXPECT_EQ(view_->FindGateGroup(2, 3), 1);
    EXPECT_EQ(view_->FindGateGroup(2, 4), -1);
}

TEST_F(InfiniteDungeonTest, MoreThanFiveGroupsAreDroppedAndALaterListResetsTheRun) {
    Enter();
    EXPECT_EQ(view_->InsideFlag(), 1);
    // The whole list is refused, not cut to five: the earlier group stays, and so does the run in
    // progress.
    SendGroups(std::vector<std::vector<uint8_t>>(6, GateRecord(9, 9, {{}})));
    EXPECT_EQ(view_->GroupCount(), 1) << "the decoder drops a list of six";
    EXPECT_EQ(view_->InsideFlag(), 1);
    SendGroups({GateRecord(9, 9, {{}}), GateRecord(8, 8, {})});
    EXPECT_EQ(view_->GroupCount(), 2);
    EXPECT_EQ(view_->FindGateGroup(9, 9), 0);
    EXPECT_EQ(view_->InsideFlag(), 0) << "a new list resets the run";
    EXPECT_EQ(view_->m_bVisible, 0);
}

// Sets up one gate, NPC 5 / 77, with three entries that differ in what matters: an item as reward,
// an amount as reward, and a ticket that has no row in the item table.
class EntryDialogTest : public InfiniteDungeonTest {
protected:
    void SetUp() override {
        InfiniteDungeonTest::SetUp();
        // Rows exist for tickets 1 and 2 and for the prize, but not for ticket 3, which the third
        // entry asks for.
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 30}, {"itemtypeid", 1}},
                       {{"itemtype", 30}, {"itemtypeid", 2}},
                       {{"itemtype", 40}, {"itemtypeid", 6}}});
        NameItem(30, 1, "Bronze ticket");
        NameItem(30, 2, "Silver ticket");
        NameItem(40, 6, "Prize");
        SendGroups({GateRecord(5, 77,
                               {{30, 1, 0, 9, 1, 40, 0x0306},
                                {30, 2, 10, 19, 2, 0, 750},
                                {30, 3, 20, 29, 1, 40, 6}})});
        // Drops what setting up has sent, so the tests compare only their own requests.
        Sent();
    }
    CUI_ListBox* List() { return Find<CUI_ListBox>("Enter_Listbox_2"); }
    CUI_View* Row(int index) { return List()->GetItem(index); }
    bool OkEnabled() { return Find("Enter_Ok_Btn")->m_bEnabled != 0; }
};

TEST_F(EntryDialogTest, AGateNpcClickOpensTheDialogInsteadOfTheTalk) {
    CWindowManager manager;  // what the world's NPC click asks
    IWorldWindows& windows = manager;
    // The type 5 matches but the type id does not, which is enough to refuse.
    EXPECT_EQ(windows.FindGateGroup(5, 78), -1) << "another NPC talks as usual";
    const int32_t group = windows.FindGateGroup(5, 77);
    ASSERT_EQ(group, 0);
    windows.OpenGateDialog(group, 4242);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_TRUE(Shown("Enter_Group_Background"));
    EXPECT_EQ(view_->GateNpcId(), 4242u);
    ASSERT_EQ(List()->ItemCount(), 3);
    EXPECT_FALSE(OkEnabled());

    // The middle row stands for entry 1: its name and tag carry the index, and its children are
    // the ticket's icon, the ticket's name and the floors, in that order.
    CUI_View* row = Row(1);
    EXPECT_EQ(*row->Name(), "Dugen_1");
    EXPECT_EQ(row->m_nTag, 1);
    EXPECT_EQ(row->m_bEmpty, 1);
    EXPECT_EQ(row->m_Area.width, 245.0f);
    EXPECT_EQ(row->m_Collision, (UI_RECT{40, 0, 240, 49}));
    ASSERT_EQ(row->Children().size(), 3u);
    // The casts check the kind of each child as well; a different order of children would give
    // null here.
    auto* icon = dynamic_cast<CUI_ItemIcon*>(row->Children()[0].get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_byItemTypeId, 2);
    EXPECT_EQ(icon->m_Area.x, 10.0f);
    EXPECT_EQ(icon->m_Area.y, 9.0f);
    auto* name = dynamic_cast<CUI_TextView*>(row->Children()[1].get());
    EXPECT_STREQ(name->GetText(), "Silver ticket");
    EXPECT_EQ(name->m_Area, (UI_RECT{54, 11, 180, 16}));
    EXPECT_EQ(name->m_bTakesInput, 0);
    auto* floors = dynamic_cast<CUI_TextView*>(row->Children()[2].get());
    // Floors are stored from 0 and shown from 1, so 10 to 19 reads 11-20.
    EXPECT_STREQ(floors->GetText(), "M10304 11-20");
    EXPECT_STREQ(dynamic_cast<CUI_TextView*>(Row(2)->Children()[1].get())->GetText(), "")
        << "a ticket the item table lacks has no name";

    // An index past the list leaves the open dialog on its previous NPC.
    windows.OpenGateDialog(5, 1);
    EXPECT_EQ(view_->GateNpcId(), 4242u) << "group 5 does not exist";
}

TEST_F(EntryDialogTest, ATicketInTheBagsSelectsTheEntryAndAMissingOneUnselects) {
    view_->OpenEnterDialog(0, 1);
    // Bag 3, slot 17 holds the bronze ticket of entry 0. The silver one of entry 1 lies only in
    // bag 0, so that entry must count as having no ticket.
    g_GameData.m_Bags[3][17].type = 30;
    g_GameData.m_Bags[3][17].typeId = 1;
    g_GameData.m_Bags[0][0].type = 30;  // the equipment bag is not searched
    g_GameData.m_Bags[0][0].typeId = 2;
    Click(Row(0));
    EXPECT_EQ(view_->SelectedEntry(), 0);
    EXPECT_EQ(view_->SelectedGroup(), 0);
    EXPECT_TRUE(OkEnabled());
    // A click on an entry without its ticket does not keep the earlier choice: the selection goes
    // back to 255 and the OK button is switched off.
    Click(Row(1));
    EXPECT_EQ(view_->SelectedEntry(), 255);
    EXPECT_FALSE(OkEnabled());

    // The entry is chosen again because the refused click cleared it; OK needs a selection.
    Click(Row(0));
    Click("Enter_Ok_Btn");
    // The code 0x0236 comes low byte first, and 01000000 is the NPC id 1 that was given to
    // OpenEnterDialog.
    EXPECT_THAT(Sent(), ElementsAre("3602"
                                    "04030201"
                                    "00"
                                    "01000000"
                                    "00"));
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(EntryDialogTest, HoveringBuildsEachTooltipOnceBelowTheRowsCorner) {
    view_->OpenEnterDialog(0, 1);
    // The tooltips exist, still hidden, as soon as the dialog opens; hovering only shows and
    // places them.
    ASSERT_EQ(view_->Tooltips().size(), 3u) << "built with the rows";
    const CUI_View* itemTip = view_->Tooltips().at(0).get();
    const CUI_View* amountTip = view_->Tooltips().at(1).get();
    EXPECT_FALSE(itemTip->m_bVisible);
    EXPECT_EQ(itemTip->m_Area.width, 184.0f);
    EXPECT_FLOAT_EQ(itemTip->m_Transform.opacity, 0.3f);
    auto* itemText =
        dynamic_cast<CUI_TextView*>(const_cast<CUI_View*>(itemTip)->FindView("ToolTipText"));
    auto* itemIcon =
        dynamic_cast<CUI_ItemIcon*>(const_cast<CUI_View*>(itemTip)->FindView("ToolTipItemIcon"));
    ASSERT_NE(itemText, nullptr);
    ASSERT_NE(itemIcon, nullptr);
    // Entry 0 covers the stored floors 0 to 9, shown as 1-10, and its reward of kind 1 is an item
    // with an icon.
    EXPECT_STREQ(itemText->GetText(), "M10307 1-10");
    EXPECT_EQ(itemIcon->m_bVisible, 1);
    EXPECT_EQ(itemIcon->m_byItemType, 40);
    // The value 0x0306 packs more than the type id: its low byte 06 is the prize.
    EXPECT_EQ(itemIcon->m_byItemTypeId, 6) << "the low byte of the reward value";
    auto* amountText =
        dynamic_cast<CUI_TextView*>(const_cast<CUI_View*>(amountTip)->FindView("ToolTipText"));
    // A reward of kind 2 is a plain amount, so the text carries the 750 and the icon stays hidden.
    EXPECT_STREQ(amountText->GetText(), "M10338 11-20 750");
    EXPECT_EQ(const_cast<CUI_View*>(amountTip)->FindView("ToolTipItemIcon")->m_bVisible, 0);

    CUI_View* row = Row(0);
    row->MouseListener()->OnMouseEnter(row);
    EXPECT_TRUE(itemTip->m_bVisible);
    // The tooltip's corner is the row's far corner, 245 across and 49 down, moved back 20 px both
    // ways and cut to whole pixels.
    EXPECT_EQ(itemTip->m_Area.x,
              static_cast<float>(static_cast<int>(row->m_Absolute.x + 245 - 20)));
    EXPECT_EQ(itemTip->m_Area.y, static_cast<float>(static_cast<int>(row->m_Absolute.y + 49 - 20)));
    row->MouseListener()->OnMouseLeave(row);
    EXPECT_FALSE(itemTip->m_bVisible);

    view_->OpenEnterDialog(0, 1);
    EXPECT_EQ(view_->Tooltips().at(0).get(), itemTip) << "a row's tooltip is built once";
    // The row is fetched anew after the dialog opened again, instead of relying on the old
    // pointer; the tooltip's pointer, by contrast, has to be the same.
    row = Row(0);
    row->MouseListener()->OnMouseEnter(row);
    view_->SetVisible(0);
    EXPECT_FALSE(itemTip->m_bVisible) << "hiding the window hides its tooltips";
}

TEST_F(EntryDialogTest, AGateWithoutEntriesShowsAnEmptyList) {
    // The gate itself is listed, with a count of 0. The dialog still opens, but there is nothing
    // to choose and OK stays off.
    SendGroups({GateRecord(5, 77, {})});
    view_->OpenEnterDialog(0, 1);
    EXPECT_EQ(List()->ItemCount(), 0);
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(Shown("Enter_Group_Background"));
}

TEST_F(InfiniteDungeonTest, AnAcceptedEntryConfirmsItsFloorsAndRefusalsGoToTheChat) {
    // Entry 0 has the floors 4 to 8; entry 1 has 0xFFFF for both, which must not be confirmed.
    SendGroups({GateRecord(1, 1, {{1, 1, 4, 8}, {1, 2, 0xFFFF, 0xFFFF}})});
    Sent();
    const auto answer = [this](uint8_t result, uint8_t group, uint8_t entry) {
        // The answer holds a 32-bit zero, the result, the group, the entry and two more zero
        // bytes; the tests vary the middle three.
        Receive(0x0236, PacketWriter().U32(0).U8(result).U8(group).U8(entry).U8(0).U8(0));
    };
    answer(1, 0, 0);
    // Result 1 makes the client reply with 0x0237 and the entry's floors as 16-bit numbers, 4 and
    // 8, as stored and not raised by one as in the dialog.
    EXPECT_THAT(Sent(), ElementsAre("3702"
                                    "04030201"
                                    "0400"
                                    "0800"));
    EXPECT_EQ(view_->CurrentFloor(), 4);
    EXPECT_EQ(view_->LastFloor(), 8);
    // Three accepted answers that name no usable entry: one with the floors 0xFFFF, a group past
    // the list and an entry past the group's count. None is confirmed, and the current floor stays
    // 4.
    for (const auto& [group, entry] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 2}}) {
        answer(1, static_cast<uint8_t>(group), static_cast<uint8_t>(entry));
        EXPECT_THAT(Sent(), IsEmpty()) << group << " " << entry;
    }
    EXPECT_EQ(view_->CurrentFloor(), 4);
    // Six results give four chat lines, so two of them say nothing; the lines come in the order of
    // the answers.
    for (uint8_t result : {2, 3, 4, 5, 6, 0}) {
        answer(result, 0, 0);
    }
    EXPECT_THAT(SystemChat(), ElementsAre(1031105, 1031205, 1031005, 1032105));
}

TEST_F(InfiniteDungeonTest, EnteringShowsTheTimedBoxAndHidesEveryPanel) {
    // The dialog is opened first, so the entry has an open window to clear away.
    view_->OpenEnterDialog(0, 1);
    Receive(0x0237);
    EXPECT_EQ(view_->InsideFlag(), 1);
    EXPECT_STREQ(g_GameData.m_TimedMsgText, "M10313");
    // The box's end is a point on the harness's clock, one second after the entry.
    EXPECT_EQ(g_GameData.m_TimedMsgEnd, harness_->clock.Milliseconds() + 1000);
    for (const char* name : {"Enter_Group_Background", "Clear_Group_Background", "Stage_Start",
                             "Clear_Success", "Clear_Failed", "Comp_Group_Background"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
}

TEST_F(InfiniteDungeonTest, TheDestructorLeavesTheConfirmationToTheMessageBoxThatHoldsIt) {
    // A second window, created by hand so that the test can delete it while the message box is
    // still up.
    auto* other = new CUI_InfiniteCompContainer();
    other->BindViews();
    other->DeclineReward(1);
    CUI_MessageBox* box = Manager().GetMessageBox();
    ASSERT_NE(box, nullptr);
    CUI_View* ok = box->OkButton();
    // The OK button points to the listener that came from the window. This is the link that
    // outlives the window, so the destructor must not free the listener.
    ASSERT_EQ(ok->MouseListener(), static_cast<CUI_MouseEventListener*>(other->ConfirmListener()));
    // Drops the requests of binding and declining, so that anything sent by the late click would
    // show.
    Sent();
    delete other;
    ok->MouseListener()->OnClick(ok);  // the window is gone: nothing is sent, nothing touched
    EXPECT_THAT(Sent(), IsEmpty());
}

}  // namespace
}  // namespace dungeon_test
