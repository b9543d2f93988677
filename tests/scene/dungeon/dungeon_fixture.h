// Dungeon tests: a record device, a mounted data folder of dungeon files and textures written
// by the test, and frustum planes around a box.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "tests/scene/entity/entity_fixture.h"
#include "tools/writers/dungeon_file_writer.h"
#include "tools/writers/image_writer.h"

namespace scene_test {

// The six planes (near, far, left, right, top, bottom order does not matter here) of an
// axis-aligned box: a point outside the box is outside one of them.
inline std::array<plat::math::Plane, 6> BoxPlanes(float x0, float y0, float z0, float x1, float y1,
                                                  float z1) {
    return {plat::math::Plane{0, 0, -1, z0}, plat::math::Plane{0, 0, 1, -z1},
            plat::math::Plane{-1, 0, 0, x0}, plat::math::Plane{1, 0, 0, -x1},
            plat::math::Plane{0, 1, 0, -y1}, plat::math::Plane{0, -1, 0, y0}};
}

inline std::vector<uint8_t> SolidDds(uint32_t size, uint32_t argb) {
    using namespace velmor::test;
    const Texels texels = SolidTexels(size, size, argb);
    return WriteDds(DdsKind::A8R8G8B8, size, size, {DdsTexelBytes(DdsKind::A8R8G8B8, texels)});
}

inline std::shared_ptr<velmor::test::DungeonNodeSpec> NodeAt(
    const std::array<float, 6>& region, std::vector<velmor::test::DungeonBatchSpec> batches) {
    auto node = std::make_shared<velmor::test::DungeonNodeSpec>();
    node->region = region;
    node->geometry = region;
    node->batches = std::move(batches);
    return node;
}

class DungeonTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;
    }
    void TearDown() override {
        mesh_.Free();
        EntityTest::TearDown();
        ResetAssetHooks();
        g_nSceneTextureSize = -1;
    }

    // Mounts the dungeon as data/world/dungeon/<name> beside the given extra files.
    void MountDungeon(const std::string& name, const velmor::test::DungeonSpec& spec,
                      std::map<std::string, std::vector<uint8_t>> extra = {}) {
        extra["world/dungeon/" + name] = velmor::test::WriteDungeon(spec);
        Mount(extra);
    }

    SDungeonMesh mesh_;
};

}  // namespace scene_test
