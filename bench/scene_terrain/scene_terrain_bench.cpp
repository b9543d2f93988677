// The field terrain on a rough 2048 field. The batches live on a record device; the passes run
// with no device in the render context, so the draws cost nothing (a no-op device) and what is
// measured is the terrain's own work. Counters:
//   cached_to_retessellate  a pass whose camera stays inside the terrain frustum / a pass that
//                           tessellates, emits and uploads again (the target is at most 0.05)
//   height_to_fetch         1,000,000 GetTerrainHeight calls / reading three random grid
//                           samples per point (the target is at most 3)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "scene/terrain/terrain_draw.h"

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

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_TerrainPass(benchmark::State& state) {
    Terrain terrain;
    constexpr int kPasses = 20;
    SRenderContext::Get()->device = nullptr;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kPasses; ++i) {
            g_TerrainFrustum.valid = false;
            terrain.chunk.Render();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kPasses; ++i) {
            terrain.chunk.Render();
        }
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t2 - t0));
        state.counters["cached_to_retessellate"] = Seconds(t2 - t1) / Seconds(t1 - t0);
        state.counters["uploaded_vertices"] = g_TerrainDraw.buffer36.vertexCount;
    }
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
    for (auto _ : state) {
        const auto t0 = Clock::now();
        float sum = 0;
        for (int i = 0; i < kPoints; ++i) {
            sum += GetTerrainHeight(steps, g, xs[i], zs[i]);
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        float fetched = 0;
        for (int i = 0; i < kPoints; ++i) {
            fetched += static_cast<float>(steps[a[i]] + steps[b[i]] + steps[c[i]]);
        }
        benchmark::DoNotOptimize(fetched);
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t1 - t0));
        state.counters["height_to_fetch"] = Seconds(t1 - t0) / Seconds(t2 - t1);
    }
}
BENCHMARK(BM_TerrainHeight)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
