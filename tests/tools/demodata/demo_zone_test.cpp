// The practice zone's monster models read back through the client's own model list and loader:
// both models load whole (mesh, texture, every motion slot), stand as tall as the list says, and
// the death motion ends lying down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/render/texture.h"
#include "model/animation.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
#include "platform/math/vector.h"
#include "tests/model/monster_fixture.h"
#include "tools/demodata/demo_data.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::DemoFile;

class DemoZoneMonstersTest : public model_test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        for (const DemoFile& file : BuildDemoData().archiveFiles) {
            if (file.path.rfind("Monster/", 0) == 0) {
                AddFile(file.path, file.bytes);
            }
        }
        Mount();
        CreateDevice();
        g_Settings.m_bBackgroundLoading = 0;
    }
};

TEST_F(DemoZoneMonstersTest, BothModelsLoadWithEveryMotion) {
    CMonsterData list(0);
    ASSERT_TRUE(list.Load("data/Monster", "Monster.MON"));
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        CMonsterModel* model = list.GetModel(index);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(LoadMonsterModel(*model));
        ASSERT_TRUE(model->m_pMeshes[0]);
        EXPECT_EQ(model->m_pMeshes[0]->m_CpuVertices.size(), 24u) << "a box of six faces";
        ASSERT_TRUE(model->m_pTextures[0]);
        EXPECT_TRUE(model->m_pTextures[0]->m_pTexture);
        for (int slot = 0; slot < 9; ++slot) {
            EXPECT_NE(model->GetAnimation(slot), nullptr) << "motion " << slot;
        }
        EXPECT_GT(model->m_fHeight, 0.5f);
    }
    EXPECT_EQ(list.GetModel(2), nullptr) << "two models";
}

// A killed monster keels over onto its side and lies on the ground: at the death's last frame the
// box rests on the ground (its lowest corner at the ground, none below) and stands as high as it
// was wide. (A fall about its crosswise axis stood the long beetle on its end, half of it below
// the ground.)
TEST_F(DemoZoneMonstersTest, TheDeathLeavesTheBoxLyingOnItsSideOnTheGround) {
    CMonsterData list(0);
    ASSERT_TRUE(list.Load("data/Monster", "Monster.MON"));
    struct Case {
        int index;
        float width;  // the box's full width (x), which it lies on its side across
    };
    for (const Case& c : {Case{0, 0.9f}, Case{1, 1.2f}}) {
        SCOPED_TRACE(c.index);
        CMonsterModel* model = list.GetModel(c.index);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(LoadMonsterModel(*model));
        const C3DCMesh& mesh = *model->m_pMeshes[0];
        CAniData* death = model->GetAnimation(5);
        ASSERT_NE(death, nullptr);
        death->Sample(static_cast<float>(death->m_nEndFrame));
        float low = 1e9f, high = -1e9f;
        for (const SMeshVertex& v : mesh.m_CpuVertices) {
            const plat::math::Vec3 p = plat::math::TransformCoord(
                {v.position[0], v.position[1], v.position[2]}, mesh.BoneMatrix(*death, v.bones[0]));
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_NEAR(low, 0.0f, 0.02f) << "resting on the ground";
        EXPECT_NEAR(high, c.width, 0.02f) << "on its side";
    }
}

}  // namespace
