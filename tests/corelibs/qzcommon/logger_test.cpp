/*
 * Checks the text that loggers put on disk, the mask that lets lines through, and the manager that
 * hands out logs by name. Every fixture test runs in its own temporary working folder under a fake
 * clock, so relative paths and time stamps have fixed values. A test creates a log, writes to it
 * and closes it before reading the file, because closing adds the end banner. The default logger
 * and the manager's list are shared by the whole program, so the fixture closes and restores them
 * afterwards.
 */
#include <gtest/gtest.h>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/logger.h"
#include "corelibs/qzcommon/system.h"
#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;

// The part of the start banner that does not depend on the log. Its time must match the fixture's
// clock, and the tests append the path and the rest.
const std::string kStart = "----------------< 2010.05.03 14:07:09 LogFile[";

// Logs are written in a fresh working folder at the local time 2010-05-03 14:07:09.
class LoggerTest : public ::testing::Test {
protected:
    LoggerTest() : m_cwd(m_dir.Path()) {
        // The time of day is 50829 seconds (50400 + 420 + 9), added to the days in seconds and
        // then turned into milliseconds. The clock has no UTC offset set, so the logs show this
        // value as local time.
        m_clock.SetUnixTimeMs((plat::DaysFromCivil(2010, 5, 3) * 86400 + 14 * 3600 + 7 * 60 + 9) *
                              1000);
        plat::SetClock(&m_clock);
    }
    // Logs are closed while the fake clock is still installed, since the end banner asks for the
    // time. The clock is then uninstalled before m_clock is destroyed, or the program would keep a
    // dangling pointer.
    ~LoggerTest() override {
        qzLogManager::CloseAll();
        qzLogger::Default().Close();
        qzLogger::Default().SetMask(kQzDefaultLogMask);
        plat::SetClock(nullptr);
    }
    // Order matters: m_cwd is built from this folder's path, so the folder must be declared first.
    // Destruction runs the other way, ending m_cwd before the folder.
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
    plat::FakeClock m_clock;
};

TEST_F(LoggerTest, NamedLogGetsATimeStampedPathAndBanners) {
    qzLogger* log = qzLogManager::CreateLog("Net.txt");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetPath(), "UserData/Logs/20100503140709Net.txt");
    // The low ten bits, 0x3FF, cover the levels 1 to 512, so the LogNet line below passes.
    EXPECT_EQ(log->GetMask(), 0x13FFu);
    // 61 seconds take the time from 14:07:09 to 14:08:10. The file name and start banner keep the
    // creation time, while the line and the end banner show the later one.
    m_clock.Advance(61'000);
    log->LogNet("08 00 01 02");
    qzLogManager::CloseAll();
    // The two banners differ on purpose in the expected text: the start shows the full path, the
    // end just the name given to CreateLog.
    EXPECT_EQ(ReadFileText(m_dir / "UserData/Logs/20100503140709Net.txt"),
              kStart +
                  "UserData/Logs/20100503140709Net.txt] Start>----------------\r\n"
                  "[14:08:10] [NET   ] 08 00 01 02\r\n"
                  "----------------< 2010.05.03 14:08:10 LogFile[Net.txt] End  >"
                  "----------------\r\n");
}

TEST_F(LoggerTest, LinesPassOnlyWithTheirLevelBit) {
    // Each level needs its own bit; there is no threshold. The fifth mask has every level bit from
    // 1 to 512 except ERROR and NET, and still neither line gets through.
    const struct {
        uint32_t mask;
        bool error;
        bool net;
    } cases[] = {
        {QZ_LOG_ERROR, true, false},
        {QZ_LOG_NET, false, true},
        {0x3FF, true, true},
        {QZ_LOG_WARN, false, false},
        {0x3FF & ~(QZ_LOG_ERROR | QZ_LOG_NET), false, false},
        {0, false, false},
    };
    // Every round writes the same file, so Create has to start it empty. Otherwise the error line
    // of the first round would still be found in the second, which expects none.
    for (const auto& c : cases) {
        qzLogger log("plain.txt", c.mask);
        ASSERT_TRUE(log.Create("plain.txt"));
        log.LogError("Fn", "File", 7, "boom");
        log.LogNet("packet");
        log.Close();
        const std::string text = ReadFileText(m_dir / "plain.txt");
        EXPECT_EQ(text.find("[ERROR ] Fn File(7)\r\n\tboom\r\n") != std::string::npos, c.error)
            << c.mask;
        EXPECT_EQ(text.find("[NET   ] packet\r\n") != std::string::npos, c.net) << c.mask;
    }
}

TEST_F(LoggerTest, LevelNames) {
    // Names are padded to six characters so that the columns line up. A value with two bits, such
    // as 3, or one past the last named level, such as 1024, is shown as USER.
    const struct {
        uint32_t level;
        const char* name;
    } cases[] = {{0, "NONE  "},   {1, "ERROR "},  {2, "WARN  "},   {4, "TRACE "},   {8, "INFO  "},
                 {16, "DUMP  "},  {32, "MEMORY"}, {64, "NET   "},  {128, "LOG   "}, {256, "DEBUG "},
                 {512, "SCRIPT"}, {3, "USER  "},  {1024, "USER  "}};
    for (const auto& c : cases) {
        EXPECT_STREQ(qzGetLogLevelName(c.level), c.name) << c.level;
    }
}

TEST_F(LoggerTest, ErrorLineFormatWithAndWithoutOrigin) {
    qzLogger log("err.txt", QZ_LOG_ERROR);
    ASSERT_TRUE(log.Create("err.txt"));
    log.LogError("qzFile::Open", "qzFile", 75, "line one\r\nline two");
    // Null names are replaced by fixed words, so the line keeps its shape.
    log.LogError(nullptr, nullptr, 0, "x");
    // Printf adds no time, no level and no line end. That is why the end banner follows "free 5"
    // on the same line in the expected text.
    log.Printf("free %d", 5);
    log.Close();
    const std::string text = ReadFileText(m_dir / "err.txt");
    EXPECT_EQ(text, kStart +
                        "err.txt] Start>----------------\r\n"
                        "[14:07:09] [ERROR ] qzFile::Open qzFile(75)\r\n\tline one\r\nline two\r\n"
                        "[14:07:09] [ERROR ] UnknownFunction UnknownFileName(0)\r\n\tx\r\n"
                        "free 5"
                        "----------------< 2010.05.03 14:07:09 LogFile[err.txt] End  >"
                        "----------------\r\n");
    // The message already holds a CR LF. Were the file written with line-end translation, that
    // pair would turn into CR CR LF.
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
}

TEST_F(LoggerTest, CreateOnAnOpenLogClosesItFirst) {
    qzLogger log("first.txt", QZ_LOG_ERROR);
    ASSERT_TRUE(log.Create("first.txt"));
    ASSERT_TRUE(log.Create("second.txt"));
    EXPECT_EQ(log.GetPath(), "second.txt");
    EXPECT_EQ(log.GetName(), "first.txt");  // a log keeps the name it was given
    // The end banner in the first file proves that the second Create closed it properly and did
    // not just drop the handle.
    EXPECT_NE(ReadFileText(m_dir / "first.txt").find("LogFile[first.txt] End  >"),
              std::string::npos);
    log.Close();
    log.Close();  // nothing more
    const std::string second = ReadFileText(m_dir / "second.txt");
    // The first and last match are at the same place, so there is exactly one end banner despite
    // the two Close calls.
    EXPECT_EQ(second.find("End  >"), second.rfind("End  >"));
}

TEST_F(LoggerTest, DefaultLogTakesReportsOnlyWhileOpen) {
    // The language id is shared by the whole program, so it is saved here and put back at the end.
    const uint16_t savedLanguage = qzSystem::Info().m_LanguageId;
    qzSystem::Info().m_LanguageId = 1033;
    qzLogger& log = qzLogger::Default();
    EXPECT_EQ(log.GetName(), "Log.txt");
    EXPECT_EQ(log.GetMask(), kQzDefaultLogMask);
    EXPECT_FALSE(log.IsOpen());
    qzReportError(0x0001000A, "qzFileDir::ChangeDirectory", "qzFileDir", 42);  // dropped

    ASSERT_TRUE(log.Create("Log.txt"));
    qzReportError(0x0001000A, "qzFileDir::ChangeDirectory", "qzFileDir", 42);
    log.LogNet("not in the default mask");
    log.Close();
    const std::string text = ReadFileText(m_dir / "Log.txt");
    EXPECT_NE(text.find("[14:07:09] [ERROR ] qzFileDir::ChangeDirectory qzFileDir(42)\r\n\t" +
                        qzFormatErrorReport(0x0001000A) + "\r\n"),
              std::string::npos);
    // One match means that the report made before Create was really dropped, not held back and
    // written once the log opened.
    EXPECT_EQ(text.find("[ERROR ]"), text.rfind("[ERROR ]"));
    EXPECT_EQ(text.find("NET"), std::string::npos);
    qzSystem::Info().m_LanguageId = savedLanguage;
}

TEST_F(LoggerTest, ManagerKeepsOneLogPerExactName) {
    qzLogger* a = qzLogManager::CreateLog("b.txt");
    // Asking again for a name returns the log already open, so a second caller adds to the same
    // file.
    EXPECT_EQ(qzLogManager::CreateLog("b.txt"), a);
    qzLogger* upper = qzLogManager::CreateLog("B.txt");
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, a);
    ASSERT_EQ(qzLogManager::GetCount(), 2u);
    EXPECT_EQ(qzLogManager::GetLog(0), upper);  // "B.txt" sorts before "b.txt"
    EXPECT_EQ(qzLogManager::GetLog(1), a);
    EXPECT_EQ(qzLogManager::GetLog(2), nullptr);
    // CloseAll also empties the list, so the count drops to zero and index 0 gives null just as an
    // index past the end does.
    qzLogManager::CloseAll();
    EXPECT_EQ(qzLogManager::GetCount(), 0u);
    EXPECT_EQ(qzLogManager::GetLog(0), nullptr);
}

TEST_F(LoggerTest, LogThatCannotOpenStaysClosed) {
    m_dir.Write("UserData/Logs", "a file where the folder should be");
    velmor::test::ReportCapture capture;
    EXPECT_EQ(qzLogManager::CreateLog("Net.txt"), nullptr);
    EXPECT_EQ(qzLogManager::GetCount(), 0u);
    // The failed folder does not stop CreateLog from trying to open the file, so two reports come
    // out in this order. The failed log is not added to the list.
    EXPECT_EQ(capture.Summary(),
              (std::vector<std::string>{"qzFileDir::MakeDirectory: QZ_ERR_CANNOT_MAKE",
                                        "qzLogger::Create: QZ_ERR_OPEN_FAILED"}));
}

}  // namespace
