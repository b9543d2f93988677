/*
 * Plays scene fades and a login screen's frames on a recording test device and checks what was
 * drawn, in which order, and whether it was presented. The fixture resets the main loop and the
 * shell services around each test, because both are global. g_Loop.drawingEnabled decides whether
 * drawing happens at all: a test turns it on to see frames, or leaves it off to see none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "tests/app/render/text_fixture.h"

namespace {

using plat::gfx::EventKind;

class SceneFadeTest : public render_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ResetMainLoopForTests();
        ResetShellServices();
        CreateDevice();
    }
    // The services hold lambdas that capture a test's locals, so they are reset here too; one left
    // behind would refer to variables that are gone.
    void TearDown() override {
        ResetMainLoopForTests();
        ResetShellServices();
        TextTest::TearDown();
    }
};

TEST_F(SceneFadeTest, TheLastFrameOfALoadingFadeShowsLoadingNearTheCorner) {
    g_Loop.drawingEnabled = true;
    std::vector<std::string> music;
    GetShellServices().fadeOutAllMusic = [&] { music.push_back("out"); };
    GetShellServices().releaseFadingStreams = [&] { music.push_back("released"); };
    int draws = 0;
    int lastDraws = 0;
    FadeRequest fade;
    fade.direction = 1;
    fade.rate = 3.0f;
    fade.musicOut = true;
    fade.loadingText = true;
    fade.draw = [&] { ++draws; };
    fade.lastDraw = [&] { ++lastDraws; };
    PlaySceneFade(fade);
    // A third of a second in steps of 0.01 s.
    EXPECT_GE(draws, 33);
    // A rate of 3 ends the fade after 1/3 s, or 33.3 steps of 0.01 s; the range 33 to 35 leaves
    // room for rounding at the end.
    EXPECT_LE(draws, 35);
    EXPECT_EQ(lastDraws, 1);
    EXPECT_EQ(music, (std::vector<std::string>{"out", "released"}));
    EXPECT_EQ(TextLines(),
              std::vector<std::string>{Line("default", LoadingTextX(1000), LoadingTextY(800),
                                            0xFFFFFFFF, "Loading...")});
    // The expected line above uses the same two functions, so the literals pin them: 1000 - 100
    // and 800 - 50.
    EXPECT_EQ(LoadingTextX(1000), 900);
    EXPECT_EQ(LoadingTextY(800), 750);
}

TEST_F(SceneFadeTest, NothingIsDrawnBeforeTheWindowWasFirstActivated) {
    int draws = 0;
    FadeRequest fade;
    fade.rate = 0.35f;
    fade.loadingText = true;
    fade.draw = [&] { ++draws; };
    PlaySceneFade(fade);
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(TextLines().empty());
}

// A screen's own frame between scene changes is drawn inside a scene and presented, as the
// fades' frames are: the login screen's frames (and with them the server list) reach the window.
TEST_F(SceneFadeTest, AScreensOwnFrameIsDrawnInsideASceneAndPresented) {
    struct Login : ILoginScreen {
        int Update() override { return 2; }
        void Render() override { CRenderDevice::Get().DrawTextColor(10, 20, 0xFFFFFFFF, "list"); }
        bool UpdateScene(int) override { return true; }
    };
    ResetScenesForTests();
    ResetSceneHooks();
    GetSceneHooks().createLogin = [] { return std::make_unique<Login>(); };
    // With the fades emptied, the events after the mark come from the screen's own frame alone.
    GetSceneHooks().fade = [](const FadeRequest&) {};
    g_SceneState = kSceneLogin;
    RunScene();  // makes the screen
    const size_t mark = Device()->Events().size();

    g_Loop.drawingEnabled = true;
    RunScene();
    std::vector<std::string> story = Story(mark, {EventKind::Scene, EventKind::Present});
    std::erase_if(story, [](const std::string& line) { return line.rfind("call ", 0) == 0; });
    EXPECT_EQ(story, (std::vector<std::string>{"beginscene", "endscene", "present"}));
    EXPECT_EQ(TextLines().size(), 1u);

    // Before the window was first activated nothing is drawn.
    g_Loop.drawingEnabled = false;
    // Text is collected here as well, so a draw outside a scene would show up too.
    const size_t later = Device()->Events().size();
    RunScene();
    story = Story(later, {EventKind::Scene, EventKind::Present, EventKind::Text});
    std::erase_if(story, [](const std::string& line) { return line.rfind("call ", 0) == 0; });
    EXPECT_TRUE(story.empty()) << testing::PrintToString(story);
    ResetScenesForTests();
    ResetSceneHooks();
}

}  // namespace
