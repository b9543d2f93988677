#pragma once
// Writers of the game's .SData files for tests, fuzz seeds and benchmarks: table bodies, text
// tables, the goods row variant, the 64-byte data-file header with an enciphered body, and the
// kill-status file. Enciphering exists only here; the client never enciphers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::test {

using Bytes = std::vector<uint8_t>;
using SDataKey = std::array<uint8_t, 16>;

// A key and a signature for tests; not the game's.
inline constexpr SDataKey kTestDataKey = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                          0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
inline constexpr std::string_view kTestDataSignature = "0123456789ABCDEF0123456789ABCDEF01234567";

// Column names are written as UTF-16 code units, one per byte of the given text.
using SDataColumns = std::vector<std::string>;

// 128 zero bytes of header, C, the C names, R, then R rows of C cells (each row must have C).
Bytes WriteSDataBody(const SDataColumns& columns, const std::vector<std::vector<uint64_t>>& rows);

// A text table: per row, `keys` cells of 8 bytes, then one string per remaining column.
struct SDataTextRow {
    std::vector<uint64_t> keys;
    std::vector<std::string> strings;
};
Bytes WriteSDataTextTable(const SDataColumns& columns, const std::vector<SDataTextRow>& rows);

// The goods variant: per row, a string cell (a length byte and the text) for the first column,
// then C - 1 cells of 8 bytes.
struct SDataGoodsRow {
    std::string code;
    std::vector<uint64_t> cells;
};
Bytes WriteSDataGoodsTable(const SDataColumns& columns, const std::vector<SDataGoodsRow>& rows);

// The 64-byte header (signature, CRC-32 and length of the plain body, stored length) followed by
// the body enciphered with SEED in 16-byte blocks (zero-padded).
Bytes EncipherDataFile(const Bytes& plainBody, const SDataKey& key = kTestDataKey,
                       std::string_view signature = kTestDataSignature);

// A kill-status record: country, threshold, value and six (bonus index, bonus value) pairs.
struct KillStatusRecordSpec {
    uint8_t country = 0;
    uint32_t threshold = 0;
    uint16_t value = 0;
    std::array<std::pair<uint8_t, uint16_t>, 6> bonuses{};
};
// The plain body: the record count, then 25 bytes per record. The signed form is
// EncipherDataFile of it.
Bytes WriteKillStatusBody(const std::vector<KillStatusRecordSpec>& records);

// Little-endian helpers for patching fixtures.
void PutLE32(Bytes& bytes, size_t offset, uint32_t value);
void AppendLE16(Bytes& bytes, uint16_t value);
void AppendLE32(Bytes& bytes, uint32_t value);
void AppendLE64(Bytes& bytes, uint64_t value);

}  // namespace velmor::test
