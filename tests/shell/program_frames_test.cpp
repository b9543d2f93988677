// The program's own start-up, services and main loop, run in this process as `velmor start`
// runs them, in a folder of the test's with a tiny archive, against the test server. One service
// that every frame calls is watched, so a test can look at the running program between frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/sprite_list.h"
#include "app/settings/settings.h"
#include "shell/program_hooks.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "shell/startup.h"
#include "app/sound/music_stream.h"
#include "app/sound/sound_manager.h"
#include "asset/archive_writer.h"
#include "net/cipher/packet_cipher.h"
#include "net/server_connection.h"
#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/cursor.h"
#include "platform/window/message_box.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/loopback_address.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/font_style_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/test_key_pair.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/slot_notice.h"

namespace {

using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::SystemMessageFile;
using velmor::test::TempDir;
using velmor::test::TestServer;
using VelmorAsset::ArchiveWriter;

constexpr uint32_t kBackground = 0xFF203060;
constexpr int32_t kMsgPrompt = 13638;

// The address sanitizer holds freed memory back for a while, so resident memory says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class ProgramFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("CONFIG.INI",
                   "[LOGIN]\r\nLANGUAGE=4\r\n[VIDEO]\r\nFULLSCREEN=FALSE\r\nSIZE_X=800\r\n"
                   "SIZE_Y=600\r\n");
        ArchiveWriter archive;
        const std::vector<uint8_t> messages =
            SystemMessageFile()
                .Message(kMsgPrompt, "Press Enter")
                .Message(10069, "The connection to the server was lost.")
                .Bytes();
        archive.AddFile("SystemMessage/USA.txt", messages);
        archive.AddFile("SystemMessage2/USA.txt", messages);
        archive.AddFile(
            "interface/Login/BG.tga",
            velmor::test::WriteTga(16, 16, velmor::test::SolidTexels(16, 16, kBackground)));
        archive.WriteFiles(dir_ / "data");
        setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
    }

    // The program runs once a process; what it leaves behind goes, so the next test can run it
    // again in the same process.
    void TearDown() override {
        ResetProgramHooks();
        ResetStateHooks();
        ResetSceneHooks();
        ResetShellServices();
        ResetStartupForTests();
        GetServerConnection().Reset();
        PacketCipher_Reset();
    }

    // Installs the program's services as main() does, with the framework's folder change
    // and the settings pointed at the test's folder, and `onLoginFrame` called in each frame of the
    // login scene (its argument counts them from 1). It returns false to end the program.
    void InstallProgram(std::function<bool(int frame)> onLoginFrame) {
        InstallDefaultShellServices();
        InstallDefaultSceneHooks();
        ShellServices& s = GetShellServices();
        s.initFramework = [real = s.initFramework, this] {
            real();
            ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
        };
        // The settings files stand in the test's folder, not beside the test program.
        s.readSettings = [this](const std::vector<std::string>& words) {
            ReadAllSettings(words, dir_.Path() + "/");
        };
        // The lock of a second copy belongs to the process, which may run more than one test.
        s.otherCopyRunning = [] { return false; };
        s.updateSound = [real = s.updateSound, onLoginFrame, this](uint32_t ms) {
            real(ms);
            if (g_SceneState == kSceneLogin && g_pNetWork != nullptr &&
                !onLoginFrame(++loginFrames_)) {
                g_pNetWork->m_QuitFlag = 1;
            }
        };
    }

    // Runs `velmor start <address>` against a login server on a loopback address of the test's
    // own that agrees the keys and then waits for the client to leave; with `dropWhenOpened` it
    // closes the connection instead once a frame opens the gate "drop" (DropConnection).
    void Run(bool dropWhenOpened = false) {
        const std::string address = velmor::test::FreeLoopbackAddress({30800});
        SCOPED_TRACE("the login server at " + address);
        CServerCipher cipher{velmor::test::TestKeyPair1024()};
        TestServer login;
        ServerScript script;
        script.Do([&](ServerSession& s) { return s.Send(0xA101, cipher.KeyMessageFields(0)); })
            .Do([&](ServerSession& s) { return s.Expect(0xA101); });
        if (dropWhenOpened) {
            script.WaitFor("drop").Close();
        } else {
            script.WaitFor("left");
        }
        ASSERT_TRUE(login.Start(address, 30800, std::move(script)))
            << testing::PrintToString(login.Failures());
        server_ = &login;
        const std::string cwd = std::filesystem::current_path().string();
        // A dropped connection ends the program with the status of a lost connection.
        EXPECT_EQ(RunProgram("start " + address), dropWhenOpened ? 7 : 0);
        server_ = nullptr;
        login.Open("left");
        login.Open("drop");
        EXPECT_TRUE(login.WaitDone());
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }

    void DropConnection() { server_->Open("drop"); }

    plat::gfx::RecordDevice* Log() {
        return plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice());
    }

    TempDir dir_;
    int loginFrames_ = 0;
    TestServer* server_ = nullptr;
};

TEST_F(ProgramFramesTest, TheProgramDrawsWithOpenGlUnlessTheEnvironmentNamesAnother) {
    unsetenv("VELMOR_GFX");
    InstallDefaultShellServices();
    EXPECT_EQ(plat::gfx::DefaultBackendName(), "gl");
    setenv("VELMOR_GFX", "record", 1);
    EXPECT_EQ(plat::gfx::DefaultBackendName(), "record");
    unsetenv("VELMOR_GFX");
    ResetShellServices();
    EXPECT_EQ(plat::gfx::DefaultBackendName(), "record");
}

// A running game keeps no record of its calls: two thousand frames of the login screen leave
// the record log and the process's memory where they were after the first two hundred.
TEST_F(ProgramFramesTest, TheLoginScreenRunsInFlatMemory) {
    setenv("VELMOR_GFX", "record", 1);
    size_t eventsAt200 = 0, eventsAt2000 = 0, residentAt200 = 0, residentAt2000 = 0;
    bool sawDevice = false;
    InstallProgram([&](int frame) {
        plat::gfx::RecordDevice* log = Log();
        sawDevice = sawDevice || log != nullptr;
        if (frame == 200 && log != nullptr) {
            eventsAt200 = log->Mark();
            residentAt200 = ResidentBytes();
        }
        if (frame == 2000 && log != nullptr) {
            eventsAt2000 = log->Mark();
            residentAt2000 = ResidentBytes();
        }
        return frame < 2000;
    });
    Run();
    unsetenv("VELMOR_GFX");
    ASSERT_TRUE(sawDevice);
    ASSERT_EQ(loginFrames_, 2000);
    EXPECT_EQ(eventsAt2000, eventsAt200);
    EXPECT_TRUE(!kResidentMemoryTells || residentAt2000 < residentAt200 + (4u << 20))
        << residentAt200 << " bytes at frame 200, " << residentAt2000 << " at frame 2000";
}

class GlProgramTest : public ProgramFramesTest {};

// Run as a new user runs it, with no backend named: the login screen's first frames are drawn by
// OpenGL, background and prompt.
TEST_F(GlProgramTest, TheLoginScreenReachesTheWindowThroughOpenGl) {
    unsetenv("VELMOR_GFX");
    velmor::test::Picture picture;
    std::string backend;
    int w = 0, h = 0;
    InstallProgram([&](int frame) {
        if (frame < 20) {
            return true;
        }
        // The back buffer still holds the frame before this one.
        if (plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice()) {
            picture = velmor::test::ReadRenderTarget(*device);
        }
        w = g_nScreenWidth;
        h = g_nScreenHeight;
        backend = std::string(CRenderDevice::Get().GetBackend()->Name());
        return false;
    });
    Run();
    EXPECT_EQ(backend, "gl");
    ASSERT_GT(w, 400);
    ASSERT_EQ(picture.size(), static_cast<size_t>(w * h));
    const auto at = [&](int x, int y) { return picture[static_cast<size_t>(y * w + x)]; };
    // The background, stretched over the width and centred.
    for (const auto& [x, y] : {std::pair{10, h / 2}, {w / 2, h / 2 - 60}, {w - 10, h / 2 + 60}}) {
        EXPECT_LE(velmor::test::ChannelDistance(at(x, y), kBackground), 2u)
            << std::hex << at(x, y) << " at " << std::dec << x << "," << y;
    }
    // The white prompt over it, where the login screen writes it.
    int bright = 0;
    for (int y = h - 252; y < h - 232; ++y) {
        for (int x = w / 2 - 32; x < w / 2 + 200; ++x) {
            bright += velmor::test::ChannelDistance(at(x, y), kBackground) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 20) << "no prompt text drawn";
}

// The steps every frame shares, seen from inside the running program's login frames.
class ProgramStepsTest : public ProgramFramesTest {
protected:
    void SetUp() override {
        ProgramFramesTest::SetUp();
        setenv("VELMOR_GFX", "record", 1);
    }
    void TearDown() override {
        unsetenv("VELMOR_GFX");
        g_TweenManager.Clear();
        g_Input.m_IMEEdit.Reset();
        g_Input.m_IMEEdit.m_bCompositionWindow = 0;
        g_GameData.m_PendingUseMode = 0;
        CButtonTextSetting::ResetForTests();
        plat::SetMessageBoxHook({});
        ProgramFramesTest::TearDown();
    }
};

TEST_F(ProgramStepsTest, EachFrameStepsTheTweensAndCopiesTheEditsActivityAtItsEnd) {
    std::vector<double> values;
    std::vector<int32_t> composing;
    InstallProgram([&](int frame) {
        CIMEEdit& edit = g_Input.m_IMEEdit;
        if (frame == 2) {
            g_TweenManager.Add("probe", 10.0f, 0, 0.0f, 0.0, 100.0);
            edit.OnComposition(u"ni", 2);
        }
        if (frame >= 3) {
            double value = -1;
            EXPECT_TRUE(g_TweenManager.GetValue("probe", value));
            values.push_back(value);
            // This frame's values are copied when it ends; the copy read here is the last frame's.
            composing.push_back(edit.m_bPrevComposing);
            edit.OnEndComposition();
        }
        return frame < 5;
    });
    Run();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_GT(values[0], 0.0) << "the frame after the tween began moved it";
    EXPECT_GT(values[1], values[0]);
    EXPECT_GT(values[2], values[1]);
    EXPECT_LT(values[2], 100.0);
    EXPECT_EQ(composing, (std::vector<int32_t>{1, 0, 0}))
        << "composing in frame 2, nothing after frame 3 ended it";
}

TEST_F(ProgramStepsTest, TheUiMessageListLivesFromStartUpToShutdown) {
    bool listed = false;
    InstallProgram([&](int) {
        listed = GetUIMsgObjMng() != nullptr;
        PushSlotNotice(3, 1, 0, 0, 0, 0);
        return false;
    });
    Run();
    EXPECT_TRUE(listed);
    EXPECT_EQ(GetUIMsgObjMng(), nullptr) << "freed with its notices at shutdown";
}

TEST_F(ProgramStepsTest, TheCursorTakesTheClickCursorWhileAnActionWaitsForTheWorld) {
    std::vector<std::string> shown;
    InstallProgram([&](int frame) {
        if (g_Cursor.m_hCursor[8] == nullptr) {
            g_Cursor.LoadCursors();
        }
        g_Cursor.m_nKind = kCursorNormal;
        g_GameData.m_PendingUseMode = frame == 2 ? 1 : 0;
        g_Cursor.Update();
        shown.push_back(plat::CursorName(plat::GetShownCursor()));
        return frame < 3;
    });
    Run();
    EXPECT_EQ(shown, (std::vector<std::string>{"174", "189", "174"}));
}

TEST_F(ProgramStepsTest, TheBackgroundMusicStopsAtOnceAndLeavesTheChannelFree) {
    struct Stream final : IMusicStream {
        explicit Stream(int& stops) : stops_(stops) {}
        void SetLoopCount(int32_t) override {}
        bool SetVolume(int32_t) override { return true; }
        bool Start() override { return true; }
        bool IsPlaying() override { return true; }
        void Stop() override { ++stops_; }
        int& stops_;
    };
    int stops = 0;
    std::vector<std::string> started;
    SetMusicStreamFactory([&](const std::string& name) -> std::unique_ptr<IMusicStream> {
        started.push_back(name);
        return std::make_unique<Stream>(stops);
    });
    bool playingBefore = false, playingAfter = true, fading = true, next = false;
    int stoppedByTheHook = 0;
    InstallProgram([&](int) {
        // The title music, or a load music when the program came back to the login.
        g_SoundManager.StopFadingStream(kChannelBgm);
        if (!g_SoundManager.IsChannelPlaying(kChannelBgm)) {
            g_SoundManager.PlayBgm("BGM_load0001.wav", true);
        }
        playingBefore = g_SoundManager.IsChannelPlaying(kChannelBgm);
        const int stopsEarlier = stops;
        GetSceneHooks().stopBackgroundMusic();
        stoppedByTheHook = stops - stopsEarlier;
        playingAfter = g_SoundManager.IsChannelPlaying(kChannelBgm);
        fading = g_SoundManager.IsChannelFading(kChannelBgm);
        next = g_SoundManager.PlayBgm("BGM_town03.wav", false);
        return false;
    });
    Run();
    SetMusicStreamFactory(nullptr);
    EXPECT_TRUE(playingBefore);
    EXPECT_FALSE(playingAfter);
    EXPECT_FALSE(fading) << "no fade";
    EXPECT_EQ(stoppedByTheHook, 1) << "the background stream alone was stopped";
    EXPECT_TRUE(next) << "the channel takes the next music at once";
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back(), "BGM_town03.wav");
}

// The text host: captions in the workbook's styles and the input method's box behind the
// composition of the edit field that has the keyboard.
TEST_F(ProgramStepsTest, CaptionsTakeTheWorkbooksStylesAndTheCompositionBoxIsDrawn) {
    ArchiveWriter archive;
    archive.AddFile("ExcelXml/FontStyleSet.xml",
                    velmor::test::WriteFontStyleSet(
                        {{"12", "700", "0", "0", "10", "200", "30", "0", "0", "0"}}, {}));
    archive.WriteFiles(dir_ / "data");
    std::vector<std::string> text, draws;
    InstallProgram([&](int frame) {
        if (frame < 2) {
            return true;
        }
        plat::gfx::RecordDevice* log = Log();
        log->SetRecording(true);
        const size_t mark = log->Mark();
        CSpriteList button;
        std::snprintf(button.m_szCaption, sizeof button.m_szCaption, "Go");
        button.m_nCaptionStyle = 0;
        CIMEEdit& edit = g_Input.m_IMEEdit;
        edit.m_bCompositionWindow = 1;
        edit.OnComposition(u"ni", 2);
        log->BeginScene();
        button.DrawCaption(40, 50);
        CRenderDevice::Get().DrawEditText(100, 200);
        log->EndScene();
        text = log->Lines(plat::gfx::EventKind::Text, mark);
        draws = log->Lines(plat::gfx::EventKind::Draw, mark);
        log->SetRecording(false);
        return false;
    });
    Run();
    const auto has = [](const std::vector<std::string>& lines, const std::string& a,
                        const std::string& b) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has(text, "FF0AC81E", "\"Go\"")) << testing::PrintToString(text);
    EXPECT_FALSE(has(text, "FF000000", "\"Go\"")) << "not outlined: no stroke in the style";
    EXPECT_TRUE(has(draws, "9A1D1F24", "XyzRhw")) << testing::PrintToString(draws);
    EXPECT_TRUE(has(text, "FFC8C8BE", "\"n\"")) << "the composition over its box";
}

// A lost connection in the running game shows the game's own box, never the system's, and the
// program ends after it; headless, the box is answered without anybody at the screen.
TEST_F(ProgramStepsTest, ALostConnectionShowsTheGamesOwnBox) {
    std::vector<std::string> systemBoxes;
    plat::SetMessageBoxHook([&](const plat::MessageBoxRequest& box) {
        systemBoxes.push_back(box.text);
        return plat::MessageBoxResult::Ok;
    });
    std::vector<std::string> text;
    bool recording = false;
    // The server's thread closes the connection in its own time: on a loaded machine the
    // client may run thousands of frames before it sees the close, so the bound is a time.
    using Clock = std::chrono::steady_clock;
    constexpr auto kPatience = std::chrono::seconds(60);
    Clock::time_point dropped{};
    bool gaveUp = false;
    // The exit shuts the device down: the log is kept to be read afterwards.
    plat::gfx::RecordDevice* kept = nullptr;
    InstallProgram([&](int frame) {
        if (frame == 2) {
            kept = Log();
            kept->AddRef();
            kept->SetRecording(true);
            recording = true;
            dropped = Clock::now();
            DropConnection();
        }
        gaveUp = frame > 2 && Clock::now() - dropped > kPatience;
        return !gaveUp;
    });
    Run(true);
    ASSERT_TRUE(recording);
    EXPECT_FALSE(gaveUp) << "the lost connection ends the program";
    text = kept->Lines(plat::gfx::EventKind::Text);
    kept->Release();
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
        return line.find("The connection to the server was lost.") != std::string::npos;
    })) << testing::PrintToString(text);
    EXPECT_TRUE(systemBoxes.empty()) << testing::PrintToString(systemBoxes);
}

}  // namespace
