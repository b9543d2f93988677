// The news ticker: where a notice stands and how it moves, what reaches the chat log and when,
// the queues' order and sound, the clipped drawing and the background images' cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/fake_font.h"
#include "tests/tables/text/chat_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "tools/writers/image_writer.h"
#include "ui/social/news_ticker.h"

namespace text_test {
namespace {

using plat::gfx::EventKind;
using plat::gfx::RecordedDraw;
using plat::gfx::RecordedEvent;

// Drives the ticker frame by frame with a hand-set clock and checks its queues, its chat lines and
// the draw calls on a recording device. A notice is queued by AddNewsNotice or AddLocalNewsNotice,
// and FrameAt moves it through its states: 0 queued, 1 fading in, 2 waiting, 3 scrolling, 4
// waiting again, 5 fading out, after which it leaves the queue. Its style row sets the band, the
// delays and the speed, and must be in the global table before the notice is added. With fixed
// glyph widths and a 1024 x 768 screen the positions can be worked out by hand.
constexpr int32_t kType = 1;

// On the 1024-pixel screen a rate of 50 gives a 512-pixel band from 256 to 768, whose inner part
// is 5 pixels narrower on each side. Both delays are 1 second, and a speed of 100 moves the text
// 10 pixels in a step of 0.1 seconds.
GmNoticeStyle Row(int32_t type, const std::string& image = "") {
    GmNoticeStyle row;
    row.type = type;
    row.textColorR = 0x10;
    row.textColorG = 0x20;
    row.textColorB = 0x30;
    row.backgroundImagePath = image;
    row.yMargin = 100;
    row.widthScreenRate = 50;
    row.rollingStartDelay = 1.0f;
    row.rollingEndDelay = 1.0f;
    row.rollingSpeed = 100;
    return row;
}

// Every glyph of every font 10 pixels wide, so a text of n characters is 10 n pixels.
class NewsTickerTest : public TextTablesTestOn<render_test::RenderDeviceTest> {
protected:
    void SetUp() override {
        TextTablesTestOn<render_test::RenderDeviceTest>::SetUp();
        plat::gfx::InstallFakeFont([](const plat::gfx::FontDesc& desc) {
            return plat::gfx::FakeFontMetrics{10, 10, desc.height};
        });
        CreateDevice();
        GetTablesHooks().chat = host_.Hooks();
        // Message 356 wraps a notice on its way to the chat log. The M356 prefix lets a test tell
        // a wrapped line from a bare one.
        PutMessages("SystemMessage", "",
                    SystemMessageFile{}.Message(5089, "General").Message(356, "M356 <b>"));
        CreateChatLog();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_fAppTime = 0.0f;
        ResetNewsTicker();
        g_ExcelXmlData.m_NoticeStyles.clear();
        g_ExcelXmlData.m_NoticeStyles[kType] = Row(kType);
        sound_.Install({});
    }
    // Goes back through SetUp: the chat log is destroyed before the fake font is removed, and the
    // device fixture comes down last.
    void TearDown() override {
        sound_.Remove();
        ResetNewsTicker();
        g_ExcelXmlData.m_NoticeStyles.clear();
        g_fAppTime = 0.0f;
        DestroyChatLog();
        plat::gfx::RemoveFakeFont();
        TextTablesTestOn<render_test::RenderDeviceTest>::TearDown();
    }

    // One frame at the given clock.
    void FrameAt(float clock) {
        // The clock has to be set first, since the update measures the fade, the waits and the
        // scroll by it.
        g_fAppTime = clock;
        UpdateNewsTicker();
    }
    // Valid only while the server queue holds a notice. The tests call it anew after each frame,
    // because an update may remove the front notice and bring up the next.
    const NewsNotice& Front() { return NewsTicker().serverQueue.front(); }

    // The type-11 lines of the log, oldest first.
    std::vector<std::string> NoticeLines() {
        std::vector<std::string> lines;
        const CChatLog& log = *GetChatLog();
        // Index 0 is the newest line, so the loop counts down to give the oldest first. An empty
        // log starts at -1 and yields nothing.
        for (int i = log.m_nLineCount[0] - 1; i >= 0; --i) {
            if (log.m_Lines[0][static_cast<size_t>(i)].type == 11) {
                lines.push_back(Utf8(log.m_Lines[0][static_cast<size_t>(i)].text));
            }
        }
        return lines;
    }

    RecordingChatHost host_;
    ui_test::UiSound sound_;
};

TEST_F(NewsTickerTest, NarrowTextIsCentredFadesInAndNeverScrolls) {
    AddNewsNotice(std::u16string(20, u'a').c_str(), kType);  // 200 px
    ASSERT_EQ(Front().width, 200);
    FrameAt(0.0f);
    EXPECT_EQ(Front().state, 1);
    // Centred: (1024 - 200) / 2 = 412.
    EXPECT_FLOAT_EQ(Front().x, 412.0f);
    FrameAt(0.25f);
    // The fade takes half a second, so a quarter of a second gives half the alpha.
    EXPECT_FLOAT_EQ(Front().alpha, 0.5f);
    FrameAt(0.5f);
    FrameAt(0.6f);  // alpha reached 1: the wait starts
    EXPECT_EQ(Front().state, 2);
    // The start delay of 1 second counts from the notice's first frame at 0.0, not from the end of
    // the fade; counted from 0.6, the state would still be 2 here.
    FrameAt(1.01f);
    EXPECT_EQ(Front().state, 3);
    FrameAt(1.5f);
    EXPECT_EQ(Front().state, 4) << "a text that fits goes on at once";
    EXPECT_FLOAT_EQ(Front().x, 412.0f);
    // State 4 was entered at 1.5, so the end delay of 1 second is over at 2.5.
    FrameAt(2.6f);
    EXPECT_EQ(Front().state, 5);
    // Carries the fade-out to its end, where the update drops the notice from the queue. Front()
    // may not be used after that.
    for (float t = 2.7f; t < 4.0f; t += 0.1f) {
        FrameAt(t);
    }
    EXPECT_TRUE(NewsTicker().serverQueue.empty());
}

TEST_F(NewsTickerTest, WideTextScrollsUntilItsEndIsInsideTheRightEdge) {
    AddNewsNotice(std::u16string(60, u'b').c_str(), kType);  // 600 px in a 512-px band
    FrameAt(0.0f);
    // A text wider than the band starts at the inner left edge, 256 + 5 = 261, and is not centred.
    EXPECT_FLOAT_EQ(Front().x, 261.0f);
    float t = 0.0f;
    while (Front().state < 3) {
        FrameAt(t += 0.1f);
    }
    int frames = 0;
    while (Front().state == 3) {
        const float before = Front().x;
        FrameAt(t += 0.1f);
        EXPECT_NEAR(before - Front().x, 10.0f, 0.01f);
        // Bounds the loop, so a text that never reaches its stop fails the test and does not hang
        // it.
        ASSERT_LT(++frames, 20);
    }
    // The inner right edge is 768 - 5 = 763. The text's end starts at 861; nine steps of 10 leave
    // it at 771, the tenth brings it to 761 and ends the scroll.
    EXPECT_LE(Front().x + 600.0f, 763.0f);
    EXPECT_GT(Front().x + 610.0f, 763.0f) << "stops at the first step past the edge";
}

TEST_F(NewsTickerTest, DrawingClipsToTheInnerBandOverTheBackground) {
    dir_.Write("data/interface/band.tga",
               velmor::test::WriteTga(64, 64, velmor::test::SolidTexels(64, 64, 0xFFFFFFFF)));
    Mount();
    g_ExcelXmlData.m_NoticeStyles[kType] = Row(kType, "band.tga");
    AddNewsNotice(std::u16string(60, u'b').c_str(), kType);
    FrameAt(0.0f);
    // Stops halfway through the fade on purpose: the alpha of 0.5 marks the quads that are
    // measured below.
    FrameAt(0.25f);
    // Set before the mark, so these state changes stay out of the events examined.
    Rd().SetRenderStates2D();
    const size_t mark = Device()->Mark();
    Rd().BeginScene();
    RenderNewsTicker();
    Rd().EndScene();
    std::vector<std::string> pass;
    // Keeps just the scissor and magnifying filter events, in the order they were issued. The
    // rectangle has to be set before the test is switched on, and the test switched off again, or
    // later drawing would be clipped too.
    for (const RecordedEvent& e : Device()->Events(mark)) {
        if (e.kind == EventKind::Scissor || e.text.find("ScissorTestEnable") != std::string::npos ||
            e.text.find("MagFilter") != std::string::npos) {
            pass.push_back(e.text);
        }
    }
    ASSERT_EQ(pass.size(), 4u);
    EXPECT_NE(pass[0].find("Linear"), std::string::npos) << pass[0];
    // Clips sideways to the inner band, 261 to 763, and leaves the full screen height open.
    EXPECT_EQ(pass[1], "scissor (261,0,763,768)");
    EXPECT_EQ(pass[2], "rs ScissorTestEnable=true");
    EXPECT_EQ(pass[3], "rs ScissorTestEnable=false");
    // The box: 50 px beyond the (band-limited) text on each side, under the text's line.
    const std::vector<RecordedDraw> draws = Device()->Draws(mark);
    ASSERT_EQ(draws.size(), 9u) << Device()->Dump(mark);
    // The limits start reversed, so the first vertex measured sets all four.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const RecordedDraw& d : draws) {
        if (d.textures[0] == 0) {
            continue;
        }
        for (uint32_t v = 0; v < d.vertexCount; ++v) {
            const auto p = d.Position(v);
            // The top byte of the diffuse colour is the alpha; 0.5 of 255 is 127.5, cut to 0x7F.
            // Vertices with another alpha do not count towards the box.
            if (d.Diffuse(v) >> 24 != 0x7F) {
                continue;
            }
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    // 512 - 261 - 50 = 201. The text's share of the box is limited to the band's 512 pixels,
    // though the text itself is 600 wide.
    EXPECT_FLOAT_EQ(left + 0.5f, 512.0f - (512 + 10) / 2 - 50.0f)
        << "quads sit half a pixel up-left";
    // 512 + 10 + 2 * 50 = 622.
    EXPECT_NEAR(right - left, 622.0f, 1.0f);
    EXPECT_NEAR(top, 100.0f, 1.0f);
}

TEST_F(NewsTickerTest, QueuedNoticesPlayEachSoundAndTheNextGetsItsWholeFadeAndWait) {
    AddNewsNotice(u"first", kType);
    AddNewsNotice(u"second", kType);
    // Both sounds have played before any frame has run: they belong to adding a notice, not to its
    // start.
    EXPECT_EQ(sound_.Plays(), 2);
    float t = 0.0f;
    // Front() stays valid throughout, because the second notice is behind the first when that one
    // is removed.
    while (Front().text == u"first") {
        FrameAt(t += 0.1f);
        ASSERT_LT(t, 20.0f);
    }
    const float removed = t;
    EXPECT_EQ(Front().state, 0) << "the next starts in the frame after";
    FrameAt(t += 0.1f);
    EXPECT_EQ(Front().state, 1);
    // The clock is already seconds past the moment this notice was queued. A fade counted from
    // then would begin at full alpha.
    EXPECT_FLOAT_EQ(Front().alpha, 0.0f);
    while (Front().state < 3) {
        FrameAt(t += 0.1f);
    }
    EXPECT_GT(t - removed, 1.0f) << "the first wait counts from reaching the front";
}

TEST_F(NewsTickerTest, WhatReachesTheChatLogAndWhen) {
    // Message 356 shows its <b>, which the server's notices fill too; a name in <p> stays out.
    std::copy_n(u"stale", 6, g_MsgParams.ParamB);
    std::copy_n(u"a name", 7, g_MsgParams.ParamP);
    // No row has type 77, so the notice is never queued and goes to the log at once. Its text
    // replaces the stale <b> value.
    AddNewsNotice(u"unknown", 77);
    EXPECT_EQ(NoticeLines(), (std::vector<std::string>{"M356 unknown"}));
    EXPECT_TRUE(NewsTicker().serverQueue.empty());
    EXPECT_EQ(sound_.Plays(), 1) << "the sound plays also for a type without a row";

    // The local queue takes its style from the row kLocalNoticeType, which is not there yet, so
    // this text is logged at once too, wrapped in message 356.
    AddLocalNewsNotice(u"no local row", 10);
    EXPECT_EQ(NoticeLines().back(), "M356 no local row");
    EXPECT_TRUE(NewsTicker().localQueue.empty());

    g_ExcelXmlData.m_NoticeStyles[kLocalNoticeType] = Row(kLocalNoticeType);
    AddLocalNewsNotice(u"own text", 10);
    AddNewsNotice(u"server", kType);
    EXPECT_EQ(NoticeLines().size(), 2u) << "nothing more until a notice starts";
    // The first frame starts the front of both queues, and starting is what logs them. The local
    // text of kind 10 arrives bare, the server's wrapped.
    FrameAt(0.0f);
    EXPECT_EQ(NoticeLines(), (std::vector<std::string>{"M356 unknown", "M356 no local row",
                                                       "M356 server", "own text"}))
        << "both queues start side by side; server first";
    ResetNewsTicker();
    // Kind 15 differs from kind 10: a local notice of this kind is wrapped in message 356 when it
    // starts.
    AddLocalNewsNotice(u"kind fifteen", 15);
    FrameAt(0.0f);
    EXPECT_EQ(NoticeLines().back(), "M356 kind fifteen");
}

TEST_F(NewsTickerTest, ARowThatDisappearsEndsTheNoticeAtItsNextStep) {
    AddNewsNotice(u"gone", kType);
    FrameAt(0.0f);
    g_ExcelXmlData.m_NoticeStyles.clear();
    const size_t mark = Device()->Mark();
    // The row is looked up while drawing as well, so without it nothing is drawn. The notice is
    // taken off the queue by the next update.
    RenderNewsTicker();
    EXPECT_TRUE(Device()->Draws(mark).empty());
    FrameAt(0.1f);
    EXPECT_TRUE(NewsTicker().serverQueue.empty());
}

TEST_F(NewsTickerTest, ReleasedBackgroundsLoadAgainOnTheirNextUse) {
    dir_.Write("data/interface/band.tga",
               velmor::test::WriteTga(64, 64, velmor::test::SolidTexels(64, 64, 0xFFFFFFFF)));
    Mount();
    CSpriteImage* first = GetNewsTickerIcon("band.tga");
    ASSERT_TRUE(first->IsLoaded());
    EXPECT_EQ(GetNewsTickerIcon("band.tga"), first) << "cached";
    ReleaseNewsTickerIcons();
    // Asks for the image by name again; the pointer in first must not be used once the cache has
    // been released.
    EXPECT_TRUE(GetNewsTickerIcon("band.tga")->IsLoaded());
    // A file that is not there still gives an image object that can be called, just one that is
    // not loaded.
    EXPECT_FALSE(GetNewsTickerIcon("missing.tga")->IsLoaded());
}

}  // namespace
}  // namespace text_test
