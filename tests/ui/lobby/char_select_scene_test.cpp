// The character select through the scene machine against a scripted game server on loopback:
// the five slots arrive, the screen comes with its music, the first slot shows its texts, and
// Start takes the character into the loading scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/scenes.h"
#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/request_record.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "tests/ui/lobby/char_select_fixture.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/char_slot_writer.h"
#include "tools/writers/packet_writer.h"

namespace lobby_test {
namespace {

using velmor::test::CharSlot;
using velmor::test::CharSlotFields;
using velmor::test::PacketWriter;
using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::TestServer;

// The chosen character's data (0x0105).
std::vector<uint8_t> CharacterDataFields() {
    // The calls append in the order written, so this chain is the field layout of the packet.
    // Changing a width or dropping a call shifts what follows: this line takes 12 + 4 + 12 + 2 =
    // 30 bytes.
    PacketWriter w;
    w.U32(0).U32(0).U32(0).U16(3).U16(4).U32(450).U32(300).U32(200).U16(90);
    w.U32(100).U32(900).U32(400).U32(7777).F32(120.0f).F32(8.5f).F32(-40.0f);
    w.U32(6).U32(0).U32(0).U32(0);
    w.U8(2).U32(1).Text("Wardens", 25);
    return w.Data();
}

// Only the index is set, so the slot is described as free. The four free slots are still sent,
// because the screen waits until all five have been described.
std::vector<uint8_t> EmptySlot(uint8_t index) {
    CharSlot slot;
    slot.index = index;
    return CharSlotFields(slot);
}

// Adds a live connection and the scene machine to the screen fixture. Music and modal texts go
// into vectors, so a failing step can print what the program wanted to say.
class CharSelectSceneTest : public CharSelectTest {
protected:
    void SetUp() override {
        CharSelectTest::SetUp();
        // The sockets need time that passes, so no test clock may stay installed after the base
        // set-up.
        plat::SetClock(nullptr);
        // With no transport set, requests go the whole way to the wire, where the scripted server
        // reads them.
        SetRequestTransport(nullptr);
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
        // The reset has to come before the account hooks are installed and the others filled in,
        // or it would wipe them.
        ResetSceneHooks();
        ResetScenesForTests();
        InstallAccountSceneHooks();
        SceneHooks& h = GetSceneHooks();
        h.fade = [](const FadeRequest&) {};
        h.preloadCommonResources = [] { return true; };
        h.createCharacterSelect = [] { return std::make_unique<CCharacterSelect>(); };
        // This hook and the modal one hold the fixture's pointer, so TearDown has to clear them
        // before the fixture goes.
        h.playBgm = [this](const std::string& name, bool) { m_music.push_back(name); };
        h.showModalMessage = [this](const std::string& text) { m_modal.push_back(text); };
    }
    void TearDown() override {
        // The scenes go first, while the hooks and the connection they may use still stand; the
        // base fixture goes last.
        ResetScenesForTests();
        ResetSceneHooks();
        GetServerConnection().Reset();
        PacketCipher_Reset();
        CharSelectTest::TearDown();
    }
    std::vector<std::string> m_music;
};

TEST_F(CharSelectSceneTest, FiveSlotsTheScreenAndStartIntoLoading) {
    CharSlot first;
    first.index = 0;
    // The script below compares both requests with this id, and the chosen character must end up
    // with it.
    first.id = 101;
    first.name = "Aldric";
    first.level = 7;
    first.mode = 1;
    TestServer server;
    // The script has three steps: describe the slots, answer the selection, then hold the
    // connection at the gate "done". Port 0 lets the system choose, so the client asks the server
    // for its port afterwards.
    ASSERT_TRUE(server.Start("127.0.0.173", 0,
                             ServerScript()
                                 .Send({{0x0101, CharSlotFields(first)},
                                        {0x0101, EmptySlot(1)},
                                        {0x0101, EmptySlot(2)},
                                        {0x0101, EmptySlot(3)},
                                        {0x0101, EmptySlot(4)},
                                        {0x0109, {0, 0}}})
                                 .Do([](ServerSession& s) {
                                     ReceivedFrame status, select;
                                     const std::vector<uint8_t> id = PacketWriter().U32(101).Data();
                                     // The order matters: the status request must arrive before
                                     // the selection, and each must carry the id of slot 0 and
                                     // nothing else. The first mismatch ends the chain.
                                     if (!s.Expect(0x0120, &status) || status.fields != id ||
                                         !s.Expect(0x0104, &select) || select.fields != id) {
                                         // The reason is kept with the server and printed by the
                                         // last check of the test.
                                         s.Fail(
                                             "no status request and selection of the first slot");
                                         return false;
                                     }
                                     return s.Send({{0x0104, PacketWriter().U8(0).U32(101).Data()},
                                                    {0x0105, CharacterDataFields()}});
                                 })
                                 .WaitFor("done")));
    m_net.m_ReplyState = 1;  // the game server took the entry request
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    g_SceneState = kSceneCharacterSelect;
    // One pass has to create the screen and load it, which includes waiting for the five slots
    // from the socket.
    RunScene();
    ASSERT_TRUE(CharacterSelectScreenExists()) << testing::PrintToString(m_modal);
    EXPECT_EQ(m_music, std::vector<std::string>{"BGM_select01.wav"});
    EXPECT_EQ(m_log, std::vector<std::string>{"world select_A.wld lobby 1"});
    CCharacterSelect* screen = CCharacterSelect::Current();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(m_net.m_CharSlots[0].name, "Aldric");

    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    // Taken after BeginScene, so that the text read back comes from this one Render.
    const size_t mark = Device()->Mark();
    screen->Render();
    Device()->EndScene();
    const std::vector<std::string> text = TextLinesFrom(mark);
    const auto has = [&](const std::string& part) {
        return std::any_of(text.begin(), text.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // The quotes are part of the recorded line, so a quote on both sides asks for the whole text.
    // The map line has only the opening one, as the map's name follows.
    EXPECT_TRUE(has("\"Lv. 7\""));
    EXPECT_TRUE(has("\"Fighter\""));
    EXPECT_TRUE(has("\"Map : "));
    EXPECT_TRUE(has("\"Mode : Hard\""));

    // The first slot, then Start; the scene machine runs the screen's frames.
    const auto frame = [&](int32_t x, int32_t y, bool down) {
        m_pointer.position = {x, y};
        m_input.SetButton(0, down);
        RunScene();
    };
    // First a point in slot 0, then one 10 pixels inside the Start button's corner. At a width of
    // 1280 that corner would be at x = 1280 - 320 - 184 = 776.
    for (const auto& [x, y] :
         {std::pair{SlotX(), SlotY(0)}, std::pair{kW - kW / 4 - 184 + 10, kH - 89 + 10}}) {
        // A click takes separate frames: the pointer arrives with the button up, then the press,
        // then the release.
        frame(x, y, false);
        frame(x, y, true);
        // Once the state has changed, another RunScene would already run the loading scene, so the
        // release is sent only while the select scene is current.
        if (g_SceneState == kSceneCharacterSelect) {
            frame(x, y, false);
        }
    }
    // Opens the gate the script is waiting at; without it WaitDone below could not see the script
    // finish.
    server.Open("done");
    EXPECT_EQ(g_SceneState, kSceneLoading) << testing::PrintToString(m_modal);
    // The select screen runs with a step of 0.02, set by its LoadScene, so 0.05 shows that leaving
    // it changed the step.
    EXPECT_FLOAT_EQ(g_fAniStep, 0.05f);
    EXPECT_FALSE(CharacterSelectScreenExists());
    EXPECT_EQ(g_GameData.m_CharId, 101u);
    EXPECT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty()) << testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace lobby_test
