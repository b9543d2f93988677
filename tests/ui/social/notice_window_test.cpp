// The notice window of the world entry: how "notice.txt" reaches the label, where the window
// sits, and what each way of closing writes to CONFIG.INI.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/social/notice_window.h"

namespace ui_test {
namespace {

// Builds the notice window straight from a notice.txt in the test's folder and closes it by key or
// mouse, reading the result back from the ini file. The constructor loads the text and sets the
// position, Input returns 1 while the window stays open and 0 once it closes, and the close writes
// SHOW_MESSAGE_NOTICE. Input acts on the frame the harness prepared last, so a frame has to come
// before each call.
constexpr uint8_t kEscape = 1;

class NoticePopupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetSettings();
        // Points the settings at the test's own folder after the reset, so closing a window writes
        // there.
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
    }
    void TearDown() override {
        ResetSettings();
        UiTest::TearDown();
    }
    // The default text tells a key that was never written from one written as FALSE or TRUE.
    std::string Shown() const {
        return plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_NOTICE",
                                   "(missing)");
    }
    // A frame with the close key going down (or not).
    void KeyFrame(bool escape) {
        if (escape) {
            // The mouse is kept at -100, -100, off the window, so only the key can close it.
            h.Frame(-100, -100, kButtonUp, kButtonUp, {kEscape});
        } else {
            h.Idle();
        }
    }

    velmor::test::WindowHarness h;
};

TEST_F(NoticePopupTest, TheFileReachesTheLabelWithWindowsLineEndsMadePlain) {
    m_dir.Write("notice.txt", "first\r\nsecond\nlone\rcarriage\r\n");
    CNoticeWindow window;
    // Only the pair of carriage return and line feed becomes one line feed; a carriage return on
    // its own stays in the text.
    EXPECT_EQ(window.m_LoadedText, "first\nsecond\nlone\rcarriage\n");
    EXPECT_GE(window.m_Text.m_nLineCount, 3);
    EXPECT_EQ(window.m_nNoticeX, 1024 / 2 - 165);
    EXPECT_EQ(window.m_nNoticeY, 768 / 2 - 256);
}

TEST_F(NoticePopupTest, WithoutTheFileTheWindowOpensEmpty) {
    CNoticeWindow window;
    // The constructor has already tried the file; this second call shows the result of a failed
    // load directly.
    EXPECT_FALSE(window.LoadText());
    EXPECT_TRUE(window.m_LoadedText.empty());
    EXPECT_TRUE(window.m_Text.m_Runs.empty());
    KeyFrame(false);
    EXPECT_EQ(window.Input(), 1);
}

TEST_F(NoticePopupTest, AnOversizedFileKeepsWhatTheBufferHolds) {
    struct Case {
        size_t bytes;
        size_t kept;
    };
    // At most 61439 bytes are kept: 70000 are cut, 61439 just fit and 100 stay whole.
    for (const Case c : {Case{70000, 61439}, Case{61439, 61439}, Case{100, 100}}) {
        // Lines of 99 letters and a line feed; the long lines arrive in pieces.
        std::string text;
        while (text.size() < c.bytes) {
            text += text.size() % 100 == 99 ? '\n' : 'a';
        }
        m_dir.Write("notice.txt", text);
        CNoticeWindow window;
        EXPECT_EQ(window.m_LoadedText.size(), c.kept) << c.bytes;
        EXPECT_EQ(window.m_LoadedText, text.substr(0, c.kept)) << c.bytes;
    }
    // One line far longer than the 2047-byte pieces.
    std::string crlf(5002, 'b');
    crlf[5000] = '\r';
    crlf[5001] = '\n';
    m_dir.Write("notice.txt", crlf);
    CNoticeWindow window;
    EXPECT_EQ(window.m_LoadedText, crlf.substr(0, 5000).append(1, '\n'));
}

TEST_F(NoticePopupTest, EachCloseWritesTheBoxStateOnlyTheKeyPlaysTheWindowSound) {
    struct Case {
        bool tick;
        bool byKey;
        const char* written;
    };
    for (const Case c : {Case{true, true, "FALSE"}, Case{false, true, "TRUE"},
                         Case{true, false, "FALSE"}, Case{false, false, "TRUE"}}) {
        // Removes the last case's file, or its value would still be there before this window
        // closes.
        std::remove(g_Settings.ConfigIniPath.c_str());
        CNoticeWindow window;
        const int32_t x = window.m_nNoticeX, y = window.m_nNoticeY;
        if (c.tick) {
            // The box's corner is at 24, 464 and the click lands 8 pixels inside. Ticking it
            // leaves the window open.
            EXPECT_EQ(h.Click(x + 24 + 8, y + 464 + 8, [&] { return window.Input(); }), 1);
        }
        // Takes the plays counted so far, so the one expected below is the closing key's alone.
        h.SoundPlays();
        EXPECT_EQ(Shown(), "(missing)") << "nothing is written before closing";
        int32_t result = 1;
        if (c.byKey) {
            KeyFrame(true);
            result = window.Input();
            EXPECT_EQ(h.SoundPlays(), 1) << "sound 32";
        } else {
            // Clicks 11 pixels inside the close button, whose corner is at 314, 9.
            result = h.Click(x + 314 + 11, y + 9 + 11, [&] { return window.Input(); });
        }
        EXPECT_EQ(result, 0);
        // A ticked box writes FALSE and an empty one TRUE, whichever way the window was closed.
        EXPECT_EQ(Shown(), c.written) << c.tick << c.byKey;
    }
}

TEST_F(NoticePopupTest, KeyHeldFromTheFrameBeforeDoesNotClose) {
    CNoticeWindow window;
    // The key is down in this frame and in the one before, so it does not go down now, and only
    // that closes the window.
    h.Frame(-100, -100, kButtonUp, kButtonUp, {kEscape}, {kEscape});
    EXPECT_EQ(window.Input(), 1);
    EXPECT_EQ(Shown(), "(missing)");
}

}  // namespace
}  // namespace ui_test
