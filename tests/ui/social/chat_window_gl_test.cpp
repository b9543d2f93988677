// The chat window drawn by the OpenGL backend with box view on, checked by pixel probes: the
// tinted pane backgrounds, the gap between them, the space right of them and the input field's
// strip of the frame image.
#include <gtest/gtest.h>

#include "app/render/res_sprite.h"
#include "platform/gfx/gl/gl_backend.h"
#include "state/chat_add.h"
#include "tests/support/picture_compare.h"
#include "tables/text/chat_log.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/window/frame_box.h"

namespace text_test {
namespace {

using velmor::test::ChannelDistance;
using velmor::test::Picture;
using velmor::test::ReadSurface;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;
namespace clear = plat::gfx::clear;
using plat::gfx::Color;
using plat::gfx::MakeGlBackend;
using plat::gfx::RecordBackend;
using plat::gfx::Ref;
using plat::gfx::Result;

constexpr Color kClear = 0xFF305070;
constexpr Color kFrameImage = 0xFF00FF00;
constexpr uint32_t kTint = 0x9A1D1F24;

// The tint blended over the clear colour.
Color Tinted() {
    const uint32_t a = kTint >> 24;
    Color out = 0xFF000000;
    for (int shift : {0, 8, 16}) {
        const uint32_t t = (kTint >> shift) & 0xFF;
        const uint32_t c = (kClear >> shift) & 0xFF;
        out |= ((t * a + c * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

class ChatWindowGlTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        for (const char* frame : {"tipbox", "tipbox2", "tipbox3"}) {
            dir_.Write(std::string("data/interface/Common/") + frame + ".tga",
                       WriteTga(32, 32, SolidTexels(32, 32, 0xFFFFFFFF)));
        }
        dir_.Write("data/interface/Chat/chat.tga",
                   WriteTga(512, 256, SolidTexels(512, 256, kFrameImage)));
        Mount();
        CreateChatLog();
        Rd().ResetForTests();
        window_.Resize(1024, 768);
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        CreateDevice();
        ASSERT_EQ(LoadFrameImages(), 1);
    }
    void TearDown() override {
        chat_.reset();
        ReleaseFrameImages();
        CResSprite::ClearCache();
        ChatWindowTest::TearDown();
    }

    Picture DrawFrame() {
        EXPECT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, kClear, 1.0f, 0);
        Rd().SetRenderStates2D();
        H().Idle();
        Chat().Update();
        Chat().Draw();
        EXPECT_EQ(Device()->EndScene(), Result::Ok);
        return ReadSurface(*Device(), *Device()->GetBackBuffer(0, 0));
    }
};

TEST_F(ChatWindowGlTest, BoxViewTintsBothPanesAndTheOpenLineShowsItsField) {
    ASSERT_TRUE(Chat().BoxView());
    Chat().BeginInput();
    const Picture picture = DrawFrame();
    ASSERT_EQ(picture.size(), 1024u * 768u);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * 1024 + x]; };
    EXPECT_LE(ChannelDistance(at(200, 470), Tinted()), 3u) << std::hex << at(200, 470);
    EXPECT_LE(ChannelDistance(at(200, 600), Tinted()), 3u) << std::hex << at(200, 600);
    EXPECT_EQ(at(200, 539), kClear) << "between the panes " << std::hex << at(200, 539);
    EXPECT_EQ(at(400, 470), kClear) << "right of the panes " << std::hex << at(400, 470);
    EXPECT_EQ(at(70, 700), kFrameImage) << "the input field " << std::hex << at(70, 700);
}

// Each pane's box holds its rows of text: with the default sizes (window top 388) the upper
// pane's box runs from 420 to 538 and the lower one's from 540 to 690, 360 wide, so the newest
// row of each (its text from 521 and from 674, 13 pixels high) stands inside its shading.
TEST_F(ChatWindowGlTest, TheNewestRowOfEachPaneStandsInsideItsShading) {
    ASSERT_TRUE(Chat().BoxView());
    AddChatLineW(u"WWWW system", 0, 11);
    AddChatLineW(u"WWWW chat", 0, 36);
    const Picture picture = DrawFrame();
    ASSERT_EQ(picture.size(), 1024u * 768u);
    const auto at = [&](uint32_t x, uint32_t y) { return picture[y * 1024 + x]; };
    const struct {
        const char* pane;
        uint32_t top, bottom;  // the first and the last shaded row
    } panes[] = {{"upper", 420, 537}, {"lower", 540, 689}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.pane);
        EXPECT_LE(ChannelDistance(at(200, p.top), Tinted()), 3u) << std::hex << at(200, p.top);
        EXPECT_LE(ChannelDistance(at(200, p.bottom), Tinted()), 3u)
            << std::hex << at(200, p.bottom);
        EXPECT_EQ(at(200, p.bottom + 1), kClear) << std::hex << at(200, p.bottom + 1);
        EXPECT_LE(ChannelDistance(at(359, p.bottom), Tinted()), 3u) << std::hex << at(359, p.bottom);
        // The lowest row of the pane that the text's white reaches.
        uint32_t lowest = 0;
        for (uint32_t y = p.top; y < p.bottom + 20; ++y) {
            for (uint32_t x = 25; x < 120; ++x) {
                if (ChannelDistance(at(x, y), 0xFFFFFFFF) < 60u) {
                    lowest = y;
                }
            }
        }
        ASSERT_GT(lowest, p.top) << "no text in the pane";
        EXPECT_LT(lowest, p.bottom) << "the newest row's text below its shading";
    }
}

}  // namespace
}  // namespace text_test
