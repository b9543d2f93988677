// Software skinning into the shared buffer and the view measure of C3DCMesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/skinned_mesh.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

using plat::math::Matrix;
using plat::math::MatrixTranslation;

// Bones 0..3 move a point by +1, +10, +100 and +1000 along x (offsets identity), so a skinned x
// shows which weights reached which bone.
void FourBones(CAniData& animation) {
    // Steps of ten keep the shares apart in the sum: weights 0.4, 0.3, 0.2 and 0.1 give 0.4 + 3 +
    // 20 + 100 = 123.4, and a weight on the wrong bone changes the result clearly.
    animation.m_Bones.resize(4);
    animation.m_Bones[0].current = MatrixTranslation(1, 0, 0);
    animation.m_Bones[1].current = MatrixTranslation(10, 0, 0);
    animation.m_Bones[2].current = MatrixTranslation(100, 0, 0);
    animation.m_Bones[3].current = MatrixTranslation(1000, 0, 0);
}

// Makes a vertex at the origin, so that its skinned x is nothing but the weighted sum of the bone
// translations. Only three weights are given; a fourth influence has to be derived from them.
MeshVertexSpec Weighted(std::array<float, 3> weights, std::array<uint8_t, 4> bones = {0, 1, 2, 3}) {
    MeshVertexSpec v;
    v.position = {0, 0, 0};
    v.weights = weights;
    v.bones = bones;
    v.normal = {0, 2, 0};  // not unit: skinning keeps its length
    v.u = 0.5f;
    v.v = 0.25f;
    return v;
}

class SkinningTest : public ModelTest {
protected:
    // The base SetUp runs before the device is created. The shaders are left unusable, as these
    // tests need only the CPU layout.
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice(false);
    }

    // The mesh in the CPU layout with one bone offset per bone.
    void Build(const std::vector<MeshVertexSpec>& vertices, int header = 444, int bones = 4) {
        MeshFileSpec spec;
        spec.header = header;
        spec.boneOffsets.assign(static_cast<size_t>(bones), kIdentity16);
        spec.vertices = vertices;
        // One triangle that repeats vertex 0 is valid for any mesh with at least one vertex, so
        // callers need not supply triangles.
        spec.triangles = {{0, 0, 0}};
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(mesh_.BuildCpuLayout(WriteMeshFile(spec)));
    }

    // Reads vertices back from the start of the shared buffer, where SkinSoftware puts vertex 0 of
    // a mesh. They are copied before Unlock ends the pointer's life. The lock is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<SSkinnedVertex> Shared(size_t count) {
        void* data = nullptr;
        std::vector<SSkinnedVertex> out(count);
        EXPECT_EQ(CRenderDevice::Get().m_pSharedVB->Lock(0, 0, &data, lock::ReadOnly), Result::Ok);
        std::memcpy(out.data(), data, count * sizeof(SSkinnedVertex));
        CRenderDevice::Get().m_pSharedVB->Unlock();
        return out;
    }

    // Fills the first ten 32-byte vertices with a marker, so that a later read shows whether a
    // call wrote to the buffer.
    void Poison() {
        void* data = nullptr;
        ASSERT_EQ(CRenderDevice::Get().m_pSharedVB->Lock(0, 0, &data, lock::None), Result::Ok);
        std::memset(data, 0x5A, 320);
        CRenderDevice::Get().m_pSharedVB->Unlock();
    }

    C3DCMesh mesh_;
};

TEST_F(SkinningTest, WeightsReachTheBonesTheBlendRulesName) {
    struct Case {
        const char* what;
        int header;
        std::array<float, 3> weights;
        float x;  // skinned x of a point at the origin
    };
    // A 333 vertex uses one weight and gives the rest to bone1: 0.7 + 3 = 3.7. In the second case
    // the weight1 of 0 keeps bone2 out, which would otherwise add 50. The fourth influence gets
    // what the three weights leave of 1: nothing after 0.5 + 0.25 + 0.25, and 0.1 after 0.4 + 0.3
    // + 0.2, which adds 100.
    const Case cases[] = {
        {"333: weight0 0.7 on bone0, 0.3 on bone1", 333, {0.7f, 0, 0}, 0.7f * 1 + 0.3f * 10},
        {"444 (1, 0, 0.5): bone0 only, weight1 is 0", 444, {1, 0, 0.5f}, 1},
        {"444 (0.5, 0.25, 0.25): no fourth influence", 444, {0.5f, 0.25f, 0.25f}, 0.5f + 2.5f + 25},
        {"444 (0.4, 0.3, 0.2): the fourth takes 0.1", 444, {0.4f, 0.3f, 0.2f}, 0.4f + 3 + 20 + 100},
    };
    CAniData animation;
    FourBones(animation);
    for (const Case& c : cases) {
        C3DCMesh mesh;
        MeshFileSpec spec;
        spec.header = c.header;
        spec.boneOffsets.assign(4, kIdentity16);
        spec.vertices = {Weighted(c.weights)};
        ASSERT_TRUE(mesh.BuildCpuLayout(WriteMeshFile(spec))) << c.what;
        mesh.SkinSoftware(&animation);
        const SSkinnedVertex v = Shared(1)[0];
        // The tolerance is wide because the derived fourth weight is multiplied by 1000, and its
        // rounding error with it.
        EXPECT_NEAR(v.position[0], c.x, 1e-3f) << c.what;
        EXPECT_EQ(v.u, 0.5f);
        EXPECT_EQ(v.v, 0.25f);
    }
}

TEST_F(SkinningTest, NormalsTurnWithTheBonesAndKeepTheirLength) {
    CAniData animation;
    animation.m_Bones.resize(1);
    // The scale is there to show that the normal takes the bone's length as well as its turn.
    animation.m_Bones[0].current = plat::math::MatrixMultiply(
        plat::math::MatrixScaling(3, 3, 3), plat::math::MatrixRotationZ(1.5707963f));
    Build({Weighted({1, 0, 0}, {0, 0, 0, 0})}, 444, 1);
    mesh_.SkinSoftware(&animation);
    const SSkinnedVertex v = Shared(1)[0];
    // (0, 2, 0) turned a quarter about z and scaled by 3: (-6, 0, 0), not renormalised.
    EXPECT_NEAR(v.normal[0], -6, 1e-4f);
    EXPECT_NEAR(v.normal[1], 0, 1e-4f);
}

TEST_F(SkinningTest, OneDiscardLockOfTheMeshsVerticesPerCall) {
    Build({Weighted({1, 0, 0}), Weighted({1, 0, 0}), Weighted({1, 0, 0})});
    // This reference keeps the real buffer alive while the spy takes its place in the render
    // device, and it is put back at the end.
    Ref<IVertexBuffer> real = CRenderDevice::Get().m_pSharedVB;
    auto* spy = new LockSpy(real);
    // Adopt takes over the reference that new created, so the render device owns the spy.
    // Restoring the real buffer below drops it, and the spy must not be read after that.
    CRenderDevice::Get().m_pSharedVB = Ref<IVertexBuffer>::Adopt(spy);
    CAniData animation;
    FourBones(animation);
    mesh_.SkinSoftware(&animation);
    ASSERT_EQ(spy->locks.size(), 1u);
    EXPECT_EQ(spy->locks[0].offset, 0u);
    // Only the three vertices are locked, from offset 0. Each skinned mesh therefore replaces the
    // one before it in the shared buffer and has to be drawn before the next is skinned.
    EXPECT_EQ(spy->locks[0].size, 3u * 32u);
    EXPECT_EQ(spy->locks[0].flags, lock::Discard);
    EXPECT_EQ(spy->unlocks, 1);
    CRenderDevice::Get().m_pSharedVB = real;
}

TEST_F(SkinningTest, NothingIsWrittenWithoutAnimationBonesOrVertices) {
    Build({Weighted({1, 0, 0})});
    CAniData animation;
    FourBones(animation);
    CAniData boneless;
    // The marker goes in before the first call, so one look at the end covers all the calls below.
    Poison();
    mesh_.SkinSoftware(nullptr);
    mesh_.SkinSoftware(&boneless);
    C3DCMesh empty;
    empty.SkinSoftware(&animation);
    C3DCMesh noBones;
    MeshFileSpec spec;
    spec.vertices = {Weighted({1, 0, 0})};
    // The mesh has a vertex but no bone offsets; the build accepts that, and skinning then has
    // nothing to work with.
    ASSERT_TRUE(noBones.BuildCpuLayout(WriteMeshFile(spec)));
    noBones.SkinSoftware(&animation);
    float x = 0, y = 0;
    // The measuring form has to leave its maxima alone too, not only the buffer.
    noBones.SkinSoftwareMeasured(&animation, x, y, Matrix{}, Matrix{});
    uint8_t first;
    const SSkinnedVertex v = Shared(1)[0];
    std::memcpy(&first, &v, 1);
    EXPECT_EQ(first, 0x5A);
    EXPECT_EQ(x, 0);
}

TEST_F(SkinningTest, ABoneByteBeyondTheBonesContributesTheIdentity) {
    // Bone byte 9: the mesh has four offsets; bone byte 3 with an animation of two bones.
    Build({Weighted({0.5f, 0.5f, 0}, {9, 0, 0, 0}), Weighted({0.5f, 0.5f, 0}, {3, 0, 0, 0})});
    CAniData two;
    two.m_Bones.resize(2);
    two.m_Bones[0].current = MatrixTranslation(4, 0, 0);
    mesh_.SkinSoftware(&two);
    const std::vector<SSkinnedVertex> out = Shared(2);
    // The unknown bone keeps its half of the weight and leaves the point at 0, so the sum is 2.
    // Dropping the bone and sharing out its weight would give 4.
    EXPECT_NEAR(out[0].position[0], 0.5f * 0 + 0.5f * 4, 1e-5f);
    // Same result through the other limit: bone 3 has an offset in the mesh but no matrix in the
    // animation.
    EXPECT_NEAR(out[1].position[0], 2, 1e-5f);
}

TEST_F(SkinningTest, TheMeasureWidensToTheLargestSlopesInTheView) {
    MeshVertexSpec a = Weighted({1, 0, 0}, {0, 0, 0, 0});
    a.position = {2, 1, 0};
    MeshVertexSpec b = Weighted({1, 0, 0}, {0, 0, 0, 0});
    // The largest y is negative, so the measure must use absolute values: at depth 5 this point
    // gives 1/5 and 3/5, the other 2/5 and 1/5.
    b.position = {-1, -3, 0};
    Build({a, b}, 444, 1);
    CAniData animation;
    animation.m_Bones.resize(1);
    const Matrix world = MatrixTranslation(0, 0, 4);  // both points at z 4 in the world
    const Matrix view = MatrixTranslation(0, 0, 1);   // and at z 5 in the view
    float maxX = 0.1f, maxY = 0.1f;
    Poison();
    mesh_.MeasureExtent(&animation, maxX, maxY, view, world);
    EXPECT_FLOAT_EQ(maxX, 2.0f / 5);
    EXPECT_FLOAT_EQ(maxY, 3.0f / 5);
    uint8_t first;
    SSkinnedVertex v = Shared(1)[0];
    std::memcpy(&first, &v, 1);
    EXPECT_EQ(first, 0x5A) << "the measure writes nothing";

    float wideX = 1.0f, wideY = 0.0f;
    // Measures and skins in one call; the maxima only ever grow, so several meshes can be measured
    // into the same pair.
    mesh_.SkinSoftwareMeasured(&animation, wideX, wideY, view, world);
    EXPECT_FLOAT_EQ(wideX, 1.0f) << "a larger value stays";
    EXPECT_FLOAT_EQ(wideY, 3.0f / 5);
    v = Shared(1)[0];
    // The written z is 4, not 5: the view matrix serves the measure only and does not reach the
    // vertices.
    EXPECT_FLOAT_EQ(v.position[2], 4) << "the world matrix is applied";
    EXPECT_FLOAT_EQ(v.position[0], 2);
}

}  // namespace
}  // namespace model_test
