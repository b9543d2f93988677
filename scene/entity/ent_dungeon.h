#pragma once
// SEntDungeon: a whole dungeon mesh placed as an entity of a field, so that pieces of dungeon
// architecture stand in an open world. Drawing, picking and collision run the mesh's own
// octree operations in model space under the placement matrix.

#include "scene/entity/entity.h"

class SDungeonMesh;

class SEntDungeon : public SEntity {
public:
    void Render() override;
    bool CollideEllipsoid(SCollisionQuery& query) override;
    bool IntersectRay(const plat::math::Vec3& start, const plat::math::Vec3& end, float& distance,
                      plat::math::Vec3& point, float limit) override;
    bool HitRay(const SRay& ray) override;

    // World sphere and corners from the mesh's sphere and box.
    void UpdateBounds();

    SDungeonMesh* model = nullptr;  // the manager's, shared by every placement of it
};
