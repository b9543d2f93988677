// The item-create view: the answer that shows it, the fly-in during which picks are ignored, what
// each cell reveals for a pick, the granted item's text and chat line, OK, and an answer that
// arrives while the view is shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/item_create_effect_script.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/item/item_create_effect.h"

namespace {

using Item = CUI_ItemCreateEffectContainer::POOL_ITEM;

// Cell contents are compared through EXPECT_TRUE rather than EXPECT_EQ, because this operator
// lives in the unnamed namespace, where gtest's own templates would not find it.
bool operator==(const Item& a, const Item& b) {
    return a.type == b.type && a.typeId == b.typeId;
}

class ItemCreateEffectTest : public view_test::ContainerTest {
protected:
    static constexpr const char* kScript = "data/Script/ItemCreateEffect/ItemCreateEffect.xml";
    static constexpr uint8_t kSwordType = 1, kSwordId = 3;

    // The order matters: the item row must exist before its name can be edited, the script must be
    // written before the archive is mounted, and the container needs its script path before
    // AddContainer, after which the root view has to be there. The tween manager is global, so it
    // is emptied first.
    void SetUp() override {
        ContainerTest::SetUp();
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        harness_->Game().ItemRows({{{"itemtype", kSwordType}, {"itemtypeid", kSwordId}}});
        g_GameData.m_DataFile.EditItemInfo(kSwordType, kSwordId)->name = "Sword";
        dir_.Write(kScript, velmor::test::ItemCreateEffectScript().Xml());
        ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
        mounted_ = true;
        g_TweenManager.Clear();
        // The fixture only keeps a raw pointer to the container in view_ and never deletes it.
        auto* made = new CUI_ItemCreateEffectContainer();
        made->SetScriptPath(kScript);
        view_ = static_cast<CUI_ItemCreateEffectContainer*>(Manager().AddContainer(made));
        ASSERT_NE(view_->RootView(), nullptr);
    }
    void TearDown() override {
        // Tweens go first, then the manager with its views, and the harness and base fixture last,
        // in reverse of SetUp. view_ must not be used after this.
        g_TweenManager.Clear();
        UI_Manager::DestroyInstance();
        harness_.reset();
        ContainerTest::TearDown();
    }

    // The answer with the pool entries (type 2, type id 10 + i) and the sword granted.
    void Answer(int count, uint8_t grantedType = kSwordType, uint8_t grantedId = kSwordId) {
        // Both arrays hold five entries whatever the count, which alone decides how many are in
        // use: Answer(2) offers (2, 10) and (2, 11).
        const uint8_t types[5] = {2, 2, 2, 2, 2};
        const uint8_t ids[5] = {10, 11, 12, 13, 14};
        ShowItemCreateEffect(types, ids, count, grantedType, grantedId);
    }
    // Tween time until the last fly-in has run out.
    void FlyIn() {
        // The third button's tween stands for the whole fly-in. The limit of 200 steps of 0.05
        // stops the loop after 10 units of tween time if the tween never ends; with no such tween
        // the helper returns at once.
        for (int i = 0; i < 200 && g_TweenManager.Find("ItemCreateEffectSelBtn3") != nullptr; ++i) {
            g_TweenManager.Update(0.05f);
        }
        ASSERT_EQ(g_TweenManager.Find("ItemCreateEffectSelBtn3"), nullptr);
    }
    template <typename View = CUI_View>
    View* Find(const char* name) {
        // Gives null both for an unknown name and for a view of another type, so Text and Click
        // need names that exist in the script with the right type.
        return dynamic_cast<View*>(view_->RootView()->FindView(name));
    }
    std::string Text(const char* name) { return Find<CUI_TextView>(name)->GetText(); }
    void Click(const char* name) {
        // The listener is called directly, without a mouse position or a look at the enabled flag
        // here. A click that has no effect was therefore turned down by the handler itself.
        CUI_View* view = Find(name);
        view->MouseListener()->OnClick(view);
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    CUI_ItemCreateEffectContainer* view_ = nullptr;
};

TEST_F(ItemCreateEffectTest, TheAnswerShowsTheViewWithTheFlyInFromTheStart) {
    EXPECT_EQ(view_->m_bVisible, 0);
    // The container can be found while it is still hidden, before any answer has come.
    EXPECT_EQ(FindItemCreateEffectContainer(), view_);
    Answer(2);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_EQ(view_->Pool().size(), 2u);
    EXPECT_EQ(view_->GrantedType(), kSwordType);
    // Straight after the answer the buttons still have their full width of 128; the shrunken size
    // is only seen once ProcessInput has run.
    for (const char* name : {"Sel_Btn1", "Sel_Btn2", "Sel_Btn3"}) {
        const CUI_Button* button = Find<CUI_Button>(name);
        EXPECT_EQ(button->m_Area.x, 240) << name;
        EXPECT_EQ(button->m_Area.width, 128) << name;
        EXPECT_EQ(button->m_bEnabled, 1) << name;
    }
    EXPECT_EQ(Text("ItemGetText2"), "");
    // The top byte of the colour is its alpha, so the text starts out fully transparent as well as
    // empty.
    EXPECT_EQ(Find<CUI_TextView>("ItemGetText2")->m_dwTextColor >> 24, 0u);
    EXPECT_EQ(Find<CUI_Button>("Ok_Btn")->m_bEnabled, 0);
    EXPECT_EQ(Find("BtnSelectCover")->m_bVisible, 0);
    for (const char* tween :
         {"ItemCreateEffectSelBtn1", "ItemCreateEffectSelBtn2", "ItemCreateEffectSelBtn3"}) {
        EXPECT_NE(g_TweenManager.Find(tween), nullptr) << tween;
    }
}

TEST_F(ItemCreateEffectTest, DuringTheFlyInButtonsWaitSmallAndClicksAreIgnored) {
    Answer(2);
    // No tween time has passed, so this pass puts the button at the start of its fly-in: 0.3 * 128
    // = 38.4, cut to 38.
    view_->ProcessInput(0);
    const CUI_Button* third = Find<CUI_Button>("Sel_Btn3");
    EXPECT_EQ(third->m_Area.x, 240);
    EXPECT_EQ(third->m_Area.y, 160);
    EXPECT_EQ(third->m_Area.width, 38);  // 0.3 of 128
    EXPECT_EQ(third->m_Collision.x, 25);
    EXPECT_EQ(third->m_Collision.width, 92);
    Click("Sel_Btn1");
    // -1 means no pick. Picks count from zero, so the same click after the fly-in gives 0 for
    // Sel_Btn1.
    EXPECT_EQ(view_->Selected(), -1);
    FlyIn();
    Click("Sel_Btn1");
    EXPECT_EQ(view_->Selected(), 0);
}

TEST_F(ItemCreateEffectTest, ThePickRevealsTheGrantedItemAndThePoolInCellOrder) {
    const Item sword{kSwordType, kSwordId}, first{2, 10}, second{2, 11}, none{};
    struct Case {
        int pool;
        const char* button;
        Item cells[3];
    };
    // The granted item lands in the picked cell and the other cells take the pool from left to
    // right. Picking the second cell with a pool of two gives first, sword, second; when the pool
    // runs out, the remaining cells stay at type 0 and id 0.
    const Case cases[] = {
        {2, "Sel_Btn2", {first, sword, second}}, {2, "Sel_Btn1", {sword, first, second}},
        {2, "Sel_Btn3", {first, second, sword}}, {1, "Sel_Btn1", {sword, first, none}},
        {0, "Sel_Btn2", {none, sword, none}},
    };
    for (const Case& c : cases) {
        Answer(c.pool);
        FlyIn();
        Click(c.button);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(view_->CellItem(i) == c.cells[i])
                << c.button << " pool " << c.pool << " cell " << i;
        }
        // OK has to end each case: an answer that arrives while the view is shown keeps the old
        // pick and starts no new fly-in, so the next case could not choose its own cell.
        Click("Ok_Btn");
    }
}

TEST_F(ItemCreateEffectTest, ThePickNamesTheGrantedItemInItsTextAndTheChat) {
    Answer(2);
    FlyIn();
    Click("Sel_Btn2");
    ASSERT_EQ(harness_->chat.size(), 1u);
    EXPECT_EQ(harness_->chat[0].id, 52);
    EXPECT_EQ(harness_->chat[0].colour, 5);
    EXPECT_EQ(harness_->chat[0].type, 54);
    // The chat line carries the name set in SetUp, put in square brackets.
    EXPECT_EQ(harness_->chat[0].item, "[Sword]");
    EXPECT_NE(Text("ItemGetText2"), "");
    // The text and its Bg twin must carry the same words, and only the picked cell's pair is
    // filled: the second here, so the first stays empty.
    EXPECT_EQ(Text("ItemGetText2"), Text("ItemGetText2Bg"));
    EXPECT_EQ(Text("ItemGetText1"), "");
    EXPECT_EQ(Find("BtnSelectCover")->m_bVisible, 1);
    EXPECT_EQ(Find<CUI_Button>("Ok_Btn")->m_bEnabled, 1);
    EXPECT_NE(g_TweenManager.Find("ItemCreateEffectIconCoverAlpha"), nullptr);
    // No second pick: every selection button is off.
    for (const char* name : {"Sel_Btn1", "Sel_Btn2", "Sel_Btn3"}) {
        EXPECT_EQ(Find<CUI_Button>(name)->m_bEnabled, 0) << name;
    }
}

TEST_F(ItemCreateEffectTest, AnUnknownGrantedItemGivesNoTextAndNoChatLine) {
    // SetUp adds a row only for type 1, id 3, so 9, 9 has no item information. The pick still
    // counts and OK is still enabled, so the view can be closed.
    Answer(2, 9, 9);
    FlyIn();
    Click("Sel_Btn1");
    EXPECT_EQ(view_->Selected(), 0);
    EXPECT_TRUE(harness_->chat.empty());
    EXPECT_EQ(Text("ItemGetText1"), "");
    EXPECT_EQ(Find<CUI_Button>("Ok_Btn")->m_bEnabled, 1);
}

TEST_F(ItemCreateEffectTest, OkEmptiesThePoolAndThePickAndANewAnswerStartsAgain) {
    Answer(2);
    FlyIn();
    Click("Sel_Btn3");
    Click("Ok_Btn");
    EXPECT_EQ(view_->m_bVisible, 0);
    EXPECT_TRUE(view_->Pool().empty());
    EXPECT_EQ(view_->Selected(), -1);
    EXPECT_EQ(view_->GrantedType(), 0);

    Answer(1);
    EXPECT_EQ(view_->m_bVisible, 1);
    // The third cell held the text of the previous pick, so this shows that a new answer clears
    // it.
    EXPECT_EQ(Text("ItemGetText3"), "");
    EXPECT_NE(g_TweenManager.Find("ItemCreateEffectSelBtn3"), nullptr);
}

TEST_F(ItemCreateEffectTest, AnAnswerWhileShownReplacesThePoolAndKeepsThePick) {
    Answer(2);
    FlyIn();
    Click("Sel_Btn1");
    // The view is already shown, so only the pool changes, from two entries to three. The pick
    // stays at 0, no fly-in tween is started and the selection buttons remain off.
    Answer(3);
    EXPECT_EQ(view_->Selected(), 0);
    EXPECT_EQ(view_->Pool().size(), 3u);
    EXPECT_EQ(g_TweenManager.Find("ItemCreateEffectSelBtn3"), nullptr);
    EXPECT_EQ(Find<CUI_Button>("Sel_Btn2")->m_bEnabled, 0);
}

TEST_F(ItemCreateEffectTest, APoolNeverTakesMoreThanTheFiveEntriesOfTheAnswer) {
    const uint8_t types[5] = {2, 2, 2, 2, 2};
    const uint8_t ids[5] = {10, 11, 12, 13, 14};
    // The count is limited at both ends: 200 is cut to the five entries that the arrays hold, and
    // -3 counts as zero, which also empties the pool filled just before.
    view_->SetPoolItems(types, ids, 200);
    EXPECT_EQ(view_->Pool().size(), 5u);
    view_->SetPoolItems(types, ids, -3);
    EXPECT_TRUE(view_->Pool().empty());
}

}  // namespace
