// The infinite dungeon's window drawn by the OpenGL backend, checked by pixel probes at the places
// its script gives: the entry dialog's panel with a row's ticket icon at a gate, then, once a
// floor starts, the stage tracker's panel alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/infinite_dungeon_script.h"
#include "tests/support/received_packet.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/quest/infinite_dungeon_fixture.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/window/item_icon.h"
#include "ui/quest/infinite_dungeon_container.h"

namespace render_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::InfiniteDungeonScript;
using velmor::test::kDungeonBannerX;
using velmor::test::kDungeonBannerY;
using velmor::test::kDungeonEnterX;
using velmor::test::kDungeonEnterY;
using velmor::test::kDungeonTrackerX;
using velmor::test::kDungeonTrackerY;
using velmor::test::PacketWriter;
using velmor::test::Picture;
using velmor::test::ReceivePacket;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

constexpr Color kEnter = 0xFF4080C0, kTracker = 0xFFC08040, kBanner = 0xFF8040C0,
                kTicket = 0xFF30C030;
constexpr uint8_t kTicketType = 5, kTicketTypeId = 1;
// The script's list in the entry dialog, and a row's icon in its row.
constexpr int32_t kListX = 10, kListY = 40, kRowIconX = 10, kRowIconY = 9;

class InfiniteDungeonGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Dungeon/enter.tga",
                       WriteTga(64, 64, SolidTexels(64, 64, kEnter)));
        writer.AddFile("interface/Dungeon/tracker.tga",
                       WriteTga(64, 64, SolidTexels(64, 64, kTracker)));
        writer.AddFile("interface/Dungeon/banner.tga",
                       WriteTga(64, 64, SolidTexels(64, 64, kBanner)));
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kTicket))}));
        const std::unique_ptr<CUI_ViewContainer> probe(CreateInfiniteDungeonContainer());
        writer.AddFile(std::string(probe->ScriptPath()).substr(5),
                       InfiniteDungeonScript(true).Xml());
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        // The dungeon's messages reach the window through the state's hook.
        InstallViewContainerHooks();
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kTicketType}, {"itemtypeid", kTicketTypeId}, {"icon", 1}}});
        view_ = dynamic_cast<CUI_InfiniteCompContainer*>(
            UI_Manager::GetInstance()->AddContainer(CreateInfiniteDungeonContainer()));
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(view_->RootView(), nullptr);
        g_Cursor.m_nX = g_Cursor.m_nY = -100;
    }
    void TearDown() override {
        GetStateHooks().infiniteDungeonWindow = nullptr;
        GetStateHooks().viewContainerShown = nullptr;
        GetStateHooks().hideViewContainer = nullptr;
        ReleaseIconImages();
        UI_Manager::DestroyInstance();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }

    void Receive(uint16_t opcode, const PacketWriter& fields = PacketWriter()) {
        ReceivePacket(net_, opcode, fields);
    }
    // One frame of the window as the manager runs it: its input (and floor run), then its draw.
    Picture DrawWindow() {
        view_->ProcessInput(0);
        return Frame([&] { view_->Draw(UI_Manager::GetInstance()->Renderer2D()); }, kClear);
    }
    // Whether the rectangle's four inner corners show the colour.
    static bool Corners(const Picture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                        Color color) {
        return Near(At(picture, x + 2, y + 2), color) &&
               Near(At(picture, x + width - 3, y + 2), color) &&
               Near(At(picture, x + 2, y + height - 3), color) &&
               Near(At(picture, x + width - 3, y + height - 3), color);
    }

    CUI_InfiniteCompContainer* view_ = nullptr;
    CNetWork net_;
};

TEST_F(InfiniteDungeonGlTest, TheEntryDialogAndItsTicketThenTheStageTrackerAlone) {
    PacketWriter groups;
    groups.U16(9).U16(1).Bytes(
        dungeon_test::GateRecord(5, 77, {{kTicketType, kTicketTypeId, 0, 9, 2, 0, 500}}));
    Receive(0x0234, groups);
    view_->OpenEnterDialog(0, 4242);

    const Picture dialog = DrawWindow();
    constexpr int32_t x = kDungeonEnterX, y = kDungeonEnterY;
    // The panel beyond the list and the buttons: its right edge and its top strip.
    EXPECT_TRUE(Near(At(dialog, x + 2, y + 2), kEnter)) << std::hex << At(dialog, x + 2, y + 2);
    EXPECT_TRUE(Near(At(dialog, x + 297, y + 300), kEnter));
    EXPECT_EQ(At(dialog, x - 2, y + 2), kClear) << "nothing left of the panel";
    EXPECT_EQ(At(dialog, x + 2, y + 362), kClear) << "nothing below the panel";
    // The first row's ticket icon, 32 x 32 at (10, 9) of the row.
    const int32_t iconX = x + kListX + kRowIconX, iconY = y + kListY + kRowIconY;
    EXPECT_TRUE(Corners(dialog, iconX, iconY, 32, 32, kTicket))
        << std::hex << At(dialog, iconX + 2, iconY + 2);
    EXPECT_TRUE(Near(At(dialog, iconX + 36, iconY + 2), kEnter)) << "the icon is 32 wide";
    // No run yet: neither the stage tracker nor the floor banner comes up with the dialog.
    EXPECT_EQ(At(dialog, kDungeonTrackerX + 2, kDungeonTrackerY + 2), kClear);
    EXPECT_EQ(At(dialog, kDungeonBannerX + 2, kDungeonBannerY + 2), kClear);

    // Entered and on floor 1 with a kill goal: the dialog is gone, the tracker shows.
    Receive(0x0236, PacketWriter().U32(0).U8(1).U8(0).U8(0).U8(0).U8(0));
    Receive(0x0237);
    PacketWriter stage;
    stage.U8(3).U8(1).U8(0).U8(0).U8(0);
    for (int field = 0; field < 4; ++field) {
        stage.U32(field == 0 ? 10 : 0).U32(0).U32(0);
    }
    stage.U32(0);
    Receive(0x0235, stage);
    const Picture floor = DrawWindow();
    EXPECT_TRUE(Corners(floor, kDungeonTrackerX, kDungeonTrackerY, 300, 160, kTracker))
        << std::hex << At(floor, kDungeonTrackerX + 2, kDungeonTrackerY + 2);
    EXPECT_EQ(At(floor, kDungeonTrackerX - 2, kDungeonTrackerY + 2), kClear);
    EXPECT_TRUE(Corners(floor, kDungeonBannerX, kDungeonBannerY, 200, 60, kBanner))
        << "with the floor's banner";
    EXPECT_EQ(At(floor, x + 2, y + 2), kClear) << "the entry dialog is hidden";
    EXPECT_EQ(At(floor, iconX + 16, iconY + 16), kClear) << "and its rows with it";
}

}  // namespace
}  // namespace render_test
