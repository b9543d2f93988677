// The count and money dialogs drawn by the OpenGL backend in one frame, checked by pixel probes
// at the corners of their backgrounds.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gl/gl_backend.h"
#include "tables/text/system_message.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_harness.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"

namespace render_test {
namespace {

using namespace velmor::test;

constexpr Color kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class EntryDialogsGlTest : public RenderDeviceTest {
protected:
    // A 256 x 128 image, as the game's are: the background in the top-left, transparent beyond.
    static ImageBytes Background(uint32_t width, uint32_t height, Color color) {
        Texels texels(256 * 128, 0x00000000);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                texels[y * 256 + x] = color;
            }
        }
        return WriteTga(256, 128, texels);
    }

    void SetUp() override {
        RenderDeviceTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        InstallFakeFont([](const FontDesc& desc) { return FakeFontMetrics{7, 3, desc.height}; });
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("interface/Trade/change_item.tga", Background(164, 100, kRed));
        writer.AddFile("interface/Trade/change_money.tga", Background(200, 110, kBlue));
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
        g_nScreenWidth = 1000;
        g_nScreenHeight = 800;
        m_harness = std::make_unique<WindowHarness>();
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

TEST_F(EntryDialogsGlTest, BackgroundsCoverTheirPlacedRectanglesAndNothingBeyond) {
    m_harness->Frame(100, 100, 0, 0);  // the count dialog at (18, 50)
    {
        CGetCount count(20, 0);
        CMoneyInput money;  // (400, 345)
        ASSERT_EQ(count.m_nX, 18);
        ASSERT_EQ(money.m_nX, 400);
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
        Rd().SetRenderStates2D();
        count.Draw();
        money.Draw();
        ASSERT_EQ(Device()->EndScene(), Result::Ok);
    }
    const Picture picture = ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    constexpr uint32_t kWidth = 1000;
    ASSERT_EQ(picture.size(), kWidth * 800);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * kWidth + x]; };
    struct Probe {
        uint32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        // Count dialog, 164 x 100 at (18, 50).
        {18, 50, kRed}, {18 + 163, 50 + 99, kRed}, {17, 50, kBlack}, {18, 49, kBlack},
        {18 + 164, 60, kBlack}, {30, 50 + 100, kBlack},
        // Money box, 200 x 110 at (400, 345).
        {400, 345, kBlue}, {400 + 199, 345 + 109, kBlue}, {399, 350, kBlack}, {410, 344, kBlack},
        {400 + 200, 350, kBlack}, {410, 345 + 110, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
