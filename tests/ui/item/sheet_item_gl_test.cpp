// The inventory with a bag of items drawn by the OpenGL backend, checked by pixel probes: an
// icon, a dimmed icon in use, the current bag's tab and the money text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/sheet_item.h"

namespace render_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::GameStateBuilder;
using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

class SheetItemGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/icon/05.dds",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4,
                                {DdsTexelBytes(DdsKind::A8R8G8B8, SolidTexels(4, 4, kWhite))}));
        writer.AddFile("interface/Inventory/button/inven_button1.tga",
                       WriteTga(128, 256, SolidTexels(128, 256, kRed)));
        writer.AddFile("interface/Inventory/button/inven_button2.tga",
                       WriteTga(128, 256, SolidTexels(128, 256, kBlue)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        ASSERT_EQ(LoadIconImages(), 1);
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 5}, {"itemtypeid", 1}, {"icon", 1}}})
            .Item(2, 7, 5, 1)
            .Item(2, 8, 5, 1);
        g_GameData.m_Bags[2][8].values[0] = 1;  // held by another window
        g_GameData.m_Money = 1234567;
        ui_test::MouseFrame(5, 5, 0, 0);
    }
    void TearDown() override {
        ReleaseIconImages();
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }

    // The inventory at (x, y) with bag 2 shown, drawn and read back.
    Picture DrawSheet(int32_t x, int32_t y) {
        CSheetItemWindow sheet;
        sheet.m_FindWindow = [](int32_t) { return nullptr; };
        sheet.Build();
        sheet.m_nX = x;
        sheet.m_nY = y;
        sheet.m_bShown = 1;
        sheet.m_DragBag = 2;
        return Frame([&] { sheet.Draw(); });
    }
};

TEST_F(SheetItemGlTest, IconsTabsAndMoneyLandWhereTheLayoutPutsThem) {
    constexpr int32_t x = 300, y = 100;
    const Picture picture = DrawSheet(x, y);
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const auto at = [&](int32_t px, int32_t py) { return At(picture, px, py); };
    struct Probe {
        int32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        {x + 62, y + 342, kWhite},  // bag 2 slot 7: cell (1, 1)
        {x + 62 + 31, y + 342 + 31, kWhite},
        {x + 62 + 33, y + 342 + 10, kBlack},       // the gap before slot 8
        {x + 105 + 10, y + 342 + 10, 0xFF555555},  // slot 8, in use
        {x + 64 + 10, y + 267 + 10, kRed},         // the current bag's tab (bag 2)
        {x + 12 + 10, y + 267 + 10, kBlue},        // bag 1's tab
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.want)
            << p.x - x << "," << p.y - y << " " << std::hex << at(p.x, p.y);
    }
    // The money text ends at x + 151: its rightmost lit pixel lies just before it.
    int32_t right = -1;
    for (int32_t py = y + 477; py < y + 477 + 16; ++py) {
        for (int32_t px = x + 60; px < x + 220; ++px) {
            if (at(px, py) != kBlack) {
                right = std::max(right, px);
            }
        }
    }
    EXPECT_GT(right, x + 151 - 12);
    EXPECT_LE(right, x + 151 + 9);
}

// Cells 14..16 carry the cool-downs of the player's timed effects of their kinds: a full one
// darkens its cell (the small sweep on 14, the large one with its time on 15); a cell without an
// entry, and one whose entry has no length, stays lit.
TEST_F(SheetItemGlTest, TheTimedCellsShowTheirCooldowns) {
    constexpr int32_t x = 300, y = 100;
    for (int32_t cell = 13; cell <= 16; ++cell) {
        GameStateBuilder(g_GameData).Item(0, cell, 5, 1);
    }
    const uint32_t now = 1000;
    g_GameData.m_TimedEffects = {{14, 5000, 5000, now}, {15, 60000, 60000, now}, {16, 0, 0, now}};
    const Picture picture = DrawSheet(x, y);
    const auto at = [&](int32_t px, int32_t py) { return At(picture, px, py); };
    // Cells 13 (180, 211) and 14 (82, 211) are 16 square, 15 (224, 223) 32, 16 (181, 77) 16;
    // the sweep's 0xF0 black over its own alpha leaves a thirtieth of the white.
    const struct {
        const char* what;
        int32_t cx, cy;
        bool dark;
    } cells[] = {{"cell 13: no mount delay", 180 + 3, 211 + 3, false},
                 {"cell 14: a full cool-down", 82 + 3, 211 + 3, true},
                 {"cell 15: a full cool-down", 224 + 3, 223 + 3, true},
                 {"cell 16: an entry of no length", 181 + 3, 77 + 3, false}};
    for (const auto& c : cells) {
        const Color seen = at(x + c.cx, y + c.cy);
        if (c.dark) {
            EXPECT_LE(ChannelDistance(seen, 0xFF1E1E1E), 3u) << c.what << " " << std::hex << seen;
        } else {
            EXPECT_EQ(seen, kWhite) << c.what << " " << std::hex << seen;
        }
    }
    g_GameData.m_TimedEffects.clear();
}

}  // namespace
}  // namespace render_test
