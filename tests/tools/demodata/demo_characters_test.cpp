// The demo's characters read back through the client's own loaders: the shadow caster of every
// race, sex and body kind has the figure's outline, and the sword and the axe sit in the hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect/shadow.h"
#include "model/animation.h"
#include "model/object_list.h"
#include "model/skinned_mesh.h"
#include "model/static_mesh.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tests/model/monster_fixture.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "world/entity/item.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::DemoFile;

class DemoCharactersTest : public model_test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        for (const DemoFile& file : BuildDemoData().archiveFiles) {
            if (file.path.rfind("Character/", 0) == 0 || file.path.rfind("Item/", 0) == 0) {
                AddFile(file.path, file.bytes);
            }
        }
        Mount();
        CreateDevice();
        g_Settings.m_bBackgroundLoading = 0;
    }
    void TearDown() override {
        ResetItemModelListsForTests();
        MonsterTest::TearDown();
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
            const std::string path =
                std::string("data/Character/") + kFolders[slot / 4] + "/3DC/demo_" + part + ".3DC";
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

// The creation screen's camera looks at the pose's bone lowered by 0.3 of its distance and stands
// that distance plus one in front, with the game's field of view (pi / 4): at the start (distance
// 2) the whole figure, skinned on the pose as the client skins it, is in the picture and fills
// most of its height; zoomed all the way in (distance 0) the head is. (With the bone at the feet
// the camera looked 0.6 below them and the picture showed only the feet.)
TEST_F(DemoCharactersTest, TheCreationCameraSeesTheWholeFigureAndZoomedInTheHead) {
    static constexpr const char* kFolders[4] = {"Human", "Elf", "Vile", "DeathEater"};
    const float halfView = std::tan(0.785398163f / 2.0f);
    for (const char* folder : kFolders) {
        SCOPED_TRACE(folder);
        CAniData pose;
        pose.SetPath((std::string("data/Character/") + folder + "/ANI/pose.ANI").c_str());
        ASSERT_TRUE(pose.Load());
        ASSERT_FALSE(pose.m_Bones.empty());
        pose.Sample(0.0f);
        const float bone = pose.m_Bones[0].bindMatrix.m[3][1];
        EXPECT_NEAR(pose.m_Bones[0].current.m[3][1], bone, 1e-4f) << "the pose holds the bone";

        struct Case {
            float distance;
            std::vector<const char*> parts;
            float leastFill;
        };
        for (const Case& c :
             {Case{2.0f, {"upper", "hand", "lower", "foot", "face", "hair"}, 0.6f},
              Case{0.0f, {"face", "hair"}, 0.2f}}) {
            SCOPED_TRACE(c.distance);
            const float lookY = bone - 0.3f * c.distance;
            const plat::math::Matrix view = plat::math::MatrixLookAtLH(
                {0.0f, lookY, c.distance + 1.0f}, {0.0f, lookY, 0.0f}, {0.0f, 1.0f, 0.0f});
            float maxX = 0.0f, maxY = 0.0f;
            float lowest = 1e9f, highest = -1e9f;
            for (const char* part : c.parts) {
                C3DCMesh mesh;
                const std::string path =
                    std::string("data/Character/") + folder + "/3DC/demo_" + part + ".3DC";
                ASSERT_TRUE(mesh.LoadCpuLayout(path.c_str())) << path;
                mesh.MeasureExtent(&pose, maxX, maxY, view, plat::math::MatrixIdentity());
                for (const SMeshVertex& v : mesh.m_CpuVertices) {
                    const plat::math::Vec3 placed = plat::math::TransformCoord(
                        {v.position[0], v.position[1], v.position[2]},
                        plat::math::MatrixMultiply(mesh.m_BoneOffsets[0], pose.m_Bones[0].current));
                    lowest = std::min(lowest, placed.y);
                    highest = std::max(highest, placed.y);
                }
            }
            EXPECT_LT(maxY, halfView) << "a part of the figure is out of the picture";
            EXPECT_GT(maxY, c.leastFill * halfView) << "the figure is a speck";
            if (c.distance == 2.0f) {
                EXPECT_NEAR(lowest, 0.0f, 0.01f) << "skinned, the feet stand on the ground";
                EXPECT_NEAR(highest, 1.82f, 0.01f);
            }
        }
    }
}

// A point of a held weapon's own frame where the hand holds it.
plat::math::Vec3 DemoWeaponPoint(const plat::math::Matrix& m, float x, float y, float z) {
    return plat::math::TransformCoord({x, y, z}, m);
}

// The practice sword (model 0) and axe (model 1) of the sword group are real models, and in the
// main hand each sits with its grip in the figure's right hand and its blade or head above it,
// leaning forward, for every race, sex and job; the off hand holds one in the left hand. (With
// an empty list the character showed nothing in its hand.)
TEST_F(DemoCharactersTest, TheSwordAndTheAxeSitInTheHand) {
    ASSERT_TRUE(ItemModelList(1).Load("01.ITM"));
    CAniData pose;
    pose.SetPath("data/Character/Elf/ANI/pose.ANI");
    ASSERT_TRUE(pose.Load());
    pose.Sample(0.0f);
    for (int32_t model : {0, 1}) {
        SCOPED_TRACE(model);
        CItem weapon(1, model, static_cast<uint8_t>(model + 1), 0);
        ASSERT_NE(weapon.mesh, nullptr);
        ASSERT_NE(weapon.texture, nullptr);
        EXPECT_GE(weapon.mesh->m_nTriangleCount, 24) << "two boxes or more";
        for (int32_t race = 0; race < 4; ++race) {
            for (int32_t sex = 0; sex < 2; ++sex) {
                for (int32_t job = 0; job < 6; ++job) {
                    for (int32_t hand = 0; hand < 2; ++hand) {
                        SWeaponAttach at;
                        at.skeleton = &pose;
                        at.race = race;
                        at.sex = sex;
                        at.job = job;
                        at.hand = hand;
                        at.world = plat::math::MatrixIdentity();
                        const std::optional<plat::math::Matrix> m = weapon.GetAttachMatrix(at);
                        ASSERT_TRUE(m) << race << sex << job << hand;
                        const plat::math::Vec3 grip = DemoWeaponPoint(*m, 0, 0, 0);
                        const plat::math::Vec3 top = DemoWeaponPoint(*m, 0, 0.6f, 0);
                        const float side = hand == 0 ? 1.0f : -1.0f;
                        EXPECT_NEAR(grip.x, side * velmor::demo::kDemoMainHandX, 0.05f);
                        EXPECT_GT(grip.y, 0.90f) << "within the hand's box";
                        EXPECT_LT(grip.y, 1.40f);
                        EXPECT_NEAR(grip.z, 0.0f, 0.08f);
                        EXPECT_GT(top.y, grip.y + 0.3f) << "the weapon stands up";
                        EXPECT_GT(top.z, grip.z + 0.1f) << "leaning forward";
                    }
                }
            }
        }
    }
}

}  // namespace
