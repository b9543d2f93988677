// The demo's characters read back through the client's own loaders: the shadow caster of every
// race, sex and body kind has the figure's outline.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effect/shadow.h"
#include "model/skinned_mesh.h"
#include "tests/model/model_fixture.h"
#include "tools/demodata/demo_data.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::DemoFile;

class DemoCharactersTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (const DemoFile& file : BuildDemoData().archiveFiles) {
            if (file.path.rfind("Character/", 0) == 0) {
                AddFile(file.path, file.bytes);
            }
        }
        Mount();
        CreateDevice();
    }
};

// The box round a mesh's vertices as they lie in its file.
struct DemoFigureBounds {
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    void Add(const C3DCMesh& mesh) {
        for (const SMeshVertex& v : mesh.m_CpuVertices) {
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], v.position[c]);
                hi[c] = std::max(hi[c], v.position[c]);
            }
        }
    }
};

// The projected shadow is cast by a caster of the figure's own shape: every shadow mesh stands
// from the feet to the top of the head and is as wide and as deep as the figure, on the pose's
// one bone, so that the shadow on the ground is the figure's and not a sliver that the clamped
// shadow target stretches into a band across the ground.
TEST_F(DemoCharactersTest, EachShadowMeshHasTheFiguresOutline) {
    static constexpr const char* kFolders[4] = {"Human", "Elf", "Vile", "DeathEater"};
    static constexpr const char* kParts[] = {"upper", "hand", "lower", "foot", "face", "hair"};
    CProjectionShadow shadow;
    ASSERT_EQ(shadow.LoadMeshes(2), 1);
    for (int32_t slot = 0; slot < kShadowMeshSlots; ++slot) {
        SCOPED_TRACE(ShadowMeshPath(slot));
        DemoFigureBounds figure;
        for (const char* part : kParts) {
            C3DCMesh mesh;
            const std::string path = std::string("data/Character/") + kFolders[slot / 4] +
                                     "/3DC/demo_" + part + ".3DC";
            ASSERT_TRUE(mesh.LoadCpuLayout(path.c_str())) << path;
            figure.Add(mesh);
        }
        const C3DCMesh& caster = shadow.m_ShadowMeshes[slot];
        ASSERT_GE(caster.m_nTriangleCount, 12) << "a body of boxes, not a single triangle";
        DemoFigureBounds outline;
        outline.Add(caster);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(outline.lo[c], figure.lo[c], 0.05f) << "axis " << c;
            EXPECT_NEAR(outline.hi[c], figure.hi[c], 0.05f) << "axis " << c;
        }
        for (const SMeshVertex& v : caster.m_CpuVertices) {
            EXPECT_FLOAT_EQ(v.weights[0], 1.0f);
            EXPECT_EQ(v.bones[0], 0);
        }
    }
}

}  // namespace
