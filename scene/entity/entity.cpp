/*
 * Turns an entity's placement into a world matrix and world bounds, and builds the drawing and hit
 * tests of static models on them. Most tests reject by sphere or corner box, carry the query into
 * model space with the inverse matrix, run it on the shared collision mesh and carry the result
 * back. The matrix is rebuilt on demand while the sphere and corners are stored, so UpdateBounds
 * must follow a change of placement or model before the next test.
 */
#include "scene/entity/entity.h"

#include <cmath>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/static_model.h"
#include "scene/render/frame_helpers.h"
#include "scene/render/render_context.h"

using plat::math::Matrix;
using plat::math::Vec3;

SEntity::~SEntity() = default;
void SEntity::Update(int32_t) {}
void SEntity::Render() {}
void SEntity::RenderShader() {}
void SEntity::Reserved(int32_t, int32_t) {}
bool SEntity::CollideEllipsoid(SCollisionQuery&) {
    return false;
}
bool SEntity::IntersectSegment(const Vec3&, const Vec3&, float&, Vec3&) {
    return false;
}
bool SEntity::IntersectRay(const Vec3&, const Vec3&, float&, Vec3&, float) {
    return false;
}
bool SEntity::HitRay(const SRay& ray) {
    return RayHitsCornerBox(ray, corners);
}

Matrix PlacementFrame(const Vec3& position, const Vec3& facing, const Vec3& up) {
    const Vec3 side = plat::math::Cross(up, facing);
    // A NaN or infinite component makes the squared length non-finite, so one check per vector
    // covers all three components. Components so large that their squares overflow are refused as
    // well.
    const bool finite =
        std::isfinite(plat::math::LengthSq(facing)) && std::isfinite(plat::math::LengthSq(up));
    // A zero side means that up is zero or parallel to facing. With both at (0, 1, 0) the cross
    // product vanishes, and the entity keeps its position but gets no rotation.
    if (!finite || plat::math::LengthSq(facing) == 0 || plat::math::LengthSq(side) == 0) {
        return plat::math::MatrixTranslation(position.x, position.y, position.z);
    }
    Matrix out;
    // The frame builder takes a point to look at, so the facing direction is added to the
    // position.
    BuildLookAtFrame(position + facing, out, position, up);
    return out;
}

Matrix SEntity::PlacementMatrix() const {
    return PlacementFrame(position, facing, up);
}

void SEntity::SetBounds(const Matrix& world, const Vec3& modelCentre, float modelRadius,
                        const float box[6]) {
    sphereCentre = plat::math::TransformCoord(modelCentre, world);
    // The radius is copied unscaled, which relies on the world matrix being rigid.
    sphereRadius = modelRadius;
    Vec3 local[8];
    BoxCornersOf(box, local);
    for (int i = 0; i < 8; ++i) {
        // The corners turn with the model, so they describe an oriented box, not one aligned to
        // the world axes.
        corners[i] = plat::math::TransformCoord(local[i], world);
    }
}

bool HitRayOnMesh(const SRay& ray, const Vec3 (&corners)[8], const Matrix& world,
                  const SCollisionMesh& mesh) {
    if (!RayHitsCornerBox(ray, corners)) {
        return false;
    }
    Matrix inverse = world;
    AffineInverse(inverse);
    const Vec3 a = plat::math::TransformCoord(ray.origin, inverse);
    const Vec3 b = plat::math::TransformCoord(ray.origin + ray.direction, inverse);
    return RayHitsMesh(mesh, SRay{a, plat::math::Normalize(b - a)});
}

bool IntersectRayOnMesh(const Vec3& start, const Vec3& end, const Vec3 (&corners)[8],
                        const Matrix& world, const SCollisionMesh& mesh, float& distance,
                        Vec3& point) {
    if (!RayHitsCornerBox(SRay{start, plat::math::Normalize(end - start)}, corners)) {
        return false;
    }
    if (mesh.triangleCount <= 0) {
        return false;
    }
    // AffineInverse overwrites its argument, so it gets a copy; world itself is needed again to
    // carry the hit point back.
    Matrix inverse = world;
    AffineInverse(inverse);
    const Vec3 a = plat::math::TransformCoord(start, inverse);
    const Vec3 b = plat::math::TransformCoord(end, inverse);
    // The mesh test writes to a local point, so the caller's world-space point is never left
    // holding model-space coordinates and stays as it was on a miss.
    Vec3 local = point;
    if (!IntersectSegmentMesh(a, b, mesh, distance, local)) {
        return false;
    }
    point = plat::math::TransformCoord(local, world);
    return true;
}

// ---- SEntStatic ----------------------------------------------------------------------------

void SEntStatic::UpdateBounds() {
    if (model != nullptr) {
        SetBounds(PlacementMatrix(), model->sphereCentre, model->sphereRadius, model->box);
    }
}

void SEntStatic::Render() {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    // The world transform is device state shared by all drawing, so it must be set before the
    // parts are drawn.
    device->SetTransform(plat::gfx::TransformType::World, PlacementMatrix());
    DrawPartsTextured(model->parts);
}

void SEntStatic::RenderShader() {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    device->SetTransform(plat::gfx::TransformType::World, PlacementMatrix());
    for (const SMeshPart& part : model->parts) {
        part.DrawShader();
    }
}

void SEntStatic::RenderPass(IObjectShaderMgr& shader) {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    device->SetTransform(plat::gfx::TransformType::World, PlacementMatrix());
    for (const SMeshPart& part : model->parts) {
        part.DrawPass(shader);
    }
}

bool SEntStatic::HitRay(const SRay& ray) {
    return model != nullptr && HitRayOnMesh(ray, corners, PlacementMatrix(), model->collision);
}

bool SEntStatic::IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                              float) {
    if (model == nullptr) {
        return false;
    }
    // The segment length, not the distance to its end, bounds the rejection, so a long segment
    // from far away that passes the object is still tested.
    if (plat::math::Length(sphereCentre - start) > plat::math::Length(end - start) + sphereRadius) {
        return false;
    }
    return IntersectRayOnMesh(start, end, corners, PlacementMatrix(), model->collision, distance,
                              point);
}

bool SEntStatic::IntersectSegment(const Vec3& start, const Vec3& delta, float& distance,
                                  Vec3& point) {
    if (model == nullptr) {
        return false;
    }
    if (plat::math::Length(start - sphereCentre) > sphereRadius &&
        plat::math::Length(start + delta - sphereCentre) > sphereRadius) {
        return false;
    }
    const Matrix world = PlacementMatrix();
    Matrix inverse = world;
    AffineInverse(inverse);
    // The move is turned into model space and the push back into world axes.
    const Vec3 localStart = plat::math::TransformCoord(start, inverse);
    // A displacement must not pick up the translation, so it goes through TransformNormal, while
    // the start is a point and takes the whole matrix.
    const Vec3 localDelta = plat::math::TransformNormal(delta, inverse);
    Vec3 push;
    // The sweep works on a copy, so a miss leaves the caller's distance alone.
    float t = distance;
    if (!SweepSphereMesh(localStart, localDelta, model->collision, t, push)) {
        return false;
    }
    distance = t;
    // On return point holds the push vector, not a position, hence the direction transform here
    // too.
    point = plat::math::TransformNormal(push, world);
    return true;
}

bool SEntStatic::CollideEllipsoid(SCollisionQuery& query) {
    if (model == nullptr) {
        return false;
    }
    if (plat::math::Length(query.worldPosition - sphereCentre) > sphereRadius + 1.0f) {
        return false;
    }
    CollideEllipsoidMesh(query, PlacementMatrix(), model->collision);
    return false;
}

// Both ends share the sphere centre's x and the box's low z; only the height differs. A box from
// (-1, 0, -0.2) to (1, 6, 0.2) with its centre at x = 0 gives model-space ends (0, 0, -0.2) and
// (0, 6, -0.2). UpdateBounds does not call this, so it needs its own call after a placement.
void SEntSadari::UpdateEnds() {
    if (model == nullptr) {
        return;
    }
    const Matrix world = PlacementMatrix();
    const float* box = model->box;
    bottom = plat::math::TransformCoord({model->sphereCentre.x, box[1], box[2]}, world);
    top = plat::math::TransformCoord({model->sphereCentre.x, box[4], box[2]}, world);
}
