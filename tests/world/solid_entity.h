// A solid scene entity for tests: a collision mesh of its own standing in world space, to be
// inserted into one of the world's entity trees.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/static_model.h"

namespace world_test {

using plat::math::Vec3;

// A solid scene entity standing in world space (no placement turn) on a collision mesh of its
// own; it can note every collision query it is handed before testing its mesh.
class Solid : public SEntStatic {
public:
    struct Note {
        std::string tag;
        uint8_t found;
        double nearest;
    };

    Solid(std::vector<Vec3> positions, std::vector<uint32_t> indices) {
        m_model.collision.positions = std::move(positions);
        m_model.collision.indices = std::move(indices);
        m_model.collision.vertexCount = static_cast<int32_t>(m_model.collision.positions.size());
        m_model.collision.triangleCount =
            static_cast<int32_t>(m_model.collision.indices.size() / 3);
        m_model.collision.indexCount = m_model.collision.triangleCount * 3;
        Vec3 low = m_model.collision.positions[0];
        Vec3 high = low;
        for (const Vec3& p : m_model.collision.positions) {
            low = plat::math::Minimize(low, p);
            high = plat::math::Maximize(high, p);
        }
        const float box[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
        std::copy(std::begin(box), std::end(box), m_model.box);
        m_model.sphereCentre = (low + high) * 0.5f;
        m_model.sphereRadius = plat::math::Length(high - low) * 0.5f;
        model = &m_model;
        UpdateBounds();
    }

    // A box from low to high.
    static std::unique_ptr<Solid> Box(Vec3 low, Vec3 high) {
        const float box[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
        Vec3 corners[8];
        BoxCornersOf(box, corners);
        SCollisionMesh mesh;
        MakeBoxCollisionMesh(corners, mesh);
        return std::make_unique<Solid>(mesh.positions, mesh.indices);
    }
    // A flat four-cornered face, solid from both sides.
    static std::unique_ptr<Solid> Face(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        return std::make_unique<Solid>(std::vector<Vec3>{a, b, c, d},
                                       std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    }
    // A level plate at height y over the square (x0, z0)..(x1, z1).
    static std::unique_ptr<Solid> Plate(float y, float x0, float z0, float x1, float z1) {
        return Face({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
    }

    void NoteInto(std::vector<Note>* notes, std::string tag) {
        m_notes = notes;
        m_tag = std::move(tag);
    }

    bool CollideEllipsoid(SCollisionQuery& query) override {
        if (m_notes != nullptr) {
            m_notes->push_back({m_tag, query.found, query.nearestDistance});
        }
        return SEntStatic::CollideEllipsoid(query);
    }

private:
    SStaticModel m_model;
    std::vector<Note>* m_notes = nullptr;
    std::string m_tag;
};

}  // namespace world_test
