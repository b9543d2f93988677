// The input object over the real devices, fed with SDL's events between frames: clicks and key
// taps shorter than a frame are read, each once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/ime/ime.h"
#include "platform/input/key_press_latch.h"
#include "platform/window/system_pointer.h"
#include "tests/app/input/input_object_reset.h"
#include "tests/platform/input/sdl_input_rig.h"

namespace {

constexpr uint8_t kKeyCodeA = 30;

class QuickClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig_.Ready()) << "no main window on the display";
        ResetSettings();
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.SIZE_X = 1280;
        g_Settings.VIDEO.SIZE_Y = 1024;
        plat::SetInputSystem(&rig_.System());
        plat::SetSystemPointer(&pointer_);
        plat::SetIme(&ime_);
        g_Input.ResetForTests();
        g_Cursor.Reset();
        pointer_.position = {10, 10};  // inside the screen: no edge resets the buttons
        ASSERT_EQ(g_Input.Create(), 1);
    }
    void TearDown() override { ResetInputObjectAndDevices(); }

    // The left button of the mouse snapshot just read: 'D' down, 'U' up.
    static char LeftSnapshot() {
        return (g_Input.m_pMouse->Current().buttons[0] & plat::kKeyDownBit) != 0 ? 'D' : 'U';
    }

    velmor::test::SdlInputRig rig_;
    plat::ScriptedSystemPointer pointer_;
    plat::ScriptedIme ime_;
};

TEST_F(QuickClickTest, EveryClickBetweenFramesIsReadOnceAsAPressAndARelease) {
    // Each string is the left button's events before one frame ('d' down, 'u' up); each frame
    // gives the snapshot's left button and the left value (0 up, 1 pressed, 2 released, 3 held).
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::string snapshots;
        std::vector<int32_t> values;
        bool otherThread = false;
    };
    const Case cases[] = {
        {"a click within one frame", {"du", "", ""}, "DUU", {1, 2, 0}},
        {"pressed in one frame, released in the next", {"d", "u", ""}, "DUU", {1, 2, 0}},
        {"held over several frames", {"d", "", "", "u", ""}, "DDDUU", {1, 3, 3, 2, 0}},
        {"a double click within one frame",
         {"dudu", "", "", "", "", ""},
         "DUUDUU",
         {1, 2, 0, 1, 2, 0}},
        {"a double click across frames", {"d", "ud", "u", "", ""}, "DUUDU", {1, 2, 0, 1, 2}},
        {"two clicks, one in each frame", {"du", "du", "", "", ""}, "DUUDU", {1, 2, 0, 1, 2}},
        {"a held button released and pressed again",
         {"d", "", "ud", "", "", "", "u"},
         "DDUUDDU",
         {1, 3, 2, 0, 1, 3, 2}},
        {"a press that follows a release frame waits one frame",
         {"d", "u", "d", ""},
         "DUUD",
         {1, 2, 0, 1}},
        {"three clicks within one frame keep two",
         {"dududu", "", "", "", "", ""},
         "DUUDUU",
         {1, 2, 0, 1, 2, 0}},
        {"a burst that ends down keeps it down",
         {"dudud", "", "", "", "", "u", ""},
         "DUUDDUU",
         {1, 2, 0, 1, 3, 2, 0}},
        {"a click from another thread", {"du", ""}, "DU", {1, 2}, true},
        {"a repeated down changes nothing", {"dd", "", "uu", ""}, "DDUU", {1, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Input.ResetForTests();
        ASSERT_EQ(g_Input.Create(), 1);
        std::string snapshots;
        std::vector<int32_t> values;
        for (const std::string& events : c.events) {
            if (c.otherThread) {
                std::thread([&] { rig_.Left(events); }).join();
            } else {
                rig_.Left(events);
            }
            g_Input.Update();
            snapshots += LeftSnapshot();
            values.push_back(g_Input.m_nLButton);
        }
        EXPECT_EQ(snapshots, c.snapshots);
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(QuickClickTest, AQuickRightClickHidesThePointerOnceAndShowsItOnce) {
    const int32_t startCount = pointer_.displayCount;
    rig_.Changes(SDL_BUTTON_RIGHT, "du");
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nRButton, kButtonPressed);
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nRButton, kButtonReleased);
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nRButton, kButtonUp);
    EXPECT_EQ(pointer_.hideCalls, 1);
    EXPECT_EQ(pointer_.showCalls, 1);
    EXPECT_EQ(pointer_.displayCount, startCount);
}

TEST_F(QuickClickTest, ButtonsOfOtherWindowsAndButtonsTheGameHasNoPlaceForAreNotRead) {
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr);
    const Uint32 otherId = SDL_GetWindowID(other);
    rig_.ButtonOn(otherId, SDL_BUTTON_LEFT, true);
    rig_.Changes(8, "d");  // beyond the side buttons
    g_Input.Update();
    EXPECT_EQ(g_Input.m_pMouse->Current().buttons, (std::array<uint8_t, 8>{}));
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
    // The side buttons have their places.
    rig_.Changes(SDL_BUTTON_X2, "du");
    g_Input.Update();
    EXPECT_EQ(g_Input.m_pMouse->Current().buttons[4], plat::kKeyDownBit);
    g_Input.Update();

    // A button pressed in the window and let go over another window, or outside every window,
    // is up: it does not stay held.
    for (const Uint32 releasedOn : {otherId, Uint32{0}}) {
        SCOPED_TRACE(releasedOn);
        rig_.Left("d");
        g_Input.Update();
        ASSERT_EQ(g_Input.m_nLButton, kButtonPressed);
        rig_.ButtonOn(releasedOn, SDL_BUTTON_LEFT, false);
        g_Input.Update();
        EXPECT_EQ(g_Input.m_nLButton, kButtonReleased);
        g_Input.Update();
        EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
    }
    SDL_DestroyWindow(other);
}

TEST_F(QuickClickTest, AClickMadeWhileTheWindowWasInTheBackgroundIsNotReplayed) {
    rig_.Left("d");
    g_Input.Update();
    ASSERT_EQ(g_Input.m_nLButton, kButtonPressed);

    rig_.focused = false;
    rig_.Left("udu");
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nLButton, kButtonHeld) << "nothing read without the focus";

    // Taken again: the buttons start from the display's state, in which none is down.
    rig_.focused = true;
    g_Input.Update();
    EXPECT_EQ(LeftSnapshot(), 'U');
    EXPECT_EQ(g_Input.m_nLButton, kButtonReleased);
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
    g_Input.Update();
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
}

TEST_F(QuickClickTest, AKeyTappedBetweenFramesIsPressedOnceAndReleasedOnce) {
    plat::ClearKeyPresses();
    const struct {
        const char* what;
        bool down, up;  // the key's events before the frame
        bool pressed, isDown, released;
    } frames[] = {
        {"tapped", true, true, true, true, false},
        {"the tap's release", false, false, false, false, true},
        {"nothing", false, false, false, false, false},
        {"pressed", true, false, true, true, false},
        {"held", false, false, false, true, false},
        {"released", false, true, false, false, true},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        if (f.down) {
            rig_.Key(SDL_SCANCODE_A, true);
            // A held key repeats; the repeats are no new presses.
            rig_.Key(SDL_SCANCODE_A, true, true);
        }
        if (f.up) {
            rig_.Key(SDL_SCANCODE_A, false);
        }
        g_Input.Update();
        EXPECT_EQ(IsKeyPressed(g_Input.m_pKeyboard, kKeyCodeA), f.pressed);
        EXPECT_EQ(IsKeyDown(g_Input.m_pKeyboard, kKeyCodeA), f.isDown);
        EXPECT_EQ(IsKeyReleased(g_Input.m_pKeyboard, kKeyCodeA), f.released);
        EXPECT_FALSE(IsKeyDown(g_Input.m_pKeyboard, kKeyCodeA + 1));
    }
    // The asynchronous key query keeps its own mark of the tap.
    EXPECT_TRUE(plat::KeyPressedSinceLastQuery(kKeyCodeA));
}

}  // namespace
