// The world preload on generated data against the floor of reading the same files' bytes through
// the archive: every effect file of the effect-list rows (each a small file of one template), the
// model lists, the NPC and kill-status tables. The arrow and drop models, which need a device,
// are left out of both. Target: BM_PreloadWorldResources takes at most 3 times as long as
// BM_ReadSameFiles in the same run. BM_ReadAndDecipherSameFiles adds what the table format itself
// asks of any reader: the enciphered data files (the NPC tables, the kill status) deciphered once
// each, which neither the archive read nor the target's floor includes.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "shell/preload_steps.h"
#include "shell/world_preload.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/enc.h"
#include "effect/effect_list.h"
#include "tables/sdata/data_file_header.h"
#include "tables/tables_hooks.h"
#include "tests/support/common_tables_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/effect_file_writer.h"

namespace {

using namespace velmor::test;

struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    std::vector<std::string> paths;  // what the preload reads, as the program names them

    Fixture() {
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        g_Settings.LOGIN.LANGUAGE = 4;
        g_Settings.m_nMemoryTier = 2;
        g_Settings.ADVANCED.EFFECTS = 1;
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
        for (const char* step : {"arrow model", "drop models", "combat sounds", "bank request"}) {
            GetPreloadWatch().replace[step] = [] { return true; };
        }

        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : CommonPreloadFiles()) {
            writer.AddFile(path, bytes);
            for (const char* prefix : {"Npc/", "Vehicle/", "NPC/", "BinarySData/KillStatus"}) {
                if (path.rfind(prefix, 0) == 0) {
                    paths.push_back("data/" + path);
                }
            }
        }
        EffectFileSpec effect;
        effect.templates = {EffectTemplateSpec{}};
        const std::vector<uint8_t> effectBytes = WriteEffectFile(effect);
        std::vector<WorldEffectFile> files(WorldBaseEffects().begin(), WorldBaseEffects().end());
        files.insert(files.end(), WorldSkillEffects().begin(), WorldSkillEffects().end());
        files.push_back({280, "Character_Effect_01.EFT"});
        for (const WorldEffectFile& file : files) {
            writer.AddFile(std::string("Effect/") + file.name, effectBytes);
            paths.push_back(std::string("data/Effect/") + file.name);
        }
        writer.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_PreloadWorldResources(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        if (PreloadWorldResources() != 1) {
            state.SkipWithError("the preload failed");
            return;
        }
    }
    state.counters["effect_files"] =
        static_cast<double>(WorldBaseEffects().size() + WorldSkillEffects().size() + 1);
}
BENCHMARK(BM_PreloadWorldResources)->Unit(benchmark::kMillisecond);

// Reads every file the preload reads, deciphering the enciphered tables when asked.
void ReadSameFiles(benchmark::State& state, bool decipher) {
    Fixture& f = Shared();
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        for (const std::string& path : f.paths) {
            CAssetFile file;
            if (!file.Open(path)) {
                state.SkipWithError(("missing " + path).c_str());
                return;
            }
            buffer.resize(static_cast<size_t>(file.BytesLeft()));
            file.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
            if (decipher && buffer.size() > kDataFileHeaderSize &&
                IsDataFileSignature(buffer.data())) {
                size_t length = buffer.size() - kDataFileHeaderSize;
                buffer.resize(buffer.size() + 16);  // room for the last block's rounding
                if (!qzEnc::DecryptInPlace(buffer.data() + kDataFileHeaderSize, length)) {
                    state.SkipWithError(("cannot decipher " + path).c_str());
                    return;
                }
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

void BM_ReadSameFiles(benchmark::State& state) { ReadSameFiles(state, false); }
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecipherSameFiles(benchmark::State& state) { ReadSameFiles(state, true); }
BENCHMARK(BM_ReadAndDecipherSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
