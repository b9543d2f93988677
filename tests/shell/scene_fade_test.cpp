#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/main_loop.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "tests/app/render/text_fixture.h"

namespace {

class SceneFadeTest : public render_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ResetMainLoopForTests();
        ResetShellServices();
        CreateDevice();
    }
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
    EXPECT_LE(draws, 35);
    EXPECT_EQ(lastDraws, 1);
    EXPECT_EQ(music, (std::vector<std::string>{"out", "released"}));
    EXPECT_EQ(TextLines(),
              std::vector<std::string>{Line("default", LoadingTextX(1000), LoadingTextY(800),
                                            0xFFFFFFFF, "Loading...")});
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

}  // namespace
