// The status sheet and the skill sheet drawn by the OpenGL backend from solid-colour images,
// checked by pixel probes: the HP bar's last filled column and the first one past it, and the
// icons of a learned and a not-learned skill (the latter modulated to dark grey).

#include <gtest/gtest.h>

#include <memory>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/res_sprite.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/core/clock.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gl/gl_backend.h"
#include "state/game_data.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/framework/window/item_icon.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using namespace velmor::test;

constexpr Color kBlack = 0xFF000000, kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF,
                kDarkGrey = 0xFF404040;
constexpr uint32_t kOwnId = 500;
constexpr int32_t kScreenWidth = 1000;

// Each test here builds one sheet, draws it through the real OpenGL backend into the back buffer
// and reads single pixels back. Fonts and the clock are fakes, and the images come from a small
// archive written to a temporary directory.
class SheetsGlTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it has to cope
        // with a half-finished setup.
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        InstallFakeFont([](const FontDesc& desc) { return FakeFontMetrics{7, 3, desc.height}; });
        VelmorAsset::ArchiveWriter writer;
        // The bar image is one solid red, so a column the bar fills reads red whatever part of the
        // image it is taken from. The skill image is solid white, so an icon pixel shows the
        // colour it is multiplied with.
        writer.AddFile("interface/Status/graph.tga", WriteTga(32, 64, SolidTexels(32, 64, kRed)));
        writer.AddFile("interface/icon/skill_001.tga",
                       WriteTga(256, 256, SolidTexels(256, 256, kWhite)));
        // The archive has to be on disk before it is mounted, and mounted before the icon image at
        // the end of SetUp is loaded from it.
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
        g_nScreenWidth = kScreenWidth;
        g_nScreenHeight = 800;
        ResetSettings();
        g_Settings.ConfigIniPath = dir_.Path() + "/CONFIG.INI";
        // The clock is handed over by address, so TearDown sets it back to null while clock_ still
        // exists.
        plat::SetClock(&clock_);
        g_fFrameElapsedTime = 0.0f;
        g_GameData.RestoreDefaults();
        g_GameData.m_CharId = kOwnId;
        // The pointer lies outside the screen, so no part of a sheet is drawn as hovered.
        ui_test::MouseFrame(-50, -50, 0, 0);
        g_IconImages.skills[0].Load("data/interface/icon", "skill_001.tga", 256, 256);
    }
    void TearDown() override {
        // The icon image is released while the device that holds it is still there; the base
        // TearDown comes last.
        g_IconImages.skills[0].Release();
        g_WorldMgr.characters.Erase(kOwnId);
        g_WorldMgr.myCharacter = nullptr;
        g_GameData.RestoreDefaults();
        plat::SetClock(nullptr);
        ResetSettings();
        CResSprite::ClearCache();
        ui_test::ResetUiInput();
        UnmountDataArchive();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }
    // One frame with the window drawn on black.
    Picture DrawnOnBlack(CWindow& window) {
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
        Rd().SetRenderStates2D();
        window.Draw();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        return ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    }
    static Color At(const Picture& picture, int32_t x, int32_t y) {
        // Pixels are stored row by row with a stride of the screen width: (763, 326) is element
        // 326 x 1000 + 763 = 326763.
        return picture[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
    }

    // The order of the members matters: work_ is initialised from dir_, and it is destroyed first,
    // before the temporary directory it points to.
    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
    plat::FakeClock clock_;
};

TEST_F(SheetsGlTest, TheHpBarEndsOnItsLastFilledColumn) {
    auto character = std::make_unique<CCharacter>();
    character->objectId = kOwnId;
    character->hp = 50;  // trunc(50 / 200 x 102) = 25 columns
    character->maxHp = 200;
    g_WorldMgr.myCharacter = g_WorldMgr.AddCharacter(std::move(character));
    CSheetStatusWindow sheet;
    sheet.m_bShown = 1;
    sheet.Build();
    const int32_t x = sheet.m_nX;  // the right edge: 1000 - 331
    ASSERT_EQ(x, kScreenWidth - 331);
    const Picture picture = DrawnOnBlack(sheet);
    // The bar starts at 669 + 70 = 739, so its 25 columns are 739 to 763. Column 763 must be red
    // and 764 must still show the black of the clear.
    EXPECT_EQ(At(picture, x + 70 + 25 - 1, 318 + 8), kRed) << "last filled column";
    EXPECT_EQ(At(picture, x + 70 + 25, 318 + 8), kBlack) << "first empty column";
    EXPECT_EQ(At(picture, x + 70, 318 + 8), kRed) << "first column";
}

TEST_F(SheetsGlTest, NotLearnedSkillIconsAreDarkened) {
    GameStateBuilder game(g_GameData);
    game.SkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeshow", 1}, {"image", 1}},
                    {{"id", 30}, {"skilllevel", 2}, {"typeshow", 1}, {"image", 1}},
                    {{"id", 31}, {"skilllevel", 1}, {"typeshow", 1}, {"image", 2}}});
    // The third argument is the skill's number; 255 marks a skill that is not learned, so 30 is
    // learned and 31 is not.
    game.Skill(30, 1, 4).Skill(31, 1, 255);
    CSheetSkillWindow sheet;
    sheet.m_bShown = 1;
    sheet.Build();
    const int32_t x = sheet.m_nX;
    const Picture picture = DrawnOnBlack(sheet);
    EXPECT_EQ(At(picture, x + 19 + 16, 84 + 16), kWhite) << "learned";
    // Entry 1 lies in the second column, 241 pixels to the right. Its white texels times 0x40 per
    // channel give 0xFF404040.
    EXPECT_EQ(At(picture, x + 241 + 19 + 16, 84 + 16), kDarkGrey) << "not learned";
    // An icon is 32 pixels wide, so 40 pixels from its left edge is background.
    EXPECT_EQ(At(picture, x + 241 + 19 + 40, 84 + 16), kBlack) << "past the icon";
}

}  // namespace
}  // namespace render_test
