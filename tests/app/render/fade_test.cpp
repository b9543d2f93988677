/*
 * Tests the full-screen fade from its start, through its timed steps, to the quad it draws on the
 * recording device. Fade hooks replace the clock and the input poll: a test sets elapsed_, calls
 * Update and reads the alpha and the result, where 1 means still running, 0 means finished and a
 * quit message hands back its own code. Start has to come first, since it makes the vertex buffer
 * that Render draws from and sets the alpha that Update moves.
 */
#include "app/render/fade.h"
#include "app/render/render_hooks.h"
#include "platform/window/message_queue.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

class FadeTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        plat::MainMessageQueue().Reset();
        // The three hooks in order restart the timer, give the seconds since the last step and
        // poll the input; the counters show whether the fade called them.
        GetRenderHooks().fade = {[this] { ++restarts_; }, [this] { return elapsed_; },
                                 [this] { ++polls_; }};
        CreateDevice();
        client_.calls.clear();
    }
    void TearDown() override {
        GetRenderHooks().fade = {};
        plat::MainMessageQueue().Reset();
        RenderDeviceTest::TearDown();
    }

    // The colour of the quad the fade draws now.
    Color RenderedColor() {
        // The mark limits the search to this one scene, so earlier draws in the same test are not
        // counted.
        const size_t mark = Device()->Mark();
        Rd().BeginScene();
        fade_.Render();
        Rd().EndScene();
        const auto draws = Device()->Draws(mark);
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? 0 : draws[0].Diffuse(0);
    }

    CFade fade_;
    double elapsed_ = 0.0;
    int restarts_ = 0;
    int polls_ = 0;
};

TEST_F(FadeTest, StartMakesTheQuadBufferAndSetsTheStartAlpha) {
    const size_t mark = Device()->Mark();
    ASSERT_EQ(fade_.Start(1, 3.0f), 1);
    EXPECT_EQ(fade_.m_fAlpha, 0.0f);
    EXPECT_EQ(restarts_, 1);
    // 112 bytes are four vertices of 28: 16 for the transformed position, 4 for the colour and 8
    // for one texture coordinate pair.
    EXPECT_EQ(Story(mark, {EventKind::Create}),
              (std::vector<std::string>{"create vb 112 WriteOnly XyzRhw|Diffuse|Tex1 Managed"}));
    ASSERT_EQ(fade_.Start(0, 0.35f), 1);
    EXPECT_EQ(fade_.m_fAlpha, 1.0f);
    EXPECT_EQ(fade_.m_fRate, 0.35f);

    // A fresh object has no buffer yet, so the injected failure hits its first creation and Start
    // reports 0.
    CFade failing;
    Device()->FailNextCreates(ResourceType::VertexBuffer, 1);
    EXPECT_EQ(failing.Start(1, 3.0f), 0);
}

TEST_F(FadeTest, StepsByRateTimesElapsedAndClampsAtTheEnd) {
    struct Case {
        const char* name;
        int direction;
        double elapsed;
        int result;
        float alpha;
    } cases[] = {
        {"to black, half a second at rate 3 completes", 1, 0.5, 0, 1.0f},
        {"from black, half a second at rate 3 completes", 0, 0.5, 0, 0.0f},
        {"to black, a tenth", 1, 0.1, 1, 0.3f},
        {"from black, a tenth", 0, 0.1, 1, 0.7f},
        {"no time counts as 0.01 s", 1, 0.0, 1, 0.03f},
        {"below the float epsilon too", 1, 1e-8, 1, 0.03f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(fade_.Start(k.direction, 3.0f), 1);
        elapsed_ = k.elapsed;
        const int pollsBefore = polls_;
        EXPECT_EQ(fade_.Update(), k.result);
        EXPECT_NEAR(fade_.m_fAlpha, k.alpha, 1e-6f);
        EXPECT_EQ(polls_ - pollsBefore, k.result == 1 ? 1 : 0);  // input only while running
    }
}

TEST_F(FadeTest, AFadeFromBlackDrawsOpaqueBlackFirst) {
    ASSERT_EQ(fade_.Start(0, 3.0f), 1);
    EXPECT_EQ(RenderedColor(), 0xFF000000u);
}

TEST_F(FadeTest, ColourBytesRoundToNearest) {
    struct Case {
        float alpha, red;
        Color expected;
    } cases[] = {
        {0.5f, 0.0f, 0x80000000},  // 127.5 + 0.5 -> 128
        {0.3f, 1.0f, 0x4DFF0000},  // 76.5 + 0.5 -> 77
        {0.001f, 0.002f, 0x00010000},
        {1.5f, -1.0f, 0xFF000000},  // clamped to 0..1
    };
    ASSERT_EQ(fade_.Start(1, 3.0f), 1);
    for (const Case& k : cases) {
        fade_.m_fAlpha = k.alpha;
        fade_.m_fRed = k.red;
        EXPECT_EQ(RenderedColor(), k.expected) << k.alpha;
    }
}

TEST_F(FadeTest, RenderDrawsAScreenFanWithTheDiffuseColour) {
    ASSERT_EQ(fade_.Start(0, 3.0f), 1);
    Rd().BeginScene();
    // Marked after BeginScene, so the list starts with the fade's own first state change.
    const size_t mark = Device()->Mark();
    fade_.Render();
    const auto lines = Device()->Lines(mark);
    // The first 11 lines are the fixed set-up, compared as a block; the remaining 10 are the
    // texture, blend and stage states, the draw and the clean-up.
    const std::vector<std::string> states(lines.begin() + 11, lines.end());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11),
              (std::vector<std::string>{"rs CullMode=CCW", "rs Lighting=false", "rs ZEnable=false",
                                        "rs ZWriteEnable=false", "rs AlphaBlendEnable=true",
                                        "rs AlphaTestEnable=false", "rs DitherEnable=false",
                                        "samp0 MagFilter=None", "samp0 MinFilter=None",
                                        "samp0 MipFilter=None", "fvf XyzRhw|Diffuse|Tex1"}));
    ASSERT_EQ(states.size(), 10u);
    EXPECT_EQ(states[0], "texture 0 none");
    EXPECT_EQ(states[1], "rs SrcBlend=SrcAlpha");
    EXPECT_EQ(states[2], "rs DestBlend=InvSrcAlpha");
    EXPECT_EQ(states[3], "tss0 ColorArg1=Diffuse");
    EXPECT_EQ(states[4], "tss0 ColorOp=SelectArg1");
    EXPECT_EQ(states[5], "tss0 AlphaOp=Disable");
    EXPECT_EQ(states[7].rfind("draw TriangleFan 2 XyzRhw|Diffuse|Tex1 from vb#", 0), 0u)
        << states[7];
    // The corners are moved by half a pixel so that texel and pixel centres meet, which turns a
    // 1000 x 800 screen into -0.5 to 999.5 and -0.5 to 799.5.
    EXPECT_NE(states[7].find("[(-0.5,-0.5,1,1) FF000000 (0,0); (999.5,-0.5,1,1) FF000000 (1,0); "
                             "(999.5,799.5,1,1) FF000000 (1,1); (-0.5,799.5,1,1) FF000000 (0,1)]"),
              std::string::npos)
        << states[7];
    // After the draw the colour arguments of stage 0 are set to texture and diffuse again, so
    // later draws don't inherit the diffuse-only set-up.
    EXPECT_EQ(states[8], "tss0 ColorArg1=Texture");
    EXPECT_EQ(states[9], "tss0 ColorArg2=Diffuse");
}

TEST_F(FadeTest, MessagesFlowAndQuitEndsTheStep) {
    plat::MessageQueue& q = plat::MainMessageQueue();
    int delivered = 0;
    const plat::WindowHandle w =
        q.CreateWindow([&](plat::WindowHandle, uint32_t id, uintptr_t, intptr_t) {
            delivered += id == plat::kMsgUser ? 1 : 0;
            return intptr_t{0};
        });
    ASSERT_EQ(fade_.Start(1, 3.0f), 1);
    elapsed_ = 0.01;
    // The message is only posted here; it reaches the window because Update itself pumps the queue
    // while the fade runs.
    q.Post(w, plat::kMsgUser);
    EXPECT_EQ(fade_.Update(), 1);
    EXPECT_EQ(delivered, 1);

    // 7 differs from both 0 and 1, so the result can only be the quit code passed through.
    q.PostQuit(7);
    const float alpha = fade_.m_fAlpha;
    EXPECT_EQ(fade_.Update(), 7);
    EXPECT_EQ(fade_.m_fAlpha, alpha);  // the quit step moves nothing
}

}  // namespace
}  // namespace render_test
