// Scene entity tests: a record device, a mounted data folder of model files written by the
// test, and byte sources over written sections.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/section_reader.h"
#include "tests/scene/scene_device_fixture.h"
#include "tools/writers/entity_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace scene_test {

using velmor::test::Float3;

inline std::vector<velmor::test::EntityVertex> Vertices(const std::vector<Float3>& positions) {
    std::vector<velmor::test::EntityVertex> out;
    for (const Float3& p : positions) {
        out.push_back({p});
    }
    return out;
}

// A unit quad in the z = 0 plane, two triangles facing -z.
inline velmor::test::ModelPartSpec QuadPart() {
    velmor::test::ModelPartSpec part;
    part.vertices = Vertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    part.indices = {0, 1, 2, 0, 2, 3};
    return part;
}

class EntityTest : public SceneDeviceTest {
protected:
    void TearDown() override {
        g_SceneTextureCache.Clear();
        if (mounted_) {
            UnmountDataArchive();
        }
        ResetEntityCullState();
        SceneDeviceTest::TearDown();
    }

    // Mounts the files (paths below data/) as the game's assets.
    void Mount(const std::map<std::string, std::vector<uint8_t>>& files) {
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : files) {
            writer.AddFile(path, bytes);
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
    }

    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
    bool mounted_ = false;
};

}  // namespace scene_test
