// The login screen without a server: the token request and when it goes out, the refusal box,
// the server list's arrival through the handlers, the saved ID, focus, and what a frame draws.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "app/render/render_hooks.h"
#include "corelibs/qzcommon/crash_report.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "platform/core/ini_file.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_messages.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "tables/text/system_message.h"
#include "tests/net/recording_transport.h"
#include "tests/ui/lobby/login_fixture.h"
#include "tools/testserver/lobby_scripts.h"
#include "tools/writers/packet_writer.h"
#include "world/world_mgr.h"

namespace login_test {
namespace {

using velmor::test::LobbyConfig;
using velmor::test::LobbyServer;
using velmor::test::PacketWriter;
using velmor::test::ServerListFields;
using velmor::test::WriteLobbyConfig;

// Clears the crash report's settings before and after each test, because they are global and the
// login screen writes the player's ID into them. Tests feed the screen through Receive, as the
// server would, and read back what it draws through DrawnText.
class LoginTest : public LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        qzResetDumpReportSettings();
    }
    void TearDown() override {
        qzResetDumpReportSettings();
        LoginScreenTest::TearDown();
    }

    // A message from the server, through the program's dispatcher and the handler object.
    void Receive(uint16_t opcode, const std::vector<uint8_t>& fields) {
        // The opcode goes in front as two bytes, low byte first. DispatchPacket gets it from
        // ReadU16, which leaves the reader at the first field, where a handler starts.
        std::vector<uint8_t> packet = PacketWriter().U16(opcode).Data();
        packet.insert(packet.end(), fields.begin(), fields.end());
        CPacketReader reader(packet.data(), packet.size(), m_net.get());
        DispatchPacket(reader, reader.ReadU16());
    }
    std::vector<std::string> DrawnText() {
        // Takes a new mark just before the render, so that draws from earlier frames don't count
        // as this frame's text.
        mark_ = Device()->Mark();
        m_login->Render();
        return TextLines();
    }
    // Looks for the text with its quotation marks, so it must match a whole drawn string: "Elm"
    // isn't found in a line that holds "5.Elm".
    static bool Contains(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("\"" + text + "\"") != std::string::npos;
        });
    }
};

// The login screen, the first the player sees, loads the game's cursors for every screen after.
TEST_F(LoginTest, TheLoginScreenLoadsTheGamesCursors) {
    // Drops handles that an earlier screen may have left, so each one found below was loaded by
    // this login screen.
    g_Cursor.Reset();
    MakeLogin();
    for (int kind = 0; kind < kCursorKindCount; ++kind) {
        EXPECT_NE(g_Cursor.m_hCursor[kind], nullptr) << "cursor kind " << kind;
    }
}

// With a third command word the screen logs in without a key press. The expected bytes are the
// opcode 0xA110, low byte first (10 a1), followed by the five letters of TOKEN. The constructor
// sends nothing; the first Update does.
TEST_F(LoginTest, ThreeWordsSendTheTokenOnTheFirstFrameOnly) {
    RecordingTransport sent;
    g_Startup.commandWords = {"start", "127.0.0.1", "TOKEN"};
    CLogin& login = MakeLogin();
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_EQ(login.Update(), kLoginStay);
    EXPECT_EQ(sent.TakeHex(), std::vector<std::string>{"10a1544f4b454e"});
    EXPECT_EQ(m_net->m_ReplyState, 17);
    // Moves the reply state off the 17 that sending leaves behind. A second request would then
    // show up twice, in the transport and as a changed state.
    m_net->m_ReplyState = 1;
    login.Update();
    login.Update();
    EXPECT_TRUE(sent.TakeHex().empty());
    EXPECT_EQ(m_net->m_ReplyState, 1);
}

// The screen's own storage holds no credential once the screen is gone.
TEST_F(LoginTest, TheTokenAndTheTypedPasswordAreWipedWhenTheScreenGoes) {
    g_Startup.commandWords = {"start", "127.0.0.1", "TOKEN7"};
    // The screen is built in a buffer owned by the test, so its bytes can still be searched after
    // the destructor has run. A token this short can lie inside the string object itself, and so
    // within this buffer.
    alignas(CLogin) unsigned char storage[sizeof(CLogin)];
    CLogin* login = new (storage) CLogin();
    login->Update();
    ASSERT_EQ(login->m_Token, "TOKEN7");
    // Eight bytes are the seven letters and the terminating zero.
    std::memcpy(login->m_szPassword, "hunter2", 8);
    login->~CLogin();
    const auto holds = [&](std::string_view secret) {
        return std::search(storage, storage + sizeof storage, secret.begin(), secret.end()) !=
               storage + sizeof storage;
    };
    EXPECT_FALSE(holds("hunter2"));
    EXPECT_FALSE(holds("TOKEN7"));
}

// Without a token the request is the bare opcode, 10a1, and goes out only while Enter is down. The
// key's state counts, not its press: two frames with Enter held give two requests.
TEST_F(LoginTest, TwoWordsWaitForEnterAndHeldEnterSendsEveryFrame) {
    RecordingTransport sent;
    CLogin& login = MakeLogin();
    login.Update();
    login.Update();
    EXPECT_TRUE(sent.TakeHex().empty());
    Key(kKeyEnter, true);
    login.Update();
    EXPECT_EQ(sent.TakeHex(), std::vector<std::string>{"10a1"});
    login.Update();
    login.Update();
    EXPECT_EQ(sent.TakeHex(), (std::vector<std::string>{"10a1", "10a1"}));
    // The main Enter goes up before the keypad's goes down, so the last request can come from the
    // keypad key alone.
    Key(kKeyEnter, false);
    Key(kKeyPadEnter, true);
    login.Update();
    EXPECT_EQ(sent.TakeHex(), std::vector<std::string>{"10a1"});
    EXPECT_EQ(m_net->m_ReplyState, 17);
}

TEST_F(LoginTest, TheCrashReportGetsTheTypedIdNeverTheToken) {
    RecordingTransport sent;
    LobbyConfig config;
    config.loginIdSave = "TRUE";
    config.id = "wren";
    WriteLobbyConfig(m_dir, config);
    // The token is longer than its searched part, so a report that held only its beginning would
    // fail the test too.
    g_Startup.commandWords = {"start", "127.0.0.1", "s3cr3t-token"};
    MakeLogin().Update();
    const qzDumpReportSettings& report = qzGetDumpReportSettings();
    EXPECT_EQ(report.m_Fields[1], "wren");
    // Checks each field and not just the ID's, since the token must not reach the report by way of
    // another one.
    for (const std::string& field : report.m_Fields) {
        EXPECT_EQ(field.find("s3cr3t"), std::string::npos);
    }
}

// While m_LoginStepFlag is set, Update sends no request for a held Enter and ignores a full click
// on the exit button.
TEST_F(LoginTest, HoldFlagStopsEnterAndExit) {
    RecordingTransport sent;
    CLogin& login = MakeLogin();
    m_net->m_LoginStepFlag = 1;
    Key(kKeyEnter, true);
    // A point 50 right and 15 down from the exit button's corner. On the 1280 x 1024 screen the
    // corner is at (1101, 892), so the pointer stands at (1151, 907).
    PointAt(kScreenWidth - 179 + 50, kScreenHeight - 132 + 15);
    Button(true);
    EXPECT_EQ(login.Update(), kLoginStay);
    Button(false);
    EXPECT_EQ(login.Update(), kLoginStay);
    EXPECT_TRUE(sent.TakeHex().empty());
    // Once the flag clears, the same press and release leaves.
    m_net->m_LoginStepFlag = 0;
    // One frame with Enter and the button up separates the blocked input from the new click. The
    // exit needs a press in one frame and a release in a later one, and the result comes with the
    // release.
    Key(kKeyEnter, false);
    login.Update();
    Button(true);
    login.Update();
    Button(false);
    EXPECT_EQ(login.Update(), kLoginEnd);
}

// Gives the screen two reasons to act, a waiting token and half a second of frame time. With the
// window inactive, Update must neither send nor sway the camera.
TEST_F(LoginTest, AnInactiveWindowDoesNothing) {
    RecordingTransport sent;
    g_Startup.commandWords = {"start", "127.0.0.1", "TOKEN"};
    g_Loop.applicationActive = false;
    CLogin& login = MakeLogin();
    const float angle = login.m_fSwayAngle;
    g_fFrameElapsedTime = 0.5f;
    EXPECT_EQ(login.Update(), kLoginStay);
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_EQ(login.m_fSwayAngle, angle);
}

// Runs each code through the handler and through LoginRefusalMessage, so the table and the box
// must agree. Some codes share a message, such as 6, 7 and 8 with 10027. Code 0 and codes past 16
// open no box.
TEST_F(LoginTest, RefusalCodesShowTheirMessages) {
    const struct {
        uint32_t code;
        int32_t message;  // 0: no box
    } cases[] = {{0, 0},      {1, 10022},  {2, 10023},  {3, 10024},     {4, 10025},
                 {5, 10026},  {6, 10027},  {7, 10027},  {8, 10027},     {9, 10028},
                 {10, 10122}, {11, 10029}, {12, 10029}, {13, 10105},    {14, 10104},
                 {15, 808},   {16, 13864}, {17, 0},     {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new screen for each row, so a box from the row before can't pass for this one's.
        CLogin& login = MakeLogin();
        // The code is the second field. The 77 before it is no known code, so a handler that read
        // the first field as the code would open no box and fail the rows that expect one.
        Receive(0xA112, PacketWriter().U32(77).U32(c.code).Data());
        EXPECT_EQ(LoginRefusalMessage(c.code), c.message);
        if (c.message == 0) {
            EXPECT_EQ(login.m_pErrorBox, nullptr);
            continue;
        }
        ASSERT_NE(login.m_pErrorBox, nullptr);
        EXPECT_TRUE(Contains(DrawnText(), GetMsg(c.message)));
    }
}

// The packet ends after its first field, so there is no code to read. The 5 would give message
// 10026 if it were taken for the code, and the test would then find a box.
TEST_F(LoginTest, ARefusalCutShortShowsNothing) {
    CLogin& login = MakeLogin();
    Receive(0xA112, PacketWriter().U32(5).Data());
    EXPECT_EQ(login.m_pErrorBox, nullptr);
}

// No screen is made here, so g_pLogin is null when the refusal arrives. The handler has to drop
// the packet without creating a screen.
TEST_F(LoginTest, ARefusalWithoutALoginScreenIsDropped) {
    Receive(0xA112, PacketWriter().U32(0).U32(1).Data());
    EXPECT_EQ(g_pLogin, nullptr);
}

TEST_F(LoginTest, ClosingTheRefusalEndsTheProgramAndALaterRefusalReplacesTheBox) {
    std::vector<uint32_t> messages;
    plat::MessageQueue& queue = plat::MainMessageQueue();
    // Stands in for the main window and records the id of each message it gets, so that the
    // request to close can be counted.
    const plat::WindowHandle window =
        queue.CreateWindow([&](plat::WindowHandle, uint32_t id, uintptr_t, intptr_t) {
            messages.push_back(id);
            return intptr_t{0};
        });
    SetMainWindowHandle(window);
    CLogin& login = MakeLogin();
    // Code 1 opens the box with message 10022 and code 2 replaces it with 10023. The open box
    // count must stay at 1, so the first box has to give back its place when it goes.
    Receive(0xA112, PacketWriter().U32(0).U32(1).Data());
    Receive(0xA112, PacketWriter().U32(0).U32(2).Data());
    ASSERT_NE(login.m_pErrorBox, nullptr);
    EXPECT_TRUE(Contains(DrawnText(), GetMsg(10023)));
    EXPECT_EQ(g_nOpenModalBoxes, 1);
    // A frame without input leaves the box open; the Enter in the next one closes it.
    login.Update();
    EXPECT_NE(login.m_pErrorBox, nullptr);
    Key(kKeyEnter, true);
    login.Update();
    EXPECT_EQ(login.m_pErrorBox, nullptr);
    plat::Message m;
    // The window's procedure sees a posted message only when it is dispatched, so the queue is
    // emptied before the count.
    while (queue.Peek(m, plat::PeekMode::Remove)) {
        queue.Dispatch(m);
    }
    EXPECT_EQ(std::count(messages.begin(), messages.end(), plat::kMsgClose), 1);
    // The global handle is cleared before the window goes, so later tests don't find a handle to a
    // destroyed window. The window in turn goes before the vector that its procedure writes to.
    SetMainWindowHandle({});
    queue.DestroyWindow(window);
}

TEST_F(LoginTest, ServerListPartsTurnTheScreenIntoTheList) {
    CLogin& login = MakeLogin();
    Receive(0xA201,
            ServerListFields(
                {{1, 0, 10, 100, "Alder"}, {2, 0, 10, 100, "Birch"}, {3, 0, 10, 100, "Cedar"}}));
    // The first part alone switches the screen to the list. The second part then adds to the rows
    // already there, so all five names are drawn.
    EXPECT_EQ(login.m_nServerListMode, 1);
    Receive(0xA201, ServerListFields({{4, 0, 10, 100, "Dogwood"}, {5, 0, 10, 100, "Elm"}}));
    const std::vector<std::string> lines = DrawnText();
    for (const char* name : {"1.Alder", "2.Birch", "3.Cedar", "4.Dogwood", "5.Elm"}) {
        EXPECT_TRUE(Contains(lines, name)) << name << testing::PrintToString(lines);
    }
    // No prompt over the list.
    EXPECT_FALSE(Contains(lines, GetMsg(13638)));
    EXPECT_EQ(login.Update(), kLoginStay);
    // The hold flag takes the screen back to the entry.
    m_net->m_LoginStepFlag = 1;
    login.Update();
    EXPECT_EQ(login.m_nServerListMode, 0);
}

TEST_F(LoginTest, TheListsExitEndsTheProgram) {
    CLogin& login = MakeLogin();
    Receive(0xA201, ServerListFields({{1, 0, 10, 100, "Alder"}}));
    // A point 40 right and 15 down from the corner of the list's exit button, which lies at (175,
    // 429) from the list's origin.
    PointAt(CSelectServer::OriginX() + 175 + 40, CSelectServer::OriginY() + 429 + 15);
    Button(true);
    login.Update();
    Button(false);
    EXPECT_EQ(login.Update(), kLoginEnd);
    // Leaving through the list also empties it, so its rows don't outlive the screen's use of
    // them.
    EXPECT_TRUE(m_net->m_ServerList.empty());
}

// The hook tells the socket error code how far the login has come: below 3 for the entry, 3 or
// more once the list is up. It returns false when there is no login screen, which the last check
// gets by destroying it.
TEST_F(LoginTest, SocketErrorsReadTheListAsTheLoggedInStage) {
    CLogin& login = MakeLogin();
    int32_t stage = -1;
    ASSERT_TRUE(GetStateHooks().loginScreenStage(stage));
    EXPECT_LT(stage, 3);
    login.m_nServerListMode = 1;
    ASSERT_TRUE(GetStateHooks().loginScreenStage(stage));
    EXPECT_GE(stage, 3);
    m_login.reset();
    EXPECT_FALSE(GetStateHooks().loginScreenStage(stage));
}

// Starts with four servers left in the list, as after an earlier login. Building the scene must
// clear them and set the camera's near and far planes.
TEST_F(LoginTest, UpdateSceneEmptiesTheServerList) {
    SetServerCount(4);
    CLogin& login = MakeLogin();
    EXPECT_TRUE(login.UpdateScene(1));
    EXPECT_TRUE(m_net->m_ServerList.empty());
    EXPECT_EQ(g_Camera.m_fNear, 1.0f);
    EXPECT_EQ(g_Camera.m_fFar, 400.0f);
}

// The world's side of the login screen: the game camera and the placed effects' hook.
class LoginWorldTest : public LoginTest {
protected:
    // Keeps the global frame time as it was during the call, because UpdateScene runs the hook
    // with another value than the frame's own. Reading it after the call could miss that.
    struct EffectStep {
        SPlacedEffectStep step;
        plat::math::Vec3 around;
        float frameTime;  // the frame time the step ran with
    };

    void SetUp() override {
        LoginTest::SetUp();
        GetRenderHooks().camera.GameCamera = [this]() -> SCameraFollow& { return m_gameCamera; };
        GetSceneEngineHooks().world.placedEffects = [this](SPlacedEffectStep step,
                                                           const plat::math::Vec3& around) {
            m_steps.push_back({step, around, g_fFrameElapsedTime});
        };
    }
    // The hooks hold a pointer to this fixture, so they are emptied before it is destroyed.
    void TearDown() override {
        GetRenderHooks().camera = {};
        GetSceneEngineHooks().world = {};
        LoginTest::TearDown();
    }

    // Starts with a distance of 0, which the frame test relies on to see that Update doesn't set
    // it.
    SCameraFollow m_gameCamera;
    std::vector<EffectStep> m_steps;
};

TEST_F(LoginWorldTest, UpdateScenePutsTheGameCameraAtTenAndStartsTheEffectsAroundTheCamera) {
    CLogin& login = MakeLogin();
    // The camera distance and the effects' start must be the same whether or not the world is
    // cleared.
    for (int clearWorld : {1, 0}) {
        SCOPED_TRACE(clearWorld);
        // Any value but 10 will do; it shows that UpdateScene writes the distance each time.
        m_gameCamera.m_fDistance = 3.5f;
        m_steps.clear();
        g_fFrameElapsedTime = 0.016f;
        EXPECT_TRUE(login.UpdateScene(clearWorld));
        EXPECT_EQ(m_gameCamera.m_fDistance, 10.0f);
        ASSERT_EQ(m_steps.size(), 1u);
        EXPECT_EQ(m_steps[0].step, SPlacedEffectStep::kStartAtRandomPoint);
        EXPECT_EQ(m_steps[0].around, login.m_vEye);
        EXPECT_EQ(m_steps[0].frameTime, 1.0f) << "one second's step for each effect";
    }
}

TEST_F(LoginWorldTest, EachActiveFrameStepsTheEffectsAroundTheSwayedCamera) {
    CLogin& login = MakeLogin();
    login.Render();
    g_fFrameElapsedTime = 0.1f;
    // The hook must get the eye as it stands after Update and not this earlier one, which proves
    // that the sway comes before the effects' step.
    const plat::math::Vec3 before = login.m_vEye;
    EXPECT_EQ(login.Update(), kLoginStay);
    ASSERT_EQ(m_steps.size(), 1u);
    EXPECT_EQ(m_steps[0].step, SPlacedEffectStep::kUpdate);
    EXPECT_EQ(m_steps[0].around, login.m_vEye);
    EXPECT_NE(m_steps[0].around, before) << "after this frame's sway";

    // The server list steps them too; an inactive window does not.
    login.m_nServerListMode = 1;
    login.Update();
    ASSERT_EQ(m_steps.size(), 2u);
    EXPECT_EQ(m_steps[1].step, SPlacedEffectStep::kUpdate);
    g_Loop.applicationActive = false;
    login.Update();
    EXPECT_EQ(m_steps.size(), 2u);
    EXPECT_EQ(m_gameCamera.m_fDistance, 0.0f) << "a frame leaves the camera's distance alone";
}

// The login screen over the world's own step of its placed effects, as the program wires it.
class LoginPlacedEffectsTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        GetRenderHooks().camera.GameCamera = [this]() -> SCameraFollow& { return m_gameCamera; };
        GetSceneEngineHooks().world.placedEffects = [](SPlacedEffectStep step,
                                                       const plat::math::Vec3& around) {
            g_WorldMgr.StepPlacedEffectsAround(step, around);
        };
    }
    void TearDown() override {
        GetRenderHooks().camera = {};
        GetSceneEngineHooks().world = {};
        // The world manager is global, so the effects a test added are cleared here and don't
        // reach the next one.
        ResetWorldMgrForTests();
        LoginTest::TearDown();
    }

    SCameraFollow m_gameCamera;
};

// Puts one effect in the grid at the camera and one in the world's plain list, then follows their
// start delays. The test deletes neither, since they are handed to g_WorldMgr.
TEST_F(LoginPlacedEffectsTest, TheLoginSceneAdvancesTheWorldsEffectsAroundItsCamera) {
    CLogin& login = MakeLogin();
    auto* placed = new CParticleSystem;
    placed->m_vPosition = login.m_vEye;
    placed->m_fStartDelay = 1.5f;
    g_WorldMgr.effectGrid.Add(placed, placed->m_vPosition);
    auto* loose = new CParticleSystem;
    loose->m_fStartDelay = 1.0f;
    g_WorldMgr.effects.Add(loose);

    EXPECT_TRUE(login.UpdateScene(0));
    // 1.5 less the one-second step of the scene's start leaves 0.5.
    EXPECT_FLOAT_EQ(placed->m_fStartDelay, 0.5f) << "started one second into its run";

    login.Render();
    g_fFrameElapsedTime = 0.25f;
    login.Update();
    // 1.0 less the frame's 0.25 gives 0.75. That holds only if the one-second step in UpdateScene
    // passed this effect by, as it isn't in the grid.
    EXPECT_FLOAT_EQ(loose->m_fStartDelay, 0.75f);
}

// One row of the saved ID test. An empty optional leaves the key out of the settings file, which
// is not the same as a key with an empty value.
struct SavedIdCase {
    const char* what;
    std::optional<std::string> save;
    std::optional<std::string> id;
    std::string loaded;
    uint8_t focus;
};

// The ID loads only when the switch reads exactly TRUE, and 40 letters are cut to 34. Focus
// follows the result: the password field when an ID was loaded, the ID field when it is empty,
// even with the switch on.
TEST_F(LoginTest, SavedIdLoadsOnlyWithExactlyTrue) {
    const std::string longId(40, 'x');
    const SavedIdCase cases[] = {
        {"TRUE", "TRUE", "wren", "wren", kLoginFocusPassword},
        {"true", "true", "wren", "", kLoginFocusId},
        {"no switch", std::nullopt, "wren", "", kLoginFocusId},
        {"empty ID", "TRUE", "", "", kLoginFocusId},
        {"long ID", "TRUE", longId, std::string(34, 'x'), kLoginFocusPassword},
    };
    for (const SavedIdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes the file so that a key from the row before, or one its screen wrote on closing,
        // can't stand in for a key this row leaves out.
        std::remove(g_Settings.ConfigIniPath.c_str());
        LobbyConfig config;
        config.loginIdSave = c.save;
        config.id = c.id;
        WriteLobbyConfig(m_dir, config);
        CLogin& login = MakeLogin();
        EXPECT_EQ(std::string(login.m_szId), c.loaded);
        EXPECT_EQ(login.m_nFocus, c.focus);
        EXPECT_EQ(login.m_SaveIdCheck.m_bSelected, c.save == "TRUE" ? 1 : 0);
        // The switch is written back when the screen is destroyed, so the file is read after that.
        // Both "true" and a missing key come back as FALSE.
        m_login.reset();
        EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "LOGIN_ID_SAVE", ""),
                  c.save == "TRUE" ? "TRUE" : "FALSE");
    }
}

TEST_F(LoginTest, AMissingIdKeyIsWrittenEmpty) {
    LobbyConfig config;
    config.loginIdSave = "TRUE";
    WriteLobbyConfig(m_dir, config);
    MakeLogin();
    // The fallback "missing" tells an absent key from one written with an empty value.
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "LOGIN", "ID", "missing"), "");
}

TEST_F(LoginTest, SaveIdBoxTogglesOnAPressWithTheSoundWhenItTurnsOn) {
    CLogin& login = MakeLogin();
    // Plays returns the count since the last call and starts again from zero, so this call drops
    // the sounds made so far.
    m_sound.Plays();
    // Ten pixels inside the box in both directions: on the 1280 x 1024 screen its corner is at
    // (553, 844) and the click lands at (563, 854).
    const int32_t x = kScreenWidth / 2 - 89 + 2 + 10, y = kScreenHeight - 297 + 117 + 10;
    // The box toggles once for a whole click. The two frames with the button up would show a
    // second toggle on the release or after it.
    const auto click = [&] {
        PointAt(x, y);
        Button(true);
        login.Update();
        Button(false);
        login.Update();
        login.Update();
    };
    click();
    EXPECT_EQ(login.m_SaveIdCheck.m_bSelected, 1);
    EXPECT_EQ(m_sound.Plays(), 1);
    click();
    EXPECT_EQ(login.m_SaveIdCheck.m_bSelected, 0);
    EXPECT_EQ(m_sound.Plays(), 0);
    m_login.reset();
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "LOGIN_ID_SAVE", ""),
              "FALSE");
}

TEST_F(LoginTest, TabTogglesTheFieldOncePerPress) {
    CLogin& login = MakeLogin();
    ASSERT_EQ(login.m_nFocus, kLoginFocusId);
    Key(kKeyTab, true);
    login.Update();
    EXPECT_EQ(login.m_nFocus, kLoginFocusPassword);
    // Tab is still down here, and a held key must not toggle again. Only a frame with the key up,
    // as below, makes the next press count.
    login.Update();
    login.Update();
    EXPECT_EQ(login.m_nFocus, kLoginFocusPassword);
    Key(kKeyTab, false);
    login.Update();
    Key(kKeyTab, true);
    login.Update();
    EXPECT_EQ(login.m_nFocus, kLoginFocusId);
    Key(kKeyTab, false);
    // With no field focused, even a new press of Tab leaves the focus at none.
    login.m_nFocus = kLoginFocusNone;
    login.Update();
    Key(kKeyTab, true);
    login.Update();
    EXPECT_EQ(login.m_nFocus, kLoginFocusNone);
}

TEST_F(LoginTest, AReleaseInAFieldFocusesItWithTheClickSound) {
    CLogin& login = MakeLogin();
    const int32_t cx = kScreenWidth / 2;
    // The order of the rows matters, because a miss expects the focus left by the row before. On
    // the right edge cx + 103 still hits and cx + 104 doesn't, and the height of h - 230 falls
    // between the two fields.
    const struct {
        int32_t x, y;
        uint8_t focus;
        bool hit;
    } cases[] = {
        {cx - 75, kScreenHeight - 211, kLoginFocusPassword, true},
        {cx + 103, kScreenHeight - 249, kLoginFocusId, true},
        {cx + 104, kScreenHeight - 249, kLoginFocusId, false},
        {cx, kScreenHeight - 191, kLoginFocusPassword, true},
        {cx, kScreenHeight - 230, kLoginFocusPassword, false},
        {cx - 75, kScreenHeight - 269, kLoginFocusId, true},
    };
    m_sound.Plays();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        PointAt(c.x, c.y);
        Button(true);
        login.Update();
        Button(false);
        login.Update();
        EXPECT_EQ(login.m_nFocus, c.focus);
        EXPECT_EQ(m_sound.Plays(), c.hit ? 1 : 0);
    }
}

TEST_F(LoginTest, ScreenOf1280By1024) {
    CLogin& login = MakeLogin();
    login.Update();
    Mark();
    login.Render();
    const std::vector<render_test::RecordedDraw> draws = Draws();
    ASSERT_FALSE(draws.empty());
    // The background keeps its 16:10 shape, centred: 1280 x 800 at y 112.
    const render_test::RecordedDraw& bg = draws.front();
    // Drawn positions are shifted by half a pixel, so adding 0.5 gives the screen coordinate.
    // Vertex 0 is the top left corner and vertex 2 the bottom right.
    EXPECT_FLOAT_EQ(bg.Position(0).x + 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(bg.Position(0).y + 0.5f, 112.0f);
    EXPECT_FLOAT_EQ(bg.Position(2).x + 0.5f, 1280.0f);
    EXPECT_FLOAT_EQ(bg.Position(2).y + 0.5f, 912.0f);
    // The exit button 179 pixels left of the right edge and 132 above the bottom.
    EXPECT_EQ(login.m_Exit.m_nX, 1280 - 179);
    EXPECT_EQ(login.m_Exit.m_nY, 1024 - 132);
}

TEST_F(LoginTest, PromptPulsesBetween76And204) {
    CLogin& login = MakeLogin();
    uint32_t lowest = 255, highest = 0;
    // Steps the clock by 3 ms over 1.3 seconds and keeps the extremes. The lowest must come within
    // one of 76 and the highest within one of 204, so a glow that stands still fails as well.
    for (uint32_t ms = 0; ms < 1300; ms += 3) {
        clock_.SetMilliseconds(ms);
        Mark();
        login.Render();
        const std::vector<render_test::RecordedDraw> draws = Draws();
        ASSERT_GE(draws.size(), 2u);
        // The glow, 256 x 32 at (w/2 - 80, h - 254).
        const render_test::RecordedDraw& glow = draws[1];
        ASSERT_FLOAT_EQ(glow.Position(0).x + 0.5f, 1280 / 2 - 80);
        ASSERT_FLOAT_EQ(glow.Position(0).y + 0.5f, 1024 - 254);
        // The alpha is the top byte of the colour: 0x4CFFFFFF shifted by 24 bits gives 0x4C, which
        // is 76. The lower three bytes must stay white.
        const uint32_t alpha = glow.Diffuse(0) >> 24;
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
        ASSERT_EQ(glow.Diffuse(0) & 0xFFFFFF, 0xFFFFFFu);
    }
    EXPECT_GE(lowest, 76u);
    EXPECT_LE(lowest, 77u);
    EXPECT_LE(highest, 204u);
    EXPECT_GE(highest, 203u);
}

TEST_F(LoginTest, TypedTextGoesToTheFocusedField) {
    CLogin& login = MakeLogin();
    g_Input.m_IMEEdit.SetText(u"wren");
    // Render carries the edit's text into the focused field, with no Update needed.
    login.Render();
    EXPECT_STREQ(login.m_szId, "wren");
    // The focus moves and the edit gets new text before the next Render, so the ID never lands in
    // the password field.
    login.m_nFocus = kLoginFocusPassword;
    g_Input.m_IMEEdit.SetText(u"hidden");
    login.Render();
    EXPECT_STREQ(login.m_szPassword, "hidden");
    EXPECT_STREQ(login.m_szId, "wren");
}

TEST_F(LoginTest, CameraSwaysBackAndForthAroundTheLookAt) {
    CLogin& login = MakeLogin();
    login.Render();
    g_fFrameElapsedTime = 0.1f;
    float lowest = 0.0f, highest = 0.0f;
    int turns = 0;
    int direction = login.m_nSwayDirection;
    // 2000 steps of 0.1 make 200 seconds of sway, enough to see several changes of direction.
    for (int i = 0; i < 2000; ++i) {
        login.SwayCamera();
        lowest = std::min(lowest, login.m_fSwayAngle);
        highest = std::max(highest, login.m_fSwayAngle);
        turns += login.m_nSwayDirection != direction ? 1 : 0;
        direction = login.m_nSwayDirection;
        const plat::math::Vec3 d = login.m_vEye - login.m_vLookAt;
        const plat::math::Vec3 s = login.m_vEyeStart - login.m_vLookAt;
        // The eye turns about the vertical axis through the look-at point. Its horizontal distance
        // from that point must stay what it was at the start, and its height must stay at 41.
        ASSERT_NEAR(d.x * d.x + d.z * d.z, s.x * s.x + s.z * s.z, 0.01f);
        ASSERT_FLOAT_EQ(login.m_vEye.y, 41.0f);
    }
    EXPECT_GT(turns, 2);
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(highest, 0.0f);
    EXPECT_LT(highest, 0.1f);
}

}  // namespace
}  // namespace login_test
