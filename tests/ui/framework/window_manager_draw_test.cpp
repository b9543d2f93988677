// The window manager's drawing: the layering, the one on-demand window, the inventory's tooltip
// permission and the slot bars for the player's form; and the target pop-up menu's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/framework/window_manager_frame_fixture.h"

namespace ui_test {
namespace {

using W = WindowClass;

// Each test here gets its manager from Ready(), arranges windows, cursor or game data, runs one
// drawing step and reads the result from the scripted log or from the windows' own fields.
class DrawTest : public WindowManagerFrameTest {
protected:
    // Draw logging is on only for this one Render, and the log is emptied first, so the result is
    // a single frame's windows in the order they were drawn, back to front. The list is a copy, so
    // a later call leaves an earlier result intact.
    std::vector<std::string> Drawn(CWindowManager& manager) {
        Script().logDraws = true;
        Log().clear();
        manager.Render();
        Script().logDraws = false;
        return Only("Draw");
    }
    // A name that is not in the list gives list.size(), so the tests compare with size() to say
    // "not drawn" and expect a smaller index to say "drawn".
    size_t IndexOf(const std::vector<std::string>& list, const std::string& name) {
        return static_cast<size_t>(std::find(list.begin(), list.end(), name) - list.begin());
    }
};

TEST_F(DrawTest, ZOrderFromTheBackWithTheCastingBarOnTop) {
    CWindowManager& manager = Ready();
    // The front of the order is drawn last, so this moves the guild sheet behind nothing but the
    // windows that Render adds after the ordered ones.
    manager.BringToFront(manager.Find<CSheetGuild>(WindowClass::SheetGuild));
    const std::vector<std::string> drawn = Drawn(manager);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "WarMode") << "index 61 first";
    EXPECT_LT(IndexOf(drawn, "SheetStatus"), IndexOf(drawn, "SheetGuild"));
    // The casting bar follows directly after the front window, and the NPC window comes later
    // still, so neither depends on a place in the order.
    EXPECT_EQ(IndexOf(drawn, "SheetGuild") + 1, IndexOf(drawn, "CastingBar"));
    EXPECT_LT(IndexOf(drawn, "CastingBar"), IndexOf(drawn, "NpcCommunication"));

    // Service type 5 takes the item sheet out of the manager's own pass. Its index then equals the
    // list's size, and setting the type back to 0 brings the sheet back in the next frame.
    manager.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType = 5;
    const std::vector<std::string> auction = Drawn(manager);
    EXPECT_EQ(IndexOf(auction, "SheetItem"), auction.size()) << "the auction shows it itself";
    manager.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType = 0;
    EXPECT_LT(IndexOf(Drawn(manager), "SheetItem"), auction.size());
}

// The windows are made in the order gift, trade, point shop, yet the trade window is the one
// drawn, so neither the oldest nor the newest wins. Deleting it lets the gift window through, and
// the point shop still waits.
TEST_F(DrawTest, OnlyTheFirstOnDemandWindowIsDrawn) {
    CWindowManager& manager = Ready();
    manager.MakeWindow<CGift>(W::Gift);
    manager.MakeWindow<CTrade>(W::Trade);
    manager.MakeWindow<CPointShop>(W::PointShop);
    std::vector<std::string> drawn = Drawn(manager);
    EXPECT_LT(IndexOf(drawn, "Trade"), drawn.size());
    EXPECT_EQ(IndexOf(drawn, "Gift"), drawn.size());
    EXPECT_EQ(IndexOf(drawn, "PointShop"), drawn.size());
    manager.DeleteWindow(WindowClass::Trade);
    drawn = Drawn(manager);
    EXPECT_LT(IndexOf(drawn, "Gift"), drawn.size());
    EXPECT_EQ(IndexOf(drawn, "PointShop"), drawn.size());
}

TEST_F(DrawTest, TheInventorysTooltipPermissionAtTheEndOfTheFrame) {
    struct Case {
        std::string what;
        // Runs after the loop has shrunk the windows and parked the cursor, so it states only what
        // differs from an empty screen.
        std::function<void(CWindowManager&)> setUp;
        int32_t permission;
    };
    const std::vector<Case> cases = {
        {"nothing in the way", [](CWindowManager&) {}, 1},
        {"an open trade window alone does not suppress it",
         [](CWindowManager& m) { m.MakeWindow<CTrade>(W::Trade); }, 1},
        {"the mouse strictly inside the shown detail view",
         [this](CWindowManager& m) {
             // The view spans 400 to 500 both ways. The cursor at x 401 is one pixel past the left
             // edge and therefore inside, while the next case puts it at 400, on the edge, which
             // does not count.
             Place(*m.Find(WindowClass::ItemDetailedView), 400, 400, 100, 100);
             g_Cursor.m_nX = 401;
             g_Cursor.m_nY = 450;
         },
         0},
        {"on the detail view's edge",
         [this](CWindowManager& m) {
             Place(*m.Find(WindowClass::ItemDetailedView), 400, 400, 100, 100);
             g_Cursor.m_nX = 400;
             g_Cursor.m_nY = 450;
         },
         1},
        {"the random-option selection shown",
         [](CWindowManager& m) {
             // The cursor stays parked at 900, 700, so being shown is enough to withdraw the
             // permission here, wherever the mouse is.
             m.Find(WindowClass::ItemRemodelingRandOptionSelection)->m_bShown = 1;
         },
         0},
        {"the inventory behind a shown window under the mouse",
         [this](CWindowManager& m) {
             // The guild sheet covers 10 to 110 both ways, so 50, 50 lies inside it. The last case
             // uses the same rectangle and cursor but brings the inventory to the front instead,
             // and the permission is kept.
             Place(*m.Find<CSheetGuild>(WindowClass::SheetGuild), 10, 10, 100, 100);
             m.BringToFront(m.Find<CSheetGuild>(WindowClass::SheetGuild));
             g_Cursor.m_nX = 50;
             g_Cursor.m_nY = 50;
         },
         0},
        {"the mouse strictly inside the shown point shop, over a cell it covers",
         [this](CWindowManager& m) {
             // The shop spans x 100 to 600 and y 100 to 500, so 450, 450 is inside. In the next
             // case the cursor stays at 900, 700, outside the same rectangle, and the open shop
             // alone changes nothing.
             CWindow* shop = m.MakeWindow<CPointShop>(W::PointShop);
             Place(*shop, 100, 100, 500, 400);
             shop->m_bShown = 1;
             g_Cursor.m_nX = 450;
             g_Cursor.m_nY = 450;
         },
         0},
        {"the point shop open, the mouse beside it",
         [this](CWindowManager& m) {
             CWindow* shop = m.MakeWindow<CPointShop>(W::PointShop);
             Place(*shop, 100, 100, 500, 400);
             shop->m_bShown = 1;
         },
         1},
        {"the inventory in front",
         [this](CWindowManager& m) {
             Place(*m.Find<CSheetGuild>(WindowClass::SheetGuild), 10, 10, 100, 100);
             m.BringToFront(m.Find<CSheetItem>(WindowClass::SheetItem));
             g_Cursor.m_nX = 50;
             g_Cursor.m_nY = 50;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so that a trade window or point shop made by an earlier
        // case is gone.
        m_manager.reset();
        CWindowManager& manager = Ready();
        // Windows with no area cannot have the cursor strictly inside, so their default places do
        // not affect a case. The order can hold empty entries, hence the null check.
        for (CWindow* window : manager.m_ZOrder) {
            if (window != nullptr) {
                Place(*window, 0, 0, 0, 0);
            }
        }
        manager.Find<CSheetItem>(WindowClass::SheetItem)->m_bShown =
            0;  // the permission stays as decided
        g_Cursor.m_nX = 900;
        g_Cursor.m_nY = 700;
        // This has to come after the shrinking and the parked cursor above, which would otherwise
        // overwrite the case's own placement.
        c.setUp(manager);
        manager.Render();
        EXPECT_EQ(manager.Find<CSheetItem>(WindowClass::SheetItem)->m_nTooltipPermission,
                  c.permission);
    }
}

TEST_F(DrawTest, SlotBarsFollowThePlayersForm) {
    struct Case {
        uint8_t combined, actionBar;
        // bars 0..2, potion, revolver, exp, combined bar, combined potion, action button
        std::vector<int32_t> shown;
    };
    // A 7 means that LayoutSlotBars left the window alone. Without the combined form only the
    // experience bar is shown and the three combined windows hidden. With the form and its action
    // bar the two sets swap completely. With the form but the ordinary bar, bar 0, the potion slot
    // and the experience bar stay, together with the combined action button.
    const std::vector<Case> cases = {
        {0, 0, {7, 7, 7, 7, 7, 1, 0, 0, 0}},
        {1, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {1, 0, {1, 0, 0, 1, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.combined) + std::to_string(c.actionBar));
        m_manager.reset();
        CWindowManager& manager = Ready();
        // Collected after Ready(), whose quiet frame makes the lazily created windows. The order
        // must match the columns of `shown`, because the two lists are compared position by
        // position.
        std::vector<CWindow*> windows = {
            manager.QuickSlotBar(0),
            manager.QuickSlotBar(1),
            manager.QuickSlotBar(2),
            manager.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot),
            manager.Find<CRevolverSlot>(WindowClass::RevolverSlot),
            manager.Find<CExp>(WindowClass::Exp),
            manager.Find(WindowClass::CombineQuickSlot),
            manager.Find(WindowClass::CombineQuickPotionSlot),
            manager.Find(WindowClass::CombineActionBtn)};
        for (CWindow* window : windows) {
            window->m_bShown = 7;  // "unchanged" keeps this
        }
        g_GameData.m_CombinedForm = c.combined;
        g_GameData.m_CombinedActionBar = c.actionBar;
        manager.LayoutSlotBars();
        std::vector<int32_t> shown;
        for (CWindow* window : windows) {
            shown.push_back(window->m_bShown);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// ---- The target pop-up menu ----

class TargetMenuTest : public WindowManagerFrameTest {
protected:
    // The world manager is global, so the characters added by a test are taken out before the base
    // fixture clears the rest.
    void TearDown() override {
        for (uint32_t id : {7u, 8u, 9u}) {
            g_WorldMgr.characters.Erase(id);
        }
        WindowManagerFrameTest::TearDown();
    }
    // The world manager takes ownership of the character, and the caller gets only a reference.
    // The country decides between fellow and stranger, and x is the distance to the own character,
    // which the test puts at x 0.
    CCharacter& Other(uint32_t id, uint8_t country, float x) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        character->country = country;
        character->name = "Other";
        character->position[0] = x;
        return *g_WorldMgr.AddCharacter(std::move(character));
    }
    // A menu opened on the target whose next Update answers the command.
    void Choose(CWindowManager& manager, uint32_t target, int32_t command) {
        // Request 1 asks for a menu, which the first ProcessTargetMenu opens. The result is
        // scripted only afterwards, so the second call is the one that receives the command. That
        // call returns 1, deletes the menu and sets the request back to 0.
        g_GameData.m_TargetMenuRequest = 1;
        g_GameData.m_TargetMenuTarget = target;
        manager.ProcessTargetMenu();
        ASSERT_NE(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
        Script().results[W::TargetPopupMenu] = {command};
        EXPECT_EQ(manager.ProcessTargetMenu(), 1);
        EXPECT_EQ(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
        EXPECT_EQ(g_GameData.m_TargetMenuRequest, 0);
    }
};

TEST_F(TargetMenuTest, CommandsSendTheirRequestsWithTheLinesTheirConditionsAllow) {
    struct Case {
        std::string what;
        uint32_t target;
        int32_t command;
        std::function<void()> setUp;
        std::vector<std::string> sent;  // opcodes (little-endian hex)
        std::vector<std::string> lines;
    };
    // The sent hex is a two-byte opcode followed by the target id in little-endian order: target
    // 99 is 0x63 and gives 63000000. The invitation line needs a target that is in the world, so
    // 99 is invited without one. Character 7 stands 10 units away and inspecting it gives only a
    // line, while 9 at 2.5 units gets the request.
    const std::vector<Case> cases = {
        {"999: the mouse left", 7, 999, {}, {}, {}},
        {"invite a fellow", 7, 0, {}, {"020b07000000"}, {"203 24 7"}},
        {"invite someone out of view", 99, 0, {}, {"020b63000000"}, {}},
        {"trade with the other country: no line", 8, 5, {}, {"010a08000000"}, {}},
        {"shop view while a mode runs: nothing", 7, 4, [] { g_GameData.m_UIMode = 3; }, {}, {}},
        {"inspect from afar", 7, 9, [] { g_GameData.m_TargetIdNow = 7; }, {}, {"233 33 5"}},
        {"inspect near", 9, 9, [] { g_GameData.m_TargetIdNow = 9; }, {"070309000000"}, {}},
        {"a union command for a member not listed", 7, 6507, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t id : {7u, 8u, 9u}) {
            g_WorldMgr.characters.Erase(id);
        }
        m_manager.reset();
        CWindowManager& manager = Ready();
        // Game data outlives the manager, so the mode 3 set by the shop view case has to be undone
        // before the next case.
        g_GameData.m_UIMode = 0;
        g_GameData.m_CharCountry = 1;
        Own(0).position[0] = 0.0f;
        Other(7, 1, 10.0f);
        Other(8, 2, 1.0f);
        Other(9, 2, 2.5f);
        if (c.setUp) {
            c.setUp();
        }
        // Both calls empty their record, so the comparison after Choose sees only what the command
        // itself caused.
        Sent();
        Lines();
        Choose(manager, c.target, c.command);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(TargetMenuTest, ANewRequestReplacesAnOpenMenuAndAFailedOpenClearsIt) {
    CWindowManager& manager = Ready();
    g_GameData.m_TargetMenuRequest = 1;
    g_GameData.m_TargetMenuTarget = 5;
    // The menu opens 10 pixels left of and above the cursor: 300, 200 becomes 290, 190 in the log.
    g_Cursor.m_nX = 300;
    g_Cursor.m_nY = 200;
    EXPECT_EQ(manager.ProcessTargetMenu(), 0) << "the routing goes on";
    EXPECT_TRUE(Logged("TargetPopupMenu OpenForTarget 5 290 190"));
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 2);

    // The menu for target 5 is still open and answers with no command. Setting the request back to
    // 1 deletes it before the one for target 6 opens.
    Script().results[W::TargetPopupMenu] = {-1};
    g_GameData.m_TargetMenuRequest = 1;
    g_GameData.m_TargetMenuTarget = 6;
    Log().clear();
    manager.ProcessTargetMenu();
    EXPECT_TRUE(Logged("TargetPopupMenu deleted"));
    EXPECT_TRUE(Logged("TargetPopupMenu OpenForTarget 6 290 190"));

    // When opening fails, the window is removed and the request drops to 0 instead of 2, so no
    // request is left pending for a menu that does not exist.
    Script().menuOpens = false;
    g_GameData.m_TargetMenuRequest = 1;
    Script().results[W::TargetPopupMenu] = {-1};
    manager.ProcessTargetMenu();
    EXPECT_EQ(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 0);
}

}  // namespace
}  // namespace ui_test
