// Bad input as a new user meets it, with the program as a child process: the executable in a
// folder of its own (its working folder) with a small archive made by the fixture writers, no
// screen and no sound card. Each case checks the exit status and the one line on standard error
// that says what is wrong, where, and what to do.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "platform/core/path.h"
#include "tests/support/loopback_address.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/system_message_writer.h"

extern char** environ;

namespace {

using velmor::test::SystemMessageFile;
using velmor::test::TempDir;

// The executables sit at the top of the build folder; the tests two folders below it.
std::string ErrorsBuiltProgram() {
    return (std::filesystem::path(plat::ProgramDirectory()) / ".." / ".." / "velmor").string();
}

struct ErrorsRun {
    int status = -1;  // the exit status; -1 when it did not start or did not exit
    std::string out;
    std::string err;
};

std::string ErrorsReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of `text` that start with `prefix`.
std::vector<std::string> ErrorsLinesStartingWith(const std::string& text,
                                                 const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) {
            lines.push_back(line);
        }
    }
    return lines;
}

class ProgramErrorsTest : public ::testing::Test {
protected:
    // One copy of the program for the whole suite: copying it is the slow part.
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::filesystem::copy_file(ErrorsBuiltProgram(), *s_dir / "velmor");
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override {
        // Every case starts from a folder with the program alone.
        for (const auto& entry : std::filesystem::directory_iterator(s_dir->Path())) {
            if (entry.path().filename() != "velmor") {
                std::filesystem::remove_all(entry.path());
            }
        }
    }

    static std::string Folder() { return s_dir->Path(); }
    static std::string At(const std::string& name) { return *s_dir / name; }

    // The settings a player has, and an archive with the messages of the start-up.
    static void WriteGameFolder() {
        s_dir->Write("CONFIG.INI",
                     "[LOGIN]\r\nLANGUAGE=4\r\n[VIDEO]\r\nFULLSCREEN=FALSE\r\nSIZE_X=800\r\n"
                     "SIZE_Y=600\r\n");
        VelmorAsset::ArchiveWriter archive;
        const std::vector<uint8_t> messages =
            SystemMessageFile()
                .Message(10059, "The login server cannot be reached.")
                .Message(10060, "Connection error")
                .Message(10061, "The login server does not answer.")
                .Bytes();
        archive.AddFile("SystemMessage/USA.txt", messages);
        archive.AddFile("SystemMessage2/USA.txt", messages);
        archive.WriteFiles(*s_dir / "data");
    }

    static ErrorsRun Run(const std::vector<std::string>& arguments) {
        setenv("VELMOR_GFX", "record", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_RUNTIME_DIR", s_dir->Path().c_str(), 1);
        const std::string outPath = *s_dir / "stdout.txt";
        const std::string errPath = *s_dir / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const std::string program = At("velmor");
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ErrorsRun run;
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned == 0) {
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
                run.status = WEXITSTATUS(status);
            }
        }
        run.out = ErrorsReadText(outPath);
        run.err = ErrorsReadText(errPath);
        std::filesystem::remove(outPath);
        std::filesystem::remove(errPath);
        return run;
    }

    static TempDir* s_dir;
};

TempDir* ProgramErrorsTest::s_dir = nullptr;

// Each start-up failure of the game's data or settings: the status, and the box's one line on
// standard error ("ERROR!!!: ...") with the player's sentence, what to do and the detail.
TEST_F(ProgramErrorsTest, EachBadFolderEndsWithItsStatusAndOneLineThatSaysWhatToDo) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int status;
        std::vector<std::string> said;  // all of them in the one line
    };
    const std::string folder = Folder() + "/";
    const std::vector<Case> cases = {
        {"empty folder",
         [] {},
         3,
         {"The game's data could not be opened.", "The game file data.sah is missing.",
          "belongs in " + folder, "(data.sah: the file is missing)"}},
        {"data.sah cut to 100 bytes",
         [] {
             WriteGameFolder();
             std::filesystem::resize_file(At("data.sah"), 100);
         },
         4,
         {"The game's data could not be opened.",
          "The game file data.sah is damaged and cannot be read.", "belongs in " + folder,
          "End of file reached: data.sah ends at byte 100"}},
        {"data.sah with a name length flipped",
         [] {
             WriteGameFolder();
             // The root folder's name length, just after the 51 bytes of the header.
             std::fstream sah(At("data.sah"), std::ios::in | std::ios::out | std::ios::binary);
             sah.seekp(51);
             sah.put(static_cast<char>(0x19)).put(static_cast<char>(0xFF));
         },
         4,
         {"The game file data.sah is damaged and cannot be read.",
          "name length 65305 at byte 51 is over 256"}},
        {"CONFIG.INI missing",
         [] {
             WriteGameFolder();
             std::filesystem::remove(At("CONFIG.INI"));
         },
         5,
         {"The settings file CONFIG.INI is missing.", "It was looked for in " + folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.prepare();
        const ErrorsRun run = Run({"start", "127.0.0.1", "token"});
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<std::string> lines = ErrorsLinesStartingWith(run.err, "ERROR!!!: ");
        ASSERT_EQ(lines.size(), 1u) << run.err;
        for (const std::string& said : c.said) {
            EXPECT_NE(lines[0].find(said), std::string::npos) << said << "\nin: " << lines[0];
        }
    }
}

// No server at the address: the connection's message and title, the address that was not
// reached, and the status of a server that could not be reached.
TEST_F(ProgramErrorsTest, AWrongAddressNamesTheAddressThatWasNotReached) {
    WriteGameFolder();
    // A loopback address of the test's own where nothing listens.
    const std::string address = velmor::test::FreeLoopbackAddress({30800});
    const ErrorsRun run = Run({"start", address, "token"});
    EXPECT_EQ(run.status, 6) << run.err;
    const std::vector<std::string> lines =
        ErrorsLinesStartingWith(run.err, "Connection error: The login server cannot be reached.");
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("The login server at " + address + ":30800 could not be reached"),
              std::string::npos)
        << lines[0];
}

// The usage: asked for, it goes to standard output and the status is 0; a command line that is
// not understood gets it on standard error with status 2, with or without the game's data.
TEST_F(ProgramErrorsTest, HelpAndUnknownCommandLinesPrintTheUsage) {
    const auto usageIn = [](const std::string& text) {
        for (const char* part :
             {"usage: velmor start <login address> <token>", "data.sah, data.saf", "CONFIG.INI",
              "VELMOR_DATA_KEY", "VELMOR_DATA_SIGNATURE",
              "Exit status:", "3  the game's data, or a file of it, is missing",
              "7  the connection to the server was lost"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin: " << text;
        }
    };
    {
        SCOPED_TRACE("--help in an empty folder");
        const ErrorsRun run = Run({"--help"});
        EXPECT_EQ(run.status, 0);
        usageIn(run.out);
        EXPECT_EQ(run.err, "");
    }
    WriteGameFolder();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"play", "127.0.0.1"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ErrorsRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        usageIn(run.err);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
