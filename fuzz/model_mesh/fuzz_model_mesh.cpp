// Feeds arbitrary bytes to the model readers: the first byte picks the skinned mesh (3DC, built
// in both layouts, skinned, measured and drawn), the action list (ALT) or the bone animation
// (ANI, sampled and blended); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/render/vertex_shader.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "model/animation.h"
#include "model/skinned_mesh.h"
#include "platform/core/log_line.h"
#include "platform/math/matrix.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/model_file_writer.h"

namespace {

using namespace velmor::test;

std::vector<uint8_t> Tagged(uint8_t tag, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

FuzzSeeds Seeds() {
    MeshFileSpec weighted;
    weighted.boneOffsets = {kIdentity16, Translation16(1, 0, 0)};
    MeshVertexSpec a;
    a.position = {1, 2, 3};
    a.weights = {0.5f, 0.25f, 0.125f};
    a.bones = {0, 1, 0, 1};
    MeshVertexSpec b = a;
    b.bones = {1, 1, 1, 1};
    weighted.vertices = {a, b, a};
    weighted.triangles = {{0, 1, 2}};
    MeshFileSpec named = weighted;
    named.header = 8;
    named.name = "body.3dc";
    MeshFileSpec plain = weighted;
    plain.header = 555;

    ActionListSpec list;
    ActionEntrySpec walk;
    walk.name = "walk.ANI";
    walk.values = {1, 2, 3, 4, FloatBits(5), FloatBits(0)};
    list.entries = {walk, ActionEntrySpec{}};

    AniFileSpec ani;
    AniBoneSpec root;
    root.rotationKeys = {{0, {0, 0, 0, 1}}, {10, {0, 0, 0.7071f, 0.7071f}}};
    root.positionKeys = {{0, {0, 1, 0}}, {10, {0, 2, 0}}};
    AniBoneSpec child;
    child.parent = 0;
    child.bind = Translation16(0, 1, 0);
    ani.bones = {root, child};
    AniFileSpec v1 = ani;
    v1.v2 = false;

    return {{"mesh444", Tagged(0, WriteMeshFile(weighted))},
            {"mesh333", Tagged(0, WriteMeshFile(named))},
            {"mesh555", Tagged(0, WriteMeshFile(plain))},
            {"alt", Tagged(1, WriteActionList(list))},
            {"ani2", Tagged(2, WriteAnimation(ani))},
            {"ani1", Tagged(2, WriteAnimation(v1))}};
}

HeadlessRenderDevice g_Device;
CVertexShader g_ShaderSet;

void FuzzMesh(std::span<const uint8_t> file) {
    CAniData animation;
    animation.m_Bones.resize(3);
    animation.m_Bones[1].current = plat::math::MatrixTranslation(1, 2, 3);
    plat::gfx::IDevice& device = *CRenderDevice::Get().GetDevice();
    for (bool shaderLayout : {false, true}) {
        C3DCMesh mesh;
        const bool built = shaderLayout ? mesh.BuildShaderLayout(file) : mesh.BuildCpuLayout(file);
        (void)built;
        float maxX = 0, maxY = 0;
        mesh.SkinSoftware(&animation);
        mesh.SkinSoftwareMeasured(&animation, maxX, maxY, plat::math::MatrixTranslation(0, 0, 2),
                                  plat::math::Matrix{});
        mesh.MeasureExtent(&animation, maxX, maxY, plat::math::Matrix{}, plat::math::Matrix{});
        mesh.UploadBonePalette(device, &animation);
        g_ShaderSet.Apply(1);
        mesh.DrawShaderSkinned(device);
        g_ShaderSet.Apply(0);
        mesh.DrawSoftwareSkinned(device);
    }
}

void FuzzActionList(std::span<const uint8_t> file) {
    qzByteReader reader(file);
    CAniListData list;
    if (list.Read(reader, "data/Character/Human/ANI")) {
        for (int32_t slot = -1; slot <= list.m_nCount; ++slot) {
            if (slot >= 0 && slot < list.m_nCount && list.m_Animations[static_cast<size_t>(slot)]) {
                const CAniData& a = *list.m_Animations[static_cast<size_t>(slot)];
                (void)a.EndRule();
                (void)a.HitFrame();
            }
        }
    }
    list.Clear();
}

void FuzzAnimation(std::span<const uint8_t> file) {
    qzByteReader reader(file);
    CAniData animation;
    if (!animation.Read(reader)) {
        return;
    }
    CAniData target;
    target.m_Bones.resize(1);
    for (float frame : {-1.0f, 0.0f, 2.5f, 15.0f, 1e6f}) {
        animation.Sample(frame);
        animation.SampleBlend(2.5f, frame, &target);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damaged inputs are the point here: their one-line reports would only slow the runs.
    plat::SetLogLineSink([](std::string_view) {});
    WriteFuzzSeedsIfAsked(Seeds());
    if (!g_Device.Start()) {
        return 1;
    }
    g_ShaderSet.Build(*CRenderDevice::Get().GetDevice());
    CRenderDevice::Get().m_pShaderSet = &g_ShaderSet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> file(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            FuzzMesh(file);
            break;
        case 1:
            FuzzActionList(file);
            break;
        default:
            FuzzAnimation(file);
            break;
    }
    return 0;
}
