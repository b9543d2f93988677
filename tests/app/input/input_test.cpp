/*
 * Drives the global input object through scripted devices and checks what each frame leaves in the
 * button values, key tests, wheel, drag globals and cursor. A test sets settings or device
 * presence, calls Create where it needs devices, changes the script, then calls Update; one Update
 * is one frame, so changes must come before it. Pressed and released are edges between two
 * successive frames, which is why many tests run a table of frames in order. Input object, cursor,
 * settings and installed devices are process-wide, so the fixture resets them before and after
 * each test.
 */
#include "app/input/input.h"
#include "tests/app/input/input_object_reset.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/input/imm.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/ime/ime.h"
#include "platform/input/scripted_input.h"
#include "platform/window/system_pointer.h"

namespace {

constexpr int kKeyA = 30;

// The two button values of a frame, each with the previous frame's.
struct Buttons {
    // The order matters: Frame() and the expected values fill these by position, each value
    // followed by the same button's value one frame earlier.
    int32_t left, prevLeft, right, prevRight;
    friend bool operator==(const Buttons&, const Buttons&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the four
// values instead of raw bytes.
void PrintTo(const Buttons& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.prevLeft << ", " << b.right << ", " << b.prevRight << "}";
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the three video values, which it would otherwise overwrite.
        // Create is left to the tests, so that they can first remove a device or change a setting.
        ResetSettings();
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.SIZE_X = 1280;
        g_Settings.VIDEO.SIZE_Y = 1024;
        plat::SetInputSystem(&script_);
        plat::SetSystemPointer(&pointer_);
        plat::SetIme(&ime_);
        g_Input.ResetForTests();
        g_Cursor.Reset();
        // The lambdas read the fixture's fields when they are called, so a test can change the
        // activity or client size between two frames and the next Update sees it.
        GetInputHooks() = {[this] { return active_; },
                           [this](int32_t& w, int32_t& h) {
                               w = clientWidth_;
                               h = clientHeight_;
                           },
                           {}};
        // The pointer rests inside the screen unless a test moves it.
        pointer_.clientOrigin = {200, 100};
        // With the client origin at (200, 100) this is desktop position (210, 110). A position
        // past an edge would force both buttons up and spoil the button tests.
        PutPointerAtClient(10, 10);
    }
    // Runs before the fixture's members are destroyed, so the global device pointers are cleared
    // while the scripted devices still exist.
    void TearDown() override { ResetInputObjectAndDevices(); }

    // Takes client coordinates, but the scripted pointer stores desktop ones, hence the
    // conversion. Set clientOrigin first, since it is applied here and not later.
    void PutPointerAtClient(int32_t x, int32_t y) {
        pointer_.position = pointer_.ClientToScreen({x, y});
    }

    // Runs exactly one Update, so each call moves the previous-frame values on by one; calling it
    // twice to look at the same frame gives different results.
    Buttons Frame() {
        g_Input.Update();
        return {g_Input.m_nLButton, g_Input.m_nPrevLButton, g_Input.m_nRButton,
                g_Input.m_nPrevRButton};
    }

    // The fixture owns the devices; the platform layer is only given their addresses.
    plat::ScriptedInput script_;
    plat::ScriptedSystemPointer pointer_;
    plat::ScriptedIme ime_;
    bool active_ = true;
    int32_t clientWidth_ = 1280, clientHeight_ = 1024;
};

// ---- Keys ----

TEST_F(InputTest, AKeyHeldForThreeFramesIsPressedOnceAndReleasedOnce) {
    ASSERT_EQ(g_Input.Create(), 1);
    const struct {
        bool held;
        bool pressed, down, released;
    } frames[] = {
        {true, true, true, false},     // 1
        {true, false, true, false},    // 2
        {true, false, true, false},    // 3
        {false, false, false, true},   // 4
        {false, false, false, false},  // 5
    };
    int n = 1;
    for (const auto& f : frames) {
        script_.SetKey(kKeyA, f.held);
        g_Input.Update();
        EXPECT_EQ(IsKeyPressed(g_Input.m_pKeyboard, kKeyA), f.pressed) << "frame " << n;
        EXPECT_EQ(IsKeyDown(g_Input.m_pKeyboard, kKeyA), f.down) << "frame " << n;
        EXPECT_EQ(IsKeyReleased(g_Input.m_pKeyboard, kKeyA), f.released) << "frame " << n;
        // The neighbouring key is never set, so this catches a state written to or read from the
        // wrong index.
        EXPECT_FALSE(IsKeyDown(g_Input.m_pKeyboard, kKeyA + 1));
        ++n;
    }
}

TEST_F(InputTest, KeyCodesOutsideTheSnapshotAndAMissingRecordAreNeverDown) {
    g_Input.Create();
    // Every valid key is down, so a code wrapped into range would show up: 256 cut to its low byte
    // is 0 and -1 is 255, both held. Code 255 itself is the last valid one and must read as
    // pressed.
    script_.keys.fill(plat::kKeyDownBit);
    g_Input.Update();
    ASSERT_TRUE(IsKeyPressed(g_Input.m_pKeyboard, 255));
    for (int key : {-1, 256, 100000, INT32_MIN}) {
        EXPECT_FALSE(IsKeyDown(g_Input.m_pKeyboard, key)) << key;
        EXPECT_FALSE(IsKeyPressed(g_Input.m_pKeyboard, key)) << key;
        EXPECT_FALSE(IsKeyReleased(g_Input.m_pKeyboard, key)) << key;
    }
    EXPECT_FALSE(IsKeyDown(nullptr, kKeyA));
    EXPECT_FALSE(IsKeyPressed(nullptr, kKeyA));
    EXPECT_FALSE(IsKeyReleased(nullptr, kKeyA));
}

TEST_F(InputTest, WithoutAKeyboardEveryKeyTestIsFalseAndTheMouseStillWorks) {
    script_.keyboardPresent = false;
    EXPECT_EQ(g_Input.Create(), 1);
    ASSERT_NE(g_Input.m_pKeyboard, nullptr) << "the record exists without its device";
    script_.keys.fill(plat::kKeyDownBit);
    script_.SetButton(0, true);
    g_Input.Update();
    // Going from all down to all up would count as a release for every key if the snapshots were
    // filled, so the loop below covers that edge as well as the press.
    script_.keys.fill(0);
    g_Input.Update();
    for (int key = 0; key < plat::kKeyCount; ++key) {
        EXPECT_FALSE(IsKeyDown(g_Input.m_pKeyboard, key) ||
                     IsKeyPressed(g_Input.m_pKeyboard, key) ||
                     IsKeyReleased(g_Input.m_pKeyboard, key))
            << key;
    }
    EXPECT_EQ(g_Input.m_nLButton, kButtonHeld);
}

TEST_F(InputTest, WithoutAMouseTheKeyboardIsStillRead) {
    script_.mousePresent = false;
    EXPECT_EQ(g_Input.Create(), 1);
    script_.SetKey(kKeyA, true);
    g_Input.Update();
    EXPECT_TRUE(IsKeyPressed(g_Input.m_pKeyboard, kKeyA));
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
}

// The two devices behave differently without focus. The mouse values still step on, from pressed
// to held, with the last button state and no movement, while the keyboard snapshots stay frozen,
// so the key tests keep giving the answer of the last frame read.
TEST_F(InputTest, WhileTheWindowHasNoFocusNothingIsReadAndNothingChanges) {
    g_Input.Create();
    script_.SetKey(kKeyA, true);
    script_.SetButton(0, true);
    script_.Move(0, 0, 240);
    ASSERT_EQ(Frame(), (Buttons{kButtonPressed, kButtonUp, kButtonUp, kButtonUp}));
    ASSERT_EQ(g_Input.GetWheelDelta(), 240);

    script_.focused = false;
    script_.SetKey(kKeyA, false);
    script_.SetButton(0, false);
    // This movement happens while nothing is read; it is not lost but arrives with the first read
    // after the focus returns, as the 120 checked at the end.
    script_.Move(0, 0, 120);
    const int acquiresBefore = script_.acquireCalls;
    for (int frame = 0; frame < 3; ++frame) {
        // The left button stays down as last read: no release and no fresh click every other
        // frame, and no wheel movement repeated.
        g_Input.Update();
        EXPECT_EQ(g_Input.m_nLButton, kButtonHeld) << frame;
        EXPECT_EQ(g_Input.GetWheelDelta(), 0) << frame;
        // The keyboard is not polled at all: its snapshots are as they were.
        EXPECT_TRUE(IsKeyPressed(g_Input.m_pKeyboard, kKeyA)) << frame;
    }
    EXPECT_EQ(script_.keyboardReads, 1);
    EXPECT_EQ(script_.mouseReads, 1);
    // At most six attempts over three frames, an average of two a frame, so a failing acquire
    // cannot keep Update spinning.
    EXPECT_LE(script_.acquireCalls - acquiresBefore, 2 * 3) << "the re-acquire loop ends";

    script_.focused = true;
    g_Input.Update();
    EXPECT_EQ(script_.mouseReads, 2);
    EXPECT_EQ(script_.keyboardReads, 2);
    EXPECT_EQ(g_Input.m_nLButton, kButtonReleased);
    EXPECT_EQ(g_Input.GetWheelDelta(), 120);
    EXPECT_TRUE(IsKeyReleased(g_Input.m_pKeyboard, kKeyA));
}

TEST_F(InputTest, ClearKeyboardForgetsHeldKeysSoTheNextFrameSeesAFreshPress) {
    g_Input.Create();
    script_.SetKey(kKeyA, true);
    g_Input.Update();
    // The second frame turns the press into a hold, so the press seen after the clear can only
    // come from the clear.
    g_Input.Update();
    ASSERT_TRUE(IsKeyDown(g_Input.m_pKeyboard, kKeyA));
    g_Input.ClearKeyboard();
    EXPECT_FALSE(IsKeyDown(g_Input.m_pKeyboard, kKeyA));
    // Both snapshots are emptied; clearing just the current one would make the held key look
    // released.
    EXPECT_FALSE(IsKeyReleased(g_Input.m_pKeyboard, kKeyA));
    EXPECT_EQ(g_Input.m_pKeyboard->m_nCurrent, 0);
    EXPECT_EQ(g_Input.m_pKeyboard->m_nPrevious, 1);
    g_Input.Update();
    EXPECT_TRUE(IsKeyPressed(g_Input.m_pKeyboard, kKeyA));
}

// ---- Buttons ----

TEST_F(InputTest, LeftButtonGoesThroughPressedHeldReleasedUp) {
    g_Input.Create();
    const struct {
        bool down;
        Buttons expected;
    } frames[] = {
        {true, {kButtonPressed, kButtonUp, kButtonUp, kButtonUp}},
        {true, {kButtonHeld, kButtonPressed, kButtonUp, kButtonUp}},
        {false, {kButtonReleased, kButtonHeld, kButtonUp, kButtonUp}},
        {false, {kButtonUp, kButtonReleased, kButtonUp, kButtonUp}},
    };
    int n = 1;
    for (const auto& f : frames) {
        script_.SetButton(0, f.down);
        EXPECT_EQ(Frame(), f.expected) << "frame " << n++;
    }
}

TEST_F(InputTest, SwappedButtonsLetThePhysicalRightButtonDriveTheLeftValue) {
    g_Settings.USER.INV_MOUSE = 1;
    g_Input.Create();
    script_.SetButton(1, true);
    EXPECT_EQ(Frame(), (Buttons{kButtonPressed, kButtonUp, kButtonUp, kButtonUp}));
    // With the swap, the physical right button alone no longer starts a drag, so the pointer stays
    // visible.
    EXPECT_EQ(pointer_.hideCalls, 0);
    script_.SetButton(1, false);
    script_.SetButton(0, true);
    EXPECT_EQ(Frame(), (Buttons{kButtonReleased, kButtonPressed, kButtonPressed, kButtonUp}));
    EXPECT_EQ(pointer_.hideCalls, 1) << "the physical left button now pins the pointer";
}

TEST_F(InputTest, RightPressHidesThePointerOnceAndReleaseShowsItOnce) {
    g_Input.Create();
    const int32_t startCount = pointer_.displayCount;
    const struct {
        bool down;
        int32_t right;
        // Running totals, not per-frame counts: holding must not hide again, and the one show
        // comes in the release frame.
        int32_t hides, shows;
    } frames[] = {
        {true, kButtonPressed, 1, 0},   {true, kButtonHeld, 1, 0}, {true, kButtonHeld, 1, 0},
        {false, kButtonReleased, 1, 1}, {false, kButtonUp, 1, 1},
    };
    int n = 1;
    for (const auto& f : frames) {
        script_.SetButton(1, f.down);
        g_Input.Update();
        EXPECT_EQ(g_Input.m_nRButton, f.right) << "frame " << n;
        EXPECT_EQ(pointer_.hideCalls, f.hides) << "frame " << n;
        EXPECT_EQ(pointer_.showCalls, f.shows) << "frame " << n;
        ++n;
    }
    // Hides and shows must balance, or the display count would drift with each right click.
    EXPECT_EQ(pointer_.displayCount, startCount);
}

// ---- Right drag ----

TEST_F(InputTest, RightDragReportsThePointersMovementAndPinsItWhileActive) {
    g_Input.Create();
    // The drag is measured from the cursor position, so this is set before the frame: 107 - 100 =
    // 7 and 96 - 100 = -4. The pointer then goes back to client (100, 100), which is desktop (300,
    // 200).
    g_Cursor.m_nX = 100;
    g_Cursor.m_nY = 100;
    PutPointerAtClient(107, 96);
    script_.SetButton(1, true);
    g_Input.Update();
    EXPECT_EQ(g_nRightDragX, 7);
    EXPECT_EQ(g_nRightDragY, -4);
    EXPECT_EQ(pointer_.warps, (std::vector<plat::PointerPosition>{{300, 200}}))
        << "back at the cursor position, in desktop coordinates";
    EXPECT_EQ(g_Cursor.m_nX, 100);
    EXPECT_EQ(g_Cursor.m_nY, 100);

    // Inactive: the movement is still reported, the pointer is left where it is.
    active_ = false;
    // Still measured from the unmoved cursor at (100, 100): 90 - 100 = -10 and 110 - 100 = 10.
    PutPointerAtClient(90, 110);
    g_Input.Update();
    EXPECT_EQ(g_nRightDragX, -10);
    EXPECT_EQ(g_nRightDragY, 10);
    EXPECT_EQ(pointer_.warps.size(), 1u);
    EXPECT_EQ(g_Cursor.m_nX, 100);
}

// ---- Cursor position ----

TEST_F(InputTest, WindowModeScalesTheClientPositionToTheConfiguredScreen) {
    g_Input.Create();
    const struct {
        // Each axis is scaled by configured size over client size: 1280 / 640 = 2 turns 101 into
        // 202, and 1024 / 512 = 2 turns 51 into 102.
        int32_t clientWidth, clientHeight;
        int32_t x, y;
        int32_t expectedX, expectedY;
    } cases[] = {
        {640, 512, 101, 51, 202, 102},
        {1000, 800, 101, 101, 129, 129},  // 1.28 × 101 = 129.28
        {1280, 1024, 0, 1024, 0, 1024},   // both edges are inside
    };
    for (const auto& c : cases) {
        clientWidth_ = c.clientWidth;
        clientHeight_ = c.clientHeight;
        PutPointerAtClient(c.x, c.y);
        g_Input.Update();
        EXPECT_EQ(g_Cursor.m_nX, c.expectedX) << c.clientWidth << " wide, x " << c.x;
        EXPECT_EQ(g_Cursor.m_nY, c.expectedY) << c.clientHeight << " high, y " << c.y;
    }
}

TEST_F(InputTest, FullScreenTakesDesktopCoordinatesAsTheyAre) {
    g_Settings.VIDEO.FULLSCREEN = 1;
    // A client width that differs from the screen exposes wrong use of the window path: that would
    // give (321 - 200) × 2 = 242 for x instead of 321.
    clientWidth_ = 640;
    g_Input.Create();
    pointer_.position = {321, 123};
    g_Input.Update();
    EXPECT_EQ(g_Cursor.m_nX, 321);
    EXPECT_EQ(g_Cursor.m_nY, 123);
}

TEST_F(InputTest, APositionPastAnEdgeIsClampedAndResetsBothButtons) {
    g_Input.Create();
    const struct {
        int32_t x, y;
        int32_t expectedX, expectedY;
    } cases[] = {
        {-3, 10, 0, 10},
        {1300, 10, 1280, 10},
        {10, -1, 10, 0},
        {10, 1025, 10, 1024},
    };
    for (const auto& c : cases) {
        // Left held (would be 3) and right just released (would be 2).
        script_.SetButton(0, true);
        script_.SetButton(1, true);
        // The first frame is inside the screen so that both presses register before the edge is
        // crossed.
        PutPointerAtClient(640, 512);
        g_Input.Update();
        script_.SetButton(1, false);
        // Placed anew after the right press, which pins the pointer to the cursor. The right
        // button is up by now, so the cursor follows the pointer again.
        PutPointerAtClient(c.x, c.y);
        g_Input.Update();
        EXPECT_EQ(g_Cursor.m_nX, c.expectedX) << c.x << ", " << c.y;
        EXPECT_EQ(g_Cursor.m_nY, c.expectedY) << c.x << ", " << c.y;
        EXPECT_EQ(g_Input.m_nLButton, kButtonUp) << c.x << ", " << c.y;
        EXPECT_EQ(g_Input.m_nRButton, kButtonUp) << c.x << ", " << c.y;
    }
}

TEST_F(InputTest, AMinimisedWindowPutsTheCursorOnTheZeroEdge) {
    g_Input.Create();
    // A zero client size leaves no usable scale factor. The expected result is position 0 on both
    // axes, with the left press dropped as it is past an edge.
    clientWidth_ = 0;
    clientHeight_ = 0;
    script_.SetButton(0, true);
    PutPointerAtClient(50, 60);
    g_Input.Update();
    EXPECT_EQ(g_Cursor.m_nX, 0);
    EXPECT_EQ(g_Cursor.m_nY, 0);
    EXPECT_EQ(g_Input.m_nLButton, kButtonUp);
}

// ---- Wheel, creation, text buffer ----

TEST_F(InputTest, WheelDeltaIsTheCurrentSnapshotsMovement) {
    g_Input.Create();
    EXPECT_EQ(g_Input.GetWheelDelta(), 0);
    script_.Move(5, 6, -240);
    g_Input.Update();
    EXPECT_EQ(g_Input.GetWheelDelta(), -240);
    // With no new movement the next read gives 0, so one turn of the wheel is not counted twice.
    g_Input.Update();
    EXPECT_EQ(g_Input.GetWheelDelta(), 0);
}

TEST_F(InputTest, CreateSetsTheSensitivityAndLoadsTheInputMethodHolderWhenThereIsOne) {
    g_Settings.USER.MOUSE_SENSITIVITY = 7;
    EXPECT_EQ(g_Input.Create(), 1);
    // The setting is converted, not copied: 7 becomes 3.
    EXPECT_EQ(g_nInputSensitivity, 3);
    EXPECT_TRUE(g_IMM.IsLoaded());

    g_Input.ResetForTests();
    // A missing input method is no failure: Create still returns 1 and just leaves the holder
    // unloaded.
    ime_.available = false;
    EXPECT_EQ(g_Input.Create(), 1);
    EXPECT_FALSE(g_IMM.IsLoaded());
}

TEST_F(InputTest, TextBufferResetEmptiesItAndCancelsItsWindowsComposition) {
    STextIME& text = g_Input.m_TextIME;
    text.m_szText[0] = 'h';
    // Marks at both ends of the text show that the whole buffer is cleared, not only its first
    // character.
    text.m_szText[1023] = 'z';
    text.m_nCount[0] = 1;
    text.m_nCount[2] = 3;
    text.m_nLimit = 5;
    text.m_pBuffer = std::make_unique<char[]>(16);
    text.Reset();
    EXPECT_EQ(text.m_szText[0], '\0');
    EXPECT_EQ(text.m_szText[1023], '\0');
    EXPECT_EQ(text.m_nCount[0], 0);
    EXPECT_EQ(text.m_nCount[2], 0);
    // The limit returns to its default of 20, not to zero like the counts.
    EXPECT_EQ(text.m_nLimit, 20);
    EXPECT_EQ(text.m_pBuffer, nullptr);
    EXPECT_TRUE(ime_.cancelled.empty()) << "no window, nothing to cancel";

    text.m_hWnd = plat::WindowHandle{42};
    text.Reset();
    // Exactly one entry: the earlier reset, made without a window, added none.
    EXPECT_EQ(ime_.cancelled, (std::vector<plat::WindowHandle>{plat::WindowHandle{42}}));
}

}  // namespace
