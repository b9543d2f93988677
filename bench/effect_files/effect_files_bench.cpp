// Loading effect files against the floor of reading their bytes through the archive: 300
// generated files of 20 particle templates with 10 colour, speed and size keys and 10 texture
// frames each. Both sides keep what they made for the round and let it go untimed before the
// next: the load fills 300 empty objects, the floor opens each file and reads it whole into a
// buffer of its own. Target: BM_LoadEffectFiles takes at most three times as long as
// BM_ReadEffectFileBytes in the same run. BM_ParseOnly reads one file's bytes from memory 300
// times (the reader alone, its results freed each time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/effect_file.h"
#include "effect/effect_list.h"
#include "tables/excelxml/effect_data.h"
#include "tables/tables_hooks.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/effect_file_writer.h"

namespace {

using namespace velmor::test;

constexpr int kFiles = 300;

std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "bench_%03d.EFT", i);
    return name;
}

struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};

    Fixture() {
        VelmorAsset::ArchiveWriter writer;
        for (int i = 0; i < kFiles; ++i) {
            EffectFileSpec spec = GeneratedEffectFile(20, 10);
            spec.magic = i % 3 == 0 ? "EF3" : "EFT";
            writer.AddFile("Effect/" + FileName(i), WriteEffectFile(spec));
        }
        writer.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadEffectFiles(benchmark::State& state) {
    Shared();
    std::vector<CEffectData> rows(kFiles);
    for (auto _ : state) {
        state.PauseTiming();
        for (CEffectData& row : rows) {
            row.Release();
        }
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            if (rows[i].LoadFile(FileName(i).c_str(), kEffectFolder) != 1 ||
                rows[i].m_TemplateCount != 20) {
                state.SkipWithError("a file did not load");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_LoadEffectFiles)->Unit(benchmark::kMillisecond);

void BM_ReadEffectFileBytes(benchmark::State& state) {
    Shared();
    std::vector<std::vector<uint8_t>> files(kFiles);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::vector<uint8_t>& bytes : files) {
            std::vector<uint8_t>().swap(bytes);
        }
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            std::vector<uint8_t>& bytes = files[static_cast<size_t>(i)];
            CAssetFile file;
            if (!file.Open(std::string(kEffectFolder) + "/" + FileName(i))) {
                state.SkipWithError("a file did not open");
                return;
            }
            bytes.resize(static_cast<size_t>(file.BytesLeft()));
            if (!file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
                state.SkipWithError("a file did not read");
                return;
            }
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadEffectFileBytes)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    EffectFileSpec spec = GeneratedEffectFile(20, 10);
    const std::vector<uint8_t> bytes = WriteEffectFile(spec);
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i) {
            qzByteReader reader(bytes);
            SEffectFileContents contents;
            benchmark::DoNotOptimize(ReadEffectFile(reader, contents));
        }
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
