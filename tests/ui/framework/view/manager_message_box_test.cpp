// The UI manager's shared message box: its listeners, how it holds the input and Escape.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/input/direct_input.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_message_box.h"

namespace view_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The DirectInput code of Escape, which doubles as its index in the 256-entry keyboard snapshots.
constexpr int kEscape = 0x01;

// On the 1000 x 800 screen a kind-1 box (290 x 172) sits at (355, 314); with OK and close its
// OK button is at local (57, 119).
constexpr int32_t kBoxX = 355;
// Both offsets centre the box: (1000 - 290) / 2 = 355 and (800 - 172) / 2 = 314.
constexpr int32_t kBoxY = 314;
// Ten pixels inside the button's top left corner, which puts the mouse at (422, 443) on the
// screen.
constexpr int32_t kOkX = kBoxX + 57 + 10;
constexpr int32_t kOkY = kBoxY + 119 + 10;

class ManagerMessageBoxTest : public ContainerTest {
protected:
    void TearDown() override {
        // The Escape test points this global at a keyboard on its own stack, which is gone by now,
        // so the pointer is cleared before the base teardown runs.
        g_Input.m_pKeyboard = nullptr;
        ContainerTest::TearDown();
    }
    CUI_MessageBox& Box() { return *Manager().GetMessageBox(); }
};

TEST_F(ManagerMessageBoxTest, ShownTwiceWithoutAListenerItReusesTheDefaultListeners) {
    Manager().ShowMessageBox(nullptr, 1, kMessageOkClose, "first");
    CUI_MessageOkListener* ok = Manager().DefaultOkListener();
    CUI_MessageCloseListener* close = Manager().DefaultCloseListener();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(close, nullptr);
    Manager().ShowMessageBox(nullptr, 1, kMessageOkClose, "second");
    EXPECT_EQ(Manager().DefaultOkListener(), ok);
    EXPECT_EQ(Manager().DefaultCloseListener(), close);
    EXPECT_EQ(Box().OkButton()->MouseListener(), ok);
    EXPECT_EQ(Box().CloseButton()->MouseListener(), close);
    EXPECT_EQ(ok->m_nRefCount, 2);  // the manager's and the button's
    EXPECT_EQ(close->m_nRefCount, 2);
    EXPECT_EQ(Box().m_bVisible, 1);

    // A dialog's own OK listener takes the OK button; the close button keeps the default.
    struct Answer : CUI_MessageOkListener {
        using CUI_MessageOkListener::CUI_MessageOkListener;
        void OnOk(CUI_View*) override { ++oks; }
        int oks = 0;
    };
    auto* answer = new Answer(&Box());
    Manager().ShowMessageBox(answer, 1, kMessageOkClose, "sure?");
    EXPECT_EQ(Box().OkButton()->MouseListener(), answer);
    EXPECT_EQ(Box().CloseButton()->MouseListener(), close);
    // The dialog's listener pushed the default off the button, so the count falls from 2 to the
    // manager's single reference.
    EXPECT_EQ(ok->m_nRefCount, 1);
    answer->Release();
}

TEST_F(ManagerMessageBoxTest, OkOfABoxOpenedWithoutAListenerOnlyClosesIt) {
    EnterScene("lobby");
    Manager().ShowMessageBox(nullptr, 1, kMessageOkClose, "note");
    Frame(kOkX, kOkY);
    // The press alone leaves the box open. It closes on the release, and that frame still counts
    // as taken.
    Frame(kOkX, kOkY, kButtonPressed);
    EXPECT_EQ(Box().m_bVisible, 1);
    EXPECT_EQ(Frame(kOkX, kOkY, kButtonReleased), 1);
    EXPECT_EQ(Box().m_bVisible, 0);
}

TEST_F(ManagerMessageBoxTest, OutsideTheGameAndLoadingScenesTheBoxHoldsTheInput) {
    const struct {
        const char* scene;
        bool blocks;
    } cases[] = {{"GameScene", false}, {"LobbyLoadingScene", false}, {"lobby", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        UI_Manager::DestroyInstance();
        // With a scene root that takes no input, a result of 1 over empty space comes from the
        // box.
        EnterScene(c.scene)->RootView()->m_bTakesInput = 0;
        TestContainer* win = AddWindow("win");
        auto* listener = new RecordingMouseListener();
        win->RootView()->SetMouseListener(listener);
        listener->Release();
        auto* menu = new CUI_Menu("menu");
        menu->m_bFixedSize = 1;
        menu->SetSize(40, 40, 0);
        Manager().AddPopupMenu(menu);
        // The popup opens at the mouse, so the 40 x 40 menu covers (700, 100) to (740, 140). The
        // press at (50, 50) misses it and the one at (710, 110) hits it.
        mouse_.Frame(700, 100);
        Manager().ShowPopupMenu("menu");
        Manager().ShowMessageBox(nullptr, 1, kMessageOkClose, "wait");

        EXPECT_EQ(Frame(50, 50, kButtonPressed), 1);
        // The frame returns 1 in each case, for the window or for the box, so the window's
        // listener has to tell which of them got the press.
        EXPECT_EQ(listener->calls.empty(), c.blocks);
        EXPECT_EQ(menu->m_bVisible, c.blocks ? 1 : 0);  // a press elsewhere closes it, unless held
        Frame(50, 50, kButtonReleased);

        // Shown again by hand, since the press outside has closed it in the scenes that do not
        // block.
        menu->m_bVisible = 1;
        Frame(710, 110, kButtonPressed);  // the popup still gets its clicks
        EXPECT_EQ(menu->m_nMouseState, kMouseLeftDown);
        Frame(710, 110, kButtonReleased);
        EXPECT_EQ(Frame(900, 700), c.blocks ? 1 : 0);  // empty space
        EXPECT_EQ(Box().m_bVisible, 1);
    }
}

TEST_F(ManagerMessageBoxTest, EscapeReleaseClosesTheBoxAndNobodyElseSeesIt) {
    SKeyboardDevice keyboard;
    keyboard.m_State[keyboard.m_nPrevious][kEscape] = plat::kKeyDownBit;  // up again this frame
    // Another key held down shows that the whole snapshot is wiped, not the Escape entry alone.
    keyboard.m_State[keyboard.m_nCurrent][30] = plat::kKeyDownBit;
    g_Input.m_pKeyboard = &keyboard;
    EnterScene("lobby");
    ASSERT_TRUE(IsKeyReleased(&keyboard, kEscape));

    Manager().ShowMessageBox(nullptr, 2, kMessageInput, "name?");
    // The mouse is outside the box, so it is the Escape release that closes it.
    EXPECT_EQ(Frame(-1, -1), 1);
    EXPECT_EQ(Box().m_bVisible, 0);
    EXPECT_EQ(Box().m_bSelected, 0);
    EXPECT_FALSE(IsKeyReleased(&keyboard, kEscape));
    for (const plat::KeyboardSnapshot& snapshot : keyboard.m_State) {
        EXPECT_EQ(std::count(snapshot.begin(), snapshot.end(), 0), 256);
    }

    keyboard.m_State[keyboard.m_nPrevious][kEscape] = plat::kKeyDownBit;
    EXPECT_EQ(Frame(-1, -1), 0);  // without the box the key is left alone
    EXPECT_TRUE(IsKeyReleased(&keyboard, kEscape));
}

TEST_F(ManagerMessageBoxTest, BoxIsDrawnLastEvenWhileAScenesSwitchHidesTheContainers) {
    // An empty root draws no quad of its own, which makes the window draw 0 and the box draw 1.
    EnterScene("lobby")->RootView()->m_bEmpty = 1;
    AddWindow("win");
    Manager().ShowMessageBox(nullptr, 1, kMessageOk, "last");
    Mark();
    Manager().Draw();
    std::vector<RecordedDraw> draws = Draws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].Position(0).x, -0.5f);         // the window first
    EXPECT_EQ(draws[1].Position(0).x, kBoxX - 0.5f);  // then the box's background

    // No input pass follows, so the switch is still pending and the containers are left out. The
    // box moves up to draw 0.
    Manager().ChangeScene(new TestContainer("next", &log_, kContainerScene));
    Mark();
    Manager().Draw();
    draws = Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].Position(0).x, kBoxX - 0.5f);
}

}  // namespace
}  // namespace view_test
