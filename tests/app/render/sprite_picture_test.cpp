// A nine-slice sprite drawn by the OpenGL backend, compared with the picture it must give.
#include <gtest/gtest.h>

#include "app/render/sprite_image.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::PicturesMatch;
using velmor::test::ReadSurface;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;
using velmor::test::Texels;
using velmor::test::WriteTga;
using VelmorAsset::ArchiveWriter;

class SpritePictureTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        // The backend has to be in place before CreateDevice at the end of SetUp, which makes the
        // device the test draws with.
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        // 4 x 4 texels: red corners, green edges, a blue middle.
        Texels texels(16);
        // i % 4 is the column and i / 4 the row: i = 3 is a red corner, i = 1 a green edge and i =
        // 5, at column 1 and row 1, is blue.
        for (uint32_t i = 0; i < 16; ++i) {
            const bool edgeColumn = i % 4 == 0 || i % 4 == 3;
            const bool edgeRow = i / 4 == 0 || i / 4 == 3;
            texels[i] = edgeColumn && edgeRow ? kRed : edgeColumn || edgeRow ? kGreen : kBlue;
        }
        ArchiveWriter writer;
        writer.AddFile("interface/frame.tga", WriteTga(4, 4, texels));
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
    }
    void TearDown() override {
        UnmountDataArchive();
        RenderDeviceTest::TearDown();
    }

    // Reads the device's current back buffer, so call it after EndScene, when the drawing is
    // finished.
    Picture ReadBack() { return ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0)); }

    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(SpritePictureTest, NineSliceKeepsTheBorderTexelsAndStretchesTheMiddle) {
    CSpriteImage frame;
    ASSERT_EQ(frame.Load("data/interface", "frame.tga", 0, 0), 1);
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    // Black everywhere gives the pixels outside the sprite a known value, as the whole buffer is
    // compared.
    Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
    Rd().SetRenderStates2D();
    frame.DrawNineSlice(0xFFFFFFFF, 10, 10, 20, 12, 0.0f, 0.25f, 0.75f, 1.0f, 0.0f, 0.25f, 0.75f,
                        1.0f);
    ASSERT_EQ(Device()->EndScene(), Result::Ok);

    constexpr uint32_t kWidth = 1000, kHeight = 800;
    Picture want(kWidth * kHeight, kBlack);
    // The sprite covers x 10 to 29 and y 10 to 21. Cuts at 0.25 and 0.75 of 4 texels leave a
    // border one texel wide, which stays one pixel wide, while the 2 x 2 blue middle stretches to
    // 18 x 10.
    for (uint32_t y = 10; y < 22; ++y) {
        for (uint32_t x = 10; x < 30; ++x) {
            const bool edgeColumn = x == 10 || x == 29;
            const bool edgeRow = y == 10 || y == 21;
            want[y * kWidth + x] = edgeColumn && edgeRow   ? kRed
                                   : edgeColumn || edgeRow ? kGreen
                                                           : kBlue;
        }
    }
    // The tolerance is 0, so colours blended across a slice border would fail the comparison.
    EXPECT_TRUE(PicturesMatch(kWidth, kHeight, ReadBack(), want, 0));
}

}  // namespace
}  // namespace render_test
