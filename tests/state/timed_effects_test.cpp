// The game state's small shared stores: timed effects counting down, tooltip line counts, and a
// game master's command history in its file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log_line.h"
#include "state/game_data.h"
#include "state/timed_effects.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/ini_writer.h"

namespace velmor::test {
namespace {

// Puts each test on a fake clock it moves by hand, so elapsed time is exact and nothing waits. The
// destructor body runs before the members are destroyed, so the clock is handed back while m_clock
// still exists and no pointer to a dead clock stays behind.
class TimedEffectsTest : public ::testing::Test {
protected:
    TimedEffectsTest() { plat::SetClock(&m_clock); }
    ~TimedEffectsTest() override { plat::SetClock(nullptr); }

    plat::FakeClock m_clock;
    CGameData m_game;
};

// An effect's four values are kind, timeLeft, duration and lastTick, in that order. A tick takes
// the time since lastTick off timeLeft and moves lastTick on to now.
TEST_F(TimedEffectsTest, TickLowersTimeLeftByElapsedTicksAndStopsAtZero) {
    m_clock.SetMilliseconds(1000);
    AddTimedEffect(m_game, {1, 300, 300, 1000});
    AddTimedEffect(m_game, {2, 2000, 2000, 1000});
    AddTimedEffect(m_game, {3, 0, 900, 400});
    // 500 ms pass. Effect 1 has 300 left and must stop at 0, because an unsigned 300 - 500 would
    // wrap to a huge value. Effect 2 goes from 2000 to 1500.
    m_clock.SetMilliseconds(1500);
    TickCooldownList(m_game);
    EXPECT_EQ(m_game.m_TimedEffects[0].timeLeft, 0u);
    EXPECT_EQ(m_game.m_TimedEffects[0].lastTick, 1500u);
    EXPECT_EQ(m_game.m_TimedEffects[1].timeLeft, 1500u);
    EXPECT_EQ(m_game.m_TimedEffects[2].lastTick, 400u);  // at 0: left alone
    // Another 200 ms bring effect 2 from 1500 to 1300. That holds because the first tick moved its
    // lastTick to 1500; measured from 1000 again, 700 ms would go and leave 800. Effect 1 is at 0
    // by now, so its lastTick stays at 1500.
    m_clock.SetMilliseconds(1700);
    TickCooldownList(m_game);
    EXPECT_EQ(m_game.m_TimedEffects[0].lastTick, 1500u);
    EXPECT_EQ(m_game.m_TimedEffects[1].timeLeft, 1300u);
}

// Elapsed time is an unsigned 32-bit difference, which stays right when the clock passes its top:
// 0x100 - 0xFFFFFF00 is 0x200, or 512, and 1000 - 512 leaves 488. Comparing the two times directly
// would take now for earlier than lastTick.
TEST_F(TimedEffectsTest, TickIsRightAcrossTheClocksWrap) {
    m_clock.SetMilliseconds(0xFFFFFF00u);
    AddTimedEffect(m_game, {1, 1000, 1000, 0xFFFFFF00u});
    m_clock.SetMilliseconds(0x100u);  // 512 ms later
    TickCooldownList(m_game);
    EXPECT_EQ(m_game.m_TimedEffects[0].timeLeft, 488u);
}

TEST_F(TimedEffectsTest, FindUpdateAddAndClear) {
    AddTimedEffect(m_game, {5, 10, 20, 30});
    AddTimedEffect(m_game, {kNoTimedEffect, 1, 1, 1});  // not added
    AddTimedEffect(m_game, {6, 1, 1, 1});
    // Adding does not merge by kind: a second effect of kind 5 gets its own entry, which makes
    // three with kind 6 between them.
    AddTimedEffect(m_game, {5, 11, 21, 31});
    ASSERT_EQ(m_game.m_TimedEffects.size(), 3u);

    // With two entries of kind 5 the search returns the first, so 10 is expected and not 11.
    const TIMED_EFFECT found = FindTimedEffect(m_game, 5);
    EXPECT_EQ(found.timeLeft, 10u);
    // A kind that is not stored gives an effect of kind kNoTimedEffect with its values at 0. That
    // is why an effect of this kind must not enter the list: it could not be told from a miss.
    const TIMED_EFFECT missing = FindTimedEffect(m_game, 9);
    EXPECT_EQ(missing.kind, kNoTimedEffect);
    EXPECT_EQ(missing.timeLeft + missing.duration + missing.lastTick, 0u);

    UpdateTimedEffect(m_game, {5, 100, 200, 300});
    // An update overwrites each entry of its kind, here indices 0 and 2, and leaves kind 6 at
    // index 1 as it was.
    for (const size_t i : {0u, 2u}) {
        EXPECT_EQ(m_game.m_TimedEffects[i].timeLeft, 100u);
        EXPECT_EQ(m_game.m_TimedEffects[i].duration, 200u);
        EXPECT_EQ(m_game.m_TimedEffects[i].lastTick, 300u);
    }
    EXPECT_EQ(m_game.m_TimedEffects[1].timeLeft, 1u);
    UpdateTimedEffect(m_game, {kNoTimedEffect, 7, 7, 7});
    EXPECT_EQ(m_game.m_TimedEffects[1].timeLeft, 1u);

    ClearTimedEffects(m_game);
    EXPECT_TRUE(m_game.m_TimedEffects.empty());
}

TEST_F(TimedEffectsTest, TooltipLineCountKeepsTheLargest) {
    // The first number goes into the top byte and the second starts at bit 8, with the lowest byte
    // left 0: 0x12 and 0x34 give 0x12003400. The pair 3, 4 is therefore stored under 0x03000400.
    EXPECT_EQ(TooltipLineKey(0x12, 0x34), 0x12003400u);
    EXPECT_EQ(GetTooltipLineCount(m_game, 3, 4), 0);
    UpdateTooltipLineCount(m_game, 12, 3, 4);
    // 9 is below the stored 12 and changes nothing, while the later 14 replaces it. The pair 3, 5
    // has its own key and keeps its own count.
    UpdateTooltipLineCount(m_game, 9, 3, 4);
    UpdateTooltipLineCount(m_game, 5, 3, 5);
    EXPECT_EQ(GetTooltipLineCount(m_game, 3, 4), 12);
    EXPECT_EQ(GetTooltipLineCount(m_game, 3, 5), 5);
    UpdateTooltipLineCount(m_game, 14, 3, 4);
    EXPECT_EQ(m_game.m_TooltipLineCounts.at(0x03000400u), 14);
}

// --- Command history ---

class UsedCommandsTest : public ::testing::Test {
protected:
    // The history file lies in a temporary folder, so saving and loading touch no real one. The
    // list is emptied so that a test starts without commands, whatever construction left in it.
    UsedCommandsTest() {
        m_path = m_dir / "UsedCommand.ini";
        m_game.m_UsedCommandFile = m_path;
        m_game.m_UsedCommands.clear();
    }

    // Joins each command and its count into one string, so a single comparison covers texts,
    // counts and order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const USED_COMMAND& c : m_game.m_UsedCommands) {
            texts.push_back(c.text + "=" + std::to_string(c.count));
        }
        return texts;
    }

    TempDir m_dir;
    std::string m_path;
    CGameData m_game;
};

TEST_F(UsedCommandsTest, LoadSkipsEntriesWithoutCountAndSorts) {
    IniWriter()
        .Section("INFO")
        .Key("TotalCount", "3")
        .Section("ITEM0")
        .Key("COUNT", "2")
        .Key("STR", "/time 5")
        .Section("ITEM1")
        .Key("COUNT", "0")
        .Key("STR", "/wire")
        .Section("ITEM2")
        .Key("COUNT", "9")
        .Key("STR", "/point")
        .WriteTo(m_dir.Path(), "UsedCommand.ini");
    // The entry with count 0 is dropped and the rest are sorted by falling count, so "/point" with
    // 9 comes before "/time 5" with 2 although the file lists them the other way round.
    m_game.LoadUsedCommands();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/point=9", "/time 5=2"}));

    IniWriter().Section("INFO").Key("TotalCount", "0").WriteTo(m_dir.Path(), "UsedCommand.ini");
    m_game.LoadUsedCommands();
    EXPECT_EQ(Texts().size(), 2u);  // a count of 0 leaves the list
}

TEST_F(UsedCommandsTest, ResetLoadsTheFile) {
    IniWriter()
        .Section("INFO")
        .Key("TotalCount", "1")
        .Section("ITEM0")
        .Key("COUNT", "4")
        .Key("STR", "/summon 7")
        .WriteTo(m_dir.Path(), "UsedCommand.ini");
    m_game.Reset();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/summon 7=4"}));
}

TEST_F(UsedCommandsTest, AGameMastersRepeatedCommandCountsUpAndIsSaved) {
    m_game.m_IsGameMaster = 1;
    m_game.RecordUsedCommand("/move 3");
    for (int i = 0; i < 3; ++i) {
        m_game.RecordUsedCommand("/item 1");
    }
    // The whole text has to match: "/item 10" becomes a new entry and does not count for "/item
    // 1". With 3 uses "/item 1" has moved ahead of "/move 3", while the two commands with one use
    // keep the order they were recorded in.
    m_game.RecordUsedCommand("/item 10");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/item 1=3", "/move 3=1", "/item 10=1"}));

    // No save is called here, so recording alone must have written the file. Sections are numbered
    // in list order from ITEM0.
    EXPECT_EQ(ReadFileText(m_path),
              "[INFO]\r\nTotalCount=3\r\n[ITEM0]\r\nCOUNT=3\r\nSTR=/item 1\r\n"
              "[ITEM1]\r\nCOUNT=1\r\nSTR=/move 3\r\n[ITEM2]\r\nCOUNT=1\r\nSTR=/item 10\r\n");

    CGameData reread;
    reread.m_UsedCommandFile = m_path;
    reread.m_UsedCommands.clear();
    reread.LoadUsedCommands();
    EXPECT_EQ(reread.m_UsedCommands.size(), 3u);
    EXPECT_EQ(reread.m_UsedCommands[0].text, "/item 1");
}

TEST_F(UsedCommandsTest, SectionsBeyondTheNewCountStay) {
    const std::string before = IniWriter()
                                   .Section("INFO")
                                   .Key("TotalCount", "3")
                                   .Section("ITEM0")
                                   .Key("COUNT", "1")
                                   .Key("STR", "/a")
                                   .Section("ITEM1")
                                   .Key("COUNT", "1")
                                   .Key("STR", "/b")
                                   .Section("ITEM2")
                                   .Key("COUNT", "1")
                                   .Key("STR", "/c")
                                   .Text();
    m_dir.Write("UsedCommand.ini", before);
    m_game.m_IsGameMaster = 1;
    // The list is set directly, because recording a command would already save.
    m_game.m_UsedCommands = {{"/z", 5}};
    m_game.SaveUsedCommands();
    const std::string after = ReadFileText(m_path);
    // Saving rewrites the total and the sections it has entries for, here ITEM0, inside the
    // existing file. The old ITEM2 remains, now past the total of 1.
    EXPECT_NE(after.find("TotalCount=1\r\n"), std::string::npos);
    EXPECT_NE(after.find("[ITEM0]\r\nCOUNT=5\r\nSTR=/z\r\n"), std::string::npos);
    EXPECT_NE(after.find("[ITEM2]\r\nCOUNT=1\r\nSTR=/c\r\n"), std::string::npos);
}

TEST_F(UsedCommandsTest, APlayerWhoIsNoGameMasterNeverWritesNorFinds) {
    const std::string before =
        IniWriter().Section("INFO").Key("TotalCount", "0").Line("; kept").Text();
    m_dir.Write("UsedCommand.ini", before);
    m_game.m_IsGameMaster = 0;
    m_game.RecordUsedCommand("/item 1");
    // Filled by hand so that saving and searching have an entry they would use for a game master;
    // with an empty list the checks below would prove little.
    m_game.m_UsedCommands = {{"/item 1", 2}};
    m_game.SaveUsedCommands();
    EXPECT_EQ(ReadFileText(m_path), before);
    std::vector<USED_COMMAND> found;
    m_game.FindUsedCommands("item", found);
    EXPECT_TRUE(found.empty());
}

TEST_F(UsedCommandsTest, FindByFragmentInListOrder) {
    m_game.m_IsGameMaster = 1;
    m_game.m_UsedCommands = {{"/item 1", 9}, {"/move", 4}, {"/itemall", 2}};
    std::vector<USED_COMMAND> found = {{"/earlier", 1}};
    // The fragment may stand anywhere in the text, here behind the slash. Matches are added after
    // what the caller's list already holds, so "/earlier" stays at index 0.
    m_game.FindUsedCommands("item", found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].text, "/item 1");
    EXPECT_EQ(found[2].text, "/itemall");
}

TEST_F(UsedCommandsTest, AFolderThatCannotBeWrittenLogsAWarningAndGoesOn) {
    // A "folder" that is a plain file cannot take the history, whoever runs the test.
    m_dir.Write("folder", "not a folder");
    m_game.m_UsedCommandFile = m_dir / "folder/UsedCommand.ini";
    m_game.m_IsGameMaster = 1;
    std::vector<std::string> lines;
    // The sink refers to the local lines, so the previous one must be put back before the test
    // ends. Both records fail to save and log one line each, yet the count in memory still reaches
    // 2.
    const plat::LogLineSink previous =
        plat::SetLogLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
    m_game.RecordUsedCommand("/item 1");
    m_game.RecordUsedCommand("/item 1");
    plat::SetLogLineSink(previous);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/item 1=2"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("UsedCommand.ini"), std::string::npos);
}

}  // namespace
}  // namespace velmor::test
