#pragma once
// The scene engine's geometric predicates behind culling, picking and collision: free
// functions over points, planes, rays, segments, box corners and triangle meshes. They keep no
// state and allocate nothing. Arithmetic is in floats; the thresholds are the exact values the
// comparisons use.
//
// Degenerate input (a zero-length direction, segment or velocity, a triangle without area)
// gives no hit and never writes a NaN into a result or a query. Triangles whose indices fall
// outside a mesh's positions are skipped.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/types.h"

// A triangle mesh for picking and collision: triangle k is positions[indices[3k..3k+2]].
struct SCollisionMesh {
    std::vector<plat::math::Vec3> positions;
    std::vector<uint32_t> indices;  // 32-bit: a dungeon node may hold more than 65536 positions
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t indexCount = 0;
};

// A ray; t counts in units of the direction's length.
struct SRay {
    plat::math::Vec3 origin;
    plat::math::Vec3 direction;
};

// The state of one ellipsoid sweep of the world's collide-and-slide. The caller fills it; the
// collision tests read radii, velocity, normalised velocity and base point, and update found,
// nearest distance and contact point.
struct SCollisionQuery {
    plat::math::Vec3 sweepVelocity;
    plat::math::Vec3 sweepPosition;
    plat::math::Vec3 worldVelocity;
    plat::math::Vec3 worldPosition;
    plat::math::Vec3 radii;
    plat::math::Vec3 requestedVelocity;
    plat::math::Vec3 requestedPosition;
    plat::math::Vec3 velocity;            // ellipsoid space
    plat::math::Vec3 normalizedVelocity;  // velocity / |velocity|
    plat::math::Vec3 basePoint;           // ellipsoid-space sphere centre at the start
    uint8_t found = 0;
    double nearestDistance = 0;
    plat::math::Vec3 contactPoint;
};

using SBoxCorners = std::span<const plat::math::Vec3, 8>;
using SFrustumPlanes = std::span<const plat::math::Plane, 6>;

// Box corners for min and max: 0 (min x, min y, min z), 1 (min x, max y, min z),
// 2 (max x, max y, min z), 3 (max x, min y, min z), 4 (max x, max y, max z),
// 5 (min x, max y, max z), 6 (min x, min y, max z), 7 (max x, min y, max z).
void MakeBoxCorners(const plat::math::Vec3& min, const plat::math::Vec3& max,
                    plat::math::Vec3 (&out)[8]);

// 2 all corners outside, 1 all inside, 0 straddling; corners within 0.001 of the plane count
// for neither side.
int ClassifyCornersToPlane(const plat::math::Plane& plane, SBoxCorners corners);
// 0 outside, 1 inside, 2 crossing a plane (touching counts as crossing).
int BoxInFrustum(SFrustumPlanes planes, SBoxCorners corners);

// One-sided ray against triangle: only triangles whose corners run one way as seen along the
// ray are hit. t is the distance |t|: a triangle behind the origin counts as a hit.
bool IntersectRayTriangle(const plat::math::Vec3& p0, const plat::math::Vec3& p1,
                          const plat::math::Vec3& p2, const SRay& ray, float& t, float& u,
                          float& v);
// Whether the ray meets one of the twelve triangles of a box given by its corners.
bool RayHitsCornerBox(const SRay& ray, SBoxCorners corners);
// Whether the ray meets any triangle of the mesh.
bool RayHitsMesh(const SCollisionMesh& mesh, const SRay& ray);
// The nearest hit; false when none lies nearer than 900000.
bool IntersectRayMesh(const SCollisionMesh& mesh, const SRay& ray, float& distance);
// Two-sided nearest hit on the segment from start to end, nearer than |best|. On a hit, best
// and point receive it; otherwise both stay.
bool IntersectSegmentMesh(const plat::math::Vec3& start, const plat::math::Vec3& end,
                          const SCollisionMesh& mesh, float& best, plat::math::Vec3& point);

// For a point already in the triangle's plane.
bool PointInTriangle(const plat::math::Vec3& p, const plat::math::Vec3& a,
                     const plat::math::Vec3& b, const plat::math::Vec3& c);
// The lowest root of a*x^2 + b*x + c strictly between 0 and limit.
bool GetLowestRoot(float a, float b, float c, float limit, float& root);

// The query's unit sphere swept along its velocity against one triangle (ellipsoid space);
// records the contact when it is nearer than the query's.
void CollideEllipsoidTriangle(SCollisionQuery& query, const plat::math::Vec3& p1,
                              const plat::math::Vec3& p2, const plat::math::Vec3& p3);
// Every triangle of the mesh, placed by the matrix and scaled into the query's ellipsoid space.
void CollideEllipsoidMesh(SCollisionQuery& query, const plat::math::Matrix& placement,
                          const SCollisionMesh& mesh);

// Inside when the angles the corners span around the point add up to 2 pi (within 0.005).
bool PointInTriangleByAngles(const plat::math::Vec3& p, const plat::math::Vec3& a,
                             const plat::math::Vec3& b, const plat::math::Vec3& c);
plat::math::Vec3 ClosestPointOnSegment(const plat::math::Vec3& a, const plat::math::Vec3& p,
                                       const plat::math::Vec3& b);
// Whether the segment from start to end comes within radius of the centre: the point of the
// segment nearest the centre (clamped to its ends) lies no farther than radius. A segment of no
// length is its start point. Lying exactly at radius counts as reaching.
bool SegmentReachesSphere(const plat::math::Vec3& start, const plat::math::Vec3& end,
                          const plat::math::Vec3& centre, float radius);
plat::math::Vec3 ClosestPointOnTriangleEdges(const plat::math::Vec3& a, const plat::math::Vec3& b,
                                             const plat::math::Vec3& c, const plat::math::Vec3& p);

// A sphere of radius 0.3 moved by delta against a triangle that is not a wall (|normal.y| >
// 0.09); t is the distance along the move.
bool SweepSphereTriangle(const plat::math::Vec3& p0, const plat::math::Vec3& p1,
                         const plat::math::Vec3& p2, const plat::math::Vec3& start,
                         const plat::math::Vec3& delta, float& t);
// The nearest such hit over a mesh; push is n * (n . delta - n . P0) for the unit normal n and
// first corner P0 of the triangle hit.
bool SweepSphereMesh(const plat::math::Vec3& start, const plat::math::Vec3& delta,
                     const SCollisionMesh& mesh, float& distance, plat::math::Vec3& push);

// Inverts a rigid or scaled placement in place. A projective matrix, or one whose 3 x 3 block
// is singular, is left as it is.
void AffineInverse(plat::math::Matrix& m);
