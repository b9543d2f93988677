// Picking against a mesh of 20,000 triangles with IntersectRayMesh, against a loop that only
// fetches and sums every triangle's three indexed positions, in the same run. Counters:
//   mesh_to_fetch  ray-mesh time / fetch time (the target is at most 4)
//   allocations    heap allocations during the ray-mesh tests (the target is 0)

#include <benchmark/benchmark.h>

#include <chrono>

#include "scene/core/geometry.h"
#include "tests/support/counting_new.h"

namespace {

using plat::math::Vec3;
using velmor::test::AllocationCount;

// A 100 x 100 grid of quads (20,000 triangles) on a gently waving surface facing -z, so rays
// along +z hit it from the front.
SCollisionMesh MakeMesh() {
    SCollisionMesh mesh;
    constexpr int n = 100;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            const float z = 0.1f * static_cast<float>((x * 7 + y * 13) % 5);
            mesh.positions.push_back({static_cast<float>(x), static_cast<float>(y), z});
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto v = static_cast<uint16_t>(y * (n + 1) + x);
            const auto up = static_cast<uint16_t>(v + n + 1);
            for (uint16_t i : {v, up, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 1),
                               up, static_cast<uint16_t>(up + 1)}) {
                mesh.indices.push_back(i);
            }
        }
    }
    mesh.vertexCount = static_cast<int32_t>(mesh.positions.size());
    mesh.indexCount = static_cast<int32_t>(mesh.indices.size());
    mesh.triangleCount = mesh.indexCount / 3;
    return mesh;
}

float FetchAndSum(const SCollisionMesh& mesh) {
    float sum = 0;
    const size_t triangles = static_cast<size_t>(mesh.triangleCount);
    for (size_t k = 0; k < triangles; ++k) {
        const Vec3& a = mesh.positions[mesh.indices[3 * k]];
        const Vec3& b = mesh.positions[mesh.indices[3 * k + 1]];
        const Vec3& c = mesh.positions[mesh.indices[3 * k + 2]];
        sum += a.x + a.y + a.z + b.x + b.y + b.z + c.x + c.y + c.z;
    }
    return sum;
}

void BM_IntersectRayMesh(benchmark::State& state) {
    const SCollisionMesh mesh = MakeMesh();
    using Clock = std::chrono::steady_clock;
    double fetchSeconds = 0;
    double meshSeconds = 0;
    uint64_t allocations = 0;
    int ray = 0;
    for (auto _ : state) {
        const auto f0 = Clock::now();
        benchmark::DoNotOptimize(FetchAndSum(mesh));
        const auto f1 = Clock::now();
        const uint64_t before = AllocationCount();
        const float x = 0.5f + static_cast<float>(ray % 99);
        const float y = 0.5f + static_cast<float>((ray * 37) % 99);
        ++ray;
        float distance = 0;
        benchmark::DoNotOptimize(IntersectRayMesh(mesh, {{x, y, -10}, {0, 0, 1}}, distance));
        benchmark::DoNotOptimize(distance);
        const auto m1 = Clock::now();
        allocations += AllocationCount() - before;
        fetchSeconds += std::chrono::duration<double>(f1 - f0).count();
        const double seconds = std::chrono::duration<double>(m1 - f1).count();
        meshSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["mesh_to_fetch"] = meshSeconds / fetchSeconds;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_IntersectRayMesh)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
