// The program as a new user runs it: the executable (its demo build, for the pictures) in a
// folder of its own with a tiny archive and its settings file, the test server in the login
// server's place, no screen and no sound card.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "platform/core/path.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_address.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/system_message_writer.h"
#include "tools/writers/test_key_pair.h"

extern char** environ;

namespace {

using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::SystemMessageFile;
using velmor::test::TempDir;
using velmor::test::TestServer;
using VelmorAsset::ArchiveWriter;

// The executables sit at the top of the build folder; the tests two folders below it. The run
// takes the demo build: velmor itself pictures nothing, and the picture of the login screen is
// how the server knows the login stands. With VELMOR_SCENE_SHOTS alone the pilot only takes
// the pictures; it presses and clicks nothing.
std::string BuiltProgram() {
    return (std::filesystem::path(plat::ProgramDirectory()) / ".." / ".." / "velmor-demo").string();
}

// Runs the program with its standard error in a file; its exit status, or -1.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& stderrPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Whether the program's picture of the login screen ("<n>-login.bmp") is in `shots`.
bool LoginPictured(const std::string& shots) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shots, error)) {
        if (entry.path().filename().string().ends_with("-login.bmp")) {
            return true;
        }
    }
    return false;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgramRun, ANewUserReachesTheLoginAndLeavesWhenTheServerCloses) {
    TempDir dir;
    const std::string program = dir / "velmor-demo";
    std::filesystem::copy_file(BuiltProgram(), program);
    dir.Write(
        "CONFIG.INI",
        "[LOGIN]\r\nLANGUAGE=4\r\n[VIDEO]\r\nFULLSCREEN=FALSE\r\nSIZE_X=800\r\nSIZE_Y=600\r\n");
    ArchiveWriter archive;
    const std::vector<uint8_t> messages =
        SystemMessageFile().Message(10069, "The connection to the server was lost.").Bytes();
    archive.AddFile("SystemMessage/USA.txt", messages);
    archive.AddFile("SystemMessage2/USA.txt", messages);
    archive.WriteFiles(dir / "data");

    setenv("VELMOR_GFX", "record", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    // The demo build pictures each screen once it stands: the server knows the login is shown.
    const std::string shots = dir / "shots";
    setenv("VELMOR_SCENE_SHOTS", shots.c_str(), 1);

    const std::string address = velmor::test::FreeLoopbackAddress({30800});
    SCOPED_TRACE("the login server at " + address);
    CServerCipher cipher{velmor::test::TestKeyPair1024()};
    bool answered = false;
    TestServer login;
    ASSERT_TRUE(login.Start(
        address, 30800,
        ServerScript()
            .Do([&](ServerSession& s) { return s.Send(0xA101, cipher.KeyMessageFields(0)); })
            .Do([&](ServerSession& s) {
                ReceivedFrame f;
                answered = s.Expect(0xA101, &f) && f.fields.size() == 129;
                return answered;
            })
            // The title's two seconds and its fades pass before the login shows.
            .Do([&](ServerSession& s) {
                if (!velmor::test::Eventually([&] { return LoginPictured(shots); },
                                              velmor::test::kEventuallyLimit,
                                              std::chrono::milliseconds(20))) {
                    s.Fail("the login screen was not pictured");
                    return false;
                }
                return true;
            })
            .Close()))
        << testing::PrintToString(login.Failures());

    const std::string errors = dir / "stderr.txt";
    // The server went away under the player: the status of a lost connection.
    EXPECT_EQ(RunAndWait(program, {"start", address}, errors), 7);
    unsetenv("VELMOR_SCENE_SHOTS");
    EXPECT_TRUE(login.WaitDone());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(login.Failures().empty()) << testing::PrintToString(login.Failures());
    const std::string shown = ReadText(errors);
    // One line says what happened and names the server.
    std::istringstream lines(shown);
    std::string said;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("The connection to the server was lost.")) {
            said = line;
        }
    }
    EXPECT_TRUE(said.ends_with("(server " + address + ":30800)")) << shown;
}

}  // namespace
