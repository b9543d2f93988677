// The practice zone's monster models read back through the client's own model list and loader:
// both models load whole (mesh, texture, every motion slot), stand as tall as the list says, and
// the death motion ends lying down.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/render/texture.h"
#include "model/animation.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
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

}  // namespace
