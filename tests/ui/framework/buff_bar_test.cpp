// The buff bar: the icon list and its cells, the rebuild cadence, the icon times, cancelling a
// buff, and the pop-up settings.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"

namespace ui_test {
namespace {

// Index into the keyboard's state table, used below to hold the key down.
constexpr int kKeyLeftShift = 0x2A;

class BuffBarTest : public WindowManagerFrameTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        WindowManagerFrameTest::AddArchiveFiles(writer);
        // The zeros and the keys left out are there on purpose: the last test checks that the
        // defaults survive them.
        const std::string ini = "[AnimationInfo]\nScaleUpTime = 50\nScaleDownTime = 0\n"
                                "IconSize = 20\nMaxIconCountInLine = 0\nPartyBufIconSize2 = 9\n";
        writer.AddFile("DebuffIconAniInfo.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    }
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // An empty address makes every buff asked about below cancellable, so the tests of the
        // kinds need some address here.
        g_Settings.m_LoginServerAddress = "10.0.0.1";
        // Skills 1..12 are buffs (icon group 0; 11 of kind 88, cancelled with a question; 12 of
        // kind 90 removed at once), 20 and 21 debuffs (group 3 and 7), 30 group 5 (not listed).
        std::vector<velmor::test::NamedRow> rows;
        for (int id = 1; id <= 10; ++id) {
            rows.push_back({{"id", id}, {"skilllevel", 1}, {"typeshow", 0}});
        }
        rows.push_back({{"id", 11}, {"skilllevel", 1}, {"typeshow", 4}, {"type", 88}});
        rows.push_back({{"id", 12}, {"skilllevel", 1}, {"typeshow", 0}, {"type", 90},
                        {"successtype", 2}});
        rows.push_back({{"id", 20}, {"skilllevel", 1}, {"typeshow", 3}, {"type", 88}});
        rows.push_back({{"id", 21}, {"skilllevel", 1}, {"typeshow", 7}});
        rows.push_back({{"id", 30}, {"skilllevel", 1}, {"typeshow", 5}});
        velmor::test::GameStateBuilder(g_GameData).SkillRows(rows);
    }
    void TearDown() override {
        g_Settings.m_LoginServerAddress = "0.0.0.0";
        WindowManagerFrameTest::TearDown();
    }
    // Stores a new effect under the key, stamped with the fake clock's present time, and hands the
    // pointer to the map. Use a different key for each effect in a test. The reference is for
    // changing the effect after it is stored.
    SETSKILL_DATA& Effect(uint32_t key, uint16_t skill, uint8_t level = 1, uint32_t left = 9000) {
        auto* effect = new SETSKILL_DATA{key, skill, level, left, m_clock.Milliseconds(), left};
        g_GameData.m_SetSkills.Set(key, effect);
        return *effect;
    }
    // The skill id in each cell (0 for a filler).
    std::vector<uint16_t> Cells(CWindowManager& manager) {
        std::vector<uint16_t> out;
        for (const SETSKILL_DATA& icon : manager.m_BuffIcons) {
            out.push_back(icon.skillId);
        }
        return out;
    }
    // Builds an expected cell list: the head padded with zeros up to fillersTo, then the tail.
    // Row({1, 2, 3}, 20, {20, 21}) gives three ids, 17 zeros and the two debuffs, 22 cells in
    // total. A head longer than fillersTo would be cut.
    static std::vector<uint16_t> Row(std::vector<uint16_t> head, size_t fillersTo,
                                     std::vector<uint16_t> tail) {
        head.resize(fillersTo, 0);
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
};

// Buffs are padded to a full row of ten and followed by an empty row, so with one to ten buffs the
// debuffs begin at cell 20. Without buffs there is no padding and they begin at cell 0. Skill 30
// gets no cell, and of the two effects of unknown skill 77 the one at level 100 is listed and the
// one at level 3 is not.
TEST_F(BuffBarTest, BuffsThenAFullFillerRowThenDebuffs) {
    struct Case {
        std::string what;
        std::vector<std::pair<uint16_t, uint8_t>> effects;  // skill, level
        std::vector<uint16_t> cells;
    };
    std::vector<std::pair<uint16_t, uint8_t>> ten;
    std::vector<uint16_t> tenIds;
    for (uint16_t id = 1; id <= 10; ++id) {
        ten.push_back({id, 1});
        tenIds.push_back(id);
    }
    ten.push_back({20, 1});
    const std::vector<Case> cases = {
        {"three buffs and two debuffs", {{1, 1}, {20, 1}, {2, 1}, {21, 1}, {3, 1}},
         Row({1, 2, 3}, 20, {20, 21})},
        {"no buffs", {{20, 1}, {21, 1}, {30, 1}}, {20, 21}},
        {"ten buffs", ten, Row(tenIds, 20, {20})},
        {"a level-100 effect without information is a debuff", {{1, 1}, {77, 100}, {77, 3}},
         Row({1}, 20, {77})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still between cases, so a manager kept from the last case would still
        // be inside its rebuild interval and show the old list.
        m_manager.reset();
        g_GameData.m_SetSkills.RemoveAll();
        uint32_t key = 1;
        for (const auto& [skill, level] : c.effects) {
            Effect(key++, skill, level);
        }
        CWindowManager& manager = Manager();
        manager.RebuildBuffIcons();
        EXPECT_EQ(Cells(manager), c.cells);
    }
}

TEST_F(BuffBarTest, TheListIsRebuiltAtMostEvery101Milliseconds) {
    CWindowManager& manager = Manager();
    Effect(1, 1);
    manager.RebuildBuffIcons();
    Effect(2, 2);
    m_clock.Advance(100);
    manager.RebuildBuffIcons();
    ASSERT_EQ(manager.m_BuffIcons.size(), 20u) << "one buff and its fillers";
    // The size is 20 before and after the second buff, as it takes the place of a filler, so cell
    // 1 is what shows whether the list was rebuilt.
    EXPECT_EQ(manager.m_BuffIcons[1].skillId, 0);
    m_clock.Advance(1);
    manager.RebuildBuffIcons();
    ASSERT_EQ(manager.m_BuffIcons.size(), 20u);
    EXPECT_EQ(manager.m_BuffIcons[1].skillId, 2);
}

TEST_F(BuffBarTest, CellsRunRightToLeftInRowsOfTen) {
    g_nScreenWidth = 1024;
    // Cell i lies at x = 1024 - 300 - (i % 10) x 40 and y = 60 + (i / 10) x 40. For i = 23 that is
    // 724 - 120 = 604 and 60 + 80 = 140.
    for (const auto& [i, x, y] : std::vector<std::tuple<size_t, int, int>>{
             {0, 724, 60}, {9, 364, 60}, {10, 724, 100}, {23, 604, 140}}) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        EXPECT_TRUE(IsMouseOverBuffIcon(i)) << i;
        // 33 pixels on is past the 32 pixel icon but still short of the next cell, 40 pixels away,
        // so the gap must not count as a hit.
        g_Cursor.m_nX = x + 33;
        EXPECT_FALSE(IsMouseOverBuffIcon(i)) << i;
    }
}

TEST_F(BuffBarTest, AnIconWithoutTableRowDoesNotStopTheOthers) {
    CWindowManager& manager = Manager();
    g_GameData.m_SetSkills.RemoveAll();
    Effect(1, 77, 100, 5000);  // listed, but no information
    Effect(2, 1, 1, 5000);
    Effect(3, 20, 1, 5000);
    manager.RebuildBuffIcons();
    m_clock.Advance(400);
    manager.UpdateBuffIcons();
    for (const SETSKILL_DATA& icon : manager.m_BuffIcons) {
        // Skill 77 has no table row, so its time stays at 5000 as listed. The icons around it must
        // still count down by the 400 ms that passed.
        if (icon.skillId == 77) {
            EXPECT_EQ(icon.timeLeft, 5000u);
        } else if (icon.skillId != 0) {
            EXPECT_EQ(icon.timeLeft, 4600u) << icon.skillId;
        }
    }
}

TEST_F(BuffBarTest, CancellableBuffsByKindOrAnEmptyLoginAddress) {
    EXPECT_TRUE(IsBuffCancellable(11, 1));
    EXPECT_TRUE(IsBuffCancellable(12, 1));
    EXPECT_FALSE(IsBuffCancellable(1, 1));
    // Skill 99 has no table row, which means not cancellable as long as a login address is set.
    EXPECT_FALSE(IsBuffCancellable(99, 1));
    g_Settings.m_LoginServerAddress.clear();
    EXPECT_TRUE(IsBuffCancellable(1, 1));
    EXPECT_TRUE(IsBuffCancellable(99, 1));
}

TEST_F(BuffBarTest, ShiftRightClickAsksOnceOrRemovesAtOnce) {
    CWindowManager& manager = Manager();
    g_GameData.m_SetSkills.RemoveAll();
    Effect(1, 11);
    Effect(2, 12);
    Effect(3, 20);
    manager.RebuildBuffIcons();
    m_keyboard.Clear();
    // Writes straight into the buffer that is current, as no device is polled here; 0x80 marks the
    // key as down.
    m_keyboard.m_State[static_cast<size_t>(m_keyboard.m_nCurrent)][kKeyLeftShift] = 0x80;
    g_Input.m_nRButton = kButtonPressed;
    const auto clickCell = [&](size_t i) {
        // The inverse of the cell layout, with 5 pixels added to land inside the icon. The click
        // is handled while the icons are drawn, and the button stays pressed throughout, so each
        // call counts as a new right click.
        g_Cursor.m_nX = g_nScreenWidth - 300 - static_cast<int32_t>(i % 10) * 40 + 5;
        g_Cursor.m_nY = 60 + static_cast<int32_t>(i / 10) * 40 + 5;
        manager.DrawBuffIcons();
    };
    // Two buffs and their fillers take cells 0 to 19. Skill 20 is of kind 88 like skill 11, so it
    // is its place among the debuffs that keeps the question away.
    clickCell(20);  // the debuff: nothing
    EXPECT_EQ(manager.m_pBuffCancelBox, nullptr);
    clickCell(0);  // kind 88: one question
    ASSERT_NE(manager.m_pBuffCancelBox, nullptr);
    const ModalMessageBox* box = manager.m_pBuffCancelBox;
    clickCell(0);
    EXPECT_EQ(manager.m_pBuffCancelBox, box) << "clicked again: the same box";
    EXPECT_EQ(manager.m_nBuffCancelKey, 1u);
    clickCell(1);  // cancel kind 2: erased at once
    EXPECT_EQ(g_GameData.m_SetSkills.Find(2), nullptr);
    // Effect 1 stays while its question is unanswered, and removing effect 2 does not touch it.
    EXPECT_NE(g_GameData.m_SetSkills.Find(1), nullptr);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BuffBarTest, PopUpSettingsReplaceOnlyWithNonZeroValues) {
    CWindowManager& manager = Manager();
    // The file gives the time in hundredths of a second: 50 becomes 0.5. ScaleDownTime is 0 in the
    // file and the move time is absent, so both keep 0.3.
    EXPECT_FLOAT_EQ(manager.m_fScaleUpTime, 0.5f);
    EXPECT_FLOAT_EQ(manager.m_fScaleDownTime, 0.3f);
    EXPECT_FLOAT_EQ(manager.m_fMoveTime, 0.3f);
    EXPECT_EQ(manager.m_nPopIconSize, 20);
    // The digit at the end of the key PartyBufIconSize2 is the index into the array.
    EXPECT_EQ(manager.m_PartyIconSizes[2], 9);
}

}  // namespace
}  // namespace ui_test
