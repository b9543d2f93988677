// The town-move scrolls file: which scrolls are kept, how a town's rectangle text reads, the
// file without "CONTENTS", a file that is no XML, and the lookups over what was read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log_line.h"
#include "tests/support/town_move_writer.h"
#include "ui/map/town_move_data.h"

namespace {

using velmor::test::TownScrollSpec;
using velmor::test::TownSpec;
using velmor::test::WriteTownMoveXml;

// These tests write the scrolls file as XML text, read it back and check the records or a lookup
// over them. Parse is the common way in: it expects the given result from ParseTownMoveData
// without stopping the test, and hands back whatever list was filled. The lookup test then passes
// that list to FindTownMoveScroll, and one of its scrolls to FindTownAt. The rectangle test calls
// ParseTownRectangle directly on short texts, with no XML around them.
std::vector<MOVETOWN_SCROLL> Parse(const std::string& xml,
                                   TownMoveDataResult expected = TownMoveDataResult::Read) {
    std::vector<MOVETOWN_SCROLL> scrolls;
    EXPECT_EQ(ParseTownMoveData(xml.data(), xml.size(), scrolls), expected);
    return scrolls;
}

TEST(TownMoveData, AScrollNeedsAllThreeNumbersAndNoneNegative) {
    struct Case {
        const char* what;
        TownScrollSpec scroll;
        bool kept;
    };
    // Zero is a valid number in all three places, while -1 or an absent number drops the scroll.
    const Case cases[] = {
        {"complete", {1, 100, 5, {}}, true},
        {"zeros", {0, 0, 0, {}}, true},
        {"UseTypeID -1", {1, 100, -1, {}}, false},
        {"UseType missing", {1, std::nullopt, 5, {}}, false},
        {"MoveTownId missing", {std::nullopt, 100, 5, {}}, false},
        {"MoveTownId negative", {-3, 100, 5, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parse still expects Read here: a dropped scroll does not make the whole file fail.
        const std::vector<MOVETOWN_SCROLL> scrolls = Parse(WriteTownMoveXml({c.scroll}));
        EXPECT_EQ(scrolls.size(), c.kept ? 1u : 0u);
    }
}

TEST(TownMoveData, ScrollsAndTownsKeepFileOrderAndTheirNumbers) {
    // The middle scroll has UseTypeID -1, so it goes together with its town 9, and scroll 8 moves
    // up to index 1.
    const std::vector<MOVETOWN_SCROLL> scrolls = Parse(WriteTownMoveXml({
        {7, 100, 5, {{3, 12, 7001, "[10, 20, 30, 40]"}, {4, std::nullopt, std::nullopt, ""}}},
        {1, 100, -1, {{9, 13, 7003, "[1, 2, 3, 4]"}}},
        {8, 101, 6, {}},
    }));
    // The size checks that come before an index are ASSERTs, since a shorter list would otherwise
    // be read past its end.
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].MoveTownId, 7);
    EXPECT_EQ(scrolls[0].UseType, 100);
    EXPECT_EQ(scrolls[0].UseTypeID, 5);
    ASSERT_EQ(scrolls[0].towns.size(), 2u);
    const MoveTownInfo& first = scrolls[0].towns[0];
    EXPECT_EQ(first.ID, 3);
    EXPECT_EQ(first.MapID, 12);
    EXPECT_EQ(first.TownTitleNum, 7001);
    const MoveTownInfo& bare = scrolls[0].towns[1];
    EXPECT_EQ(bare.ID, 4);
    EXPECT_EQ(bare.MapID, 0) << "a missing number reads 0";
    EXPECT_EQ(bare.TownTitleNum, 0);
    EXPECT_EQ(bare.width, 0);
    EXPECT_EQ(scrolls[1].MoveTownId, 8);
}

TEST(TownMoveData, TheRectangleTextGivesUpToFourNumbers) {
    struct Case {
        const char* text;
        int32_t expected[4];
    };
    // An unreadable piece keeps its place: "[1, x, 3]" gives 0 in second place and leaves 3 in
    // third. A fifth number is ignored, and one too large for 32 bits stops at INT32_MAX.
    const Case cases[] = {
        {"[10, 20, 30, 40]", {10, 20, 30, 40}},
        {"[10,20,30,40]", {10, 20, 30, 40}},
        {"  [ -5 , 6 ]  ", {-5, 6, 0, 0}},
        {"[1, 2, 3, 4, 5]", {1, 2, 3, 4}},
        {"[1, x, 3]", {1, 0, 3, 0}},
        {"", {0, 0, 0, 0}},
        {"[99999999999, 1]", {INT32_MAX, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The array starts as sevens, so an expected 0 shows that the parser wrote that element
        // itself, even for the empty text.
        int32_t values[4] = {7, 7, 7, 7};
        ParseTownRectangle(c.text, values);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(values[i], c.expected[i]) << i;
        }
    }
}

TEST(TownMoveData, NoContentsIsAnEmptyListAndNoXmlIsReportedWithItsPlace) {
    // The text is well-formed XML under another root name, so the result is still Read, only with
    // nothing in the list.
    EXPECT_TRUE(Parse(WriteTownMoveXml({{1, 1, 1, {}}}, "ROOT")).empty());
    EXPECT_TRUE(Parse("", TownMoveDataResult::NotXml).empty()) << "an empty file is no XML";
    // A multi-byte lead byte as the last byte: the parser stays inside the text.
    EXPECT_TRUE(
        Parse("<CONTENTS><MoveTownInfo ID=\"3\" M=\"\xE0", TownMoveDataResult::NotXml).empty());

    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous sink must be back before lines goes out
    // of scope.
    const plat::LogLineSink previous =
        plat::SetLogLineSink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(Parse("<CONTENTS>\n<MOVETOWN_SCROLL", TownMoveDataResult::NotXml).empty());
    plat::SetLogLineSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Data/GeneralMoveTowns_Client.xml"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("line 2"), std::string::npos) << lines[0];
}

TEST(TownMoveData, ScrollsMatchTheItemAsBytesAndTownsByMapAndRectangle) {
    const std::vector<MOVETOWN_SCROLL> scrolls = Parse(WriteTownMoveXml({
        {1, 356, 5, {}},
        {2,
         100,
         5,
         {{3, 12, 0, "[10, 20, 30, 40]"},
          {4, 12, 0, "[15, 25, 30, 40]"},
          {5, 13, 0, "[0, 0, 600, 600]"}}},
        {3, 100, 5, {}},
    }));
    ASSERT_EQ(scrolls.size(), 3u);
    // 356 is 256 + 100, so its low byte matches 100. The answer is the index in the list, not
    // MoveTownId, and the first match wins although the two scrolls after it fit as well.
    EXPECT_EQ(FindTownMoveScroll(scrolls, 100, 5), 0) << "356 is 100 as a byte";
    EXPECT_EQ(FindTownMoveScroll(scrolls, 100, 6), -1);

    const MOVETOWN_SCROLL& scroll = scrolls[1];
    struct Case {
        int32_t map, x, y, id;  // id -1: none
    };
    // The rectangle text is left, top, width and height: [10, 20, 30, 40] reaches x 10 + 30 = 40
    // and y 20 + 40 = 60, both still inside. Town 4 ends at 45, 65 in the same way.
    const Case cases[] = {
        {12, 10, 20, 3},   // the corner, edges included
        {12, 40, 60, 3},   // the far corner
        {12, 20, 30, 3},   // both rectangles: the first listed wins
        {12, 45, 65, 4},   // the second alone
        {12, 9, 20, -1},   // beside both
        {13, 40, 60, 5},   // the other map's town
        {14, 40, 60, -1},  // no town on that map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.x << "," << c.y);
        const MoveTownInfo* town = FindTownAt(scroll, c.map, c.x, c.y);
        // A null town is turned into -1, so one column of the table covers both found and not
        // found.
        EXPECT_EQ(town != nullptr ? town->ID : -1, c.id);
    }
}

}  // namespace
