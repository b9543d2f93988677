// The geometric questions the world asks a dungeon: floor height, segment picks, ray hits and
// the player's collision ellipsoid.

#include <algorithm>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/dungeon/dungeon_mesh.h"

using plat::math::Vec3;

namespace {

// Marks "no hit yet". It lies above kHitLimit, so the test distance < kHitLimit fails at 999999
// and passes once a real hit, say 12.5, has replaced it.
constexpr float kNoHit = 999999.0f;
constexpr float kHitLimit = 900000.0f;
constexpr float kFloorRayHeight = 200.0f;

// The nearest hit of the downward ray over every node's collision mesh; no box prunes it.
bool NearestFloorHit(const SDungeonNode& node, const SRay& ray, float& best) {
    // local holds the nearest hit of this node and of the children walked so far, and each child
    // can only lower it. With an own hit at 30 and a child hit at 12, local ends at 12, and that
    // is what reaches best.
    float local = kNoHit;
    bool hit = false;
    if (!node.batches.empty() && node.collision.vertexCount != 0 &&
        IntersectRayMesh(node.collision, ray, local)) {
        best = std::min(best, local);
        hit = true;
    }
    for (const std::unique_ptr<SDungeonNode>& child : node.children) {
        if (child != nullptr && NearestFloorHit(*child, ray, local)) {
            best = std::min(best, local);
            hit = true;
        }
    }
    return hit;
}

// Both boxes store their minimum in elements 0 to 2 and their maximum in 3 to 5. The comparisons
// are strict, so touching boxes overlap: 0..10 against 10..12 passes. A segment parallel to an
// axis gives a query box of no thickness, which still works for the same reason.
bool Overlaps(const float (&region)[6], const float (&query)[6]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (region[axis] > query[axis + 3] || query[axis] > region[axis + 3]) {
            return false;
        }
    }
    return true;
}

}  // namespace

float SDungeonMesh::GetFloorHeight(float x, float z) const {
    return GetFloorHeightBelow(x, kFloorRayHeight, z);
}

float SDungeonMesh::GetFloorHeightBelow(float x, float y, float z) const {
    const SRay ray{Vec3{x, y, z}, Vec3{0, -1, 0}};
    float best = kNoHit;
    if (NearestFloorHit(root, ray, best)) {
        // The ray direction has length 1, so the hit distance is a height difference: from y =
        // 200, a hit at 150 gives a floor at 50.
        return best * -1.0f + y;
    }
    return 0.0f;
}

bool SDungeonMesh::PickSegment(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                               float limit) const {
    const float queryBox[6] = {std::min(start.x, end.x), std::min(start.y, end.y),
                               std::min(start.z, end.z), std::max(start.x, end.x),
                               std::max(start.y, end.y), std::max(start.z, end.z)};
    distance = kNoHit;
    return IntersectSegment(&root, start, end, queryBox, distance, point, limit);
}

bool SDungeonMesh::IntersectSegment(const SDungeonNode* node, const Vec3& start, const Vec3& end,
                                    const float (&queryBox)[6], float& distance, Vec3& point,
                                    float limit) const {
    if (node == nullptr || !Overlaps(node->region, queryBox)) {
        return false;
    }
    float local = kNoHit;
    // Each child gets local as its running best, so it may return true merely because an earlier
    // sibling hit. The strict local < distance test keeps that harmless: if one child hit at 5 and
    // the next finds nothing, local and distance are both 5, and the unset childPoint is not
    // copied.
    for (const std::unique_ptr<SDungeonNode>& child : node->children) {
        Vec3 childPoint;
        if (IntersectSegment(child.get(), start, end, queryBox, local, childPoint, limit) &&
            local < distance) {
            distance = local;
            point = childPoint;
        }
    }
    Vec3 own;
    if (node->IntersectSegment(start, end, local, own) && local < distance) {
        distance = local;
        point = own;
    }
    return distance < kHitLimit;
}

bool SDungeonNode::IntersectSegment(const Vec3& start, const Vec3& end, float& best,
                                    Vec3& point) const {
    if (batches.empty()) {
        return false;
    }
    const Vec3 delta = end - start;
    // Cheap rejection before any triangle is tested: a segment of length 10 cannot reach a sphere
    // of radius 5 whose centre is 16 from its start. The box test below works on a ray without an
    // end, so this is the test that takes the segment's length into account.
    if (plat::math::Length(geometryCentre - start) > plat::math::Length(delta) + geometryRadius) {
        return false;
    }
    const SRay ray{start, plat::math::Normalize(delta)};
    if (!RayHitsCornerBox(ray, regionCorners) || collision.triangleCount <= 0) {
        return false;
    }
    return IntersectSegmentMesh(start, end, collision, best, point);
}

bool SDungeonMesh::HitRay(const SRay& ray) const {
    Vec3 corners[8];
    MakeBoxCorners(Vec3{box[0], box[1], box[2]}, Vec3{box[3], box[4], box[5]}, corners);
    return RayHitsCornerBox(ray, corners) && root.HitRay(ray);
}

bool SDungeonNode::HitRay(const SRay& ray) const {
    if (!RayHitsCornerBox(ray, regionCorners)) {
        return false;
    }
    // Any hit will do, so the walk stops at the first one and says nothing about which triangle is
    // nearest.
    for (const std::unique_ptr<SDungeonNode>& child : children) {
        if (child != nullptr && child->HitRay(ray)) {
            return true;
        }
    }
    return HitRayOwn(ray);
}

bool SDungeonNode::HitRayOwn(const SRay& ray) const {
    return !batches.empty() && RayHitsCornerBox(ray, regionCorners) && RayHitsMesh(collision, ray);
}

bool SDungeonMesh::CollideEllipsoid(SCollisionQuery& query) const {
    // The mesh of a dungeon world already lies in world space, so both matrices are the identity.
    // A placed piece passes its own pair to CollideEllipsoidNode.
    const plat::math::Matrix identity = plat::math::MatrixIdentity();
    return CollideEllipsoidNode(root, query, identity, identity);
}

bool SDungeonMesh::CollideEllipsoidNode(const SDungeonNode& node, SCollisionQuery& query,
                                        const plat::math::Matrix& matrix,
                                        const plat::math::Matrix& inverse) const {
    // The region boxes are in mesh space, so the world position is brought there first; inverse
    // must be the inverse of matrix. On one axis, a region of 0..10 keeps a position of 10.5 and
    // rejects 11.5.
    const Vec3 p = plat::math::TransformCoord(query.worldPosition, inverse);
    const float* r = node.region;
    // A fixed margin of 1.0, whatever the radii and the velocity.
    if (r[0] > p.x + 1 || r[1] > p.y + 1 || r[2] > p.z + 1 || p.x - 1 > r[3] || p.y - 1 > r[4] ||
        p.z - 1 > r[5]) {
        return false;
    }
    for (const std::unique_ptr<SDungeonNode>& child : node.children) {
        if (child != nullptr) {
            // The result is ignored on purpose: contacts gather in query, and every child has to
            // be visited, not just the first that touches.
            CollideEllipsoidNode(*child, query, matrix, inverse);
        }
    }
    if (node.collision.triangleCount > 0) {
        CollideEllipsoidMesh(query, matrix, node.collision);
    }
    return false;
}
