// The first quick-slot bar drawn by the OpenGL backend, checked by pixel probes: a skill and an
// item in their cells, a turning highlight's rim around the skill, and an entry dragged over the
// screen at half strength under the pointer.
#include <gtest/gtest.h>

#include <memory>

#include "app/render/cursor.h"
#include "platform/gfx/gl/gl_backend.h"
#include "state/game_data.h"
#include "tests/support/colours.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/picture_compare.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/character/quick_slot.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/slot_effect.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_manager.h"

namespace ui_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::kBlack;
using velmor::test::kBlue;
using velmor::test::kGreen;
using velmor::test::kGrey;
using velmor::test::kRed;
using velmor::test::Picture;
using velmor::test::ReadSurface;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

// The turning highlight's atlas: every 32 x 32 cell a red rim four texels wide around a clear
// middle.
Texels RimCells() {
    // Renders one quick-slot bar off real draw calls and reads the back buffer to see which
    // texture landed on which pixel. The setup packs single-colour textures into the archive,
    // starts the GL backend, fills the game data and installs a window manager holding the
    // highlight window, since the bar looks its highlights up there. The test then adds a
    // highlight, puts the bar into a dragging state by hand, draws one frame and probes chosen
    // points. Because each texture has its own colour, a pixel's colour alone tells what was drawn
    // there.
    Texels texels(256 * 128, 0);
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            const uint32_t cx = x % 32, cy = y % 32;
            // Texels 0 to 3 and 28 to 31 of a cell are rim, leaving a clear 24 x 24 middle. All 32
            // cells are alike, so the result does not depend on which cell of the animation is
            // shown.
            if (cx < 4 || cx >= 28 || cy < 4 || cy >= 28) {
                texels[y * 256 + x] = kRed;
            }
        }
    }
    return texels;
}

class QuickSlotGlTest : public WindowManagerFrameTest {
protected:
    static constexpr uint32_t kWidth = 1000;  // the test window
    static constexpr uint16_t kSkillId = 1;
    static constexpr uint8_t kItemType = 5;

    // The sheets are one colour throughout, so the probes check where an icon lands, not which
    // cell of its sheet was picked.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        WindowManagerFrameTest::AddArchiveFiles(writer);
        writer.AddFile("interface/Slot/main_slot_1.tga",
                       WriteTga(512, 64, SolidTexels(512, 64, kGrey)));
        writer.AddFile("interface/icon/icon_skill.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kGreen)));
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kBlue))}));
        writer.AddFile("interface/slot/SLOTEFFECT_RECTANGLE_ROTATE.tga",
                       WriteTga(256, 128, RimCells()));
    }
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        UseGlBackend();
        // A fatal assertion inside UseGlBackend leaves just that function, so the setup has to
        // stop here itself before it touches images or the device.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(g_IconImages.skills[0].IsLoaded());
        GameStateBuilder(g_GameData)
            .SkillRows({{{"id", kSkillId}, {"skilllevel", 1}, {"typeeffect", 1}}})
            .Skill(kSkillId, 1, 1)
            .ItemRows({{{"itemtype", kItemType}, {"itemtypeid", 1}, {"icon", 1}}})
            .Item(1, 3, kItemType, 1);
        g_GameData.m_Level = 2;  // no starting layout
        // The reference of a skill entry is an index into the skill list, not a skill id: 0 finds
        // skill 1, the first one added above.
        Put(0, quick_slot::kSkillKind, 0);
        Put(1, 1, 3);  // bag 1, slot 3
        // The bar finds the highlights through the running window manager.
        InstallWindowManager();
        // The manager has to exist before the highlight window can be handed to it, and the test
        // fetches that window through CurrentSlotEffect.
        ASSERT_TRUE(RebuildGameWindowManager());
        WindowManager()->HoldWindow(WindowClass::SlotEffect, std::make_unique<CSlotEffect>());
    }
    // Goes backwards through the setup: the windows are deleted first, then the factory and the
    // icon images, and the base class comes last.
    void TearDown() override {
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        ReleaseIconImages();
        WindowManagerFrameTest::TearDown();
    }

    static void Put(int slot, uint8_t kind, uint16_t reference) {
        QUICKSLOT_DATA& entry = g_GameData.m_QuickSlots[slot];
        entry.used = 1;
        entry.kind = kind;
        entry.reference = reference;
    }

    Picture DrawBar(CQuickSlotWindow& bar) {
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        // Clearing to black makes each pixel nothing was drawn on read as black, which the probe
        // beside the dragged icon relies on.
        Device()->Clear({}, clear::Target, kBlack, 1.0f, 0);
        Rd().SetRenderStates2D();
        bar.Draw();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        return ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    }
};

TEST_F(QuickSlotGlTest, IconsHighlightAndDraggedEntryLandWhereTheBarPutsThem) {
    CSlotEffect* effects = CurrentSlotEffect();
    ASSERT_NE(effects, nullptr);
    effects->AddEffect(kSkillId, 0);
    // The pointer far below the bar, dragging the skill's entry.
    g_Cursor.m_nX = 500;
    g_Cursor.m_nY = 400;
    CQuickSlotWindow bar(0);
    ASSERT_EQ(bar.m_bVertical, 0);
    const int32_t left = bar.m_nX;
    // The bar is centred on the 1000-pixel window: 500 - 223 = 277, where 223 is half the width of
    // a horizontal bar.
    ASSERT_EQ(left, 1000 / 2 - 223);
    ASSERT_EQ(bar.m_nY, 0);
    // Sets the drag state directly, as a press on slot 0 of page 0 would leave it, so no input
    // frames are needed.
    bar.m_DragSlot = 0;
    bar.m_DragPage = 0;
    bar.m_fClickTimer = 0.0f;

    const Picture picture = DrawBar(bar);
    ASSERT_EQ(picture.size(), kWidth * 800);
    const auto at = [&](int32_t x, int32_t y) {
        // Pixels are stored row by row, so the dragged icon's probe (500, 400) is index 400 * 1000
        // + 500 = 400500.
        return picture[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    };
    // With left at 277 the skill's icon covers x 301 to 332 and the item's starts at 341. The
    // probe at 299 shows the rim reaching outside the icon, and the one at 339, between the icons,
    // shows that it stops before there. Distance is the largest difference allowed in a channel: 0
    // asks for the exact colour, while the half-strength green blended over black gets 2 for
    // rounding.
    struct Probe {
        const char* what;
        int32_t x, y;
        Color want;
        uint32_t distance;
    };
    // Icons at (24 + 40 i, 7) from the bar's corner, 32 pixels square.
    const Probe probes[] = {
        {"inside the skill's icon", left + 24 + 16, 7 + 16, kGreen, 0},
        {"inside the item's icon", left + 64 + 16, 7 + 16, kBlue, 0},
        {"the highlight's rim left of the skill", left + 24 - 2, 7 + 16, kRed, 0},
        {"the highlight's rim above the skill", left + 24 + 16, 7 - 2, kRed, 0},
        {"the bar between the icons", left + 24 + 38, 7 + 16, kGrey, 0},
        {"under the dragged icon: the skill at half strength", 500, 400, 0xFF008000, 2},
        {"beside the dragged icon", 500 + 20, 400, kBlack, 0},
    };
    for (const Probe& p : probes) {
        EXPECT_LE(ChannelDistance(at(p.x, p.y), p.want), p.distance)
            << p.what << " at " << p.x << "," << p.y << ": " << std::hex << at(p.x, p.y);
    }
}

}  // namespace
}  // namespace ui_test
