// The inspect window: it stays open while the two characters are within reach (or out of
// sight), closes by its button, draws the inspected items at the inventory's equipment cells and
// shows the tooltip of the entry under the mouse from the inspected list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/character/sheet_fixture.h"
#include "ui/character/inspect_window.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"

namespace ui_test {
namespace {

// Records the item tooltips asked for: "kind slot index type:typeId".
class RecordingPresenter : public ITooltipPresenter {
public:
    void ShowItem(CToolTip& tip, int32_t, int32_t, int32_t slot, int32_t index, int32_t kind,
                  ITooltipLineWriter*) override {
        calls.push_back(std::to_string(kind) + " " + std::to_string(slot) + " " +
                        std::to_string(index) + " " + std::to_string(tip.m_byItemType) + ":" +
                        std::to_string(tip.m_byItemTypeId));
    }
    void ShowSkill(CUI_View*, CToolTip&) override {}
    void ShowSkillAtMouse(CToolTip&) override {}
    std::vector<std::string> calls;
};

class InspectWindowTest : public SheetTest {
protected:
    static constexpr uint32_t kOtherId = 900;
    static constexpr plat::gfx::Color kIconColour = 0x99FFFFFF;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        SheetTest::AddArchiveFiles(writer);
        AddImage(writer, "interface/icon/05.dds", 4, 4);
        AddImage(writer, "interface/Common/button/close.tga", 32, 128);
    }
    void SetUp() override {
        SheetTest::SetUp();
        LoadIconImages();
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 5}, {"itemtypeid", 1}, {"icon", 1}},
                       {{"itemtype", 5}, {"itemtypeid", 2}, {"icon", 2}}});
        SetTooltipPresenter(&presenter_);
    }
    void TearDown() override {
        SetTooltipPresenter(nullptr);
        ReleaseIconImages();
        SheetTest::TearDown();
    }

    // The inspected list as the answer leaves it.
    static void Inspected(const std::vector<std::pair<uint8_t, uint8_t>>& cellsAndTypeIds) {
        for (size_t i = 0; i < cellsAndTypeIds.size(); ++i) {
            ITEM_DATA& item = g_GameData.m_InspectItems[i];
            item.slot = cellsAndTypeIds[i].first;
            item.type = 5;
            item.typeId = cellsAndTypeIds[i].second;
            item.count = 1;
        }
        g_GameData.m_InspectItemCount = static_cast<uint32_t>(cellsAndTypeIds.size());
    }

    RecordingPresenter presenter_;
};

TEST_F(InspectWindowTest, BuiltWhereTheManagerSaysEvenOffTheScreen) {
    CCharItemInfoWindow window;
    EXPECT_EQ(window.m_nWidth, 256);
    EXPECT_EQ(window.m_nHeight, 287);
    EXPECT_EQ(window.m_bShown, 1);
    window.Build(-15, -160);
    EXPECT_EQ(window.m_nX, -15);
    EXPECT_EQ(window.m_nY, -160);
}

// Reach is the straight 3-D distance between the own character and the inspected one; only
// when both are in sight does it close the window.
TEST_F(InspectWindowTest, WalkingOutOfReachClosesButLeavingSightDoesNot) {
    struct Case {
        const char* what;
        float other[3];
        bool ownInSight, otherInSight;
        uint32_t inspected;
        int want;
    };
    const Case cases[] = {
        {"exactly 3.0 apart stays", {3.0f, 0.0f, 0.0f}, true, true, kOtherId, 0},
        {"just beyond 3.0 closes", {3.0001f, 0.0f, 0.0f}, true, true, kOtherId, 2},
        {"height and depth count", {0.0f, 2.0f, 2.3f}, true, true, kOtherId, 2},
        {"within reach on a slope", {1.0f, 2.0f, 1.9f}, true, true, kOtherId, 0},
        {"the other out of sight", {50.0f, 0.0f, 0.0f}, true, false, kOtherId, 0},
        {"the own character not in the map", {50.0f, 0.0f, 0.0f}, false, true, kOtherId, 0},
        {"no inspected character", {50.0f, 0.0f, 0.0f}, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ownInSight) {
            Own().position[0] = 0.0f;
        }
        if (c.otherInSight) {
            CCharacter& other = Player(kOtherId);
            std::copy(std::begin(c.other), std::end(c.other), other.position);
        }
        CCharItemInfoWindow window;
        window.Build(100, 100);
        g_GameData.m_InspectedId = c.inspected;
        H().Idle();
        EXPECT_EQ(window.Update(), c.want);
        for (uint32_t id : m_characters) {
            g_WorldMgr.characters.Erase(id);
        }
        m_characters.clear();
        g_WorldMgr.myCharacter = nullptr;
    }
}

TEST_F(InspectWindowTest, TheCloseButtonAsksToBeClosedAndAHiddenWindowIsIdle) {
    CCharItemInfoWindow window;
    window.Build(100, 100);
    H().Idle();
    window.Update();
    const auto [pressed, released] =
        H().Press(100 + 254 + 11, 100 + 8 + 11, [&] { return window.Update(); });
    EXPECT_NE(pressed, 2);
    EXPECT_EQ(released, 2);

    window.m_bShown = 0;
    Own().position[0] = 0.0f;
    Player(kOtherId).position[0] = 10.0f;
    g_GameData.m_InspectedId = kOtherId;
    EXPECT_EQ(window.Update(), 0);
}

TEST_F(InspectWindowTest, TheDestructorForgetsTheInspectedCharacter) {
    g_GameData.m_InspectedId = kOtherId;
    { CCharItemInfoWindow window; }
    EXPECT_EQ(g_GameData.m_InspectedId, 0u);
}

// Icons land at their cells in the inventory's arrangement, half size in cells 8..14, cell 16
// at the inventory's (181, 77); the window lies partly off the screen, as built.
TEST_F(InspectWindowTest, IconsLandAtTheirEquipmentCells) {
    CCharItemInfoWindow window;
    window.Build(-20, 30);
    Inspected({{0, 1}, {9, 2}, {16, 1}, {15, 2}});
    H().Idle();
    Mark();
    window.Draw();
    struct Want {
        float left, top, side;
    };
    const Want want[] = {{-20 + 123, 30 + 48, 32}, {-20 + 41, 30 + 128, 16},
                         {-20 + 181, 30 + 77, 16}, {-20 + 224, 30 + 223, 32}};
    const std::vector<Quad> icons = QuadsIn(kIconColour);
    ASSERT_EQ(icons.size(), std::size(want));
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i].left, want[i].left);
        EXPECT_EQ(icons[i].top, want[i].top);
        EXPECT_EQ(icons[i].width, want[i].side);
        EXPECT_EQ(icons[i].height, want[i].side);
    }
}

TEST_F(InspectWindowTest, AnEmptyListDrawsNoIconAndNoTooltip) {
    CCharItemInfoWindow window;
    window.Build(100, 100);
    Inspected({});
    g_GameData.m_InspectItems[0] = {};
    g_GameData.m_InspectItems[0].type = 5;
    g_GameData.m_InspectItems[0].typeId = 1;  // past the count: not read
    H().Idle(100 + 123 + 5, 100 + 48 + 5);
    Mark();
    window.Draw();
    EXPECT_TRUE(QuadsIn(kIconColour).empty());
    EXPECT_TRUE(presenter_.calls.empty());
}

// The tooltip belongs to the entry whose square (edges included) holds the mouse; a small cell
// answers only inside its 16 x 16 square. It names the entry's index for the inspect kind.
TEST_F(InspectWindowTest, TheTooltipIsTheHoveredEntrysFromTheInspectedList) {
    constexpr int32_t x = 100, y = 100;
    CCharItemInfoWindow window;
    window.Build(x, y);
    Inspected({{3, 1}, {8, 2}});  // cell 3 at (66, 115), cell 8 at (82, 77)
    struct Case {
        const char* what;
        int32_t mx, my;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"a full cell's far corner", x + 66 + 32, y + 115 + 32, {"9 0 0 5:1"}},
        {"just past it", x + 66 + 33, y + 115, {}},
        {"a small cell's far corner", x + 82 + 16, y + 77 + 16, {"9 1 1 5:2"}},
        {"where a full-size square would still be", x + 82 + 17, y + 77 + 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presenter_.calls.clear();
        H().Idle(c.mx, c.my);
        window.Draw();
        EXPECT_EQ(presenter_.calls, c.calls);
        EXPECT_EQ(window.EntryAtMouse(), c.calls.empty() ? -1 : (c.calls[0][2] - '0'));
    }
}

}  // namespace
}  // namespace ui_test
