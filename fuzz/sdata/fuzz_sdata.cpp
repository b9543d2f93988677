// Feeds arbitrary bytes to the table reader: as a deciphered body of the item, monster and skill
// tables, as their text tables, as a whole enciphered file and as a kill-status file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "corelibs/qzcommon/enc.h"
#include "platform/core/log_line.h"
#include "tables/datafile/data_file.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/kill_status.h"
#include "tables/sdata/sdata_reader.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/sdata_writer.h"

namespace {

using namespace velmor::test;

// The first row's luc value, 0x100010005, does not fit in 32 bits, so the seed carries a number
// wider than that through the reader.
Bytes ItemBody() {
    return WriteSDataBody(
        {"itemtype", "itemtypeid", "image", "level", "luc", "maxlevel"},
        {{42, 1, 3, 10, 0x100010005, 5}, {30, 2, 0, 1, 2, 0}, {121, 3, 1, 2, 3, 4}});
}

Bytes MonsterBody() {
    return WriteSDataBody({"id", "x", "level", "attackani1", "attacktype1"},
                          {{1, 0, 1000, 2, 3}, {2, 9, 999, 4, 5}});
}

// Both rows have id 7 and differ in skilllevel, so a skill row is told apart by the two together.
Bytes SkillBody() {
    return WriteSDataBody(
        {"id", "skilllevel", "type", "abilitytype1", "abilityvalue1", "tacticzonebound"},
        {{7, 1, 1005, 1, 2, 1}, {7, 2, 999, 3, 4, 0}});
}

// The item body appears plain for the direct table reads and enciphered for LoadFile, so mutation
// starts from valid input on both routes.
FuzzSeeds Seeds() {
    FuzzSeeds seeds = {
        {"items", ItemBody()},
        {"monsters", MonsterBody()},
        {"skills", SkillBody()},
        {"item_texts", WriteSDataTextTable({"t", "i", "itemname", "text"},
                                           {{{42, 1}, {"Horse", "A ride"}}, {{1, 1}, {"", ""}}})},
        {"monster_texts", WriteSDataTextTable({"id", "name"}, {{{1}, {"Wolf"}}})},
        {"enciphered", EncipherDataFile(ItemBody())},
        {"kill_status", WriteKillStatusBody({{0, 100, 1, {{{1, 5}, {27, 2}}}}, {1, 50, 2, {}}})},
        {"kill_status_signed", EncipherDataFile(WriteKillStatusBody({{0, 10, 1, {}}}))},
    };
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteFuzzSeedsIfAsked(Seeds());
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    // An empty sink, so that messages about malformed tables do not slow down or flood the run.
    plat::SetLogLineSink([](std::string_view) {});
    return 0;
}

// No byte is set aside as a choice: every input, even an empty one, goes to all the readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    // One object takes all six reads, so each text table is read after its own table and the
    // searches run over whatever mixture is left.
    CDataFile tables;
    tables.ReadItemTable(bytes, "fuzz");
    tables.ReadItemTexts(bytes, "fuzz");
    tables.ReadMonsterTable(bytes, "fuzz");
    tables.ReadMonsterTexts(bytes, "fuzz");
    // The parity of the size supplies the second argument: 1 for an odd size, 0 for an even one.
    tables.ReadSkillTable(bytes, size % 2, "fuzz");
    tables.ReadSkillTexts(bytes, "fuzz");
    tables.SearchItemsByName("a");
    tables.FindItemInfoByName("a");
    tables.FindMonsterIdByName("a");

    CSDataReader reader;
    // Only a file that LoadFile accepts gets this far, and its body is then read into the tables
    // already filled above.
    if (reader.LoadFile(bytes, "fuzz")) {
        tables.ReadItemTable(reader.Body(), "fuzz");
    }

    auto killStatus = std::make_unique<KILL_STATUS_TABLE>();
    if (ReadKillStatus(*killStatus, bytes)) {
        // With the kill_status seed the first lookup asks for exactly the 100 in the row for 0,
        // and the second goes far past the 50 in the row for 1, up to the largest 32-bit value.
        FindKillStatus(0, *killStatus, 100);
        FindKillStatus(1, *killStatus, 0xFFFFFFFF);
    }
    return 0;
}
