/*
 * Checks how the two system message tables are loaded from the files for the configured language,
 * mostly by creating a chat log. A test writes the config and the message files, creates the log,
 * and then looks at the lookups, the message boxes and the log lines. The files must be in place
 * before CreateChatLog, because that is when they are read. The tables are emptied again when the
 * chat log is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log_line.h"
#include "platform/window/main_window.h"
#include "platform/window/message_queue.h"
#include "platform/window/video.h"
#include "tests/tables/text/text_fixture.h"

namespace text_test {
namespace {

using Boxes = std::vector<std::string>;

class MessageLoadTest : public TextTablesTest {
protected:
    // Loads the English tables through a new chat log.
    void LoadEnglish(const SystemMessageFile& first, const SystemMessageFile& second = {}) {
        // Language 4 selects the USA files written next. The second file is written even when the
        // caller gives none, so it counts as empty, not as missing, and raises no box.
        WriteConfig("[LOGIN]\r\nLANGUAGE=4\r\n");
        PutMessages("SystemMessage", "USA", first);
        PutMessages("SystemMessage2", "USA", second);
        CreateChatLog();
    }
};

TEST_F(MessageLoadTest, ReadsIdsAndQuotedTexts) {
    SystemMessageFile file;
    // A line counts only if it starts with a number, where leading blanks and a plus sign are
    // allowed. The id -1 is skipped although other negative ids are kept, and for a repeated id
    // the later text wins.
    file.Line("// 1 \"a comment\"")
        .Message(1, "one")
        .Line("  +2 \"two\" trailing words")
        .Line("three \"no number\"")
        .Line("-1 \"minus one is skipped\"")
        .Message(4, "say \"hi\"")
        .Message(5, "old")
        .Message(5, "new")
        .Line("-6\t\"negative\"");
    LoadEnglish(file);

    EXPECT_STREQ(GetMsg(1), "one");
    EXPECT_STREQ(GetMsg(2), "two");
    EXPECT_STREQ(GetMsg(-1), "GetMsg Error -1");
    EXPECT_STREQ(GetMsg(4), "say \"hi\"");
    EXPECT_STREQ(GetMsg(5), "new");
    EXPECT_STREQ(GetMsg(-6), "negative");
    EXPECT_EQ(Utf8(GetMsgW(4)), "say \"hi\"");
    // The ids left are 1, 2, 4, 5 and -6; the repeated 5 counts once.
    EXPECT_EQ(SystemMessages().Ansi().size(), 5u);
    EXPECT_EQ(SystemMessages().Wide().size(), 5u);
    EXPECT_EQ(boxes_, Boxes{});
}

TEST_F(MessageLoadTest, AMissingIdIsLoggedWithTheFileItIsMissingFrom) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one has to be back in place before this
    // test returns.
    const plat::LogLineSink previous =
        plat::SetLogLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
    SystemMessageFile first, second;
    // The chat log that loads the tables names its first tab by 5089.
    first.Message(1, "one").Message(5089, "All");
    second.Message(2, "two");
    LoadEnglish(first, second);
    EXPECT_STREQ(GetMsg(1), "one");
    GetMsg(12199);
    GetNewMsg(6606);
    // The second request for the same id must add no further line.
    GetMsg(12199);
    plat::SetLogLineSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "data/SystemMessage/USA.txt: message 12199 is missing; it shows as "
                         "\"GetMsg Error 12199\"",
                         "data/SystemMessage2/USA.txt: message 6606 is missing; it shows as "
                         "\"GetMsg Error 6606\""}));
}

TEST_F(MessageLoadTest, AnIdMissingFromAnEmptyFileIsLoggedButNotFromAMissingFile) {
    std::vector<std::string> lines;
    const plat::LogLineSink previous =
        plat::SetLogLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
    // The second file holds no text at all; the first is not there.
    WriteConfig("[LOGIN]\r\nLANGUAGE=4\r\n");
    PutMessages("SystemMessage2", "USA", SystemMessageFile{});
    CreateChatLog();
    // The second table was loaded from an empty file, so its missing id is logged; the same id in
    // the first table, which has no file, is not.
    GetNewMsg(7);
    GetMsg(7);
    plat::SetLogLineSink(previous);
    // The missing file is reported as such (its box names it), never id by id.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "data/SystemMessage/USA.txt: the file is missing",
                         "data/SystemMessage2/USA.txt: message 7 is missing; it shows as "
                         "\"GetMsg Error 7\""}));
    EXPECT_EQ(boxes_, std::vector<std::string>{
                          "ERROR: SystemMessage Not Found!!! (data/SystemMessage/USA.txt)"});
}

TEST_F(MessageLoadTest, KeepsTheAnsiAndTheUtf16FormOfEachText) {
    // The code page is chosen before the load because the table keeps an ANSI form of each text
    // beside the UTF-16 one.
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    SystemMessageFile file;
    file.Message(7, "공격 Attack");
    LoadEnglish(file);
    EXPECT_EQ(plat::AnsiToUtf8(GetMsg(7)), "공격 Attack");
    EXPECT_EQ(Utf8(GetMsgW(7)), "공격 Attack");
}

TEST_F(MessageLoadTest, TheByteOrderMarkIsNotChecked) {
    SystemMessageFile file;
    file.Message(3, "three");
    std::vector<uint8_t> bytes = file.Bytes();
    // The first two bytes are passed over whatever they hold. Were they read as text, the first
    // line would no longer start with its number and message 3 would be lost.
    bytes[0] = 'x';
    bytes[1] = 'y';
    WriteConfig("[LOGIN]\r\nLANGUAGE=4\r\n");
    dir_.Write("data/SystemMessage/USA.txt", bytes);
    Mount();
    CreateChatLog();
    EXPECT_STREQ(GetMsg(3), "three");
}

TEST_F(MessageLoadTest, AnIdWithoutQuotedTextIsReportedAndStoredEmpty) {
    SystemMessageFile first;
    first.Message(11, "fine").Line("12 no quotes here");
    SystemMessageFile second;
    second.Line("7 \"\"").Line("8");  // 8 has no quote either
    LoadEnglish(first, second);

    // Each id without a quoted text gets its own box, and one more box closes the report for that
    // file.
    EXPECT_EQ(boxes_, (Boxes{"ERROR: sysmsg-uni.txt Read Failed!!! : 12",
                             "ERROR: sysmsg-uni.txt Read Failed!!!",
                             "ERROR: sysmsg2-uni.txt Read Failed!!! : 8",
                             "ERROR: sysmsg2-uni.txt Read Failed!!!"}));
    // The id is in the table with an empty text, and the lookup turns that into the error text.
    EXPECT_EQ(SystemMessages().Ansi().count(12), 1u);
    EXPECT_STREQ(GetMsg(12), "GetMsg Error 12");
    EXPECT_EQ(Utf8(GetMsgW(12)), "GetMsg Error 12");
    EXPECT_STREQ(GetMsg(11), "fine");
    // An empty pair of quotes is one quote, not an empty text; without a closing quote the
    // text runs to the end of the line.
    EXPECT_STREQ(GetNewMsg(7), "\"\r\n");
    // An id stored with an empty text gives the "GetNewMsg" wording; an id absent from the second
    // table gives "GetMsg" instead.
    EXPECT_STREQ(GetNewMsg(8), "GetNewMsg Error 8");
}

TEST_F(MessageLoadTest, MissingFilesAreReportedAndLeaveTheTablesEmpty) {
    WriteConfig("[LOGIN]\r\nLANGUAGE=4\r\n");
    // Loading has to drop this entry even though there is no file to replace it.
    SystemMessages().Set(1, u"left over");
    CreateChatLog();
    EXPECT_EQ(boxes_, (Boxes{"ERROR: SystemMessage Not Found!!! (data/SystemMessage/USA.txt)",
                             "ERROR: SystemMessage2 Not Found!!! (data/SystemMessage2/USA.txt)"}));
    EXPECT_TRUE(SystemMessages().Ansi().empty());
    EXPECT_TRUE(SystemMessages2().Wide().empty());
    EXPECT_STREQ(GetMsg(1), "GetMsg Error 1");
    EXPECT_NE(GetChatLog(), nullptr);
}

TEST_F(MessageLoadTest, AMissingFilePostsACloseToTheMainWindow) {
    ASSERT_TRUE(plat::StartVideo());
    plat::MessageQueue& queue = plat::MainMessageQueue();
    // The queue is shared, so messages left from earlier must not be taken for the close expected
    // here.
    queue.Reset();
    plat::MainWindowDesc desc;
    desc.openGl = false;
    std::vector<uint32_t> seen;
    auto window = plat::MainWindow::Create(
        queue, desc, [&](plat::WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
            seen.push_back(id);
            // The close is recorded and answered here, without the default handling, so the window
            // stays until the test releases it.
            return id == plat::kMsgClose ? 0 : queue.DefaultProc(h, id, p1, p2);
        });
    ASSERT_TRUE(window);

    LoadSystemMessages();
    plat::Message message;
    // A posted message reaches the handler only when it is dispatched, so the queue is emptied
    // before looking at what was seen.
    while (queue.Peek(message, plat::PeekMode::Remove)) {
        queue.Dispatch(message);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), plat::kMsgClose), seen.end());
    // The window goes first, and the queue is then cleared of anything its end left behind.
    window.reset();
    queue.Reset();
}

TEST_F(MessageLoadTest, TheLanguageChoosesTheFile) {
    // Languages 1 to 6 each have a file code. The values 0 and 7 lead to an empty code, so their
    // text is just "!", yet the setting keeps the number as configured.
    const struct {
        const char* language;
        const char* code;
    } cases[] = {{"1", "GER"}, {"2", "FRC"}, {"3", "ITA"}, {"4", "USA"},
                 {"5", "BRZ"}, {"6", "SPN"}, {"0", ""},    {"7", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        PutMessages("SystemMessage", c.code,
                    SystemMessageFile{}.Message(1, c.code + std::string("!")));
        WriteConfig(std::string("[LOGIN]\r\nLANGUAGE=") + c.language + "\r\n");
        CreateChatLog();
        EXPECT_EQ(GetMsg(1), c.code + std::string("!"));
        EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, std::atoi(c.language));
    }
}

TEST_F(MessageLoadTest, WithoutALanguageKeyTheLanguageStays) {
    // No config file is written, so the 3 set here survives the load and picks the ITA file.
    g_Settings.LOGIN.LANGUAGE = 3;
    PutMessages("SystemMessage", "ITA", SystemMessageFile{}.Message(1, "ciao"));
    CreateChatLog();
    EXPECT_STREQ(GetMsg(1), "ciao");
}

TEST_F(MessageLoadTest, LongLinesArriveInPiecesOf2047Units) {
    // Ten surrogate pairs keep the first piece's ANSI form (one '?' each) under 2047 bytes.
    std::u16string first = u"1 \"";
    for (int i = 0; i < 10; ++i) {
        first += u"\U0001F600";
    }
    // Three units of "1 \"", 20 of surrogates and 2024 letters make exactly 2047, so the next
    // piece starts at the "2" and is read as a line of its own.
    first.append(2047 - first.size(), u'a');
    SystemMessageFile file;
    file.LineW(first + u"2 \"second piece\"").Message(3, "after");
    LoadEnglish(file);

    // Without a closing quote the text is the rest of the piece: 10 '?' and 2024 letters.
    EXPECT_STREQ(GetMsg(1), "GetMsg Error 1 buf1:2034");
    // The UTF-16 form keeps both halves of each pair: 20 + 2024 = 2044 units.
    EXPECT_EQ(SystemMessages().Wide().at(1).size(), 2044u);
    EXPECT_STREQ(GetMsg(2), "second piece");
    EXPECT_STREQ(GetMsg(3), "after");
}

TEST_F(MessageLoadTest, AFullLineOfSingleByteTextEndsTheFile) {
    std::u16string full = u"1 \"";
    // Here each unit becomes one byte, so the ANSI form fills all 2047 bytes, where the ten pairs
    // of the test above left it at 2037. Reading stops at such a line: neither its own id nor the
    // later 6 is stored, while 5 from before it remains.
    full.append(2047 - full.size(), u'a');
    SystemMessageFile file;
    file.Message(5, "before").LineW(full).Message(6, "not read");
    LoadEnglish(file);
    EXPECT_STREQ(GetMsg(5), "before");
    EXPECT_STREQ(GetMsg(1), "GetMsg Error 1");
    EXPECT_STREQ(GetMsg(6), "GetMsg Error 6");
}

TEST_F(MessageLoadTest, ALastLineWithoutLineFeedIsNotRead) {
    SystemMessageFile file;
    file.Message(1, "one").Message(2, "two");
    // Takes the line feed off the last line, which costs message 2 but not message 1.
    file.endLastLine = false;
    LoadEnglish(file);
    EXPECT_STREQ(GetMsg(1), "one");
    EXPECT_STREQ(GetMsg(2), "GetMsg Error 2");
}

TEST_F(MessageLoadTest, TablesLiveAsLongAsAChatLog) {
    LoadEnglish(SystemMessageFile{}.Message(1, "one"), SystemMessageFile{}.Message(2, "two"));
    EXPECT_STREQ(GetNewMsg(2), "two");
    DestroyChatLog();
    // With the log gone all three lookups find nothing, and the second one uses the "GetMsg"
    // wording too.
    EXPECT_STREQ(GetMsg(1), "GetMsg Error 1");
    EXPECT_STREQ(GetNewMsg(2), "GetMsg Error 2");
    EXPECT_EQ(Utf8(GetMsgW(1)), "GetMsg Error 1");
    CreateChatLog();
    EXPECT_STREQ(GetMsg(1), "one");
    // Replacing the current log keeps the tables loaded.
    CreateChatLog();
    EXPECT_STREQ(GetMsg(1), "one");
}

}  // namespace
}  // namespace text_test
