// The window manager's construction, z-order, transient windows, slot notices, zone windows
// and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/lobby/lobby_wait.h"

namespace ui_test {
namespace {

using velmor::test::WindowClassName;

// Picks the window names out of the log in the order they were made: "create QuickSlot 0" gives
// "QuickSlot 0", and lines of other kinds are skipped.
std::vector<std::string> Created(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // the 7 below is the length of "create " with its space.
        if (line.rfind("create ", 0) == 0) {
            out.push_back(line.substr(7));
        }
    }
    return out;
}

TEST_F(WindowManagerTest, ConstructionMakesTheWindowsInOrderWithTheirZIndexesAndNoticeIds) {
    // Made directly and not through Manager(), which hands back an empty log (other tests compare
    // the whole log right after calling it). The creation lines are needed here.
    m_manager = std::make_unique<CWindowManager>();
    CWindowManager& m = *m_manager;
    // The list has 46 entries, the three quick slot bars counted one by one. The destruction test
    // below relies on the same set, so a window added here changes its count too.
    const std::vector<std::string> order = {
        "NpcCommunication", "GuildRankMini", "SheetStatus", "SheetItem", "SheetSkill",
        "SkillTree", "SheetSub", "SheetQuest", "SheetGuild", "SheetEvent", "SheetMailBox",
        "SheetOption", "WarMode", "StatusMiniBar", "StatusInfoBar", "Chat", "QuickSlot 0",
        "QuickSlot 1", "QuickSlot 2", "RevolverSlot", "QuickPotionSlot", "CombineQuickSlot",
        "CombineQuickPotionSlot", "CombineActionBtn", "Rader", "MapBoard", "Exp",
        "UnionPartySet", "UnionPartyGroup", "UnionPartyWhole", "AttackAlert", "ItemDetailedView",
        "SlotEffect", "WarPvpResult", "GuideUI", "PerfectRapisianMix", "ConvertGeneExp", "Dyeing",
        "ChaoticSquare", "CastingBar", "EnchantHelpUI", "Gem", "ItemRemodeling", "Rapisian",
        "ItemRemodelingRandOptionSelection", "Shop"};
    EXPECT_EQ(Created(Log()), order);

    // z index, notice id (-1: none) of every window the tables hold.
    struct Case {
        CWindow* window;
        int z, notice;
    };
    // The z index does not follow the order of creation: SheetMailBox is made after SheetEvent,
    // yet stands at 7 in front of its 8. GuildRankMini is made as well but has no row, since
    // neither table holds it.
    const Case cases[] = {
        {m.Find<CSheetStatus>(WindowClass::SheetStatus), 0, 0},
        {m.Find<CSheetItem>(WindowClass::SheetItem), 1, 1},
        {m.Find<CSheetSkill>(WindowClass::SheetSkill), 2, 2},
        {m.Find<CSkillTree>(WindowClass::SkillTree), 3, 3},
        {m.Find<CSheetSub>(WindowClass::SheetSub), 4, 4},
        {m.Find<CSheetQuest>(WindowClass::SheetQuest), 5, 5},
        {m.Find<CSheetGuild>(WindowClass::SheetGuild), 6, 6},
        {m.Find<CSheetMailBox>(WindowClass::SheetMailBox), 7, 7},
        {m.Find<CSheetEvent>(WindowClass::SheetEvent), 8, 8},
        {m.Find<CSheetoption_V2>(WindowClass::SheetOption), 9, 9},
        {m.Find<CMapBoard>(WindowClass::MapBoard), 10, 10},
        {m.QuickSlotBar(0), 11, 11},
        {m.QuickSlotBar(1), 12, 12},
        {m.QuickSlotBar(2), 13, 13},
        {m.Find(WindowClass::CombineQuickSlot), 14, -1},
        {m.Find(WindowClass::CombineQuickPotionSlot), 15, -1},
        {m.Find(WindowClass::StatusMiniBar), 16, 16},
        {m.Find(WindowClass::StatusInfoBar), 17, 17},
        {m.Find<CRader>(WindowClass::Rader), 18, 18},
        {m.Find<CChat>(WindowClass::Chat), 19, 19},
        {m.Find<CExp>(WindowClass::Exp), 20, 20},
        {m.Find<CUnionPartySet>(WindowClass::UnionPartySet), 21, 21},
        {m.Find<CUnionPartyGroup>(WindowClass::UnionPartyGroup), 22, 22},
        {m.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole), 23, 23},
        {m.Find<CRevolverSlot>(WindowClass::RevolverSlot), 24, 24},
        {m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot), 25, 25},
        {m.Find(WindowClass::AttackAlert), 26, 26},
        {m.Find(WindowClass::ItemRemodeling), 27, 27},
        {m.Find(WindowClass::Rapisian), 28, 28},
        {m.Find(WindowClass::Gem), 29, 29},
        {m.Find(WindowClass::EnchantHelpUI), 30, 30},
        {m.Find(WindowClass::ItemRemodelingRandOptionSelection), 31, 31},
        {m.Find<CShop>(WindowClass::Shop), 32, 32},
        {m.Find(WindowClass::ItemDetailedView), -1, 37},
        {m.Find(WindowClass::SlotEffect), -1, 44},
        {m.Find<CWarPvpResult>(WindowClass::WarPvpResult), 45, 45},
        {m.Find(WindowClass::GuideUI), 46, 46},
        {m.Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix), -1, 47},
        {m.Find<CConvertGeneExp>(WindowClass::ConvertGeneExp), -1, 51},
        {m.Find(WindowClass::Dyeing), -1, 54},
        {m.Find(WindowClass::CombineActionBtn), 55, -1},
        {m.Find(WindowClass::ChaoticSquare), -1, 56},
        {m.Find(WindowClass::CastingBar), 59, -1},
        {m.Find<CWarModeChooser>(WindowClass::WarMode), 61, 61},
        {m.Find<CNpc_Communication>(WindowClass::NpcCommunication), -1, 62},
    };
    std::map<int, CWindow*> zExpected, noticeExpected;
    for (const Case& c : cases) {
        // Has to stop the test, because the window is dereferenced just below.
        ASSERT_NE(c.window, nullptr);
        if (c.z >= 0) {
            zExpected[c.z] = c.window;
            EXPECT_EQ(c.window->m_nZIndex, c.z);
        }
        if (c.notice >= 0) {
            noticeExpected[c.notice] = c.window;
        }
    }
    // Walks the whole of both tables and not just the rows above, so a window entered in a wrong
    // place fails as well. Z index 33 and notice id 14, for instance, have no row and must be
    // null.
    for (int i = 0; i < CWindowManager::kTableSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.m_ZOrder[static_cast<size_t>(i)],
                  zExpected.count(i) != 0 ? zExpected[i] : nullptr);
        EXPECT_EQ(m.m_NoticeTable[static_cast<size_t>(i)],
                  noticeExpected.count(i) != 0 ? noticeExpected[i] : nullptr);
    }
    // The enchanting windows and the shop start hidden, the help shown.
    for (CWindow* hidden : std::initializer_list<CWindow*>{
             m.Find(WindowClass::Gem), m.Find(WindowClass::ItemRemodeling),
             m.Find(WindowClass::Rapisian), m.Find(WindowClass::ItemRemodelingRandOptionSelection),
             m.Find<CShop>(WindowClass::Shop)}) {
        EXPECT_EQ(hidden->m_bShown, 0);
    }
    EXPECT_EQ(m.Find(WindowClass::EnchantHelpUI)->m_bShown, 1);

    EXPECT_FLOAT_EQ(m.m_fScaleUpTime, 0.3f);
    EXPECT_FLOAT_EQ(m.m_fScaleDownTime, 0.3f);
    EXPECT_FLOAT_EQ(m.m_fMoveTime, 0.3f);
    EXPECT_TRUE(m.m_CountdownImage.IsLoaded());
    EXPECT_EQ(m.m_CountdownImage.m_fWidth, 256.0f);
    EXPECT_EQ(m.m_CountdownImage.m_fHeight, 128.0f);
    for (const CSpriteImage& tip : g_FrameImages) {
        EXPECT_TRUE(tip.IsLoaded());
    }
    EXPECT_TRUE(g_IconImages.tooltipArrows.IsLoaded()) << "the icon images are loaded";
}

TEST_F(WindowManagerTest, BarsOneAndTwoFollowTheNextBarByteOfTheBarBefore) {
    // The last pair is the telling one: bar 1 is hidden and bar 2 still shows, so bar 2 follows
    // the byte of bar 1 and not whether bar 1 can be seen.
    for (const auto& [first, second] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        // Registered anew in each round so that the creator carries this round's values. Bar 0
        // gets the first value and the others the second. The captures are given new names because
        // a structured binding cannot be captured by its plain name before C++20.
        CWindowCreators::Get().Register(WindowClass::QuickSlot, [f = first, s = second](int32_t bar) {
            auto slot = std::make_unique<CQuickSlot>(bar);
            slot->m_NextBarShown = static_cast<uint8_t>(bar == 0 ? f : s);
            return slot;
        });
        // A local manager, so it is built with the creator just registered and gone before the
        // next round.
        CWindowManager m;
        EXPECT_EQ(m.QuickSlotBar(0)->m_bShown, 1);
        EXPECT_EQ(m.QuickSlotBar(1)->m_bShown, first);
        EXPECT_EQ(m.QuickSlotBar(2)->m_bShown, second);
    }
}

TEST_F(WindowManagerTest, AWindowThatCannotBeMadeStaysNullAndTheRestIsBuilt) {
    // Must be set before Manager() is called, because the creators run during construction.
    Script().failing = {WindowClass::SheetSkill, WindowClass::Gem, WindowClass::NpcCommunication};
    // A creator that makes a window of another class counts as failing too.
    CWindowCreators::Get().Register(WindowClass::MapBoard,
                                    [](int32_t) { return std::make_unique<CInertWindow>(); });
    CWindowManager& m = Manager();
    EXPECT_EQ(m.Find<CSheetSkill>(WindowClass::SheetSkill), nullptr);
    EXPECT_EQ(m.Find(WindowClass::Gem), nullptr);
    EXPECT_EQ(m.Find<CMapBoard>(WindowClass::MapBoard), nullptr);
    // The places of the failed windows stay empty: 2 belongs to SheetSkill, 10 to MapBoard, and
    // notice id 29 below to Gem.
    EXPECT_EQ(m.m_ZOrder[2], nullptr);
    EXPECT_EQ(m.m_ZOrder[10], nullptr);
    EXPECT_EQ(m.m_NoticeTable[29], nullptr);
    EXPECT_NE(m.Find<CShop>(WindowClass::Shop), nullptr);
    // The windows behind a gap do not move up to fill it; the casting bar keeps the index it has
    // when everything is built.
    EXPECT_EQ(m.Find(WindowClass::CastingBar)->m_nZIndex, 59);
    // Nothing that needs a missing window crashes.
    m.CloseTransientWindows();
    m.UpdateMapWindowsForZone(3);
    g_GameData.m_UIMode = 108;
    EXPECT_EQ(m.ProcessUIMode(), 0);
}

TEST_F(WindowManagerTest, BringToFrontShiftsOnlyTheWindowsBeforeIt) {
    CWindowManager& m = Manager();
    // A copy taken before the call, since BringToFront changes the table in place.
    std::vector<CWindow*> before(m.m_ZOrder.begin(), m.m_ZOrder.end());
    CWindow* tree = m.m_ZOrder[3];
    m.BringToFront(tree);
    // The window at 3 goes to 0, those at 0, 1 and 2 move to 1, 2 and 3, and everything from 4 on
    // stays. Each moved window's m_nZIndex has to change together with its table entry, or the two
    // would disagree at the next move.
    EXPECT_EQ(m.m_ZOrder[0], tree);
    EXPECT_EQ(tree->m_nZIndex, 0);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(m.m_ZOrder[k + 1], before[k]);
        EXPECT_EQ(before[k]->m_nZIndex, static_cast<int32_t>(k + 1));
    }
    for (size_t k = 4; k < before.size(); ++k) {
        EXPECT_EQ(m.m_ZOrder[k], before[k]) << k;
    }
    // An empty entry moves along: the casting bar at 59 passes the empty 56 to 58.
    m.BringToFront(m.Find(WindowClass::CastingBar));
    // The button moves from 55 to 56, which pushes the empty entry that was at 56 on to 57.
    EXPECT_EQ(m.m_ZOrder[57], nullptr);
    EXPECT_EQ(m.m_ZOrder[56], m.Find(WindowClass::CombineActionBtn));
    EXPECT_EQ(m.Find(WindowClass::CombineActionBtn)->m_nZIndex, 56);

    // The front window and a window outside the table change nothing.
    const std::vector<CWindow*> now(m.m_ZOrder.begin(), m.m_ZOrder.end());
    m.BringToFront(m.m_ZOrder[0]);
    CInertWindow stranger;
    // Index 5 is a real place held by another window. The call must leave that window alone, so a
    // plausible index is not enough: the window itself has to be in the table.
    stranger.m_nZIndex = 5;
    m.BringToFront(&stranger);
    m.BringToFront(m.Find<CNpc_Communication>(WindowClass::NpcCommunication));
    EXPECT_EQ(std::vector<CWindow*>(m.m_ZOrder.begin(), m.m_ZOrder.end()), now);
    EXPECT_EQ(stranger.m_nZIndex, 5);
}

TEST_F(WindowManagerTest, ClosingTransientWindowsWithNoneOpenResetsTheDialogueAndCursor) {
    int auctionClears = 0;
    // The hook is global and holds a reference to a local counter, so it has to be reset before
    // this test returns. The checks below are EXPECT, which do not leave the function early and
    // skip that reset.
    GetLobbyHooks().clearAuctionLists = [&] { ++auctionClears; };
    CWindowManager& m = Manager();
    m.CloseTransientWindows();  // the dyeing and fusion windows made with the manager go first
    Log().clear();
    // The first closing has already called the hook, so the count starts again for the one being
    // tested.
    auctionClears = 0;
    // 3 has the two lowest bits set. Closing clears bit 0 alone, which leaves the 2 expected
    // below.
    m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nFlags = 3;
    m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType = 20;
    g_Cursor.m_nKind = 4;
    // auto without a reference copies the table, so it can be compared after the call.
    const auto zBefore = m.m_ZOrder;
    m.CloseTransientWindows();
    EXPECT_EQ(auctionClears, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"NpcCommunication DeleteServiceWindow",
                                               "NpcCommunication Close"}));
    EXPECT_EQ(m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nFlags, 2u);
    EXPECT_EQ(m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType, 0);
    EXPECT_EQ(g_Cursor.m_nKind, kCursorNormal);
    EXPECT_EQ(m.m_ZOrder, zBefore);
    EXPECT_NE(m.Find<CNpc_Communication>(WindowClass::NpcCommunication), nullptr)
        << "the dialogue stays";
    ResetLobbyHooks();
}

TEST_F(WindowManagerTest, ClosingTransientWindowsDeletesEachOpenOneAndClearsItsNoticeEntry) {
    CWindowManager& m = Manager();
    // Trade and SelfShop are opened on demand here; Dyeing and ChaoticSquare are already open from
    // construction, so all four have to go in the one call.
    m.MakeNoticed<CTrade>(WindowClass::Trade, CWindowManager::kNoticeTrade);
    m.MakeNoticed<CSelfShop>(WindowClass::SelfShop, CWindowManager::kNoticeOwnShop);
    m.m_pPrompts[CWindowManager::kPrompt4] = std::make_unique<CMessage>();
    m.m_pAreaPrompt = std::make_unique<CMessage>();
    Log().clear();
    m.CloseTransientWindows();
    for (const char* gone : {"Trade deleted", "SelfShop deleted", "Dyeing deleted",
                             "ChaoticSquare deleted"}) {
        EXPECT_EQ(std::count(Log().begin(), Log().end(), gone), 1) << gone;
    }
    // 39 is the own shop and 40 the trade, 54 is Dyeing and 56 ChaoticSquare. An entry left behind
    // would point at a deleted window, and the next notice for that id would be sent to it.
    for (int notice : {39, 40, 54, 56}) {
        EXPECT_EQ(m.m_NoticeTable[static_cast<size_t>(notice)], nullptr) << notice;
    }
    EXPECT_EQ(m.Find(WindowClass::Dyeing), nullptr);
    EXPECT_EQ(m.Find(WindowClass::ChaoticSquare), nullptr);
    EXPECT_EQ(m.m_pPrompts[CWindowManager::kPrompt4], nullptr);
    EXPECT_EQ(m.m_pAreaPrompt, nullptr);
    // Closing again deletes nothing twice.
    Log().clear();
    m.CloseTransientWindows();
    // Only the deletions are counted, because closing writes the dialogue's own lines to the log
    // even when nothing is open.
    EXPECT_EQ(std::count_if(Log().begin(), Log().end(),
                            [](const std::string& l) { return l.find("deleted") != l.npos; }),
              0);
}

TEST_F(WindowManagerTest, SlotNoticesGoInOrderToTheirWindowAndTheRestAreDropped) {
    CWindowManager& m = Manager();
    // SheetQuest itself stays alive; only its entry is taken out, so the notice for 5 finds no
    // receiver.
    m.m_NoticeTable[5] = nullptr;  // an empty entry
    // Of the seven notices four arrive. 63 has no window, 5 was emptied above and -1 is no valid
    // index. The two for window 1 keep their order, although others lie between them.
    for (const auto& [target, kind] :
         {std::pair{1, 34}, {62, 1}, {63, 7}, {5, 2}, {-1, 3}, {44, 4}, {1, 35}}) {
        PushSlotNotice(target, kind, 9, 0, 0, 0);
    }
    m.DeliverSlotNotices();
    EXPECT_EQ(Script().notices,
              (std::vector<std::string>{"SheetItem 1 34 9", "NpcCommunication 62 1 9",
                                        "SlotEffect 44 4 9", "SheetItem 1 35 9"}));
    // The dropped notices leave the queue too; otherwise they would come up again at the next
    // delivery.
    EXPECT_EQ(GetUIMsgObjMng()->Count(), 0u);
}

TEST_F(WindowManagerTest, OnDemandWindowsSharingANoticeIdEachClearOnlyTheirOwnEntry) {
    CWindowManager& m = Manager();
    const int shop = CWindowManager::kNoticeOwnShop;
    m.MakeNoticed<CSelfShop>(WindowClass::SelfShop, shop);
    m.MakeNoticed<CSelfShopView>(WindowClass::SelfShopView, shop);  // the later one takes the id
    // By now the entry belongs to the view. Deleting the shop may clear it only if it still points
    // at the shop, or the open view would get no more notices.
    m.DeleteNoticed(WindowClass::SelfShop, shop);
    EXPECT_EQ(m.Find(WindowClass::SelfShop), nullptr);
    PushSlotNotice(shop, 2, 7, 0, 0, 0);
    m.DeliverSlotNotices();
    EXPECT_EQ(Script().notices, (std::vector<std::string>{"SelfShopView 39 2 7"}))
        << "the view still takes the id";

    Script().notices.clear();
    // This time the entry does point at the window being deleted, so it is cleared.
    m.DeleteNoticed(WindowClass::SelfShopView, shop);
    EXPECT_EQ(m.m_NoticeTable[static_cast<size_t>(shop)], nullptr);
    PushSlotNotice(shop, 2, 8, 0, 0, 0);
    m.DeliverSlotNotices();
    EXPECT_TRUE(Script().notices.empty()) << "nobody takes the id once the view is gone";

    // A class whose creator gives nothing enters nothing.
    Script().failing.insert(WindowClass::Trade);
    // The caller gets null and has to be ready for it; the entry stays empty, so no notice can
    // reach a window that was not made.
    EXPECT_EQ(m.MakeNoticed<CTrade>(WindowClass::Trade, CWindowManager::kNoticeTrade), nullptr);
    EXPECT_EQ(m.m_NoticeTable[CWindowManager::kNoticeTrade], nullptr);
}

TEST_F(WindowManagerTest, DestructionDeletesEveryWindowOnce) {
    CWindowManager& m = Manager();
    g_GameData.m_UIMode = 12;
    m.ProcessUIMode();  // an on-demand window is open too
    Log().clear();
    m_manager.reset();
    std::map<std::string, int> deletions;
    for (const std::string& line : Log()) {
        // The size check comes first because size() - 8 is unsigned and would wrap round for a
        // shorter line. 8 is the length of " deleted" with its space, so "Shop deleted" counts
        // under "Shop".
        if (line.size() > 8 && line.compare(line.size() - 8, 8, " deleted") == 0) {
            ++deletions[line.substr(0, line.size() - 8)];
        }
    }
    // Construction makes 46 windows. The three quick slot bars share one name in the deletion
    // lines, which leaves 44 names, and the trade makes it 45.
    EXPECT_EQ(deletions.size(), 45u) << "every window made at construction and the trade";
    for (const auto& [name, count] : deletions) {
        // A count of 2 would mean a double deletion. QuickSlot reaches 3 because its deletion line
        // does not say which bar it was.
        EXPECT_EQ(count, name == "QuickSlot" ? 3 : 1) << name;
    }
}

TEST_F(WindowManagerTest, TheZoneGoesToTheMapWindowsAndZoneBoundSetSkillsEnd) {
    // The two rows differ in tacticzonebound: a set skill whose row has 2 ends with the change of
    // zone, one whose row has 1 goes on.
    velmor::test::GameStateBuilder(g_GameData)
        .SkillRows({{{"id", 10}, {"skilllevel", 1}, {"tacticzonebound", 2}},
                    {{"id", 11}, {"skilllevel", 1}, {"tacticzonebound", 1}}});
    g_GameData.m_SetSkills.Set(1, new SETSKILL_DATA{1, 10, 1});
    g_GameData.m_SetSkills.Set(2, new SETSKILL_DATA{2, 11, 1});
    g_GameData.m_SetSkills.Set(3, new SETSKILL_DATA{3, 99, 1});  // not in the table: stays
    CWindowManager& m = Manager();
    m.UpdateMapWindowsForZone(42);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Rader SetZone 42", "MapBoard SetZone 42"}));
    // Entry 1 uses skill 10, whose row has the 2. Entry 2 uses skill 11 and stays, as does entry
    // 3, whose skill 99 has no row to look up.
    EXPECT_EQ(g_GameData.m_SetSkills.Find(1), nullptr);
    EXPECT_NE(g_GameData.m_SetSkills.Find(2), nullptr);
    EXPECT_NE(g_GameData.m_SetSkills.Find(3), nullptr);
    Log().clear();
    m.MakeWindow<CWarMiniMap>(WindowClass::WarMiniMap);
    // Drops the lines written while the mini map was made, so the log holds only what the zone
    // change writes.
    Log().clear();
    m.UpdateMapWindowsForZone(7);
    // The war mini map is not made at construction, which is why the first call logged two windows
    // only. Once it exists it is told last.
    EXPECT_EQ(Log().back(), "WarMiniMap SetZone 7");
}

TEST_F(WindowManagerTest, ALevelUpMakesTheTutorialOnce) {
    CWindowManager& m = Manager();
    m.OnLevelUp();
    m.OnLevelUp();
    // The whole log is compared, so the second level up must neither make another tutorial nor
    // replace the first. The 4 is what the creator receives, and it ends up in m_nKind.
    EXPECT_EQ(Log(), std::vector<std::string>{"create Tutorial 4"});
    ASSERT_NE(m.Find<CTutorial>(WindowClass::Tutorial), nullptr);
    EXPECT_EQ(m.Find<CTutorial>(WindowClass::Tutorial)->m_nKind, 4);
}

}  // namespace
}  // namespace ui_test
