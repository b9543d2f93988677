#include <gtest/gtest.h>

#include <tuple>

#include "state/game_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/item/gem.h"

namespace ui_test {
namespace {

// ---- The linked enchant window ----

TEST_F(SheetItemTest, OpeningAnEnchantWindowResetsAllThreeAndLinksTheNewOneOnTheLeft) {
    // The sheet starts in the gem window's mode with that window shown, so this is a change from
    // one enchant window to another, which is allowed, unlike opening from mode 12 in the next
    // test.
    g_GameData.m_UIMode = 104;
    windows.gem.m_bShown = 1;
    sheet->OpenEnchantWindow(119);
    EXPECT_EQ(g_GameData.m_UIMode, 119);
    EXPECT_EQ(windows.gem.calls, (std::vector<std::string>{"Reset"}));
    EXPECT_EQ(windows.remodeling.calls, (std::vector<std::string>{"Reset"}));
    // Reset has to come before Build, or it would undo the new window's state. The window is
    // placed 280 left of the sheet, at x = 100 - 280 = -180, on the sheet's own height of 50.
    EXPECT_EQ(windows.rapisian.calls,
              (std::vector<std::string>{"Reset", "Build " + std::to_string(kX - 280) + " 50"}));
    EXPECT_EQ(windows.gem.m_bShown, 0);
    EXPECT_EQ(windows.remodeling.m_bShown, 0);
    EXPECT_EQ(windows.rapisian.m_bShown, 1);
    EXPECT_EQ(windows.help.pages, (std::vector<int32_t>{0}));
    // The help goes another 512 to the left, beside the enchant window: 100 - 280 - 512 = -692.
    EXPECT_EQ(windows.help.m_nX, kX - 280 - 512);
    EXPECT_EQ(windows.help.m_nY, kY);
}

TEST_F(SheetItemTest, AnotherModeKeepsTheEnchantWindowsShut) {
    // Mode 12 is neither 0 nor an enchant mode, so the call changes nothing and answers with a
    // single chat message.
    g_GameData.m_UIMode = 12;
    sheet->OpenEnchantWindow(121);
    EXPECT_EQ(g_GameData.m_UIMode, 12);
    EXPECT_EQ(windows.remodeling.m_bShown, 0);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 13005);
    EXPECT_EQ(H().chat[0].type, 13);
}

TEST_F(SheetItemTest, TheEnchantButtonsOpenTheirWindows) {
    struct Case {
        int32_t x, mode;
        velmor::test::StubEnchantWindow velmor::test::InventoryWindowTable::*window;
    };
    using T = velmor::test::InventoryWindowTable;
    // Nothing is closed between the clicks, so the second and third also switch over from the
    // enchant window opened before them.
    for (const Case c :
         {Case{19, 119, &T::rapisian}, Case{103, 104, &T::gem}, Case{187, 121, &T::remodeling}}) {
        H().Click(kX + c.x + 40, kY + 514 + 14, [&] { return Update(); });
        EXPECT_EQ(g_GameData.m_UIMode, c.mode);
        EXPECT_EQ((windows.*c.window).m_bShown, 1);
    }
}

TEST_F(SheetItemTest, DetachKeepsARunningLapisianRepetition) {
    sheet->OpenEnchantWindow(119);
    windows.rapisian.autoRunning = true;
    // Drops the calls recorded while opening, so that the list shows just what Detach does.
    windows.rapisian.calls.clear();
    sheet->DetachEnchantWindow();
    // While the repetition runs, Detach only asks whether to stop it. There is no Reset, and both
    // the window and its mode stay, so a caller cannot assume the window is gone after this call.
    EXPECT_EQ(windows.rapisian.calls, (std::vector<std::string>{"AskStopAuto"}));
    EXPECT_EQ(windows.rapisian.m_bShown, 1);
    EXPECT_EQ(g_GameData.m_UIMode, 119);

    windows.rapisian.autoRunning = false;
    windows.rapisian.calls.clear();
    sheet->DetachEnchantWindow();
    EXPECT_EQ(windows.rapisian.calls, (std::vector<std::string>{"Reset"}));
    EXPECT_EQ(windows.rapisian.m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(SheetItemTest, DetachEndsOnlyTheEnchantModes) {
    // Mode 100 belongs to something else and has to survive; clearing it here would end that other
    // mode when the inventory merely lets go of its enchant window.
    for (const auto& [mode, after] :
         std::vector<std::pair<int32_t, int32_t>>{{104, 0}, {119, 0}, {121, 0}, {100, 100}}) {
        g_GameData.m_UIMode = mode;
        sheet->DetachEnchantWindow();
        EXPECT_EQ(g_GameData.m_UIMode, after) << mode;
    }
}

// ---- The sell button ----

TEST_F(SheetItemTest, TheSellButtonMakesTheShopTheInventorysSellWindowAndTogglesItsPanel) {
    const auto click = [this] { H().Click(kX + 19 + 12, kY + 226 + 12, [&] { return Update(); }); };
    click();  // no shop that sells for the inventory: nothing
    velmor::test::StubSellPanel shop;
    // The sell button looks the shop up under id 32. The table keeps a plain pointer to this local
    // object.
    windows.extra[32] = &shop;
    click();
    // The panel is placed 281 to the right of the sheet at the same height, at (381, 50).
    EXPECT_EQ(shop.placed, (std::pair<int32_t, int32_t>{kX + 281, kY}));
    EXPECT_TRUE(shop.open);
    // Opening the panel does not show the shop window itself; the two states are separate.
    EXPECT_EQ(shop.m_bShown, 0);
    click();
    EXPECT_FALSE(shop.open);
    // The panel is closed at this point, so the click would open it. In mode 100 it is refused
    // with message 13005, the first chat line of this test: neither the missing shop nor the
    // toggling posted one.
    g_GameData.m_UIMode = 100;
    click();
    EXPECT_FALSE(shop.open);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 13005);
    // Closing the inventory closes the panel.
    g_GameData.m_UIMode = 0;
    click();
    ASSERT_TRUE(shop.open);
    // Releasing the sheet has to close the panel it opened, as the panel is placed beside the
    // sheet and would be left open without it.
    sheet->ReleaseResources();
    EXPECT_FALSE(shop.open);
    windows.extra.erase(32);  // the stand-in ends with the test
}

// ---- Quest marks ----

TEST_F(SheetItemTest, EnchantQuestMarksThePairItemsWithTheQuestByte) {
    velmor::test::NpcFileSpec spec;
    spec.quests.push_back(velmor::test::MakeQuest(1, "Upgrade", 50, 7)
                              .Required(0, kLapisian, 1, 1)
                              .Required(1, kSword, 1, 1));
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    g_GameData.m_Quests.Add(new QUEST_DATA{1, 0, {}, 0, {}});
    // The lapisian in bag 1 has the right type but gets no quest byte, so it must stay unmarked.
    // It also makes sure that the bag switch below follows the marks and not the first matching
    // item.
    H().Game().ExtraBags(0).Item(2, 3, kLapisian, 1).Item(1, 0, kLapisian, 1).Item(2, 5, kSword, 1);
    g_GameData.m_Bags[2][3].itemByte = 81;
    g_GameData.m_Bags[2][5].itemByte = 81;
    sheet->RefreshQuestMarks();
    // The kind is the last number given to MakeQuest, here 7 for the pair and 8 in the combination
    // test.
    EXPECT_EQ(sheet->m_QuestMarkKind, 7);
    ASSERT_EQ(sheet->m_QuestMarks.size(), 2u);
    // The group follows the quest's requirement: the lapisian from requirement 0 is in group 1 and
    // the sword from requirement 1 in group 2.
    EXPECT_EQ(sheet->m_QuestMarks[0].group, 1);
    EXPECT_EQ(sheet->m_QuestMarks[1].group, 2);
    EXPECT_EQ(sheet->m_DragBag, 2) << "switched to the first marked bag";

    // A lock hides the mark and its group; the unlock shows them again.
    sheet->OnNotice({1, 0, 2, 5, 0, 0, 0});
    EXPECT_EQ(sheet->m_QuestMarks[1].shown, 0);
    sheet->OnNotice({1, 1, 2, 5, 0, 0, 0});
    EXPECT_EQ(sheet->m_QuestMarks[1].shown, 1);
    // Kind 34 removes the mark of one place, leaving the sword's, and kind 35 removes the rest.
    // Unlike a lock, these take the marks out of the list instead of hiding them.
    sheet->OnNotice({1, 34, 2, 3, 0, 0, 0});
    EXPECT_EQ(sheet->m_QuestMarks.size(), 1u);
    sheet->OnNotice({1, 35, 0, 0, 0, 0, 0});
    EXPECT_TRUE(sheet->m_QuestMarks.empty());
}

TEST_F(SheetItemTest, ALapisCombinationQuestMarksTheItemsItsLapisGoesInto) {
    // Helmets (type 16, group 16) with and without sockets, a lapis of the quest and another.
    constexpr uint8_t kSocketHelmet = 16, kGem = 98;
    H().Game().ItemRows({
        {{"itemtype", kSocketHelmet}, {"itemtypeid", 1}, {"slot", 3}, {"level", 10}},
        {{"itemtype", kSocketHelmet}, {"itemtypeid", 2}, {"level", 10}},
        {{"itemtype", kSocketHelmet}, {"itemtypeid", 3}, {"slot", 3}, {"level", 1}},
        {{"itemtype", kGem}, {"itemtypeid", 1}, {"country", 1}, {"slot", 1}, {"int", 5}},
        {{"itemtype", kGem}, {"itemtypeid", 2}, {"country", 1}, {"slot", 1}},
        {{"itemtype", kPotion}, {"itemtypeid", 1}, {"count", 10}},
    });
    velmor::test::NpcFileSpec spec;
    spec.quests.push_back(velmor::test::MakeQuest(1, "Combine", 50, 8).Required(0, kGem, 1, 1));
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    g_GameData.m_Quests.Add(new QUEST_DATA{1, 0, {}, 0, {}});
    H().Game()
        .ExtraBags(0)
        .Item(1, 0, kGem, 1)
        .Item(1, 1, kSocketHelmet, 1)
        .Item(1, 2, kSocketHelmet, 2)  // no sockets
        .Item(1, 3, kSocketHelmet, 3)  // below the lapis's level
        .Item(1, 4, kGem, 2)
        .Item(1, 5, kPotion, 1)
        .Item(0, 0, kSocketHelmet, 1);  // worn
    // The lapis in slot 0 alone gets the quest byte. The helmets have none, so they can be marked
    // only by way of this lapis.
    g_GameData.m_Bags[1][0].itemByte = 81;
    CGem gem;
    sheet->m_FindWindow = [this, &gem](int32_t id) -> CWindow* {
        return id == 29 ? &gem : windows.Find(id);
    };
    sheet->RefreshQuestMarks();
    EXPECT_EQ(sheet->m_QuestMarkKind, 8);
    std::vector<std::tuple<int, int, int>> marks;
    for (const auto& mark : sheet->m_QuestMarks) {
        marks.emplace_back(mark.bag, mark.slot, mark.group);
    }
    // The marks run by bag and slot, so the worn helmet in bag 0 comes first. The lapis is in
    // group 1 and the items it fits are in group 2. Slots 2 to 5 get nothing: two unsuitable
    // helmets, the other lapis and the potion.
    EXPECT_EQ(marks, (std::vector<std::tuple<int, int, int>>{{0, 0, 2}, {1, 0, 1}, {1, 1, 2}}));

    // Without the marked lapis nothing goes with it.
    g_GameData.m_Bags[1][0].itemByte = 0;
    // Rebuilding must also drop the old marks. With the byte gone no lapis is marked, so the
    // helmets lose their marks although they would still fit.
    sheet->BuildQuestMarks(255, 255, false);
    EXPECT_TRUE(sheet->m_QuestMarks.empty());
    // The sheet outlives this test's lapis window and looks its windows up again when it goes.
    sheet->m_FindWindow = [this](int32_t id) { return windows.Find(id); };
}

}  // namespace
}  // namespace ui_test
