// The effect caches give back every block they took when they end: textures and 3DE models
// still cached (and those the program's rows still hold) are deleted with the cache.
#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include "app/render/render_device.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "effect/effect_model_list.h"
#include "effect/texture_list.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/window/display.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace {

using velmor::test::EffectMeshSpec;
using velmor::test::EffectQuad;
using velmor::test::HeadlessRenderDevice;
using velmor::test::LiveAllocationCount;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::SolidTexels;
using velmor::test::TempDir;
using velmor::test::WriteEffectMeshFile;
using velmor::test::WriteTga;

// Fills both caches with two textures (one of them used twice) and two models, then ends them.
void FillAndEnd() {
    CTextureList textures;
    CEffectModelList models;
    ASSERT_NE(textures.Acquire("spark.dds"), nullptr);
    ASSERT_NE(textures.Acquire("fire.dds"), nullptr);
    ASSERT_NE(textures.Acquire("fire.dds"), nullptr);
    ASSERT_NE(models.Acquire("ring.3DE"), nullptr);
    ASSERT_NE(models.Acquire("orb.3DE"), nullptr);
    ASSERT_EQ(textures.Size(), 2u);
    ASSERT_EQ(models.Size(), 2u);
}

TEST(EffectCacheAllocationTest, EndingTheCachesGivesBackEveryBlockTheyTook) {
    HeadlessRenderDevice device;
    ASSERT_TRUE(device.Start());
    {
        TempDir dir;
        ScopedWorkingDirectory work{dir.Path()};
        VelmorAsset::ArchiveWriter writer;
        for (const char* name : {"spark.dds", "fire.dds"}) {
            writer.AddFile(std::string("Effect/DDS/") + name,
                           WriteTga(4, 4, SolidTexels(4, 4, 0xFF204080)));
        }
        EffectMeshSpec mesh;
        mesh.vertices = EffectQuad(0, 0, 1, 1, 0);
        mesh.triangles = {{0, 1, 2}, {2, 1, 3}};
        for (const char* name : {"ring.3DE", "orb.3DE"}) {
            writer.AddFile(std::string("Effect/3DE/") + name, WriteEffectMeshFile(mesh));
        }
        writer.WriteFiles(dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();

        FillAndEnd();  // first reads may keep what the archive and the device keep for later
        const int64_t before = LiveAllocationCount();
        FillAndEnd();
        EXPECT_EQ(LiveAllocationCount(), before);
        UnmountDataArchive();
    }
    CRenderDevice::Get().ResetForTests();
    CRenderDevice::SetDeviceWindow(nullptr);
    plat::gfx::SetDefaultBackendOverride(nullptr);
    plat::SetDisplay(nullptr);
    plat::SetSystemInfo(nullptr);
    plat::SetClock(nullptr);
}

}  // namespace
