// The own player's collide-and-slide through a town of 2,000 box buildings, against the same
// steps' ellipsoid queries of the buildings' quadtree made directly, in the same run. One
// iteration is 10,000 steps of walkers beside the buildings (some run into a wall and slide).
// Counters:
//   slide_to_query   collide-and-slide time / direct quadtree query time (the target is at most 3)
//   blocked_share    the share of the steps that met a wall

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/static_model.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

constexpr int kBuildings = 2000;
constexpr int kSteps = 10000;
constexpr float kSide = 1024.0f;
constexpr int kPerRow = 45;  // 45 x 45 plots, the first 2,000 built on
constexpr float kPlot = kSide / kPerRow;
constexpr float kHalfBuilding = 4.0f;

// Thread CPU time, so that other work on a shared machine does not skew the ratio.
double Now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Town {
    SStaticModel model;  // one box shared by every building
    std::vector<std::unique_ptr<SEntStatic>> buildings;
    std::vector<Vec3> starts;
    std::vector<Vec3> moves;

    Town() {
        const float box[6] = {-kHalfBuilding, 0, -kHalfBuilding, kHalfBuilding, 12, kHalfBuilding};
        Vec3 corners[8];
        BoxCornersOf(box, corners);
        MakeBoxCollisionMesh(corners, model.collision);
        std::copy(std::begin(box), std::end(box), model.box);
        model.sphereCentre = {0, 6, 0};
        model.sphereRadius = plat::math::Length({kHalfBuilding, 6, kHalfBuilding});
        for (SEntityQuadTree& tree : g_WorldMgr.quadTrees) {
            tree.Configure(kSide);
        }
        for (int i = 0; i < kBuildings; ++i) {
            auto building = std::make_unique<SEntStatic>();
            building->model = &model;
            building->position = {(static_cast<float>(i % kPerRow) + 0.5f) * kPlot, 0,
                                  (static_cast<float>(i / kPerRow) + 0.5f) * kPlot};
            building->UpdateBounds();
            g_WorldMgr.quadTrees[0].Insert(building.get());
            buildings.push_back(std::move(building));
        }
        // Walkers in the street beside a building's east face, 0.5 to 3.5 units from it and
        // anywhere along it, each stepping up to 1.5 units a frame.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> plot(0, kBuildings - 1);
        std::uniform_real_distribution<float> gap(0.5f, 3.5f);
        std::uniform_real_distribution<float> along(-kHalfBuilding - 2.0f, kHalfBuilding + 2.0f);
        std::uniform_real_distribution<float> step(-1.5f, 1.5f);
        for (int i = 0; i < kSteps; ++i) {
            const Vec3& building = buildings[static_cast<size_t>(plot(random))]->position;
            starts.push_back(
                {building.x + kHalfBuilding + gap(random), 1.0f, building.z + along(random)});
            moves.push_back({step(random), 0.0f, step(random)});
        }
    }

    ~Town() {
        for (SEntityQuadTree& tree : g_WorldMgr.quadTrees) {
            tree.Clear();
        }
    }
};

void BM_CollideAndSlideInATown(benchmark::State& state) {
    Town town;
    double slideSeconds = 0;
    double querySeconds = 0;
    int blocked = 0;
    for (int i = 0; i < kSteps; ++i) {
        const Vec3& s = town.starts[static_cast<size_t>(i)];
        const Vec3& v = town.moves[static_cast<size_t>(i)];
        Vec3 out;
        g_WorldMgr.CollideAndSlide(out, s.x, s.y, s.z, v.x, v.y, v.z, 1);
        blocked += plat::math::Length(out - (s + v)) > 1e-3f ? 1 : 0;
    }
    for (auto _ : state) {
        const double t0 = Now();
        for (int i = 0; i < kSteps; ++i) {
            const Vec3& s = town.starts[static_cast<size_t>(i)];
            const Vec3& v = town.moves[static_cast<size_t>(i)];
            Vec3 out;
            g_WorldMgr.CollideAndSlide(out, s.x, s.y, s.z, v.x, v.y, v.z, 1);
            benchmark::DoNotOptimize(out);
        }
        const double t1 = Now();
        for (int i = 0; i < kSteps; ++i) {
            const Vec3& s = town.starts[static_cast<size_t>(i)];
            const Vec3& v = town.moves[static_cast<size_t>(i)];
            SCollisionQuery q;
            q.radii = CWorldMgr::kBodyRadii;
            q.worldPosition = s;
            q.worldVelocity = v;
            q.basePoint = {s.x / q.radii.x, s.y / q.radii.y, s.z / q.radii.z};
            q.velocity = {v.x / q.radii.x, 0.0f, v.z / q.radii.z};
            q.normalizedVelocity = plat::math::Normalize(q.velocity);
            g_WorldMgr.quadTrees[0].CollideEllipsoid(q);
            benchmark::DoNotOptimize(q.found);
        }
        const double t2 = Now();
        slideSeconds += t1 - t0;
        querySeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["slide_to_query"] = slideSeconds / querySeconds;
    state.counters["blocked_share"] = static_cast<double>(blocked) / kSteps;
}
BENCHMARK(BM_CollideAndSlideInATown)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
