// Feeds arbitrary bytes to the cloak readers: the first byte picks the cloak list (.pc) or a name
// list (.CTL with 256-byte names, emblem .dat with 260-byte names); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/cloak_list.h"
#include "platform/core/log_line.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/cloak_file_writer.h"

namespace {

using namespace velmor::test;

std::vector<uint8_t> Tagged(uint8_t tag, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

FuzzSeeds Seeds() {
    CloakListSpec list;
    list.meshNames = {"cape.3DC", std::string(128, 'n')};
    CloakRowSpec row;
    row.staticMesh = 0;
    row.lastColumn = 2;
    row.lastRow = 2;
    row.emblemColumn = 1;
    row.emblemRow = 1;
    row.emblemHalfWidth = 1;
    row.emblemHalfHeight = 1;
    row.pins = {{1, 0, 4, {0, 1, 0}}, {1, 2, 4, {1, 1, 0}}, {0, 1, 1, {}}};
    list.rows = {row, row};
    list.staticMeshNames = {"buckle.3DC"};
    return {{"pc", Tagged(0, WriteCloakList(list))},
            {"ctl", Tagged(1, WriteNameList({"a.dds", std::string(256, 't')}, 256))},
            {"dat", Tagged(2, WriteNameList({"m.dds", "n.dds"}, 260))}};
}

void FuzzCloakList(std::span<const uint8_t> file) {
    qzByteReader reader(file);
    CClothListData list;
    if (list.Read(reader, "data/cloak/Character/Human")) {
        for (const SCloakRow& row : list.m_Rows) {
            (void)list.StaticMesh(row);
        }
    }
}

void FuzzNameList(std::span<const uint8_t> file, int32_t recordBytes) {
    qzByteReader reader(file);
    int32_t count = 0;
    std::vector<std::string> names;
    (void)ReadNameList(reader, recordBytes, count, names);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damaged inputs are the point here: their one-line reports would only slow the runs.
    plat::SetLogLineSink([](std::string_view) {});
    WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> file(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            FuzzCloakList(file);
            break;
        case 1:
            FuzzNameList(file, 256);
            break;
        default:
            FuzzNameList(file, 260);
            break;
    }
    return 0;
}
