// The hot keys and main-bar buttons: scripted key frames and main-bar results against the
// scripted windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_container.h"

namespace ui_test {
namespace {

// Positions in the keyboard state array that the tests press directly. The other keys come from
// Bound(), which looks them up in the option settings.
constexpr int kKeyP = 0x19, kKeyY = 0x15, kKeyN = 0x31;

// A view container that says when it is hidden.
class WatchedContainer : public CUI_ViewContainer {
public:
    // Only a reference to the log is kept, so the log must outlive the container. The name is set
    // here so that the container already has it when AddContainer registers it.
    WatchedContainer(const char* name, std::vector<std::string>& log) : m_log(log) {
        SetName(name);
    }
    void OnHide() override { m_log.push_back(std::string(Name()) + " hidden"); }

private:
    std::vector<std::string>& m_log;
};

// The infinite dungeon's window, registered under its script's name.
class DungeonWindow : public CUI_InfiniteCompContainer {
public:
    DungeonWindow() { SetName("InfiniteDungen_Container"); }
};

class HotKeyTest : public WindowManagerTest {
protected:
    // The view containers go first, while m_containerLog, to which the watched ones refer, still
    // exists. Containers added by one test thus do not reach the next.
    void TearDown() override {
        UI_Manager::DestroyInstance();
        WindowManagerTest::TearDown();
    }
    // One frame: this key (or -1) and this main-bar result (or -1); the hot keys' result.
    int Frame(int key, int button = -1) {
        // With button -1 no main-bar result is scripted. The log is cleared right before the hot
        // keys run, so Log() afterwards describes this frame alone.
        Keys(key);
        if (button != -1) {
            Script().results[WindowClass::Exp] = {button};
        }
        Log().clear();
        return Manager().ProcessHotKeys();
    }
    // Popping empties the queue, so a second call reports only newer notices. Each entry reads
    // "target kind value1".
    std::vector<std::string> NoticesQueued() {
        std::vector<std::string> out;
        while (auto notice = GetUIMsgObjMng()->Pop()) {
            out.push_back(std::to_string(notice->target) + " " + std::to_string(notice->kind) +
                          " " + std::to_string(notice->value1));
        }
        return out;
    }
    // The container is handed to the UI manager and is not deleted by the fixture. The reference
    // is for setting and reading its visibility.
    WatchedContainer& AddContainer(const char* name) {
        auto* container = new WatchedContainer(name, m_containerLog);
        UI_Manager::GetInstance()->AddContainer(container);
        return *container;
    }
    std::vector<std::string> m_containerLog;
};

TEST_F(HotKeyTest, WithTheInterfaceHiddenNoKeyWorks) {
    // The manager is made while the interface is still visible, so only the hot keys themselves
    // see it hidden. A result of 0 means the input was not consumed.
    Manager();
    g_Settings.m_bInterfaceVisible = 0;
    EXPECT_EQ(Frame(Bound(15)), 0);
    EXPECT_EQ(Frame(-1, 2), 0);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Manager().Find<CSheetItem>(WindowClass::SheetItem)->m_bShown, 1) << "untouched";
}

TEST_F(HotKeyTest, SheetKeysAndButtonsOpenAtTheFrontAndCloseAgain) {
    struct Case {
        int key;  // -1: button only
        int button;
        std::function<CWindow*(CWindowManager&)> window;
        std::vector<std::string> open;
        std::vector<std::string> notices;
    };
    // A row gives the key, the main-bar result that does the same, the window, the log on opening
    // and the notices queued. Only the status and skill sheets queue one, with value1 0 and 1
    // telling them apart. The event sheet and the mailbox have no key here and are tried by button
    // alone.
    const Case cases[] = {
        {Bound(10),
         1,
         [](CWindowManager& m) { return m.Find<CSheetStatus>(WindowClass::SheetStatus); },
         {"SheetStatus Build"},
         {"46 11 0"}},
        {Bound(15),
         2,
         [](CWindowManager& m) { return m.Find<CSheetItem>(WindowClass::SheetItem); },
         {"SheetItem Build"},
         {}},
        {Bound(11),
         3,
         [](CWindowManager& m) { return m.Find<CSheetSkill>(WindowClass::SheetSkill); },
         {"SheetSkill Open tree"},
         {"46 11 1"}},
        {Bound(16),
         4,
         [](CWindowManager& m) { return m.Find<CSheetSub>(WindowClass::SheetSub); },
         {"SheetSub Open"},
         {}},
        {Bound(12),
         5,
         [](CWindowManager& m) { return m.Find<CSheetQuest>(WindowClass::SheetQuest); },
         {"SheetQuest Open"},
         {}},
        {-1,
         9,
         [](CWindowManager& m) { return m.Find<CSheetEvent>(WindowClass::SheetEvent); },
         {"SheetEvent Open"},
         {}},
        {-1,
         0,
         [](CWindowManager& m) { return m.Find<CSheetMailBox>(WindowClass::SheetMailBox); },
         {"SheetMailBox Open"},
         {}},
        {Bound(17),
         6,
         [](CWindowManager& m) { return m.Find<CSheetGuild>(WindowClass::SheetGuild); },
         {"SheetGuild Open"},
         {}},
    };
    for (const Case& c : cases) {
        for (const bool byButton : {false, true}) {
            if (!byButton && c.key < 0) {
                continue;
            }
            SCOPED_TRACE(c.open.front() + (byButton ? " by button" : " by key"));
            // A new manager for each run, so that the order and the shown flags of an earlier row
            // do not carry over.
            m_manager.reset();
            CWindowManager& m = Manager();
            CWindow* window = c.window(m);
            // Hidden first, so that the first press opens the window and the second closes it.
            window->m_bShown = 0;
            // A fresh sound manager: the recording device never ends a play, so the buffers of
            // the window sound would run out over the table.
            sound_.Remove();
            sound_.Install({kSoundIdWindow});
            // The return value is dropped on purpose: reading the count starts it afresh, so the
            // check below sees only the sound of this opening.
            sound_.Plays();
            EXPECT_EQ(byButton ? Frame(-1, c.button) : Frame(c.key), 1);
            EXPECT_EQ(Log(), c.open);
            EXPECT_EQ(window->m_bShown, 1);
            EXPECT_EQ(m.m_ZOrder[0], window);
            EXPECT_EQ(NoticesQueued(), c.notices);
            EXPECT_EQ(sound_.Plays(), 1);
            // The same input again closes the window. The log then holds the release alone, which
            // shows that nothing was opened again.
            EXPECT_EQ(byButton ? Frame(-1, c.button) : Frame(c.key), 1);
            // Takes the part before the first space: "SheetSkill Open tree" gives "SheetSkill",
            // and the expected line is "SheetSkill ReleaseResources".
            const std::string name = c.open.front().substr(0, c.open.front().find(' '));
            EXPECT_EQ(Log(), std::vector<std::string>{name + " ReleaseResources"});
            EXPECT_EQ(window->m_bShown, 0);
        }
    }
}

TEST_F(HotKeyTest, TheMailButtonStampsTheMailTime) {
    CWindowManager& m = Manager();
    m.Find<CSheetMailBox>(WindowClass::SheetMailBox)->m_bShown = 0;
    // A negative time can pass the check below only if the button press writes a new one.
    m.Find<CExp>(WindowClass::Exp)->m_fMailButtonTime = -1.0f;
    EXPECT_EQ(Frame(-1, 0), 1);
    EXPECT_GE(m.Find<CExp>(WindowClass::Exp)->m_fMailButtonTime, 0.0f);
}

TEST_F(HotKeyTest, TheGuildKeyInZones100To120OnlySaysSo) {
    CWindowManager& m = Manager();
    m.Find<CSheetGuild>(WindowClass::SheetGuild)->m_bShown = 0;
    m.Find<CSheetGuild>(WindowClass::SheetGuild)->m_nPage = 3;
    // Both ends and the middle of the range are tried. The key is consumed, yet the sheet stays
    // hidden and one line is added per press. Zone 121 is the first one past the range.
    for (const uint16_t zone : {100, 110, 120}) {
        g_GameData.m_MapId = zone;
        EXPECT_EQ(Frame(Bound(17)), 1);
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(Lines(), std::vector<std::string>{"5501 33 13"});
        EXPECT_EQ(m.Find<CSheetGuild>(WindowClass::SheetGuild)->m_bShown, 0);
    }
    g_GameData.m_MapId = 121;
    EXPECT_EQ(Frame(Bound(17)), 1);
    // Opening goes back to page 0, whatever page was left, here 3.
    EXPECT_EQ(m.Find<CSheetGuild>(WindowClass::SheetGuild)->m_nPage, 0);
    EXPECT_EQ(m.Find<CSheetGuild>(WindowClass::SheetGuild)->m_bShown, 1);
}

TEST_F(HotKeyTest, TheMapKeyBuildsMarkersAndTexturesAndThePaperSoundPlays) {
    CWindowManager& m = Manager();
    // Hidden first, so that the first press takes the opening path. That path builds both kinds of
    // marker before the textures and brings the board to the front, while closing only releases
    // the textures.
    m.Find<CMapBoard>(WindowClass::MapBoard)->m_bShown = 0;
    sound_.Plays();
    EXPECT_EQ(Frame(Bound(18)), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"MapBoard BuildMonsterMarkers",
                                               "MapBoard BuildNpcMarkers", "MapBoard LoadTextures"}));
    EXPECT_EQ(m.Find<CMapBoard>(WindowClass::MapBoard)->m_bShown, 1);
    EXPECT_EQ(m.m_ZOrder[0], m.Find<CMapBoard>(WindowClass::MapBoard));
    EXPECT_EQ(sound_.Plays(), 1) << "ui_paper001.wav";
    EXPECT_EQ(Frame(Bound(18)), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"MapBoard ReleaseTextures"});
    EXPECT_EQ(m.Find<CMapBoard>(WindowClass::MapBoard)->m_bShown, 0);
}

TEST_F(HotKeyTest, TheRadarKeyOpensAndClosesIt) {
    CWindowManager& m = Manager();
    // The radar has its own Open and Close calls instead of the release of resources that the
    // sheets log, so the log tells the two presses apart.
    m.Find<CRader>(WindowClass::Rader)->m_bShown = 0;
    EXPECT_EQ(Frame(Bound(14)), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"Rader Open"});
    EXPECT_EQ(Frame(Bound(14)), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"Rader Close"});
    EXPECT_EQ(m.Find<CRader>(WindowClass::Rader)->m_bShown, 0);
}

TEST_F(HotKeyTest, PFlipsTheThreeBarsAndYShowsOrHidesRevolverAndPotionsTogether) {
    CWindowManager& m = Manager();
    for (size_t bar = 0; bar < CWindowManager::kQuickSlotBars; ++bar) {
        m.QuickSlotBar(bar)->m_bShown = 1;
    }
    // One bar starts hidden to show that P flips each bar by itself: 1, 1, 0 becomes 0, 0, 1,
    // where a common switch would give all three the same value.
    m.QuickSlotBar(2)->m_bShown = 0;
    EXPECT_EQ(Frame(kKeyP), 1);
    EXPECT_EQ(m.QuickSlotBar(0)->m_bShown, 0);
    EXPECT_EQ(m.QuickSlotBar(1)->m_bShown, 0);
    EXPECT_EQ(m.QuickSlotBar(2)->m_bShown, 1);

    struct Case {
        int revolver, potion, expected;
    };
    // The pair is hidden only when both are shown. Any other mix shows both, so 1 and 0 become 1
    // and 1, and slots that were out of step are level again after one press.
    for (const Case c : {Case{1, 0, 1}, Case{0, 1, 1}, Case{0, 0, 1}, Case{1, 1, 0}}) {
        m.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bShown = c.revolver;
        m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_bShown = c.potion;
        EXPECT_EQ(Frame(kKeyY), 1);
        EXPECT_EQ(m.Find<CRevolverSlot>(WindowClass::RevolverSlot)->m_bShown, c.expected);
        EXPECT_EQ(m.Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot)->m_bShown, c.expected);
    }
    // Y needs both windows: with one of them gone the key is not consumed.
    m.DeleteWindow(WindowClass::QuickPotionSlot);
    EXPECT_EQ(Frame(kKeyY), 0) << "a missing potion slot";
}

TEST_F(HotKeyTest, NIsConsumedEverywhereAndInZone50FlipsTheRankWindowWithOneAlarm) {
    CWindowManager& m = Manager();
    // One zone below 50 the key is still consumed, but the rank window keeps its state and no line
    // is added.
    g_GameData.m_MapId = 49;
    EXPECT_EQ(Frame(kKeyN), 1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m.Find<CGuildRankMini>(WindowClass::GuildRankMini)->m_bShown, 1);
    g_GameData.m_MapId = 50;
    EXPECT_EQ(Frame(kKeyN), 1);
    // The line comes with the first press in zone 50 only. The second press there flips the window
    // back without repeating it.
    EXPECT_EQ(Lines(), std::vector<std::string>{"8008 9 9"});
    EXPECT_EQ(m.Find<CGuildRankMini>(WindowClass::GuildRankMini)->m_bShown, 0);
    EXPECT_EQ(Frame(kKeyN), 1);
    EXPECT_TRUE(Lines().empty()) << "once";
    EXPECT_EQ(m.Find<CGuildRankMini>(WindowClass::GuildRankMini)->m_bShown, 1);
}

TEST_F(HotKeyTest, MainBarResultsWithoutAnActionAreConsumedAndButton8TogglesOptions) {
    CWindowManager& m = Manager();
    m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown = 0;
    // Result 100 has no action of its own but still counts as consumed, unlike a frame without any
    // result, which returns 0.
    EXPECT_EQ(Frame(-1, 100), 1);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Frame(-1), 0);
    EXPECT_EQ(Frame(-1, 8), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"SheetOption Open"});
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 1);
    // A UI mode below 100 keeps the main bar out of it.
    g_GameData.m_UIMode = 5;
    EXPECT_EQ(Frame(-1, 2), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(HotKeyTest, TheCloseKeyClosesTheMapBoardFirstThenTogglesOptionsUnlessBusy) {
    CWindowManager& m = Manager();
    m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown = 0;
    // With the map board open, the first press closes the board and leaves the option window
    // hidden. Only the second press reaches the options.
    m.Find<CMapBoard>(WindowClass::MapBoard)->m_bShown = 1;
    EXPECT_EQ(Frame(Bound(19)), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"MapBoard ReleaseTextures"});
    EXPECT_EQ(m.Find<CMapBoard>(WindowClass::MapBoard)->m_bShown, 0);
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 0);
    EXPECT_EQ(Frame(Bound(19)), 1);
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 1);
    // While the option window is busy the key is consumed, but the window is not closed. Once it
    // is free, the same key closes it.
    Script().optionBusy = true;
    EXPECT_EQ(Frame(Bound(19)), 1);
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 1)
        << "a busy option window stays";
    Script().optionBusy = false;
    EXPECT_EQ(Frame(Bound(19)), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"SheetOption ReleaseResources"});
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 0);
    // Escape handled earlier in the frame leaves the option window alone; typing too.
    m.m_bEscapeHandled = 1;
    EXPECT_EQ(Frame(Bound(19)), 0);
    m.m_bEscapeHandled = 0;
    g_bTextInputActive = 1;
    EXPECT_EQ(Frame(Bound(19)), 0);
    EXPECT_EQ(m.Find<CSheetoption_V2>(WindowClass::SheetOption)->m_bShown, 0);
}

TEST_F(HotKeyTest, ThePvpZoneMoveWindowClosesOutsideItsZones) {
    WatchedContainer& pvp = AddContainer("MovePVPZone_Container");
    pvp.m_bVisible = 1;
    Manager();
    g_GameData.m_MapId = 28;  // one of its zones
    // The zone check needs no key or button, so an idle frame is enough to run it. In zone 28 the
    // window stays visible, and in zone 60 it is hidden with a single OnHide.
    Frame(-1);
    EXPECT_EQ(pvp.m_bVisible, 1);
    g_GameData.m_MapId = 60;
    Frame(-1);
    EXPECT_EQ(pvp.m_bVisible, 0);
    EXPECT_EQ(m_containerLog, std::vector<std::string>{"MovePVPZone_Container hidden"});
}

TEST_F(HotKeyTest, Button7OpensThePvpZoneMoveWindowAndReportsTheQuestAction) {
    std::vector<int32_t> actions;
    // Collects the reported actions: opening the window reports action 5, while closing it with
    // the same button adds nothing, so the list still has one entry after the second press.
    GetWindowManagerHooks().notifyQuestAction = [&](int32_t action) { actions.push_back(action); };
    WatchedContainer& pvp = AddContainer("MovePVPZone_Container");
    auto* dungeon = new DungeonWindow();
    UI_Manager::GetInstance()->AddContainer(dungeon);
    pvp.m_bVisible = 0;
    Manager();
    // Zone 28 is one in which the window may stay open. Elsewhere the zone check would hide it
    // whatever the button does.
    g_GameData.m_MapId = 28;
    EXPECT_EQ(Frame(-1, 7), 1);
    EXPECT_EQ(actions, std::vector<int32_t>{5});
    EXPECT_EQ(pvp.m_bVisible, 1);
    EXPECT_EQ(Frame(-1, 7), 1);
    EXPECT_EQ(pvp.m_bVisible, 0);
    EXPECT_EQ(actions.size(), 1u);
    // While the player is inside the infinite dungeon nothing happens, whether the dungeon's
    // window is active or not.
    dungeon->OnEntered();  // the player is inside from here
    EXPECT_EQ(Frame(-1, 7), 1);
    EXPECT_EQ(pvp.m_bVisible, 0);
    dungeon->ResetState(true);  // and out again
    // The active flag alone does not block the button. What counts is whether the player is
    // inside, and ResetState has just ended that.
    dungeon->m_bActive = 1;
    EXPECT_EQ(Frame(-1, 7), 1);
    EXPECT_EQ(pvp.m_bVisible, 1);
}

}  // namespace
}  // namespace ui_test
