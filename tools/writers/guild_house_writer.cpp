/*
 * Builds the facility file in memory by appending to one byte vector, low byte first. One function
 * gives a spec with the stock rows, the other writes a spec out; the spec's arrays are of fixed
 * size, so the result has the same length whatever the values. Nothing is checked on the way.
 */
#include "tools/writers/guild_house_writer.h"

namespace velmor::test {
namespace {

// 0x1234 goes out as 0x34, 0x12; the casts keep just the low 8 bits of each part.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x11223344 becomes 44 33 22 11.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace

GuildHouseFileSpec BuiltInGuildHouseFile() {
    // kind, level, rank limit, value 1..3, value 4, value 5, value 6, name message.
    static const GuildHouseRowSpec kRows[36] = {
        {2, 0, 75, 100, 0, 0, 0, 0, 24, 8011},
        {2, 1, 75, 100, 0, 0, 1000, 200, 24, 8011},
        {2, 2, 75, 100, 0, 0, 1500, 500, 24, 8011},
        {2, 3, 75, 100, 0, 0, 2000, 800, 24, 8011},
        {257, 0, 75, 5, 0, 0, 0, 0, 19, 8012},
        {257, 1, 75, 10, 0, 0, 100, 0, 19, 8012},
        {257, 2, 75, 15, 0, 0, 200, 0, 19, 8012},
        {257, 3, 75, 20, 0, 0, 500, 0, 19, 8012},
        {513, 0, 75, 5, 0, 0, 0, 0, 53, 8013},
        {513, 1, 75, 10, 0, 0, 100, 0, 53, 8013},
        {513, 2, 75, 15, 0, 0, 200, 0, 53, 8013},
        {513, 3, 75, 20, 0, 0, 500, 0, 53, 8013},
        {769, 0, 75, 5, 0, 0, 0, 0, 247, 8014},
        {769, 1, 75, 10, 0, 0, 150, 0, 247, 8014},
        {769, 2, 75, 15, 0, 0, 200, 0, 247, 8014},
        {769, 3, 75, 20, 0, 0, 400, 0, 247, 8014},
        {6, 0, 75, 0, 0, 0, 0, 0, 248, 8015},
        {6, 1, 75, 0, 0, 0, 200, 100, 248, 8015},
        {6, 2, 75, 0, 0, 0, 500, 200, 248, 8015},
        {6, 3, 75, 0, 0, 0, 1000, 500, 248, 8015},
        {6, 4, 75, 0, 0, 0, 2000, 800, 248, 8015},
        {6, 5, 75, 0, 0, 0, 5000, 1000, 248, 8015},
        {0, 0, 15, 1, 0, 0, 0, 0, 178, 8016},
        {0, 1, 15, 2, 0, 0, 100, 0, 178, 8016},
        {0, 2, 15, 5, 0, 0, 200, 0, 178, 8016},
        {0, 3, 15, 10, 0, 0, 500, 0, 178, 8016},
        {3, 0, 30, 1, 0, 10, 0, 0, 233, 8017},
        {3, 1, 30, 2, 0, 20, 500, 100, 233, 8017},
        {3, 2, 30, 5, 1, 30, 1000, 200, 233, 8017},
        {3, 3, 30, 10, 1, 40, 2000, 500, 233, 8017},
        {3, 4, 30, 10, 2, 50, 10000, 800, 233, 8017},
        {3, 5, 30, 10, 2, 90, 15000, 1500, 233, 8017},
        {1025, 0, 15, 10, 0, 0, 0, 0, 192, 8018},
        {1025, 1, 15, 20, 0, 0, 2000, 50, 192, 8018},
        {1025, 2, 15, 30, 0, 0, 5000, 200, 192, 8018},
        {1025, 3, 15, 40, 0, 0, 10000, 500, 192, 8018},
    };
    GuildHouseFileSpec spec;
    // Both arrays hold 36 rows, which keeps the index in bounds; a row added to one needs one in
    // the other.
    for (size_t i = 0; i < spec.rows.size(); ++i) {
        spec.rows[i] = kRows[i];
    }
    return spec;
}

std::vector<uint8_t> WriteGuildHouseFile(const GuildHouseFileSpec& spec) {
    std::vector<uint8_t> out;
    out.reserve(kGuildHouseFileSize);
    Put32(out, spec.unused);
    Put32(out, static_cast<uint32_t>(spec.enabled));
    Put32(out, spec.state);
    // The file's field order is not the struct's: value1 leads and kind ends the row. The second
    // built-in row gives the bytes 100, 1, 0, 0, 75 and then the 16-bit values 24, 8011, 1000,
    // 200, 2.
    for (const GuildHouseRowSpec& row : spec.rows) {
        out.push_back(row.value1);
        out.push_back(row.level);
        out.push_back(row.value2);
        out.push_back(row.value3);
        out.push_back(row.rankLimit);
        Put16(out, row.value6);
        Put16(out, row.nameMessage);
        Put16(out, row.value4);
        Put16(out, row.value5);
        Put16(out, row.kind);
    }
    // 4 facilities of 2 rows of 3 ids take 96 bytes, which with the 12 of the header and 36 rows
    // of 15 makes 648.
    for (const GuildNpcRows& facility : spec.ranges) {
        for (const auto& row : facility) {
            for (uint32_t id : row) {
                Put32(out, id);
            }
        }
    }
    return out;
}

}  // namespace velmor::test
