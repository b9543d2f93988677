// Feeds arbitrary bytes to the model list readers: the first byte picks the character part list
// (MLT; its low bit above the choice is the asynchronous flag) or the item model list (ITM,
// IT2); the rest is the file. A list that reads has every entry's mesh and textures looked up.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/char_list.h"
#include "model/object_list.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/model_list_writer.h"

namespace {

using namespace velmor::test;

std::vector<uint8_t> Tagged(uint8_t tag, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

FuzzSeeds Seeds() {
    PartListSpec parts;
    parts.meshNames = {"huwf_upper01.3DC", "huwf_upper02.3DC"};
    parts.textureNames = {"cloth01.dds", "ab"};
    parts.entries = {{0, 0, 1}, {1, 1, 0}, {2, -1, 0}};

    ItemModelEntrySpec plain;
    plain.meshIndex = 1;
    plain.extraValue = 3;
    ItemModelEntrySpec trailed;
    trailed.textureIndex = 1;
    trailed.glowKind = 2;
    trailed.trailEnabled = 1;
    trailed.trailColour = {1, 2, 3};
    trailed.trailStart = 0.5f;
    trailed.trailEnd = 1.0f;
    trailed.placements = {{3, {1, 2, 3}, {0, 0, 0, 1}}};
    ItemModelListSpec itm;
    itm.meshNames = {"sword.3DO", "axe.3DO"};
    itm.textureNames = {"sword.dds", "axe.dds"};
    itm.entries = {plain, trailed};
    ItemModelListSpec it2 = itm;
    it2.magic = "IT2";
    return {{"mlt", Tagged(0, WritePartList(parts))},
            {"mlt_async", Tagged(2, WritePartList(parts))},
            {"itm", Tagged(1, WriteItemModelList(itm))},
            {"it2", Tagged(1, WriteItemModelList(it2))}};
}

void FuzzPartList(std::span<const uint8_t> file, bool asyncLoad) {
    qzByteReader reader(file);
    CCharListData list;
    if (!list.Read(reader, "data/Character/Human", asyncLoad, true)) {
        return;
    }
    for (int32_t n = 0; n < list.m_nEntryCount; ++n) {
        const SCharListEntry* entry = list.Entry(n);
        (void)list.MeshOf(*entry);
        (void)list.TextureOf(*entry);
        (void)list.MaskOf(*entry);
    }
}

void FuzzItemList(std::span<const uint8_t> file) {
    qzByteReader reader(file);
    CObjectData list;
    (void)list.Read(reader);
    // Whatever was read before a failure stays and is used.
    for (int32_t n = 0; n < list.m_nEntryCount; ++n) {
        const SItemModelEntry* entry = list.Entry(n);
        (void)list.MeshOf(*entry);
        (void)list.TextureOf(*entry);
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
    const std::span<const uint8_t> file(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        FuzzPartList(file, (data[0] & 2) != 0);
    } else {
        FuzzItemList(file);
    }
    return 0;
}
