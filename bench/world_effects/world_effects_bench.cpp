// Starting an effect of one system into the world's list while it holds 5,000 systems,
// against the same start into an empty list, in the same run: the full list should cost at most
// 1.5 times the empty one.
//   build/bench/bench_world_effects --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/archive/ratio_reporter.h"
#include "effect/effect_list.h"
#include "world/world_mgr.h"

namespace {

constexpr int kRow = 20;
constexpr int kHeld = 5000;

// Row 20 as if read from a file: one template and one effect that starts it once (a list of
// 5,000 still takes one more).
void FillRow() {
    CEffectData& row = EffectList[kRow];
    if (row.m_TemplateCount != 0) {
        return;
    }
    row.m_Templates.push_back(std::make_unique<CParticleSystem>());
    row.m_TemplateCount = 1;
    row.m_Effects = {{{0, 0.1f}}};
    row.m_EntryCounts = {1};
    row.m_EffectCount = 1;
}

CWorldMgr& World() {
    static CWorldMgr* world = new CWorldMgr;  // left at exit: its set-up never ran
    return *world;
}

// One start and the removal of what it added, so the list keeps its size.
void SpawnOnce(CWorldMgr& world) {
    const size_t before = world.effects.Size();
    world.SpawnEffectAt(kRow, 0, {1, 2, 3}, {0, 0, -1}, {0, 1, 0}, 5);
    while (world.effects.Size() > before) {
        delete world.effects.Items().back();
        world.effects.Items().pop_back();
    }
}

void SpawnIntoEmptyList(benchmark::State& state) {
    FillRow();
    CWorldMgr& world = World();
    world.effects.DeleteAll();
    for (auto _ : state) {
        SpawnOnce(world);
        benchmark::ClobberMemory();
    }
}

void SpawnIntoFullList(benchmark::State& state) {
    FillRow();
    CWorldMgr& world = World();
    world.effects.DeleteAll();
    for (int i = 0; i < kHeld; ++i) {
        world.effects.Add(new CParticleSystem);
    }
    for (auto _ : state) {
        SpawnOnce(world);
        benchmark::ClobberMemory();
    }
    world.effects.DeleteAll();
}

BENCHMARK(SpawnIntoEmptyList)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SpawnIntoFullList)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("SpawnIntoFullList/real_time",
                                          "SpawnIntoEmptyList/real_time", 1.5);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
