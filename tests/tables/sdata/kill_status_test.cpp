/*
 * Writes small kill-status files into a mounted test archive, loads them into a table and checks
 * the rows, counts and lookups that result. Each country has a row 0 that no record supplies, and
 * its records fill the rows from 1 on in file order. The loader takes both plain bodies and
 * enciphered files and tells them apart by the configured signature. A load that fails must leave
 * the table as it was.
 */
#include "tables/sdata/kill_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/enc.h"
#include "tables/sdata/data_file_header.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

const char kFolder[] = "data/BinarySData";
const char kKillStatusPath[] = "data/BinarySData/KillStatus.SData";

// Builds one record. Each bonus is a pair of index and value, and unused pairs stay {0, 0}, which
// the loader ignores because index 0 is out of range.
KillStatusRecordSpec Record(uint8_t country, uint32_t threshold, uint16_t value = 0,
                            std::array<std::pair<uint8_t, uint16_t>, 6> bonuses = {}) {
    return {country, threshold, value, bonuses};
}

class KillStatusTest : public TableFilesTest {
protected:
    void SetUp() override {
        TableFilesTest::SetUp();
        m_table = std::make_unique<KILL_STATUS_TABLE>();
    }

    // Loads and reports whether the table changed on failure.
    bool Load(const Bytes& file) {
        PutFile(kKillStatusPath, file);
        return LoadKillStatus(*m_table, kFolder);
    }

    // Compares the bytes of the whole table, so a partial write also shows in rows that the counts
    // do not cover.
    bool Unchanged(const KILL_STATUS_TABLE& before) const {
        return std::memcmp(&before, m_table.get(), sizeof before) == 0;
    }

    std::unique_ptr<KILL_STATUS_TABLE> m_table;
};

TEST_F(KillStatusTest, FindsTheRowOfAKillCount) {
    ASSERT_TRUE(Load(WriteKillStatusBody({Record(0, 100), Record(0, 250)})));
    // Two records take rows 1 and 2, and row 0 makes three. Country 1 has no record but still gets
    // its row 0.
    EXPECT_EQ(m_table->rowCount[0], 3);
    EXPECT_EQ(m_table->rowCount[1], 1);
    struct Case {
        int country;
        uint32_t kills;
        int row;  // -1: null
    };
    // A row applies from its own threshold up to just below the next: 99 gives row 0, 100 and 249
    // give row 1, 250 gives row 2. Counts past the last threshold stay on the last row, and a
    // country other than 0 or 1 gives null.
    const Case cases[] = {
        {0, 0, 0},    {0, 99, 0},   {0, 100, 1},  {0, 249, 1},   {0, 250, 2},
        {0, 5000, 2}, {1, 5000, 0}, {2, 100, -1}, {-1, 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.country << " " << c.kills);
        const KILL_STATUS_ROW* row = FindKillStatus(c.country, *m_table, c.kills);
        if (c.row < 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            EXPECT_EQ(row, &m_table->rows[c.country][c.row]);
        }
    }
    EXPECT_EQ(m_table->rows[0][2].row, 2);
    EXPECT_EQ(m_table->rows[0][2].threshold, 250u);
}

TEST_F(KillStatusTest, FindsNothingBeforeLoading) {
    // Even 0 kills find nothing here, while a loaded country without records would give its row 0.
    EXPECT_EQ(FindKillStatus(0, *m_table, 1000), nullptr);
    EXPECT_EQ(FindKillStatus(1, *m_table, 0), nullptr);
}

TEST_F(KillStatusTest, StopsAtAZeroThreshold) {
    // The zero threshold ends the reading for both countries, not only its own: the later records
    // with 300 and 60 are dropped too. Country 0 keeps rows 0 and 1, and so does country 1.
    ASSERT_TRUE(Load(WriteKillStatusBody(
        {Record(0, 100, 7), Record(1, 50), Record(0, 0, 9), Record(0, 300), Record(1, 60)})));
    EXPECT_EQ(m_table->rowCount[0], 2);
    EXPECT_EQ(m_table->rowCount[1], 2);
    EXPECT_EQ(m_table->rows[0][1].value, 7);
    EXPECT_EQ(FindKillStatus(0, *m_table, 1000), &m_table->rows[0][1]);
}

TEST_F(KillStatusTest, KeepsBonusesInRangeAndNeverDecreasing) {
    ASSERT_TRUE(Load(WriteKillStatusBody({
        Record(0, 10, 1, {{{0, 50}, {1, 5}, {27, 8}, {28, 9}, {255, 9}, {3, 4}}}),
        Record(0, 20, 2, {{{1, 2}, {3, 6}, {2, 1}}}),
    })));
    const KILL_STATUS_ROW& first = m_table->rows[0][1];
    const KILL_STATUS_ROW& second = m_table->rows[0][2];
    // Indexes 1 to 27 are kept; 0, 28 and 255 are dropped without failing the load.
    EXPECT_EQ(first.bonus[0], 0);
    EXPECT_EQ(first.bonus[1], 5);
    EXPECT_EQ(first.bonus[3], 4);
    EXPECT_EQ(first.bonus[27], 8);
    // Row 2 takes the larger of its own value and the row above's.
    EXPECT_EQ(second.bonus[1], 5);
    // Index 2 is new in this row, so 1 beats the 0 above it. Index 3 rises from 4 to 6, and index
    // 27 carries its 8 down although this record does not name it.
    EXPECT_EQ(second.bonus[2], 1);
    EXPECT_EQ(second.bonus[3], 6);
    EXPECT_EQ(second.bonus[27], 8);
}

TEST_F(KillStatusTest, SkipsRecordsWithoutARow) {
    std::vector<KillStatusRecordSpec> records = {Record(2, 10), Record(255, 10)};
    // Row 0 is taken, so only 255 of these 256 records fit. The one with threshold 255 lands in
    // row 255, and the last is skipped while the load still succeeds.
    for (uint32_t i = 1; i <= 256; ++i) {
        records.push_back(Record(1, i, static_cast<uint16_t>(i)));
    }
    ASSERT_TRUE(Load(WriteKillStatusBody(records)));
    EXPECT_EQ(m_table->rowCount[0], 1);
    EXPECT_EQ(m_table->rowCount[1], 256);
    EXPECT_EQ(m_table->rows[1][255].threshold, 255u);
}

TEST_F(KillStatusTest, ReadsASignedFile) {
    const Bytes body = WriteKillStatusBody({Record(1, 40, 3, {{{5, 11}}})});
    // The fixture has set the same signature that the enciphered file carries by default, so the
    // loader deciphers it first.
    ASSERT_TRUE(Load(EncipherDataFile(body)));
    EXPECT_EQ(m_table->rowCount[1], 2);
    EXPECT_EQ(m_table->rows[1][1].bonus[5], 11);
}

TEST_F(KillStatusTest, ReadsAnyOtherFileAsPlainFromItsFirstByte) {
    // Without the signature setting, even a signed file is plain: its signature text is read as
    // a record count the bytes cannot hold.
    ClearDataFileSignature();
    EXPECT_FALSE(Load(EncipherDataFile(WriteKillStatusBody({Record(0, 10)}))));
    // A plain body that happens to be long enough to hold a header is still plain.
    std::vector<KillStatusRecordSpec> records(4, Record(0, 10));
    ASSERT_TRUE(Load(WriteKillStatusBody(records)));
    // Equal thresholds are not merged: four records take four rows, and row 0 makes five.
    EXPECT_EQ(m_table->rowCount[0], 5);
}

TEST_F(KillStatusTest, RejectsABadFileAndKeepsTheTable) {
    ASSERT_TRUE(Load(WriteKillStatusBody({Record(0, 100, 1)})));
    const auto before = std::make_unique<KILL_STATUS_TABLE>(*m_table);

    const Bytes body = WriteKillStatusBody({Record(0, 500, 2)});
    Bytes wrongCrc = EncipherDataFile(body);
    // Inverting the stored CRC gives a wrong value whatever the right one is.
    PutLE32(wrongCrc, 40, ~LoadLE32(wrongCrc.data() + 40));
    Bytes plainTooLong = EncipherDataFile(body);
    PutLE32(plainTooLong, 44, 33);  // the deciphered buffer holds 32 bytes
    Bytes countTooLarge = WriteKillStatusBody({Record(0, 500, 2), Record(0, 600)});
    // The body holds two records but now claims three.
    PutLE32(countTooLarge, 0, 3);
    struct Case {
        const char* what;
        Bytes file;
    };
    // The 50-byte cut keeps the 40-byte signature, so the file still counts as enciphered but ends
    // inside its 64-byte header. The last case has two bytes where a four-byte count is needed.
    const Case cases[] = {
        {"wrong CRC", wrongCrc},
        {"plain length past the deciphered bytes", plainTooLong},
        {"shorter than its header", Bytes(wrongCrc.begin(), wrongCrc.begin() + 50)},
        {"count past the records", countTooLarge},
        {"no count", Bytes{1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.file));
        EXPECT_TRUE(Unchanged(*before));
    }

    // A missing file, or a signed file without the data key.
    EXPECT_FALSE(LoadKillStatus(*m_table, "data/Character"));
    // The signature stays set, so the file is still recognised as enciphered and has to be
    // refused, not read as plain. This comes last because the key stays cleared for the rest of
    // the test.
    qzEnc::Default().ClearKey();
    EXPECT_FALSE(Load(EncipherDataFile(body)));
    EXPECT_TRUE(Unchanged(*before));
}

TEST_F(KillStatusTest, LoadingAgainRewritesFromRowOne) {
    ASSERT_TRUE(Load(WriteKillStatusBody({Record(0, 100), Record(0, 200), Record(0, 300)})));
    ASSERT_TRUE(Load(WriteKillStatusBody({Record(0, 50)})));
    EXPECT_EQ(m_table->rowCount[0], 2);
    // The first load had a row with threshold 300. A lookup of 1000 must stop at the new count and
    // not reach that older row.
    EXPECT_EQ(FindKillStatus(0, *m_table, 1000), &m_table->rows[0][1]);
}

}  // namespace
}  // namespace velmor::test
