// A frame of 2,000 lit, fogged, textured objects through the `gl` backend, drawn as the scene
// engine draws a piece with the object effect (StaticObject.fx, technique "RenderSceneBasic":
// transforms, light, material and fog uploaded, the texture set, the technique begun, the
// draw, the pass and the technique ended), against the same frame drawn with fixed-function
// states (emulated by the backend's generated programs). The effect frame should cost at most
// 1.5 times the fixed-function one.
//   SDL_VIDEODRIVER=offscreen build/bench/gl_effect_frame
// The effect file is read from $VELMOR_SOURCE_DIR/shaders, else from the copy beside the program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "bench/gl/bench_quads.h"
#include "platform/core/path.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect_compiler.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"
#include "platform/math/matrix.h"

namespace {

using namespace plat::gfx;
namespace math = plat::math;

// Exactly fills the grid of 50 columns and 40 rows in Placements. More objects would wrap round
// onto places already taken.
constexpr int kObjects = 2000;

// Drawn straight from memory, so the fields must keep the order kFvf declares: position, normal,
// then one pair of texture coordinates, 32 bytes in all.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr uint32_t kFvf = fvf::Xyz | fvf::Normal | fvf::Tex1;

// A unit cube: four vertices and two triangles a face.
void MakeCube(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) {
    // The corners are not shared between faces, since each face needs its own normal: 24 vertices
    // and 36 indices are appended.
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        const math::Vec3 normal{n[f][0], n[f][1], n[f][2]};
        // Two axes across the face.
        const math::Vec3 a = normal.y != 0 ? math::Vec3{1, 0, 0} : math::Vec3{0, 1, 0};
        // The cross product of normal and a, so b lies in the face at right angles to a. For the
        // normal (0, 0, -1), a is (0, 1, 0) and b comes out as (1, 0, 0).
        const math::Vec3 b{normal.y * a.z - normal.z * a.y, normal.z * a.x - normal.x * a.z,
                           normal.x * a.y - normal.y * a.x};
        // Indices count from the start of the whole list, so each face adds the number of vertices
        // made before it.
        const auto base = static_cast<uint16_t>(vertices.size());
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of c picks the side along a and bit 1 the side along b. On the first face c =
            // 3 gives s = t = 0.5, the corner (0.5, 0.5, -0.5) and the texture coordinates (1, 1).
            const float s = (c & 1) ? 0.5f : -0.5f, t = (c & 2) ? 0.5f : -0.5f;
            vertices.push_back({normal.x * 0.5f + a.x * s + b.x * t,
                                normal.y * 0.5f + a.y * s + b.y * t,
                                normal.z * 0.5f + a.z * s + b.z * t, normal.x, normal.y, normal.z,
                                s + 0.5f, t + 0.5f});
        }
        // Two triangles sharing the diagonal from corner 1 to corner 2. Both run the same way
        // round, and since b is derived from the normal this holds for all six faces, so culling
        // treats them alike.
        for (const uint16_t i : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(static_cast<uint16_t>(base + i));
        }
    }
}

// Where the objects stand: a grid in front of the eye.
std::vector<Matrix> Placements() {
    std::vector<Matrix> worlds;
    for (int i = 0; i < kObjects; ++i) {
        // Columns run from -25 to 24 and rows from -20 to 19. Object 1234 has column 34 and row
        // 24, so it stands at (9, 4, 40). At depth 40 the projection sees about 27 units to each
        // side, so the whole grid is in view.
        const auto x = static_cast<float>(i % 50) - 25.0f;
        const auto y = static_cast<float>((i / 50) % 40) - 20.0f;
        // The rotation comes first in the product, so each cube turns about its own centre before
        // it is moved. The other order would swing it round the eye.
        worlds.push_back(math::MatrixMultiply(math::MatrixRotationYawPitchRoll(0.1f * i, 0.3f, 0),
                                              math::MatrixTranslation(x, y, 40.0f)));
    }
    return worlds;
}

// The text is read in binary, so it reaches the compiler byte for byte. A file that cannot be
// opened is not reported here; the text is then just empty.
std::string EffectText() {
    const char* root = std::getenv("VELMOR_SOURCE_DIR");
    const std::string path = root != nullptr
                                 ? std::string(root) + "/shaders/StaticObject.fx"
                                 : plat::ProgramDirectory() + "../shaders/StaticObject.fx";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What both frames share, so that they differ only in how they draw. made is declared first and
// back and probe last, so the surfaces are released before the device they came from.
struct Scene {
    velmor::bench::QuadDevice made;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Matrix> worlds = Placements();
    Matrix view = math::MatrixIdentity();
    Matrix projection = math::MatrixPerspectiveFovLH(1.2f, 1.0f, 1.0f, 200.0f);
    Light light;
    Material material;

    // Returns false when no device could be made, with the benchmark already marked as skipped;
    // the caller must then return without drawing. The states set here last for the whole
    // benchmark and are not timed.
    bool Make(benchmark::State& state, IBackend* backend) {
        if (!made.Make(state, backend)) {
            return false;
        }
        MakeCube(vertices, indices);
        back = made.device->GetBackBuffer(0, 0);
        // Takes its size and format from the back buffer's side, because GetRenderTargetData
        // copies between matching surfaces without converting.
        probe = made.device->CreateOffscreenPlainSurface(velmor::bench::kQuadTarget,
                                                         velmor::bench::kQuadTarget,
                                                         back->GetDesc().format, Pool::SystemMem);
        light.type = LightType::Directional;
        light.diffuse = {1, 1, 1, 1};
        light.direction = {0.3f, -0.5f, 1.0f};
        material.diffuse = {0.9f, 0.8f, 0.7f, 1};
        material.ambient = {0.2f, 0.2f, 0.2f, 1};
        IDevice& d = *made.device;
        d.SetTransform(TransformType::View, view);
        d.SetTransform(TransformType::Projection, projection);
        d.SetLight(0, light);
        d.LightEnable(0, true);
        d.SetMaterial(material);
        d.SetRenderState(RenderState::FogColor, 0xFF808080u);
        // The cubes stand at a depth of about 40, between these two distances, so the fog really
        // blends: (60 - 40) / 30 leaves about two thirds of a cube's own colour.
        d.SetRenderStateF(RenderState::FogStart, 30.0f);
        d.SetRenderStateF(RenderState::FogEnd, 60.0f);
        return true;
    }

    void Draw() {
        // 24 vertices and 36 / 3 = 12 triangles, handed over from user memory on every call, so
        // both frames pay the same for the vertex data.
        made.device->DrawIndexedPrimitiveUP(
            PrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertices.size()),
            static_cast<uint32_t>(indices.size() / 3), indices.data(), Format::Index16,
            vertices.data(), sizeof(Vertex));
    }

    // Ends the frame and waits for its picture.
    void Finish() {
        IDevice& d = *made.device;
        d.EndScene();
        // Copying the picture to system memory makes the loop wait for the drawing. Without it the
        // time could cover little more than queuing the calls.
        d.GetRenderTargetData(back.Get(), probe.Get());
    }

    Ref<ISurface> back, probe;
};

void FixedFunctionFrame(benchmark::State& state) {
    // Declared before the scene, so it is destroyed after the device made from it.
    const Ref<RecordBackend> backend = Ref<RecordBackend>::Adopt(MakeGlBackend());
    Scene scene;
    if (!scene.Make(state, backend.Get())) {
        return;
    }
    IDevice& d = *scene.made.device;
    for (auto _ : state) {
        d.BeginScene();
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        // These states are set again in every frame, so their cost is part of the measured time.
        d.SetRenderState(RenderState::Lighting, true);
        d.SetRenderState(RenderState::FogEnable, true);
        d.SetRenderState(RenderState::FogTableMode, Fog::Linear);
        d.SetFVF(kFvf);
        for (const Matrix& world : scene.worlds) {
            d.SetTransform(TransformType::World, world);
            // Set for each object although it never changes, because the effect frame also sets
            // its texture once per object.
            d.SetTexture(0, scene.made.texture.Get());
            scene.Draw();
        }
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void EffectFrame(benchmark::State& state) {
    const Ref<RecordBackend> backend = Ref<RecordBackend>::Adopt(MakeGlBackend());
    Scene scene;
    if (!scene.Make(state, backend.Get())) {
        return;
    }
    IDevice& d = *scene.made.device;
    std::string errors;
    // Compiled once, before the loop, so only the use of the effect is timed. If it fails, the
    // compiler's message becomes the reason for the skip.
    const Ref<IEffect> effect = CompileEffect(&d, EffectText(), &errors, "StaticObject.fx");
    if (!effect) {
        state.SkipWithError(("StaticObject.fx: " + errors).c_str());
        return;
    }
    // Parameters are found by name once, here. The loop works with the handles, so no name search
    // is timed.
    const auto handle = [&](const char* name) { return effect->GetParameterByName(name); };
    const EffectHandle wvp = handle("g_mWorldViewProjection"), world = handle("g_mWorld"),
                       lightDiffuse = handle("g_LightDiffuse"),
                       materialDiffuse = handle("g_MaterialDiffuseColor"),
                       materialAmbient = handle("g_MaterialAmbientColor"),
                       lightDir = handle("g_LightDir"), fogColor = handle("g_FogColor"),
                       fogDist = handle("g_FogDist"), time = handle("g_fTime"),
                       texture = handle("g_MeshTexture"),
                       underwaterAmbient = handle("g_UnderwaterAmbientColor");
    const EffectHandle technique = effect->GetTechniqueByName("RenderSceneBasic");
    for (auto _ : state) {
        d.BeginScene();
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetFVF(kFvf);
        // Linear fog from 30 to 60 written as x + y * depth, with x = end / (end - start) and y =
        // -1 / (end - start). It gives 1 at depth 30, 0 at 60 and 2 - 40 / 30, about 0.67, at the
        // cubes. Change it together with FogStart and FogEnd in Scene::Make.
        effect->SetVector(fogDist, {60.0f / 30.0f, -1.0f / 30.0f, 0, 0});
        for (const Matrix& w : scene.worlds) {
            // As the object manager commits a frame from the device's state.
            d.SetTransform(TransformType::World, w);
            // World, then view, then projection, the order for row vectors. The matrices are read
            // back from the device instead of taken from the scene, so those calls are counted
            // too.
            const Matrix m =
                math::MatrixMultiply(math::MatrixMultiply(d.GetTransform(TransformType::World),
                                                          d.GetTransform(TransformType::View)),
                                     d.GetTransform(TransformType::Projection));
            effect->SetMatrix(wvp, m);
            effect->SetMatrix(world, w);
            // Light and material are fetched anew for each object, though they stay the same, to
            // keep the per-object cost in the measurement.
            Light l;
            d.GetLight(0, l);
            const Material mat = d.GetMaterial();
            effect->SetVector(lightDiffuse, {l.diffuse.r, l.diffuse.g, l.diffuse.b, 1});
            effect->SetVector(materialDiffuse, {mat.diffuse.r, mat.diffuse.g, mat.diffuse.b, 1});
            effect->SetVector(materialAmbient, {mat.ambient.r, mat.ambient.g, mat.ambient.b, 1});
            effect->SetVector(lightDir, {l.direction.x, l.direction.y, l.direction.z, 1});
            effect->SetVector(underwaterAmbient, {mat.ambient.r, mat.ambient.g, mat.ambient.b, 1});
            const Color fog = d.GetRenderState(RenderState::FogColor);
            // Splits the packed colour into channels from 0 to 1, red in bits 16 to 23. 0xFF808080
            // gives 128 / 255, about 0.5, for each; its alpha is dropped and 1 is passed instead.
            effect->SetVector(fogColor, {((fog >> 16) & 0xFF) / 255.0f,
                                         ((fog >> 8) & 0xFF) / 255.0f, (fog & 0xFF) / 255.0f, 1});
            effect->SetFloat(time, 0.0f);
            effect->SetTexture(texture, scene.made.texture.Get());
            // The technique is chosen, begun and ended for every object, not once around the loop,
            // as that overhead is part of what is compared.
            effect->SetTechnique(technique);
            uint32_t passes = 0;
            effect->Begin(&passes, 0);
            // Comes after all the parameters are set, so the pass starts with this object's
            // values. Only pass 0 is drawn; the count in passes is not used.
            effect->BeginPass(0);
            scene.Draw();
            effect->EndPass();
            effect->End();
        }
        scene.Finish();
    }
    // Reports objects per second, counted the same way in both benchmarks.
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// Wall-clock time is used because waiting for the picture need not use processor time in this
// thread.
BENCHMARK(EffectFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FixedFunctionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // UseRealTime adds /real_time to the registered names, so the names here must carry it to
    // match.
    velmor::bench::RatioReporter reporter("EffectFrame/real_time", "FixedFunctionFrame/real_time",
                                          1.5);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
