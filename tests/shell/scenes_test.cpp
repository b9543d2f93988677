/*
 * Drives RunScene through the program's scenes with scripted screens and checks the next
 * g_SceneState, the result, the fades and the side effects. SceneTest installs hooks whose
 * factories hand out the fakes; these take their answers from one shared Script and write what was
 * asked of them into its log. A test sets g_SceneState, calls Run to have the screen made, then
 * calls Run again with the answer the screen should give. Failures are provoked by switching a
 * flag or replacing a hook, and show in the modal text and the exit status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/render/fade.h"
#include "app/render/frame_time.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "corelibs/qzcommon/exit_status.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/path.h"
#include "state/net_work.h"
#include "tests/shell/poll_action.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/scripted_windows.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"

namespace {

using velmor::test::PollAction;
using velmor::test::ShellTest;

// Screens that answer from the test's script and note what the shell asked of them.
struct Script {
    // Answers are used up front to back, and an empty queue answers 2. That keeps the login and
    // the character creation where they are, but in the gamble scene 2 means leaving, so a test
    // that wants to stay there has to script another answer.
    std::deque<int> results;
    std::vector<std::string> log;
    int Next() {
        if (results.empty()) {
            return 2;
        }
        const int r = results.front();
        results.pop_front();
        return r;
    }
};

class FakeLogin : public ILoginScreen {
public:
    explicit FakeLogin(Script& s) : m_s(s) {}
    int Update() override { return m_s.Next(); }
    void Render() override { m_s.log.push_back("login drawn"); }
    bool UpdateScene(int stage) override {
        m_s.log.push_back("login stage " + std::to_string(stage));
        return m_sceneWorks;
    }
    // False makes UpdateScene fail, which ends the start scene with msg 10030. The failure table
    // sets it inside the factory, before the shell gets the screen.
    bool m_sceneWorks = true;
    // A reference to the fixture's script: the shell owns the screen and keeps it between RunScene
    // calls, so the script has to outlive it.
    Script& m_s;
};

class FakeFaction : public IFactionSelectScreen {
public:
    explicit FakeFaction(Script& s) : m_s(s) {}
    int Update() override { return m_s.Next(); }
    void Render() override { m_s.log.push_back("faction drawn"); }
    Script& m_s;
};

class FakeSelect : public ICharacterSelectScreen {
public:
    explicit FakeSelect(Script& s) : m_s(s) {}
    bool LoadScene() override { return true; }
    int Run() override { return m_s.Next(); }
    void Render() override { m_s.log.push_back("select drawn"); }
    bool IsMouseOnSelectedSlot() override { return true; }
    Script& m_s;
};

// The slot is logged on construction, which lets a test check how the shell turned the select's
// answer into a slot: answer 7 gives "make slot 2".
class FakeMake : public ICharacterMakeScreen {
public:
    FakeMake(Script& s, int slot) : m_s(s) {
        m_s.log.push_back("make slot " + std::to_string(slot));
    }
    bool LoadScene() override { return true; }
    int Update() override { return m_s.Next(); }
    void Render() override { m_s.log.push_back("make drawn"); }
    Script& m_s;
};

class FakeLoading : public ILoadingScreen {
public:
    explicit FakeLoading(Script& s) : m_s(s) {}
    void SetProgress(float) override {}
    void StartRenderThread(uint32_t keepAlive) override {
        m_s.log.push_back("loading thread on at " + std::to_string(keepAlive));
        m_keepAlive = keepAlive;
    }
    // The returned time differs from the one handed in, so a test can tell whether the main loop
    // took it over: started at 0, it comes back as 5000.
    uint32_t StopRenderThread() override {
        m_s.log.push_back("loading thread off");
        return m_keepAlive + 5000;  // the thread sent a keep-alive meanwhile
    }
    uint32_t m_keepAlive = 0;
    Script& m_s;
};

class FakeGamble : public IGambleScreen {
public:
    explicit FakeGamble(Script& s) : m_s(s) {}
    void Load() override {}
    int Update() override { return m_s.Next(); }
    void Render() override {}
    // A recognisable amount that has to arrive in m_money through the setMoney hook when the
    // gamble scene is left.
    uint32_t FinalMoney() const override { return 777; }
    Script& m_s;
};

class SceneTest : public ShellTest {
protected:
    // Each hook captures the fixture and reads its flags when called, so a test can change
    // m_faction or m_mapWorks later without installing the hook again.
    SceneTest() {
        CreateHandler();
        SceneHooks& h = GetSceneHooks();
        h.createLogin = [this] { return std::make_unique<FakeLogin>(m_script); };
        h.createFactionSelect = [this] { return std::make_unique<FakeFaction>(m_script); };
        h.createCharacterSelect = [this] { return std::make_unique<FakeSelect>(m_script); };
        h.createCharacterMake = [this](int slot) {
            return std::make_unique<FakeMake>(m_script, slot);
        };
        h.createLoading = [this] { return std::make_unique<FakeLoading>(m_script); };
        h.createGamble = [this] { return std::make_unique<FakeGamble>(m_script); };
        // Stands in for the timed fade and returns at once. The request becomes a short text such
        // as "out 3 sound loading", with the words in this fixed order, and any direction other
        // than 1 reads as "in". The draw callback runs once if there is one; lastDraw is not
        // called.
        h.fade = [this](const FadeRequest& f) {
            std::string text = (f.direction == 1 ? "out " : "in ") + Rate(f.rate);
            text += f.musicOut ? " music" : "";
            text += f.withSound ? " sound" : "";
            text += f.loadingText ? " loading" : "";
            m_fades.push_back(text);
            if (f.draw) {
                f.draw();
            }
        };
        h.showModalMessage = [this](const std::string& text) { m_modal.push_back(text); };
        h.globalDefineExists = [] { return true; };
        h.factionValue = [this] { return m_faction; };
        h.allCharacterSlotsEmpty = [this] { return m_noCharacters; };
        // The entry is logged before the flag is returned, so a failing preload leaves its trace
        // too.
        h.preloadCommonResources = [this] {
            m_script.log.push_back("common preload");
            return m_preloadWorks;
        };
        h.preloadWorldResources = [this] {
            m_script.log.push_back("world preload");
            // Taken while the load runs, because the screen is gone once RunScene returns.
            // Afterwards the pointer may be compared with null but not followed.
            m_loadingAtWorldPreload = CurrentLoadingScreen();
            return m_worldPreloadWorks;
        };
        h.rebuildWindowManager = [this] { m_script.log.push_back("window manager rebuilt"); };
        // The map change and the gamble world share one flag, so m_mapWorks breaks the loading,
        // zone change and gamble loading scenes alike.
        h.changeMap = [this](uint16_t) { return m_mapWorks; };
        h.loadGambleWorld = [this] { return m_mapWorks; };
        h.createPlayerCharacter = [this] { return m_characterWorks; };
        h.setMoney = [this](uint32_t money) { m_money = money; };
        h.playBgm = [this](const std::string& name, bool loop) {
            m_script.log.push_back("bgm " + name + (loop ? " loop" : ""));
        };
    }

    // The %g format drops trailing zeros and the float's rounding noise: 3.0f gives "3" and 0.35f
    // gives "0.35", which keeps the expected texts short.
    static std::string Rate(float rate) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", rate);
        return buffer;
    }

    // The character list has arrived.
    void ListArrived() { g_pNetWork->m_ReplyState = 2; }

    // Drops answers left over from the previous call and forgets its fades, so m_fades describes
    // this call alone. The script's log is kept and grows over the whole test; clear it before
    // checking that something did not happen again.
    SceneResult Run(std::deque<int> results = {}) {
        m_script.results = std::move(results);
        m_fades.clear();
        return RunScene();
    }

    bool Logged(const std::string& entry) const {
        return std::find(m_script.log.begin(), m_script.log.end(), entry) != m_script.log.end();
    }

    Script m_script;
    std::vector<std::string> m_fades;
    std::vector<std::string> m_modal;
    int32_t m_faction = 0;
    bool m_noCharacters = false;
    bool m_preloadWorks = true;
    bool m_worldPreloadWorks = true;
    ILoadingScreen* m_loadingAtWorldPreload = nullptr;
    bool m_mapWorks = true;
    bool m_characterWorks = true;
    uint32_t m_money = 0;
    // While set, each poll of the message queue moves the clock a second on.
    bool m_tick = false;
    // Switched on where a scene must see time pass while no reply comes. The action uses m_tick,
    // so it is declared after it and is destroyed first.
    PollAction m_ticker{[this] {
        if (m_tick) {
            m_clock.Advance(1000);
        }
    }};
};

TEST_F(SceneTest, TheStartSceneHoldsTheTitleTwoSecondsThenFadesToTheLogin) {
    EXPECT_EQ(Run(), SceneResult::Continue);
    EXPECT_GT(m_clock.TotalSleptMs(), 2000u);
    // The start scene brings the login in at rate 3; a login screen made by the login scene itself
    // fades in at 0.35, as the next test shows.
    EXPECT_EQ(m_fades, (std::vector<std::string>{"out 3", "in 3"}));
    EXPECT_EQ(g_SceneState, kSceneLogin);
    EXPECT_TRUE(Logged("bgm bgm_title.wav loop"));
    EXPECT_EQ(m_script.log.back(), "login stage 0");
}

TEST_F(SceneTest, TheLoginGoesToTheCharacterSelectOrEndsTheProgram) {
    g_SceneState = kSceneLogin;
    EXPECT_EQ(Run(), SceneResult::Continue);  // a new login screen fades in slowly
    EXPECT_EQ(m_fades, std::vector<std::string>{"in 0.35"});
    EXPECT_EQ(Run({2}), SceneResult::Continue);
    EXPECT_TRUE(m_fades.empty());
    EXPECT_EQ(Run({1}), SceneResult::Continue);
    EXPECT_EQ(m_fades, std::vector<std::string>{"out 3 sound loading"});
    EXPECT_EQ(g_SceneState, kSceneCharacterSelect);
    EXPECT_FALSE(LoginScreenExists());

    // Leaving deleted the screen, so the scene is set again and one call makes a new one before
    // the answer 0 can be given.
    g_SceneState = kSceneLogin;
    Run();
    EXPECT_EQ(Run({0}), SceneResult::End);
    EXPECT_FALSE(LoginScreenExists());
}

TEST_F(SceneTest, TheCharacterSelectSendsNewAccountsToTheFactionSelect) {
    struct Case {
        int32_t faction;
        bool noCharacters;
        uint8_t next;
    };
    // Faction 2 leads to the faction select although characters exist, faction 0 does so with
    // every slot empty, and faction 1 with characters stays in the select.
    for (const Case c : {Case{2, false, kSceneFactionSelect}, Case{0, true, kSceneFactionSelect},
                         Case{1, false, kSceneCharacterSelect}}) {
        SCOPED_TRACE(c.faction);
        // Without the reset, a select screen made in one case would still exist in the next and
        // spoil the check for it.
        ResetScenesForTests();
        g_SceneState = kSceneCharacterSelect;
        m_faction = c.faction;
        m_noCharacters = c.noCharacters;
        ListArrived();
        EXPECT_EQ(Run(), SceneResult::Continue);
        EXPECT_EQ(g_SceneState, c.next);
        EXPECT_EQ(CharacterSelectScreenExists(), c.next == kSceneCharacterSelect);
    }
    EXPECT_TRUE(Logged("bgm BGM_select02.wav loop"));
}

TEST_F(SceneTest, TheFactionSelectWalksBetweenLoginAndCharacterSelect) {
    g_SceneState = kSceneFactionSelect;
    Run();
    EXPECT_EQ(m_fades, std::vector<std::string>{"in 0.3 sound"});
    // The faction select's answers: 1 goes on to the character select after the common preload, 3
    // goes back to the login, 0 ends the program.
    EXPECT_EQ(Run({1}), SceneResult::Continue);
    EXPECT_EQ(m_fades, std::vector<std::string>{"out 3 music sound loading"});
    EXPECT_EQ(g_SceneState, kSceneCharacterSelect);
    EXPECT_TRUE(Logged("common preload"));
    EXPECT_TRUE(FactionSelectScreenExists());  // the character select deletes it
    Run();
    EXPECT_FALSE(FactionSelectScreenExists());
    EXPECT_TRUE(CharacterSelectScreenExists());
    EXPECT_EQ(m_fades, std::vector<std::string>{"in 3"});

    // This answer comes from the character select, where 4 leads back to the faction select.
    EXPECT_EQ(Run({4}), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneFactionSelect);
    Run();
    EXPECT_EQ(Run({3}), SceneResult::Continue);
    EXPECT_EQ(m_fades, std::vector<std::string>{"out 3"});
    EXPECT_EQ(g_SceneState, kSceneLogin);

    g_SceneState = kSceneFactionSelect;
    Run();
    EXPECT_EQ(Run({0}), SceneResult::End);
}

TEST_F(SceneTest, CharacterCreationComesBackToTheSelect) {
    g_SceneState = kSceneCharacterSelect;
    ListArrived();
    Run();
    // One call does the whole change: it fades the select out, makes the creation screen and fades
    // that in, so both fades are found after a single Run.
    EXPECT_EQ(Run({7}), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneCharacterCreate);
    EXPECT_TRUE(Logged("make slot 2"));
    EXPECT_EQ(m_fades, (std::vector<std::string>{"out 3", "in 3"}));
    // Any value other than 0.1 will do; it proves that the creation scene writes the step itself
    // on its frame.
    g_fAniStep = 0.02f;
    EXPECT_EQ(Run({2}), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneCharacterCreate);
    EXPECT_FLOAT_EQ(g_fAniStep, 0.1f) << "the creation screen animates at a tenth of a second";
    EXPECT_EQ(Run({1}), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneCharacterSelect);
    EXPECT_TRUE(CharacterMakeScreenExists());  // deleted by the select's next call
    Run();
    EXPECT_FALSE(CharacterMakeScreenExists());
    EXPECT_TRUE(CharacterSelectScreenExists());
}

TEST_F(SceneTest, StartingTheGameLoadsTheWorldOnceAndRebuildsItAfter) {
    g_SceneState = kSceneCharacterSelect;
    ListArrived();
    Run();
    EXPECT_EQ(Run({1}), SceneResult::Continue);
    EXPECT_EQ(m_fades, std::vector<std::string>{"out 3 music sound"});
    EXPECT_EQ(g_SceneState, kSceneLoading);
    // The whole load happens within this call: the loading screen fades in and out, then the game
    // fades in, which gives the three fades below.
    EXPECT_EQ(Run(), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneInGame);
    EXPECT_EQ(m_fades, (std::vector<std::string>{"in 3", "out 3 music sound", "in 3"}));
    EXPECT_TRUE(Logged("world preload"));
    EXPECT_FALSE(Logged("window manager rebuilt"));
    // The loading thread's keep-alive time comes back to the main loop.
    EXPECT_TRUE(Logged("loading thread on at 0"));
    EXPECT_EQ(g_Loop.lastKeepAliveMs, 5000u);
    // The load's steps reach the screen that shows their progress; it goes with the load.
    EXPECT_NE(m_loadingAtWorldPreload, nullptr);
    EXPECT_FALSE(LoadingScreenExists());
    EXPECT_EQ(CurrentLoadingScreen(), nullptr);

    // The first load's "world preload" is still in the log and would hide whether the second load
    // ran it again.
    m_script.log.clear();
    g_SceneState = kSceneLoading;
    Run();
    EXPECT_FALSE(Logged("world preload"));
    EXPECT_TRUE(Logged("window manager rebuilt"));
}

TEST_F(SceneTest, TheGambleAreaLoadsAndLeavesThroughAZoneChange) {
    g_SceneState = kSceneGambleLoading;
    EXPECT_EQ(Run(), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneGamble);
    EXPECT_EQ(Run(), SceneResult::Continue);
    EXPECT_TRUE(GambleScreenExists());
    // Leave and start again: a new gamble screen the next frame, the state stays.
    EXPECT_EQ(Run({3}), SceneResult::SkipEndOfFrame);
    EXPECT_FALSE(GambleScreenExists());
    EXPECT_EQ(g_SceneState, kSceneGamble);
    Run();
    // Answer 2 leaves for good: the final money is handed over and the zone change takes the
    // player back into the game. Answer 3 above only dropped the screen.
    EXPECT_EQ(Run({2}), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneZoneChange);
    EXPECT_EQ(m_money, 777u);
    EXPECT_EQ(Run(), SceneResult::Continue);
    EXPECT_EQ(g_SceneState, kSceneInGame);
}

// The gamble area's buttons and camera read this frame's keys and mouse: each frame polls the
// devices before the scene's update, and only while the scene runs.
TEST_F(SceneTest, TheGambleAreaPollsTheInputBeforeEachUpdate) {
    GetSceneHooks().pollGambleInput = [this] { m_script.log.push_back("input polled"); };
    g_SceneState = kSceneGamble;
    Run();  // the screen is made and loaded
    EXPECT_FALSE(Logged("input polled"));
    // Answer 1 keeps the scene going. The empty script's 2 would leave for the zone change, and
    // the second poll would not come.
    Run({1});
    Run({1});
    EXPECT_EQ(std::count(m_script.log.begin(), m_script.log.end(), "input polled"), 2);
}

TEST_F(SceneTest, FailuresShowTheirMessageAndEndTheProgram) {
    struct Case {
        const char* name;
        uint8_t state;
        // Runs after the loop has put the flags and the state in place, so what it breaks is the
        // one thing wrong in that case.
        std::function<void()> breakIt;
        const char* modal;
        // Without a file report to name, a data failure ends with the general status.
        int status = QZ_EXIT_FAILED;
    };
    const std::vector<Case> cases = {
        {"login scene", kSceneStart,
         [this] {
             GetSceneHooks().createLogin = [this] {
                 auto login = std::make_unique<FakeLogin>(m_script);
                 login->m_sceneWorks = false;
                 return login;
             };
         },
         "msg 10030"},
        {"world init", kSceneStart, [] { GetSceneHooks().initWorld = [] { return false; }; },
         "msg 10030"},
        {"character list", kSceneCharacterSelect,
         [this] {
             g_pNetWork->m_ReplyState = 0;
             m_tick = true;
         },
         "msg 10031", QZ_EXIT_NO_SERVER},
        {"common preload", kSceneCharacterSelect,
         [this] {
             ListArrived();
             m_preloadWorks = false;
         },
         "msg 10032"},
        {"common preload not installed", kSceneCharacterSelect,
         [this] {
             // A missing preload hook counts as a failed preload rather than as nothing to do, so
             // it gives the same message as one that returns false.
             ListArrived();
             GetSceneHooks().preloadCommonResources = nullptr;
         },
         "msg 10032"},
        {"world preload", kSceneLoading, [this] { m_worldPreloadWorks = false; }, "msg 10033"},
        {"map", kSceneLoading, [this] { m_mapWorks = false; }, "msg 10034"},
        {"zone map", kSceneZoneChange, [this] { m_mapWorks = false; }, "msg 10034"},
        {"gamble map", kSceneGambleLoading, [this] { m_mapWorks = false; }, "msg 10034"},
        {"zone character", kSceneZoneChange, [this] { m_characterWorks = false; },
         "CharacterMake Error!!!"},
        {"load character", kSceneLoading, [this] { m_characterWorks = false; },
         "CharacterMake Error!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScenesForTests();
        // A full copy of the hooks, put back at the end of the pass, because some cases replace a
        // hook and the next case needs the fixture's own.
        const SceneHooks saved = GetSceneHooks();
        m_modal.clear();
        qzResetExitStatus();
        // A file problem left from an earlier case would add the file's name to the message and
        // change the status.
        qzClearFileProblem();
        // Must come before breakIt, which clears one of these flags in several cases; the other
        // way round the failure would be undone.
        m_preloadWorks = m_worldPreloadWorks = m_mapWorks = m_characterWorks = true;
        g_SceneState = c.state;
        c.breakIt();
        EXPECT_EQ(Run(), SceneResult::End);
        EXPECT_EQ(m_modal, std::vector<std::string>{c.modal});
        EXPECT_EQ(qzGetExitStatus(), c.status);
        GetSceneHooks() = saved;
        m_tick = false;
    }
    qzResetExitStatus();
}

// With a file report before the failure, the message names the file in the player's words with
// what to do and the report's detail, and the status says missing or damaged.
TEST_F(SceneTest, AFailedLoadNamesTheReportedFile) {
    ListArrived();
    g_SceneState = kSceneCharacterSelect;
    qzResetExitStatus();
    // A problem reported before the load is not the load's.
    qzReportMissingFile("data/sky/sky.3do");
    // The report is made from inside the load, unlike the sky file's above. The message must
    // therefore name the item data and leave the sky file out.
    GetSceneHooks().preloadCommonResources = [] {
        qzReportFileProblem("data/BinarySData/DBItemData.SData",
                            "the stored length 900 runs past the 400 bytes after the header");
        return false;
    };
    EXPECT_EQ(Run(), SceneResult::End);
    ASSERT_EQ(m_modal.size(), 1u);
    EXPECT_EQ(m_modal[0],
              "msg 10032\nThe game file data/BinarySData/DBItemData.SData is damaged and cannot be "
              "read.\nThe game's data (data.sah and data.saf, or a data folder) belongs in " +
                  qzGetCurrentDirectory() +
                  "; put a complete copy of it there.\n(data/BinarySData/DBItemData.SData: the "
                  "stored length 900 runs past the 400 bytes after the header)");
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_DATA_DAMAGED);

    // A load that reports nothing names nothing.
    ResetScenesForTests();
    m_modal.clear();
    qzResetExitStatus();
    ListArrived();
    g_SceneState = kSceneCharacterSelect;
    // The same early report once more, this time with a load that fails silently: the bare message
    // and the general status show that the old report was not picked up.
    qzReportMissingFile("data/sky/sky.3do");
    GetSceneHooks().preloadCommonResources = [] { return false; };
    EXPECT_EQ(Run(), SceneResult::End);
    EXPECT_EQ(m_modal, std::vector<std::string>{"msg 10032"});
    EXPECT_EQ(qzGetExitStatus(), QZ_EXIT_FAILED);
    qzResetExitStatus();
    qzClearFileProblem();
}

// Every load makes the window manager anew: the first through the world preload, the next
// through the loading scene; no window of the first load lives on in the second.
TEST_F(SceneTest, EachLoadBuildsEveryWindowAnew) {
    velmor::test::ScriptedWindows windows;
    windows.Install();
    InstallWindowManager();
    SceneHooks& h = GetSceneHooks();
    h.preloadWorldResources = [] { return RebuildGameWindowManager(); };
    h.rebuildWindowManager = [] { RebuildGameWindowManager(); };
    h.deleteWindowManager = [] { DeleteGameWindowManager(); };
    // Counts log lines that begin with "create " or end in " deleted". That ending is 8 characters
    // long, and the size check keeps size() - 8 from wrapping round on a shorter line.
    const auto count = [&](const std::string& what) {
        return std::count_if(
            windows.script.log.begin(), windows.script.log.end(), [&](const std::string& line) {
                return what == "create"
                           ? line.rfind("create ", 0) == 0
                           : line.size() > 8 && line.compare(line.size() - 8, 8, " deleted") == 0;
            });
    };

    g_SceneState = kSceneLoading;
    Run();
    ASSERT_EQ(g_SceneState, kSceneInGame);
    // Valid until the next load, which deletes this manager's windows; after that only the second
    // pointer is used.
    CWindowManager* first = WindowManager();
    ASSERT_NE(first, nullptr);
    const auto made = count("create");
    EXPECT_GT(made, 40);
    // The first zone closed the inventory and raised it.
    first->Find<CSheetItem>(WindowClass::SheetItem)->m_bShown = 0;
    // Hiding and raising the inventory marks the first load's window. Had it been carried over,
    // m_bShown would still be 0 after the second load.
    first->BringToFront(first->Find<CSheetItem>(WindowClass::SheetItem));

    // From here on the log holds the second load alone, so its deletions and creations can each be
    // compared with the number made the first time.
    windows.script.log.clear();
    g_SceneState = kSceneLoading;
    Run();
    ASSERT_EQ(g_SceneState, kSceneInGame);
    CWindowManager* second = WindowManager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(count("deleted"), made) << "every window of the first load went";
    EXPECT_EQ(count("create"), made) << "and every one was made again";
    EXPECT_EQ(second->Find<CSheetItem>(WindowClass::SheetItem)->m_bShown, 1)
        << "a new inventory, as its constructor left it";
    EXPECT_EQ(second->m_ZOrder[1], second->Find<CSheetItem>(WindowClass::SheetItem));

    // The windows write their deletion into the local script, so the manager has to go before the
    // factory is emptied and the scripted windows are removed.
    TeardownGameUI();
    EXPECT_EQ(WindowManager(), nullptr);
    SetGameWindowManagerFactory({});
    windows.Remove();
}

}  // namespace
