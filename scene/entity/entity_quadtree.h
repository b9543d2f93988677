#pragma once
// SEntityQuadTree: a loose quadtree over the ground plane that files the entities of one kind,
// so the world draws, picks and collides with only those near the camera or the query. An
// entity lives in the deepest square (each child square enlarged by 10 units on every side)
// that wholly holds its bounding circle. Children are made only where entities descend.

#include <cstdint>

#include "platform/math/types.h"
#include "scene/core/geometry.h"
#include "scene/core/pooled_list.h"

class SDrawList;
class SEntity;

// The visibility pass's program-wide inputs: the fade mode (0 until the world resources are
// preloaded, then 1), the fade change per frame, the camera eye and the cull distance.
struct SEntityCullState {
    uint8_t fadeMode = 0;
    float fadeStep = 0;
    plat::math::Vec3 eye;
    float distance = 0;
};
extern SEntityCullState g_EntityCull;
// Back to the start-up state (tests).
void ResetEntityCullState();

struct SEntityQuadNode {
    float centreX = 0;
    float centreZ = 0;
    float box[6] = {0, 99999.0f, 0, 0, -99999.0f, 0};
    SList<SEntity> entities;
    SEntityQuadNode* children[4] = {};
};

class SEntityQuadTree {
public:
    static constexpr int kMaxDepths = 6;

    SEntityQuadTree() = default;
    ~SEntityQuadTree();
    SEntityQuadTree(const SEntityQuadTree&) = delete;
    SEntityQuadTree& operator=(const SEntityQuadTree&) = delete;

    // The set-up for a world of side S: root square from -S/2 to 3S/2 around (S/2, S/2), depth
    // limit 4, child offsets S/2^(d+2) and half sizes 10 more. Clears first.
    void Configure(float side);
    void Insert(SEntity* entity, SEntityQuadNode* node, int depth);
    void Insert(SEntity* entity) { Insert(entity, &root, 0); }
    // Deletes every child subtree and empties the root's list.
    void Clear();

    // State 2 means the node crosses the frustum, 1 that it lies inside.
    void CollectVisible(SEntityQuadNode* node, int state, SDrawList& list, SFrustumPlanes planes);
    void CollectAll(SEntityQuadNode* node, SDrawList& list, SFrustumPlanes planes);

    // The nearest entity hit of the segment start..end.
    bool IntersectSegment(const plat::math::Vec3& start, const plat::math::Vec3& end,
                          float& distance, plat::math::Vec3& point, float limit);
    void IntersectSegmentNode(SEntityQuadNode* node, const plat::math::Vec3& start,
                              const plat::math::Vec3& end, const float (&queryBox)[6],
                              float& distance, plat::math::Vec3& point, float limit);
    // Hands the query to the entities of the nodes its unwidened swept box overlaps; false.
    bool CollideEllipsoid(SCollisionQuery& query);

    SEntityQuadNode root;
    int32_t depthLimit = 4;
    int32_t reserved[2] = {};
    float rootHalfSize = 0;
    float childHalfSize[kMaxDepths] = {};
    float childOffset[kMaxDepths] = {};

private:
    void CollectCrossingNode(SEntityQuadNode* node, SDrawList& list, SFrustumPlanes planes);
    void CollectInsideNode(SEntityQuadNode* node, SDrawList& list, SFrustumPlanes planes);
    void CollideEllipsoidNode(SEntityQuadNode* node, SCollisionQuery& query,
                              const float (&queryBox)[6]);
    static void FreeNode(SEntityQuadNode* node);
};

// Whether the sphere lies outside none of the six planes (touching counts as inside).
bool SphereInFrustum(SFrustumPlanes planes, const plat::math::Vec3& centre, float radius);
