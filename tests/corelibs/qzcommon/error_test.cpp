/*
 * Checks how an error code becomes names, a message and a printed block, how the reporter passes
 * that block to a sink, and how qzMemcpy refuses a copy that does not fit. A code holds the error
 * number in its low 16 bits and the facility above them: 0x0001000A is number 10 in facility
 * 0x00010000. The language and the sink are shared by the whole program, so tests that change them
 * restore them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/system.h"
#include "tests/support/report_capture.h"

namespace {

// Each test chooses the language; the record is program-wide, so it is put back afterwards.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedLanguage = qzSystem::Info().m_LanguageId; }
    void TearDown() override { qzSystem::Info().m_LanguageId = m_savedLanguage; }
    uint16_t m_savedLanguage = 0;
};

TEST_F(ErrorReportTest, BlockOfPathNotFoundInCommonIsFourCrLfLines) {
    // 1033 is the Windows language id for US English; the expected message depends on it.
    qzSystem::Info().m_LanguageId = 1033;
    // CR LF separates the four lines, and the last one ends without it.
    EXPECT_EQ(qzFormatErrorReport(0x0001000A),
              "----------------An ErrorCode!----------------\r\n"
              "Error : QZ_ERR_PATH_NOT_FOUND (10)\r\n"
              "Facility : QZ_FACILITY_COMMON (0x00010000)\r\n"
              "Message : The system cannot find the path specified.");
}

TEST_F(ErrorReportTest, BlockWithoutOrWithUnknownFacility) {
    qzSystem::Info().m_LanguageId = 1033;
    // Facility 0 has no name, which leaves two blanks between the colon and the bracket.
    EXPECT_EQ(qzFormatErrorReport(0x00000006),
              "----------------An ErrorCode!----------------\r\n"
              "Error : QZ_ERR_OUT_OF_MEMORY (6)\r\n"
              "Facility :  (0x00000000)\r\n"
              "Message : Not enough storage is available to process this command.");
    // 0x31 is 49, one past the user-defined code 0x30. An unknown number gets the same placeholder
    // as its name and as its message, while the facility has its own.
    EXPECT_EQ(qzFormatErrorReport(0x00040031),
              "----------------An ErrorCode!----------------\r\n"
              "Error : **UnKnown Define Code** ?0x00000031? (49)\r\n"
              "Facility : **UnKnown Define Facility Code** ?0x00040000? (0x00040000)\r\n"
              "Message : **UnKnown Define Code** ?0x00000031?");
}

TEST_F(ErrorReportTest, NamesOfCodes) {
    // With only low bits set the name is that of the error, and with only facility bits set that
    // of the facility. 0x0000FFFF is therefore still an error number, while 0x00010000 is a
    // facility.
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0x0001000A, "QZ_ERR_PATH_NOT_FOUND"},
        {0x00000000, "QZ_ERR_SUCCESS"},
        {0x00000030, "QZ_ERR_USER_DEFINE"},
        {0x0000FFFF, "QZ_ERROR_CODE_MAX"},
        {0x00000031, "**UnKnown Define Code** ?0x00000031?"},
        {0x00010000, "QZ_FACILITY_COMMON"},
        {0x00FF0000, "QZ_FACILITY_FRAMEWORK"},
        {0x00600000, "QZ_FACILITY_SERVERLIB"},
        {0x00040000, "**UnKnown Define Facility Code** ?0x00040000?"},
        {0x00050000, "**UnKnown Define Facility Code** ?0x00050000?"},
        // Bits 28-31 are not part of the facility.
        {0xF0010000, "QZ_FACILITY_COMMON"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qzGetErrorName(c.code), c.name) << std::hex << c.code;
    }
}

TEST_F(ErrorReportTest, MessagesFollowTheLanguage) {
    // 1042 is Korean. 1031, which is German, has no texts of its own and gets the English ones.
    qzSystem::Info().m_LanguageId = 1042;
    EXPECT_EQ(qzGetErrorMessage(10), "지정된 패스를 찾을 수 없습니다.");
    EXPECT_EQ(qzGetErrorMessage(0xFFFF), "에라 코드 최대 값 입니다.");
    qzSystem::Info().m_LanguageId = 1033;
    EXPECT_EQ(qzGetErrorMessage(10), "The system cannot find the path specified.");
    qzSystem::Info().m_LanguageId = 1031;
    EXPECT_EQ(qzGetErrorMessage(48), "User Error Define Index");
    EXPECT_EQ(qzGetErrorMessage(49), "**UnKnown Define Code** ?0x00000031?");
}

TEST_F(ErrorReportTest, ReporterHandsTheBlockToTheSinkAndKeepsTheLastReport) {
    qzSystem::Info().m_LanguageId = 1033;
    velmor::test::ReportCapture capture;
    // Returns the number without its facility, 7 for 0x00010007; the two parts can be asked for
    // separately afterwards.
    EXPECT_EQ(qzReportError(0x00010007, "qzFile::Open", "qzFile", 75), 7u);
    ASSERT_EQ(capture.Reports().size(), 1u);
    const auto& report = capture.Reports()[0];
    EXPECT_EQ(report.function, "qzFile::Open");
    EXPECT_EQ(report.file, "qzFile");
    EXPECT_EQ(report.line, 75);
    EXPECT_EQ(report.block, qzFormatErrorReport(0x00010007));
    EXPECT_EQ(qzGetLastErrorFacility(), 0x00010000u);
    EXPECT_EQ(qzGetLastErrorNumber(), 7u);
}

TEST_F(ErrorReportTest, ReporterWithoutSinkDropsTheBlock) {
    // Kept so that the sink can be put back for the tests that follow.
    const qzReportSink saved = qzGetReportSink();
    qzSetReportSink(nullptr);
    // Null names are accepted. 0x0011 is 17, and the last error is recorded even though nobody
    // receives the block.
    EXPECT_EQ(qzReportError(0x00020011, nullptr, nullptr, 0), 17u);
    EXPECT_EQ(qzGetLastErrorFacility(), 0x00020000u);
    qzSetReportSink(saved);
}

TEST(MemcpyTest, CopiesOnlyWhenTheCountFits) {
    velmor::test::ReportCapture capture;
    char dest[4] = {'w', 'x', 'y', 'z'};
    // Five bytes do not fit into four, so nothing is copied, not even the part that would fit, and
    // an overflow is reported.
    EXPECT_FALSE(qzMemcpy(dest, sizeof(dest), "abcde", 5));
    EXPECT_EQ(std::memcmp(dest, "wxyz", 4), 0);
    EXPECT_EQ(capture.Summary(), std::vector<std::string>{"qzMemcpy: QZ_ERR_OVERFLOW"});

    EXPECT_TRUE(qzMemcpy(dest, sizeof(dest), "abcd", 4));
    EXPECT_EQ(std::memcmp(dest, "abcd", 4), 0);
    // Still the one report from the refused copy: a count equal to the size of the destination is
    // allowed and adds none.
    EXPECT_EQ(capture.Reports().size(), 1u);
}

}  // namespace
