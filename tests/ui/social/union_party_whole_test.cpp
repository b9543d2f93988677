// The union overview and the info panel: the overview's settings in CONFIG.INI, its clicks while
// clickable, its drawing at its transparency; the panel's fade and its two lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/ui/social/union_party_fixture.h"
#include "ui/social/union_party_info.h"
#include "ui/social/union_party_whole.h"

namespace ui_test {
namespace {

std::string Stored(const char* key) {
    return plat::IniReadString(g_Settings.ConfigIniPath, "UNIONPARTY", key, "<none>");
}

class UnionWholeTest : public UnionWindowTest {
protected:
    void SetUp() override {
        UnionWindowTest::SetUp();
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionWindowVisible = 1;
        g_GameData.m_UnionOverviewClickable = 1;
    }
    static void Store(const char* key, const char* value) {
        plat::IniWriteString(g_Settings.ConfigIniPath, "UNIONPARTY", key, value);
    }
    void Draw(CUnionPartyWholeWindow& w) {
        DrawNamed(w, {{&w.m_Cell, "cell"}, {&w.m_HpBar, "hp"}, {&w.m_JobIcons, "job"},
                      {&w.m_Marks, "mark"}});
    }
};

TEST_F(UnionWholeTest, TheStoredTransparencyGivesTheCellsAlpha) {
    struct Case {
        const char* stored;
        float alpha;
        uint32_t cellAlpha;
    };
    // The stored number is a percentage: "50" gives 0.5, and 0.5 x 255 = 127.5 is drawn as 128.
    // "150" is kept as 1.5 in the field and is held at 255 only in the drawn colour. A missing key
    // counts as 100 and is written back as such.
    const Case cases[] = {{"50", 0.5f, 128}, {"100", 1.0f, 255}, {"150", 1.5f, 255},
                          {"0", 0.0f, 0},    {nullptr, 1.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "missing");
        // The key left by the case before has to go, or the "missing" case would read its "0".
        plat::IniDeleteKey(g_Settings.ConfigIniPath, "UNIONPARTY", "ALPAH_VALUE");
        if (c.stored != nullptr) {
            Store("ALPAH_VALUE", c.stored);
        }
        CUnionPartyWholeWindow w;
        EXPECT_FLOAT_EQ(w.m_fAlpha, c.alpha);
        EXPECT_FLOAT_EQ(w.m_fSavedAlpha, c.alpha);
        EXPECT_EQ(Stored("ALPAH_VALUE"), c.stored != nullptr ? c.stored : "100");
        Draw(w);
        const std::vector<Drawn> cells = DrawnOf("cell");
        ASSERT_EQ(cells.size(), 30u);
        EXPECT_EQ(cells[0].color >> 24, c.cellAlpha);
    }
}

TEST_F(UnionWholeTest, ItsPlaceComesFromThePositionKeys) {
    {
        CUnionPartyWholeWindow w;
        EXPECT_EQ(w.m_nX, 520);
        EXPECT_EQ(w.m_nY, 425);
        EXPECT_EQ(w.m_nWidth, 99);
        EXPECT_EQ(w.m_nHeight, 23);
        // The inner scope ends here, so the first window is destroyed and files its position
        // before the second one reads it. Only Y is then overwritten, which leaves 300 as proof
        // that X was saved.
        w.m_nX = 300;
    }
    plat::IniWriteString(g_Settings.ConfigIniPath, InterfaceSectionName(), "PVPRAID_POS_Y", "40");
    CUnionPartyWholeWindow w;
    EXPECT_EQ(w.m_nX, 300) << "kept when it closed";
    EXPECT_EQ(w.m_nY, 40);
}

TEST_F(UnionWholeTest, PressesSelectTargetAndReportOnlyWhileClickable) {
    Member(15, 77, "Dot");
    CUnionPartyWholeWindow w;
    // Slots run down the columns, six to a column: column 2, row 3 is slot 2 x 6 + 3 = 15. Cells
    // stand 99 by 23 apart, and the 5 puts the point inside the cell.
    const int32_t x = 520 + 99 * 2 + 5, y = 425 + 23 * 3 + 5;
    struct Case {
        std::string what;
        uint8_t clickable, setUp;
        uint32_t visible;
        int32_t picked;
        bool right;
        int result, selected, hit;
    };
    // Without clickable the window is not even hit. With the settings open, or while hidden, it is
    // still hit but Update selects nothing. The results tell the presses apart: 2 for the right
    // button, 3 for the left with a picked slot, 1 for the left with none (-1).
    const Case cases[] = {
        {"not clickable: the click passes", 0, 0, 1, -1, true, 0, -1, 0},
        {"the settings are open", 1, 1, 1, -1, true, 0, -1, 1},
        {"hidden", 1, 0, 0, -1, true, 0, -1, 1},
        {"right on a member", 1, 0, 1, -1, true, 2, 15, 1},
        {"left with a pick", 1, 0, 1, 4, false, 3, 15, 1},
        {"left without a pick starts a drag", 1, 0, 1, -1, false, 1, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameData.m_UnionOverviewClickable = c.clickable;
        g_GameData.m_UnionSetUpShown = c.setUp;
        g_GameData.m_UnionWindowVisible = c.visible;
        g_GameData.m_UnionPickedSlot = c.picked;
        g_GameData.m_UnionSelectedSlot = -1;
        Mouse(x, y, c.right ? kButtonUp : kButtonPressed, c.right ? kButtonPressed : kButtonUp);
        EXPECT_EQ(w.Update(), c.result);
        EXPECT_EQ(w.HitTest(x, y), c.hit);
        EXPECT_EQ(g_GameData.m_UnionSelectedSlot, c.selected);
        if (c.selected == 15) {
            EXPECT_EQ(g_GameData.m_TargetIdNow, 77u);
        }
        // The release ends a drag that the case may have begun, and the position is put back so
        // that the next case's point still falls on slot 15.
        Mouse(x, y, kButtonUp);
        w.Update();
        w.m_nX = 520;
        w.m_nY = 425;
    }
    // The last case left the window clickable, which HitTest needs. Five columns of 99 and six
    // rows of 23 make 495 by 138.
    Mouse(0, 0, kButtonHeld);
    EXPECT_EQ(w.HitTest(520 + 495, 425 + 138), 1) << "edges included";
    EXPECT_EQ(w.HitTest(520 + 496, 425), 0);
}

TEST_F(UnionWholeTest, SaveSettingsWritesTheTransparencyAndInAUnionTheVisibility) {
    struct Case {
        std::string what;
        uint32_t inUnion, visible;
        float alpha;
        std::string alphaText, visibleText;
    };
    // As a float, 0.29 lies just below 0.29, so cutting the exact product with 100 would give 28;
    // the text has to read 29.
    const Case cases[] = {
        {"shown", 1, 1, 0.29f, "29", "TRUE"},
        {"hidden", 1, 0, 0.5f, "50", "FALSE"},
        {"outside a union the visibility stays", 0, 0, 1.0f, "100", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::IniDeleteKey(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE");
        CUnionPartyWholeWindow w;
        g_GameData.m_InUnion = c.inUnion;
        g_GameData.m_UnionWindowVisible = c.visible;
        w.m_fAlpha = c.alpha;
        w.SaveSettings();
        EXPECT_EQ(Stored("ALPAH_VALUE"), c.alphaText);
        EXPECT_EQ(Stored("UNION_WINODW_VISIBLE"), c.visibleText);
    }
}

TEST_F(UnionWholeTest, CellsBarsIconsMarksAndNamesAtTheTransparency) {
    Store("ALPAH_VALUE", "50");
    g_GameData.m_UnionLeaderId = 77;
    g_GameData.m_UnionSelectedSlot = 13;
    // Three kinds of health: half full, dead, and a maximum of zero, which must not be divided by.
    // The last argument picks the job icon.
    Member(13, 77, "Dot", 50, 100, 1);
    Member(20, 78, "Eve", 0, 100, 4);
    Member(29, 79, "Fay", 10, 0, 9);
    CUnionPartyWholeWindow w;
    Draw(w);
    const std::vector<Drawn> cells = DrawnOf("cell");
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_FLOAT_EQ(cells[13].left, 520.0f + 99 * 2);
    EXPECT_FLOAT_EQ(cells[13].top, 425.0f + 23);
    // The quads are 128 by 32 although the cells are 99 by 23 apart, so neighbouring quads
    // overlap.
    EXPECT_FLOAT_EQ(cells[13].width, 128.0f);
    EXPECT_FLOAT_EQ(cells[13].height, 32.0f);
    // Slot 13 is the selected one, and its cell is taken from a quarter of the way down the image.
    EXPECT_FLOAT_EQ(cells[13].v0, 0.25f);

    const std::vector<Drawn> bars = DrawnOf("hp");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FLOAT_EQ(bars[0].left, 520.0f + 198 + 24);
    EXPECT_FLOAT_EQ(bars[0].top, 425.0f + 23 + 1);
    EXPECT_FLOAT_EQ(bars[0].width, 36.0f) << "73 x 50 / 100, cut";
    // The texture is cut at the same 36 pixels as the quad, so a falling bar is cropped and not
    // squeezed.
    EXPECT_FLOAT_EQ(bars[0].u1, 36.0f / 128.0f);
    EXPECT_FLOAT_EQ(bars[1].width, 0.0f) << "dead";
    EXPECT_FLOAT_EQ(bars[2].width, 0.0f) << "no maximum";
    EXPECT_EQ(bars[0].color, 0x80FFFFFFu);

    const std::vector<Drawn> icons = DrawnOf("job");
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_FLOAT_EQ(icons[0].width, 22.0f);
    EXPECT_FLOAT_EQ(icons[0].u0, 5.0f / 8.0f);
    EXPECT_FLOAT_EQ(icons[1].u0, 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(icons[2].u0, 0.0f);
    const std::vector<Drawn> marks = DrawnOf("mark");
    // Only slot 13 holds the leader's id 77, so one mark is drawn, from the left half of its
    // image.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(marks[0].left, 520.0f + 198 + 1);
    EXPECT_FLOAT_EQ(marks[0].u1, 0.5f);

    // Text alpha is cut to 0x7F where the quads round 127.5 up to 0x80. The grey name goes with
    // zero health, not with an empty bar: Fay's bar is empty for want of a maximum, yet her health
    // is 10 and her name keeps the normal colour.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 520 + 198 + 29, 425 + 23 + 6, 0x7FEDEDE3, "Dot"),
                               Line("default", 520 + 297 + 29, 425 + 46 + 6, 0x7FA49D9D, "Eve"),
                               Line("default", 520 + 396 + 29, 425 + 115 + 6, 0x7FEDEDE3, "Fay")}));

    g_GameData.m_UnionWindowVisible = 0;
    Draw(w);
    EXPECT_TRUE(DrawnQuads().empty());
}

class UnionInfoTest : public UnionWindowTest {
protected:
    void SetUp() override {
        UnionWindowTest::SetUp();
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionDivType = 2;
    }
    // One frame of drawing with the mouse at (x, y); the panel's alpha.
    uint32_t Frame(CUnionPartyInfoWindow& w, int32_t x, int32_t y) {
        Mouse(x, y, kButtonUp);
        DrawNamed(w, {{&w.m_Panel, "panel"}});
        const std::vector<Drawn> panel = DrawnOf("panel");
        // 999 lies outside the range of an alpha byte, so "not drawn" cannot be taken for a panel
        // drawn at alpha 0.
        return panel.empty() ? 999u : panel[0].color >> 24;
    }
};

TEST_F(UnionInfoTest, ThePanelFadesInOverHalfASecondAndOutAtTheSameRate) {
    CUnionPartyInfoWindow w;  // at (90, 100)
    g_fFrameElapsedTime = 0.1f;
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 7; ++i) {
        alphas.push_back(Frame(w, 100, 110));
    }
    for (int i = 0; i < 6; ++i) {
        alphas.push_back(Frame(w, 10, 10));
    }
    // Alpha moves by the elapsed time, 0.1 a frame, and stops at 0.5: 25.5 is drawn as 26, then
    // 51, 77, 102 and 128. The seventh frame inside adds nothing, and outside it falls by the same
    // steps to 0 and stays there.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{26, 51, 77, 102, 128, 128, 128, 102, 77, 51, 26, 0, 0}));
}

TEST_F(UnionInfoTest, TwoLinesForTheDivisionTypeAndAutoJoinSizeThePanel) {
    struct Case {
        uint32_t type;
        uint8_t autoJoin;
        std::string first, second;
    };
    // Type 3 has no first line, and the second line keeps its place at y 125 instead of moving up.
    const Case cases[] = {{1, 1, "M6524 M6525", "M6528 M6529"},
                          {2, 0, "M6524 M6526", "M6528 M6530"},
                          {4, 0, "M6524 M6527", "M6528 M6530"},
                          {3, 1, "", "M6528 M6529"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_GameData.m_UnionDivType = c.type;
        g_GameData.m_UnionAutoJoin = c.autoJoin;
        CUnionPartyInfoWindow w;
        // The mouse is off the panel, yet the lines below have alpha 0xB2, so the text does not
        // fade with the panel. This frame has to be drawn before the width is read.
        Frame(w, 0, 0);
        std::vector<std::string> want;
        if (!c.first.empty()) {
            want.push_back(Line("default", 100, 110, 0xB2FFFFFF, c.first));
        }
        want.push_back(Line("default", 100, 125, 0xB2FFFFFF, c.second));
        EXPECT_EQ(TextLines(), want);
        const int widest = std::max(Rd().GetTextWidthN(c.first.c_str(), static_cast<int>(c.first.size())),
                                    Rd().GetTextWidthN(c.second.c_str(), static_cast<int>(c.second.size())));
        // Ten pixels on either side: the panel starts at x 90 and its text at 100.
        EXPECT_EQ(w.m_nWidth, widest + 20);
    }
}

TEST_F(UnionInfoTest, OutsideAUnionItIsNeitherDrawnNorHit) {
    CUnionPartyInfoWindow w;
    Mouse(95, 105, kButtonHeld);
    EXPECT_EQ(w.HitTest(95, 105), 1);
    EXPECT_EQ(w.HitTest(90 + 125, 100 + 45), 1) << "edges included";
    g_GameData.m_InUnion = 0;
    EXPECT_EQ(w.HitTest(95, 105), 0);
    EXPECT_EQ(w.Update(), 0);
    EXPECT_EQ(Frame(w, 95, 105), 999u);
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace ui_test
