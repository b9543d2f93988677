/*
 * Checks the cached ini reader against a real file in a temporary directory. The cache is shared
 * by the whole process, so the fixture empties it around every test, which then writes the file,
 * reads through the cache and looks at the values or at the count of file reads. A change of size
 * or time must lead to a new read.
 */
#include "platform/core/cached_profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

using velmor::test::TempDir;

class CachedProfileTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearCachedIni(); }
    void TearDown() override { plat::ClearCachedIni(); }

    // Writes the file and moves its modification time, so that even a rewrite of the same size
    // within one clock tick reads as a change.
    void Write(const std::string& text, int secondsAhead) {
        // The temporary stream closes at the semicolon. A flush after the time was moved would
        // stamp the file anew.
        std::ofstream(m_path, std::ios::binary) << text;
        const auto time = std::filesystem::last_write_time(m_path);
        std::filesystem::last_write_time(m_path, time + std::chrono::seconds(secondsAhead));
    }

    TempDir m_dir;
    // Built from m_dir, which must stay declared first.
    std::string m_path = m_dir / "Anim.ini";
};

TEST_F(CachedProfileTest, AnUnchangedFileIsNotReadAgain) {
    Write("[POP]\nScaleUpTime=50\nName=up\n", 1);
    EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 50);
    EXPECT_EQ(plat::CachedIniReadString(m_path, "pop", "NAME", ""), "up");
    // Taken after the first lookups, so only the hundred below could raise it.
    const uint64_t reads = plat::CachedIniFileReads();
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 50);
    }
    EXPECT_EQ(plat::CachedIniFileReads(), reads);
}

TEST_F(CachedProfileTest, AnEditedFileIsReadOnTheNextCall) {
    Write("[POP]\nScaleUpTime=50\n", 1);
    EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 50);
    // Same size, another time.
    Write("[POP]\nScaleUpTime=70\n", 5);
    EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 70);
    // Another size.
    Write("[POP]\nScaleUpTime=125\n", 5);
    EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 125);
    // Gone: the defaults.
    std::filesystem::remove(m_path);
    EXPECT_EQ(plat::CachedIniReadInt(m_path, "POP", "ScaleUpTime", 30), 30);
    EXPECT_EQ(plat::CachedIniReadString(m_path, "POP", "Name", "none"), "none");
}

TEST_F(CachedProfileTest, ValuesReadAsTheProfileReaderReadsThem) {
    Write("[A]\nEMPTY=\nNUM=12abc\nNEG=-5\nWORD=abc\nBIG=4294967297\n", 1);
    for (const char* key : {"EMPTY", "NUM", "NEG", "WORD", "BIG", "MISSING"}) {
        // The uncached reader sets the expected value, even for 4294967297, which is one past
        // 2^32.
        EXPECT_EQ(plat::CachedIniReadInt(m_path, "A", key, 9),
                  plat::IniReadInt(m_path, "A", key, 9))
            << key;
    }
    // Windows-style names find the file too.
    const std::string windowsName = m_dir.Path() + "\\ANIM.INI";
    // The default 0 differs from -5, so a file not found would show.
    EXPECT_EQ(plat::CachedIniReadInt(windowsName, "A", "NEG", 0), -5);
}

}  // namespace
