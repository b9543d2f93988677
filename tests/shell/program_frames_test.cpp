// The program's own start-up, services and main loop, run in this process as `velmor start`
// runs them, in a folder of the test's with a tiny archive, against the test server. One service
// that every frame calls is watched, so a test can look at the running program between frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"
#include "asset/archive_writer.h"
#include "net/cipher/packet_cipher.h"
#include "net/server_connection.h"
#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "state/net_work.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_key_pair.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/system_message_writer.h"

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

    // Runs `velmor start <address>` against a login server that agrees the keys and then waits
    // for the client to leave.
    void Run(const std::string& address) {
        CServerCipher cipher{velmor::test::TestKeyPair1024()};
        TestServer login;
        ASSERT_TRUE(login.Start(
            address, 30800,
            ServerScript()
                .Do([&](ServerSession& s) { return s.Send(0xA101, cipher.KeyMessageFields(0)); })
                .Do([&](ServerSession& s) { return s.Expect(0xA101); })
                .WaitFor("left")))
            << testing::PrintToString(login.Failures());
        const std::string cwd = std::filesystem::current_path().string();
        EXPECT_EQ(RunProgram("start " + address), 0);
        login.Open("left");
        EXPECT_TRUE(login.WaitDone());
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }

    plat::gfx::RecordDevice* Log() {
        return plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice());
    }

    TempDir dir_;
    int loginFrames_ = 0;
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
    Run("127.0.0.201");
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
    Run("127.0.0.202");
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

}  // namespace
