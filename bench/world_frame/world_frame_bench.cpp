// The world's placed effects around the player: collecting and updating the nine cells around it
// out of 2,000 effects spread over the whole map, against a world that holds only the effects of
// those nine cells. The grid keeps the cost of the far effects out of the frame: the full map
// should cost at most 1.5 times the small one.
//
//   build/bench/bench_world_frame --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/render/frame_time.h"
#include "bench/archive/ratio_reporter.h"
#include "effect/particle_system.h"
#include "scene/render/camera.h"
#include "world/world_mgr.h"

namespace {

constexpr int kEffects = 2000;
constexpr float kPlayerX = 1050.0f;
constexpr float kPlayerZ = 1050.0f;

class BenchWorld : public CWorldMgr {
public:
    using CWorldMgr::CollectGridEffects;
    using CWorldMgr::UpdateGridEffects;
};

// Positions spread evenly at random over the filed cells, the same every run.
std::vector<plat::math::Vec3> SpreadPositions() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 2099.0f);
    std::vector<plat::math::Vec3> out;
    for (int i = 0; i < kEffects; ++i) {
        out.push_back({coordinate(random), 0.0f, coordinate(random)});
    }
    return out;
}

bool InNineCells(const plat::math::Vec3& p) {
    const int i = static_cast<int>(p.x) / 100, j = static_cast<int>(p.z) / 100;
    const int ci = static_cast<int>(kPlayerX) / 100, cj = static_cast<int>(kPlayerZ) / 100;
    return i >= ci - 1 && i <= ci + 1 && j >= cj - 1 && j <= cj + 1;
}

// A world whose grid holds the effects at the positions that pass the filter; the world frees
// them when it goes.
std::unique_ptr<BenchWorld> MakeWorld(bool nineCellsOnly) {
    auto world = std::make_unique<BenchWorld>();
    for (const plat::math::Vec3& p : SpreadPositions()) {
        if (nineCellsOnly && !InNineCells(p)) {
            continue;
        }
        auto* effect = new CParticleSystem;
        effect->m_vPosition = p;
        effect->m_bEmitForever = 1;
        effect->m_fRateMin = effect->m_fRateMax = 20.0f;
        world->effectGrid.Add(effect, p);
    }
    return world;
}

void Frames(benchmark::State& state, bool nineCellsOnly) {
    g_fFrameElapsedTime = 0.016f;
    g_Camera.m_Planes.fill({0.0f, 0.0f, 0.0f, -1.0f});  // every effect in view
    std::unique_ptr<BenchWorld> world = MakeWorld(nineCellsOnly);
    // Settle the particle counts first, so both measure a steady frame.
    for (int i = 0; i < 200; ++i) {
        world->CollectGridEffects(static_cast<int>(kPlayerX), static_cast<int>(kPlayerZ));
        world->UpdateGridEffects();
    }
    for (auto _ : state) {
        world->CollectGridEffects(static_cast<int>(kPlayerX), static_cast<int>(kPlayerZ));
        world->UpdateGridEffects();
        benchmark::ClobberMemory();
    }
    state.counters["collected"] = world->effectGrid.Collected().Count();
}

void BM_GridFrameWholeMap(benchmark::State& state) {
    Frames(state, false);
}
void BM_GridFrameNineCells(benchmark::State& state) {
    Frames(state, true);
}

BENCHMARK(BM_GridFrameWholeMap)->UseRealTime();
BENCHMARK(BM_GridFrameNineCells)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_GridFrameWholeMap/real_time",
                                          "BM_GridFrameNineCells/real_time", 1.5);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
