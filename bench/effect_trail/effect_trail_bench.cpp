// One swing trail render (5 samples of a 60-bone animation, six splines, 21 vertex pairs)
// against one sample of the same animation, in the same run; the trail should take at most six
// times as long.
//   build/bench/bench_effect_trail --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/archive/ratio_reporter.h"
#include "effect/sword_effect.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tests/support/headless_render_device.h"

namespace {

using namespace velmor::test;

constexpr int kBones = 60;
constexpr int kEndFrame = 40;

// A chain of bones, each with rotation and position keys every two frames.
void BuildAnimation(CAniData& animation) {
    animation.m_nEndFrame = kEndFrame;
    animation.m_Bones.resize(kBones);
    for (int b = 0; b < kBones; ++b) {
        SAniBone& bone = animation.m_Bones[static_cast<size_t>(b)];
        bone.parent = b - 1;
        bone.hasKeys = 1;
        for (int f = 0; f <= kEndFrame; f += 2) {
            const float half = 0.01f * static_cast<float>(f + b);
            bone.rotationKeys.push_back({f, {std::sin(half), 0, 0, std::cos(half)}});
            bone.positionKeys.push_back({f, {0, 0.1f * static_cast<float>(f % 7), 0.2f}});
        }
        bone.rotationKeyCount = static_cast<int32_t>(bone.rotationKeys.size());
        bone.positionKeyCount = static_cast<int32_t>(bone.positionKeys.size());
    }
}

struct Scene {
    HeadlessRenderDevice device;
    CAniData animation;
    CSwordEffect trail;

    Scene() {
        device.Start();
        BuildAnimation(animation);
        trail.m_nBone = kBones - 1;
        trail.m_fBottomHeight = 0.2f;
        trail.m_fTopHeight = 1.4f;
        trail.m_fFrame = 23.5f;
        trail.SetAnimation(&animation, plat::math::MatrixTranslation(3, 0, 5));
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void RenderTrail(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.trail.Render();
        benchmark::ClobberMemory();
    }
}

void SampleAnimation(benchmark::State& state) {
    Scene& scene = TheScene();
    float frame = 23.0f;
    for (auto _ : state) {
        scene.animation.Sample(frame);
        benchmark::ClobberMemory();
        frame = frame < 19.5f ? 23.0f : frame - 1.0f;  // the trail's frames
    }
}

BENCHMARK(RenderTrail)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SampleAnimation)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("RenderTrail/real_time", "SampleAnimation/real_time",
                                          6.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
