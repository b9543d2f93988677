// Arbitrary bytes as an archive index: reading must end in a tree or a DataException, and every
// tree must answer lookups and paths.

#include <cstddef>
#include <cstdint>
#include <string>

#include "asset/archive_writer.h"
#include "asset/data_exception.h"
#include "asset/index_reader.h"
#include "asset/path_hash_map.h"
#include "tests/support/fuzz_seeds.h"

namespace {

void Walk(const VelmorAsset::Dir& dir, VelmorAsset::DataContainer& container, int& budget) {
    for (size_t i = 0; i < dir.GetCount() && budget > 0; ++i, --budget) {
        // A lookup finds only a record of that very path, never one that merely shares its hash.
        const std::string path = dir.GetAt(i)->GetPath(false);
        for (const std::string& asked : {path, "data\\" + path, path + "x"}) {
            const VelmorAsset::File* found = container.FindFile(asked);
            if (found != nullptr &&
                !VelmorAsset::PathNamesFile(VelmorAsset::StripRootName(asked), *found)) {
                __builtin_trap();
            }
        }
    }
    for (size_t i = 0; i < dir.GetSubDirCount() && budget > 0; ++i) {
        Walk(*dir.GetSubDirAt(i), container, budget);
    }
}

velmor::test::FuzzSeeds Seeds() {
    velmor::test::FuzzSeeds seeds;
    for (auto layout :
         {VelmorAsset::ArchiveWriter::Layout::Current, VelmorAsset::ArchiveWriter::Layout::Older}) {
        VelmorAsset::ArchiveWriter writer(layout);
        writer.AddFile("Config.cfg", "SAH=1\n");
        writer.AddFile("Effect/fire.tga", "FIRE");
        writer.AddFile("Effect/Shader/water.fx", "water");
        writer.AddFile("x0a", "collides with x1@");
        writer.AddFile("x1@", "collides with x0a");
        writer.AddFolder("Empty");
        writer.AddExtraRecord("extra.bin", 1, 2, 3);
        writer.SetTailValue(7);
        const bool current = layout == VelmorAsset::ArchiveWriter::Layout::Current;
        seeds.emplace_back(current ? "current" : "older", writer.IndexBytes());
    }
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks what the opener is asked for, the rest is the index.
    if (size == 0) {
        return 0;
    }
    const bool extra = (data[0] & 1) != 0;
    const bool tail = (data[0] & 2) != 0;
    try {
        auto container = VelmorAsset::IndexReader().Parse(
            std::span<const uint8_t>(data + 1, size - 1), "data.sah", extra, tail);
        container->FindFile("data/Effect/fire.tga");
        container->BuildHashMap();
        int budget = 2000;
        Walk(*container->GetRoot(), *container, budget);
    } catch (const VelmorAsset::DataException&) {
    }
    return 0;
}
