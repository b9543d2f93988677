// The login screen and the server list on the record device at 1280 x 1024, with scripted
// keyboard, mouse and input method, a handler object of their own, the settings files in a
// folder of the test's, the interface sound counted, the modal texts and system boxes recorded
// instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/program/program_state.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/startup.h"
#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/server_connection.h"
#include "platform/ime/ime.h"
#include "platform/input/scripted_input.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "platform/window/system_pointer.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/net/net_test_support.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "tools/writers/lobby_files.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/lobby/login.h"
#include "ui/lobby/select_server.h"

namespace login_test {

inline constexpr uint8_t kKeyEnter = 0x1C;
// The main Enter's code with the high bit set: 0x1C + 0x80 = 0x9C. The two keys are told apart, so
// a test of one doesn't cover the other.
inline constexpr uint8_t kKeyPadEnter = 0x9C;
inline constexpr uint8_t kKeyTab = 0x0F;
inline constexpr uint8_t kKeyUp = 0xC8;
inline constexpr uint8_t kKeyDown = 0xD0;

inline constexpr int32_t kScreenWidth = 1280;
inline constexpr int32_t kScreenHeight = 1024;

// A system message's text, to compare with what a box or list shows.
inline std::string Msg(int32_t id) {
    return GetMsg(id);
}

// One server of the handler's list.
struct Server {
    uint8_t id = 0;
    uint8_t status = 0;
    uint16_t players = 0;
    uint16_t capacity = 100;
    std::string name;
};

// Puts scripted devices, recorders and a fresh CNetWork behind the program's globals, and takes
// them all out again. No screen exists after SetUp: a test makes one with MakeList or MakeLogin,
// after changing whatever settings it needs.
class LoginScreenTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_Settings.VIDEO.SIZE_X = kScreenWidth;
        g_Settings.VIDEO.SIZE_Y = kScreenHeight;
        // Points the saved server choice and the other settings at the test's folder, so tests
        // neither read nor change a real settings file.
        g_Settings.ConfigIniPath = m_dir / "CONFIG.INI";
        g_nScreenWidth = kScreenWidth;
        g_nScreenHeight = kScreenHeight;
        // The scripted devices go in before g_Input is created below, so that it works with them
        // and not with real hardware.
        plat::SetInputSystem(&m_input);
        plat::SetSystemPointer(&m_pointer);
        plat::SetIme(&m_ime);
        GetInputHooks() = {[] { return true; },
                           [](int32_t& w, int32_t& h) {
                               w = kScreenWidth;
                               h = kScreenHeight;
                           },
                           {}};
        g_Input.ResetForTests();
        ASSERT_EQ(g_Input.Create(), 1);
        // A first poll with nothing pressed, so that a key or button set by the test counts as a
        // change.
        g_Input.Update();

        g_GameData.RestoreDefaults();
        // Hooks left by an earlier test are cleared before the login screen's own are installed.
        // The order matters, as a reset after the installation would remove them again.
        ResetStateHooks();
        ResetLobbyHooks();
        ResetSceneHooks();
        InstallLoginScreenHooks();
        m_net = std::make_unique<CNetWork>();
        // The global only borrows the object. m_net owns it, and TearDown clears the global before
        // freeing it.
        g_pNetWork = m_net.get();
        // Set after the reset and the installation above, either of which could otherwise put
        // another handler in its place.
        GetLobbyHooks().showModalMessage = [this](const std::string& text) {
            m_modal.push_back(text);
        };
        // Each box becomes one string, such as "ERROR!!!|text|error icon". The last part is added
        // only when the icon bits of the style say error. Answering Ok at once lets the code go on
        // without a user.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& r) {
            m_boxes.push_back(
                r.caption + "|" + r.text +
                ((r.style & plat::message_box::IconMask) == plat::message_box::IconError
                     ? "|error icon"
                     : ""));
            return plat::MessageBoxResult::Ok;
        });
        ResetStartupForTests();
        g_Startup.commandWords = {"start", "127.0.0.1"};
        g_Loop.applicationActive = true;
        g_bGameServer = 0;
        m_sound.Install({kSoundIdButton});
    }

    void TearDown() override {
        // The screens go first, while the network state, hooks and input they may use still exist.
        // The connection is reset next, because its handler can be m_net, which is freed only
        // after that.
        m_list.reset();
        m_login.reset();
        GetServerConnection().Reset();
        PacketCipher_Reset();
        g_pNetWork = nullptr;
        m_net.reset();
        m_sound.Remove();
        plat::SetMessageBoxHook(nullptr);
        ResetLobbyHooks();
        ResetStateHooks();
        ResetSceneHooks();
        ResetStartupForTests();
        g_Loop = LoopState{};
        g_bGameServer = 0;
        g_GameData.RestoreDefaults();
        g_Input.ResetForTests();
        ResetInputHooks();
        // The platform holds the addresses of this fixture's members, so they are withdrawn before
        // the fixture is destroyed.
        plat::SetInputSystem(nullptr);
        plat::SetSystemPointer(nullptr);
        plat::SetIme(nullptr);
        UiTest::TearDown();
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"interface/Login/BG.tga", "interface/Loading/loadbar_light.tga",
              "interface/Login/LoginCheck.tga", "interface/Button/Design2.tga",
              "interface/Common/scrollbar3.tga", "interface/Serverselect/bg.tga",
              "interface/Serverselect/Mark.tga", "interface/Serverselect/text/MainTitle.tga",
              "interface/Serverselect/text/01.tga", "interface/Serverselect/text/02.tga"}) {
            writer.AddFile(name, solid(16, 16));
        }
    }

    void SetServers(const std::vector<Server>& servers) {
        // Replaces the list rather than adding to it.
        m_net->ClearServerList();
        for (const Server& s : servers) {
            SERVER_RECORD r;
            // The record is laid out by hand: id, status, then players and capacity as 16-bit
            // values with the low byte first, and the name from byte 6. A capacity of 300 (0x012C)
            // is stored as 2C 01.
            r.bytes[0] = s.id;
            r.bytes[1] = s.status;
            r.bytes[2] = static_cast<uint8_t>(s.players);
            r.bytes[3] = static_cast<uint8_t>(s.players >> 8);
            r.bytes[4] = static_cast<uint8_t>(s.capacity);
            r.bytes[5] = static_cast<uint8_t>(s.capacity >> 8);
            // A longer name is cut to 32 bytes. The copy adds no closing zero.
            std::memcpy(r.bytes + 6, s.name.data(), std::min<size_t>(s.name.size(), 32));
            m_net->m_ServerList.push_back(r);
        }
    }
    // Servers "S1".."Sn", open, lightly loaded, ids 1..n.
    void SetServerCount(int n) {
        std::vector<Server> servers;
        for (int i = 1; i <= n; ++i) {
            // The id is a single byte, so ids are distinct only up to 255 servers: number 256
            // would get id 0.
            servers.push_back({static_cast<uint8_t>(i), 0, 0, 100, "S" + std::to_string(i)});
        }
        SetServers(servers);
    }

    // The server list on its own; its buttons faded in.
    CSelectServer& MakeList() {
        // A second call replaces the list, and a reference from the first call is then no longer
        // valid.
        m_list = std::make_unique<CSelectServer>();
        // Full opacity from the start spares the tests the frames a fade-in would take.
        m_list->m_Connect.m_fAlpha = 1.0f;
        m_list->m_Exit.m_fAlpha = 1.0f;
        return *m_list;
    }
    // The login screen; its buttons faded in.
    CLogin& MakeLogin() {
        // The new screen is built before the old one is destroyed. A test that makes several
        // resets m_login in between, so that two never exist at once.
        m_login = std::make_unique<CLogin>();
        m_login->m_Exit.m_fAlpha = 1.0f;
        m_login->m_SaveIdCheck.m_fAlpha = 1.0f;
        m_login->m_SelectServer.m_Connect.m_fAlpha = 1.0f;
        m_login->m_SelectServer.m_Exit.m_fAlpha = 1.0f;
        return *m_login;
    }

    // Scripted input for the next poll.
    void PointAt(int32_t x, int32_t y) { m_pointer.position = {x, y}; }
    void Button(bool down) { m_input.SetButton(0, down); }
    void Key(uint8_t code, bool down) { m_input.SetKey(code, down); }
    // One poll and one list update.
    int ListFrame() {
        // The poll comes first, so the update sees the input scripted just before the call.
        // MakeList must have been called.
        g_Input.Update();
        return m_list->Update();
    }
    // A press and a release at a point, one list frame each.
    int ListClick(int32_t x, int32_t y) {
        PointAt(x, y);
        Button(true);
        // The result of the press is the one returned. The release gets a frame of its own, whose
        // result is dropped, so the button is up again for the next click.
        const int r = ListFrame();
        Button(false);
        ListFrame();
        return r;
    }
    // The middle of shown row o.
    static int32_t RowX() { return CSelectServer::OriginX() + 100; }
    // Rows are 23 pixels apart, counted from 0 at the top of what is shown, not from the start of
    // the list: row 2 is at 129 + 46 = 175 below the origin.
    static int32_t RowY(int o) { return CSelectServer::OriginY() + 129 + 23 * o; }

    plat::ScriptedInput m_input;
    plat::ScriptedSystemPointer m_pointer;
    plat::ScriptedIme m_ime;
    ui_test::UiSound m_sound;
    std::unique_ptr<CNetWork> m_net;
    std::unique_ptr<CSelectServer> m_list;
    std::unique_ptr<CLogin> m_login;
    // Both lists grow through the whole test. A test with several cases clears them before
    // comparing them exactly.
    std::vector<std::string> m_modal;
    std::vector<std::string> m_boxes;
};

// The login screen on the program's connection, deciphering as the game does, for tests that
// talk to scripted or practice servers over loopback sockets.
class ConnectedLoginScreenTest : public LoginScreenTest {
protected:
    // The base SetUp has to run first, because it makes the m_net that becomes the handler. The
    // connection belongs to the program and outlives a test, so it and the cipher are reset before
    // being set up anew.
    void SetUp() override {
        LoginScreenTest::SetUp();
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(m_net.get());
        c.SetCipher(&GetPacketFrameCipher());
    }

    // What the connection receives is handled through the main message queue, so a reply takes
    // effect only while this pumps. It returns false if `done` never came true, which callers have
    // to check.
    bool PumpUntil(const std::function<bool()>& done) {
        return velmor::test::PumpUntil(plat::MainMessageQueue(), done);
    }
};

}  // namespace login_test
