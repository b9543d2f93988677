// Feeds arbitrary bytes to the field terrain's section reader: the first byte picks a small
// world size, the rest is the height grid, the kind grid and the layer table. Then the ground
// queries run over whatever was read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "platform/core/log_line.h"
#include "platform/window/message_box.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/terrain_writer.h"

namespace {

using namespace velmor::test;

constexpr int32_t kSizes[] = {2, 6, 30, 1024};

std::vector<uint8_t> Seed(uint8_t sizeIndex, const TerrainSection& section) {
    std::vector<uint8_t> out{sizeIndex};
    const std::vector<uint8_t> body = WriteTerrainSection(section);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

FuzzSeeds Seeds() {
    TerrainSection small = FlatTerrainSection(6, 10100, 1);
    small.steps[3] = 65535;
    small.kinds[5] = 200;
    small.layers = {{"grass01.tga", 8.0f, "grass"}, {"", 0.0f, "none"}, {"ab", -4.0f, "x"}};
    TerrainSection tiny = FlatTerrainSection(2);
    tiny.layers.resize(9);
    return {{"small", Seed(1, small)},
            {"tiny_nine_layers", Seed(0, tiny)},
            {"empty_table", Seed(2, FlatTerrainSection(30))}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    plat::SetMessageBoxHook(
        [](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::Ok; });
    SetTerrainExtensionOverride(true, "dds");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int32_t worldSize = kSizes[data[0] % 4];
    std::vector<uint8_t> body(data + 1, data + size);
    qzByteReader file(body);

    SRoamSceneChunk chunk;
    if (!chunk.PrepareFlat(worldSize)) {
        return 0;
    }
    chunk.Load("7.wld", file);
    const int32_t g = chunk.GridWidth();
    for (float x : {-1.0f, 0.0f, 0.5f, 2.9f, static_cast<float>(g) - 0.25f, 1e9f}) {
        for (float z : {0.0f, 1.75f, static_cast<float>(g) - 1.0f}) {
            const float height = GetTerrainHeight(chunk.Steps(), g, x, z);
            if (chunk.GetTerrainHeight(x, z) != height) {
                __builtin_trap();  // the two height queries must agree, whatever was loaded
            }
            plat::math::Vec3 normal;
            GetTerrainNormal(normal, chunk.Steps(), g, x, z, x + 1, z, x, z + 1);
            int32_t kind = 0;
            chunk.GetGroundKind(x * 2, z * 2, kind);
        }
    }
    chunk.Unload();
    return 0;
}
