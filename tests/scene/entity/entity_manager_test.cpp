/*
 * Loads static, vertex-animated and script-driven placements from sections written in memory and
 * checks what the managers keep, skip and give back. The fixture mounts a few small model and
 * script files, and each test passes section bytes through the Load helper to a manager. Entities
 * are filed in a shared quadtree, and script-driven placements look up their models in the
 * building manager, so that manager has to be loaded first and cleared last. Comparing pool counts
 * before and after shows whether records are reused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/entity/animate_manager.h"
#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/section_reader.h"
#include "tests/scene/entity/entity_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::CollisionSpec;
using velmor::test::ManiSpec;
using velmor::test::ModelPartSpec;
using velmor::test::PlacementSpec;
using velmor::test::StaticModelSpec;
using velmor::test::VaniModelSpec;
using velmor::test::WriteAnimateSection;
using velmor::test::WriteEntitySection;
using velmor::test::WriteMani;
using velmor::test::WriteStaticModel;
using velmor::test::WriteVaniModel;

class EntityManagerTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        StaticModelSpec house;
        house.parts.push_back(QuadPart());
        StaticModelSpec tree = house;
        // The tree differs from the house in one point: its file carries a collision mesh of a
        // single triangle. The file named bare is the plain house again, without a mesh.
        tree.collision = CollisionSpec{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}};
        VaniModelSpec flag;
        flag.frameCount = 2;
        ModelPartSpec part = QuadPart();
        part.vertices.insert(part.vertices.end(), part.vertices.begin(), part.vertices.end());
        flag.parts.push_back(part);
        ManiSpec spin;
        spin.spinOn = 1;
        spin.spinStep = 0.1f;
        Mount({{"entity/building/house", WriteStaticModel(house)},
               {"entity/tree/tree", WriteStaticModel(tree)},
               {"entity/tree/bare", WriteStaticModel(house)},
               {"entity/vani/flag", WriteVaniModel(flag)},
               {"entity/mani/spin", WriteMani(spin)}});
        // The tree needs its size before a manager files entities in it. The same step comes
        // before each second load below.
        tree_.Configure(1024);
        buildings_.quadtree = &tree_;
    }
    // The order matters: animate_ may use models owned by buildings_, so it goes first, and the
    // tree, which points at entities of both, is emptied last.
    void TearDown() override {
        animate_.Clear();
        buildings_.Clear();
        tree_.Clear();
        EntityTest::TearDown();
    }

    // Static managers are told which folder their models come from, while the others take just the
    // source. With if constexpr, only the chosen branch is compiled for a given manager, so each
    // needs no more than its own form of Load.
    template <typename Manager>
    static bool Load(Manager& manager, const std::vector<uint8_t>& bytes) {
        qzByteReader source(bytes);
        if constexpr (std::is_same_v<Manager, SEntStaticManager>) {
            return manager.Load("data/entity/building", source);
        } else {
            return manager.Load(source);
        }
    }

    SEntityQuadTree tree_;
    SEntStaticManager buildings_;
    SEntAnimateManager animate_;
};

TEST_F(EntityManagerTest, AnEmptySectionIsEightBytes) {
    const std::vector<uint8_t> bytes = WriteEntitySection({}, {});
    // With no names and no placements, eight bytes are all that remains, and the loader must
    // accept them as a valid section.
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_TRUE(Load(buildings_, bytes));
    EXPECT_EQ(buildings_.modelCount, 0);
    EXPECT_EQ(buildings_.entityCount, 0);
}

// One model is loaded, so indices 1 and -1 are skipped and the load still succeeds. The two
// placements of model 0 remain, which makes the fourth record the second entity.
TEST_F(EntityManagerTest, PlacementsShareModelsAndBadIndicesAreSkipped) {
    const std::vector<PlacementSpec> placements = {
        {0, {100, 0, 100}}, {1, {200, 0, 200}}, {-1, {}}, {0, {300, 0, 300}}};
    ASSERT_TRUE(Load(buildings_, WriteEntitySection({"house"}, placements)));
    EXPECT_EQ(buildings_.modelCount, 1);
    EXPECT_EQ(buildings_.entityCount, 2);
    SEntStatic* first = buildings_.entityList.At(0);
    SEntStatic* second = buildings_.entityList.At(1);
    EXPECT_EQ(first->model, second->model);
    EXPECT_EQ(second->position, (Vec3{300, 0, 300}));
    // The centre lies half a unit from the placement on each axis: 300 + 0.5, 0 + 0.5 and 300 +
    // 0.5.
    EXPECT_EQ(second->sphereCentre, (Vec3{300.5f, 0.5f, 300.5f}));
    // Mode 1 (the buildings') would build a mesh; mode 0 leaves none.
    EXPECT_EQ(first->model->collision.vertexCount, 0);

    const size_t modelsFree = buildings_.modelPool.FreeObjects();
    const size_t entitiesFree = buildings_.entityPool.FreeObjects();
    buildings_.Clear();
    // Two entities shared the model, but it goes back to the pool once, so the free count rises by
    // 1 while the entities add 2.
    EXPECT_EQ(buildings_.modelPool.FreeObjects(), modelsFree + 1);
    EXPECT_EQ(buildings_.entityPool.FreeObjects(), entitiesFree + 2);
    EXPECT_EQ(buildings_.entityCount, 0);
}

TEST_F(EntityManagerTest, ReloadingReusesEveryRecord) {
    const std::vector<uint8_t> section =
        WriteEntitySection({"house"}, {{0, {10, 0, 10}}, {0, {20, 0, 20}}, {0, {30, 0, 30}}});
    buildings_.collisionMode = 1;
    ASSERT_TRUE(Load(buildings_, section));
    EXPECT_GT(buildings_.entityList.At(0)->model->collision.vertexCount, 0);
    buildings_.Clear();
    tree_.Configure(1024);
    // These totals are read after the first load has been cleared. If they stay the same through
    // the second load, each of its records came from the pool.
    const size_t models = buildings_.modelPool.ObjectsCreated();
    const size_t entities = buildings_.entityPool.ObjectsCreated();
    ASSERT_TRUE(Load(buildings_, section));
    EXPECT_EQ(buildings_.entityCount, 3);
    EXPECT_EQ(buildings_.modelPool.ObjectsCreated(), models);
    EXPECT_EQ(buildings_.entityPool.ObjectsCreated(), entities);
}

TEST_F(EntityManagerTest, ShortReadsAndMissingModelsFailTheSection) {
    EXPECT_FALSE(Load(buildings_, WriteEntitySection({"house"}, {{0, {1, 0, 1}}}, 4)));
    // The failed load may have left its model behind, so the manager is emptied before the next
    // case; otherwise the zero model count below would prove nothing about the missing file.
    buildings_.Clear();
    EXPECT_FALSE(Load(buildings_, WriteEntitySection({"gone"}, {})));
    EXPECT_EQ(buildings_.modelCount, 0);
    EXPECT_EQ(buildings_.modelPool.FreeObjects(), buildings_.modelPool.ObjectsCreated());
    std::vector<uint8_t> shortName = WriteEntitySection({"house"}, {});
    // With one name and no placements in the section, this cut covers a read that runs out without
    // a placement being involved.
    shortName.resize(100);
    EXPECT_FALSE(Load(buildings_, shortName));
}

TEST_F(EntityManagerTest, TreesKeepTheirFileMeshOrGetTheirSecondBox) {
    SEntStaticManager trees;
    trees.collisionMode = 3;
    const std::vector<uint8_t> bytes = WriteEntitySection({"tree", "bare"}, {});
    qzByteReader source(bytes);
    ASSERT_TRUE(trees.Load("data/entity/tree", source));
    // The mesh from the file has one triangle and is kept as it is. The bare model has none and
    // gets a box instead: six faces of two triangles make 12.
    EXPECT_EQ(trees.FindModel(0)->collision.triangleCount, 1);
    EXPECT_EQ(trees.FindModel(1)->collision.triangleCount, 12);
    EXPECT_EQ(trees.FindModel(2), nullptr);
    EXPECT_EQ(trees.FindModel(-1), nullptr);
}

TEST_F(EntityManagerTest, VertexAnimatedPlacementsStartAtFrameZero) {
    SEntAnimationManager flags;
    flags.quadtree = &tree_;
    ASSERT_TRUE(Load(flags, WriteEntitySection({"flag"}, {{0, {50, 0, 50}}})));
    SEntAnimation* e = flags.entityList.At(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->frame, 0);
    EXPECT_EQ(e->model->frameCount, 2);
    e->Update(100);
    EXPECT_EQ(e->frame, 1);
    // The tree outlives this local manager and points at its entities, so both are cleared here
    // and not left to TearDown, which runs after flags is gone.
    flags.Clear();
    tree_.Clear();
}

TEST_F(EntityManagerTest, AnimatePlacementsNeedBothAModelAndAScript) {
    // No buildings are placed; the section is loaded just to make model 0 available to animate_.
    ASSERT_TRUE(Load(buildings_, WriteEntitySection({"house"}, {})));
    animate_.staticSource = &buildings_;
    animate_.quadtree = &tree_;
    // One model and one script exist, so index 0 is the only valid one for either. Each of the
    // first three placements has one index that misses, and only the last has both.
    const std::vector<uint8_t> section = WriteAnimateSection(
        {"spin"},
        {{0, -1, {1, 0, 1}}, {1, 0, {2, 0, 2}}, {0, 1, {3, 0, 3}}, {0, 0, {100, 0, 100}}});
    ASSERT_TRUE(Load(animate_, section));
    EXPECT_EQ(animate_.modelCount, 1);
    ASSERT_EQ(animate_.entityCount, 1);
    SEntAnimate* entity = animate_.entityList.At(0);
    EXPECT_EQ(entity->position, (Vec3{100, 0, 100}));
    EXPECT_EQ(entity->params, animate_.FindScript(0));
    animate_.Update(40);
    // A single update of 40 turns the entity by one spinStep, 0.1.
    EXPECT_FLOAT_EQ(entity->spinAngle, 0.1f);

    // Cleared and read again: pooled objects with fresh placements, filed in the tree.
    animate_.Clear();
    tree_.Configure(1024);
    const size_t created = animate_.entityPool.ObjectsCreated();
    ASSERT_TRUE(Load(animate_, section));
    EXPECT_EQ(animate_.entityPool.ObjectsCreated(), created);
    EXPECT_EQ(animate_.entityList.At(0)->position, (Vec3{100, 0, 100}));
    int filed = 0;
    // The tree is walked with an explicit stack, adding up the entities of each node. A total of 1
    // shows that the reloaded placement was filed and that nothing of the first load is still
    // counted.
    std::vector<SEntityQuadNode*> nodes{&tree_.root};
    while (!nodes.empty()) {
        SEntityQuadNode* n = nodes.back();
        nodes.pop_back();
        filed += n->entities.Count();
        for (SEntityQuadNode* c : n->children) {
            if (c != nullptr) {
                nodes.push_back(c);
            }
        }
    }
    EXPECT_EQ(filed, 1);
}

// As with a missing model, the script object taken from the pool for the failed load is returned,
// so free and created counts match again.
TEST_F(EntityManagerTest, AnimateSectionFailsOnAMissingScriptAndGivesItBack) {
    EXPECT_FALSE(Load(animate_, WriteAnimateSection({"none"}, {})));
    EXPECT_EQ(animate_.modelCount, 0);
    EXPECT_EQ(animate_.modelPool.FreeObjects(), animate_.modelPool.ObjectsCreated());
}

}  // namespace
}  // namespace scene_test
