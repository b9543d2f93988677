// The NPC dialogue with a service window beside it and the target pop-up menu, drawn by the
// OpenGL backend and checked by pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "app/render/sprite_image.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gl/gl_backend.h"
#include "state/game_data.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/window/frame_box.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/target_popup_menu.h"

namespace render_test {
namespace {

using namespace velmor::test;

constexpr Color kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// A service window that shows one green image at its place.
class PictureService : public CWindow {
public:
    PictureService() {
        m_nWidth = 128;
        m_nHeight = 128;
        m_Image.Load("data/interface", "Test/service.tga", 128, 128);
    }
    ~PictureService() override { m_Image.Release(); }
    int Update() override { return 0; }
    void Draw() override { m_Image.Draw(m_nX, m_nY); }

private:
    CSpriteImage m_Image;
};

class NpcDialogueGlTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        InstallFakeFont([](const FontDesc& desc) { return FakeFontMetrics{7, 3, desc.height}; });
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("interface/NpcTalk/talk1_bg.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        writer.AddFile("interface/NpcTalk/talk1_bg2.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        writer.AddFile("interface/Test/service.tga",
                       WriteTga(128, 128, SolidTexels(128, 128, kGreen)));
        for (const char* name : {"tipbox.tga", "tipbox2.tga", "tipbox3.tga"}) {
            writer.AddFile(std::string("interface/Common/") + name,
                           WriteTga(32, 32, SolidTexels(32, 32, kWhite)));
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
        g_nScreenWidth = 1000;
        g_nScreenHeight = 800;
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadFrameImages(), 1);
        CNpcServiceTable::Get().Register(
            kServicePriest,
            NpcServiceCreator{
                .create =
                    [] { return std::unique_ptr<CWindow>(std::make_unique<PictureService>()); },
                .place = {},
                .input = {}});
        ui_test::MouseFrame(5, 5, 0, 0);
    }
    void TearDown() override {
        CNpcServiceTable::Get().Reset();
        ReleaseFrameImages();
        g_GameData.RestoreDefaults();
        CResSprite::ClearCache();
        ui_test::ResetUiInput();
        UnmountDataArchive();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }

    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(NpcDialogueGlTest, TheDialogueItsServiceAndTheMenuLandWhereTheyArePlaced) {
    int32_t dx = 0, dy = 0, sx = 0, sy = 0;
    {
        CNpcDialogue dialogue;
        g_GameData.m_UIMode = 100;
        g_GameData.m_NpcType = 14;  // no record: the frame and the close button only
        ASSERT_EQ(dialogue.Update(), 0);
        dialogue.m_nServiceType = kServicePriest;
        dialogue.OpenServiceWindow();
        ASSERT_NE(dialogue.ServiceWindow(), nullptr);
        dx = dialogue.m_nX;
        dy = dialogue.m_nY;
        sx = dialogue.ServiceWindow()->m_nX;
        sy = dialogue.ServiceWindow()->m_nY;
        CTargetMenu menu;
        menu.OpenByKind(1, 0, 1, 40, 600);
        menu.m_nHovered = 0;
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
        Rd().SetRenderStates2D();
        dialogue.Draw();
        menu.Draw();
        ASSERT_EQ(Device()->EndScene(), Result::Ok);
    }
    EXPECT_EQ(sx, dx + 340);
    EXPECT_EQ(sy, dy);
    const Picture picture = ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    constexpr uint32_t kWidth = 1000;
    ASSERT_EQ(picture.size(), kWidth * 800);
    const auto at = [&](int32_t px, int32_t py) {
        return picture[static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)];
    };
    struct Probe {
        int32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        {dx + 150, dy + 150, kRed},   // the background
        {sx + 64, sy + 64, kGreen},   // the service window's image beside it
        {sx + 184, sy + 64, kBlack},  // right of the image and the background
        {5, 5, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y << " " << std::hex << at(p.x, p.y);
    }
    // The menu's frame box: the tint over black, beside its caption.
    const Color box = at(40 + 4, 600 + 4);
    EXPECT_NE(box, kBlack) << std::hex << box;
    EXPECT_NEAR(static_cast<int>((box >> 16) & 0xFF), 0x1D * 0xCD / 0xFF, 3) << std::hex << box;
    EXPECT_NEAR(static_cast<int>(box & 0xFF), 0x24 * 0xCD / 0xFF, 3) << std::hex << box;
    // The hovered row's caption is blue.
    bool blue = false;
    for (int32_t px = 50; px < 120 && !blue; ++px) {
        for (int32_t py = 610; py < 625 && !blue; ++py) {
            blue = at(px, py) == 0xFF0000FF;
        }
    }
    EXPECT_TRUE(blue) << "no pixel of the hovered caption";
}

}  // namespace
}  // namespace render_test
