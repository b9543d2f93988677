// Filling the shared colour buffer from a 2,000-vertex effect mesh between two frames, against
// writing the same 24-byte vertices from one frame without blending, in the same run; the blend
// should take at most twice as long.
//   build/bench/bench_model_effectmesh --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "model/effect_model.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace {

using namespace velmor::test;

constexpr int kVertices = 2000;

// The frames are at times 0 and 10 with the end at 20; the times passed to FillVertices by the two
// benchmarks are chosen against these.
std::vector<uint8_t> TwoFrameMesh() {
    EffectMeshSpec spec;
    for (int i = 0; i < kVertices; ++i) {
        const float f = static_cast<float>(i);
        spec.vertices.push_back({{std::sin(f), std::cos(f), f * 0.001f}, 0.5f, 0.5f});
    }
    // The triangles share no vertices. The last one starts at 1995, which makes 666 in all and
    // leaves vertices 1998 and 1999 unused.
    for (int i = 0; i + 2 < kVertices; i += 3) {
        spec.triangles.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1),
                                  static_cast<uint16_t>(i + 2)});
    }
    spec.endTime = 20;
    for (int32_t time : {0, 10}) {
        EffectFrameSpec frame;
        frame.time = time;
        for (int i = 0; i < kVertices; ++i) {
            // Adding the time makes the two frames differ: vertex 0 has x = sin(0) in the first
            // and sin(10) in the second.
            const float f = static_cast<float>(i) + static_cast<float>(time);
            frame.vertices.push_back({{std::sin(f), std::cos(f), f * 0.001f}, f * 0.01f, 0.25f});
        }
        spec.frames.push_back(frame);
    }
    return WriteEffectMeshFile(spec);
}

// The device is declared first, so it is constructed before the model and destroyed after it. It
// is also started before the model is built.
struct Scene {
    HeadlessRenderDevice device;
    CEffectModel model;

    Scene() {
        device.Start();
        model.Build(TwoFrameMesh());
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

constexpr plat::gfx::ColorValue kColour{0.9f, 0.5f, 0.2f, 0.75f};

void FillBetweenTwoFrames(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // 4.5 falls between the frames at 0 and 10, so neither can be used alone. Colour and last
        // argument are the same as in FillFromOneFrame, which leaves the time as the only
        // difference.
        scene.model.FillVertices(4.5f, kColour, 1.5f);
        benchmark::ClobberMemory();
    }
    // Reports vertices per second, since each iteration fills the whole mesh.
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void FillFromOneFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.model.FillVertices(10.0f, kColour, 1.5f);  // the last frame: copied as it is
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(FillBetweenTwoFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FillFromOneFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The blended fill is the first name and the single-frame fill the second; swapping them would
    // turn the ratio upside down. The "/real_time" ending comes from UseRealTime.
    velmor::bench::RatioReporter reporter("FillBetweenTwoFrames/real_time",
                                          "FillFromOneFrame/real_time", 2.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
