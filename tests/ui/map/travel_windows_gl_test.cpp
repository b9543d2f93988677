// The travel windows drawn by the OpenGL backend: the gate keeper's and the saved positions'
// backgrounds at their centred places, and the PvP zone list's selected-row box with its rows
// clipped to the five visible slots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tests/support/travel_scripts.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/map/gate_keeper.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/map/saved_positions.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::PvpZoneScript;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Each test draws a travel window into a picture through the OpenGL backend and reads single
// pixels or counts a colour in a rectangle. The fixture fills the archive with images of one plain
// colour each, so the colour of a pixel tells which image was drawn there. The two background
// tests only draw a window, while the list test first builds its rows and runs one input pass.
// Expected places are worked out from a screen centre of (500, 400).
constexpr Color kGold = 0xFFFFD200;

class TravelWindowsGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The painted corner is 250 x 140 inside a 256 x 256 image, so the window's last red
        // column is x + 249 and x + 250 is clear again.
        writer.AddFile("interface/Gatekeeper/Bg.tga", CornerImage(256, 256, 250, 140, kRed));
        writer.AddFile("interface/Waypoint/Bg.tga", CornerImage(256, 512, 243, 424, kBlue));
        writer.AddFile("interface/pvp_list_cover.tga",
                       WriteTga(64, 64, SolidTexels(64, 64, kGreen)));
        // This container is made only to ask for its script path and is freed at the end of the
        // function.
        const std::unique_ptr<CUI_ViewContainer> probe(CreateMovePVPZoneContainer());
        // The first five characters of the path are cut off to get the name inside the archive; a
        // path shorter than that would make substr throw.
        writer.AddFile(std::string(probe->ScriptPath()).substr(5), PvpZoneScript().Xml());
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
    }
    // The UI manager, the message objects and g_GameData are global and would carry over into the
    // next test. The base class is torn down last, the reverse of SetUp.
    void TearDown() override {
        UI_Manager::DestroyInstance();
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        g_GameData.RestoreDefaults();
        sound_.Remove();
        UiGlTest::TearDown();
    }
    // Pixels of the colour in the rectangle.
    static int Count(const Picture& picture, Color color, int32_t left, int32_t top, int32_t right,
                     int32_t bottom) {
        // The right and bottom edges are exclusive, so neighbouring rectangles share no pixel.
        int n = 0;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) {
                n += At(picture, x, y) == color ? 1 : 0;
            }
        }
        return n;
    }
    ui_test::UiSound sound_;
};

TEST_F(TravelWindowsGlTest, GlTheGateKeeperBackgroundFillsItsCentredWindow) {
    CGateKeeper keeper;
    const Picture picture = Frame([&] { keeper.Draw(); }, kClear);
    const int32_t x = 500 - 125, y = 400 - 70;
    EXPECT_EQ(At(picture, x + 2, y + 60), kRed);
    EXPECT_EQ(At(picture, x + 249, y + 139), kRed);
    EXPECT_EQ(At(picture, x - 1, y + 60), kClear);
    EXPECT_EQ(At(picture, x + 250, y + 60), kClear);
}

TEST_F(TravelWindowsGlTest, GlTheSavedPositionsBackgroundSitsAtItsPlace) {
    CSavePosWindow window;
    window.Open();
    const Picture picture = Frame([&] { window.Draw(); }, kClear);
    // Half of the painted 243 x 424 would be 121 and 212, so the offsets 127 and 180 do not come
    // from the picture's size.
    const int32_t x = 500 - 127, y = 400 - 180;
    EXPECT_EQ(At(picture, x + 1, y + 30), kBlue);
    EXPECT_EQ(At(picture, x + 242, y + 423), kBlue);
    EXPECT_EQ(At(picture, x - 1, y + 30), kClear);
    EXPECT_EQ(At(picture, x + 243, y + 30), kClear);
}

TEST_F(TravelWindowsGlTest, GlThePvpListDrawsTheSelectedBoxAndNoRowBeyondTheFifthSlot) {
    g_GameData.m_Level = 15;
    // The cast is unchecked and relies on the factory making a CUI_MovePVPZone.
    auto* pvp = static_cast<CUI_MovePVPZone*>(
        UI_Manager::GetInstance()->AddContainer(CreateMovePVPZoneContainer()));
    ASSERT_NE(pvp->RootView(), nullptr);
    std::vector<BATTLEFIELD_INFO> zones;
    // Seven zones are two more than the five visible slots, which gives the clip something to cut.
    for (int32_t i = 0; i < 7; ++i) {
        zones.push_back({40 + i, 10, 20});
    }
    pvp->BuildZoneList(zones);
    pvp->SetVisible(1);
    // With the cursor far outside the screen, the input pass finds no row under the mouse.
    g_Cursor.m_nX = g_Cursor.m_nY = -100;
    pvp->ProcessInput(0);
    const Picture picture = Frame([&] { pvp->Draw(nullptr); }, kClear);
    // The background 300 x 400 centred: origin (350, 200); rows from 200 + 60 + 5.
    const int32_t left = 350 + 20 + 5, top = 265;
    // Rows are 52 high: top + 45 and top + 51 lie in the first, top + 53 already in the second.
    EXPECT_EQ(At(picture, left + 150, top + 45), kGreen) << "the selected row's box";
    EXPECT_EQ(At(picture, left + 207, top + 51), kGreen);
    EXPECT_EQ(At(picture, left + 100, top + 53), kClear) << "only the selected row has one";
    // A name in the second slot shows; the sixth and seventh rows lie below the clip.
    EXPECT_GT(Count(picture, kGold, left, top + 52, left + 208, top + 104), 0);
    // Five rows of 52 end at top + 260. The sixth and seventh would reach top + 364, so any of
    // their text would fall inside this rectangle.
    EXPECT_EQ(Count(picture, kGold, 350, top + 260, 650, top + 400), 0);
}

}  // namespace
}  // namespace render_test
