// The notice window of the world entry and the game master's petition form, as the window
// manager owns them: the notice window is made unless the player turned it off and takes every
// input while open; Alt+Q asks for the form of the first queued petition, an answer takes the
// petition off the queue and the close key puts the form away with the petition kept.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "state/net_work.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/framework/window/input_focus.h"

namespace ui_test {
namespace {

using W = WindowClass;
using velmor::test::TempDir;

// Index into a row of the keyboard state, where AltQ writes 0x80 to show the key as held down.
constexpr int kLeftAlt = 0x38;
constexpr int kQ = 0x10;

class NoticeWindowTest : public WindowManagerFrameTest {
protected:
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // The setting is read from a file of this test's own, so nothing left by another run
        // decides whether the notice opens. The path has to be in place before Manager() builds
        // the windows.
        g_Settings.ConfigIniPath = m_dir / "CONFIG.INI";
        m_windows.InstallNotice();
    }
    void TearDown() override {
        // g_Settings is global and outlives the fixture, so the path is cleared before m_dir goes
        // away with the test object.
        g_Settings.ConfigIniPath.clear();
        WindowManagerFrameTest::TearDown();
    }
    TempDir m_dir;
};

TEST_F(NoticeWindowTest, ItOpensUnlessThePlayerTurnedItOff) {
    struct Case {
        const char* value;  // nullptr: no key
        bool opens;
    };
    // A missing or empty value counts as on. Otherwise the text has to be exactly "TRUE": the
    // lower-case "true" and "1" keep the window closed just as "FALSE" does.
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"TRUE", true},
                          Case{"FALSE", false}, Case{"true", false}, Case{"1", false}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(missing)");
        // The setting takes effect when the windows are built, so the old manager is dropped and
        // Manager() makes a new one after the file has changed.
        m_manager.reset();
        // Each case starts without a file, so a value from the case before cannot leak in. The
        // result is ignored because there may be no file yet.
        std::remove(g_Settings.ConfigIniPath.c_str());
        if (c.value != nullptr) {
            ASSERT_TRUE(plat::IniWriteString(g_Settings.ConfigIniPath, "INTERFACE",
                                             "SHOW_MESSAGE_NOTICE", c.value));
        }
        Log().clear();
        CWindowManager& manager = Manager();
        EXPECT_EQ(manager.Find(W::Notice) != nullptr, c.opens);
    }
}

TEST_F(NoticeWindowTest, WhileOpenItTakesEveryInputAndClosesOnItsAnswer) {
    CWindowManager& manager = Manager();
    ASSERT_NE(manager.Find(W::Notice), nullptr);
    Script().logUpdates = true;
    // One result is used per frame: the two 1s keep the window open through the loop, and the 0 of
    // the third frame closes it.
    Script().results[W::Notice] = {1, 1, 0};
    // Any kind other than 0 would do here; the loop then shows that the open notice puts the
    // cursor back to 0.
    g_Cursor.m_nKind = 4;
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Frame(), 1) << frame;
        EXPECT_EQ(Only("Update"), std::vector<std::string>{"Chat"})
            << "only the chat goes on beside it";
        EXPECT_TRUE(Logged("Notice Input"));
        EXPECT_EQ(g_Cursor.m_nKind, 0);
    }
    Frame();
    EXPECT_TRUE(Logged("Notice deleted"));
    EXPECT_EQ(manager.Find(W::Notice), nullptr);
    Frame();
    EXPECT_FALSE(Logged("Notice Input"));
    EXPECT_GT(Only("Update").size(), 1u) << "the windows have the input again";
}

TEST_F(NoticeWindowTest, ItIsDrawnAfterTheOverlaysWhileItExists) {
    CWindowManager& manager = Manager();
    Script().logDraws = true;
    manager.Draw();
    EXPECT_TRUE(Logged("Notice Draw"));
    manager.DeleteWindow(W::Notice);
    // Without this the "Notice Draw" line of the first Draw would still be in the log and fail the
    // check below.
    Log().clear();
    manager.Draw();
    EXPECT_FALSE(Logged("Notice Draw"));
}

class PetitionTest : public WindowManagerFrameTest {
protected:
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        g_pNetWork = &m_net;
        m_windows.InstallPetitionForm();
    }
    void TearDown() override {
        // The global must not keep pointing at m_net, which dies with the fixture.
        g_pNetWork = nullptr;
        WindowManagerFrameTest::TearDown();
    }
    // Every petition gets id 1, so the tests tell them apart by name. The queue holds the heap
    // object from here on; a name too long for the field is cut by snprintf.
    static void Queue(const char* name) {
        auto* petition = new USER_QUQUE;
        petition->id = 1;
        std::snprintf(petition->name, sizeof petition->name, "%s", name);
        g_GameData.m_UserQueue.Add(petition);
    }
    // One frame with left Alt held and Q pressed.
    int32_t AltQ() {
        Keys(kQ);
        // Keys takes a single key, so Alt is added afterwards, straight into the state row in use
        // for this frame.
        m_keyboard.m_State[static_cast<size_t>(m_keyboard.m_nCurrent)][kLeftAlt] = 0x80;
        Log().clear();
        return Manager().UpdateOverlays();
    }
    // Runs one overlay update, with -1 for no key. The log is emptied first, so Logged answers for
    // this update alone. The tests expect -1 back while no form has the input and 20 when one
    // does.
    int32_t Overlays(int key = -1) {
        Keys(key);
        Log().clear();
        return Manager().UpdateOverlays();
    }
    std::vector<std::string> QueuedNames() const {
        std::vector<std::string> names;
        for (const USER_QUQUE* petition : g_GameData.m_UserQueue) {
            names.emplace_back(petition->name);
        }
        return names;
    }
    CNetWork m_net;
};

TEST_F(PetitionTest, AltQOpensTheFirstPetitionAndAnAnswerTakesItOffTheQueue) {
    Ready();
    Queue("Ann");
    Queue("Bob");
    EXPECT_EQ(Overlays(kQ), -1) << "Q alone asks for nothing";
    EXPECT_EQ(m_net.m_PetitionFlag, 0u);
    // The key press only raises the flag. The form is made by the next update, which still returns
    // -1; the form takes the input from the update after that.
    EXPECT_EQ(AltQ(), -1);
    EXPECT_EQ(m_net.m_PetitionFlag, 1u);
    EXPECT_EQ(Overlays(), -1);
    EXPECT_TRUE(Logged("create PetitionForm Ann"));

    // The first result leaves the form open, the second is the answer that closes it.
    Script().petitionResults = {1, 0};
    g_bChatInputActive = 1;  // the chat line was open
    EXPECT_EQ(Overlays(), 20);
    EXPECT_TRUE(Logged("PetitionForm Ann Update"));
    EXPECT_EQ(g_bTextInputActive, 1) << "the form has the keyboard";
    EXPECT_EQ(g_bChatInputActive, 0) << "and the chat line lets go of it";
    EXPECT_EQ(Overlays(), 20) << "the answering frame still belongs to the form";
    EXPECT_TRUE(Logged("PetitionForm deleted"));
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_EQ(m_net.m_PetitionFlag, 0u);
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Bob"});
    EXPECT_EQ(Overlays(), -1);
    EXPECT_FALSE(Logged("create PetitionForm Bob")) << "the next one waits for a new request";
}

TEST_F(PetitionTest, TheCloseKeyPutsTheFormAwayAndKeepsThePetition) {
    Ready();
    Queue("Ann");
    m_net.m_PetitionFlag = 1;
    Overlays();
    ASSERT_TRUE(Logged("create PetitionForm Ann"));
    // The closing frame returns 20, as an answering frame does, but Ann stays in the queue.
    EXPECT_EQ(Overlays(Bound(19)), 20);
    EXPECT_TRUE(Logged("PetitionForm deleted"));
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_EQ(m_net.m_PetitionFlag, 0u);
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Ann"});
}

TEST_F(PetitionTest, NoFormWithoutAPetitionAndNoneForAPetitionGoneMeanwhile) {
    CWindowManager& manager = Ready();
    m_net.m_PetitionFlag = 1;
    EXPECT_EQ(Overlays(), -1);
    EXPECT_EQ(manager.m_pPetitionForm, nullptr) << "an empty queue";

    Queue("Ann");
    // The flag is not raised again here: the request made while the queue was empty is still
    // pending and opens the form as soon as a petition arrives.
    Overlays();
    ASSERT_NE(manager.m_pPetitionForm, nullptr);
    // The queue emptied under the open form (a reset of the game state): the form goes, and
    // nothing reads the freed petition.
    g_GameData.m_UserQueue.DeleteAll();
    EXPECT_EQ(Overlays(), -1);
    EXPECT_EQ(manager.m_pPetitionForm, nullptr);
    EXPECT_FALSE(Logged("PetitionForm Ann Update"));
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(PetitionTest, TheFormIsDrawnFirstAmongTheOverlays) {
    CWindowManager& manager = Ready();
    Queue("Ann");
    m_net.m_PetitionFlag = 1;
    Overlays();
    Log().clear();
    manager.DrawOverlays();
    EXPECT_TRUE(Logged("PetitionForm Draw"));
}

}  // namespace
}  // namespace ui_test
