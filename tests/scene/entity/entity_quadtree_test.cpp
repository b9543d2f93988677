/*
 * Tests how the quadtree files entities, collects the visible ones into a draw list, and passes
 * ray and ellipsoid queries down to them. Probe entities with a chosen sphere stand in for real
 * ones and count the queries that reach them, which shows the nodes a query visited. Visibility
 * works from six planes and the global cull state, which must be set before CollectVisible and
 * reset after each test. Probes with a radius of 600 are too big for a child node and stay in the
 * root, so those tests depend on the entity's own sphere.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "scene/entity/draw_list.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"

namespace scene_test {
namespace {

using plat::math::Plane;
using plat::math::Vec3;

// An entity with a given sphere that records the queries it is handed.
class Probe : public SEntity {
public:
    Probe(Vec3 centre, float radius, float hitAt = -1) : m_fHitAt(hitAt) {
        sphereCentre = centre;
        sphereRadius = radius;
        position = centre;
    }
    bool IntersectRay(const Vec3& start, const Vec3&, float& distance, Vec3& point,
                      float) override {
        ++rayCalls;
        if (m_fHitAt >= 0 && m_fHitAt < distance) {
            distance = m_fHitAt;
            point = start;
            point.x += m_fHitAt;
            return true;
        }
        return false;
    }
    bool CollideEllipsoid(SCollisionQuery&) override {
        ++collideCalls;
        return false;
    }
    int rayCalls = 0;
    int collideCalls = 0;

private:
    float m_fHitAt;
};

// Near z = 0 (inside for z > 0), far z = 1000, and wide sides.
constexpr std::array<Plane, 6> kPlanes = {{{0, 0, -1, 0},
                                           {0, 0, 1, -1000},
                                           {-1, 0, 0, -5000},
                                           {1, 0, 0, -5000},
                                           {0, 1, 0, -5000},
                                           {0, -1, 0, -5000}}};

class QuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree_.Configure(1024); }
    // The probes are locals of the test body and no longer exist here, so clearing the tree and
    // the list may drop their pointers but not follow them. The cull state is global, and without
    // the reset a fade mode would carry over into the next test.
    void TearDown() override {
        tree_.Clear();
        list_.Clear();
        ResetEntityCullState();
    }
    // The node an entity was filed in, and its depth.
    SEntityQuadNode* FindNode(const SEntity* e, int* depth = nullptr) {
        struct Item {
            SEntityQuadNode* node;
            int depth;
        };
        std::vector<Item> stack{{&tree_.root, 0}};
        while (!stack.empty()) {
            Item item = stack.back();
            stack.pop_back();
            for (SEntity* x = item.node->entities.Begin(); x != nullptr;
                 x = item.node->entities.Next()) {
                if (x == e) {
                    if (depth != nullptr) {
                        *depth = item.depth;
                    }
                    return item.node;
                }
            }
            for (SEntityQuadNode* c : item.node->children) {
                if (c != nullptr) {
                    stack.push_back({c, item.depth + 1});
                }
            }
        }
        return nullptr;
    }
    std::vector<SEntity*> Drawn() {
        std::vector<SEntity*> out;
        for (SEntity* e = list_.Begin(); e != nullptr; e = list_.Next()) {
            out.push_back(e);
        }
        return out;
    }

    SEntityQuadTree tree_;
    SDrawList list_;
};

TEST_F(QuadTreeTest, ASmallEntityDescendsToDepthThreeWideningTheWay) {
    Probe e({100, 50, 100}, 1);
    tree_.Insert(&e);
    int depth = -1;
    SEntityQuadNode* node = FindNode(&e, &depth);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(node->centreX, 64);
    EXPECT_EQ(node->centreZ, 64);
    EXPECT_EQ(node->box[0], 64 - 74);
    EXPECT_EQ(node->box[3], 64 + 74);
    SEntityQuadNode* n = &tree_.root;
    // Each node reaches 10 units past its own half size: 256 + 10, 128 + 10 and 64 + 10. The
    // centres go from 512 to 256, 128 and 64. The height range of each node on the way takes in
    // the sphere, 50 - 1 to 50 + 1.
    const float halves[] = {266, 138, 74};
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(n->box[1], 49) << d;
        EXPECT_EQ(n->box[4], 51) << d;
        n = n->children[0];
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->box[3] - n->centreX, halves[d]);
    }
    EXPECT_EQ(n, node);
    EXPECT_EQ(node->box[1], 49);
}

TEST_F(QuadTreeTest, CentreLinesGoToTheLowSideAndCrossingEntitiesStay) {
    Probe onLine({512, 0, 700}, 1);
    tree_.Insert(&onLine);
    EXPECT_NE(tree_.root.children[1], nullptr);  // x <= centre, z > centre
    EXPECT_EQ(tree_.root.children[3], nullptr);

    // Child 2 of the root spans x from 768 - 266 = 502: a circle from 501 crosses it.
    Probe crossing({515, 0, 100}, 14);
    tree_.Insert(&crossing);
    EXPECT_EQ(FindNode(&crossing), &tree_.root);
    // Rejecting the entity must not leave an empty child behind.
    EXPECT_EQ(tree_.root.children[2], nullptr);
    // With radius 13 the circle starts at 515 - 13 = 502, exactly on the child's edge, and that
    // still counts as fitting.
    Probe inside({515, 0, 100}, 13);
    tree_.Insert(&inside);
    EXPECT_NE(FindNode(&inside), &tree_.root);
    // An entity far outside the tree's 1024 units is kept in the root and not lost.
    Probe outside({5000, 0, 5000}, 1);
    tree_.Insert(&outside);
    EXPECT_EQ(FindNode(&outside), &tree_.root);
}

TEST_F(QuadTreeTest, WithoutFadeVisibleEntitiesGetFullFadeAndNearPlaneKeys) {
    Probe near({100, 0, 10}, 600);
    Probe far({100, 0, 500}, 600);
    // Its near plane value is 900, more than the radius of 600, so the sphere is wholly outside
    // and its fade stays 0.
    Probe behind({100, 0, -900}, 600);
    tree_.Insert(&far);
    tree_.Insert(&near);
    tree_.Insert(&behind);
    tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
    const std::vector<SEntity*> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The keys are -500 and -10, so ascending order draws the farther entity first.
    EXPECT_EQ(drawn[0], &far);  // key -500
    EXPECT_EQ(drawn[1], &near);
    EXPECT_EQ(near.fade, 1);
    EXPECT_EQ(behind.fade, 0);
}

TEST_F(QuadTreeTest, FadeModeFadesByTheStepAndUsesTheFarPlane) {
    g_EntityCull.fadeMode = 1;
    g_EntityCull.fadeStep = 0.4f;
    g_EntityCull.eye = {100, 0, 0};
    g_EntityCull.distance = 100;
    Probe e({100, 0, 100}, 600);
    tree_.Insert(&e);
    // In range: 100 - 50 + 600 > 100.
    tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
    EXPECT_FLOAT_EQ(e.fade, 0.4f);
    ASSERT_EQ(list_.Count(), 1u);
    list_.Begin();
    // With the far plane as the source, the key grows with z, so nearer entities now come first,
    // the reverse of the order without fading.
    EXPECT_EQ(list_.CurrentKey(), 100 - 1000);
    list_.Clear();
    // Three more frames take the fade from 0.4 to 0.8 and then to 1, where it is held instead of
    // reaching 1.2.
    for (int i = 0; i < 3; ++i) {
        tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
        list_.Clear();
    }
    EXPECT_EQ(e.fade, 1);

    // Out of range: it fades over the frames and is left out once at 0.
    g_EntityCull.eye = {100, 0, 5000};
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i) {
        tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
        counts.push_back(list_.Count());
        list_.Clear();
    }
    // The fade falls from 1 to 0.6 and 0.2, which are still drawn, and then to 0, where it stays,
    // so the last two frames leave the entity out.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 0, 0}));
    EXPECT_EQ(e.fade, 0);
    // Back in range: drawn from the first frame above 0.
    g_EntityCull.eye = {100, 0, 0};
    tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
    EXPECT_EQ(list_.Count(), 1u);

    // Out of view: in view drops to 0 and nothing is drawn.
    list_.Clear();
    // The probe is moved without being filed again. It stays in the root, so its own sphere test
    // is what rejects it.
    e.sphereCentre = {100, 0, -900};
    tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
    EXPECT_EQ(e.inView, 0);
    EXPECT_EQ(list_.Count(), 0u);
}

TEST_F(QuadTreeTest, EqualKeysDrawInReverseInsertionOrder) {
    Probe a({100, 0, 100}, 600);
    Probe b({300, 0, 100}, 600);
    tree_.Insert(&a);
    tree_.Insert(&b);
    // Both probes are at z = 100 and share the near key -100. The draw list puts a later entry
    // before an equal one, so b comes first.
    tree_.CollectVisible(&tree_.root, 2, list_, kPlanes);
    EXPECT_EQ(Drawn(), (std::vector<SEntity*>{&b, &a}));
}

TEST_F(QuadTreeTest, SegmentPickFindsTheNearestHit) {
    Probe far({100, 0, 100}, 1, 30);
    Probe near({102, 0, 100}, 1, 12);
    Probe miss({104, 0, 100}, 1);
    tree_.Insert(&far);
    tree_.Insert(&near);
    tree_.Insert(&miss);
    // A probe reports no hit at or beyond the distance it is given, so the tree has to begin with
    // a limit of its own and not with this 0.
    float distance = 0;
    Vec3 point;
    ASSERT_TRUE(tree_.IntersectSegment({90, 0, 100}, {110, 0, 100}, distance, point, 0));
    EXPECT_EQ(distance, 12);
    // The point is the segment start plus the hit distance: 90 + 12 = 102.
    EXPECT_EQ(point, (Vec3{102, 0, 100}));
    EXPECT_FALSE(tree_.IntersectSegment({90, 50, 900}, {110, 50, 900}, distance, point, 0));
    // The count is still 1 after the second segment, which runs through another part of the tree
    // and never reaches this probe.
    EXPECT_EQ(far.rayCalls, 1);
}

TEST_F(QuadTreeTest, EllipsoidQueriesVisitOnlyNodesUnderTheSweptBox) {
    Probe here({100, 0, 100}, 1);
    Probe there({900, 0, 900}, 1);
    tree_.Insert(&here);
    tree_.Insert(&there);
    SCollisionQuery query;
    query.worldPosition = {100, 0, 100};
    query.worldVelocity = {1, 0, 0};
    query.radii = {50, 50, 50};  // not widened by the radii
    // Probes refuse each collision, so the result is false either way and the call counts are the
    // real evidence. The sweep covers x from 100 to 101, far from the nodes around 900.
    EXPECT_FALSE(tree_.CollideEllipsoid(query));
    EXPECT_EQ(here.collideCalls, 1);
    EXPECT_EQ(there.collideCalls, 0);
}

}  // namespace
}  // namespace scene_test
