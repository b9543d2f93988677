// Windows drawn by the OpenGL backend (SDL's offscreen driver, Mesa) into the 1000 x 800 test
// window, checked by pixel probes: the test's own images in an archive mounted from a folder of
// its own (the working folder while the test runs), a fake font of 7-pixel glyphs, and a frame
// drawn on a solid colour and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/fake_font.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"

namespace render_test {

class UiGlTest : public RenderDeviceTest {
protected:
    static constexpr int32_t kWidth = 1000, kHeight = 800;
    // The background the frames of most tests clear to.
    static constexpr Color kClear = 0xFF203040;
    // The item type of the icon image the tests add ("interface/icon/05.dds").
    static constexpr uint8_t kIconType = 5;

    void SetUp() override {
        RenderDeviceTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        InstallFakeFont([](const FontDesc& desc) { return FakeFontMetrics{7, 3, desc.height}; });
        VelmorAsset::ArchiveWriter writer;
        AddArchiveFiles(writer);
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
        g_nScreenWidth = kWidth;
        g_nScreenHeight = kHeight;
    }
    void TearDown() override {
        CResSprite::ClearCache();
        ui_test::ResetUiInput();
        UnmountDataArchive();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }

    // The images the test draws with, added before the archive is mounted.
    virtual void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) { (void)writer; }

    // One frame of `draw` in the 2D states on a cleared back buffer, read back.
    velmor::test::Picture Frame(const std::function<void()>& draw, Color background = 0xFF000000) {
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, background, 1.0f, 0);
        Rd().SetRenderStates2D();
        draw();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        return velmor::test::ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    }
    static Color At(const velmor::test::Picture& picture, int32_t x, int32_t y) {
        return picture[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    // Whether two colours agree within 2 in each of red, green and blue (blending rounds).
    static bool Near(Color a, Color b) {
        for (int shift : {0, 8, 16}) {
            const int ca = static_cast<int>((a >> shift) & 0xFF);
            const int cb = static_cast<int>((b >> shift) & 0xFF);
            if (std::abs(ca - cb) > 2) {
                return false;
            }
        }
        return true;
    }

    // An image of the game's kind: a texture of a power-of-two size whose top-left width x
    // height is the picture, in one colour, and transparent beyond.
    static velmor::test::ImageBytes CornerImage(uint32_t texWidth, uint32_t texHeight,
                                                uint32_t width, uint32_t height, Color color) {
        velmor::test::Texels texels(texWidth * texHeight, 0x00000000);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                texels[y * texWidth + x] = color;
            }
        }
        return velmor::test::WriteTga(texWidth, texHeight, texels);
    }

    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
};

}  // namespace render_test
