/*
 * Decodes the kill-status file into one table of rows per country and finds the row a kill count
 * has reached. ReadKillStatus deciphers and checks the body if it carries the data-file signature,
 * or takes the bytes as they are; ParseRecords then unpacks the records and BuildTable sorts them
 * by country into rows with accumulated bonuses. FindKillStatus relies on the row counts that
 * BuildTable sets.
 */
#include "tables/sdata/kill_status.h"

#include <algorithm>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/file_problem.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/table_file.h"

namespace {

// The name the loader's reports give the file.
constexpr std::string_view kKillStatusFile = "KillStatus.SData";

// One byte of country, four of threshold, two of value and six bonus pairs of three bytes: 1 + 4 +
// 2 + 18 = 25.
constexpr size_t kRecordSize = 25;
constexpr size_t kBonusPairs = 6;

// The unpacked form. The compiler may pad it, so it is filled field by field and not copied from
// the file.
struct KillStatusRecord {
    uint8_t country;
    uint32_t threshold;
    uint16_t value;
    uint8_t bonusIndex[kBonusPairs];
    uint16_t bonusValue[kBonusPairs];
};

// The count and the records of a plain body; false when the bytes cannot hold them.
bool ParseRecords(std::span<const uint8_t> body, std::vector<KillStatusRecord>& records) {
    qzByteReader cursor(body);
    uint32_t count = 0;
    // Dividing avoids the overflow that count * 25 could cause. With 60 bytes left, 60 / 25 allows
    // 2 records and a count of 3 is refused. This also bounds the resize and ensures that each
    // Take below has its bytes.
    if (!cursor.ReadU32(count) || count > cursor.Remaining() / kRecordSize) {
        return false;
    }
    records.resize(count);
    for (KillStatusRecord& record : records) {
        const uint8_t* p = cursor.Take(kRecordSize);
        record.country = p[0];
        record.threshold = LoadLE32(p + 1);
        record.value = LoadLE16(p + 5);
        for (size_t i = 0; i < kBonusPairs; ++i) {
            // Pair i starts at 7 + 3i with its index byte, followed by the 16-bit value; the last
            // pair, i = 5, fills bytes 22 to 24.
            record.bonusIndex[i] = p[7 + 3 * i];
            record.bonusValue[i] = LoadLE16(p + 8 + 3 * i);
        }
    }
    return true;
}

void BuildTable(KILL_STATUS_TABLE& table, const std::vector<KillStatusRecord>& records) {
    for (size_t c = 0; c < kKillStatusCountries; ++c) {
        // Row 0 is the starting row without bonuses, for kill counts below the first threshold;
        // records fill the rows from 1.
        table.rowCount[c] = 1;
        std::fill(std::begin(table.rows[c][0].bonus), std::end(table.rows[c][0].bonus), 0);
    }
    for (const KillStatusRecord& record : records) {
        // A country other than 0 or 1, or one whose 256 rows are full, has no row to write.
        if (record.country >= kKillStatusCountries) {
            continue;
        }
        const int32_t g = table.rowCount[record.country];
        if (g >= static_cast<int32_t>(kKillStatusRows)) {
            continue;
        }
        KILL_STATUS_ROW& row = table.rows[record.country][g];
        row.threshold = record.threshold;
        row.value = record.value;
        // A zero threshold ends the list for both countries. The row count has not been raised, so
        // this row stays outside the table.
        if (record.threshold == 0) {
            break;
        }
        std::fill(std::begin(row.bonus), std::end(row.bonus), 0);
        for (size_t i = 0; i < kBonusPairs; ++i) {
            const uint8_t index = record.bonusIndex[i];
            // Index 0 and indexes past the bonus array are skipped; if an index repeats, the last
            // pair wins.
            if (index >= 1 && index < kKillStatusBonuses) {
                row.bonus[index] = record.bonusValue[i];
            }
        }
        row.row = g;
        table.rowCount[record.country] = g + 1;
    }
    // Each row takes over the larger bonuses of the row before, so values of 10, 0 and 15 become
    // 10, 10 and 15. Going upwards matters, because row j - 1 must already hold its own running
    // maximum.
    for (size_t c = 0; c < kKillStatusCountries; ++c) {
        for (int32_t j = 1; j < table.rowCount[c]; ++j) {
            for (size_t b = 0; b < kKillStatusBonuses; ++b) {
                table.rows[c][j].bonus[b] =
                    std::max(table.rows[c][j].bonus[b], table.rows[c][j - 1].bonus[b]);
            }
        }
    }
}

}  // namespace

bool ReadKillStatus(KILL_STATUS_TABLE& table, std::span<const uint8_t> file) {
    uint8_t headerBytes[kDataFileHeaderSize] = {};
    // A shorter file leaves zeros at the end, so the signature comparison can read its 40 bytes
    // without running past the data.
    std::copy_n(file.begin(), std::min(file.size(), kDataFileHeaderSize), headerBytes);

    std::vector<KillStatusRecord> records;
    if (IsDataFileSignature(headerBytes)) {
        // A file of 40 to 63 bytes can match the signature and still lack a full header.
        if (file.size() < kDataFileHeaderSize) {
            qzReportFileProblem(kKillStatusFile, "the file is shorter than its header");
            return false;
        }
        const DATA_FILE_HEADER header = ReadDataFileHeader(headerBytes);
        const size_t stored = file.size() - kDataFileHeaderSize;
        std::vector<uint8_t> body(qzEnc::RoundedLength(stored), 0);
        std::copy(file.begin() + kDataFileHeaderSize, file.end(), body.begin());
        size_t length = body.size();
        if (!qzEnc::DecryptInPlace(body.data(), length)) {
            qzReportMissingKey(kKillStatusFile,
                               "the file is enciphered and the data-file key is missing");
            return false;
        }
        // The checksum covers the plain length, which must lie within what was deciphered.
        if (header.plainLength > body.size() ||
            Crc32(body.data(), header.plainLength) != header.crc) {
            qzReportFileProblem(kKillStatusFile, "the deciphered body does not match its CRC");
            return false;
        }
        // Only the plain length is parsed, so bytes after it cannot pass for records.
        if (!ParseRecords(std::span(body).first(header.plainLength), records)) {
            qzReportFileProblem(kKillStatusFile, "the record count does not fit in the body");
            return false;
        }
    } else if (!ParseRecords(file, records)) {
        // Without the signature there is no header, and the record count stands at offset 0.
        qzReportFileProblem(kKillStatusFile, "the record count does not fit in the file");
        return false;
    }
    // The table is first written here, so a failed read leaves the caller's table as it was.
    BuildTable(table, records);
    return true;
}

bool LoadKillStatus(KILL_STATUS_TABLE& table, const char* folder) {
    const std::string path = std::string(folder) + "/KillStatus.SData";
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        return false;
    }
    return ReadKillStatus(table, *file);
}

const KILL_STATUS_ROW* FindKillStatus(int country, const KILL_STATUS_TABLE& table,
                                      uint32_t killCount) {
    if (country != 0 && country != 1) {
        return nullptr;
    }
    // Starts at the last filled row; a table never built, with a row count of 0, gives -1 and so
    // null.
    int32_t row = std::min<int32_t>(table.rowCount[country], kKillStatusRows) - 1;
    if (row < 0) {
        return nullptr;
    }
    // Walks down to the last row whose threshold is reached. With thresholds 10, 50 and 100 in
    // rows 1 to 3, 60 kills give row 2 and 5 kills give row 0, whose own threshold is not tested.
    while (row > 0 && killCount < table.rows[country][row].threshold) {
        --row;
    }
    return &table.rows[country][row];
}
