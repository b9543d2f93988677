// Every text a failure of the framework or the archive reports, read the way a person reads it:
// the framework's error messages, each failure of the archive and its readers as it is raised,
// and the player's sentence of each kind of file report. A text put together from pieces must
// not lose a word ("End of reached"), misspell one, or double a blank.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/data_exception.h"
#include "asset/index_reader.h"
#include "asset/readers.h"
#include "asset/source_folder_reader.h"
#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/system.h"
#include "tests/asset/archive_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using velmor::test::TempDir;
using VelmorAsset::ArchiveWriter;
using VelmorAsset::DataException;
using VelmorAsset::IndexReader;

// The text a call throws, or a note that it threw nothing.
std::string ReportTextOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DataException& failure) {
        return failure.what();
    }
    return "(nothing was thrown)";
}

// Words that were once misspelled in these texts, and phrases that lost or bent a word.
const std::set<std::string> kReportMisspellings = {"cloae", "implemetented", "unkown"};
const char* const kReportBrokenPhrases[] = {"not initialization", "not initialize.", "be compress.",
                                            "be decompress.", "data road"};

// What is wrong with a text, or nothing.
std::string ReportTextFault(const std::string& text) {
    if (text.empty()) {
        return "empty";
    }
    if (std::islower(static_cast<unsigned char>(text[0]))) {
        return "starts in lower case";
    }
    if (text.find("  ") != std::string::npos || text.back() == ' ') {
        return "a doubled or trailing blank";
    }
    std::string all;
    for (char c : text) {
        all += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* phrase : kReportBrokenPhrases) {
        if (all.find(phrase) != std::string::npos) {
            return std::string("the phrase \"") + phrase + "\"";
        }
    }
    std::istringstream words(text);
    std::string previous;
    for (std::string word; words >> word;) {
        std::string lower;
        for (char c : word) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (kReportMisspellings.count(lower) != 0) {
            return "the word \"" + word + "\"";
        }
        // "of" needs a noun after it: "End of reached" lost one.
        if (previous == "of" && lower.size() > 2 && lower.ends_with("ed")) {
            return "a word missing between \"of\" and \"" + word + "\"";
        }
        if (lower == previous && std::isalpha(static_cast<unsigned char>(lower[0]))) {
            return "the word \"" + word + "\" twice";
        }
        previous = lower;
    }
    int open = 0;
    for (char c : text) {
        open += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (open < 0) {
            return "a closing parenthesis without an opening one";
        }
    }
    return open == 0 ? std::string() : "an unclosed parenthesis";
}

TEST(ReportTexts, EveryFrameworkErrorMessageReadsAsASentence) {
    const uint16_t language = qzSystem::Info().m_LanguageId;
    qzSystem::Info().m_LanguageId = 1033;
    // 48 and above are markers of the table, not failures.
    for (uint32_t number = 0; number < 48; ++number) {
        const std::string text = qzGetErrorMessage(number);
        SCOPED_TRACE(std::to_string(number) + ": " + text);
        EXPECT_EQ(ReportTextFault(text), "");
        EXPECT_TRUE(text.back() == '.' || text.back() == '!');
    }
    qzSystem::Info().m_LanguageId = language;
}

TEST(ReportTexts, EveryArchiveFailureReadsAsASentence) {
    TempDir dir;
    ArchiveWriter writer;
    writer.AddFile("a.bin", "0123456789");
    const std::vector<uint8_t> index = writer.IndexBytes();
    std::vector<uint8_t> longName = index;
    longName[51] = 0x19;  // the root's name length
    longName[52] = 0xFF;
    std::vector<uint8_t> noNul = index;
    noNul[51 + 4 + 4] = 'x';  // the root's name "data" with its NUL overwritten
    std::vector<uint8_t> unopened;
    const std::vector<std::string> texts = {
        ReportTextOf([] { IndexReader().Open("", false, false); }),
        ReportTextOf([&] { IndexReader().Open(dir / "data.pak", false, false); }),
        ReportTextOf([&] { IndexReader().Open(dir / "absent.sah", false, false); }),
        ReportTextOf(
            [&] { IndexReader().Parse(std::span(index.data(), 2), "data.sah", false, false); }),
        ReportTextOf([&] {
            IndexReader().Parse(std::span(index.data(), index.size() - 1), "data.sah", false,
                                false);
        }),
        ReportTextOf([&] { IndexReader().Parse(longName, "data.sah", false, false); }),
        ReportTextOf([&] { IndexReader().Parse(noNul, "data.sah", false, false); }),
        ReportTextOf([] { VelmorAsset::SourceFolderReader("").Open(); }),
        ReportTextOf([&] { VelmorAsset::SourceFolderReader(dir / "no-such-folder").Open(); }),
        ReportTextOf([&] {
            ArchiveWriter later(ArchiveWriter::Layout::Current, 2);
            later.AddFile("a.bin", "0123456789");
            auto container = velmor::test::OpenWritten(dir, later);
            container->CreateReader(container->FindFile("a.bin"));
        }),
        ReportTextOf([&] {
            auto container = velmor::test::OpenWritten(dir, writer);
            container->CreateReader(container->FindFile("a.bin"))->Seek(0, 7);
        }),
        ReportTextOf([&] {
            ArchiveWriter past;
            past.AddRecord("a.bin", 4, 100);
            auto container = velmor::test::OpenWritten(dir, past);
            container->CreateReader(container->FindFile("a.bin"));
        }),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReportTextFault(text), "");
        EXPECT_NE(text, "(nothing was thrown)");
    }
}

TEST(ReportTexts, EachKindOfFileReportHasASentenceForThePlayer) {
    for (const qzFileProblemKind kind :
         {qzFileProblemKind::Damaged, qzFileProblemKind::Missing, qzFileProblemKind::KeyMissing}) {
        const std::string text =
            qzFileProblemForPlayer(qzFileProblem{kind, "data/ExcelXml/MainQuest.xml", "why"});
        SCOPED_TRACE(text);
        EXPECT_EQ(ReportTextFault(text), "");
        EXPECT_TRUE(text.starts_with("The game file data/ExcelXml/MainQuest.xml is "));
        EXPECT_EQ(text.back(), '.');
    }
}

// The checks themselves find the faults they are for.
TEST(ReportTexts, TheReadingFindsTheOldFaults) {
    EXPECT_NE(ReportTextFault("End of reached (1007)"), "");
    EXPECT_NE(ReportTextFault("The system cannot cloae the device or file specified."), "");
    EXPECT_NE(ReportTextFault("Unkown seek origin (1666)"), "");
    EXPECT_NE(ReportTextFault("Not implemetented version of container reader (1521)"), "");
    EXPECT_NE(ReportTextFault("It failed in the data road."), "");
    EXPECT_NE(ReportTextFault("File  a.bin could not be read"), "");
    EXPECT_EQ(ReportTextFault("End of file reached: data.sah ends at byte 2, inside its 3-byte "
                              "header (1007)"),
              "");
}

}  // namespace
