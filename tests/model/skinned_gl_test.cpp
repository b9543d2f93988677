// A two-bone mesh through the OpenGL backend: the shader layout (the program's skinned shader)
// and the CPU layout (skinned into the shared buffer, fixed function) give the same colours on
// both arms.
#include <gtest/gtest.h>

#include <cstring>

#include "model/skinned_mesh.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"

namespace model_test {
namespace {

using plat::math::Matrix;

// Two arms lying on +x from 0.2 to 0.8: the first on bone 0 (still, texture u 0.25: red), the
// second on bone 1 (turned a quarter about z onto +y, texture u 0.75: green).
MeshFileSpec TwoArms() {
    MeshFileSpec spec;
    spec.boneOffsets = {kIdentity16, kIdentity16};
    for (uint8_t bone : {0, 1}) {
        const float u = bone == 0 ? 0.25f : 0.75f;
        for (auto [x, y] : {std::pair{0.2f, -0.1f}, {0.8f, -0.1f}, {0.2f, 0.1f}, {0.8f, 0.1f}}) {
            MeshVertexSpec v;
            v.position = {x, y, 0.5f};
            v.weights = {1, 0, 0};
            v.bones = {bone, bone, bone, bone};
            v.normal = {0, 0, -1};
            v.u = u;
            v.v = 0.5f;
            spec.vertices.push_back(v);
        }
        const uint16_t base = bone * 4;
        spec.triangles.push_back(
            {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
        spec.triangles.push_back({static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                  static_cast<uint16_t>(base + 3)});
    }
    return spec;
}

class GlSkinnedMeshTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_NE(ShaderSet(), nullptr);
        ASSERT_EQ(ShaderSet()->m_bUsable, 1);

        IDevice& d = *device_;
        texture_ = d.CreateTexture(2, 1, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        LockedRect locked;
        ASSERT_EQ(texture_->LockRect(0, locked, nullptr, lock::None), Result::Ok);
        const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
        std::memcpy(locked.bits, texels, sizeof texels);
        texture_->UnlockRect(0);

        animation_.m_Bones.resize(2);
        animation_.m_Bones[1].current = plat::math::MatrixRotationZ(1.5707963f);
    }

    void BeginFrame() {
        IDevice& d = *device_;
        ASSERT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetRenderState(RenderState::Lighting, false);
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetTexture(0, texture_.Get());
    }

    Picture EndFrame() {
        EXPECT_EQ(device_->EndScene(), Result::Ok);
        const Ref<ISurface> back = device_->GetBackBuffer(0, 0);
        return ReadSurface(*device_, *back);
    }

    // The skinned program with an identity view-projection, white ambient light and no diffuse
    // or specular light, so that the texture shows as it is.
    Picture DrawShaderLayout(C3DCMesh& mesh) {
        BeginFrame();
        IDevice& d = *device_;
        ShaderSet()->Apply(1);
        // As the program sets it: a colour-packed bone index (0..1) times 765.01 is three
        // registers a bone.
        const float c0[4] = {1, 0, 0, 765.01f};
        d.SetVertexShaderConstantF(0, c0);
        const Matrix identity;
        d.SetVertexShaderConstantF(1, std::span<const float>(&identity.m[0][0], 16));
        const float light[4] = {0, 0, -1, 0};
        d.SetVertexShaderConstantF(5, light);
        const float none[4] = {0, 0, 0, 0};
        const float white[4] = {1, 1, 1, 1};
        d.SetVertexShaderConstantF(7, none);
        d.SetVertexShaderConstantF(8, white);
        d.SetVertexShaderConstantF(9, none);
        mesh.UploadBonePalette(d, &animation_);
        mesh.DrawShaderSkinned(d);
        ShaderSet()->Apply(0);
        return EndFrame();
    }

    // The fixed pipeline with identity transforms (the device starts with its own view and
    // projection).
    Picture DrawCpuLayout(C3DCMesh& mesh) {
        BeginFrame();
        ShaderSet()->Apply(0);
        for (TransformType t :
             {TransformType::World, TransformType::View, TransformType::Projection}) {
            device_->SetTransform(t, Matrix{});
        }
        mesh.SkinSoftware(&animation_);
        mesh.DrawSoftwareSkinned(*device_);
        return EndFrame();
    }


    Ref<ITexture> texture_;
    CAniData animation_;
};

TEST_F(GlSkinnedMeshTest, BothLayoutsGiveTheSameColoursOnBothArms) {
    const std::vector<uint8_t> file = WriteMeshFile(TwoArms());
    C3DCMesh shaderMesh;
    ASSERT_TRUE(shaderMesh.BuildShaderLayout(file));
    ASSERT_TRUE(shaderMesh.m_pVertexBuffer);
    C3DCMesh cpuMesh;
    ASSERT_TRUE(cpuMesh.BuildCpuLayout(file));

    const Picture shader = DrawShaderLayout(shaderMesh);
    const Picture cpu = DrawCpuLayout(cpuMesh);
    ASSERT_EQ(shader.size(), kSize * kSize);
    ASSERT_EQ(cpu.size(), kSize * kSize);
    // Clip space is the model space here: x 0.5 is pixel 48, y 0.5 is pixel 16.
    for (const PixelProbe& p : {
             PixelProbe{"the still arm", 48, 32, 0xFFFF0000},
             PixelProbe{"the still arm's tip", 56, 32, 0xFFFF0000},
             PixelProbe{"the turned arm", 32, 16, 0xFF00FF00},
             PixelProbe{"the turned arm's tip", 32, 8, 0xFF00FF00},
             PixelProbe{"nothing below the centre", 32, 48, 0xFF000000},
         }) {
        EXPECT_TRUE(ProbeMatches(shader, kSize, p)) << "shader layout";
        EXPECT_TRUE(ProbeMatches(cpu, kSize, p)) << "CPU layout";
    }
}

}  // namespace
}  // namespace model_test
