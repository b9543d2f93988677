/*
 * Draws, picks and collides one placed dungeon mesh, which several entities may share. Each
 * operation rebuilds the world matrix from the placement, and the ray tests use its inverse to
 * enter model space, where the mesh's own routines run. The stored world sphere and corners serve
 * for early rejection; they are refreshed by UpdateBounds, so it has to run after a change of
 * placement or model.
 */
#include "scene/entity/ent_dungeon.h"

#include "platform/math/vector.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"

using plat::math::Matrix;
using plat::math::Vec3;

void SEntDungeon::UpdateBounds() {
    if (model != nullptr) {
        SetBounds(PlacementMatrix(), model->centre, model->radius, model->box);
    }
}

void SEntDungeon::Render() {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    const Matrix world = PlacementMatrix();
    device->SetTransform(plat::gfx::TransformType::World, world);
    // The mesh is shared: its bind caches and counters start afresh for every placement.
    model->ResetDrawState();
    model->RenderNodeTransformed(model->root, 2, g_Camera.m_Planes, world);
}

bool SEntDungeon::IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                               float limit) {
    if (model == nullptr) {
        return false;
    }
    if (!SegmentReachesSphere(start, end, sphereCentre, sphereRadius)) {
        return false;
    }
    if (!RayHitsCornerBox(SRay{start, plat::math::Normalize(end - start)}, corners)) {
        return false;
    }
    const Matrix world = PlacementMatrix();
    Matrix inverse = world;
    AffineInverse(inverse);
    float hitDistance = 0;
    Vec3 hitPoint;
    // Distance and point change only for a strictly nearer hit: with 12 already in distance, a hit
    // at 15 is refused, and so is one at exactly 12.
    if (!model->PickSegment(plat::math::TransformCoord(start, inverse),
                            plat::math::TransformCoord(end, inverse), hitDistance, hitPoint,
                            limit) ||
        hitDistance >= distance) {
        return false;
    }
    // The placement is rigid, so the model-space distance holds in the world.
    distance = hitDistance;
    point = plat::math::TransformCoord(hitPoint, world);
    return true;
}

bool SEntDungeon::HitRay(const SRay& ray) {
    if (model == nullptr || !RayHitsCornerBox(ray, corners)) {
        return false;
    }
    Matrix inverse = PlacementMatrix();
    AffineInverse(inverse);
    // The origin and a second point one step along the ray are both transformed, and their
    // difference gives the direction, so the matrix's translation cancels out.
    const Vec3 a = plat::math::TransformCoord(ray.origin, inverse);
    const Vec3 b = plat::math::TransformCoord(ray.origin + ray.direction, inverse);
    return model->HitRay(SRay{a, plat::math::Normalize(b - a)});
}

bool SEntDungeon::CollideEllipsoid(SCollisionQuery& query) {
    if (model == nullptr ||
        plat::math::Length(query.worldPosition - sphereCentre) > sphereRadius + 1.0f) {
        return false;
    }
    const Matrix world = PlacementMatrix();
    Matrix inverse = world;
    AffineInverse(inverse);
    model->CollideEllipsoidNode(model->root, query, world, inverse);
    return false;
}
