#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/display.h"
#include "platform/window/main_window.h"
#include "platform/window/message_box.h"
#include "platform/window/video.h"
#include "platform/window/window_messages.h"
#include "tests/support/fake_display.h"

namespace plat {
namespace {

struct SeenMessage {
    uint32_t id;
    uintptr_t param1;
    intptr_t param2;
    friend bool operator==(const SeenMessage&, const SeenMessage&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failed comparison,
// with ids in hex.
void PrintTo(const SeenMessage& s, std::ostream* os) {
    *os << "{0x" << std::hex << s.id << ", 0x" << s.param1 << ", 0x" << s.param2 << "}";
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartVideo());
        window_ = MainWindow::Create(
            queue_, desc_, [this](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
                // Records first and then passes the message on, so default handling still runs and
                // its consequences are recorded too.
                seen_.push_back({id, p1, p2});
                return queue_.DefaultProc(h, id, p1, p2);
            });
        ASSERT_TRUE(window_);
        // Discards the messages from creation, so a test sees only what it caused.
        Drain();
    }
    // The window's last message (kMsgDestroy) must find the procedure's record still there.
    void TearDown() override { window_.reset(); }

    // Dispatches everything queued and what the display had; gives what the procedure saw.
    std::vector<SeenMessage> Drain() {
        // Whatever was recorded before this call is dropped, so the result holds just the messages
        // handled during this drain.
        seen_.clear();
        Message m;
        while (queue_.Peek(m, PeekMode::Remove)) {
            queue_.Dispatch(m);
        }
        return std::exchange(seen_, {});
    }

    void PushWindowEvent(uint8_t event, int32_t data1 = 0, int32_t data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // SDL events name their window by id, so the event must carry the id of the window under
        // test.
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window_->NativeHandle()));
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        // SDL returns 1 when the event was queued, 0 when it was filtered out and a negative value
        // on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushButton(uint32_t type, uint8_t button, uint8_t clicks, int32_t x, int32_t y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window_->NativeHandle()));
        e.button.button = button;
        // SDL counts the presses itself: 1 is a single click and 2 a double click.
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    MainWindowDesc desc_{"Velmor", 0, 0, 640, 480, false, false};
    // Declared before window_, so it outlives the window that posts to it. seen_ comes after
    // window_ and would be destroyed first, which is why TearDown releases the window early.
    MessageQueue queue_;
    std::unique_ptr<MainWindow> window_;
    std::vector<SeenMessage> seen_;
};

TEST_F(MainWindowTest, OpensWithTheTitleAndClientSizeWithoutADisplay) {
    EXPECT_EQ(window_->Title(), "Velmor");
    EXPECT_EQ(window_->ClientWidth(), 640);
    EXPECT_EQ(window_->ClientHeight(), 480);
    EXPECT_FALSE(window_->IsFullScreen());
    // Creation leaves the window hidden until Show is called.
    EXPECT_FALSE(window_->IsVisible());
    EXPECT_EQ(GetMainWindow(), window_.get());
    // Only one main window at a time.
    EXPECT_FALSE(MainWindow::Create(
        queue_, desc_, [](WindowHandle, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; }));
}

TEST_F(MainWindowTest, DisplayEventsBecomeMessages) {
    struct Case {
        const char* name;
        // Kept as a function so that the events are pushed when the loop reaches the case, not
        // while the table is being built.
        std::function<void()> push;
        // The maximised and restored events carry no size, so the 640 by 480 expected there comes
        // from the window itself. The 800 by 600 pushed in the first case is only an event and
        // does not resize it.
        std::vector<SeenMessage> expected;
    } cases[] = {
        {"resized",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600); },
         {{kMsgSize, kSizeRestored, MakePointParam(800, 600)}}},
        {"moved",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_MOVED, 10, 20); },
         {{kMsgSysCommand, kSysCommandMoveByCaption, 0}, {kMsgMove, 0, MakePointParam(10, 20)}}},
        {"minimised",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
         {{kMsgSysCommand, kSysCommandMinimize, 0}, {kMsgSize, kSizeMinimized, 0}}},
        {"maximised",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED); },
         {{kMsgSysCommand, kSysCommandMaximize, 0},
          {kMsgSize, kSizeMaximized, MakePointParam(640, 480)}}},
        {"restored",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_RESTORED); },
         {{kMsgSysCommand, kSysCommandRestore, 0},
          {kMsgSize, kSizeRestored, MakePointParam(640, 480)}}},
        {"focus gained",
         [&] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); },
         {{kMsgActivateApp, 1, 0}, {kMsgSetFocus, 0, 0}}},
        {"focus lost during a drag",
         [&] {
             // The single press brings no message of its own in the expected list, but it begins
             // the drag that the focus loss breaks off, hence kMsgCaptureChanged ahead of the
             // focus messages.
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 5);
             PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
         },
         {{kMsgCaptureChanged, 0, 0}, {kMsgKillFocus, 0, 0}, {kMsgActivateApp, 0, 0}}},
        {"left double click",
         [&] { PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 300, 200); },
         {{kMsgLButtonDblClk, 0, MakePointParam(300, 200)}}},
        {"right double click",
         [&] { PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 1, 1); },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.push();
        // The cases share one window, so each has to be drained completely before the next begins.
        EXPECT_EQ(Drain(), k.expected);
    }
}

TEST_F(MainWindowTest, ClosingDestroysTheWindow) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(Drain(), (std::vector<SeenMessage>{{kMsgClose, 0, 0}, {kMsgDestroy, 0, 0}}));
    // The window's handle is dead now, though the MainWindow object lives on until TearDown and
    // can still be asked about its state.
    EXPECT_FALSE(queue_.IsWindow(window_->Handle()));
    EXPECT_FALSE(window_->IsVisible());
}

TEST_F(MainWindowTest, ShowingHeadlessActivatesOnce) {
    ASSERT_TRUE(IsHeadlessVideo());
    window_->Show();
    window_->Show();
    EXPECT_TRUE(window_->IsVisible());
    // The second Show adds nothing. Drain clears earlier records, so these two messages must have
    // waited in the queue rather than gone straight to the procedure.
    EXPECT_EQ(Drain(), (std::vector<SeenMessage>{{kMsgActivateApp, 1, 0}, {kMsgSetFocus, 0, 0}}));
}

TEST_F(MainWindowTest, TheDesktopHasASizeEvenHeadless) {
    int width = 0, height = 0;
    ASSERT_TRUE(DesktopSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(MainWindowTest, DisplayModeSwitchMakesTheWindowFullScreen) {
    // A depth of 24 bits is refused, while the same size at 32 bits is accepted on the next line.
    EXPECT_FALSE(window_->SetDisplayMode(640, 480, 24));
    ASSERT_TRUE(Display().SetFullScreenMode(640, 480, 32));
    EXPECT_TRUE(window_->IsFullScreen());
}

TEST_F(MainWindowTest, PlacingWindowedLeavesFullScreenAndTakesTheNewSize) {
    ASSERT_TRUE(Display().SetFullScreenMode(640, 480, 32));
    ASSERT_TRUE(window_->IsFullScreen());

    ASSERT_TRUE(Display().PlaceWindow(30, 40, 800, 600));
    EXPECT_FALSE(window_->IsFullScreen());
    int width = 0, height = 0;
    // Asks SDL for the size, so the check covers the real window and not just a value remembered
    // by MainWindow.
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_->NativeHandle()), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // A size of nothing is refused and leaves the window as it was.
    EXPECT_FALSE(Display().PlaceWindow(0, 0, 0, 600));
    EXPECT_FALSE(Display().PlaceWindow(0, 0, 800, -1));
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_->NativeHandle()), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST(MainWindowDescTest, FullScreenWindowsHaveNoBorder) {
    MessageQueue queue;
    auto w = MainWindow::Create(queue, {"Velmor", 0, 0, 320, 200, true, false},
                                [&](WindowHandle h, uint32_t id, uintptr_t a, intptr_t b) {
                                    return queue.DefaultProc(h, id, a, b);
                                });
    ASSERT_TRUE(w);
    // The borderless flag is read from SDL, which shows that the full-screen field of the
    // description reached the real window.
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(w->NativeHandle())) &
                SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(MainWindow::Create(
        queue, {"Velmor", 0, 0, 0, 200, false, false},
        [](WindowHandle, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; }));
}

TEST(DisplayTest, FakeDisplayStandsInAndTheRealOneNeedsAWindow) {
    // The refusals below depend on there being no main window, so earlier tests must have released
    // theirs.
    ASSERT_EQ(GetMainWindow(), nullptr);
    GammaRamp ramp;
    EXPECT_FALSE(Display().GetGammaRamp(ramp));
    EXPECT_FALSE(Display().SetFullScreenMode(640, 480, 32));

    FakeDisplay fake;
    fake.gammaWorks = false;
    SetDisplay(&fake);
    EXPECT_FALSE(Display().GetGammaRamp(ramp));
    EXPECT_TRUE(Display().SetFullScreenMode(1024, 768, 16));
    SetDisplay(nullptr);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"get gamma", "mode 1024x768x16"}));
    // The identity ramp spreads 0 to 255 over 16 bits, so its last entry is 255 * 257 = 65535.
    EXPECT_EQ(IdentityGammaRamp().red[255], 65535);
}

TEST(MessageBoxTest, HookAnswersAndHeadlessWritesToStandardError) {
    std::vector<MessageBoxRequest> asked;
    // The hook's answer becomes the return value of ShowMessageBox. It captures a local list by
    // reference, so it has to be removed before the test ends.
    SetMessageBoxHook([&](const MessageBoxRequest& r) {
        asked.push_back(r);
        return MessageBoxResult::No;
    });
    EXPECT_EQ(ShowMessageBox({}, "text", "caption", message_box::YesNo), MessageBoxResult::No);
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "caption");
    EXPECT_EQ(asked[0].style, message_box::YesNo);

    // This test has no fixture, so it starts video itself before it can rely on headless
    // behaviour.
    ASSERT_TRUE(StartVideo());
    ASSERT_TRUE(IsHeadlessVideo());
    ::testing::internal::CaptureStderr();
    // Headless, the box becomes one "caption: text" line on standard error and answers at once: Ok
    // for an Ok box, Yes for a YesNo box.
    EXPECT_EQ(ShowMessageBox({}, "DirectX 9.0c down Version.", "ERROR!!!2",
                             message_box::Ok | message_box::IconError),
              MessageBoxResult::Ok);
    // The bytes F6 and DF are single-byte codes for o with diaeresis and sharp s, and must come
    // out as UTF-8. The literal is split because a hex escape takes in all hex digits that follow,
    // so the "e" would otherwise become part of it.
    EXPECT_EQ(ShowMessageBox({},
                             "Gr\xF6\xDF"
                             "e?",
                             "Q", message_box::YesNo),
              MessageBoxResult::Yes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR!!!2: DirectX 9.0c down Version.\nQ: Gr\u00f6\u00dfe?\n");
}

}  // namespace
}  // namespace plat
