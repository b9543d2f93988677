#pragma once
// SEntity: the base of every object that stands in the scene besides terrain, water and
// characters. It keeps the placement (position, facing, up), the world bounding sphere and box
// corners, and the in-view flag and fade of the quadtree's visibility pass. The virtual
// operations are what the managers and quadtrees drive; a plain SEntity answers none of the
// hit tests except the box ray test.
//
// SEntStatic places a shared static model; SEntSadari (a ladder) adds its two end points.

#include <cstdint>

#include "platform/math/types.h"
#include "scene/core/geometry.h"

class IObjectShaderMgr;
struct SStaticModel;

class SEntity {
public:
    SEntity() = default;
    virtual ~SEntity();
    SEntity(const SEntity&) = delete;
    SEntity& operator=(const SEntity&) = delete;

    virtual void Update(int32_t elapsedMs);
    virtual void Render();
    virtual void RenderShader();
    virtual void Reserved(int32_t a, int32_t b);
    // Adds contacts to the query; the answer is always false.
    virtual bool CollideEllipsoid(SCollisionQuery& query);
    // A sphere of radius 0.3 moved from start by delta.
    virtual bool IntersectSegment(const plat::math::Vec3& start, const plat::math::Vec3& delta,
                                  float& distance, plat::math::Vec3& point);
    // The segment start..end; distance comes in as the nearest hit so far and is replaced,
    // with point (world space), only by a nearer hit.
    virtual bool IntersectRay(const plat::math::Vec3& start, const plat::math::Vec3& end,
                              float& distance, plat::math::Vec3& point, float limit);
    virtual bool HitRay(const SRay& ray);

    // The world matrix of the placement: rows right, up, forward, position. Facing and up that
    // span no frame (either zero, or parallel) give the identity rotation.
    plat::math::Matrix PlacementMatrix() const;
    // Sphere and corners from a model's sphere and box under the matrix.
    void SetBounds(const plat::math::Matrix& world, const plat::math::Vec3& modelCentre,
                   float modelRadius, const float box[6]);

    plat::math::Vec3 position;
    plat::math::Vec3 facing;
    plat::math::Vec3 up;
    plat::math::Vec3 sphereCentre;
    float sphereRadius = 0;
    plat::math::Vec3 corners[8];
    uint8_t inView = 1;
    float fade = 0;
};

// The placement frame of BuildLookAtFrame, guarded against degenerate vectors.
plat::math::Matrix PlacementFrame(const plat::math::Vec3& position, const plat::math::Vec3& facing,
                                  const plat::math::Vec3& up);

// The shared mesh tests of the model entities, in model space under the world matrix.
bool HitRayOnMesh(const SRay& ray, const plat::math::Vec3 (&corners)[8],
                  const plat::math::Matrix& world, const SCollisionMesh& mesh);
bool IntersectRayOnMesh(const plat::math::Vec3& start, const plat::math::Vec3& end,
                        const plat::math::Vec3 (&corners)[8], const plat::math::Matrix& world,
                        const SCollisionMesh& mesh, float& distance, plat::math::Vec3& point);

class SEntStatic : public SEntity {
public:
    void Render() override;
    void RenderShader() override;
    virtual void RenderPass(IObjectShaderMgr& shader);
    bool CollideEllipsoid(SCollisionQuery& query) override;
    bool IntersectSegment(const plat::math::Vec3& start, const plat::math::Vec3& delta,
                          float& distance, plat::math::Vec3& point) override;
    bool IntersectRay(const plat::math::Vec3& start, const plat::math::Vec3& end, float& distance,
                      plat::math::Vec3& point, float limit) override;
    bool HitRay(const SRay& ray) override;

    void UpdateBounds();

    SStaticModel* model = nullptr;  // the manager's
};

class SEntSadari : public SEntStatic {
public:
    // The foot and the head from the model's box under the placement.
    void UpdateEnds();

    plat::math::Vec3 bottom;
    plat::math::Vec3 top;
};
