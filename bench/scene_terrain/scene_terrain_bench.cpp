// The field terrain on a rough 2048 field. The batches live on a record device; the passes draw
// through a device that drops every state change and draw (no_op_device.h), so what is measured
// is the terrain's own work. Each kind of work runs several times in turn and the fastest run of
// each counts, so that a machine busy with other work does not skew the ratios. Counters:
//   cached_to_retessellate  a pass whose camera stays inside the terrain frustum / a pass that
//                           tessellates, emits and uploads again (the target is at most 0.05)
//   height_to_fetch         1,000,000 GetTerrainHeight calls of the terrain / reading three
//                           random grid samples per point (the target is at most 3)
//   raw_height_to_fetch     the same calls on the bare grid, without the terrain's squares

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "scene/terrain/terrain_draw.h"

#include "bench/scene_terrain/no_op_device.h"

namespace {

using namespace plat::gfx;

// Thread CPU time: the ratios hold on a machine busy with other work.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The fastest of a few runs of each piece of work, run in turn.
template <size_t N>
std::array<double, N> Fastest(const std::array<std::function<void()>, N>& work) {
    constexpr int kRounds = 5;
    std::array<double, N> best;
    best.fill(1e30);
    for (int r = 0; r < kRounds; ++r) {
        for (size_t k = 0; k < N; ++k) {
            const auto t0 = Clock::now();
            work[k]();
            best[k] = std::min(best[k], Seconds(Clock::now() - t0));
        }
    }
    return best;
}

uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct Terrain {
    Terrain() {
        backend = Ref<RecordBackend>::Adopt(MakeRecordBackend());
        PresentParams params;
        params.deviceWindow = &window;
        device = backend->CreateDevice(0, create_flags::HardwareVertexProcessing, params);
        AsRecordDevice(device.Get())->SetRecording(false);
        SRenderContext::Get()->SetDevice(device.Get());
        InitTerrainPools();
        chunk.PrepareFlat(2048);
        const int32_t g = chunk.GridWidth();
        uint32_t state = 5;
        for (int32_t i = 0; i < g * g; ++i) {
            chunk.Steps()[i] = static_cast<uint16_t>(10000 + Next(state) % 1500);
            chunk.Kinds()[i] = static_cast<uint8_t>((i / 40) % 2);
        }
        // Two layers with textures, as a loaded world has.
        g_TerrainDraw.layers.reset(new STerrainLayer[2]);
        g_TerrainDraw.layerCapacity = g_TerrainDraw.layerCount = 2;
        for (int k = 0; k < 2; ++k) {
            STerrainLayer& layer = g_TerrainDraw.layers[k];
            layer.list.Allocate();
            layer.detail.m_pTexture =
                device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
            layer.scale = 0.25f;
        }
        chunk.LinkAll();
        g_Camera.m_vEye = {1000, 60, 1000};
        g_Camera.m_vLookAt = {1200, 0, 1100};
        g_Camera.m_vUp = {0, 1, 0};
        g_Camera.SetProjection(1.0471976f, 4.0f / 3.0f, 1.0f, 600.0f);
        g_Camera.ApplyView();
        g_Camera.UpdateFrustum(600.0f);
        SetTerrainCamera(&g_Camera);
    }
    ~Terrain() {
        chunk.Unload();
        FreeTerrainBatches();
        FreeTerrainNodePool();
        SRenderContext::Get()->Destroy();
        SRenderContext::Get()->SetDevice(nullptr);
    }

    FixedDeviceWindow window{1024, 768};
    Ref<RecordBackend> backend;
    Ref<IDevice> device;
    SRoamSceneChunk chunk;
};

void BM_TerrainPass(benchmark::State& state) {
    Terrain terrain;
    constexpr int kPasses = 20;
    const Ref<IDevice> noOp = Ref<IDevice>::Adopt(new bench_support::NoOpDevice(terrain.device));
    SRenderContext::Get()->device = noOp.Get();
    const std::array<std::function<void()>, 2> work = {[&] {
                                                           for (int i = 0; i < kPasses; ++i) {
                                                               g_TerrainFrustum.valid = false;
                                                               terrain.chunk.Render();
                                                           }
                                                       },
                                                       [&] {
                                                           for (int i = 0; i < kPasses; ++i) {
                                                               terrain.chunk.Render();
                                                           }
                                                       }};
    for (auto _ : state) {
        const auto [retessellate, cached] = Fastest(work);
        state.SetIterationTime(retessellate + cached);
        state.counters["cached_to_retessellate"] = cached / retessellate;
        state.counters["uploaded_vertices"] = g_TerrainDraw.buffer36.vertexCount;
    }
    SRenderContext::Get()->device = terrain.device.Get();
}
BENCHMARK(BM_TerrainPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TerrainHeight(benchmark::State& state) {
    Terrain terrain;
    const int32_t g = terrain.chunk.GridWidth();
    const uint16_t* steps = terrain.chunk.Steps();
    constexpr int kPoints = 1000000;
    std::vector<float> xs(kPoints), zs(kPoints);
    std::vector<int32_t> a(kPoints), b(kPoints), c(kPoints);
    uint32_t s = 9;
    for (int i = 0; i < kPoints; ++i) {
        xs[i] = static_cast<float>(Next(s) % (g * 64)) / 64.0f;
        zs[i] = static_cast<float>(Next(s) % (g * 64)) / 64.0f;
        a[i] = static_cast<int32_t>(Next(s) % (g * g));
        b[i] = static_cast<int32_t>(Next(s) % (g * g));
        c[i] = static_cast<int32_t>(Next(s) % (g * g));
    }
    float sum = 0;
    const std::array<std::function<void()>, 3> work = {
        [&] {
            for (int i = 0; i < kPoints; ++i) {
                sum += terrain.chunk.GetTerrainHeight(xs[i], zs[i]);
            }
        },
        [&] {
            for (int i = 0; i < kPoints; ++i) {
                sum += static_cast<float>(steps[a[i]] + steps[b[i]] + steps[c[i]]);
            }
        },
        [&] {
            for (int i = 0; i < kPoints; ++i) {
                sum += GetTerrainHeight(steps, g, xs[i], zs[i]);
            }
        }};
    for (auto _ : state) {
        const auto [height, fetch, raw] = Fastest(work);
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(height);
        state.counters["height_to_fetch"] = height / fetch;
        state.counters["raw_height_to_fetch"] = raw / fetch;
    }
}
BENCHMARK(BM_TerrainHeight)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
