// Feeds arbitrary bytes to the cloak readers: the first byte picks the cloak list (.pc), a name
// list (.CTL with 256-byte names, emblem .dat with 260-byte names) or the cloth mesh; the rest is
// the file. A cloth mesh input starts with its grid's last row, last column and mode (one byte
// each); a cloth that builds is stepped and its emblem points are read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/cloak_list.h"
#include "model/cloth.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/cloak_file_writer.h"

namespace {

using namespace velmor::test;

// Runs one reader per fuzzer input. LLVMFuzzerInitialize hands over seeds that Tagged has prefixed
// with the selector byte, and LLVMFuzzerTestOneInput strips that byte before passing the rest on.
// The list paths stop at parsing and lookups, while the cloth path must go on in order through
// mesh reading, grid building, pinning and stepping before emblem points are read.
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
    // These are last indexes, not counts: 2 and 3 go with the grid of 3 by 4 nodes, and 1 and 1
    // further down with the 2 by 2 one.
    std::vector<uint8_t> cloth = {2, 3, 0};
    const std::vector<uint8_t> mesh = WriteClothMesh(ClothGridSpec(3, 4));
    cloth.insert(cloth.end(), mesh.begin(), mesh.end());
    std::vector<uint8_t> named = {1, 1, 1};
    MeshFileSpec namedSpec = ClothGridSpec(2, 2);
    namedSpec.header = 4;
    namedSpec.name = "cape";
    const std::vector<uint8_t> namedMesh = WriteClothMesh(namedSpec);
    named.insert(named.end(), namedMesh.begin(), namedMesh.end());
    // The 256-character name fills its 256-byte record, leaving no room for a terminating zero.
    return {{"pc", Tagged(0, WriteCloakList(list))},
            {"cloth0", Tagged(3, cloth)},
            {"cloth1", Tagged(3, named)},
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

// The grid size comes from the input bytes and not from the mesh, so the two can disagree. A
// failed ReadMesh or a zero from BuildGrid ends the run before a node is pinned.
void FuzzCloth(std::span<const uint8_t> input) {
    if (input.size() < 3) {
        return;
    }
    CCloth cloth;
    cloth.m_nLastRow = input[0];
    cloth.m_nLastColumn = input[1];
    cloth.m_nMode = input[2] % 3;
    cloth.m_nKind = input[0] % 17;
    cloth.m_nEmblemRow = input[0] / 2;
    cloth.m_nEmblemColumn = input[1] / 2;
    // Taken without a modulo, so the half width can reach 255 and be far wider than the grid.
    cloth.m_nEmblemHalfWidth = input[2];
    cloth.m_nEmblemHalfHeight = input[2] / 2;
    qzByteReader reader(input.subspan(3));
    if (!cloth.ReadMesh(reader) || cloth.BuildGrid() == 0) {
        return;
    }
    cloth.PinNode(0);
    // With last column 3 this is node 8 of 12; in the 2 by 2 seed it is 6, beyond the four nodes.
    cloth.PinNode(cloth.m_nLastColumn + 5);
    g_fFrameElapsedTime = 0.01f;
    cloth.Simulate(0);
    cloth.Simulate(1);
    for (int32_t p = 0; p < 9; ++p) {
        (void)cloth.GetEmblemPoint(p);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Relies on the empty-input return above, because size - 1 would wrap round at zero.
    const std::span<const uint8_t> file(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            FuzzCloakList(file);
            break;
        case 1:
            FuzzNameList(file, 256);
            break;
        case 2:
            FuzzNameList(file, 260);
            break;
        default:
            FuzzCloth(file);
            break;
    }
    return 0;
}
