// Welding a collision mesh of 30,000 positions (10,000 triangles whose corners repeat, as
// render geometry copied part by part does) against sorting the same positions by x, in the
// same run, and against a scan that compares every pair. Counters:
//   weld_to_sort      weld time / sort time (the target is at most 10)
//   pairwise_to_weld  pairwise scan time / weld time (the scan is far slower)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "scene/entity/static_model.h"

namespace {

using plat::math::Vec3;
using Clock = std::chrono::steady_clock;

// A 100 x 100 grid; each quad's two triangles carry their own copies of the corners, so most
// positions have neighbours to weld with.
SCollisionMesh MakeMesh() {
    SCollisionMesh mesh;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.002f, 0.002f);
    for (int i = 0; i < 10000; ++i) {
        const float x = static_cast<float>(i % 100);
        const float z = static_cast<float>(i / 100);
        const float h = std::sin(x * 0.3f) + std::cos(z * 0.2f);
        const auto base = static_cast<uint16_t>(mesh.positions.size());
        mesh.positions.push_back({x + jitter(random), h, z});
        mesh.positions.push_back({x + 1, h + jitter(random), z});
        mesh.positions.push_back({x, h, z + 1 + jitter(random)});
        mesh.indices.insert(mesh.indices.end(), {base, static_cast<uint16_t>(base + 1),
                                                 static_cast<uint16_t>(base + 2)});
    }
    mesh.vertexCount = static_cast<int32_t>(mesh.positions.size());
    mesh.triangleCount = 10000;
    mesh.indexCount = 30000;
    return mesh;
}

// The scan that compares each position with every later one.
int PairwiseCount(const std::vector<Vec3>& p) {
    int close = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = i + 1; j < p.size(); ++j) {
            if (std::fabs(p[i].x - p[j].x) <= 0.01f && std::fabs(p[i].y - p[j].y) <= 0.01f &&
                std::fabs(p[i].z - p[j].z) <= 0.01f) {
                ++close;
                break;
            }
        }
    }
    return close;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_WeldCollisionMesh(benchmark::State& state) {
    const SCollisionMesh source = MakeMesh();
    double weldSeconds = 0;
    double sortSeconds = 0;
    for (auto _ : state) {
        SCollisionMesh mesh = source;
        std::vector<Vec3> sorted = source.positions;
        const auto t0 = Clock::now();
        WeldCollisionMesh(mesh);
        const auto t1 = Clock::now();
        std::sort(sorted.begin(), sorted.end(),
                  [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(mesh.positions.data());
        benchmark::DoNotOptimize(sorted.data());
        weldSeconds += Seconds(t0, t1);
        sortSeconds += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const auto p0 = Clock::now();
    benchmark::DoNotOptimize(PairwiseCount(source.positions));
    const double pairwiseSeconds = Seconds(p0, Clock::now());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["weld_to_sort"] = weldSeconds / sortSeconds;
    state.counters["pairwise_to_weld"] = pairwiseSeconds / (weldSeconds / iterations);
}
BENCHMARK(BM_WeldCollisionMesh)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
