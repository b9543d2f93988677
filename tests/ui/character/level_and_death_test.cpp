// The level-up message and the death view: what each popup shows, their timers, and what the
// revive buttons send (or hand to the infinite dungeon's window).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/program_hooks.h"
#include "state/game_data.h"
#include "state/handlers/action_window_hooks.h"
#include "tests/support/hex.h"
#include "tests/support/level_and_death_script.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/character/level_and_death_container.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The missing message table names each message by its id.
std::string Msg(int id) {
    // Captions compared with this prove which message id was chosen, not how the message is
    // worded.
    return "GetMsg Error " + std::to_string(id);
}

// A dungeon window that reports whether the player is inside.
class FakeDungeon : public CUI_InfiniteCompContainer {
public:
    // Supplies a bare root instead of reading a script; the null check keeps a repeated Load from
    // handing in a second root.
    void Load() override {
        if (RootView() == nullptr) {
            TakeRoot(new CUI_View(UI_RECT{0, 0, 10, 10}, UI_UV{}, "DungeonRoot"),
                     "InfiniteDungen_Container", kContainerWindow);
        }
    }
};

// Runs the container inside a real UI manager with a script written for the test. The player is
// the member own_, whose motionLock the tests set by hand: 0 alive, 1 dying, 2 dead, and 3 once a
// revive by item or rebirth is under way.
class LevelAndDeathTest : public view_test::ContainerTest {
protected:
    static constexpr const char* kScript = "data/Script/LevelAndDeath/LevelAndDeath.xml";

    void SetUp() override {
        ContainerTest::SetUp();
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        // The script has to be written before the archive is mounted, and its path set before
        // AddContainer, after which the root view must already exist.
        dir_.Write(kScript, velmor::test::LevelAndDeathScript().Xml());
        ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
        mounted_ = true;
        auto* made = new CUI_LevelAndDeathContatiner();
        made->SetScriptPath(kScript);
        view_ = static_cast<CUI_LevelAndDeathContatiner*>(Manager().AddContainer(made));
        ASSERT_NE(view_->RootView(), nullptr);
        own_.motionLock = 2;
        g_WorldMgr.myCharacter = &own_;
    }
    void TearDown() override {
        // own_ dies with the fixture, so the world must drop its pointer to it first.
        g_WorldMgr.myCharacter = nullptr;
        UI_Manager::DestroyInstance();
        harness_.reset();
        ContainerTest::TearDown();
    }

    template <typename View = CUI_View>
    View* Find(const char* name) {
        // Gives null when the name is unknown or the view has another type. The helpers below use
        // the result unchecked, so their names must exist in the script.
        return dynamic_cast<View*>(view_->RootView()->FindView(name));
    }
    bool Shown(const char* name) { return Find(name)->m_bVisible != 0; }
    std::string Text(const char* name) { return Find<CUI_TextView>(name)->GetText(); }
    std::string Caption(const char* name) {
        const char* text = Find<CUI_Button>(name)->Text();
        return text != nullptr ? text : "";
    }
    // Frames of the given length through the container's own input.
    void Frames(int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the input call, so each call sees the full ms as elapsed
            // time.
            harness_->clock.Advance(ms);
            view_->ProcessInput(0);
        }
    }
    void Click(const char* button) {
        CUI_View* view = Find(button);
        // Calls the listener directly, with no hit test or visibility check, so a test can also
        // click a button that is hidden.
        view->MouseListener()->OnClick(view);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // Taking the requests empties the record, so each call returns just what was sent since
        // the one before.
        for (const auto& record : harness_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    CUI_LevelAndDeathContatiner* view_ = nullptr;
    CCharacter own_;
};

TEST_F(LevelAndDeathTest, BindStylesTheLevelUpMessageAndStartsHidden) {
    const CUI_View* background = Find("LevelUpMessageBackground");
    EXPECT_EQ(background->m_bNineSlice, 1);
    EXPECT_EQ(background->m_Area.width, Find("LevelUpMessage_Text")->m_Area.width + 100);
    EXPECT_EQ(background->m_Area.height, 60);
    EXPECT_EQ(Caption("DeathView_Btn_1"), Msg(12004));
    EXPECT_EQ(Caption("DeathView_Btn_2"), Msg(12005));
    EXPECT_EQ(view_->Popup(), 0);
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(LevelAndDeathTest, TheWindowManagerOpensTheDeathViewOnceThePlayerLiesDead) {
    CWindowManager manager;
    manager.DeleteWindow(WindowClass::Notice);
    own_.motionLock = 1;
    EXPECT_EQ(manager.UpdateDeathPrompt(), 0) << "dying is not dead yet";
    EXPECT_EQ(view_->m_bVisible, 0);
    own_.motionLock = 2;
    // The return value is 1 only for the call that opens the view; the manager picks kind 1 here.
    EXPECT_EQ(manager.UpdateDeathPrompt(), 1);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_EQ(view_->Popup(), CUI_LevelAndDeathContatiner::kPopupDeath);
    EXPECT_EQ(view_->DeathKind(), 1);
    EXPECT_TRUE(Shown("DeathView"));
    EXPECT_EQ(manager.UpdateDeathPrompt(), 0) << "opened once";
}

TEST_F(LevelAndDeathTest, LevelUpShowsTheLevelForThreeSecondsOverAnOpenDeathView) {
    view_->ShowDeath(1);
    view_->ShowLevelUp(7);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_TRUE(Shown("LevelUpView"));
    EXPECT_FALSE(Shown("DeathView"));
    EXPECT_EQ(Text("Level_Text"), "7");
    EXPECT_EQ(view_->DeathKind(), 1) << "the death kind stays stored";

    // The limit is 3000 ms: at 2999 the message still shows, and one more millisecond hides the
    // whole container rather than bringing the death view back.
    Frames(1, 2999);
    EXPECT_EQ(view_->m_bVisible, 1);
    Frames(1, 1);
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(LevelAndDeathTest, EachDeathKindShowsItsTextButtonsAndCountdown) {
    struct Row {
        int kind;
        int text;
        int button1;       // 0 hidden
        int button2;       // 0 hidden
        std::string line;  // empty: the line is hidden
    };
    // Kind 7 is the question before an item revive and has no countdown; kind 8 is the wait after
    // a rebirth request, with no buttons and 30 seconds instead of 180. A button2 of -1 means the
    // kind doesn't touch that button.
    const Row rows[] = {
        {1, 10067, 12004, 0, "180 " + Msg(10003)},
        {2, 10066, 12004, 0, "180 " + Msg(10003)},
        {3, 10118, 12004, 0, "180 " + Msg(10003)},
        {4, 800, 12031, 0, "180 " + Msg(10003)},
        {5, 800, 12004, 12091, "180 " + Msg(10003)},
        {6, 10067, 12004, 12091, "180 " + Msg(10003)},
        {7, 809, 810, -1, ""},
        {8, 10068, 0, 0, "30 " + Msg(10003)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Starting from both buttons shown makes a hidden button prove that the row's kind hid it,
        // and gives kind 7 a visible button 2 to leave alone.
        view_->ShowDeath(6);  // both buttons shown before
        view_->ShowDeath(row.kind);
        EXPECT_EQ(view_->Popup(), 2);
        EXPECT_TRUE(Shown("DeathView"));
        EXPECT_FALSE(Shown("LevelUpView"));
        EXPECT_EQ(Text("DeathView_Text"), Msg(row.text));
        EXPECT_EQ(Shown("DeathView_Btn_1"), row.button1 != 0);
        if (row.button1 != 0) {
            EXPECT_EQ(Caption("DeathView_Btn_1"), Msg(row.button1));
        }
        // Checked first because -1 is also unequal to 0 and would otherwise be looked up as a
        // message id.
        if (row.button2 == -1) {
            EXPECT_TRUE(Shown("DeathView_Btn_2")) << "kind 7 leaves button 2 as it was";
        } else {
            EXPECT_EQ(Shown("DeathView_Btn_2"), row.button2 != 0);
            if (row.button2 != 0) {
                EXPECT_EQ(Caption("DeathView_Btn_2"), Msg(row.button2));
            }
        }
        EXPECT_EQ(Shown("DeathViewTime_Text"), !row.line.empty());
        if (!row.line.empty()) {
            EXPECT_EQ(Text("DeathViewTime_Text"), row.line);
        }
    }
}

TEST_F(LevelAndDeathTest, CountdownStepsOncePerSecondOfFramesAndStopsAtZero) {
    view_->ShowDeath(8);
    Frames(4, 200);
    EXPECT_EQ(Text("DeathViewTime_Text"), "30 " + Msg(10003)) << "800 ms: no step yet";
    // The fifth frame brings the total to 1000 ms, which takes one second off. The stepped number
    // is padded to three places, unlike the first text, hence the leading space.
    Frames(1, 200);
    EXPECT_EQ(Text("DeathViewTime_Text"), " 29 " + Msg(10003));
    // 200 frames of 200 ms are 40 seconds, more than the 29 left, so this shows that the count
    // holds at 0 and doesn't go negative.
    Frames(5 * 40, 200);
    EXPECT_EQ(Text("DeathViewTime_Text"), "  0 " + Msg(10003));
    EXPECT_EQ(view_->m_bVisible, 1) << "nothing happens at zero";

    own_.motionLock = 0;  // alive again
    Frames(1, 200);
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(LevelAndDeathTest, ButtonOneOfTheSimpleKindsRevivesHere) {
    for (int kind : {1, 2, 3, 6}) {
        SCOPED_TRACE(kind);
        // Set again for each kind so that every pass starts from a dead player.
        own_.motionLock = 2;
        view_->ShowDeath(kind);
        Click("DeathView_Btn_1");
        // The last byte names the choice: 02 revives here, 03 asks for a rebirth and 04 uses the
        // item. Reviving here leaves motionLock at 2, while the other two set it to 3.
        EXPECT_THAT(Sent(), ElementsAre("530502"));
        EXPECT_EQ(own_.motionLock, 2);
        EXPECT_EQ(view_->m_bVisible, 0);
    }
}

TEST_F(LevelAndDeathTest, ItemReviveAsksFirstUnlessTheModeOrOptionSkipsTheQuestion) {
    view_->ShowDeath(4);
    Click("DeathView_Btn_1");
    // The first click sends nothing; it swaps the view to the question, kind 7, and already sets
    // motionLock to 3. Only the second click, on the same button, sends the request.
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(view_->DeathKind(), 7);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_EQ(own_.motionLock, 3);
    Click("DeathView_Btn_1");
    EXPECT_THAT(Sent(), ElementsAre("530504"));

    own_.motionLock = 2;
    // In mode 3 the question is skipped, so a single click sends the request and closes the view.
    g_GameData.m_Mode = 3;
    view_->ShowDeath(5);
    Click("DeathView_Btn_1");
    EXPECT_THAT(Sent(), ElementsAre("530504"));
    EXPECT_EQ(own_.motionLock, 3);
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(LevelAndDeathTest, RebirthWaitsAndOnlyKindsFiveAndSixOfferIt) {
    view_->ShowDeath(5);
    Click("DeathView_Btn_2");
    EXPECT_THAT(Sent(), ElementsAre("530503"));
    EXPECT_EQ(own_.motionLock, 3);
    // The view stays open as the 30-second wait instead of closing as it does after the other
    // requests.
    EXPECT_EQ(view_->DeathKind(), 8);
    EXPECT_EQ(view_->m_bVisible, 1);

    own_.motionLock = 2;
    // Kind 1 hides button 2, but the direct click still reaches its handler, which must send
    // nothing and leave the lock at 2; the view closes all the same.
    view_->ShowDeath(1);
    Click("DeathView_Btn_2");
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(own_.motionLock, 2);
    EXPECT_EQ(view_->m_bVisible, 0);
}

TEST_F(LevelAndDeathTest, TheRebirthButtonLeftOnTheItemsQuestionStillAsksForTheRebirth) {
    view_->ShowDeath(5);
    Click("DeathView_Btn_1");
    ASSERT_EQ(view_->DeathKind(), 7);
    ASSERT_TRUE(Shown("DeathView_Btn_2")) << "kind 5's rebirth button stays on the question";
    // The handler has to accept kind 7 as well as 5 and 6, since the question can inherit a
    // visible rebirth button.
    Click("DeathView_Btn_2");
    EXPECT_THAT(Sent(), ElementsAre("530503"));
    EXPECT_EQ(own_.motionLock, 3);
    EXPECT_EQ(view_->DeathKind(), 8);
    EXPECT_EQ(view_->m_bVisible, 1) << "the waiting view follows, not an empty screen";
}

TEST_F(LevelAndDeathTest, InsideTheInfiniteDungeonTheDungeonWindowTakesTheRevive) {
    auto* dungeon = static_cast<FakeDungeon*>(Manager().AddContainer(new FakeDungeon()));
    // Adding the container sends this request at once; reading it here also clears it, so the
    // empty check below covers only the revive click.
    EXPECT_THAT(Sent(), ElementsAre("3402")) << "the dungeon asks for its gates when bound";
    dungeon->OnEntered();
    view_->ShowDeath(6);
    Click("DeathView_Btn_2");
    EXPECT_THAT(Sent(), IsEmpty());
    // The dungeon window holds the choice as 3, the same number that ends the direct rebirth
    // request 530503.
    EXPECT_EQ(dungeon->PendingRevive(), 3);

    // After the reset the player no longer counts as inside, so the revive goes straight to the
    // server again.
    dungeon->ResetState(true);
    view_->ShowDeath(1);
    Click("DeathView_Btn_1");
    EXPECT_THAT(Sent(), ElementsAre("530502"));
}

TEST_F(LevelAndDeathTest, TheLevelUpAnswerReachesTheViewThroughTheInstalledHook) {
    InstallProgramHooks();
    // The hook is callable only once installed, and it is given just the level, so it has to find
    // the view by itself.
    ASSERT_TRUE(GetActionWindowHooks().showLevelUp);
    GetActionWindowHooks().showLevelUp(12);
    ResetProgramHooks();
    EXPECT_EQ(view_->Popup(), 1);
    EXPECT_EQ(Text("Level_Text"), "12");
}

}  // namespace
