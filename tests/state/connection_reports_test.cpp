/*
 * Checks how the client reports a lost or refused connection: one text is shown, the quit flag is
 * set, the transition state goes back to 0 and a close message is posted to the main window. The
 * tests trigger this through the socket callbacks or through received packets. The message box
 * hook gathers the texts and ClosePosted looks for the close message. The message box hook, window
 * queue, texts and cipher state are global, so the fixture sets them up and clears them again
 * around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "net/cipher/packet_cipher.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "tables/text/system_message.h"
#include "tests/state/net_work_fixture.h"

namespace {

class ConnectionReportsTest : public velmor::test::NetWorkTest {
protected:
    ConnectionReportsTest() {
        ResetMessageRings();
        for (int32_t id : {10069, 10070, 10071, 10121}) {
            // Each text is M and its own id, so an expected string names the message that was
            // looked up.
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        // Answers at once instead of opening a box that would wait for a click. The hook holds
        // this fixture's pointer, so the destructor has to remove it.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& request) {
            m_boxes.push_back(request.caption + ": " + request.text);
            return plat::MessageBoxResult::Ok;
        });
        // The window does nothing itself; it gives the posted close message a target that
        // ClosePosted can filter by.
        m_window = plat::MainMessageQueue().CreateWindow(
            [](plat::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
        GetStateHooks().mainWindow = m_window;
        PacketCipher_Reset();
    }
    ~ConnectionReportsTest() override {
        plat::SetMessageBoxHook(nullptr);
        plat::MainMessageQueue().Reset();
        FreeSystemMessages();
        ResetMessageRings();
        PacketCipher_Reset();
        InGameTransition = 0;
    }

    // Whether a close request waits for the main window.
    bool ClosePosted() {
        // Takes messages out as it reads, up to and including the close message, so each case of a
        // loop has to post its own.
        plat::Message m;
        while (plat::MainMessageQueue().Peek(m, plat::PeekMode::Remove, m_window)) {
            if (m.id == plat::kMsgClose) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_boxes;
    plat::WindowHandle m_window;
};

TEST_F(ConnectionReportsTest, EachReportShowsItsTextAndEndsTheProgram) {
    struct Case {
        const char* name;
        int32_t loginStage;  // -1: no login screen
        std::function<void()> report;
        std::string text;
    };
    // The login stage selects the text of a socket error: stage 3 gives 10121 alone, stage 2 or no
    // login screen gives 10069 with the error number. For packet 0x0004 reason 0 gives 10070, and
    // the other reasons tried, 5 and later 1, give 10071.
    const std::vector<Case> cases = {
        {"socket error at stage 2", 2, [this] { m_net.OnSocketError(10054); },
         "M10069\nERROR\n10054"},
        {"socket error without a login screen", -1, [this] { m_net.OnSocketError(10054); },
         "M10069\nERROR\n10054"},
        {"socket error at stage 3", 3, [this] { m_net.OnSocketError(10054); }, "M10121"},
        {"disconnected", 4, [this] { m_net.OnDisconnected(); }, "M10069"},
        {"0x0002", -1, [this] { Receive(0x0002); }, "M10069"},
        {"0x0004 reason 0", -1, [this] { Receive(0x0004, {0}); }, "M10070"},
        {"0x0004 reason 5", -1, [this] { Receive(0x0004, {5}); }, "M10071"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // Quit flag and transition start at values the report must change, so the checks can't
        // pass on what the last case left.
        m_net.m_QuitFlag = 0;
        InGameTransition = 3;
        GetStateHooks().loginScreenStage = nullptr;
        if (c.loginStage >= 0) {
            GetStateHooks().loginScreenStage = [stage = c.loginStage](int32_t& out) {
                out = stage;
                return true;
            };
        }
        c.report();
        EXPECT_EQ(m_boxes, std::vector<std::string>{"Message: " + c.text});
        EXPECT_EQ(m_net.m_QuitFlag, 1u);
        EXPECT_EQ(InGameTransition, 0);
        EXPECT_TRUE(ClosePosted());
    }
}

TEST_F(ConnectionReportsTest, TheServersCloseTurnsTheCiphersOff) {
    // Switched on by hand, since a cipher that was already off would prove nothing.
    PacketCipher().m_SendCipher = true;
    PacketCipher().m_ReceiveStream = true;
    PacketCipher().m_ReceiveTable = true;
    Receive(0x0002);
    EXPECT_FALSE(PacketCipher().m_SendCipher);
    EXPECT_FALSE(PacketCipher().m_ReceiveStream);
    EXPECT_FALSE(PacketCipher().m_ReceiveTable);
}

TEST_F(ConnectionReportsTest, OnceTheGameIsUpTheGamesOwnBoxShowsTheText) {
    std::vector<std::string> modal;
    GetStateHooks().showModalMessage = [&](const std::string& text) { modal.push_back(text); };
    m_net.OnDisconnected();  // flag not yet set: the system box
    m_net.m_ModalMessageFlag = 1;
    Receive(0x0004, {1});
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Message: M10069"});
    EXPECT_EQ(modal, std::vector<std::string>{"M10071"});
    EXPECT_TRUE(ClosePosted());

    // Without the game's box the system box still shows the text.
    GetStateHooks().showModalMessage = nullptr;
    m_net.OnDisconnected();
    // The flag is still 1, but with the hook gone the text goes to the system box: one entry from
    // the first report and one from this.
    EXPECT_EQ(m_boxes.size(), 2u);
}

}  // namespace
