// The window manager's input routing: which windows get the frame, the modal boxes, death, the
// world clock, the tutorial tips, the close key and the slot-bar drags.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <tuple>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/character/party_mini_bar.h"
#include "ui/framework/window/modal_message_box.h"

namespace ui_test {
namespace {

using W = WindowClass;

// Records which windows were updated in a frame, so a test can tell where the routing stopped:
// windows that come after the one that took the frame leave no entry.
class RoutingTest : public WindowManagerFrameTest {
protected:
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        Script().logUpdates = true;
    }
    // Leaves the log as it is, so several names can be asked about after one frame. The log covers
    // the latest frame, as the timed-message test relies on.
    bool Updated(const std::string& name) {
        const std::vector<std::string> updates = Only("Update");
        return std::find(updates.begin(), updates.end(), name) != updates.end();
    }
};

TEST_F(RoutingTest, TheFirstWindowThatTakesTheFrameEndsTheRouting) {
    struct Case {
        std::string what;
        std::function<void()> setUp;
        int32_t result;
        std::vector<std::string> updated;     // among the windows that got Update
        std::vector<std::string> notUpdated;  // and those that did not
        bool hotKeysRan;
    };
    const std::vector<Case> cases = {
        {"a z-order window's click never reaches the hot keys",
         [&] { Script().results[W::SheetSkill] = {1}; }, 1, {"SheetStatus", "SheetSkill"},
         {"SkillTree", "PartyMiniBar", "WarMiniMap"}, false},
        {"nobody takes it: the hot keys consume the main-bar click",
         [] {}, 1, {"SheetStatus", "PartyMiniBar", "UnionPartyInfo", "AttackAlert", "WarMiniMap"},
         {}, true},
        {"the status mini bar's 2 opens the self menu and the loop goes on",
         [&] { Script().results[W::StatusMiniBar] = {2}; }, 1,
         {"StatusMiniBar", "StatusInfoBar", "WarMiniMap"}, {}, true},
        {"the item detail view answering 1 comes before every sheet",
         [&] { Script().results[W::ItemDetailedView] = {1}; }, 1, {"ItemDetailedView"},
         {"SlotEffect", "SheetStatus"}, false},
        {"the war mini map answering takes the frame before the hot keys",
         [&] { Script().results[W::WarMiniMap] = {1}; }, 1, {"WarMiniMap"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old manager goes first, then the leftover answers. An Exp answer not used up by an
        // earlier case would otherwise act in this one.
        m_manager.reset();
        Script().results.clear();
        Ready();
        c.setUp();
        Script().results[W::Exp] = {7};  // a main-bar button the hot keys would take
        EXPECT_EQ(Frame(), c.result);
        for (const std::string& name : c.updated) {
            EXPECT_TRUE(Updated(name)) << name;
        }
        for (const std::string& name : c.notUpdated) {
            EXPECT_FALSE(Updated(name)) << name;
        }
        // An answer leaves the list when its window is asked for it. An empty list therefore means
        // the hot keys read the 7; a full one means the frame ended before them.
        EXPECT_EQ(Script().results[W::Exp].empty(), c.hotKeysRan);
    }
}

TEST_F(RoutingTest, ThePartyBarKeepsTheFrameOnlyForAHeldButtonOverItsMembers) {
    // The real bar must be registered before Ready() builds the windows. A manager that already
    // exists would keep the bar it was made with, hence the reset below.
    CWindowCreators::Get().Register(W::PartyMiniBar,
                                    [](int32_t) { return std::make_unique<CPartyMiniBar>(); });
    g_GameData.ClearParty();
    g_GameData.m_InParty = 1;
    for (uint32_t id : {501u, 502u}) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        g_GameData.m_PartyList.Add(member);
    }
    m_manager.reset();
    CWindowManager& manager = Ready();
    ASSERT_NE(dynamic_cast<CPartyMiniBar*>(manager.Find<CPartyBar>(WindowClass::PartyMiniBar)),
              nullptr);
    const int32_t x = manager.Find<CPartyBar>(WindowClass::PartyMiniBar)->m_nX;
    const int32_t y = manager.Find<CPartyBar>(WindowClass::PartyMiniBar)->m_nY;
    struct Case {
        const char* what;
        // dx and dy count from the bar's top left corner. The band's edges belong to it: 150
        // across and 84 down still keeps the frame, while 155 across or 90 down lets it go on.
        int32_t dx, dy, left, right;
        bool kept;
    };
    // Two members: the band runs 84 down and 150 across; the drawn rows reach further.
    const Case cases[] = {
        {"left held on the first member", 20, 10, kButtonHeld, kButtonUp, true},
        {"right held on the last member's band", 150, 84, kButtonUp, kButtonHeld, true},
        {"no button: the frame goes on", 20, 10, kButtonUp, kButtonUp, false},
        {"held below the band, on the drawn rows", 20, 90, kButtonHeld, kButtonUp, false},
        {"held right of the band", 155, 10, kButtonHeld, kButtonUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Cursor.m_nX = x + c.dx;
        g_Cursor.m_nY = y + c.dy;
        g_Input.m_nLButton = c.left;
        g_Input.m_nPrevLButton = c.left;
        g_Input.m_nRButton = c.right;
        const int32_t result = Frame();
        // UnionPartyInfo is updated after the party bar, so its entry is missing just when the bar
        // kept the frame.
        EXPECT_EQ(Updated("UnionPartyInfo"), !c.kept);
        if (c.kept) {
            EXPECT_EQ(result, 1);
        }
    }
    // Input and party data are globals, so they are put back. The manager goes before the party is
    // cleared, which leaves no bar alive over an emptied member list.
    g_Input.m_nPrevLButton = kButtonUp;
    m_manager.reset();
    g_GameData.ClearParty();
    g_GameData.m_InParty = 0;
}

// Taking the frame and being raised are separate matters. SheetGuild's answer of 1 puts it at
// m_ZOrder[0], the front; the windows in the loop give the same answer and the front stays as it
// was.
TEST_F(RoutingTest, AWindowRaisedInTheLoopAndTheOnesNeverRaised) {
    CWindowManager& manager = Ready();
    Script().results[W::SheetGuild] = {1};
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(manager.m_ZOrder[0], manager.Find<CSheetGuild>(WindowClass::SheetGuild));

    for (W never : {W::GuideUI, W::CastingBar, W::SheetQuest, W::SheetEvent}) {
        const CWindow* front = manager.m_ZOrder[0];
        Script().results[never] = {1};
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(manager.m_ZOrder[0], front);
    }
}

TEST_F(RoutingTest, TheInventoryIsRaisedOnlyWithTheMouseInsideItsEdges) {
    CWindowManager& manager = Ready();
    CSheetItem& inventory = *manager.Find<CSheetItem>(WindowClass::SheetItem);
    // The rectangle runs from 100,100 to 150,140 and its edges count as inside, so 151,140 is one
    // past the right edge. The frame is taken in all four passes; the mouse decides only about the
    // raising.
    Place(inventory, 100, 100, 50, 40);
    for (const auto& [x, y, raised] : std::vector<std::tuple<int, int, bool>>{
             {99, 120, false}, {100, 100, true}, {150, 140, true}, {151, 140, false}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // Puts another sheet in front before each position. Otherwise the raise at 150,140 would
        // carry over and the last position would find the inventory in front.
        manager.BringToFront(manager.Find<CSheetStatus>(WindowClass::SheetStatus));
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        Script().results[W::SheetItem] = {1};
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(manager.m_ZOrder[0] == &inventory, raised);
    }
}

// The failure is scripted before Ready(), which makes the windows. After that Frame() returns 0,
// and not even a sheet with an answer waiting is updated.
TEST_F(RoutingTest, AMissingWarModeWindowLeavesEveryFrameToTheWorld) {
    Script().failing = {W::WarMode};
    Ready();
    for (int frame = 0; frame < 2; ++frame) {
        Script().results[W::SheetStatus] = {1};
        EXPECT_EQ(Frame(), 0);
        EXPECT_FALSE(Updated("SheetStatus"));
    }
}

TEST_F(RoutingTest, TheTimedMessageBlocksNothingUntilAnsweredOrLate) {
    CWindowManager& manager = Ready();
    g_GameData.ShowTimedMessage("a notice", 5000);
    Script().results[W::SheetStatus] = {1};
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(Updated("SheetStatus")) << "the windows behind the box still take input";
    ASSERT_NE(manager.m_pTimedMessageBox, nullptr);
    EXPECT_EQ(g_GameData.m_TimedMsgShown, 0);

    // 5001 ms passes the 5000 ms given above. The closing frame returns 1 and stops before
    // SheetStatus, unlike the frame before it, and the deadline and text are wiped with the box.
    m_clock.Advance(5001);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(manager.m_pTimedMessageBox, nullptr);
    EXPECT_FALSE(Updated("SheetStatus"));
    EXPECT_EQ(g_GameData.m_TimedMsgEnd, 0u);
    EXPECT_EQ(g_GameData.m_TimedMsgText[0], '\0');

    // A deadline already past: made and closed in the same frame.
    g_GameData.ShowTimedMessage("late", 10);
    // No frame runs during these 20 ms, so the 10 ms message is already over when the manager
    // first sees it.
    m_clock.Advance(20);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(manager.m_pTimedMessageBox, nullptr);
}

// The mode and the window must both go in the first frame that sees motionLock 2. If the mode were
// cleared after the on-demand windows had been handled, the gift window would last one frame
// longer.
TEST_F(RoutingTest, DyingClearsTheModeAndClosesTheOnDemandWindowsThatFrame) {
    CWindowManager& manager = Ready();
    // The gift window of mode 19 stays open while its mode runs.
    manager.MakeWindow<CGift>(W::Gift);
    g_GameData.m_UIMode = 19;
    Own(0).motionLock = 1;  // dying is not dead yet
    Frame();
    EXPECT_NE(manager.Find(WindowClass::Gift), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 19);
    Own(0).motionLock = 2;
    Frame();
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(manager.Find(WindowClass::Gift), nullptr);
}

// A step needs more than 1000 ms since the last one and adds a single second: 1000 ms gives
// nothing, 1001 ms one second, and a 5000 ms frame one more, not five. The frame at 1000 ms must
// not restart the interval, or the extra millisecond would not be enough.
TEST_F(RoutingTest, TheWorldClockGainsOneSecondPerStepHoweverLongTheFrame) {
    Ready();
    const uint32_t start = g_GameData.m_WorldTime.seconds;
    m_clock.Advance(1000);
    Frame();
    EXPECT_EQ(g_GameData.m_WorldTime.seconds, start) << "exactly 1000 ms is not enough";
    m_clock.Advance(1);
    Frame();
    EXPECT_EQ(g_GameData.m_WorldTime.seconds, start + 1);
    m_clock.Advance(5000);
    Frame();
    EXPECT_EQ(g_GameData.m_WorldTime.seconds, start + 2);
}

// Mouse comes first, then move, then the request. After those the sheets are gone through as
// skill, inventory, quest, and a later one that is shown and has its flag set takes the place of
// an earlier one.
TEST_F(RoutingTest, TutorialTipsOpenByTheFirstPendingFlagLaterSheetsReplacingEarlier) {
    struct Case {
        std::string what;
        // By the cases below, the flags stand for mouse, move, skill, quest, one left at 0, and
        // inventory. The expected kind is the flag's place counted from 0, so inventory gives 5.
        // The request is no flag of this row and gives 6.
        TutorialSettings tips;
        bool request;
        bool skills, inventory, quests;  // shown sheets
        int32_t kind;                    // -1: none
    };
    const std::vector<Case> cases = {
        {"mouse first", {1, 1, 1, 1, 0, 1}, true, true, true, true, 0},
        {"then move", {0, 1, 1, 1, 0, 1}, true, true, true, true, 1},
        {"then the request", {0, 0, 1, 1, 0, 1}, true, true, true, true, 6},
        {"skill sheet", {0, 0, 1, 0, 0, 0}, false, true, false, false, 2},
        {"inventory replaces skill", {0, 0, 1, 0, 0, 1}, false, true, true, false, 5},
        {"quest replaces both", {0, 0, 1, 1, 0, 1}, false, true, true, true, 3},
        {"a pending tip of a hidden sheet", {0, 0, 1, 0, 0, 0}, false, false, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager.reset();
        g_GameData.m_TipRequest = 0;
        CWindowManager& manager = Ready();
        g_Settings.TUTORIAL = c.tips;
        g_GameData.m_TipRequest = c.request ? 1 : 0;
        manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_bShown = c.skills;
        manager.Find<CSheetItem>(WindowClass::SheetItem)->m_bShown = c.inventory;
        manager.Find<CSheetQuest>(WindowClass::SheetQuest)->m_bShown = c.quests;
        Frame();
        if (c.kind < 0) {
            EXPECT_EQ(manager.Find<CTutorial>(WindowClass::Tutorial), nullptr);
        } else {
            ASSERT_NE(manager.Find<CTutorial>(WindowClass::Tutorial), nullptr);
            EXPECT_EQ(manager.Find<CTutorial>(WindowClass::Tutorial)->m_nKind, c.kind);
        }
        // The request is used up by opening its own tip, kind 6. While mouse or move comes first
        // it stays at 1.
        EXPECT_EQ(g_GameData.m_TipRequest, c.request && c.kind != 6 ? 1 : 0);
        g_Settings.TUTORIAL = TutorialSettings{0, 0, 0, 0, 0, 0};
    }
}

// An answer of 2 closes the tip in all three cases, but not each kind reports an action: 7 gives
// 0, 8 gives 5 and 3 gives none. The -1 in the table means no report.
TEST_F(RoutingTest, ATipAnsweringTwoReportsItsQuestActionAndCloses) {
    std::vector<int32_t> actions;
    GetWindowManagerHooks().notifyQuestAction = [&](int32_t action) { actions.push_back(action); };
    for (const auto& [kind, action] : std::vector<std::pair<int, int>>{{7, 0}, {8, 5}, {3, -1}}) {
        SCOPED_TRACE(kind);
        actions.clear();
        CWindowManager& manager = Ready();
        manager.HoldWindow(WindowClass::Tutorial,
                           CWindowCreators::Get().CreateAs<CTutorial>(W::Tutorial, kind));
        Script().results[W::Tutorial] = {2};
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(manager.Find<CTutorial>(WindowClass::Tutorial), nullptr);
        EXPECT_EQ(actions, action < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{action});
    }
}

// ---- The close key ----

class EscapeTest : public WindowManagerFrameTest {
protected:
    // The process id in the path keeps test runs going on side by side out of each other's file. A
    // leftover file is removed, so what a test reads back was written during that test.
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        m_ini = (std::filesystem::temp_directory_path() /
                 ("wm2_escape_" + std::to_string(::getpid()) + ".ini"))
                    .string();
        std::remove(m_ini.c_str());
        g_Settings.ConfigIniPath = m_ini;
    }
    void TearDown() override {
        std::remove(m_ini.c_str());
        WindowManagerFrameTest::TearDown();
    }
    // Every closable sheet hidden.
    void HideSheets(CWindowManager& manager) {
        // A shown sheet would use up the press before it got to the step under test. Slots of the
        // z-order may be empty; the detail view is hidden separately because this loop covers the
        // z-order alone.
        for (CWindow* window : manager.m_ZOrder) {
            if (window != nullptr) {
                window->m_bShown = 0;
            }
        }
        manager.Find(WindowClass::ItemDetailedView)->m_bShown = 0;
    }
    int32_t Escape() { return Frame(Bound(19)); }
    std::string m_ini;
};

// One press must turn on both the saved setting and the live flag. The file gets the word TRUE,
// not a 1.
TEST_F(EscapeTest, AHiddenInterfaceComesBackAndIsWrittenAsShown) {
    Ready();
    g_Settings.USER.SHOW_INTERFACE = 0;
    g_Settings.m_bInterfaceVisible = 0;
    Escape();
    EXPECT_EQ(g_Settings.USER.SHOW_INTERFACE, 1);
    EXPECT_EQ(g_Settings.m_bInterfaceVisible, 1);
    EXPECT_EQ(plat::IniReadString(m_ini, "USER", "SHOW_INTERFACE", "", 64), "TRUE");
}

// A press ends the mode or leaves it, but either way it is used up: the sound plays,
// m_bEscapeHandled is 1 and the option window stays shut. Mode 27 is kept; mode 100 is kept while
// m_QuestDialogueWord is 1 and ends when it is 0.
TEST_F(EscapeTest, UiModesAreCancelledOrKeptByTheirKind) {
    struct Case {
        int32_t mode;
        int32_t after;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {101, 0, {}}, {102, 0, {}}, {103, 0, {}}, {105, 0, {}}, {106, 0, {}}, {114, 0, {}},
        {27, 27, {}},
        {100, 0, {}},
        {100, 100, [] { g_GameData.m_QuestDialogueWord = 1; }},
        {50, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_manager.reset();
        CWindowManager& manager = Ready();
        // The word is global, so the 1 set for the second mode 100 case would otherwise still be
        // there for the case after it.
        g_GameData.m_QuestDialogueWord = 0;
        g_GameData.m_UIMode = c.mode;
        // Most cases carry an empty std::function, and calling one throws std::bad_function_call.
        if (c.setUp) {
            c.setUp();
        }
        // A fresh pool per case: the recorded sounds never finish playing.
        sound_.Remove();
        sound_.Install({kSoundIdWindow});
        Escape();
        EXPECT_EQ(g_GameData.m_UIMode, c.after);
        EXPECT_GE(sound_.Plays(), 1) << "sound 32";
        EXPECT_EQ(manager.m_bEscapeHandled, 1);
        EXPECT_FALSE(Logged("SheetOption Open")) << "the option window does not open";
    }
}

// Ending a drag does not use up the press: the same frame sets both drag marks to 255, the value
// for no drag, and closes a sheet. The drags end although their own sheets are hidden.
TEST_F(EscapeTest, OnePressEndsTheDragAndClosesTheFrontSheet) {
    CWindowManager& manager = Ready();
    HideSheets(manager);
    manager.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot = 4;
    manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_DragSkill = 2;
    manager.Find<CSheetSub>(WindowClass::SheetSub)->m_bShown = 1;
    manager.Find<CSheetStatus>(WindowClass::SheetStatus)->m_bShown = 1;
    // Settles which of the two shown sheets is in front, as that is the one the press closes.
    manager.BringToFront(manager.Find<CSheetSub>(WindowClass::SheetSub));
    EXPECT_EQ(Escape(), 1);
    EXPECT_EQ(manager.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot, 255);
    EXPECT_EQ(manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_DragSkill, 255);
    EXPECT_EQ(manager.Find<CSheetSub>(WindowClass::SheetSub)->m_bShown, 0);
    EXPECT_TRUE(Logged("SheetSub ReleaseResources"));
    EXPECT_EQ(manager.Find<CSheetStatus>(WindowClass::SheetStatus)->m_bShown, 1)
        << "one sheet per press";
}

TEST_F(EscapeTest, OnlyTheDetailViewOpenIsHidden) {
    CWindowManager& manager = Ready();
    HideSheets(manager);
    manager.Find(WindowClass::ItemDetailedView)->m_bShown = 1;
    EXPECT_EQ(Escape(), 1);
    EXPECT_EQ(manager.Find(WindowClass::ItemDetailedView)->m_bShown, 0);
}

// With no mode running and no sheet open, the press goes to the target. A movement lock is lifted
// by the same press, and that sends one message.
TEST_F(EscapeTest, NothingOpenClearsTheTargetAndAnswersTheMovementLock) {
    CWindowManager& manager = Ready();
    HideSheets(manager);
    g_GameData.m_TargetIdNow = 55;
    g_GameData.m_MovementLock = 1;
    EXPECT_EQ(Escape(), 1);
    EXPECT_EQ(g_GameData.m_TargetIdNow, kNoObject);
    EXPECT_EQ(g_GameData.m_MovementLock, 0);
    const std::vector<std::string> sent = Sent();
    // The test must stop here if nothing was sent, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().substr(0, 4), "1202");

    // Without a lock nothing is sent; without a target the option window's toggle follows.
    g_GameData.m_TargetIdNow = 56;
    EXPECT_EQ(Escape(), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(manager.m_bEscapeHandled, 0);
}

// ---- Slot-bar drags ----

class DragTest : public WindowManagerFrameTest {
protected:
    // Every bar shown at a place of its own; the mouse far from all of them.
    CWindowManager& Bars() {
        CWindowManager& manager = Ready();
        // The bars stand at 0,0, 0,100 and 0,200. No two windows placed here overlap, so a mouse
        // position falls on one of them at most.
        for (size_t i = 0; i < 3; ++i) {
            manager.QuickSlotBar(i)->m_bShown = 1;
            Place(*manager.QuickSlotBar(i), 0, 100 * static_cast<int32_t>(i), 50, 50);
        }
        manager.QuickSlotBar(0)->m_NextBarShown = 1;
        manager.QuickSlotBar(1)->m_NextBarShown = 1;
        Place(*manager.Find<CRevolverSlot>(WindowClass::RevolverSlot), 300, 0, 200, 60);
        Place(*manager.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot), 600, 0, 50, 50);
        Place(*manager.Find<CSheetItem>(WindowClass::SheetItem), 700, 300, 100, 100);
        Place(*manager.Find<CSheetSkill>(WindowClass::SheetSkill), 700, 500, 100, 100);
        Place(*manager.Find<CSheetSub>(WindowClass::SheetSub), 500, 500, 100, 100);
        // 1000,700 lies outside all the rectangles above. With the mouse over the source the drag
        // would stay there and nothing would be offered.
        g_Cursor.m_nX = 1000;
        g_Cursor.m_nY = 700;
        return manager;
    }
    std::vector<std::string> Offers() {
        std::vector<std::string> out;
        for (const std::string& line : Log()) {
            if (line.find("Drop") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

// DropSlotEntry lists page, slot and, for the quick-slot bars, the kind of source: 0 a quick-slot
// bar, 1 the revolver, 2 the potion slot. Slot 3 on page 1 of bar 0 thus reads 1 3 0.
// DropSheetEntry lists bag and slot, with 101 in the bag's place for a behaviour.
TEST_F(DragTest, EachSourceOffersItsEntryToTheBarsInOrder) {
    struct Case {
        std::string what;
        std::function<void(CWindowManager&)> drag;
        std::vector<std::string> offers;
    };
    const std::vector<Case> cases = {
        {"bar 0: bar 1, the revolver, the potion slot, never bar 2",
         [](CWindowManager& m) {
             m.QuickSlotBar(0)->m_DragSlot = 3;
             m.QuickSlotBar(0)->m_DragPage = 1;
         },
         {"QuickSlot 1 DropSlotEntry 1 3 0", "RevolverSlot DropSlotEntry 1 3",
          "QuickPotionSlot DropSlotEntry 1 3"}},
        {"bar 2: bars 0 and 1",
         [](CWindowManager& m) { m.QuickSlotBar(2)->m_DragSlot = 5; },
         {"QuickSlot 0 DropSlotEntry 0 5 0", "QuickSlot 1 DropSlotEntry 0 5 0",
          "RevolverSlot DropSlotEntry 0 5", "QuickPotionSlot DropSlotEntry 0 5"}},
        {"the revolver: bars 0, 1, 2 as kind 1",
         [](CWindowManager& m) {
             m.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_DragSlot = 2;
             m.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_nPage = 3;
         },
         {"QuickSlot 0 DropSlotEntry 3 2 1", "QuickSlot 1 DropSlotEntry 3 2 1",
          "QuickSlot 2 DropSlotEntry 3 2 1"}},
        {"the potion slot: page 0, kind 2",
         [](CWindowManager& m) {
             m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_DragSlot = 1;
         },
         {"QuickSlot 0 DropSlotEntry 0 1 2", "QuickSlot 1 DropSlotEntry 0 1 2",
          "QuickSlot 2 DropSlotEntry 0 1 2"}},
        {"an inventory drag of the slot alone never reaches the revolver",
         [](CWindowManager& m) {
             m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot = 7;
             m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragBag = 2;
             // With m_DragKind at 1 the bag of 2 is not passed on: the offers say 0 and skip the
             // revolver. The next case leaves the kind alone, and there the 2 goes through.
             m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragKind = 1;
         },
         {"QuickSlot 0 DropSheetEntry 0 7", "QuickSlot 1 DropSheetEntry 0 7",
          "QuickSlot 2 DropSheetEntry 0 7", "QuickPotionSlot DropSheetEntry 0 7"}},
        {"an inventory item: its bag, then the revolver and the potion slot",
         [](CWindowManager& m) {
             m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragSlot = 7;
             m.Find<CSheetItem>(WindowClass::SheetItem)->m_DragBag = 2;
         },
         {"QuickSlot 0 DropSheetEntry 2 7", "QuickSlot 1 DropSheetEntry 2 7",
          "QuickSlot 2 DropSheetEntry 2 7", "RevolverSlot DropSheetEntry 2 7",
          "QuickPotionSlot DropSheetEntry 2 7"}},
        {"a behaviour: kind 101 to the bars and the revolver",
         [](CWindowManager& m) { m.Find<CSheetSub>(WindowClass::SheetSub)->m_DragEntry = 4; },
         {"QuickSlot 0 DropSheetEntry 101 4", "QuickSlot 1 DropSheetEntry 101 4",
          "QuickSlot 2 DropSheetEntry 101 4", "RevolverSlot DropSheetEntry 101 4"}},
        {"a hidden target is never offered",
         [](CWindowManager& m) {
             m.QuickSlotBar(0)->m_DragSlot = 3;
             m.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bShown = 0;
         },
         {"QuickSlot 1 DropSlotEntry 0 3 0", "QuickPotionSlot DropSlotEntry 0 3"}},
        {"a hidden source with a stale byte is ignored",
         [](CWindowManager& m) {
             // A slot number alone does not make a drag; the source has to be shown too. Without a
             // source the call returns 0.
             m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_bShown = 0;
             m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_DragSlot = 1;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager.reset();
        CWindowManager& manager = Bars();
        c.drag(manager);
        const int32_t result = manager.ProcessSlotBarDrags();
        EXPECT_EQ(Offers(), c.offers);
        // No bar takes an offer in these cases, yet the result is 1: a drag in progress keeps the
        // input whether or not it finds a target.
        EXPECT_EQ(result, c.offers.empty() ? 0 : 1) << "a drag keeps the input";
        Log().clear();
    }
}

// Bar 0 is asked first and declines, bar 1 is scripted to accept, and the offers end there. The
// revolver and the potion slot, next in line by the test above, are not asked.
TEST_F(DragTest, TheFirstTakerEndsTheDragAndAnInsideMouseKeepsIt) {
    CWindowManager& manager = Bars();
    Script().takingBars = {1};
    manager.QuickSlotBar(2)->m_DragSlot = 5;
    EXPECT_EQ(manager.ProcessSlotBarDrags(), 1);
    EXPECT_EQ(Offers(), (std::vector<std::string>{"QuickSlot 0 DropSlotEntry 0 5 0",
                                                  "QuickSlot 1 DropSlotEntry 0 5 0"}));
    EXPECT_EQ(manager.QuickSlotBar(2)->m_DragSlot, 255);

    // Over the source itself (its edge included) nothing is offered; the source is raised.
    Log().clear();
    manager.QuickSlotBar(2)->m_DragSlot = 5;
    // Bar 2 stands at 0,200 and is 50 wide, so 50,200 is its top right corner and still counts as
    // inside.
    g_Cursor.m_nX = 50;
    g_Cursor.m_nY = 200;
    EXPECT_EQ(manager.ProcessSlotBarDrags(), 1);
    EXPECT_TRUE(Offers().empty());
    EXPECT_EQ(manager.m_ZOrder[0], manager.QuickSlotBar(2));
    EXPECT_EQ(manager.QuickSlotBar(2)->m_DragSlot, 5);
}

// A dropped skill is written to the slot data of the revolver's current page, in the first cell
// that holds the mouse. The skill drag ends whether or not a cell is hit.
TEST_F(DragTest, ASkillLandsOnTheRevolverCellUnderTheMouse) {
    struct Case {
        bool vertical;
        int32_t x, y;
        // A cell reaches 32 past its start, edge included. In the normal layout cell 0 spans 324
        // to 356 and cell 1 begins at 344, so 356,56 lies in both and the first wins. 380,80 is
        // past cell 1's end at 376 and falls into cell 2, which starts at 364,64. 357,30 is right
        // of cell 0 and above cell 1, which gives -1.
        int32_t cell;  // -1: between cells
    };
    // Normal: cell i at trunc(24 + 300 + 20 i), trunc(24 + 0 + 20 i); vertical: 25 and 22.
    const std::vector<Case> cases = {
        {false, 324, 24, 0}, {false, 356, 56, 0}, {false, 380, 80, 2}, {false, 357, 30, -1},
        {false, 330, 90, -1}, {true, 325, 25, 0}, {true, 391, 91, 2}, {true, 380, 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        m_manager.reset();
        CWindowManager& manager = Bars();
        // Bars() makes the revolver 60 high, and 380,80 would fall below it. A height of 200 keeps
        // the tested positions within the window.
        Place(*manager.Find<CRevolverSlot>(WindowClass::RevolverSlot), 300, 0, 200, 200);
        for (QUICKSLOT_DATA& entry : g_GameData.m_RevolverSlots) {
            entry = QUICKSLOT_DATA{};
        }
        // On page 1 the cells begin at kRevolverSlotsPerBar, so an index that left out the page
        // would write to the wrong row and fail.
        g_GameData.m_RevolverSlotCounts[1] = 4;
        manager.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_nPage = 1;
        manager.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bVertical = c.vertical;
        manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_DragSkill = 9;
        g_Cursor.m_nX = c.x;
        g_Cursor.m_nY = c.y;
        g_Input.m_nLButton = kButtonReleased;
        EXPECT_EQ(manager.ProcessSlotBarDrags(), 1);
        EXPECT_EQ(manager.Find<CSheetSkill>(WindowClass::SheetSkill)->m_DragSkill, 255);
        for (int i = 0; i < kRevolverSlotsPerBar; ++i) {
            const QUICKSLOT_DATA& entry = g_GameData.m_RevolverSlots[kRevolverSlotsPerBar + i];
            // The whole row is checked. With cell at -1 no index matches, so a miss demands that
            // the row stays unused.
            EXPECT_EQ(entry.used, i == c.cell ? 1u : 0u) << i;
            if (i == c.cell) {
                EXPECT_EQ(entry.kind, 100);
                EXPECT_EQ(entry.reference, 9);
            }
        }
    }
}

}  // namespace
}  // namespace ui_test
