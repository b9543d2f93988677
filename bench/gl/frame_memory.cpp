// What a long run costs in memory: frames of textured quads and text, presented, on a device made
// as the program makes it (its call log off), on both backends. After a warm-up the process's
// resident memory must not grow with the frames: resident_bytes_per_frame stays at 0.
//   SDL_VIDEODRIVER=offscreen build/bench/frame_memory
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/gl/bench_quads.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"

namespace {

using namespace plat::gfx;

constexpr uint32_t kTarget = velmor::bench::kQuadTarget;
// OpenGL drivers settle their own pools over the first few thousand frames.
constexpr int kWarmUpFrames = 5000;

using Vertex = velmor::bench::QuadVertex;

double ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void Frame(IDevice& device, ITexture& texture, IFont& font, int n) {
    device.BeginScene();
    device.Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
    device.SetRenderState(RenderState::Lighting, false);
    device.SetTexture(0, &texture);
    device.SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
    for (int i = 0; i < 100; ++i) {
        const auto x = static_cast<float>((i * 37) % (kTarget - 12));
        const auto y = static_cast<float>((i * 101) % (kTarget - 12));
        const Vertex quad[4] = {{x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                                {x + 12, y, 0, 1, 0xFFFFFFFF, 1, 0},
                                {x, y + 12, 0, 1, 0xFFFFFFFF, 0, 1},
                                {x + 12, y + 12, 0, 1, 0xFFFFFFFF, 1, 1}};
        device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
    }
    Rect rect{10, 10, 400, 40};
    font.DrawTextA("Frame " + std::to_string(n), rect, 0, 0xFFFFFFFF);
    device.EndScene();
    device.Present();
}

void FrameMemory(benchmark::State& state, const char* backendName) {
    const Ref<IBackend> backend = OpenBackend(backendName);
    velmor::bench::QuadDevice made;
    if (!made.Make(state, backend.Get())) {
        return;
    }
    const Ref<IDevice>& device = made.device;
    const Ref<ITexture>& texture = made.texture;
    FontDesc desc;
    desc.height = 13;
    desc.face = "Arial";
    const Ref<IFont> font = device->CreateFont(desc);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    int n = 0;
    for (; n < kWarmUpFrames; ++n) {
        Frame(*device, *texture, *font, n);
    }
    const double before = ResidentBytes();
    for (auto _ : state) {
        Frame(*device, *texture, *font, n++);
    }
    const double after = ResidentBytes();
    state.counters["resident_bytes_per_frame"] =
        (after - before) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(FrameMemory, record, "record")->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameMemory, gl, "gl")->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
