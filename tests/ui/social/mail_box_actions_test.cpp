// The mail box's actions: deleting with and without attachments, taking attachments into the
// bags, the over-stack box and its setting, the attachments' grid and tooltip, and closing.

#include <cstdio>

#include "tests/ui/social/mail_box_fixture.h"
#include "ui/framework/window/tool_tip.h"

namespace ui_test {
namespace {

// The item tooltips asked for, as type and type id with the call's kind.
struct TooltipLog : ITooltipPresenter {
    std::vector<std::string> items;
    void ShowItem(CToolTip& tip, int32_t, int32_t bag, int32_t slot, int32_t, int32_t kind,
                  ITooltipLineWriter*) override {
        items.push_back(std::to_string(tip.m_byItemType) + ":" +
                        std::to_string(tip.m_byItemTypeId) + " bag " + std::to_string(bag) + "/" +
                        std::to_string(slot) + " kind " + std::to_string(kind));
    }
    void ShowSkill(CUI_View*, CToolTip&) override {}
    void ShowSkillAtMouse(CToolTip&) override {}
};

class MailActionsTest : public MailBoxTest {
protected:
    static constexpr uint8_t kItemType = 100, kItemTypeId = 1;
    static constexpr uint32_t kItemId = kItemType * 1000 + kItemTypeId;
    static constexpr uint8_t kOtherTypeId = 2;
    static constexpr uint32_t kOtherId = kItemType * 1000 + kOtherTypeId;

    void SetUp() override {
        MailBoxTest::SetUp();
        h.Game().ItemRows({{{"itemtype", kItemType}, {"itemtypeid", kItemTypeId}, {"count", 100}},
                           {{"itemtype", kItemType}, {"itemtypeid", kOtherTypeId}, {"count", 1}}});
    }
    // Bags 1..5 full but `free` slots.
    static void LeaveFreeSlots(int free) {
        for (int bag = 1; bag < kBagCount; ++bag) {
            for (ITEM_DATA& item : g_GameData.m_Bags[bag]) {
                item.type = free > 0 ? 0 : 1;
                free -= item.type == 0 ? 1 : 0;
            }
        }
    }
};

TEST_F(MailActionsTest, DeletingAMailWithoutAttachmentsAsksAtOnceThenWaits) {
    const uint64_t id = 0x0000000300000009ull;
    Open(3, {MailSpec(2), MailSpec(5), MailSpec(id)});
    ClickRow(0);
    h.SoundPlays();
    ClickDelete();
    // The mail's id, then the smallest id of the map, each low half first.
    EXPECT_EQ(Sent(), std::vector<std::string>{"042a09000000030000000200000000000000"});
    EXPECT_EQ(box_->m_SelectedId, 0u);
    EXPECT_EQ(Box(), "8 M13637");
    EXPECT_EQ(g_GameData.m_MailMap.size(), 3u) << "the map waits for the server";

    // The server's answer takes it out of the map; the wait ends by the clock.
    Receive(0x2A04, PacketWriter().U8(1).U64(id));
    EXPECT_EQ(g_GameData.m_MailMap.count(id), 0u);
    g_fAppTime += 3.0f;
    Frame();
    EXPECT_EQ(Box(), "none");
    Frame();
    EXPECT_EQ(Box(), "none");
}

TEST_F(MailActionsTest, DeletingAMailWithAttachmentsAsksFirst) {
    Open(2, {MailSpec(1), MailSpec(7).Attach({{kItemId, 3, 0}})});
    ClickRow(0);
    ASSERT_EQ(box_->m_SelectedId, 7u);
    EXPECT_EQ(box_->m_TakeButton.m_bEnabled, 1);
    h.SoundPlays();
    ClickDelete();
    EXPECT_EQ(Box(), "1 M13630");
    EXPECT_TRUE(Sent().empty());
    EXPECT_GE(h.SoundPlays(), 1);

    AnswerBox(false);
    EXPECT_EQ(Box(), "none");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(box_->m_SelectedId, 7u);

    ClickDelete();
    AnswerBox(true);
    EXPECT_EQ(Sent(), std::vector<std::string>{"042a07000000000000000100000000000000"});
    Frame();
    EXPECT_EQ(Box(), "8 M13637");
}

TEST_F(MailActionsTest, DeletingTheOnlyMailOfALaterPageAsksForThePageBefore) {
    Open(11, PlainMails(10));
    ClickNext();
    List(11, {MailSpec(11)});
    Frame();
    Sent();
    ClickRow(0);
    ClickDelete();
    // The delete, then the list of page 0: the emptied page is not waited on.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"042a0b000000000000000b00000000000000",
                                                "012a00000000"}));
    EXPECT_EQ(box_->m_nPage, 0);
    EXPECT_TRUE(g_GameData.m_MailMap.empty());
    EXPECT_EQ(box_->m_LoadingPage, 1);
    EXPECT_EQ(Box(), "8 M13637");
    // The server's page ends the wait.
    List(10, PlainMails(10));
    Frame();
    EXPECT_EQ(box_->m_LoadingPage, 0);
    EXPECT_EQ(g_GameData.m_MailMap.size(), 10u);

    // On the first page the same delete stays there.
    Open(1, {MailSpec(4)});
    ClickRow(0);
    ClickDelete();
    EXPECT_EQ(box_->m_nPage, 0);
    EXPECT_EQ(g_GameData.m_MailMap.size(), 1u);
}

TEST_F(MailActionsTest, TakingNeedsAFreeBagSlotForEveryAttachment) {
    const MailSpec mail = MailSpec(8).Attach({{kItemId, 3, 0}, {}, {kOtherId, 1, 0}});
    Open(1, {mail});
    ClickRow(0);
    ASSERT_EQ(box_->m_TakeButton.m_bEnabled, 1);

    LeaveFreeSlots(1);
    ClickTake();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(h.chat.size(), 1u);
    EXPECT_EQ(h.chat[0].id, 13636);
    EXPECT_EQ(h.chat[0].type, 13);
    EXPECT_EQ(Box(), "none");

    LeaveFreeSlots(2);
    ClickTake();
    EXPECT_EQ(Sent(), std::vector<std::string>{"032a0800000000000000"});
    EXPECT_EQ(Box(), "8 M13633");
}

TEST_F(MailActionsTest, AnOverStackTakeShowsItsBoxUntilTheBoxIsTickedOff) {
    // Three stacks of 100 in one slot: one stack comes out, the rest stays.
    const MailSpec mail = MailSpec(8).Attach({{kItemId, 300, 0}});
    Open(1, {mail});
    Receive(0x2A03, PacketWriter().U8(1).U64(8));
    ASSERT_EQ(g_GameData.m_MailFlag, 1);
    Frame();
    EXPECT_EQ(Box(), "9 M13635");

    // OK without the tick: the flag goes, the setting stays.
    AnswerBox(true);
    EXPECT_EQ(Box(), "none");
    EXPECT_EQ(g_GameData.m_MailFlag, 0);
    EXPECT_EQ(box_->m_ShowOverStackMsg, 1);

    // Ticked: never again, and saved for the character.
    g_GameData.m_MailFlag = 1;
    Frame();
    ASSERT_EQ(Box(), "9 M13635");
    const ModalMessageBox& overStack = *box_->m_pMessageBox;
    h.Press(overStack.m_nX + overStack.m_CheckBox.m_nXOffset + 5,
            overStack.m_nY + overStack.m_CheckBox.m_nYOffset + 5, [&] { return box_->Update(); });
    AnswerBox(true);
    EXPECT_EQ(Box(), "none");
    EXPECT_EQ(box_->m_ShowOverStackMsg, 0);
    box_.reset();
    EXPECT_EQ(OverStackSetting(), "FALSE");

    g_GameData.m_MailFlag = 1;
    Open(1, {mail});
    g_GameData.m_MailFlag = 1;
    Frame();
    EXPECT_EQ(Box(), "none");
}

TEST_F(MailActionsTest, OnlyTheExactFalseKeepsTheOverStackBoxOff) {
    struct Case {
        const char* value;  // null: no key
        uint8_t shown;
    };
    for (const Case c : {Case{nullptr, 1}, Case{"", 1}, Case{"false", 1}, Case{"TRUE", 1},
                         Case{"FALSE", 0}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        std::remove(g_Settings.ConfigIniPath.c_str());
        if (c.value != nullptr) {
            h.WriteConfig(velmor::test::IniWriter().Section("Hero").Key("OverStackPopUpMsg", c.value),
                          m_dir.Path());
        }
        CSheetMailBoxWindow box;
        EXPECT_EQ(box.m_ShowOverStackMsg, c.shown);
    }
    // A box that stays on writes nothing.
    std::remove(g_Settings.ConfigIniPath.c_str());
    { CSheetMailBoxWindow box; }
    EXPECT_EQ(OverStackSetting(), "(missing)");
}

TEST_F(MailActionsTest, AttachmentsSitInAGridOfFiveAndShowTheirTooltipWhenHovered) {
    TooltipLog tips;
    SetTooltipPresenter(&tips);
    MailSpec mail(8);
    mail.attached.resize(10);
    mail.attached[0] = {kItemId, 5, 0};
    mail.attached[1] = {kOtherId, 1, 1};  // hidden
    mail.attached[6] = {kOtherId, 1, 0};
    mail.attached[7] = {999999, 1, 0};  // no such item
    Open(1, {mail});
    ClickRow(0);
    struct Case {
        int32_t x, y;  // relative to the window
        std::vector<std::string> tips;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {261, 175, {"100:1 bag 255/255 kind 100"}},
        {261 + 32, 175 + 32, {"100:1 bag 255/255 kind 100"}},
        {261 + 33, 175, none},
        {261 + 42 + 10, 175 + 10, none},  // hidden
        {261 + 42 + 10, 175 + 42 + 10, {"100:2 bag 255/255 kind 100"}},
        {261 + 84 + 10, 175 + 42 + 10, none},  // unknown item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        tips.items.clear();
        h.Idle(box_->m_nX + c.x, box_->m_nY + c.y);
        box_->Draw();
        EXPECT_EQ(tips.items, c.tips);
        EXPECT_EQ(box_->m_HoverTip.m_bShown, c.tips.empty() ? 0 : 1);
    }
    SetTooltipPresenter(nullptr);
}

TEST_F(MailActionsTest, ClosingHidesTheWindowAndDropsItsBox) {
    Open(2, PlainMails(2));
    ClickRow(0);
    ClickAt(485, 15);
    EXPECT_EQ(box_->m_bShown, 0);
    EXPECT_EQ(box_->m_SelectedId, 0u);
    EXPECT_EQ(Frame(), 0) << "a hidden window takes nothing";
    EXPECT_EQ(g_GameData.m_MailMap.size(), 2u) << "the map stays until the next opening";

    // The server's close (0x2A02) through its notice.
    box_->Open();
    box_->m_bShown = 1;
    Frame();
    ASSERT_EQ(Box(), "8 M13633");
    Receive(0x2A02, PacketWriter());
    EXPECT_EQ(box_->m_bShown, 0);
    EXPECT_EQ(Box(), "none");
}

TEST_F(MailActionsTest, APressInsideTheWindowIsTakenAndOutsideItIsNot) {
    Open(0, {});
    h.Frame(box_->m_nX + 250, box_->m_nY + 370, kButtonPressed, kButtonUp);
    EXPECT_EQ(box_->Update(), 1);
    h.Frame(box_->m_nX + 250, box_->m_nY + 370, kButtonReleased, kButtonPressed);
    box_->Update();
    h.Frame(box_->m_nX - 5, box_->m_nY + 10, kButtonPressed, kButtonUp);
    EXPECT_EQ(box_->Update(), 0);
}

}  // namespace
}  // namespace ui_test
