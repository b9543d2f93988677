/*
 * Checks the crash hook and the small number and text writers its dump is made with. A hooked
 * crash ends the process, so those tests fork: the child installs the hook and raises a signal,
 * and the parent waits for it, then inspects how it died and which files it left. The last test
 * installs and removes the hook in the test process itself, without crashing.
 */
#include "platform/core/crash_hook.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;

// Output of the writers into a file, read back whole.
std::string Written(void (*write)(int fd)) {
    TempDir dir;
    const std::string path = dir / "out";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This calls the parameter, which hides the system call of the same name.
    write(fd);
    close(fd);
    return ReadFileText(path);
}

TEST(CrashWriteTest, NumbersWithoutAllocation) {
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Decimal(fd, 0); }), "0");
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Decimal(fd, -1234567); }), "-1234567");
    // INT64_MIN has no positive counterpart in 64 bits, so a writer that simply negated its input
    // would overflow.
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Decimal(fd, INT64_MIN); }),
              "-9223372036854775808");
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Hex(fd, 0x1234ABCD); }),
              "0x000000001234ABCD");
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Hex(fd, 0xC0000005, 8); }), "0xC0000005");
    // The last argument is a minimum width, 16 digits by default: asking for 1 still prints all
    // sixteen.
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Hex(fd, UINT64_MAX, 1); }),
              "0xFFFFFFFFFFFFFFFF");
    EXPECT_EQ(Written([](int fd) { plat::crash_write::Text(fd, "a\nb"); }), "a\nb");
}

// The child's hook writes what it saw into these files.
std::string g_dumpPath;
std::string g_reportPath;

void WriteDump(const plat::CrashInfo& info) {
    const int fd = open(g_dumpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    plat::crash_write::Dump(fd, info);
    close(fd);
}

void Report(const plat::CrashInfo& info) {
    // Runs in a process of its own: a different id from the crashed one.
    const std::string text = std::string(plat::SignalName(info.signal)) + " " +
                             std::to_string(info.thread) + " " + std::to_string(getpid());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the function returns.
    std::ofstream(g_reportPath) << text;
}

TEST(CrashHookTest, DumpThenReportThenDeathBySignal) {
    TempDir dir;
    // Both paths must be set before the fork, so that the child inherits them; the callbacks
    // receive only the CrashInfo.
    g_dumpPath = dir / "dump.txt";
    g_reportPath = dir / "report.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::InstallCrashHook({&WriteDump, &Report, 5000});
        raise(SIGBUS);
        // Reached only if the signal did not kill the child. The plain exit then fails the
        // WIFSIGNALED check, and _exit keeps the child from running on into the parent's tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGBUS);

    const std::string dump = ReadFileText(g_dumpPath);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(dump.rfind("signal: 7 SIGBUS (code ", 0), 0u) << dump.substr(0, 100);
    // The forked child has a single thread, whose id on Linux equals the process id.
    EXPECT_NE(dump.find("\nthread: " + std::to_string(child) + "\n"), std::string::npos);
    EXPECT_NE(dump.find("\nprocess: " + std::to_string(child) + "\n"), std::string::npos);
    EXPECT_NE(dump.find("\nbacktrace:\n"), std::string::npos);
    EXPECT_NE(dump.find("[stack]"), std::string::npos);

    // Read as soon as the child is dead, so the hook has to wait for the report before it lets the
    // signal kill the process.
    const std::string report = ReadFileText(g_reportPath);
    EXPECT_EQ(report.rfind("SIGBUS " + std::to_string(child) + " ", 0), 0u) << report;
    // The last number is the reporter's own process id; the child's id twice would mean the report
    // ran inside the crashed process.
    EXPECT_NE(report, "SIGBUS " + std::to_string(child) + " " + std::to_string(child));
}

TEST(CrashHookTest, HungReporterIsStoppedAfterItsTime) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No dump writer is given, only a reporter that never returns. Without the time limit of
        // 50 the waitpid below would not come back.
        plat::InstallCrashHook({nullptr,
                                [](const plat::CrashInfo&) {
                                    for (;;) {
                                        // pause returns after a handled signal, hence the loop
                                        // around it.
                                        pause();
                                    }
                                },
                                50});
        raise(SIGABRT);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
}

void Previous(int) {}

TEST(CrashHookTest, RemovePutsBackTheEarlierHandlers) {
    struct sigaction mine {};
    mine.sa_handler = &Previous;
    struct sigaction saved {};
    sigaction(SIGFPE, &mine, &saved);

    ASSERT_TRUE(plat::InstallCrashHook({}));
    EXPECT_TRUE(plat::IsCrashHookInstalled());
    struct sigaction now {};
    // A null new action only queries the current handler.
    sigaction(SIGFPE, nullptr, &now);
    EXPECT_NE(now.sa_handler, &Previous);

    plat::RemoveCrashHook();
    EXPECT_FALSE(plat::IsCrashHookInstalled());
    sigaction(SIGFPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &Previous);
    // Puts back what was there before the test, so later tests do not inherit Previous.
    sigaction(SIGFPE, &saved, nullptr);
}

}  // namespace
