// The war manager's kill gauge drawn by the OpenGL backend: at 49 of 50 kills its filled part
// ends on its 205th pixel.

#include <gtest/gtest.h>

#include "state/game_data.h"
#include "state/net_work.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/framework/ui_sound.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/social/war_manager.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Draws the kill gauge through the OpenGL backend and reads single pixels back, to check where its
// filled part ends. The one gauge image put in the archive is solid green, so a green pixel is
// filled gauge and kClear is background. The record and the grades go into g_GameData before
// Build, which reads them; TearDown restores those globals and drops queued notices.
class WarManagerGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Combat/gaugebar01.tga",
                       WriteTga(256, 16, SolidTexels(256, 16, kGreen)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        sound_.Install({});
    }
    void TearDown() override {
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        g_GameData.RestoreDefaults();
        sound_.Remove();
        UiGlTest::TearDown();
    }
    ui_test::UiSound sound_;
};

TEST_F(WarManagerGlTest, TheKillGaugeAt98PercentEndsOnItsLastFilledPixel) {
    g_GameData.m_Mode = 1;
    g_GameData.m_Level = 30;
    g_GameData.m_RecordCounts[0] = 49;
    CNetWork net;
    // Kill grade 2 costs 50, so 49 kills fill 210 x 49 / 50 = 205.8 pixels, cut to 205: offsets 0
    // to 204.
    net.OnPacket_0218(2, 1);
    CWarManager board;
    board.Build(100, 60);
    const Picture picture = Frame([&] { board.Draw(); }, kClear);
    const int32_t left = 100 + 267, y = 60 + 147 + 5;
    EXPECT_EQ(At(picture, left, y), kGreen);
    EXPECT_EQ(At(picture, left + 204, y), kGreen);
    EXPECT_EQ(At(picture, left + 205, y), kClear);
    EXPECT_EQ(At(picture, left + 100, 60 + 147 + 11), kClear);  // 10 pixels high
}

}  // namespace
}  // namespace render_test
