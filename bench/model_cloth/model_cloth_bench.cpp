// One mode-0 step of a 12 x 10-node cloak (forces, integration, the body-collision pass, the
// stretch limits) against one pass of its spring forces in a plain loop, in the same run; the
// step should take at most four times as long.
//   build/bench/bench_model_cloth --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/render/render_device.h"
#include "bench/archive/ratio_reporter.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/animation.h"
#include "model/cloth.h"
#include "platform/math/matrix.h"
#include "tools/writers/cloak_file_writer.h"

namespace {

using namespace velmor::test;

// The cloth keeps a pointer to the skeleton beside it, so a Scene must stay where it was built; a
// copy's cloth would still point at the first one's bones.
struct Scene {
    CCloth cloth;
    CAniData skeleton;

    Scene() {
        cloth.m_nMode = 0;
        cloth.m_nKind = 9;  // four spheres of non-zero radius
        // Both limits are inclusive, so 11 and 9 stand for the 12 rows and 10 columns given to
        // ClothGridSpec below and have to change with them.
        cloth.m_nLastRow = 11;
        cloth.m_nLastColumn = 9;
        const std::vector<uint8_t> bytes = WriteClothMesh(ClothGridSpec(12, 10, 0.08f));
        qzByteReader reader(bytes);
        cloth.ReadMesh(reader);
        cloth.BuildGrid();
        // The six bones run straight down in steps of 0.15, from y = 0 to y = -0.75, at x = 0.3,
        // which lies between the first and last pinned columns (0 to 0.72).
        skeleton.m_Bones.resize(6);
        for (int b = 0; b < 6; ++b) {
            skeleton.m_Bones[static_cast<size_t>(b)].current =
                plat::math::MatrixTranslation(0.3f, -0.15f * static_cast<float>(b), 0.2f);
        }
        cloth.m_pSkeleton = &skeleton;
        CRenderDevice& rd = CRenderDevice::Get();
        rd.m_matClothPin = plat::math::MatrixIdentity();
        rd.m_fClothFloorHeight = -100.0f;
        rd.m_vClothPushDirection = {0, 0, -1};
        // PinNode gets only a column, so the matrix has to be set on the shared device before each
        // call. Column 9, for example, is pinned with an x offset of 9 * 0.08 = 0.72.
        for (int j = 0; j <= 9; ++j) {
            rd.m_matClothPin = plat::math::MatrixTranslation(0.08f * static_cast<float>(j), 0, 0);
            cloth.PinNode(j);
        }
        // The device is a shared object; without this the last column's offset would still be in
        // place when the steps run.
        rd.m_matClothPin = plat::math::MatrixIdentity();
        cloth.m_nState = 0;
    }
};

// Built on the first call and then shared, so the spring loop works on whatever pose the steps
// before it have left.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void ClothStepMode0(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Each step continues from the pose of the one before. The reset after a false return is
        // inside the timed loop and counts towards the step's time.
        if (!scene.cloth.StepMode0()) {
            scene.cloth.ResetToRest();
        }
        benchmark::ClobberMemory();
    }
}

// The spring forces alone: for every spring, the difference, its length and the force on both
// ends.
void SpringForcesPlainLoop(benchmark::State& state) {
    Scene& scene = TheScene();
    CCloth& cloth = scene.cloth;
    // One entry per node, in the order of m_NodesB, allocated ahead of the loop so that the
    // allocation is not timed.
    std::vector<plat::math::Vec3> force(cloth.m_NodesB.size());
    const int32_t columns = cloth.m_nLastColumn + 1;
    for (auto _ : state) {
        for (const CLOTH_SPRING& s : cloth.m_Springs) {
            // Nodes are stored row by row: with ten columns, row 2, column 3 is node 23.
            const CLOTH_NODE& n1 =
                cloth.m_NodesB[static_cast<size_t>(s.row1 * columns + s.column1)];
            const CLOTH_NODE& n2 =
                cloth.m_NodesB[static_cast<size_t>(s.row2 * columns + s.column2)];
            const plat::math::Vec3 d = n1.position - n2.position;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const plat::math::Vec3 dv = n1.velocity - n2.velocity;
            // Negative when the spring is stretched: at rest length 0.08 and length 0.10, with
            // equal velocities, f is -0.02 times the stiffness. As d points from n2 to n1, that
            // pulls n1 towards n2. The damping term uses only the part of the relative velocity
            // that lies along the spring.
            const float f = -(s.stiffness * (length - s.restLength) +
                              s.damping * (dv.x * d.x + dv.y * d.y + dv.z * d.z) / length);
            const plat::math::Vec3 F = d * (f / length);
            force[static_cast<size_t>(s.row1 * columns + s.column1)] =
                force[static_cast<size_t>(s.row1 * columns + s.column1)] + F;
            force[static_cast<size_t>(s.row2 * columns + s.column2)] =
                force[static_cast<size_t>(s.row2 * columns + s.column2)] - F;
        }
        benchmark::DoNotOptimize(force.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(ClothStepMode0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SpringForcesPlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // UseRealTime adds "/real_time" to the reported names, so these strings must follow any
    // renaming of the two functions.
    velmor::bench::RatioReporter reporter("ClothStepMode0/real_time",
                                          "SpringForcesPlainLoop/real_time", 4.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
