// The sheets in the window manager with the real quick-slot bars: their keys open them for the
// quest rules, and a skill or a behaviour dragged off its sheet and released over a bar's slot
// becomes that slot's entry.

#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/character/quick_slot.h"
#include "ui/character/sheet_creators.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/sheet_status.h"
#include "ui/character/sheet_sub.h"

namespace ui_test {
namespace {

// A drag passes through three parties: the sheet's Update picks the entry up on a press, the mouse
// is released over the bar, and the manager's ProcessSlotBarDrags hands the entry over. The tests
// then read the slot in g_GameData and check that the sheet has let go.
class SheetDropTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // The settings path points into the test's own directory, which is why the base SetUp has
        // to run first.
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        CWindowCreators& creators = CWindowCreators::Get();
        RegisterCharacterSheets(creators);
        // The manager creates its windows through these creators, so the bar it finds later is a
        // real CQuickSlotWindow, built with its bar number.
        creators.Register(WindowClass::QuickSlot, [](int32_t bar) {
            return std::unique_ptr<CWindow>(std::make_unique<CQuickSlotWindow>(bar));
        });
    }
    void TearDown() override {
        UI_Manager::DestroyInstance();
        WindowManagerTest::TearDown();
    }
    // Released over slot 3 of bar 0.
    void ReleaseOverSlotThree(CWindowManager& manager) {
        auto* bar = manager.Find<CQuickSlotWindow>(WindowClass::QuickSlot);
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_NE(bar, nullptr);
        bar->m_bShown = 1;
        int32_t x = 0;
        int32_t y = 0;
        bar->IconPosition(3, x, y);
        // Ten pixels inside the icon, with the button going from held to released, which is what
        // ends a drag.
        MouseFrame(x + 10, y + 10, kButtonReleased, kButtonHeld);
        EXPECT_EQ(manager.ProcessSlotBarDrags(), 1);
    }
    // Used flag, kind and reference, in that order, so "1 100 1" is a filled slot with the skill
    // at index 1.
    static std::string Entry(int slot) {
        const QUICKSLOT_DATA& e = g_GameData.m_QuickSlots[slot];
        return std::to_string(e.used) + " " + std::to_string(e.kind) + " " +
               std::to_string(e.reference);
    }
};

TEST_F(SheetDropTest, TheSheetKeysOpenTheSheetsAndTheQuestRulesHearOfBoth) {
    CWindowManager& manager = Manager();
    MouseFrame(-50, -50, kButtonUp, kButtonUp);
    Keys(Bound(10));
    EXPECT_EQ(manager.ProcessHotKeys(), 1);
    EXPECT_EQ(manager.Find<CSheetStatus>(WindowClass::SheetStatus)->m_bShown, 1);
    EXPECT_EQ(g_GameData.m_StatusSheetSeen, 1);
    // A frame without the key in between, so that the next key counts as a new press.
    Keys(-1);
    manager.ProcessHotKeys();
    Keys(Bound(11));
    EXPECT_EQ(manager.ProcessHotKeys(), 1);
    EXPECT_EQ(manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_bShown, 1);
    EXPECT_EQ(g_GameData.m_SkillSheetSeen, 1);
    Keys(-1);
    manager.ProcessHotKeys();
    Keys(Bound(10));
    manager.ProcessHotKeys();
    EXPECT_EQ(manager.Find<CSheetStatus>(WindowClass::SheetStatus)->m_bShown, 0)
        << "the key closes it again";
}

TEST_F(SheetDropTest, ASkillDraggedOffTheSheetLandsOnTheBar) {
    CWindowManager& manager = Manager();
    // The manager knows the window by its interface type. The cast reaches the concrete class,
    // whose drag state and cell positions the test needs.
    auto* skills =
        dynamic_cast<CSheetSkillWindow*>(manager.Find<CSheetSkill>(WindowClass::SheetSkill));
    ASSERT_NE(skills, nullptr);
    // Two skills are given so that the dragged one has index 1. With index 0, a reference that was
    // never written could pass for the right one. The skills must be in place before Build lays
    // out the cells.
    velmor::test::GameStateBuilder(g_GameData)
        .SkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeshow", 1}, {"typeeffect", 1}},
                    {{"id", 30}, {"skilllevel", 2}, {"typeshow", 1}, {"typeeffect", 1}},
                    {{"id", 31}, {"skilllevel", 1}, {"typeshow", 1}, {"typeeffect", 1}},
                    {{"id", 31}, {"skilllevel", 2}, {"typeshow", 1}, {"typeeffect", 1}}})
        .Skill(30, 1, 4)
        .Skill(31, 1, 5);
    skills->m_bShown = 1;
    skills->Build();
    int32_t x = 0;
    int32_t y = 0;
    skills->CellOrigin(1, x, y);
    // CellOrigin gives the cell's corner; the icon lies 19 across and 84 down from it, and the
    // extra 5 puts the press inside.
    MouseFrame(x + 19 + 5, y + 84 + 5, kButtonPressed, kButtonUp);
    EXPECT_EQ(skills->Update(), 1);
    ASSERT_EQ(skills->m_DragSkill, 1);
    ReleaseOverSlotThree(manager);
    EXPECT_EQ(Entry(3), "1 100 1");
    // 255 means that nothing is being dragged.
    EXPECT_EQ(skills->m_DragSkill, 255);
}

TEST_F(SheetDropTest, ABehaviourDraggedOffTheSheetLandsOnTheBar) {
    CWindowManager& manager = Manager();
    auto* behaviours =
        dynamic_cast<CSheetSubWindow*>(manager.Find<CSheetSub>(WindowClass::SheetSub));
    ASSERT_NE(behaviours, nullptr);
    behaviours->m_bShown = 1;
    behaviours->Build();
    int32_t x = 0;
    int32_t y = 0;
    behaviours->IconPosition(9, x, y);
    // IconPosition already gives the icon's own corner, so 5 pixels are enough here.
    MouseFrame(x + 5, y + 5, kButtonPressed, kButtonUp);
    EXPECT_EQ(behaviours->Update(), 1);
    ReleaseOverSlotThree(manager);
    // Kind 101 for a behaviour, with the icon's index 9 as the reference.
    EXPECT_EQ(Entry(3), "1 101 9");
    EXPECT_EQ(behaviours->m_DragEntry, 255);
}

}  // namespace
}  // namespace ui_test
