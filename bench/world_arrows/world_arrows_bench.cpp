// One frame of the world's arrows: 1,000 arrows in flight (bow arrows and volley members) between
// an attacker and a monster, each asking the world for both ends and taking its step. The frame
// time is 0, so the arrows stay in flight however many frames run.
//   build/bench/bench_world_arrows --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <memory>

#include "app/render/frame_time.h"
#include "world/world_mgr.h"

namespace {

constexpr int kArrows = 1000;
constexpr uint32_t kAttacker = 1;
constexpr uint32_t kMonster = 2;

class ArrowWorld : public CWorldMgr {
public:
    using CWorldMgr::UpdateArrows;
};

ArrowWorld& World() {
    static ArrowWorld* world = [] {
        auto* w = new ArrowWorld;  // left at exit: its set-up never ran
        auto attacker = std::make_unique<CCharacter>();
        attacker->objectId = kAttacker;
        w->AddCharacter(std::move(attacker));
        auto monster = std::make_unique<CMonster>();
        monster->objectId = kMonster;
        monster->position = {500.0f, 0.0f, 500.0f};
        w->AddMonster(std::move(monster));
        for (int i = 0; i < kArrows; ++i) {
            auto* arrow = new CArrow;
            arrow->kind = i % 2 == 0 ? CArrow::kBowArrow : CArrow::kVolley;
            arrow->attackerId = kAttacker;
            arrow->victimId = kMonster;
            arrow->position = {static_cast<float>(i % 50), 1.0f, static_cast<float>(i / 50)};
            arrow->progress = 30.0f;
            w->arrows.Add(arrow);
        }
        return w;
    }();
    return *world;
}

void FrameOfArrows(benchmark::State& state) {
    ArrowWorld& world = World();
    g_fFrameElapsedTime = 0.0f;
    for (auto _ : state) {
        world.UpdateArrows();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kArrows);
}

BENCHMARK(FrameOfArrows)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
