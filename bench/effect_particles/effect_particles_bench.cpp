// One frame of 200 particle systems of 100 particles each, with size, speed and colour keys,
// against the same arithmetic over a plain contiguous array of those particles, in the same run;
// the systems should take at most twice as long.
//   build/bench/bench_effect_particles --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/render/frame_time.h"
#include "bench/archive/ratio_reporter.h"
#include "effect/particle_system.h"

namespace {

constexpr int kSystems = 200;
constexpr int kParticles = 100;
constexpr float kFrame = 0.016f;

// Particles that live for ever (so the frame's work stays the same) and pass their keys slowly.
std::unique_ptr<CParticleSystem> MakeSystem() {
    auto system = std::make_unique<CParticleSystem>();
    system->m_fLifeMin = system->m_fLifeMax = 1.0e9f;
    // One frame of emission: 100.5 particles' worth, 100 of them emitted.
    system->m_fRateMin = system->m_fRateMax = (static_cast<float>(kParticles) + 0.5f) / kFrame;
    system->m_fEmitTime = 1.5f * kFrame;
    system->m_SizeKeys.assign({{0.5f, 1.0f, 0.0f}, {2.0f, 3.0f, 1.0e6f}});
    system->m_SpeedKeys.assign({{0.0f, 0.0f}, {0.001f, 1.0e6f}});
    system->m_ColorKeys.assign({{1, 0, 0, 0, 0.0f}, {0, 1, 1, 1, 1.0e6f}});
    g_fFrameElapsedTime = kFrame;
    system->Update();
    system->Update();  // every particle past its first keys
    return system;
}

struct Scene {
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    std::vector<CParticle> plain;

    Scene() {
        for (int i = 0; i < kSystems; ++i) {
            systems.push_back(MakeSystem());
            if (systems.back()->m_Particles.size() != kParticles) {
                std::abort();
            }
            for (const CParticle& p : systems.back()->m_Particles) {
                plain.push_back(p);
            }
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void UpdateSystems(benchmark::State& state) {
    Scene& scene = TheScene();
    g_fFrameElapsedTime = kFrame;
    for (auto _ : state) {
        for (auto& system : scene.systems) {
            benchmark::DoNotOptimize(system->Update());
        }
        benchmark::ClobberMemory();
    }
}

// The steady-state step of a particle between keys: ageing, movement, size toward its target,
// speed factor, colour and the extent.
void UpdatePlainArray(benchmark::State& state) {
    Scene& scene = TheScene();
    const float t = kFrame;
    float extent = 0.0f;
    for (auto _ : state) {
        for (CParticle& p : scene.plain) {
            p.m_fAge += t;
            if (p.m_fAge > p.m_fLife) {
                continue;
            }
            p.m_vPosition = p.m_vPosition + p.m_vVelocity * t;
            p.m_fSize += p.m_fSizeRate * t;
            p.m_fSize = p.m_fSizeRate > 0 ? std::min(p.m_fSize, p.m_fSizeTarget)
                                          : std::max(p.m_fSize, p.m_fSizeTarget);
            p.m_fSpeedFactor += p.m_fSpeedRate * t;
            p.m_vVelocity = p.m_vVelocity + p.m_vVelocity * (t * p.m_fSpeedFactor);
            for (int i = 0; i < 4; ++i) {
                p.m_Color[i] += p.m_ColorRate[i] * t;
            }
            extent =
                std::max(extent, std::max({std::fabs(p.m_vPosition.x), std::fabs(p.m_vPosition.y),
                                           std::fabs(p.m_vPosition.z)}) +
                                     p.m_fSize);
        }
        benchmark::DoNotOptimize(extent);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(UpdateSystems)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdatePlainArray)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("UpdateSystems/real_time", "UpdatePlainArray/real_time",
                                          2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
