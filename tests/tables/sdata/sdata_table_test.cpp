/*
 * Checks how a plain table body is parsed: a 128-byte header, a column count, length-prefixed
 * UTF-16 names, a row count, then the rows. SDataTable handles rows of fixed 8-byte cells and
 * refuses a body whose counts exceed its bytes. ReadTextTable handles rows of key cells followed
 * by strings, passes the wanted strings to a callback, and keeps the complete rows of a truncated
 * table. MatchColumns pairs wanted names with the columns of a file.
 */
#include "tables/sdata/sdata_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log_line.h"
#include "tools/writers/sdata_writer.h"

namespace {

using velmor::test::Bytes;
using velmor::test::SDataTextRow;
using velmor::test::WriteSDataBody;
using velmor::test::WriteSDataTextTable;

// Collects the problems the reader reports instead of printing them.
class SDataParse : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetLogLineSink([this](std::string_view s) { problems.emplace_back(s); });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { plat::SetLogLineSink(nullptr); }

    std::vector<std::string> problems;
};

// One call of MatchColumns. The first columns are skipped as keys, and expected holds for each
// wanted name its index counted from there, or -1. SIZE_MAX means no limit; a limit of 2 with
// first 0 looks at columns 0 and 1 only.
struct MatchCase {
    const char* what;
    std::vector<std::u16string> columns;
    size_t first;
    size_t limit;
    std::vector<std::u16string_view> wanted;
    std::vector<int32_t> expected;
};

TEST(SDataColumns, MatchWantedNamesInOrder) {
    const MatchCase cases[] = {
        {"all present", {u"a", u"b", u"c"}, 0, SIZE_MAX, {u"a", u"b", u"c"}, {0, 1, 2}},
        {"foreign between",
         {u"a", u"x", u"b", u"y", u"c"},
         0,
         SIZE_MAX,
         {u"a", u"b", u"c"},
         {0, 2, 4}},
        {"foreign before", {u"x", u"y", u"a", u"b"}, 0, SIZE_MAX, {u"a", u"b"}, {2, 3}},
        {"case differs", {u"A", u"b"}, 0, SIZE_MAX, {u"a", u"b"}, {-1, 1}},
        {"one missing", {u"a", u"c"}, 0, SIZE_MAX, {u"a", u"b", u"c"}, {0, -1, 1}},
        {"first missing", {u"b", u"c"}, 0, SIZE_MAX, {u"a", u"b", u"c"}, {-1, 0, 1}},
        {"walk limit", {u"x", u"a", u"b"}, 0, 2, {u"a", u"b"}, {1, -1}},
        {"limit past the columns", {u"a"}, 0, 70, {u"a", u"b"}, {0, -1}},
        {"after the keys", {u"a", u"k", u"name", u"text"}, 2, SIZE_MAX, {u"name", u"text"}, {0, 1}},
        {"a key column is not a string",
         {u"name", u"k", u"text"},
         2,
         SIZE_MAX,
         {u"name", u"text"},
         {-1, 0}},
        {"wanted order rules", {u"b", u"a"}, 0, SIZE_MAX, {u"a", u"b"}, {1, -1}},
        {"duplicate takes the next", {u"a", u"a", u"b"}, 0, SIZE_MAX, {u"a", u"b"}, {0, 2}},
    };
    // The search for each name starts after the last match, and a missing name does not move that
    // position. With columns b, a and wanted a, b, a is found at 1 and nothing is left for b. With
    // a, c and wanted a, b, c, the failed search for b still lets c be found at 1.
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchColumns(c.columns, c.first, c.limit, c.wanted), c.expected);
    }
}

Bytes TwoByTwo() {
    return WriteSDataBody({"ab", "c"}, {{1, 2}, {3, 4}});
}

TEST_F(SDataParse, ParsesNamesAndRows) {
    const Bytes body = TwoByTwo();
    SDataTable table;
    ASSERT_TRUE(table.Parse(body, "t"));
    EXPECT_EQ(table.Columns(), (std::vector<std::u16string>{u"ab", u"c"}));
    ASSERT_EQ(table.RowCount(), 2u);
    // Cells are 8 bytes wide, so this is the second cell of the second row.
    EXPECT_EQ(LoadLE64(table.Row(1) + 8), 4u);
    // The rows end the body exactly.
    EXPECT_EQ(table.Row(1) + table.RowSize(), body.data() + body.size());
}

TEST_F(SDataParse, RejectsCountsTheBytesCannotHold) {
    const Bytes good = TwoByTwo();
    // Offsets: 128 C, 132 name "ab" (1 + 4), 137 name "c" (1 + 2), 140 R, 144 rows.
    struct Case {
        const char* what;
        Bytes body;
    };
    auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + size); };
    auto patched = [&](size_t offset, uint32_t value) {
        Bytes b = good;
        velmor::test::PutLE32(b, offset, value);
        return b;
    };
    // Each row takes 16 bytes and 32 remain after the row count, so 3 rows, or 48 bytes, are too
    // many. A count of 0x7FFFFFFF would need 34359738352 bytes, a product that does not fit in 32
    // bits.
    const Case cases[] = {
        {"empty", {}},
        {"inside the header", cut(100)},
        {"before the column count", cut(130)},
        {"inside a name", cut(135)},
        {"before the row count", cut(140)},
        {"inside the last row", cut(good.size() - 1)},
        {"negative column count", patched(128, 0xFFFFFFFF)},
        {"column count past the bytes", patched(128, 1000)},
        {"negative row count", patched(140, 0x80000000)},
        {"row count past the bytes", patched(140, 3)},
        {"row count whose size overflows", patched(140, 0x7FFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must report exactly one problem, so those of the case before are dropped.
        problems.clear();
        SDataTable table;
        EXPECT_FALSE(table.Parse(c.body, "DBTest.SData"));
        EXPECT_EQ(table.RowCount(), 0u);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("DBTest.SData: ", 0), 0u) << problems[0];
    }
}

TEST_F(SDataParse, RowsWithoutCellsCountAsOne) {
    // No columns: every row is the same empty row, however many the count claims.
    Bytes body = WriteSDataBody({}, {});
    // Without names the row count directly follows the column count, at 128 + 4. Rows of zero
    // bytes fit any body, so the byte check alone could not bound this count.
    velmor::test::PutLE32(body, 132, 0x7FFFFFFF);
    SDataTable table;
    ASSERT_TRUE(table.Parse(body, "t"));
    EXPECT_EQ(table.RowCount(), 1u);
}

struct TextRow {
    std::vector<int32_t> keys;
    std::vector<std::string> strings;
    bool operator==(const TextRow&) const = default;
};

// Collects what ReadTextTable passes to its callback, copying keys and strings so that the result
// does not depend on the file bytes. The callback gets one string for each wanted name, in wanted
// order and not in file order.
std::vector<TextRow> ReadText(const Bytes& file, size_t keyCount,
                              std::vector<std::u16string_view> wanted, bool* ok = nullptr) {
    std::vector<TextRow> rows;
    const bool result = ReadTextTable(file, keyCount, wanted, "t",
                                      [&](const int32_t* keys, const std::string_view* strings) {
                                          TextRow row;
                                          row.keys.assign(keys, keys + keyCount);
                                          for (size_t i = 0; i < wanted.size(); ++i) {
                                              row.strings.emplace_back(strings[i]);
                                          }
                                          rows.push_back(row);
                                      });
    if (ok != nullptr) {
        *ok = result;
    }
    return rows;
}

TEST_F(SDataParse, TextReadsKeysAndWantedStrings) {
    // Key cells are 64 bits wide but are handed over as 32: 0x100000002 becomes 2. The strings of
    // "extra" are stepped over, and the absent column "missing" yields empty strings.
    const Bytes file = WriteSDataTextTable(
        {"type", "id", "extra", "itemname", "text"},
        {{{1, 0x100000002}, {"x", "Sword", "A blade"}}, {{-1ull, 3}, {"", "", "Plain"}}});
    const std::vector<TextRow> rows = ReadText(file, 2, {u"itemname", u"text", u"missing"});
    const std::vector<TextRow> expected = {
        {{1, 2}, {"Sword", "A blade", ""}},
        {{-1, 3}, {"", "Plain", ""}},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(SDataParse, TextKeepsTheCompleteRowsOfATruncatedTable) {
    const Bytes file =
        WriteSDataTextTable({"id", "name"}, {{{1}, {"One"}}, {{2}, {"Two"}}, {{3}, {"Three"}}});
    // Row 3 is 8 + 4 + 5 bytes; cut inside its string, then inside its length, then in its key.
    for (size_t cut : {2u, 6u, 14u}) {
        SCOPED_TRACE(cut);
        // Of the 17 bytes of row 3, a cut of 2 leaves three of its five letters, a cut of 6 leaves
        // three bytes of its length, and a cut of 14 leaves three bytes of its key.
        const Bytes truncated(file.begin(), file.end() - cut);
        bool ok = false;
        const std::vector<TextRow> rows = ReadText(truncated, 1, {u"name"}, &ok);
        EXPECT_TRUE(ok);
        const std::vector<TextRow> expected = {{{1}, {"One"}}, {{2}, {"Two"}}};
        EXPECT_EQ(rows, expected);
        // The message counts rows from 0, so row 2 is the third. A truncated table still counts as
        // success.
        EXPECT_EQ(problems.back(),
                  "t: the text table ends inside row 2 of 3; the rows before it are kept");
    }
    // A string length past the end keeps the rows before it.
    Bytes lying = WriteSDataTextTable({"id", "name"}, {{{1}, {"One"}}, {{2}, {"Two"}}});
    // The last 7 bytes are the string's 4-byte length and the three letters of "Two", so this
    // overwrites the length.
    velmor::test::PutLE32(lying, lying.size() - 7, 0xFFFFFFF0);
    EXPECT_EQ(ReadText(lying, 1, {u"name"}).size(), 1u);
}

TEST_F(SDataParse, TextABrokenHeadGivesNoRows) {
    bool ok = true;
    // 131 bytes are one too few for the header and its 4-byte column count.
    EXPECT_TRUE(ReadText(Bytes(131, 0), 1, {u"name"}, &ok).empty());
    EXPECT_FALSE(ok);
    // Fewer columns than keys.
    const Bytes keysOnly = WriteSDataBody({"id"}, {{7}});
    EXPECT_TRUE(ReadText(keysOnly, 2, {u"name"}, &ok).empty());
    EXPECT_FALSE(ok);
}

}  // namespace
