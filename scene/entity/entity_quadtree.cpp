/*
 * Files entities by bounding sphere in a tree of ground squares and walks it for drawing, segment
 * picks and collision. Insert widens the height range of the nodes it passes, so one box test can
 * skip a whole subtree. Configure has to run first to set the square sizes, and an entity's bounds
 * must be set before Insert, which does not refile an entity that moves later. Nodes refer to
 * entities they do not own, so the tree must be cleared when those go back to their pool.
 */
#include "scene/entity/entity_quadtree.h"

#include <algorithm>
#include <cmath>

#include "platform/math/vector.h"
#include "scene/entity/draw_list.h"
#include "scene/entity/entity.h"

using plat::math::Plane;
using plat::math::Vec3;

SEntityCullState g_EntityCull;

void ResetEntityCullState() {
    g_EntityCull = SEntityCullState{};
}

namespace {

// SphereInFrustum treats the positive side as outside. The result is a true distance only for a
// plane with a unit normal.
float SignedDistance(const Plane& p, const Vec3& c) {
    return p.a * c.x + p.b * c.y + p.c * c.z + p.d;
}

void WidenY(SEntityQuadNode* node, float low, float high) {
    node->box[1] = std::min(node->box[1], low);
    node->box[4] = std::max(node->box[4], high);
}

// Boxes that merely touch count as overlapping. A node whose height range is still inverted, 99999
// to -99999, overlaps no ordinary query, so an empty tree is skipped at its root.
bool Overlaps(const float (&a)[6], const float (&b)[6]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (a[axis] > b[axis + 3] || b[axis] > a[axis + 3]) {
            return false;
        }
    }
    return true;
}

// Taking the minimum and maximum per axis keeps the box valid whichever way the segment runs.
void SegmentBox(const Vec3& a, const Vec3& b, float (&box)[6]) {
    box[0] = std::min(a.x, b.x);
    box[1] = std::min(a.y, b.y);
    box[2] = std::min(a.z, b.z);
    box[3] = std::max(a.x, b.x);
    box[4] = std::max(a.y, b.y);
    box[5] = std::max(a.z, b.z);
}

}  // namespace

bool SphereInFrustum(SFrustumPlanes planes, const Vec3& centre, float radius) {
    for (const Plane& plane : planes) {
        if (SignedDistance(plane, centre) > radius) {
            return false;
        }
    }
    return true;
}

SEntityQuadTree::~SEntityQuadTree() {
    Clear();
}

void SEntityQuadTree::FreeNode(SEntityQuadNode* node) {
    if (node == nullptr) {
        return;
    }
    for (SEntityQuadNode*& child : node->children) {
        FreeNode(child);
        child = nullptr;
    }
    delete node;
}

// The root is a member and not a heap node, so its children are freed and its own list is emptied
// in place.
void SEntityQuadTree::Clear() {
    for (SEntityQuadNode*& child : root.children) {
        FreeNode(child);
        child = nullptr;
    }
    root.entities.Clear();
}

void SEntityQuadTree::Configure(float side) {
    // Existing children were sized for the former side, so they have to go before the sizes
    // change.
    Clear();
    root.centreX = root.centreZ = side / 2;
    root.box[0] = root.box[2] = -side / 2;
    root.box[3] = root.box[5] = 3 * side / 2;
    // The height range starts inverted so that the first WidenY replaces both ends.
    root.box[1] = 99999.0f;
    root.box[4] = -99999.0f;
    depthLimit = 4;
    rootHalfSize = side;
    for (int d = 0; d < kMaxDepths; ++d) {
        // For a side of 1024 the offsets are 256, 128, 64 and 32, and the half sizes 266, 138, 74
        // and 42. The remaining entries are zero.
        childOffset[d] = d <= 3 ? side / static_cast<float>(1 << (d + 2)) : 0;
        childHalfSize[d] = d <= 3 ? childOffset[d] + 10.0f : 0;
    }
}

void SEntityQuadTree::Insert(SEntity* entity, SEntityQuadNode* node, int depth) {
    const Vec3 c = entity->sphereCentre;
    const float r = entity->sphereRadius;
    // Entities reach at most the depth the offsets were set up for.
    while (depth + 1 < depthLimit && depth < kMaxDepths) {
        int quadrant;
        // Quadrants 2 and 3 lie on the high x side, and odd quadrants on the high z side; the
        // offsets below rely on this numbering. An entity exactly on a centre line goes to the low
        // side.
        if (node->centreX < c.x) {
            quadrant = node->centreZ < c.z ? 3 : 2;
        } else {
            quadrant = c.z <= node->centreZ ? 0 : 1;
        }
        SEntityQuadNode* child = node->children[quadrant];
        if (child != nullptr) {
            if (!(child->box[0] <= c.x - r && c.x + r <= child->box[3] &&
                  child->box[2] <= c.z - r && c.z + r <= child->box[5])) {
                break;
            }
        } else {
            // The fit is checked before the child is allocated, so no empty node is made. With
            // side 1024, the low x child of the root spans -10 to 522: an entity at x = 500 with
            // radius 20 ends at 520 and fits, while radius 30 reaches 530 and stays in the root.
            const float offset = childOffset[depth];
            const float half = childHalfSize[depth];
            const float cx = node->centreX + (quadrant >= 2 ? offset : -offset);
            const float cz = node->centreZ + ((quadrant & 1) != 0 ? offset : -offset);
            if (!(c.x - r >= cx - half && c.x + r <= cx + half && c.z - r >= cz - half &&
                  c.z + r <= cz + half)) {
                break;
            }
            child = new SEntityQuadNode;
            child->centreX = cx;
            child->centreZ = cz;
            child->box[0] = cx - half;
            child->box[2] = cz - half;
            child->box[3] = cx + half;
            child->box[5] = cz + half;
            node->children[quadrant] = child;
        }
        // Each node on the way down is widened, not just the last, because a query that misses a
        // parent's box never looks at its children.
        WidenY(node, c.y - r, c.y + r);
        node = child;
        ++depth;
    }
    WidenY(node, c.y - r, c.y + r);
    node->entities.PushBack(entity);
}

void SEntityQuadTree::CollectVisible(SEntityQuadNode* node, int state, SDrawList& list,
                                     SFrustumPlanes planes) {
    if (node == nullptr) {
        return;
    }
    if (state == 2) {
        Vec3 corners[8];
        MakeBoxCorners({node->box[0], node->box[1], node->box[2]},
                       {node->box[3], node->box[4], node->box[5]}, corners);
        // A result of 0 drops the whole subtree. A result of 1 is passed down, so the descendants
        // skip their box tests.
        const int r = BoxInFrustum(planes, corners);
        if (r == 0) {
            return;
        }
        state = r;
    }
    for (SEntityQuadNode* child : node->children) {
        if (child != nullptr) {
            CollectVisible(child, state, list, planes);
        }
    }
    if (state == 2) {
        CollectCrossingNode(node, list, planes);
    } else {
        CollectInsideNode(node, list, planes);
    }
}

// Gathers the subtree without any frustum test; the planes serve only to compute the distance each
// entity is listed with.
void SEntityQuadTree::CollectAll(SEntityQuadNode* node, SDrawList& list, SFrustumPlanes planes) {
    if (node == nullptr) {
        return;
    }
    for (SEntityQuadNode* child : node->children) {
        if (child != nullptr) {
            CollectAll(child, list, planes);
        }
    }
    CollectInsideNode(node, list, planes);
}

void SEntityQuadTree::CollectCrossingNode(SEntityQuadNode* node, SDrawList& list,
                                          SFrustumPlanes planes) {
    for (SEntity* e = node->entities.Begin(); e != nullptr; e = node->entities.Next()) {
        const bool inside = SphereInFrustum(planes, e->sphereCentre, e->sphereRadius);
        if (g_EntityCull.fadeMode == 0) {
            if (!inside) {
                continue;
            }
            // Without fading, an entity in view appears at full strength at once.
            e->fade = 1.0f;
            list.Insert(SignedDistance(planes[0], e->sphereCentre), e);
            continue;
        }
        // The fade below also moves on for entities out of view; inView then keeps them off the
        // list.
        e->inView = inside ? 1 : 0;
        const float dist = plat::math::Length(g_EntityCull.eye - e->position);
        // The switch point lies 50 units inside the cull distance, moved out by the entity's
        // radius. With distance 500 and radius 10, an entity nearer than 460 gains fadeStep on
        // each pass and one at 460 or beyond loses it, always held within 0 to 1.
        if (g_EntityCull.distance - 50.0f + e->sphereRadius > dist) {
            e->fade = std::min(1.0f, e->fade + g_EntityCull.fadeStep);
        } else {
            e->fade = std::max(0.0f, e->fade - g_EntityCull.fadeStep);
        }
        if (e->fade > 0 && e->inView == 1) {
            list.Insert(SignedDistance(planes[1], e->sphereCentre), e);
        }
    }
}

void SEntityQuadTree::CollectInsideNode(SEntityQuadNode* node, SDrawList& list,
                                        SFrustumPlanes planes) {
    for (SEntity* e = node->entities.Begin(); e != nullptr; e = node->entities.Next()) {
        list.Insert(SignedDistance(planes[0], e->sphereCentre), e);
    }
}

bool SEntityQuadTree::IntersectSegment(const Vec3& start, const Vec3& end, float& distance,
                                       Vec3& point, float limit) {
    // The large start value stands for no hit, and any result below 900000 counts as one. On a
    // miss distance keeps this value, so callers should go by the return value.
    distance = 999999.0f;
    float box[6];
    SegmentBox(start, end, box);
    IntersectSegmentNode(&root, start, end, box, distance, point, limit);
    return distance < 900000.0f;
}

void SEntityQuadTree::IntersectSegmentNode(SEntityQuadNode* node, const Vec3& start,
                                           const Vec3& end, const float (&queryBox)[6],
                                           float& distance, Vec3& point, float limit) {
    if (node == nullptr || !Overlaps(node->box, queryBox)) {
        return;
    }
    for (SEntityQuadNode* child : node->children) {
        IntersectSegmentNode(child, start, end, queryBox, distance, point, limit);
    }
    for (SEntity* e = node->entities.Begin(); e != nullptr; e = node->entities.Next()) {
        // The return value can be ignored: distance carries the nearest hit so far from entity to
        // entity, across all nodes.
        e->IntersectRay(start, end, distance, point, limit);
    }
}

bool SEntityQuadTree::CollideEllipsoid(SCollisionQuery& query) {
    float box[6];
    SegmentBox(query.worldPosition, query.worldPosition + query.worldVelocity, box);
    CollideEllipsoidNode(&root, query, box);
    return false;
}

void SEntityQuadTree::CollideEllipsoidNode(SEntityQuadNode* node, SCollisionQuery& query,
                                           const float (&queryBox)[6]) {
    if (node == nullptr || !Overlaps(node->box, queryBox)) {
        return;
    }
    for (SEntityQuadNode* child : node->children) {
        CollideEllipsoidNode(child, query, queryBox);
    }
    for (SEntity* e = node->entities.Begin(); e != nullptr; e = node->entities.Next()) {
        // A true answer ends only this node's list; the walk of the other nodes goes on.
        if (e->CollideEllipsoid(query)) {
            break;
        }
    }
}
