// Loading a dungeon of 200,000 vertices from the mounted archive (its octree, vertex and index
// buffers and the collision meshes built from the chunks) against reading and copying the same
// file's bytes once, in the same run. The load should take at most 4 times as long.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "bench/archive/ratio_reporter.h"
#include "platform/gfx/record/record_device.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/render/render_context.h"
#include "tools/writers/dungeon_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using namespace velmor::test;
using VelmorAsset::ArchiveWriter;
using namespace plat::gfx;

// Names the entry that TheSetup adds as "world/dungeon/big.dun", with the archive's own name in
// front and one backslash as separator.
constexpr const char* kPath = "data/world/dungeon\\big.dun";

// Eight child nodes of five chunks, each chunk a 100 x 50 grid of 5,000 vertices.
DungeonSpec BigDungeon() {
    // A single grid is built and then copied into every chunk, 8 * 5 = 40 times. That gives 40 *
    // 5,000 = 200,000 vertices, the number BM_LoadDungeon checks, so the two must change together.
    DungeonChunkSpec grid;
    for (int z = 0; z < 50; ++z) {
        for (int x = 0; x < 100; ++x) {
            grid.vertices.push_back({{static_cast<float>(x), 0, static_cast<float>(z)}});
        }
    }
    for (int z = 0; z + 1 < 50; ++z) {
        for (int x = 0; x + 1 < 100; ++x) {
            // Index of the cell's first corner; a row holds 100 vertices. Cell x = 2, z = 1 has a
            // = 102 and gives the triangles 102, 202, 203 and 102, 203, 103. The highest index
            // used is 4999, well within 16 bits.
            const auto a = static_cast<uint16_t>(z * 100 + x);
            grid.indices.insert(grid.indices.end(),
                                {a, static_cast<uint16_t>(a + 100), static_cast<uint16_t>(a + 101),
                                 a, static_cast<uint16_t>(a + 101), static_cast<uint16_t>(a + 1)});
        }
    }
    DungeonSpec spec;
    spec.root = DungeonNodeSpec{};
    for (auto& child : spec.root->children) {
        child = std::make_shared<DungeonNodeSpec>();
        child->batches.push_back({0, {grid, grid, grid, grid, grid}, {}});
    }
    return spec;
}

// Members are destroyed in reverse order: the device goes before the backend and the window it was
// made with, and the working directory object before the temporary directory. `work` is a pointer
// so that the directory can be entered later, once the archive is written.
struct Setup {
    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> work;
    FixedDeviceWindow window{64, 64};
    Ref<RecordBackend> backend;
    Ref<IDevice> device;
};

Setup& TheSetup() {
    static Setup setup;
    // The initialiser of this static runs once, on the first call, and after `setup` itself
    // exists; later calls only return the finished setup.
    static const bool made = [] {
        ArchiveWriter writer;
        writer.AddFile("world/dungeon/big.dun", WriteDungeon(BigDungeon()));
        writer.WriteFiles(setup.dir / "data");
        // Must come before the mount, which takes no path and so relies on the working directory.
        setup.work = std::make_unique<ScopedWorkingDirectory>(setup.dir.Path());
        MountDataArchive();
        setup.backend = Ref<RecordBackend>::Adopt(MakeRecordBackend());
        PresentParams params;
        params.deviceWindow = &setup.window;
        setup.device =
            setup.backend->CreateDevice(0, create_flags::HardwareVertexProcessing, params);
        // With recording on, keeping a record of the device's calls would add to the time of every
        // load.
        AsRecordDevice(setup.device.Get())->SetRecording(false);
        // Load is given only a file name, so the device has to reach it through this shared
        // context, before the first load.
        SRenderContext::Get()->SetDevice(setup.device.Get());
        return true;
    }();
    (void)made;
    return setup;
}

void BM_ReadAndCopyBytes(benchmark::State& state) {
    TheSetup();
    for (auto _ : state) {
        // Opening the file and allocating both buffers happen in each iteration and are part of
        // the baseline.
        CAssetFile file;
        file.Open(kPath);
        std::vector<uint8_t> bytes(file.BytesLeft());
        file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::vector<uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_ReadAndCopyBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDungeon(benchmark::State& state) {
    TheSetup();
    SDungeonMesh mesh;
    for (auto _ : state) {
        // The count catches a load that reports success but did not bring in all forty chunks.
        if (!mesh.Load("big.dun") || mesh.loadedVertices != 200000) {
            state.SkipWithError("the dungeon did not load");
            break;
        }
        // The one mesh is reused, so it is emptied before the next load; the pause keeps the
        // freeing out of the load time.
        state.PauseTiming();
        mesh.Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDungeon)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The load is measured against the byte copy, and these names must match the registered
    // functions plus the ending that UseRealTime adds.
    velmor::bench::RatioReporter reporter("BM_LoadDungeon/real_time",
                                          "BM_ReadAndCopyBytes/real_time", 4.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
