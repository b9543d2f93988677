// A speech balloon through OpenGL (SDL's offscreen driver on Mesa): its half-transparent grey
// box over a black screen, read back and probed inside and outside the box.

#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/text_texture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/colours.h"
#include "tests/support/picture_compare.h"
#include "world/entity/character.h"
#include "world/entity/character_chat.h"

namespace world_test {
namespace {

namespace clear = plat::gfx::clear;
using plat::gfx::Color;
using plat::gfx::IDevice;
using plat::gfx::Result;
using velmor::test::kBlack;
using velmor::test::Picture;
using velmor::test::ProbeMatches;

// 0x80484848 over black.
constexpr Color kBox = 0xFF242424;

class CharacterChatGlTest : public model_test::ModelTest {
protected:
    static constexpr uint32_t kSize = 256;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        CRenderDevice& rd = CRenderDevice::Get();
        // The same view and projection serve the balloon and the test's own ProjectToScreen, so
        // both arrive at the same anchor pixel.
        rd.SetDefaultView();
        rd.SetDefaultProjection();
        g_fFrameElapsedTime = 0.1f;
    }
};

TEST_F(CharacterChatGlTest, ABalloonIsAHalfTransparentGreyBox) {
    if (IsSkipped()) {
        return;
    }
    CCharacter c;
    c.position[2] = 10.0f;
    c.Say(u"hi");
    ASSERT_NE(c.chat, nullptr);
    ASSERT_NE(c.chat->textTexture, nullptr);
    // The width depends on the font at hand, so the probes are worked out from the measured
    // texture and not from fixed pixels.
    const int w = c.chat->textTexture->width;
    const plat::math::Vec3 s = CRenderDevice::Get().ProjectToScreen({0.0f, 1.5f, 10.0f});
    const int x = static_cast<int>(s.x);
    const int y = static_cast<int>(s.y);
    // The box reaches 10 pixels past the text on each side and the left probe 4 more. This margin
    // keeps the probes on the screen and their casts to unsigned from wrapping.
    ASSERT_GT(x - w / 2 - 20, 0);
    ASSERT_LT(x + w / 2 + 20, static_cast<int>(kSize));

    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, kBlack, 1.0f, 0);
    c.UpdateBalloon();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Picture picture = velmor::test::ReadSurface(d, *d.GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), kSize * kSize);

    // The box runs from here for w + 20 pixels, and from about y - 10 to y + 20. The inside probes
    // lie 3 pixels within two opposite corners, the others 3 or 4 pixels beyond an edge. The
    // expected grey is 0x48 at half strength, 72 * 128 / 255 = 36 = 0x24, and the tolerance of 2
    // takes up rounding.
    const int left = x - w / 2 - 10;
    const auto at = [](int v) { return static_cast<uint32_t>(v); };
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"left inside", at(left + 3), at(y - 7), kBox}, 2));
    EXPECT_TRUE(ProbeMatches(picture, kSize,
                             {"right inside", at(left + w + 17), at(y + 17), kBox}, 2));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"left of it", at(left - 4), at(y), kBlack}, 2));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"above it", at(x), at(y - 14), kBlack}, 2));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"below it", at(x), at(y + 23), kBlack}, 2));
}

}  // namespace
}  // namespace world_test
