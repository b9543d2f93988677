// The option window with its system option page beside it, drawn by the OpenGL backend, checked
// by pixel probes: the window's background, the page's graphics tab and the open resolution
// list's half-transparent box.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_harness.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_page.h"

namespace render_test {
namespace {

using namespace velmor::test;

constexpr Color kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class OptionWindowGlTest : public RenderDeviceTest {
protected:
    // An image of the given texture size with a solid rectangle in its top-left corner.
    static ImageBytes Background(uint32_t texWidth, uint32_t texHeight, uint32_t width,
                                 uint32_t height, Color color) {
        Texels texels(texWidth * texHeight, 0x00000000);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                texels[y * texWidth + x] = color;
            }
        }
        return WriteTga(texWidth, texHeight, texels);
    }

    void SetUp() override {
        RenderDeviceTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        InstallFakeFont([](const FontDesc& desc) { return FakeFontMetrics{7, 3, desc.height}; });
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("interface/Option/main.tga", Background(256, 512, 234, 334, kRed));
        writer.AddFile("interface/Option/graphic.tga", Background(512, 512, 504, 508, kBlue));
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
        g_nScreenWidth = 1000;
        g_nScreenHeight = 800;
        m_harness = std::make_unique<WindowHarness>();
        ResetOptionHooks();
    }
    void TearDown() override {
        m_harness.reset();
        CResSprite::ClearCache();
        ui_test::ResetUiInput();
        UnmountDataArchive();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }

    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
    std::unique_ptr<WindowHarness> m_harness;
};

TEST_F(OptionWindowGlTest, TheWindowItsSystemPageAndTheOpenResolutionListShow) {
    m_harness->Idle();
    COptionWindow window;
    window.Open();
    window.m_nX = 20;
    window.m_nY = 100;
    // The system page button at (55, 70).
    m_harness->Click(20 + 60, 100 + 75, [&] { return window.Update(); });
    SheetSystemOption* page = window.SystemPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_bShown, 1);
    ASSERT_EQ(page->m_nX, 254);
    page->m_Flags |= SheetSystemOption::kListOpen;
    m_harness->Idle();

    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
    Rd().SetRenderStates2D();
    window.Draw();
    ASSERT_EQ(Device()->EndScene(), Result::Ok);

    const Picture picture = ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    constexpr uint32_t kWidth = 1000;
    ASSERT_EQ(picture.size(), kWidth * 800);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * kWidth + x]; };
    struct Probe {
        uint32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        // The window, 234 x 334 at (20, 100).
        {21, 101, kRed}, {20 + 233, 100 + 333, kRed}, {19, 120, kBlack}, {30, 100 + 334, kBlack},
        // The page, 504 x 508 at (254, 100), beside it.
        {254, 101, kBlue}, {254 + 503, 100 + 507, kBlue}, {254 + 504, 120, kBlack},
        {300, 100 + 508, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
    // The list's box: 0x80484848 over the blue page, right of the row names.
    const auto near = [](uint32_t channel, uint32_t want) {
        return std::abs(static_cast<int>(channel) - static_cast<int>(want)) <= 2;
    };
    for (const auto& [x, y] : {std::pair{254 + 278u, 100 + 108u}, std::pair{254 + 278u, 100 + 324u}}) {
        const Color c = at(x, y);
        EXPECT_TRUE(near((c >> 16) & 0xFF, 0x24) && near((c >> 8) & 0xFF, 0x24) &&
                    near(c & 0xFF, 0xA3))
            << x << "," << y << " " << std::hex << c;
    }
    EXPECT_EQ(at(254 + 282, 100 + 108), kBlue) << "the box ends at x 280";
}

}  // namespace
}  // namespace render_test
