// The NPC dialogue with a service window beside it and the target pop-up menu, drawn by the
// OpenGL backend and checked by pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/sprite_image.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/target_popup_menu.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// A service window that shows one green image at its place.
class PictureService : public CWindow {
public:
    PictureService() {
        m_nWidth = 128;
        m_nHeight = 128;
        // Finds the picture that AddArchiveFiles stores as interface/Test/service.tga; path and
        // size have to agree with that entry.
        m_Image.Load("data/interface", "Test/service.tga", 128, 128);
    }
    ~PictureService() override { m_Image.Release(); }
    int Update() override { return 0; }
    void Draw() override { m_Image.Draw(m_nX, m_nY); }

private:
    CSpriteImage m_Image;
};

class NpcDialogueGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // Both backgrounds are solid red, so the probe gives the same answer whichever of them the
        // dialogue draws.
        writer.AddFile("interface/NpcTalk/talk1_bg.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        writer.AddFile("interface/NpcTalk/talk1_bg2.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        writer.AddFile("interface/Test/service.tga",
                       WriteTga(128, 128, SolidTexels(128, 128, kGreen)));
        // White frame pictures leave the tint's own colour unchanged, which the menu box check
        // relies on.
        for (const char* name : {"tipbox.tga", "tipbox2.tga", "tipbox3.tga"}) {
            writer.AddFile(std::string("interface/Common/") + name,
                           WriteTga(32, 32, SolidTexels(32, 32, kWhite)));
        }
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        // Needs the tipbox pictures from the archive, so it follows the base SetUp; TearDown
        // releases them before the base goes.
        ASSERT_EQ(LoadFrameImages(), 1);
        // With `place` left empty and PictureService never setting its own position, the place
        // checked below has to come from the dialogue.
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
        UiGlTest::TearDown();
    }
};

TEST_F(NpcDialogueGlTest, TheDialogueItsServiceAndTheMenuLandWhereTheyArePlaced) {
    int32_t dx = 0, dy = 0, sx = 0, sy = 0;
    Picture picture;
    {
        // The dialogue, its service window and the menu end with this block, so their positions
        // and the picture are copied out for the checks.
        CNpcDialogue dialogue;
        g_GameData.m_UIMode = 100;
        g_GameData.m_NpcType = 14;  // no record: the frame and the close button only
        ASSERT_EQ(dialogue.Update(), 0);
        // NPC type 14 has no record and so no entry to click; the service is chosen and opened by
        // hand instead.
        dialogue.m_nServiceType = kServicePriest;
        dialogue.OpenServiceWindow();
        ASSERT_NE(dialogue.ServiceWindow(), nullptr);
        dx = dialogue.m_nX;
        dy = dialogue.m_nY;
        sx = dialogue.ServiceWindow()->m_nX;
        sy = dialogue.ServiceWindow()->m_nY;
        CTargetMenu menu;
        menu.OpenByKind(1, 0, 1, 40, 600);
        // The cursor rests at 5, 5 and the menu gets no Update, so the hovered row is set
        // directly.
        menu.m_nHovered = 0;
        picture = Frame([&] {
            dialogue.Draw();
            menu.Draw();
        });
    }
    EXPECT_EQ(sx, dx + 340);
    EXPECT_EQ(sy, dy);
    // Stops here on a picture of the wrong size, before any probe reads a pixel from it.
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](int32_t px, int32_t py) { return At(picture, px, py); };
    struct Probe {
        int32_t x, y;
        Color want;
    };
    // The third point is 184 right of the service window's edge, past its 128 pixel image. It is
    // also dx + 340 + 184 = dx + 524, past the 512 pixel background, so black is left.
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
    // Red is 0x1D * 0xCD / 0xFF = 29 * 205 / 255 = 23 and blue is 36 * 205 / 255 = 28, each within
    // 3 to allow for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((box >> 16) & 0xFF), 0x1D * 0xCD / 0xFF, 3) << std::hex << box;
    EXPECT_NEAR(static_cast<int>(box & 0xFF), 0x24 * 0xCD / 0xFF, 3) << std::hex << box;
    // The hovered row's caption is blue.
    bool blue = false;
    // Where a glyph's solid pixels fall depends on the font, so the whole caption area is
    // searched, and both loops stop at the first opaque blue pixel.
    for (int32_t px = 50; px < 120 && !blue; ++px) {
        for (int32_t py = 610; py < 625 && !blue; ++py) {
            blue = at(px, py) == 0xFF0000FF;
        }
    }
    EXPECT_TRUE(blue) << "no pixel of the hovered caption";
}

}  // namespace
}  // namespace render_test
