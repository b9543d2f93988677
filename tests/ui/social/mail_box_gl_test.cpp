// The mail box drawn by the OpenGL backend on the render fixture's 1000 x 800 screen: its
// background and the selected row's highlight, checked by pixel probes.

#include <gtest/gtest.h>

#include <cstring>

#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/social/mail_box_window.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

class MailBoxGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Post/Bg.tga", CornerImage(512, 512, 505, 389, kRed));
        writer.AddFile("interface/Post/ReadMail.tga", WriteTga(32, 32, SolidTexels(32, 32, kWhite)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    // A read mail that never expires.
    static void AddMail(uint64_t id) {
        MAILBOX_DATA mail;
        std::memcpy(mail.bytes, &id, sizeof id);
        std::memset(mail.bytes + 12, 0xFF, 4);
        mail.bytes[16] = 1;
        g_GameData.m_MailMap[id] = mail;
    }
};

TEST_F(MailBoxGlTest, TheSelectedRowIsHighlightedOverTheBackground) {
    g_GameData.m_MailCount = 3;
    int32_t x = 0, y = 0;
    Picture picture;
    {
        CSheetMailBoxWindow box;
        box.Build();
        box.m_bShown = 1;
        box.m_LoadingPage = 0;
        // Opening emptied the map: the list arrives.
        for (const uint64_t id : {1, 2, 3}) {
            AddMail(id);
        }
        box.m_SelectedId = 2;  // the second row: the largest id comes first
        x = box.m_nX;
        y = box.m_nY;
        picture = Frame([&] { box.Draw(); }, kClear);
    }
    EXPECT_EQ(x, kWidth / 2 - 505 / 2);
    EXPECT_EQ(y, kHeight / 2 - 389 / 2);
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    struct Probe {
        int32_t x, y;
        Color want;
    };
    const int32_t row1 = y + 72 + 24;
    const Probe probes[] = {
        {x + 18 + 100, row1 + 2, kWhite},          // the highlight over row 1
        {x + 18 + 195 - 3, row1 + 12, kWhite},     // its right end
        {x + 18 + 100, row1 - 24 + 2, kRed},       // row 0
        {x + 18 + 100, row1 + 24 + 12, kRed},      // row 2
        {x + 18 + 195 + 5, row1 + 12, kRed},       // beside it
        {x - 5, row1 + 12, kClear},                // left of the window
        {x + 100, y + 389 + 5, kClear},            // below the window
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(At(picture, p.x, p.y), p.want)
            << p.x << "," << p.y << " " << std::hex << At(picture, p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
