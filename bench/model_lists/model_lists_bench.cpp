// Loading a MON model list against the floor of reading its bytes through the archive: a
// generated MO4 list of 2,000 models, each with two parts, nine animations, four sounds, five
// effect files and three attachments. Target: BM_LoadMonsterList takes at most three times as
// long as BM_ReadListBytes in the same run.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "model/monster_data.h"
#include "scene/entity/section_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/monster_list_writer.h"

namespace {

using namespace velmor::test;

// Member order matters: the directory is created before it is entered, and on destruction the
// working directory object goes first, before the directory itself is removed.
struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};

    Fixture() {
        MonsterListSpec spec;
        for (int i = 0; i < 2000; ++i) {
            // The number goes into most of the strings, so record 7 has "m7_idle.ANI" and record 8
            // "m8_idle.ANI"; only a few, such as "LOAD" and "trail.EFT", repeat in every record.
            const std::string n = std::to_string(i);
            MonsterRecordSpec r;
            r.name = "monster " + n;
            // Seven of the nine slots hold file names; the other two hold "LOAD" and an empty
            // string.
            r.animations = {"m" + n + "_idle.ANI",   "m" + n + "_walk.ANI", "LOAD",
                            "m" + n + "_attack.ANI", "m" + n + "_hit.ANI",  "",
                            "m" + n + "_die.ANI",    "m" + n + "_run.ANI",  "m" + n + "_cast.ANI"};
            r.sounds = {"m" + n + "_a.wav", "m" + n + "_b.wav", "m" + n + "_c.wav",
                        "m" + n + "_d.wav"};
            r.effects = {"m" + n + ".EFT", "", "trail.EFT", "", "aura.EFT"};
            r.parts = {{"m" + n + "_body.3DC", "m" + n + "_body.DDS"},
                       {"m" + n + "_head.3DC", "m" + n + "_head.DDS"}};
            r.height = 2.0f;
            r.attachments = {{1, 2}, {3, 4}, {5, 6}};
            spec.records.push_back(std::move(r));
        }
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Monster/Monster.MON", WriteMonsterList(spec));
        writer.WriteFiles(dir / "data");
        // MountDataArchive takes no path, so it depends on the working directory that the `work`
        // member has already set. Throwing here ends the run at setup, before anything is timed.
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadMonsterList(benchmark::State& state) {
    // Called only for its effect: the list is generated, written and mounted here, outside the
    // timed loop.
    Shared();
    CMonsterData list(kMonsterKindMonster);
    for (auto _ : state) {
        // The same object is loaded again in each iteration, so from the second one on the time
        // includes replacing the previous list.
        if (!list.Load("data/Monster", "Monster.MON")) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    // Shows how many models the last load left in the list, to compare with the 2,000 generated.
    state.counters["models"] = static_cast<double>(list.m_nCount);
}
BENCHMARK(BM_LoadMonsterList)->Unit(benchmark::kMillisecond);

void BM_ReadListBytes(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        // Declared inside the loop so that opening and releasing the bytes are paid for in every
        // iteration, as part of the floor.
        SAssetBytes file;
        if (!file.Open("data/Monster", "Monster.MON")) {
            state.SkipWithError("the read failed");
            return;
        }
        // Keeps the read from being optimised away; the bytes themselves are not walked or parsed.
        benchmark::DoNotOptimize(file.Reader().Bytes().data());
    }
}
BENCHMARK(BM_ReadListBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
