// Feeds arbitrary bytes to the model readers: the first byte picks the skinned mesh (3DC, built
// in both layouts, skinned, measured and drawn), the action list (ALT), the bone animation (ANI,
// sampled and blended), the static mesh (3DO, morphed, measured and drawn) or the effect mesh
// (3DE, advanced, filled and drawn); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/vertex_shader.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "model/animation.h"
#include "model/effect_model.h"
#include "model/skinned_mesh.h"
#include "model/static_mesh.h"
#include "platform/core/log_line.h"
#include "platform/math/matrix.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/headless_render_device.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace {

using namespace velmor::test;

// Drives five model readers and then uses what they built, as the program would. Seeds supplies
// well-formed files for each reader, and LLVMFuzzerInitialize starts the headless device and
// shader set that the drawing paths share across inputs. LLVMFuzzerTestOneInput strips the
// selector byte and calls one Fuzz function, whose model objects live for that call only. Skinned
// meshes are exercised even when their build fails; the other paths use a model only after it has
// been read.
std::vector<uint8_t> Tagged(uint8_t tag, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

FuzzSeeds Seeds() {
    MeshFileSpec weighted;
    weighted.boneOffsets = {kIdentity16, Translation16(1, 0, 0)};
    MeshVertexSpec a;
    a.position = {1, 2, 3};
    // Three weights go with four bone indexes; they add up to 0.875, which leaves 0.125 to reach
    // one.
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
    // The values are stored as integers, so the last two entries carry the bit patterns of floats.
    walk.values = {1, 2, 3, 4, FloatBits(5), FloatBits(0)};
    list.entries = {walk, ActionEntrySpec{}};

    AniFileSpec ani;
    AniBoneSpec root;
    // The keys turn from no rotation at 0 to a quarter turn about z at 10, while the position
    // rises from y 1 to y 2. FuzzAnimation's frame 2.5 falls between them and 15 past the last.
    root.rotationKeys = {{0, {0, 0, 0, 1}}, {10, {0, 0, 0.7071f, 0.7071f}}};
    root.positionKeys = {{0, {0, 1, 0}}, {10, {0, 2, 0}}};
    AniBoneSpec child;
    child.parent = 0;
    child.bind = Translation16(0, 1, 0);
    ani.bones = {root, child};
    AniFileSpec v1 = ani;
    v1.v2 = false;

    StaticMeshSpec still;
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        still.vertices.push_back({{f, 1 - f, 0.5f}, {0, 0, -1}, f / 4, 1 - f / 4});
    }
    still.triangles = {{0, 1, 2}, {2, 1, 3}};
    StaticMeshSpec morph = still;
    morph.endTime = 20;
    // Two keys share time 10, so the interval between them has zero length, and the end time of 20
    // lies beyond the last key. Each key shifts x by its time: the vertex at x 1 moves to 11 in
    // both later keys.
    for (int32_t time : {0, 10, 10}) {
        MorphKeySpec key;
        key.time = time;
        for (const StaticVertexSpec& v : still.vertices) {
            key.positions.push_back({v.position[0] + static_cast<float>(time), v.position[1], 0});
        }
        morph.keys.push_back(key);
    }

    EffectMeshSpec effect;
    effect.vertices = EffectQuad(-1, -1, 1, 1, 0.5f);
    effect.triangles = {{0, 1, 2}, {2, 1, 3}};
    EffectMeshSpec animated = effect;
    animated.endTime = 30;
    for (int32_t time : {0, 10, 20}) {
        // The scale is 1, 2 and 3 for times 0, 10 and 20, so the quad grows steadily from frame to
        // frame.
        const float s = 1 + static_cast<float>(time) / 10;
        animated.frames.push_back({time, EffectQuad(-s, -s, s, s, 0.5f)});
    }
    EffectMeshSpec still3de = effect;
    // A frame count of 151 is set although this spec is copied from the one without frames.
    still3de.frameCount = 151;

    return {{"mesh444", Tagged(0, WriteMeshFile(weighted))},
            {"mesh333", Tagged(0, WriteMeshFile(named))},
            {"mesh555", Tagged(0, WriteMeshFile(plain))},
            {"alt", Tagged(1, WriteActionList(list))},
            {"ani2", Tagged(2, WriteAnimation(ani))},
            {"ani1", Tagged(2, WriteAnimation(v1))},
            {"3do", Tagged(3, WriteStaticMeshFile(still))},
            {"3do_morph", Tagged(3, WriteStaticMeshFile(morph))},
            {"3de", Tagged(4, WriteEffectMeshFile(animated))},
            {"3de_still", Tagged(4, WriteEffectMeshFile(still3de))}};
}

HeadlessRenderDevice g_Device;
CVertexShader g_ShaderSet;

// The animation has three bones, whereas the mesh's bone indexes come from the file and may point
// past them. Both layouts go through the same calls, so a mesh built for the CPU is also drawn by
// the shader path and the other way round.
void FuzzMesh(std::span<const uint8_t> file) {
    CAniData animation;
    animation.m_Bones.resize(3);
    animation.m_Bones[1].current = plat::math::MatrixTranslation(1, 2, 3);
    plat::gfx::IDevice& device = *CRenderDevice::Get().GetDevice();
    for (bool shaderLayout : {false, true}) {
        C3DCMesh mesh;
        // The result is dropped on purpose: skinning, measuring and drawing must also cope with a
        // mesh whose build failed.
        const bool built = shaderLayout ? mesh.BuildShaderLayout(file) : mesh.BuildCpuLayout(file);
        (void)built;
        float maxX = 0, maxY = 0;
        mesh.SkinSoftware(&animation);
        mesh.SkinSoftwareMeasured(&animation, maxX, maxY, plat::math::MatrixTranslation(0, 0, 2),
                                  plat::math::Matrix{});
        mesh.MeasureExtent(&animation, maxX, maxY, plat::math::Matrix{}, plat::math::Matrix{});
        mesh.UploadBonePalette(device, &animation);
        // The shader choice is device-wide state, so each draw is preceded by its own Apply: 1 for
        // shader skinning, 0 for software skinning.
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
            // The range test comes first so that -1 and m_nCount never reach the subscript, and a
            // slot in range may still hold a null animation.
            if (slot >= 0 && slot < list.m_nCount && list.m_Animations[static_cast<size_t>(slot)]) {
                const CAniData& a = *list.m_Animations[static_cast<size_t>(slot)];
                (void)a.EndRule();
                (void)a.HitFrame();
            }
        }
    }
    // Runs after a failed read too, so that a partly filled list is also cleared.
    list.Clear();
}

void FuzzAnimation(std::span<const uint8_t> file) {
    qzByteReader reader(file);
    CAniData animation;
    if (!animation.Read(reader)) {
        return;
    }
    CAniData target;
    // The blend target has a single bone, so an animation with more bones is blended with a
    // shorter skeleton.
    target.m_Bones.resize(1);
    for (float frame : {-1.0f, 0.0f, 2.5f, 15.0f, 1e6f}) {
        animation.Sample(frame);
        animation.SampleBlend(2.5f, frame, &target);
    }
}

void FuzzStaticMesh(std::span<const uint8_t> file) {
    C3DOMesh mesh;
    if (!mesh.Build(file)) {
        return;
    }
    plat::gfx::IDevice& device = *CRenderDevice::Get().GetDevice();
    device.SetFVF(kStaticVertexFvf);
    // The times run from before the start to far past the end; 2.5 falls between the morph seed's
    // keys at 0 and 10. Each time is set before its draw.
    for (float time : {-3.0f, 0.0f, 2.5f, 9.0f, 1e6f}) {
        mesh.SetAnimTime(time);
        mesh.Draw(device);
    }
    float maxX = 0, maxY = 0;
    mesh.MeasureExtent(plat::math::MatrixTranslation(0, 0, 2), maxX, maxY, plat::math::Matrix{});
    // The destructor then runs on a mesh that has already been released.
    mesh.Release();
}

void FuzzEffectMesh(std::span<const uint8_t> file) {
    CEffectModel model;
    if (!model.Build(file)) {
        return;
    }
    plat::gfx::IDevice& device = *CRenderDevice::Get().GetDevice();
    // Declared outside the loop, so a value that AdvanceTime leaves here carries over to the next
    // speed type.
    float time = 0;
    for (int32_t speedType : {0, 16, 100, 255}) {
        // The last argument is false for speed type 100 and true for the other three.
        model.AdvanceTime(time, speedType, speedType != 100);
        for (float t : {time, -5.0f, 1e6f}) {
            model.FillVertices(t, {0.5f, 1.5f, -1, 1}, 2);
            model.Draw(device);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    g_fFrameElapsedTime = 0.05f;
    // The device has to be running before GetDevice is used to build the shader set.
    if (!g_Device.Start()) {
        return 1;
    }
    g_ShaderSet.Build(*CRenderDevice::Get().GetDevice());
    // The render device keeps a pointer, so the shader set must be a global that outlives every
    // input.
    CRenderDevice::Get().m_pShaderSet = &g_ShaderSet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> file(data + 1, size - 1);
    // The default case is remainder 4, so a first byte of 9 reaches the effect mesh just as 4
    // does.
    switch (data[0] % 5) {
        case 0:
            FuzzMesh(file);
            break;
        case 1:
            FuzzActionList(file);
            break;
        case 2:
            FuzzAnimation(file);
            break;
        case 3:
            FuzzStaticMesh(file);
            break;
        default:
            FuzzEffectMesh(file);
            break;
    }
    return 0;
}
