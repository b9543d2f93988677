// A frame of 10,000 textured quads through the `gl` backend (fixed-function states turned into
// a generated program) against the same frame's draws replayed as plain OpenGL calls with one
// hand-written program. The backend should cost at most 1.5 times the plain calls.
//   SDL_VIDEODRIVER=offscreen build/bench/gl_frame
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "bench/gl/bench_quads.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"

namespace {

using namespace plat::gfx;

// Each quad is a draw call of its own in both frames, so the ratio mostly shows the cost per call.
constexpr int kQuads = 10000;
constexpr uint32_t kTarget = velmor::bench::kQuadTarget;

using Vertex = velmor::bench::QuadVertex;

// Quads of 12 x 12 pixels spread over the target, four vertices each (a triangle strip).
std::vector<Vertex> MakeQuads() {
    std::vector<Vertex> v;
    v.reserve(kQuads * 4);
    for (int i = 0; i < kQuads; ++i) {
        // The remainder is 0 to 499, so a quad ends at 510.5 at most and stays on the 512-pixel
        // target. Quad 100 has 3700 % 500 = 200 and starts at 199.5. The half pixel is there
        // because Direct3D 9 style coordinates put pixel centres on whole numbers.
        const auto x = static_cast<float>((i * 37) % (kTarget - 12)) - 0.5f;
        const auto y = static_cast<float>((i * 101) % (kTarget - 12)) - 0.5f;
        // The product wraps at 32 bits and its upper 24 bits become the colour, under a full
        // alpha. Quad 1 gets 0xFF9E3779, and quad 0 is plain black.
        const Color c = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        // Top left, top right, bottom left, bottom right: the order in which a strip of four
        // vertices covers the rectangle with two triangles.
        v.push_back({x, y, 0, 1, c, 0, 0});
        v.push_back({x + 12, y, 0, 1, c, 1, 0});
        v.push_back({x, y + 12, 0, 1, c, 0, 1});
        v.push_back({x + 12, y + 12, 0, 1, c, 1, 1});
    }
    return v;
}

// Pixels of a B, G, R, A picture that are not black.
size_t Lit(const uint8_t* pixels, size_t count) {
    size_t lit = 0;
    for (size_t i = 0; i < count; ++i) {
        // Alpha is left out, because the cleared background is opaque black and would otherwise
        // count as lit.
        lit += (pixels[i * 4] | pixels[i * 4 + 1] | pixels[i * 4 + 2]) != 0 ? 1 : 0;
    }
    return lit;
}

void BackendFrame(benchmark::State& state) {
    const Ref<RecordBackend> backend = Ref<RecordBackend>::Adopt(MakeGlBackend());
    velmor::bench::QuadDevice made;
    if (!made.Make(state, backend.Get())) {
        return;
    }
    const Ref<IDevice>& device = made.device;
    const Ref<ITexture>& texture = made.texture;
    const Ref<ISurface> back = device->GetBackBuffer(0, 0);
    // Made before the loop with the back buffer's size and format, so that GetRenderTargetData can
    // copy into it in each frame.
    const Ref<ISurface> probe = device->CreateOffscreenPlainSurface(
        kTarget, kTarget, back->GetDesc().format, Pool::SystemMem);
    const std::vector<Vertex> quads = MakeQuads();
    for (auto _ : state) {
        device->BeginScene();
        device->Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
        device->SetRenderState(RenderState::Lighting, false);
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device->SetTexture(0, texture.Get());
        // Texture times vertex colour, the same product that kFragment computes.
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
        device->SetFVF(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
        for (int i = 0; i < kQuads; ++i) {
            // Two triangles from the four vertices starting at i * 4.
            device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, &quads[i * 4], sizeof(Vertex));
        }
        device->EndScene();
        // Waits for the picture, as the plain frame does.
        device->GetRenderTargetData(back.Get(), probe.Get());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    // How much of the picture the quads cover, so both frames can be seen to draw the same.
    LockedRect read;
    // Reads what the last frame left in probe, after the timing has ended.
    if (probe->LockRect(read, nullptr, lock::ReadOnly) == Result::Ok) {
        state.counters["lit"] = static_cast<double>(Lit(read.bits, kTarget * kTarget));
        probe->UnlockRect();
    }
}

// Maps the same vertices as the backend gets: 256.0 is half of kTarget and must change with it. x
// = -0.5 becomes -1, 255.5 becomes 0 and 511.5 becomes 1. y is not flipped, which does not alter
// the number of lit pixels. The locations 0, 2 and 4 must match the attribute calls in PlainFrame.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec2 a_uv;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec2 ndc = vec2((a_position.x + 0.5) / 256.0 - 1.0, (a_position.y + 0.5) / 256.0 - 1.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
}
)";
// s0 is never assigned, so it keeps its initial value of 0 and samples texture unit 0, the unit
// PlainFrame binds to.
const char* kFragment = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D s0;
void main() { o_color = texture(s0, v_uv) * v_color; }
)";

GLuint Compile(GLenum type, const char* text) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

void PlainFrame(benchmark::State& state) {
    // OpenGL calls need a current context, so this comes first, and the local variable keeps the
    // context alive until the function ends.
    auto context = gl::Context::Create(nullptr, false);
    if (!context || context->Enter() == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    GLuint vao = 0, vbo = 0, fbo = 0, target = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    // A core profile needs a vertex array object bound before attributes can be set up or anything
    // drawn.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // A null pointer reserves the storage without filling it; each frame clears it before drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTarget, kTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    // The same 16 x 16 texels of 0xC0 as QuadDevice::Make writes. Their alpha is 0xC0 too, so the
    // blending has real work to do.
    std::vector<uint8_t> texels(16 * 16 * 4, 0xC0);
    glGenTextures(1, &texture);
    // Replaces target as the bound texture, so the draws sample the grey texels and not the
    // picture being drawn.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter expects mipmaps. With only level 0 given, the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(program);
    glViewport(0, 0, kTarget, kTarget);
    // Must come before the attribute pointers, as each of them records the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // The colour follows four floats, at byte 16, and the texture coordinates follow it at 20.
    // GL_BGRA matches the bytes of a 0xAARRGGBB value in little-endian memory, and GL_TRUE scales
    // them to 0 to 1.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(16));
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(20));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(4);
    const std::vector<Vertex> quads = MakeQuads();
    std::vector<uint8_t> pixels(static_cast<size_t>(kTarget) * kTarget * 4);
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The least a draw from user memory needs: its vertices and the draw.
        for (int i = 0; i < kQuads; ++i) {
            // Gives the buffer new storage of four 28-byte vertices for each quad, so the driver
            // need not wait for earlier draws to finish with the old data. The attribute pointers
            // stay valid, as the buffer object is the same.
            glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(Vertex), &quads[i * 4], GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // Returns only once the picture is in pixels, so this frame waits for its drawing just as
        // BackendFrame does.
        glReadPixels(0, 0, kTarget, kTarget, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    // Should agree with the lit counter of BackendFrame; a clear difference means the two frames
    // do not draw the same thing and the ratio says little.
    state.counters["lit"] = static_cast<double>(Lit(pixels.data(), kTarget * kTarget));
}

BENCHMARK(BackendFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The names include the /real_time that UseRealTime appends; the measured benchmark comes
    // first and its floor second.
    velmor::bench::RatioReporter reporter("BackendFrame/real_time", "PlainFrame/real_time", 1.5);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
