/*
 * Checks containers in two ways: some are loaded, shown, given input and drawn by direct calls,
 * others are registered with the manager, which runs them frame by frame. The test containers'
 * hooks write to one shared log, with the visibility flag as it stood at the time, so the order of
 * entries shows the order of steps inside SetVisible(). Tests that add windows make a scene
 * current first, because windows go into its layers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_scene_container.h"

namespace view_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ViewContainerTest : public ContainerTest {};

TEST_F(ViewContainerTest, VisibilityHooksRunBeforeTheFlagAndActivationOnlyOnce) {
    EnterScene("scene");
    TestContainer* win = AddWindow("win");
    // A new window is visible but not active, so hiding it runs the hide hook and has nothing to
    // deactivate.
    win->SetVisible(0);  // never shown: hidden without a deactivation
    EXPECT_EQ(log_.back(), "win hide 1");
    log_.clear();

    // The show hook still sees 0, then the flag is set and the activation follows. The second call
    // finds nothing to change and logs nothing.
    win->SetVisible(1);
    win->SetVisible(1);  // visible and active already
    EXPECT_THAT(log_, ElementsAre("win show 0", "win activate"));
    EXPECT_EQ(win->m_bActive, 1);

    log_.clear();
    win->SetVisible(0);
    win->SetVisible(0);
    EXPECT_THAT(log_, ElementsAre("win hide 1", "win deactivate"));
    EXPECT_EQ(win->m_bVisible, 0);
    EXPECT_EQ(win->m_bActive, 0);
}

TEST_F(ViewContainerTest, ShowingAVisibleWindowStillBringsItToTheFrontAndPlacesItsViews) {
    EnterScene("scene");
    TestContainer* a = AddWindow("a");
    AddWindow("b");
    a->SetVisible(1);  // visible from the start: no show hook, but an activation
    // The raised window moves to the end of the layer's list.
    EXPECT_THAT(LayerZero(), ElementsAre("b", "a"));
    a->RootView()->m_Area.x = 40;
    // Showing it again updates the absolute position at once, without a frame in between, and does
    // not activate it a second time.
    a->SetVisible(1);
    EXPECT_EQ(a->RootView()->m_Absolute.x, 40.0f);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "a activate"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "a show 0"), 0);
}

TEST_F(ViewContainerTest, ScenesAndInteractionWindowsOnlyRunTheShowAndHideHooks) {
    // Neither container is given to the manager, so the loop calls Load() itself to build the
    // roots.
    TestContainer scene("scene", &log_, kContainerScene);
    TestContainer npc("npc", &log_, kContainerInteraction);
    for (TestContainer* c : {&scene, &npc}) {
        c->Load();
        c->SetVisible(0);
        c->SetVisible(1);
        EXPECT_EQ(c->m_bActive, 0);
    }
    EXPECT_THAT(log_, ElementsAre("scene load", "scene hide 1", "scene show 0", "npc load",
                                  "npc hide 1", "npc show 0"));
}

TEST_F(ViewContainerTest, HiddenOrBlockingContainersTakeNoInputAndHiddenOnesDrawNothing) {
    TestContainer win("win", &log_);
    win.Load();
    mouse_.Frame(50, 50);
    EXPECT_EQ(win.ProcessInput(0), 1);  // its root takes the mouse

    win.blocking_ = 1;
    EXPECT_EQ(win.ProcessInput(0), 0);
    win.m_bKeyPressEnable = 0;  // blocking counts only with key presses enabled
    EXPECT_EQ(win.ProcessInput(0), 1);

    win.m_bVisible = 0;
    // Set by hand, so that a hidden container that still passed input to its views would be
    // noticed.
    win.RootView()->m_nMouseState = kMouseOver;
    EXPECT_EQ(win.ProcessInput(0), 0);
    EXPECT_EQ(win.Draw(Manager().Renderer2D()), 0);
    EXPECT_EQ(win.RootView()->m_nMouseState, kMouseOver);  // its views keep their state
    Mark();
    win.m_bVisible = 1;
    EXPECT_EQ(win.Draw(Manager().Renderer2D()), 1);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(ViewContainerTest, PathsAndNamesAreCutAt255Characters) {
    CUI_ViewContainer c;
    EXPECT_STREQ(c.ScriptPath(), "");
    EXPECT_STREQ(c.Name(), "");
    // Of 300 characters the first 255 are kept. A null name then clears the one already set.
    const std::string longText(300, 'x');
    c.SetScriptPath(longText.c_str());
    c.SetName(longText.c_str());
    EXPECT_EQ(std::string(c.ScriptPath()), std::string(255, 'x'));
    EXPECT_EQ(std::string(c.Name()), std::string(255, 'x'));
    c.SetName(nullptr);
    EXPECT_STREQ(c.Name(), "");
}

// ---- The root scene ----

TEST_F(ViewContainerTest, RootSceneFillsTheScreenAndTakesNothingItself) {
    // The screen size is set before the scene exists; its root should take exactly this size once
    // the two frames below have finished the switch.
    g_nScreenWidth = 1280;
    g_nScreenHeight = 1024;
    auto* root = new CUI_VelmorUISceneContainer();
    Manager().ChangeScene(root);
    EXPECT_STREQ(root->Name(), "VelmorUISceneContainer");
    EXPECT_EQ(root->m_nMode, kContainerScene);
    EXPECT_EQ(root->m_bKeyPressEnable, 0);
    ASSERT_NE(root->RootView(), nullptr);
    EXPECT_EQ(root->RootView()->m_pContainer, root);
    EXPECT_EQ(root->RootView()->m_bEmpty, 1);
    EXPECT_EQ(root->RootView()->m_bTakesInput, 0);

    Frame(-1, -1);
    Frame(-1, -1);
    EXPECT_EQ(root->RootView()->m_Area, Rect(0, 0, 1280, 1024));

    Mark();
    EXPECT_EQ(Frame(600, 500, kButtonPressed), 0);  // empty screen space
    EXPECT_EQ(Frame(600, 500, kButtonReleased), 0);
    EXPECT_TRUE(Draws().empty());  // the screen draws nothing

    TestContainer* win = AddWindow("win");
    win->SetVisible(1);
    // The window covers 0 to 100 on both axes, so this press lands on it and not on the empty
    // scene.
    EXPECT_EQ(Frame(50, 50, kButtonPressed), 1);  // through a registered container

    // The new scene has the same name as the current one, so no switch is started and the scene
    // count stays at one.
    Manager().ChangeScene(new CUI_VelmorUISceneContainer());  // a second time: nothing
    EXPECT_EQ(Manager().Scenes().size(), 1u);
    EXPECT_EQ(Manager().SwitchPending(), 0);
}

}  // namespace
}  // namespace view_test
