// The file report keeps its latest problem for the failure the player sees, and the exit status
// keeps the first failure of the run.

#include "corelibs/qzcommon/file_problem.h"

#include <gtest/gtest.h>

#include <string>

#include "corelibs/qzcommon/exit_status.h"
#include "platform/core/log_line.h"

namespace {

// The kept problem, the exit status and the log sink outlive a single test, so the fixture clears
// the first two and swaps in its own sink around each one. Captured lines are copied into m_lines
// because the sink receives just a view of the text.
class FileProblemRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        qzClearFileProblem();
        qzResetExitStatus();
        m_previous =
            plat::SetLogLineSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    // The earlier sink must go back before the fixture dies, since the installed lambda holds this
    // and would write into a destroyed m_lines.
    void TearDown() override {
        plat::SetLogLineSink(m_previous);
        qzClearFileProblem();
        qzResetExitStatus();
    }

    plat::LogLineSink m_previous;
    std::vector<std::string> m_lines;
};

TEST_F(FileProblemRecordTest, TheLatestReportIsKeptWithItsKindUntilCleared) {
    // With nothing reported the query returns false, which is how a caller tells "no problem" from
    // a real one.
    qzFileProblem problem;
    EXPECT_FALSE(qzLastFileProblem(problem));

    // There is one slot, not a list: this report is replaced by the next before anyone reads it,
    // so only the log lines below still show it.
    qzReportMissingFile("data/a.txt");
    qzReportFileProblem("data/b.bin", "count 9 at offset 0x10 exceeds the 4 bytes left");
    ASSERT_TRUE(qzLastFileProblem(problem));
    EXPECT_EQ(problem.kind, qzFileProblemKind::Damaged);
    EXPECT_EQ(problem.path, "data/b.bin");
    EXPECT_EQ(problem.what, "count 9 at offset 0x10 exceeds the 4 bytes left");
    EXPECT_EQ(qzFileProblemExitStatus(problem), QZ_EXIT_DATA_DAMAGED);

    qzReportMissingKey("data/c.SData", "the key is missing");
    ASSERT_TRUE(qzLastFileProblem(problem));
    EXPECT_EQ(problem.kind, qzFileProblemKind::KeyMissing);
    EXPECT_EQ(qzFileProblemExitStatus(problem), QZ_EXIT_SETTINGS_MISSING);

    // The caller gives no text here; the report supplies "the file is missing" itself. Repeating a
    // path reported earlier still makes it the latest problem.
    qzReportMissingFile("data/a.txt");
    ASSERT_TRUE(qzLastFileProblem(problem));
    EXPECT_EQ(problem.kind, qzFileProblemKind::Missing);
    EXPECT_EQ(problem.what, "the file is missing");
    EXPECT_EQ(qzFileProblemExitStatus(problem), QZ_EXIT_DATA_MISSING);
    EXPECT_EQ(qzFileProblemForPlayer(problem), "The game file data/a.txt is missing.");

    // Each report is still the one line it was.
    EXPECT_EQ(m_lines, (std::vector<std::string>{
                           "data/a.txt: the file is missing",
                           "data/b.bin: count 9 at offset 0x10 exceeds the 4 bytes left",
                           "data/c.SData: the key is missing", "data/a.txt: the file is missing"}));

    qzClearFileProblem();
    EXPECT_FALSE(qzLastFileProblem(problem));
}

TEST_F(FileProblemRecordTest, TheFirstFailureOfTheRunGivesTheExitStatus) {
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_OK);
    // Setting OK does not count as the first failure. If it did, the status would be locked at OK
    // and the damaged-data code below would be lost.
    qzSetExitStatus(QZ_EXIT_OK);
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_OK);
    qzSetExitStatus(QZ_EXIT_DATA_DAMAGED);
    qzSetExitStatus(QZ_EXIT_CONNECTION_LOST);  // a consequence of the first
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_DATA_DAMAGED);
    // A reset is what lets the status return to OK after a failure has been kept.
    qzResetExitStatus();
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_OK);
}

}  // namespace
