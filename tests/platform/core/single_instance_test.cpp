/*
 * Tests a named lock, kept as a file in a folder, that only one holder can have at a time. Two
 * lock objects in one process compete first, then a forked child holds the lock and is killed. The
 * remaining tests cover odd names, the default folder and a folder that does not exist.
 */
#include "platform/core/single_instance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using velmor::test::TempDir;

TEST(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstReleases) {
    TempDir dir;
    plat::SingleInstanceLock first;
    // Both objects live in one process, where POSIX record locks would not conflict with each
    // other, so the lock has to work between objects as well as between processes.
    plat::SingleInstanceLock second;
    ASSERT_TRUE(first.Acquire("Velmor", dir.Path())) << first.Error();
    EXPECT_TRUE(first.IsHeld());
    EXPECT_FALSE(second.Acquire("Velmor", dir.Path()));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_FALSE(second.Error().empty());

    plat::SingleInstanceLock other;
    EXPECT_TRUE(other.Acquire("Other", dir.Path())) << "another name is another lock";

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    // The object that was refused before can simply try again.
    EXPECT_TRUE(second.Acquire("Velmor", dir.Path())) << second.Error();
}

TEST(SingleInstanceTest, EndingTheHolderFreesTheLock) {
    TempDir dir;
    {
        plat::SingleInstanceLock scoped;
        ASSERT_TRUE(scoped.Acquire("Velmor", dir.Path()));
    }
    plat::SingleInstanceLock next;
    ASSERT_TRUE(next.Acquire("Velmor", dir.Path())) << "the destructor releases";
    // The child can get the lock only if this process has let go of it before the fork.
    next.Release();

    // Another program holds it and is killed without releasing anything.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::SingleInstanceLock held;
        const char answer = held.Acquire("Velmor", dir.Path()) ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        // The child must never leave this block, or it would run the rest of the test a second
        // time.
        for (;;) {
            ::pause();
        }
    }
    char answer = 0;
    // Blocks until the child has tried the lock, so the check below does not race with it.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(answer, '1');
    EXPECT_FALSE(next.Acquire("Velmor", dir.Path()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The signal may still be pending when kill returns; waitpid has made sure that the child is
    // gone and its lock with it.
    EXPECT_TRUE(next.Acquire("Velmor", dir.Path())) << next.Error();
}

TEST(SingleInstanceTest, NameCannotLeaveTheFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir / "locks");
    plat::SingleInstanceLock lock;
    ASSERT_TRUE(lock.Acquire("../../escape/x", dir / "locks")) << lock.Error();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "locks")) {
        EXPECT_EQ(entry.path().filename().string().find('/'), std::string::npos);
        ++files;
    }
    // Exactly one entry in the folder shows that the name was turned into a plain file name.
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
}

TEST(SingleInstanceTest, DefaultRuntimeFolderIsPrivateAndUsable) {
    const std::string folder = plat::RuntimeFolder();
    ASSERT_FALSE(folder.empty());
    const auto perms = std::filesystem::status(folder).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_write | std::filesystem::perms::others_write),
              std::filesystem::perms::none);
    // The default folder is shared with other runs, and the process number keeps them from
    // blocking each other.
    const std::string name = "test-" + std::to_string(::getpid());
    plat::SingleInstanceLock a;
    plat::SingleInstanceLock b;
    ASSERT_TRUE(a.Acquire(name)) << a.Error();
    EXPECT_FALSE(b.Acquire(name));
    a.Release();
    // Repeats the lock file's naming pattern, so a change there must be made here too.
    std::filesystem::remove(folder + "/velmor-" + name + ".lock");
}

TEST(SingleInstanceTest, RefusesAFolderThatCannotHoldTheFile) {
    TempDir dir;
    plat::SingleInstanceLock lock;
    EXPECT_FALSE(lock.Acquire("Velmor", dir / "missing"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.Error().empty());
}

}  // namespace
