// CPU skinning of a 10,000-vertex mesh with four influences a vertex, against transforming the
// same positions and normals by one matrix, in the same run; the skinning should take at most
// six times as long.
//   build/bench/bench_model_skinning --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/archive/ratio_reporter.h"
#include "model/skinned_mesh.h"
#include "platform/math/matrix.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/model_file_writer.h"

namespace {

using namespace velmor::test;

constexpr int kVertices = 10000;
constexpr int kBones = 24;

std::vector<uint8_t> FourInfluenceMesh() {
    MeshFileSpec spec;
    for (int b = 0; b < kBones; ++b) {
        // Bone b's offset moves by -b along x, while Scene gives its current matrix a move of +b:
        // -3 and +3 for bone 3. The rotation added there keeps such a pair from simply cancelling
        // out, except for bone 0.
        spec.boneOffsets.push_back(Translation16(static_cast<float>(-b), 0, 0));
    }
    for (int i = 0; i < kVertices; ++i) {
        MeshVertexSpec v;
        const float f = static_cast<float>(i);
        v.position = {std::sin(f), std::cos(f), f * 0.001f};
        // Sine and cosine of the same angle give a normal of unit length.
        v.normal = {0, std::sin(f * 0.5f), std::cos(f * 0.5f)};
        v.weights = {0.4f, 0.3f, 0.2f};  // the fourth takes 0.1
        // Four consecutive bones, wrapping at 24, so the influences of a vertex are always
        // distinct: vertex 23 uses bones 23, 0, 1 and 2.
        v.bones = {static_cast<uint8_t>(i % kBones), static_cast<uint8_t>((i + 1) % kBones),
                   static_cast<uint8_t>((i + 2) % kBones), static_cast<uint8_t>((i + 3) % kBones)};
        v.u = 0.5f;
        v.v = 0.5f;
        spec.vertices.push_back(v);
    }
    // One triangle is enough, because the work measured here is per vertex.
    spec.triangles = {{0, 1, 2}};
    return WriteMeshFile(spec);
}

struct Scene {
    HeadlessRenderDevice device;
    C3DCMesh mesh;
    CAniData animation;

    Scene() {
        device.Start();
        mesh.BuildCpuLayout(FourInfluenceMesh());
        animation.m_Bones.resize(kBones);
        for (int b = 0; b < kBones; ++b) {
            // With the row-vector layout used in TransformOneMatrix, the rotation applies first
            // and the translation after it, so each bone turns about its own origin. The angle
            // grows by 0.1 radian per bone.
            animation.m_Bones[static_cast<size_t>(b)].current = plat::math::MatrixMultiply(
                plat::math::MatrixRotationY(0.1f * static_cast<float>(b)),
                plat::math::MatrixTranslation(static_cast<float>(b), 1, 0));
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void SkinFourInfluences(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // The results go into storage the benchmark does not read, so the clobber after the call
        // makes the compiler treat those writes as needed.
        scene.mesh.SkinSoftware(&scene.animation);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void TransformOneMatrix(benchmark::State& state) {
    Scene& scene = TheScene();
    // Reads the mesh's own CPU vertices, so both loops start from the same positions and normals.
    const std::vector<SMeshVertex>& in = scene.mesh.m_CpuVertices;
    // Allocated once, ahead of the timing, and overwritten by each pass.
    std::vector<SSkinnedVertex> out(in.size());
    // Bone 3 is turned by 0.3 radian and moved by (3, 1, 0), so the matrix is a general one and
    // not the identity.
    const plat::math::Matrix m = scene.animation.m_Bones[3].current;
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            const float* p = in[i].position;
            const float* n = in[i].normal;
            SSkinnedVertex& o = out[i];
            for (int c = 0; c < 3; ++c) {
                // Points are row vectors, with the translation in row 3: the origin comes out as
                // (3, 1, 0). The normal below leaves that row out, since a direction must not
                // move.
                o.position[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
                o.normal[c] = n[0] * m.m[0][c] + n[1] * m.m[1][c] + n[2] * m.m[2][c];
            }
            o.u = in[i].u;
            o.v = in[i].v;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(SkinFourInfluences)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(TransformOneMatrix)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The first name is divided by the second, and both carry the "/real_time" ending that
    // UseRealTime adds.
    velmor::bench::RatioReporter reporter("SkinFourInfluences/real_time",
                                          "TransformOneMatrix/real_time", 6.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
