// One frame with an item tooltip (two sockets, one filled, and a comparison arrow) drawn by the
// OpenGL backend, checked by pixel probes.

#include <gtest/gtest.h>

#include <string>

#include "app/settings/rapis_code.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/tool_tip.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::GameStateBuilder;
using velmor::test::NamedRow;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteTga;

class ItemTooltipGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        for (const char* name : {"interface/Common/tipbox.tga", "interface/Common/tipbox2.tga",
                                 "interface/Common/tipbox3.tga"}) {
            writer.AddFile(name, WriteTga(32, 32, SolidTexels(32, 32, 0xFFFFFFFF)));
        }
        // The arrows: higher (left half) green, lower (right half) red.
        Texels arrows(16 * 8);
        for (uint32_t i = 0; i < arrows.size(); ++i) {
            arrows[i] = i % 16 < 8 ? kGreen : kRed;
        }
        writer.AddFile("interface/Common/tooltip_arrow.tga", WriteTga(16, 8, arrows));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        ASSERT_EQ(LoadFrameImages(), 1);
        LoadIconImages();
        ASSERT_TRUE(g_IconImages.tooltipArrows.IsLoaded());

        g_GameData.RestoreDefaults();
        SystemMessages().Set(474, u"STR");
        const NamedRow jobs = {{"attackfighter", 1}, {"defensefighter", 1}, {"patrolrogue", 1},
                               {"shootrogue", 1},    {"attackmage", 1},     {"defensemage", 1}};
        NamedRow helmet = {
            {"itemtype", 16}, {"itemtypeid", 3}, {"conststr", 10}, {"slot", 2}, {"quality", 50}};
        helmet.insert(jobs.begin(), jobs.end());
        NamedRow worn = {{"itemtype", 16}, {"itemtypeid", 2}, {"conststr", 5}};
        worn.insert(jobs.begin(), jobs.end());
        GameStateBuilder(g_GameData)
            .ItemRows({helmet, worn, {{"itemtype", 30}, {"itemtypeid", 1}, {"conststr", 3}}})
            .Equip(0, 16, 2, 50)
            .Item(1, 0, 16, 3, 1, 40)
            .Lapis(1, 0, {EncodeRapisCode(30, 1), 0});
        ui_test::MouseFrame(600, 300, 0, 0);
    }
    void TearDown() override {
        ReleaseIconImages();
        ReleaseFrameImages();
        g_GameData.RestoreDefaults();
        SystemMessages().Clear();
        ResetMessageRings();
        UiGlTest::TearDown();
    }

    Picture DrawFrame() {
        return Frame([] {
            CToolTip tip;
            tip.m_bShown = 1;
            tip.m_byItemType = 16;
            tip.m_byItemTypeId = 3;
            ShowItemTooltip(tip, 0, 1, 0, -1, 0, nullptr);
        });
    }
};

TEST_F(ItemTooltipGlTest, BoxSocketsAndArrowShowWhereTheyBelong) {
    DrawFrame();  // the first frame remembers the line count; the second has the full height
    const Picture picture = DrawFrame();
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](uint32_t x, uint32_t y) {
        return At(picture, static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
    // Box at (400, 300): the equipment colour 0xCD1D1F24 over black.
    const Color box = 0xFF171920;
    EXPECT_LE(ChannelDistance(at(590, 420), box), 3u) << std::hex << at(590, 420);
    // The empty second socket: a half-transparent grey square over the box, 16 pixels.
    const Color socket = 0xFF65666A;
    EXPECT_LE(ChannelDistance(at(438, 406), socket), 4u) << std::hex << at(438, 406);
    EXPECT_LE(ChannelDistance(at(438, 416), box), 3u) << "below the square";
    // The arrow after "STR + 13" on line 0: higher than the worn helmet's 5, the left half.
    const uint32_t arrowX = 410 + 15 + static_cast<uint32_t>(GetTextWidth("STR + 13"));
    EXPECT_EQ(at(arrowX + 4, 345), kGreen) << std::hex << at(arrowX + 4, 345);
    // Outside every box.
    EXPECT_EQ(at(100, 100), kBlack);
    EXPECT_EQ(at(700, 600), kBlack);
}

}  // namespace
}  // namespace render_test
