/*
 * Starts real child processes and checks the arguments they receive, how the program is found and
 * how failures are reported. A small shell script serves as the child: it records its arguments in
 * a file and ends with a known exit code. Each test that starts a child waits for it before
 * reading that file, because the output is complete only once the child has ended.
 */
#include "platform/core/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;

// A small program that writes each argument it gets on a line of its own into a file.
std::string WriteArgumentEcho(const TempDir& dir) {
    // The first argument names the output file, and shift removes it so that only the rest is
    // echoed. Exit code 3 cannot be mistaken for ordinary success, and the space in the script's
    // name shows that the program path is not split.
    const std::string path =
        dir.Write("Echo Args.sh",
                  "#!/bin/sh\nout=\"$1\"\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                  "done > \"$out\"\nexit 3\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(ProcessTest, ArgumentsReachTheChildUnchangedWithoutAShell) {
    TempDir dir;
    const std::string echo = WriteArgumentEcho(dir);
    const std::string out = dir / "args.txt";
    const std::string marker = dir / "injected";
    // A shell would split, expand or run most of these texts, and any touch that ran would create
    // the marker file. The empty last argument must arrive too, as an empty line.
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "a; touch " + marker,
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "x | touch " + marker,
        "'single' \"double\"",
        "*",
        "$HOME",
        "",
    };
    std::vector<std::string> argv = {out};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    const plat::ProcessStart start = plat::StartProcess(echo, argv);
    ASSERT_TRUE(start.started) << start.error;
    EXPECT_EQ(plat::WaitForProcess(start.pid), 3);

    std::string expected;
    for (const std::string& a : arguments) {
        expected += a + "\n";
    }
    EXPECT_EQ(ReadFileText(out), expected);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ProcessTest, FindsTheProgramWhateverTheCaseAndAlongThePath) {
    TempDir dir;
    const std::string echo = WriteArgumentEcho(dir);
    const plat::ProcessStart byPath =
        plat::StartProcess(dir / "ECHO ARGS.SH", {dir / "o.txt", "x"});
    ASSERT_TRUE(byPath.started) << byPath.error;
    EXPECT_EQ(plat::WaitForProcess(byPath.pid), 3);
    EXPECT_EQ(ReadFileText(dir / "o.txt"), "x\n");

    // A bare name without a slash is looked up along PATH.
    const plat::ProcessStart bare = plat::StartProcess("true", {});
    ASSERT_TRUE(bare.started) << bare.error;
    EXPECT_EQ(plat::WaitForProcess(bare.pid), 0);
}

TEST(ProcessTest, ReportsWhatCannotStart) {
    TempDir dir;
    const std::string notExecutable = dir.Write("plain.txt", "not a program");
    struct Case {
        std::string program;
    };
    // An empty name, two missing programs, a text file never made executable, and a folder.
    const Case cases[] = {
        {""},
        {dir / "missing-program"},
        {"velmor-no-such-program-anywhere"},
        {notExecutable},
        {dir.Path()},
    };
    for (const Case& c : cases) {
        const plat::ProcessStart start = plat::StartProcess(c.program, {});
        // The failure must be known when the call returns, not only later through a child's exit
        // code.
        EXPECT_FALSE(start.started) << c.program;
        EXPECT_FALSE(start.error.empty()) << c.program;
    }
    // To waitpid, -1 means any child, so passing it on could collect the exit status of an
    // unrelated process.
    EXPECT_EQ(plat::WaitForProcess(-1), std::nullopt);
    EXPECT_EQ(plat::WaitForProcess(1), std::nullopt);  // not our child
}

}  // namespace
