/*
 * Checks the rules for acquiring and reading input devices, first on the bare focus logic, then on
 * scripted devices and on the SDL ones over a main window. A device must be acquired before it can
 * be read, losing the focus takes the acquisition away, and a failed read leaves the caller's
 * snapshot as it was. The last tests cover the key press latch, which is fed by scripted keys and
 * by SDL key events alike. The latch and the installed input system are global, so tests clear or
 * restore them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input_device.h"
#include "platform/input/key_press_latch.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input.h"
#include "platform/window/main_window.h"
#include "platform/window/video.h"

namespace plat {
namespace {

TEST(ForegroundAcquisitionTest, WithoutFocusAcquireSaysLostOnceSoARetryLoopEnds) {
    // The flag given to CheckRead and Acquire says whether the window has the focus at that
    // moment.
    ForegroundAcquisition a;
    EXPECT_EQ(a.CheckRead(true), InputResult::kNotAcquired);
    EXPECT_EQ(a.Acquire(true), InputResult::kOk);
    EXPECT_EQ(a.CheckRead(true), InputResult::kOk);

    // The read that notices the missing focus reports the loss and also drops the acquisition, so
    // the focus coming back is not enough to read again.
    EXPECT_EQ(a.CheckRead(false), InputResult::kInputLost);
    EXPECT_EQ(a.CheckRead(true), InputResult::kNotAcquired) << "focus back, not yet acquired";
    // Callers may repeat Acquire for as long as it says kInputLost. Of five tries without focus
    // only one says so, so such a loop ends even while the window stays in the background.
    int lost = 0;
    for (int i = 0; i < 5; ++i) {
        lost += a.Acquire(false) == InputResult::kInputLost;
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(a.Acquire(true), InputResult::kOk);
    EXPECT_EQ(a.CheckRead(true), InputResult::kOk);
    // Letting go on purpose is not a loss: the next read says kNotAcquired although the focus is
    // there.
    a.Unacquire();
    EXPECT_EQ(a.CheckRead(true), InputResult::kNotAcquired);
    // Each new loss of focus is told once again.
    EXPECT_EQ(a.Acquire(true), InputResult::kOk);
    EXPECT_EQ(a.Acquire(false), InputResult::kInputLost);
}

TEST(ScriptedInputTest, KeyboardReadsTheScriptOnlyWhileFocused) {
    ScriptedInput script;
    auto keyboard = script.CreateKeyboard();
    ASSERT_TRUE(keyboard);
    // Set before the device is acquired, yet seen by the first good read: the script holds key
    // states, not events.
    script.SetKey(30, true);
    KeyboardSnapshot snap{};
    EXPECT_EQ(keyboard->Read(snap), InputResult::kNotAcquired);
    ASSERT_EQ(keyboard->Acquire(), InputResult::kOk);
    ASSERT_EQ(keyboard->Read(snap), InputResult::kOk);
    EXPECT_EQ(snap[30], kKeyDownBit);
    EXPECT_EQ(snap[31], 0);

    script.focused = false;
    script.SetKey(30, false);
    EXPECT_EQ(keyboard->Read(snap), InputResult::kInputLost);
    EXPECT_EQ(snap[30], kKeyDownBit) << "a failed read leaves the snapshot alone";
    // Three reads were tried, but only the one that succeeded is counted.
    EXPECT_EQ(script.keyboardReads, 1);
}

TEST(ScriptedInputTest, MouseReportsMovementSinceTheLastReadAndTheButtons) {
    ScriptedInput script;
    auto mouse = script.CreateMouse();
    ASSERT_TRUE(mouse);
    ASSERT_EQ(mouse->Acquire(), InputResult::kOk);
    // Movement adds up until it is read: 3 + 1 gives x = 4 and -2 + 1 gives y = -1. The second
    // move leaves the wheel at 120.
    script.Move(3, -2, 120);
    script.Move(1, 1);
    script.SetButton(1, true);
    MouseSnapshot snap;
    ASSERT_EQ(mouse->Read(snap), InputResult::kOk);
    EXPECT_EQ(snap.x, 4);
    EXPECT_EQ(snap.y, -1);
    EXPECT_EQ(snap.wheel, 120);
    EXPECT_EQ(snap.buttons[1], kKeyDownBit);
    EXPECT_EQ(snap.buttons[0], 0);
    ASSERT_EQ(mouse->Read(snap), InputResult::kOk);
    EXPECT_EQ(snap.x, 0);
    EXPECT_EQ(snap.wheel, 0);
    EXPECT_EQ(snap.buttons[1], kKeyDownBit) << "buttons are states, not movement";
}

TEST(ScriptedInputTest, AbsentDevicesAreNotMade) {
    ScriptedInput script;
    script.keyboardPresent = false;
    script.mousePresent = false;
    EXPECT_FALSE(script.CreateKeyboard());
    EXPECT_FALSE(script.CreateMouse());
}

TEST(InputSystemTest, TheInstalledSystemStandsInForTheRealOne) {
    ScriptedInput script;
    SetInputSystem(&script);
    EXPECT_EQ(&InputSystem(), &script);
    // Null brings the SDL system back. It also has to happen before script, a local, goes out of
    // scope, or the global would point at a dead object.
    SetInputSystem(nullptr);
    EXPECT_EQ(&InputSystem(), &SdlInputSystem::Instance());
}

TEST(SdlInputTest, DevicesNeedTheMainWindowAndReadNothingWithoutItsFocus) {
    ASSERT_TRUE(StartVideo());
    // The first half depends on no earlier test having left a main window behind.
    ASSERT_EQ(GetMainWindow(), nullptr);
    EXPECT_FALSE(SdlInputSystem::Instance().CreateKeyboard());
    EXPECT_FALSE(SdlInputSystem::Instance().CreateMouse());

    MessageQueue queue;
    MainWindowDesc desc;
    desc.openGl = false;
    desc.clientWidth = 64;
    desc.clientHeight = 48;
    auto window = MainWindow::Create(
        queue, desc, [&queue](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
            return queue.DefaultProc(h, id, p1, p2);
        });
    ASSERT_TRUE(window);
    auto keyboard = SdlInputSystem::Instance().CreateKeyboard();
    auto mouse = SdlInputSystem::Instance().CreateMouse();
    ASSERT_TRUE(keyboard);
    ASSERT_TRUE(mouse);
    // The expectations below hold only without the focus, which some displays give to a new
    // window.
    if (SDL_GetKeyboardFocus() != nullptr) {
        GTEST_SKIP() << "the display gave the window the focus";
    }
    KeyboardSnapshot keys{};
    // A marker value: it is still 7 after the read, so the failed read wrote nothing there.
    keys[5] = 7;
    // The loss is told once, then the answer is kNotAcquired, the same rule as in the bare focus
    // logic.
    EXPECT_EQ(keyboard->Acquire(), InputResult::kInputLost);
    EXPECT_EQ(keyboard->Acquire(), InputResult::kNotAcquired);
    keyboard->Poll();
    EXPECT_NE(keyboard->Read(keys), InputResult::kOk);
    EXPECT_EQ(keys[5], 7);
    MouseSnapshot buttons;
    EXPECT_NE(mouse->Read(buttons), InputResult::kOk);
    // The devices may outlive the window.
    window.reset();
    EXPECT_NE(keyboard->Acquire(), InputResult::kOk);
}

TEST(KeyPressLatchTest, AScriptedKeyPressStaysUntilItIsAskedForOnce) {
    constexpr uint8_t kEnter = 0x1C;
    // Presses latched by an earlier test would otherwise answer the first query.
    ClearKeyPresses();
    ScriptedInput script;
    EXPECT_FALSE(KeyPressedSinceLastQuery(kEnter));
    // Held over three frames: one press.
    script.SetKey(kEnter, true);
    script.SetKey(kEnter, true);
    script.SetKey(kEnter, true);
    EXPECT_TRUE(KeyPressedSinceLastQuery(kEnter));
    // Asking uses the press up. The key is still held here, but holding it makes no new press.
    EXPECT_FALSE(KeyPressedSinceLastQuery(kEnter));
    // A tap between two queries, already released, still counts, and only for its key.
    script.SetKey(kEnter, false);
    script.SetKey(kEnter, true);
    script.SetKey(kEnter, false);
    // Asking for another key first shows that a query neither sees nor uses up the press of
    // kEnter.
    EXPECT_FALSE(KeyPressedSinceLastQuery(0x1D));
    EXPECT_TRUE(KeyPressedSinceLastQuery(kEnter));
}

TEST(KeyPressLatchTest, KeyDownEventsOfTheDisplayArePressesRepeatsAreNot) {
    ASSERT_TRUE(StartVideo());
    MessageQueue queue;
    MainWindowDesc desc;
    desc.openGl = false;
    desc.clientWidth = 64;
    desc.clientHeight = 48;
    auto window = MainWindow::Create(
        queue, desc, [&queue](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
            return queue.DefaultProc(h, id, p1, p2);
        });
    ASSERT_TRUE(window);
    // The keyboard device starts the watch on the events.
    auto keyboard = SdlInputSystem::Instance().CreateKeyboard();
    ASSERT_TRUE(keyboard);
    constexpr uint8_t kEnter = 0x1C;
    ClearKeyPresses();

    // Only the scancode is filled in, so the latch has to go by the physical key and not by the
    // character.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_RETURN;
    // The repeat is pushed first, while the latch is empty, so a press wrongly taken from it would
    // show in the next query.
    down.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    EXPECT_FALSE(KeyPressedSinceLastQuery(kEnter));
    down.key.repeat = 0;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    // No events were pumped: the watch notes the press during SDL_PushEvent itself.
    EXPECT_TRUE(KeyPressedSinceLastQuery(kEnter));
    EXPECT_FALSE(KeyPressedSinceLastQuery(kEnter));
    // The pushed events are still in SDL's queue, since a watch does not remove them. They are
    // flushed so that no later test receives them.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
}

}  // namespace
}  // namespace plat
