// A character's attached effects when 1,000 of them end in the same frame (each of its own row,
// so every end looks for another system of its row and for a follow-up), against stepping and
// deleting the same systems directly, in the same run: the character's step should cost at most
// 2 times the direct one. Making the systems is left out of the times.
//   build/bench/bench_world_attached --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <iterator>

#include "app/render/frame_time.h"
#include "bench/archive/ratio_reporter.h"
#include "effect/particle_system.h"
#include "state/containers.h"
#include "world/entity/character.h"

namespace {

constexpr int kSystems = 1000;

// A system that ends on its first step: no delay, no particles, no emission left.
CParticleSystem* EndingSystem(int row) {
    auto* system = new CParticleSystem;
    system->m_nRow = row;
    return system;
}

void StepDirectly(benchmark::State& state) {
    g_fFrameElapsedTime = 0.016f;
    CList<CParticleSystem> systems;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kSystems; ++i) {
            systems.Add(EndingSystem(i % 350));
        }
        state.ResumeTiming();
        auto& items = systems.Items();
        for (auto it = items.begin(); it != items.end();) {
            it = (*it)->Update() == 0 ? systems.Erase(it) : std::next(it);
        }
        benchmark::ClobberMemory();
    }
}

void StepAttached(benchmark::State& state) {
    g_fFrameElapsedTime = 0.016f;
    CCharacter character;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kSystems; ++i) {
            character.attachedEffects.Add(EndingSystem(i % 350));
        }
        state.ResumeTiming();
        character.UpdateAttachedEffects();
        benchmark::ClobberMemory();
    }
    if (!character.attachedEffects.Empty()) {
        state.SkipWithError("systems were left");
    }
}

BENCHMARK(StepDirectly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(StepAttached)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("StepAttached/real_time", "StepDirectly/real_time", 2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
