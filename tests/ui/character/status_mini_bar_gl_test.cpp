// The own status minibar, the bottom bar and the casting bar drawn by the OpenGL backend from
// solid-colour strips, checked by pixel probes at the edges of their fills: the HP gauge's last
// lit and first empty column, the blessing gauge's right-aligned start, and the column just
// right of the casting fill, which the flare's clip keeps dark. The status sheet's HP bar and
// the skill sheet's icons of a learned and a not-learned skill (modulated to dark grey) the
// same way.

#include <gtest/gtest.h>

#include <memory>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/kill_status_rows.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/character/casting_bar.h"
#include "ui/character/exp_bar.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/window/item_icon.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SetKillStatusRows;
using velmor::test::SolidTexels;
using velmor::test::WriteJpeg;
using velmor::test::WriteTga;

class MinibarsGlTest : public UiGlTest {
protected:
    static constexpr uint32_t kOwnId = 500;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Statusminibar/Player_bar.tga",
                       WriteTga(256, 32, SolidTexels(256, 32, kRed)));
        writer.AddFile("interface/Mainbottom/main_bottom_bar.tga",
                       WriteTga(1024, 32, SolidTexels(1024, 32, kGreen)));
        writer.AddFile("interface/Statusminibar/SkillBar.tga",
                       WriteTga(256, 16, SolidTexels(256, 16, kYellow)));
        writer.AddFile("Lensflare/flare6.jpg", WriteJpeg(16, 16, SolidTexels(16, 16, 0xFFFFFFFF)));
        writer.AddFile("interface/Status/graph.tga", WriteTga(32, 64, SolidTexels(32, 64, kRed)));
        writer.AddFile("interface/icon/skill_001.tga",
                       WriteTga(256, 256, SolidTexels(256, 256, kWhite)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        ResetSettings();
        g_Settings.ConfigIniPath = dir_.Path() + "/CONFIG.INI";
        plat::SetClock(&clock_);
        g_fFrameElapsedTime = 0.0f;
        g_GameData.RestoreDefaults();
        g_GameData.m_CharId = kOwnId;
        ui_test::MouseFrame(-50, -50, 0, 0);
    }
    void TearDown() override {
        g_WorldMgr.characters.Erase(kOwnId);
        g_WorldMgr.myCharacter = nullptr;
        g_GameData.RestoreDefaults();
        plat::SetClock(nullptr);
        ResetSettings();
        UiGlTest::TearDown();
    }

    // One frame with the window drawn on black, read back.
    Picture DrawnOnBlack(CWindow& window) {
        return Frame([&] { window.Draw(); });
    }

    plat::FakeClock clock_;
};

TEST_F(MinibarsGlTest, GaugeAndFillEdgesLandOnTheirColumns) {
    auto character = std::make_unique<CCharacter>();
    character->objectId = kOwnId;
    character->hp = 20;  // 15 of 150 pixels
    character->maxHp = 200;
    g_WorldMgr.myCharacter = g_WorldMgr.AddCharacter(std::move(character));
    SetKillStatusRows(g_GameData.m_KillStatus, 0, {{0, {}}, {200, {1}}});
    g_GameData.m_CharCountry = 0;
    g_GameData.m_BlessingValues[0] = 50;  // 120 of 480 pixels, from the right
    g_GameData.m_CastingBar = {1, 1000, clock_.Milliseconds(), 500};  // 81 of 162 pixels

    CStatusMiniBar minibar;  // no battlefield file: at the origin
    CExpWindow bottom;       // (1000 - 1024) / 2 = -12, top 736
    CCastingBar casting;
    casting.Update();          // (400, 648)
    casting.m_fFlare = 20.0f;  // the flare over the fill's right end
    casting.m_Flare.x = 19 + 20;
    const Picture picture = Frame([&] {
        minibar.Draw();
        bottom.Draw();
        casting.Draw();
    });
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](int32_t px, int32_t py) { return At(picture, px, py); };
    struct Probe {
        const char* what;
        int32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        {"HP fill's last column", 62 + 14, 25 + 4, kRed},
        {"HP fill's first empty column", 62 + 15, 25 + 4, kBlack},
        {"blessing gauge's start", -12 + 522 + 480 - 120, 736 + 42 + 6, kGreen},
        {"left of the blessing gauge", -12 + 522 + 480 - 121, 736 + 42 + 6, kBlack},
        {"right of the casting fill: no flare", 400 + 19 + 81, 648 + 8 + 6, kBlack},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want) << p.what << " " << std::hex << at(p.x, p.y);
    }
    // Inside the fill the flare adds its light to the yellow.
    const Color lit = at(400 + 19 + 80, 648 + 8 + 6);
    EXPECT_EQ(lit & 0xFFFF0000u, 0xFFFF0000u) << std::hex << lit;
    EXPECT_GT(lit & 0xFFu, 0u) << "the additive flare inside the fill: " << std::hex << lit;
}

TEST_F(MinibarsGlTest, TheStatusSheetsHpBarEndsOnItsLastFilledColumn) {
    auto character = std::make_unique<CCharacter>();
    character->objectId = kOwnId;
    character->hp = 50;  // trunc(50 / 200 x 102) = 25 columns
    character->maxHp = 200;
    g_WorldMgr.myCharacter = g_WorldMgr.AddCharacter(std::move(character));
    CSheetStatusWindow sheet;
    sheet.m_bShown = 1;
    sheet.Build();
    const int32_t x = sheet.m_nX;
    ASSERT_EQ(x, 1000 - 331) << "at the right edge";
    const Picture picture = DrawnOnBlack(sheet);
    EXPECT_EQ(At(picture, x + 70 + 25 - 1, 318 + 8), kRed) << "last filled column";
    EXPECT_EQ(At(picture, x + 70 + 25, 318 + 8), kBlack) << "first empty column";
    EXPECT_EQ(At(picture, x + 70, 318 + 8), kRed) << "first column";
}

TEST_F(MinibarsGlTest, TheSkillSheetDarkensTheIconsOfSkillsNotLearned) {
    GameStateBuilder game(g_GameData);
    game.SkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeshow", 1}, {"image", 1}},
                    {{"id", 30}, {"skilllevel", 2}, {"typeshow", 1}, {"image", 1}},
                    {{"id", 31}, {"skilllevel", 1}, {"typeshow", 1}, {"image", 2}}});
    game.Skill(30, 1, 4).Skill(31, 1, 255);
    g_IconImages.skills[0].Load("data/interface/icon", "skill_001.tga", 256, 256);
    CSheetSkillWindow sheet;
    sheet.m_bShown = 1;
    sheet.Build();
    const int32_t x = sheet.m_nX;
    const Picture picture = DrawnOnBlack(sheet);
    g_IconImages.skills[0].Release();
    EXPECT_EQ(At(picture, x + 19 + 16, 84 + 16), kWhite) << "learned";
    EXPECT_EQ(At(picture, x + 241 + 19 + 16, 84 + 16), kDarkGrey) << "not learned";
    EXPECT_EQ(At(picture, x + 241 + 19 + 40, 84 + 16), kBlack) << "past the icon";
}

}  // namespace
}  // namespace render_test
