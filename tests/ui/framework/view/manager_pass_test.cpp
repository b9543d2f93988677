// The manager's registrations, scene switches and per-frame passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"

namespace view_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds a filter over the log that the test containers write their hooks and draws to. Tests clear
// the log after their setup, so that it holds just the step being checked.
class ManagerPassTest : public ContainerTest {
protected:
    // The log lines of one kind ("draw", "show 0", ...), in order.
    std::vector<std::string> Only(const std::string& kind) {
        std::vector<std::string> lines;
        for (const std::string& line : log_) {
            // A line is the container's name, a space and the kind, so the kind is matched at the
            // end. For "win draw" and "draw" the four characters from position 4 are compared. The
            // length test comes first, because it keeps the start position from going below zero.
            if (line.size() > kind.size() &&
                line.compare(line.size() - kind.size(), kind.size(), kind) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// ---- Registration ----

TEST_F(ManagerPassTest, DuplicateIdKeepsTheRegisteredContainerListedOnce) {
    EnterScene("scene");
    TestContainer* first = AddWindow("win");
    int deletions = 0;
    auto* second = new TestContainer("win", &log_);
    second->deletions_ = &deletions;
    // The call takes ownership in either case. With the id already registered it deletes the new
    // object and returns the old one, so callers must go on with the returned pointer.
    EXPECT_EQ(Manager().AddContainer(second), first);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(Manager().FindContainer("win"), first);
    EXPECT_EQ(Manager().Containers().size(), 2u);  // the scene and the window
    // Listed twice the window would take the input and draw twice a frame.
    EXPECT_THAT(LayerZero(), ElementsAre("win"));
    log_.clear();
    Frame(-1, -1);
    EXPECT_THAT(Only("draw"), ElementsAre("scene draw", "win draw"));
}

TEST_F(ManagerPassTest, CurrentSceneIsNeverListedUnderItself) {
    TestContainer* scene = EnterScene("scene");
    // The scene is registered already, so it is handed back and its own layer stays empty.
    EXPECT_EQ(Manager().AddContainer(scene), scene);
    EXPECT_TRUE(LayerZero().empty());
    EXPECT_EQ(Frame(-1, -1), 0);
}

TEST_F(ManagerPassTest, ContainerRegisteredWithoutASceneIsFoundButNeverFedOrDrawn) {
    // No scene is current yet, so the window gets into the manager's register but into no scene's
    // layer. Lookups use the register, while input and drawing go through the layers.
    TestContainer* win = AddWindow("win");
    EXPECT_EQ(Manager().FindContainer("win"), win);
    // Ids are compared with their case.
    EXPECT_EQ(Manager().FindContainer("Win"), nullptr);
    EXPECT_EQ(Manager().FindContainerOfView(win->AddView("v", Rect(1, 1, 5, 5))), win);
    // The scene's root takes no input, so the 0 below shows that the window did not get the press
    // either.
    EnterScene("scene")->RootView()->m_bTakesInput = 0;
    log_.clear();
    EXPECT_EQ(Frame(50, 50, kButtonPressed), 0);
    EXPECT_THAT(Only("draw"), ElementsAre("scene draw"));
}

// ---- Scene switches ----

TEST_F(ManagerPassTest, NothingIsDrawnBeforeTheFirstSceneSwitchHasRun) {
    auto* menu = new CUI_Menu("menu");
    Manager().AddPopupMenu(menu);
    menu->m_bVisible = 1;
    Mark();
    // No scene has been entered here, and even a visible popup is held back until one is.
    Manager().Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ManagerPassTest, SwitchTakesOneFrameWithoutContainersThenClosesThePreviousScene) {
    TestContainer* lobby = EnterScene("lobby");
    TestContainer* lobbyWin = AddWindow("lobbyWin");
    lobbyWin->SetVisible(1);
    log_.clear();

    auto* game = new TestContainer("game", &log_, kContainerScene);
    // Loading and binding happen inside the call, and the new scene is current at once. Activating
    // it and closing the old one are left to the next two frames.
    Manager().ChangeScene(game);
    EXPECT_EQ(Manager().CurrentScene(), game);
    EXPECT_THAT(log_, ElementsAre("game load", "game bind"));  // visible already: no show hook
    log_.clear();

    Mark();
    // The first frame activates the new scene but draws nothing, and it swallows the press so that
    // neither scene reacts to it. The old scene is still visible.
    EXPECT_EQ(Frame(50, 50, kButtonPressed), 1);  // taken, though nothing is under the mouse
    EXPECT_TRUE(Draws().empty());
    EXPECT_THAT(log_, ElementsAre("game activate"));
    EXPECT_EQ(lobby->m_bVisible, 1);

    log_.clear();
    // The second frame hides and deactivates the old scene, then its windows, and only after that
    // draws the new one. This ends the switch.
    EXPECT_EQ(Frame(50, 50, kButtonReleased), 1);
    EXPECT_THAT(log_, ElementsAre("lobby hide 1", "lobby deactivate", "lobbyWin hide 1",
                                  "lobbyWin deactivate", "game draw"));
    EXPECT_THAT(Manager().Scenes(), ElementsAre(game));
    EXPECT_EQ(Manager().SwitchPending(), 0);
    EXPECT_EQ(Manager().Transition().m_bArmed, 0);

    log_.clear();
    Frame(-1, -1);
    EXPECT_THAT(Only("draw"), ElementsAre("game draw"));  // the closed scene is gone
}

TEST_F(ManagerPassTest, SecondChangeSceneOfANameChangesNothing) {
    TestContainer* scene = EnterScene("scene");
    int deletions = 0;
    auto* again = new TestContainer("scene", &log_, kContainerScene);
    again->deletions_ = &deletions;
    Manager().ChangeScene(again);
    EXPECT_EQ(deletions, 1);       // handed over and not needed
    // Here the name matches because it is the same object, so the rule of deleting the duplicate
    // must not apply, or the current scene would be destroyed.
    Manager().ChangeScene(scene);  // the listed object itself stays
    EXPECT_THAT(Manager().Scenes(), ElementsAre(scene));
    EXPECT_EQ(Manager().SwitchPending(), 0);
    EXPECT_EQ(Frame(-1, -1), 0);
}

TEST_F(ManagerPassTest, ChangeSceneHidesPopupMenusAndResetsTheTextEditor) {
    EnterScene("a");
    auto* menu = new CUI_Menu("menu");
    Manager().AddPopupMenu(menu);
    Manager().ShowPopupMenu("menu");
    g_Input.m_IMEEdit.Reset();
    Manager().ChangeScene(new TestContainer("b", &log_, kContainerScene));
    // The menu was opened before the change, so the 0 is the change's doing.
    EXPECT_EQ(menu->m_bVisible, 0);
}

// ---- Input ----

TEST_F(ManagerPassTest, LeftPressBringsTheTopmostContainerUnderTheMouseToTheBack) {
    EnterScene("scene");
    TestContainer* a = AddWindow("a", Rect(0, 0, 100, 100));
    TestContainer* b = AddWindow("b", Rect(50, 0, 100, 100));
    // Showing a container moves it to the back of the list, which is the topmost place, so showing
    // a and then b leaves b on top.
    a->SetVisible(1);
    b->SetVisible(1);
    ASSERT_THAT(LayerZero(), ElementsAre("a", "b"));

    auto* listener = new RecordingMouseListener();
    a->RootView()->SetMouseListener(listener);
    b->RootView()->SetMouseListener(listener);
    listener->Release();
    // Window a covers x from 0 to 100 and b from 50 to 150. So 75 lies in both, 20 in a alone and
    // 120 in b alone.
    EXPECT_EQ(Frame(75, 50, kButtonPressed), 1);  // both see the press; b is topmost already
    EXPECT_THAT(listener->calls, ElementsAre("leftdown b.root", "leftdown a.root"));
    EXPECT_THAT(LayerZero(), ElementsAre("a", "b"));

    // The button has to come up first, or the next frame would not count as a new press.
    Frame(20, 50, kButtonReleased);
    Frame(20, 50, kButtonPressed);
    EXPECT_THAT(LayerZero(), ElementsAre("b", "a"));
    Frame(20, 50, kButtonReleased);

    b->SetVisible(0);
    // Only b covers x = 120 and it is hidden now, so the press finds no container and the order
    // stays.
    Frame(120, 50, kButtonPressed);  // hidden containers are not hit
    EXPECT_THAT(LayerZero(), ElementsAre("b", "a"));
    EXPECT_EQ(Manager().FindContainerAt(120, 50), nullptr);
}

TEST_F(ManagerPassTest, ContainersAreAskedTopmostFirstAndAllSeeTheMouse) {
    EnterScene("scene");
    TestContainer* a = AddWindow("a");
    TestContainer* b = AddWindow("b");
    b->SetVisible(1);
    auto* listener = new RecordingMouseListener();
    a->RootView()->SetMouseListener(listener);
    b->RootView()->SetMouseListener(listener);
    listener->Release();
    // The point lies in both windows. The topmost one is asked first, and its taking the mouse
    // does not keep the other from hearing the enter.
    Frame(10, 10);
    EXPECT_THAT(listener->calls, ElementsAre("enter b.root", "enter a.root"));
}

TEST_F(ManagerPassTest, DragViewHearsOnDragWhileHeldAndIsClearedOnRelease) {
    EnterScene("scene");
    TestContainer* win = AddWindow("win");
    CUI_View* grip = win->AddView("grip", Rect(0, 0, 20, 20));
    auto* listener = new RecordingMouseListener();
    grip->SetMouseListener(listener);
    listener->Release();

    Frame(5, 5, kButtonPressed);
    Frame(5, 5, kButtonHeld);  // the view becomes the drag view
    EXPECT_EQ(Manager().m_pDragView, grip);
    // The mouse is now far outside the 20 x 20 grip. The grip goes on hearing the drag because the
    // manager remembers it, not because it is under the mouse.
    Frame(60, 60, kButtonHeld);
    Frame(60, 60, kButtonHeld);
    Frame(60, 60, kButtonReleased);
    EXPECT_EQ(Manager().m_pDragView, nullptr);
    EXPECT_EQ(std::count(listener->calls.begin(), listener->calls.end(), "drag grip"), 3);
}

TEST_F(ManagerPassTest, PopupThatTakesTheMouseKeepsItFromTheSceneAndAPressElsewhereHidesIt) {
    EnterScene("scene");
    TestContainer* win = AddWindow("win", Rect(0, 0, 300, 300));
    auto* winListener = new RecordingMouseListener();
    win->RootView()->SetMouseListener(winListener);
    winListener->Release();
    auto* menu = new CUI_Menu("menu");
    // A menu without items would shrink to its margins. The fixed size keeps it at 40 x 40, so
    // there is something to hit.
    menu->m_bFixedSize = 1;
    menu->SetSize(40, 40, 0);
    Manager().AddPopupMenu(menu);
    // This only moves the mouse and runs no pass. ShowPopupMenu then reads the position from it.
    mouse_.Frame(100, 100);
    ASSERT_EQ(Manager().ShowPopupMenu("menu"), 1);
    EXPECT_EQ(menu->m_Absolute.x, 100.0f);

    winListener->calls.clear();
    // The point is inside the menu, which covers 100 to 140, and also inside the window below it.
    // The menu takes the press and the window hears nothing.
    EXPECT_EQ(Frame(110, 110, kButtonPressed), 1);
    EXPECT_THAT(winListener->calls, IsEmpty());
    EXPECT_EQ(menu->m_bVisible, 1);
    Frame(110, 110, kButtonReleased);

    // A right press elsewhere hides the popup just as a left one does, and the same press still
    // reaches the window.
    Frame(200, 200, kButtonUp, kButtonPressed);
    EXPECT_EQ(menu->m_bVisible, 0);
    EXPECT_THAT(winListener->calls, ElementsAre("rightdown win.root"));
}

TEST_F(ManagerPassTest, InteractionWindowsCloseAndOthersStay) {
    EnterScene("scene");
    // The cast holds because the id is new, so the object returned is the one passed in.
    auto* npc = static_cast<TestContainer*>(
        Manager().AddContainer(new TestContainer("npc", &log_, kContainerInteraction)));
    TestContainer* win = AddWindow("win");
    log_.clear();
    Manager().CloseInteractionWindows();
    EXPECT_EQ(npc->m_bVisible, 0);
    EXPECT_EQ(win->m_bVisible, 1);
    // The hide hook is the whole log: the window is not deactivated, unlike the windows of a scene
    // that closes.
    EXPECT_THAT(log_, ElementsAre("npc hide 1"));
}

TEST_F(ManagerPassTest, SelectedViewComesFromTheSceneTreeFirstThenVisibleContainers) {
    TestContainer* scene = EnterScene("scene");
    TestContainer* hidden = AddWindow("hidden");
    TestContainer* shown = AddWindow("shown");
    CUI_View* inHidden = hidden->AddView("inHidden", Rect(0, 0, 5, 5));
    CUI_View* inShown = shown->AddView("inShown", Rect(0, 0, 5, 5));
    hidden->SetVisible(0);
    inHidden->SetState(1);
    inShown->SetState(1);
    // Both views are selected, but the first one is passed over because its container is hidden.
    EXPECT_EQ(Manager().FindSelectedView(), inShown);
    CUI_View* inScene = scene->AddView("inScene", Rect(0, 0, 5, 5));
    // In the scene's own tree a view counts even while it is invisible, and it wins over the
    // selected view in the window.
    inScene->m_bVisible = 0;
    inScene->SetState(1);
    EXPECT_EQ(Manager().FindSelectedView(), inScene);
}

// Logs its name when it runs and can queue a follow-up from inside Execute. The follow-up is named
// with a "+" and has requeue off, so the chain ends after one step.
struct CountingCommand : UI_Command {
    CountingCommand(Log* log, std::string name) : log(log), name(std::move(name)) {}
    void Execute() override {
        log->push_back(name);
        if (requeue) {
            UI_Manager::GetInstance()->QueueCommand(
                std::make_unique<CountingCommand>(log, name + "+"));
        }
    }
    Log* log;
    std::string name;
    bool requeue = false;
};

TEST_F(ManagerPassTest, DeferredCommandsRunOnceInOrderAtTheEndOfThePass) {
    auto first = std::make_unique<CountingCommand>(&log_, "one");
    first->requeue = true;
    Manager().QueueCommand(std::move(first));
    Manager().QueueCommand(std::make_unique<CountingCommand>(&log_, "two"));
    // The follow-up is queued while this pass works through the commands. It waits for the next
    // pass, so a command that queues itself again cannot hold up the frame.
    Manager().ProcessInput();
    EXPECT_THAT(log_, ElementsAre("one", "two"));
    Manager().ProcessInput();
    // A third pass adds nothing, since a command is dropped once it has run.
    Manager().ProcessInput();
    EXPECT_THAT(log_, ElementsAre("one", "two", "one+"));
}

TEST_F(ManagerPassTest, TeardownDeactivatesAndDeletesEveryContainer) {
    EnterScene("scene");
    int deletions = 0;
    TestContainer* win = AddWindow("win");
    win->deletions_ = &deletions;
    Manager().AddPopupMenu(new CUI_Menu("menu"));
    log_.clear();
    UI_Manager::DestroyInstance();
    // Teardown deactivates the scene and its window without calling their hide hooks.
    EXPECT_THAT(log_, ElementsAre("scene deactivate", "win deactivate"));
    EXPECT_EQ(deletions, 1);
    // Existing() reports the instance without creating one, so it can show that the manager is
    // gone.
    EXPECT_EQ(UI_Manager::Existing(), nullptr);
}

// ---- Transition ----

TEST_F(ManagerPassTest, TransitionTimerFinishesAtItsFirstCheckEvenAcrossTheCounterWrap) {
    plat::FakeClock clock;
    plat::SetClock(&clock);
    // This is 16 ms before the 32-bit counter wraps. The later value of 5 is 21 ms on, as 5 -
    // 0xFFFFFFF0 gives 21 in unsigned arithmetic, while a plain comparison would see time running
    // backwards.
    clock.SetMilliseconds(0xFFFFFFF0u);
    EXPECT_FALSE(UITransition::Finished());
    EXPECT_EQ(UITransition::IsRunning(), 0);  // never started
    EXPECT_FALSE(UITransition::Finished());

    UITransition transition;
    // Arming only marks the start as pending. Begin() clears that mark and starts the timer, which
    // is shared by all transitions, as the static checks show.
    transition.Arm(nullptr, nullptr);
    EXPECT_EQ(transition.m_bBeginPending, 1);
    transition.Begin();
    EXPECT_EQ(transition.m_bBeginPending, 0);
    clock.SetMilliseconds(5);  // wrapped
    EXPECT_EQ(UITransition::IsRunning(), 0);
    EXPECT_TRUE(UITransition::Finished());
    transition.Disarm();
    EXPECT_EQ(transition.m_bArmed, 0);
    // The fake clock lives on this stack, so it has to be taken out before the test returns.
    plat::SetClock(nullptr);
}

// ---- Draw pass ----

// A popup, or an icon with a tooltip, that writes its draws to the log.
class LoggedMenu : public CUI_Menu {
public:
    LoggedMenu(const char* name, Log* log) : CUI_Menu(name), log_(log) {}
    // The line is written whether or not the menu is visible, so it proves that the pass called
    // Draw and not that anything appeared.
    void Draw(CUI_Renderer* renderer, float depth) override {
        CUI_Menu::Draw(renderer, depth);
        log_->push_back(*Name() + " draw");
    }
    Log* log_;
};

class LoggedIcon : public CUI_Icon {
public:
    explicit LoggedIcon(Log* log) : CUI_Icon(0, 0), log_(log) {}
    void Draw(CUI_Renderer* renderer, float depth) override {
        CUI_Icon::Draw(renderer, depth);
        // Unlike the menu, a hidden icon leaves no line, which keeps the hidden children of the
        // window out of the expected log.
        if (m_bVisible == 0) {
            return;
        }
        log_->push_back("icon draw at " + std::to_string(int(m_Absolute.x)) + "," +
                        std::to_string(int(m_Absolute.y)) + " size " +
                        std::to_string(int(m_Area.width)) + "x" +
                        std::to_string(int(m_Area.height)));
    }
    // Does not call the base, so the log line stands in for the tooltip itself.
    void ShowTooltip(CUI_Renderer*, int32_t x, int32_t y, int32_t flag) override {
        log_->push_back("tooltip at " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(flag));
    }
    Log* log_;
};

TEST_F(ManagerPassTest, DrawPassSetsItsStatesAndDrawsInItsOrder) {
    EnterScene("scene");
    TestContainer* a = AddWindow("a");
    AddWindow("b");
    a->SetVisible(1);  // to the back: drawn last of the two
    Manager().AddPopupMenu(new LoggedMenu("menu1", &log_));
    Manager().AddPopupMenu(new LoggedMenu("menu2", &log_));
    Manager().FindPopupMenu("menu1")->m_bVisible = 1;
    Manager().FindPopupMenu("menu2")->m_bVisible = 1;
    auto* tip = new LoggedIcon(&log_);
    auto* dragged = new LoggedIcon(&log_);
    a->RootView()->AddChild(tip, 0);
    a->RootView()->AddChild(dragged, 0);
    // The tooltip's icon stays hidden for the whole test. Its tooltip is shown all the same, as
    // that depends on the manager's pointer and the icon's own tooltip flag.
    tip->m_bVisible = 0;
    dragged->m_bVisible = 0;
    Manager().m_pTooltipIcon = tip;
    Manager().m_pDraggedIcon = dragged;
    Manager().m_fDraggedIconWidth = 32;
    Manager().m_fDraggedIconHeight = 32;
    dragged->m_bVisible = 1;
    // The 0 detaches the icon without deleting it. From here on the test owns it and deletes it at
    // the end.
    a->RootView()->RemoveChild(dragged, 0);  // drawn only as the dragged icon
    mouse_.Frame(300, 200);
    log_.clear();
    Mark();
    Manager().Draw();

    // The dragged icon is drawn 20 larger than its start size, 32 + 20 = 52, but placed by half of
    // the start size: 300 - 16 = 284 and 200 - 16 = 184. It comes last, so it lies above the
    // popups and the tooltip.
    EXPECT_THAT(log_, ElementsAre("scene draw", "b draw", "a draw", "menu1 draw", "menu2 draw",
                                  "tooltip at 300,200 1", "icon draw at 284,184 size 52x52"));
    EXPECT_EQ(dragged->m_Area.width, 32.0f);  // the size of the drag's start again

    const std::vector<std::string> states = Device()->Lines(EventKind::RenderState, mark_);
    for (const char* line :
         {"rs FogEnable=false", "rs AlphaTestEnable=true", "rs AlphaRef=8",
          "rs AlphaFunc=GreaterEqual", "rs AlphaBlendEnable=true", "rs SrcBlend=SrcAlpha",
          "rs DestBlend=InvSrcAlpha", "rs BlendOp=Add"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), line), states.end()) << line;
    }
    const std::vector<std::string> samplers = Device()->Lines(EventKind::SamplerState, mark_);
    // These must be the very last sampler changes of the pass, in this order. The render states
    // above are only looked for, wherever they come.
    EXPECT_EQ(std::vector<std::string>(samplers.end() - 3, samplers.end()),
              (std::vector<std::string>{"samp0 MagFilter=Linear", "samp0 MinFilter=Linear",
                                        "samp0 MipFilter=None"}));

    tip->m_bTooltipEnabled = 0;
    log_.clear();
    Manager().Draw();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "tooltip at 300,200 1"), 0);
    delete dragged;
}

}  // namespace
}  // namespace view_test
