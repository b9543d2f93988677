/*
 * Tests rays, segments, moving ellipsoids and moving spheres against triangle meshes, sorts boxes
 * against frustum planes, and inverts affine matrices. The mesh tests share one walk,
 * ForEachTriangle, which hands each usable triangle to a per-triangle test and lets the caller
 * keep the nearest hit. Results go to reference parameters, which the mesh tests leave alone on a
 * miss. The segment test and the ellipsoid test also read the best hit so far from those
 * parameters, so one search can run over several meshes. Degenerate triangles and motions without
 * length are turned away before anything divides by them.
 */
#include "scene/core/geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/math/vector.h"

using plat::math::Matrix;
using plat::math::Plane;
using plat::math::Vec3;

namespace {

// Inline vector arithmetic: these run per triangle in picking and collision loops.
inline float VDot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 VCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float VLengthSq(const Vec3& v) {
    return VDot(v, v);
}
inline float VLength(const Vec3& v) {
    return std::sqrt(VDot(v, v));
}
// A zero vector stays zero.
inline Vec3 VNormalize(const Vec3& v) {
    const float length = VLength(v);
    return length > 0.0f ? v * (1.0f / length) : Vec3{};
}

constexpr float kCornerBand = 0.001f;
constexpr float kMinDeterminant = 0.0001f;
constexpr float kNoHit = 999999.0f;
// Lies below kNoHit, so a search that found nothing fails the same comparison as a hit too far
// away to count.
constexpr float kHitLimit = 900000.0f;
constexpr float kSweepRadius = 0.3f;

// Calls f(k, p0, p1, p2) for each triangle of the mesh whose indices are in range.
template <typename F>
void ForEachTriangle(const SCollisionMesh& mesh, F&& f) {
    // Bounded by both the stated count and the indices really stored: 11 indices hold 3 whole
    // triangles, and the 2 left over are ignored. A count of zero or less visits nothing.
    const size_t stored = mesh.indices.size() / 3;
    const size_t count =
        mesh.triangleCount > 0 ? std::min(static_cast<size_t>(mesh.triangleCount), stored) : 0;
    const size_t vertices = mesh.positions.size();
    const uint32_t* idx = mesh.indices.data();
    const Vec3* pos = mesh.positions.data();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i0 = idx[3 * k], i1 = idx[3 * k + 1], i2 = idx[3 * k + 2];
        if (i0 >= vertices || i1 >= vertices || i2 >= vertices) {
            continue;
        }
        // The callback returns false to end the walk early and true to go on.
        if (!f(k, pos[i0], pos[i1], pos[i2])) {
            return;
        }
    }
}

// Unlike f < 0, this is also true for negative zero, and it reads the sign of a NaN.
bool SignBit(float f) {
    return (std::bit_cast<uint32_t>(f) & 0x80000000u) != 0;
}

// Steps 1 to 4 of the one-sided test: det, u and v before the divide. Every quantity is
// formed and the tests are combined without branches: in a mesh most triangles fail one of
// them, and unpredictable branches would cost more than the arithmetic they skip.
inline bool RayTriangleUnscaled(const Vec3& p0, const Vec3& p1, const Vec3& p2, const SRay& ray,
                                float& det, float& u, float& v, Vec3& e2, Vec3& q) {
    const Vec3 e1 = p1 - p0;
    e2 = p2 - p0;
    const Vec3 p = VCross(ray.direction, e2);
    // Positive only when the ray runs against the normal e1 x e2, so back faces and nearly
    // parallel triangles fail. For (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, 5) along
    // (0, 0, -1), det is 1 and u and v are both 0.25.
    det = VDot(e1, p);
    const Vec3 s = ray.origin - p0;
    u = VDot(s, p);
    q = VCross(s, e1);
    v = VDot(ray.direction, q);
    // Written as acceptance tests so that a NaN anywhere counts as a miss.
    return (det >= kMinDeterminant) & (u >= 0.0f) & (u <= det) & (v >= 0.0f) & (u + v <= det);
}

// Indices into the corner order of MakeBoxCorners. The winding gives each triangle an outward
// normal, which the one-sided ray test depends on; swapping two indices would make that face
// invisible from outside.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7},
                                      {5, 1, 0}, {5, 0, 6}, {3, 2, 4}, {3, 4, 7},
                                      {1, 5, 4}, {1, 4, 2}, {0, 3, 7}, {0, 7, 6}};

}  // namespace

// The order is fixed by kBoxTriangles: corners 0 to 3 go round the low z face, and 4 to 7 cover
// the high z face starting from the maximum corner.
void MakeBoxCorners(const Vec3& mn, const Vec3& mx, Vec3 (&out)[8]) {
    out[0] = {mn.x, mn.y, mn.z};
    out[1] = {mn.x, mx.y, mn.z};
    out[2] = {mx.x, mx.y, mn.z};
    out[3] = {mx.x, mn.y, mn.z};
    out[4] = {mx.x, mx.y, mx.z};
    out[5] = {mn.x, mx.y, mx.z};
    out[6] = {mn.x, mn.y, mx.z};
    out[7] = {mx.x, mn.y, mx.z};
}

// Gives 2 when the box is on the positive side, 1 when it is on the negative side and 0 when it
// straddles the plane. Corners within the band vote for neither side, so a box at -0.5 that
// touches the plane at 0.0005 is still 1, and a box wholly inside the band is 0.
int ClassifyCornersToPlane(const Plane& plane, SBoxCorners corners) {
    bool inside = false, outside = false;
    for (const Vec3& p : corners) {
        const float s = plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
        if (s < -kCornerBand) {
            inside = true;
        } else if (s > kCornerBand) {
            outside = true;
        }
    }
    if (outside && !inside) {
        return 2;
    }
    return inside && !outside ? 1 : 0;
}

// Gives 0 for outside, 1 for wholly inside and 2 for crossing. One plane with the whole box on its
// positive side settles it. A box past a frustum corner, but not wholly outside one single plane,
// still gives 2, so 2 means it may be visible.
int BoxInFrustum(SFrustumPlanes planes, SBoxCorners corners) {
    bool crossing = false;
    for (const Plane& plane : planes) {
        const int r = ClassifyCornersToPlane(plane, corners);
        if (r == 2) {
            return 0;
        }
        crossing = crossing || r == 0;
    }
    return crossing ? 2 : 1;
}

bool IntersectRayTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const SRay& ray, float& t,
                          float& u, float& v) {
    float det, uu, vv;
    Vec3 e2, q;
    if (!RayTriangleUnscaled(p0, p1, p2, ray, det, uu, vv, e2, q)) {
        return false;
    }
    // Acceptance guarantees det is at least kMinDeterminant, so these divides cannot be by zero.
    // They turn the scaled u and v into fractions from 0 to 1.
    t = std::fabs(VDot(e2, q) / det);
    u = uu / det;
    v = vv / det;
    return true;
}

bool RayHitsCornerBox(const SRay& ray, SBoxCorners corners) {
    // Any one triangle decides the answer, so no distance is worked out and the loop stops at the
    // first.
    for (const auto& tri : kBoxTriangles) {
        float det, u, v;
        Vec3 e2, q;
        if (RayTriangleUnscaled(corners[tri[0]], corners[tri[1]], corners[tri[2]], ray, det, u, v,
                                e2, q)) {
            return true;
        }
    }
    return false;
}

bool RayHitsMesh(const SCollisionMesh& mesh, const SRay& ray) {
    bool hit = false;
    ForEachTriangle(mesh, [&](size_t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        float t, u, v;
        hit = IntersectRayTriangle(p0, p1, p2, ray, t, u, v);
        // Stops the walk at the first hit, which also keeps a later miss from overwriting it.
        return !hit;
    });
    return hit;
}

bool IntersectRayMesh(const SCollisionMesh& mesh, const SRay& ray, float& distance) {
    float best = kNoHit;
    ForEachTriangle(mesh, [&](size_t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        float t, u, v;
        if (IntersectRayTriangle(p0, p1, p2, ray, t, u, v) && t < best) {
            best = t;
        }
        return true;
    });
    if (best < kHitLimit) {
        distance = best;
        return true;
    }
    return false;
}

bool IntersectSegmentMesh(const Vec3& start, const Vec3& end, const SCollisionMesh& mesh,
                          float& best, Vec3& point) {
    const float length = VLength(end - start);
    // Written negated so that a NaN length is rejected along with zero.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    const Vec3 d = (end - start) * (1.0f / length);
    bool found = false;
    ForEachTriangle(mesh, [&](size_t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        const Vec3 n = VNormalize(VCross(p1 - p0, p2 - p0));
        if (VLengthSq(n) == 0.0f) {
            return true;  // no area, no plane
        }
        const float c = VDot(n, d);
        // With a unit direction, t is a distance along the segment: from z = 5 straight down to a
        // plane at z = 0, c is -1 and t is 5. A parallel segment gets -1, which the t > 0 test
        // below refuses. The sign of c is not tested, so both faces count.
        const float t = c != 0.0f ? -(VDot(n, start) - VDot(n, p0)) / c : -1.0f;
        const Vec3 h = start + d * t;
        // The incoming best takes part, so the caller must set it to a limit before the first
        // mesh; later meshes then replace it only with a nearer hit.
        if (PointInTriangle(h, p0, p2, p1) && t > 0.0f && t <= length &&
            std::fabs(best) > std::fabs(t)) {
            best = t;
            point = h;
            found = true;
        }
        return true;
    });
    return found;
}

bool PointInTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 e10 = b - a;
    const Vec3 e20 = c - a;
    const float aa = VDot(e10, e10);
    const float bb = VDot(e10, e20);
    const float cc = VDot(e20, e20);
    const Vec3 vp = p - a;
    const float dd = VDot(vp, e10);
    const float ee = VDot(vp, e20);
    // x and y are the point's weights along the two edges, both scaled by aa * cc - bb * bb to
    // avoid a divide. For a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,1,0), x and y are 64
    // and z is 128 - 256 = -128, so p is inside. A point on the edge from b to c gives z = 0 and
    // is outside. Any offset along the normal is ignored, so p should already lie in the plane.
    const float x = dd * cc - ee * bb;
    const float y = ee * aa - dd * bb;
    const float z = x + y - (aa * cc - bb * bb);
    return SignBit(z) && !SignBit(x) && !SignBit(y);
}

// Gives the smallest root strictly between 0 and limit, leaving root alone if there is none.
// Callers pass their best time so far as the limit, so only an earlier contact gets through.
bool GetLowestRoot(float a, float b, float c, float limit, float& root) {
    // Without a quadratic term there is no parabola to solve; the callers' other tests cover
    // those cases.
    if (a == 0.0f) {
        return false;
    }
    const float disc = b * b - 4.0f * a * c;
    if (!(disc >= 0.0f)) {
        return false;
    }
    const float s = std::sqrt(disc);
    float r1 = (-b - s) / (2.0f * a);
    float r2 = (-b + s) / (2.0f * a);
    // A negative a reverses the order: -1, 3, -2 gives r1 = 2 and r2 = 1 before the swap. The edge
    // test passes such values.
    if (r1 > r2) {
        std::swap(r1, r2);
    }
    if (r1 > 0.0f && r1 < limit) {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < limit) {
        root = r2;
        return true;
    }
    return false;
}

// Works in a space where the ellipsoid is a sphere of radius 1, which is where each 1.0 below
// comes from. Time t runs from 0 to 1 over the whole velocity.
void CollideEllipsoidTriangle(SCollisionQuery& q, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const float speedSq = VLengthSq(q.velocity);
    if (!(speedSq > 0.0f) || !std::isfinite(speedSq)) {
        return;  // nothing moves
    }
    const Vec3 n = VNormalize(VCross(p2 - p1, p3 - p1));
    if (VLengthSq(n) == 0.0f) {
        return;  // a triangle without area has no plane
    }
    const float k = -VDot(n, p1);
    // The sphere is moving away from the front face, so this side cannot stop it.
    if (VDot(n, q.normalizedVelocity) > 0.0f) {
        return;
    }
    const float dist = VDot(n, q.basePoint) + k;
    const float nv = VDot(n, q.velocity);
    bool embedded = false;
    float t0 = 0.0f;
    if (nv != 0.0f) {
        // The times at which the centre is 1 behind and 1 in front of the plane. With dist 3 and
        // nv -4 they are 1 and 0.5, swapped to 0.5 and 1: the sphere touches the plane between
        // them.
        t0 = (-1.0f - dist) / nv;
        float t1 = (1.0f - dist) / nv;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > 1.0f || t1 < 0.0f) {
            return;
        }
        t0 = std::clamp(t0, 0.0f, 1.0f);
    } else {
        // Moving parallel to the plane, the sphere either stays out of reach or cuts it all the
        // way. In the second case there is no first touch of the face, and only corners and edges
        // are tried.
        if (std::fabs(dist) >= 1.0f) {
            return;
        }
        embedded = true;
    }

    float t = 1.0f;
    bool found = false;
    Vec3 contact;
    if (!embedded) {
        // The point of the sphere that faces the plane, at the moment of touching. If it lies in
        // the triangle, no corner or edge can be touched earlier, so those tests are skipped.
        const Vec3 planePoint = q.basePoint - n + q.velocity * t0;
        if (PointInTriangle(planePoint, p1, p3, p2)) {
            found = true;
            t = t0;
            contact = planePoint;
        }
    }
    if (!found) {
        const Vec3& base = q.basePoint;
        const Vec3& vel = q.velocity;
        for (const Vec3* p : {&p1, &p2, &p3}) {
            // Solves for the time when the centre is exactly 1 away from the corner. Each success
            // lowers t, which limits the next corners and edges.
            const float b = 2.0f * VDot(vel, base - *p);
            const float c = VLengthSq(*p - base) - 1.0f;
            float r;
            if (GetLowestRoot(speedSq, b, c, t, r)) {
                t = r;
                found = true;
                contact = *p;
            }
        }
        const Vec3* edges[3][2] = {{&p1, &p2}, {&p2, &p3}, {&p3, &p1}};
        for (const auto& e : edges) {
            const Vec3 edge = *e[1] - *e[0];
            const Vec3 bv = *e[0] - base;
            const float edgeSq = VLengthSq(edge);
            if (edgeSq == 0.0f) {
                continue;
            }
            const float ev = VDot(edge, vel);
            const float eb = VDot(edge, bv);
            // Solves for the time when the centre is 1 away from the edge's infinite line. For an
            // edge from (0,0,0) to (2,0,0), base (1,3,0) and velocity (0,-4,0), a, b and c are
            // -64, 96 and -32, giving r = 0.5. Motion along the edge makes a zero, and the corners
            // cover that case.
            const float a = edgeSq * -speedSq + ev * ev;
            const float b = edgeSq * (2.0f * VDot(vel, bv)) - 2.0f * ev * eb;
            const float c = edgeSq * (1.0f - VLengthSq(bv)) + eb * eb;
            float r;
            if (GetLowestRoot(a, b, c, t, r)) {
                // Where on the edge the contact falls, 0 at its start and 1 at its end. Outside
                // that range the line was touched beyond the edge itself; the example gives 2 / 4
                // = 0.5.
                const float f = (ev * r - eb) / edgeSq;
                if (f >= 0.0f && f <= 1.0f) {
                    t = r;
                    found = true;
                    contact = *e[0] + edge * f;
                }
            }
        }
    }
    if (!found) {
        return;
    }
    const float distance = t * std::sqrt(speedSq);
    if (!std::isfinite(distance)) {
        return;
    }
    // The query carries the nearest contact across triangles and meshes, and a tie keeps the
    // earlier one. Nothing here clears found, so a query for a new motion must start with it at 0.
    if (q.found && !(q.nearestDistance > distance)) {
        return;
    }
    q.nearestDistance = distance;
    q.contactPoint = contact;
    q.found = 1;
}

void CollideEllipsoidMesh(SCollisionQuery& q, const Matrix& placement, const SCollisionMesh& mesh) {
    if (q.radii.x == 0.0f || q.radii.y == 0.0f || q.radii.z == 0.0f) {
        return;  // no ellipsoid space to scale into
    }
    // Places the corner first and then divides by the radii: a placed x of 6 with a radius of 2
    // becomes 3. The query's position and velocity must already be in this scaled space.
    const auto toEllipsoid = [&](const Vec3& p) {
        const Vec3 w = plat::math::TransformCoord(p, placement);
        return Vec3{w.x / q.radii.x, w.y / q.radii.y, w.z / q.radii.z};
    };
    ForEachTriangle(mesh, [&](size_t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        CollideEllipsoidTriangle(q, toEllipsoid(p0), toEllipsoid(p1), toEllipsoid(p2));
        return true;
    });
}

bool PointInTriangleByAngles(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const auto angle = [&](const Vec3& first, const Vec3& second) {
        return std::acos(VDot(VNormalize(first - p), VNormalize(second - p)));
    };
    // Seen from inside the triangle, the corners span a full turn, 2 pi; from outside in the same
    // plane they span less. Rounding can push a dot product past 1 and make acos give NaN, which
    // the finite check turns into a miss.
    const float sum = angle(a, b) + angle(b, c) + angle(c, a);
    return std::isfinite(sum) && std::fabs(static_cast<double>(sum) - 6.2831854820251465) <= 0.005;
}

// The point to project is the middle argument. A segment without length gives d = 0 and s = 0, and
// so returns a.
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& p, const Vec3& b) {
    const Vec3 d = VNormalize(b - a);
    const float length = VLength(b - a);
    const float s = VDot(p - a, d);
    if (s < 0.0f) {
        return a;
    }
    if (length < s) {
        return b;
    }
    return a + d * s;
}

bool SegmentReachesSphere(const Vec3& start, const Vec3& end, const Vec3& centre, float radius) {
    const Vec3 d = end - start;
    const float lengthSq = VLengthSq(d);
    Vec3 nearest = start;
    if (lengthSq > 0.0f) {
        // The clamp keeps the nearest point on the segment. From (0,0,0) to (10,0,0) with the
        // centre at (4,3,0), s is 0.4 and the distance 3, so a radius of 3 just reaches. A segment
        // without length tests its start alone.
        const float s = std::clamp(VDot(centre - start, d) / lengthSq, 0.0f, 1.0f);
        nearest = start + d * s;
    }
    // Written so that a NaN anywhere reaches nothing.
    return VLength(centre - nearest) <= radius;
}

Vec3 ClosestPointOnTriangleEdges(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p) {
    const Vec3 candidates[3] = {ClosestPointOnSegment(a, p, b), ClosestPointOnSegment(b, p, c),
                                ClosestPointOnSegment(c, p, a)};
    Vec3 best = candidates[0];
    float bestDistance = VLength(p - best);
    // Strictly nearer wins, so a tie keeps the earlier edge.
    for (int i = 1; i < 3; ++i) {
        const float d = VLength(p - candidates[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidates[i];
        }
    }
    return best;
}

bool SweepSphereTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& start,
                         const Vec3& delta, float& t) {
    const Vec3 n = VNormalize(VCross(p1 - p0, p2 - p0));
    if (std::fabs(n.y) <= 0.09f) {
        return false;  // walls, and triangles without area
    }
    const float length = VLength(delta);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    const Vec3 d = delta * (1.0f / length);
    // The sphere's surface point on the side opposite the normal; this point is swept instead of
    // the centre.
    const Vec3 c = start - n * kSweepRadius;
    // Positive when that point is already behind the plane. Over a floor at y = 0, a start at y =
    // 1 gives -0.7 and takes the first branch, where moving straight down gives hitT = 0.7. A
    // start at y = 0.2 gives 0.1 and takes the second, where hitT is the depth along the normal.
    const float e = VDot(p0 - c, n);
    float hitT;
    Vec3 h;
    if (e <= 0.001f) {
        const float cn = VDot(d, n);
        hitT = cn != 0.0f ? -(VDot(n, c) - VDot(n, p0)) / cn : -1.0f;
        h = c + d * hitT;
    } else {
        // The sphere already reaches through the plane: back along the normal.
        const float nn = VDot(n, n);
        hitT = nn != 0.0f ? -(VDot(n, c) - VDot(n, p0)) / nn : -1.0f;
        h = c + n * hitT;
    }
    if (!(hitT > 0.0f)) {
        return false;
    }
    if (PointInTriangleByAngles(h, p0, p1, p2)) {
        if (hitT <= length) {
            t = hitT;
            return true;
        }
        return false;
    }
    // The plane was met outside the triangle, but the sphere can still catch the rim if an edge is
    // closer than its radius.
    const Vec3 edge = ClosestPointOnTriangleEdges(p0, p1, p2, h);
    if (hitT <= length && VLength(h - edge) < kSweepRadius) {
        t = hitT;
        return true;
    }
    return false;
}

bool SweepSphereMesh(const Vec3& start, const Vec3& delta, const SCollisionMesh& mesh,
                     float& distance, Vec3& push) {
    float best = kNoHit;
    Vec3 bestP0, bestNormal;
    ForEachTriangle(mesh, [&](size_t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        float t;
        if (SweepSphereTriangle(p0, p1, p2, start, delta, t) && t < best) {
            best = t;
            // The triangle test does not hand back its normal, so the winner's corner and normal
            // are kept with its distance.
            bestP0 = p0;
            bestNormal = VNormalize(VCross(p1 - p0, p2 - p0));
        }
        return true;
    });
    if (best >= kHitLimit) {
        return false;
    }
    distance = best;
    push = bestNormal * (VDot(bestNormal, delta) - VDot(bestNormal, bestP0));
    return true;
}

// Inverts in place, for matrices whose last column is 0, 0, 0, 1 within 0.001 and whose
// translation is in the last row. Any other matrix is returned unchanged, with no sign to the
// caller.
void AffineInverse(Matrix& m) {
    if (std::fabs(m.m[3][3] - 1.0f) > 0.001f || std::fabs(m.m[0][3]) > 0.001f ||
        std::fabs(m.m[1][3]) > 0.001f || std::fabs(m.m[2][3]) > 0.001f) {
        return;
    }
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = m.m[i][j];
        }
    }
    // Cofactors of the first row, used for the determinant and again as the first column of the
    // inverse. Doubles limit the rounding loss in these differences of products.
    const double c00 = r[1][1] * r[2][2] - r[1][2] * r[2][1];
    const double c01 = r[1][2] * r[2][0] - r[1][0] * r[2][2];
    const double c02 = r[1][0] * r[2][1] - r[1][1] * r[2][0];
    const double det = r[0][0] * c00 + r[0][1] * c01 + r[0][2] * c02;
    if (det == 0.0 || !std::isfinite(det)) {
        return;  // no inverse: the caller keeps working with the matrix itself
    }
    double inv[3][3];
    inv[0][0] = c00 / det;
    inv[1][0] = c01 / det;
    inv[2][0] = c02 / det;
    inv[0][1] = (r[0][2] * r[2][1] - r[0][1] * r[2][2]) / det;
    inv[1][1] = (r[0][0] * r[2][2] - r[0][2] * r[2][0]) / det;
    inv[2][1] = (r[0][1] * r[2][0] - r[0][0] * r[2][1]) / det;
    inv[0][2] = (r[0][1] * r[1][2] - r[0][2] * r[1][1]) / det;
    inv[1][2] = (r[0][2] * r[1][0] - r[0][0] * r[1][2]) / det;
    inv[2][2] = (r[0][0] * r[1][1] - r[0][1] * r[1][0]) / det;
    // Copied out because the loop overwrites the translation row while later columns still need
    // it. The new translation is the old one, negated, through the inverse: a scale of 2 with x
    // translation 6 becomes 0.5 and -3.
    const double t[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
    for (int j = 0; j < 3; ++j) {
        double v = 0;
        for (int i = 0; i < 3; ++i) {
            m.m[i][j] = static_cast<float>(inv[i][j]);
            v += t[i] * inv[i][j];
        }
        m.m[3][j] = static_cast<float>(-v);
        m.m[j][3] = 0.0f;
    }
    m.m[3][3] = 1.0f;
}
