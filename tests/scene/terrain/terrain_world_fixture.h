// A mounted archive with the block maps of world "12" (size 2048) and a few detail textures,
// and helpers to load a terrain section from memory.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "platform/window/message_box.h"
#include "tests/scene/terrain/terrain_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terrain_writer.h"
#include "tests/support/working_directory.h"

namespace scene_test {

class TerrainWorldTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        SetTerrainExtensionOverride(true, "dds");
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& r) {
            boxes_.push_back(r.caption + "|" + r.text);
            return plat::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        UnmountDataArchive();
        SetSceneAssetContainerHook(nullptr);
        plat::SetMessageBoxHook(nullptr);
        TerrainTest::TearDown();
    }

    // Lightmaps of every block of world 12 but the skipped one, alpha maps for the layers
    // named, and the detail textures named.
    void Mount(const std::vector<std::string>& details, int alphaLayers = 8,
               const std::string& skipLightmap = "") {
        VelmorAsset::ArchiveWriter writer;
        for (const char* block : {"12_00", "12_01", "12_10", "12_11"}) {
            if (skipLightmap != block) {
                writer.AddFile(std::string("world/Field/12/") + block + "_L.dds",
                               velmor::test::TinyDds(0xFF404040u));
            }
            for (int k = 0; k < alphaLayers; ++k) {
                writer.AddFile(
                    std::string("world/Field/12/") + block + "_A" + std::to_string(k) + ".dds",
                    velmor::test::TinyDds(0x80FFFFFFu));
            }
        }
        for (const std::string& d : details) {
            writer.AddFile("Terrain/detail/" + d, velmor::test::TinyDds(0xFF00FF00u));
        }
        writer.WriteFiles(dir_ / "data");
        SetSceneAssetContainerHook(&SetSceneAssetContainer);
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    bool LoadSection(const velmor::test::TerrainSection& section, size_t cut = 0,
                     const char* name = "12.wld") {
        bytes_ = velmor::test::WriteTerrainSection(section);
        bytes_.resize(bytes_.size() - cut);
        qzByteReader file(bytes_);
        return Chunk().PrepareFlat(2048) && Chunk().Load(name, file);
    }

    // Labels of the textures created from a path, for "which files were read".
    std::vector<std::string> boxes_;
    std::vector<uint8_t> bytes_;
    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
};

}  // namespace scene_test
