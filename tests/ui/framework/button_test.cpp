/*
 * Drives one button frame by frame with made-up mouse states and checks its return value, its
 * press state, the sounds it starts and what it draws. The fixture puts a fake clock, an in-memory
 * WAV and a recording sound device under the real sound manager, so a click can be heard without
 * hardware. Frame() feeds one mouse state through Update and adds the plays it caused to m_plays,
 * while DrawnState() draws once and reads the state back from the texture coordinates. Tests that
 * change the mode call Make() again before going on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "platform/audio/recording_sound_device.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/wav_writer.h"
#include "ui/framework/window/button.h"

namespace ui_test {
namespace {

// A button at (100, 50) + (10, 20), hit box 40 x 20, drawn 48 x 24 from a texture whose states
// are told apart by their rectangles; the button sound preloaded under id 30.
class ButtonTest : public UiTest {
protected:
    // The hooks, the device factory and the file opener go in before Init and Load, so both run
    // against the fakes instead of a real device and real files.
    void SetUp() override {
        UiTest::SetUp();
        plat::SetClock(&clock_);
        clock_.SetMilliseconds(1000);
        // The camera is far from the origin, so only a sound at range 1000 is heard.
        GetSoundHooks() = velmor::test::StillSoundWorld({500.0f, 0.0f, 0.0f});
        // The factory hands out the fixture's own device, so the log read in Frame() is the one
        // the manager writes to.
        SetSoundDeviceFactory([this] { return m_sound; });
        // The path is ignored: whatever name is asked for opens as the same tiny mono 16-bit WAV,
        // so no sound file has to exist on disk.
        SetSoundFileOpener([](const std::string&) -> std::unique_ptr<ISoundFile> {
            return std::make_unique<velmor::test::MemoryWavFile>(
                velmor::test::WriteWav(1, 22050, 16, velmor::test::PatternBytes(40)));
        });
        ASSERT_TRUE(g_SoundManager.Init());
        ASSERT_NE(g_SoundManager.GetIdPool().Load("ui_button001.wav", SoundId(kSoundIdButton, 0),
                                                  16, true),
                  nullptr);
        Make(kButtonPushStates);
    }
    // The button is a member and outlives this function, so its textures are released by hand
    // before the base class tears down. The sound manager goes before the factory, opener and
    // hooks it was set up with.
    void TearDown() override {
        m_button.ReleaseTextures();
        g_SoundManager.Release();
        SetSoundFileOpener(nullptr);
        SetSoundDeviceFactory(nullptr);
        ResetSoundHooks();
        UiTest::TearDown();
    }

    // Rebuilds the button in another mode at the same place. State i starts at u = 0.1 x i, so
    // state 3 starts at 0.3 and DrawnState() can turn the coordinate back into the number. m_plays
    // is not touched; tests that count per mode clear it themselves.
    void Make(int32_t mode) {
        BUTTON_STATE_RECT rects[CButton::kStateCount];
        for (int i = 0; i < CButton::kStateCount; ++i) {
            rects[i] = {0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i) + 0.05f, 0.5f,
                        0.75f};
        }
        m_button.CreateFromUVHit(100, 50, 10, 20, 48, 24, 40, 20, nullptr, "button.tga", mode,
                                 rects);
    }

    // One frame: the mouse inside (at 120, 80) or outside, the left state and the one before.
    int Frame(bool inside, int32_t left, int32_t previous) {
        // The hit box runs from 100 + 10 = 110 to 150 across and from 50 + 20 = 70 to 90 down, so
        // (120, 80) is inside and x = 300 is well to the right of it.
        MouseFrame(inside ? 120 : 300, 80, left, previous);
        const int clicked = m_button.Update(100, 50);
        // Each sound is counted once.
        const std::vector<std::string> log = m_sound->Log();
        // A play is a log line ending in " play". The length is tested first because size() - 5
        // would wrap around on a shorter line and compare() would throw.
        m_plays += static_cast<int>(std::count_if(log.begin(), log.end(), [](const auto& line) {
            return line.size() >= 5 && line.compare(line.size() - 5, 5, " play") == 0;
        }));
        // Clearing here keeps this frame's plays from being counted again by the next call.
        m_sound->ClearLog();
        return clicked;
    }

    // The drawn state, read from the texture rectangle of the one draw.
    int DrawnState() {
        // Mark() makes Draws() start at this point. The button must have no caption or tooltip
        // showing, since exactly one draw is expected. Drawing also moves a blinking button's
        // timer on, so calling this twice is not the same as calling it once.
        Mark();
        m_button.Draw();
        const std::vector<RecordedDraw> draws = Draws();
        if (draws.size() != 1) {
            // A fatal gtest assertion needs a void function, so the failure is recorded by hand
            // and -1, which matches no state, is returned.
            ADD_FAILURE() << draws.size() << " draws";
            return -1;
        }
        // Rounded rather than cut off, because 0.1f times the state times 10 may land just beside
        // the whole number.
        return static_cast<int>(std::lround(draws[0].TexCoord(0).x * 10.0f));
    }

    plat::FakeClock clock_;
    // Shared with the sound manager through the factory, so the log stays readable for as long as
    // the fixture lives.
    std::shared_ptr<plat::RecordingSoundDevice> m_sound =
        std::make_shared<plat::RecordingSoundDevice>();
    CButton m_button;
    int m_plays = 0;
};

// Follows the press state through a drag: 1 while held inside, 2 while held with the pointer
// outside, 0 once let go. Only a release inside that follows a press on the button counts as a
// click, and the three push modes must agree on this.
TEST_F(ButtonTest, APushButtonClicksWhenReleasedInsideEvenAfterLeavingWhileHeld) {
    for (const int32_t mode : {kButtonPush, kButtonPushStates, kButtonPushStrip}) {
        SCOPED_TRACE(mode);
        Make(mode);
        m_plays = 0;
        EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 0);
        EXPECT_EQ(Frame(false, kButtonHeld, kButtonPressed), 0);
        EXPECT_EQ(m_button.m_nPressState, 2);
        EXPECT_EQ(Frame(false, kButtonHeld, kButtonHeld), 0);
        EXPECT_EQ(Frame(true, kButtonHeld, kButtonHeld), 0);
        EXPECT_EQ(m_button.m_nPressState, 1);
        EXPECT_EQ(Frame(true, kButtonReleased, kButtonHeld), 1);
        EXPECT_EQ(Frame(true, kButtonUp, kButtonReleased), 0);
        EXPECT_EQ(m_plays, 1);

        // Released outside: no click, and coming back afterwards gives none either.
        EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 0);
        EXPECT_EQ(Frame(false, kButtonHeld, kButtonPressed), 0);
        EXPECT_EQ(Frame(false, kButtonReleased, kButtonHeld), 0);
        EXPECT_EQ(m_button.m_nPressState, 0);
        EXPECT_EQ(Frame(true, kButtonUp, kButtonReleased), 0);
        // A release with no press before it on this button must not click, even with the pointer
        // inside. The play count therefore stays at the 1 from the first half.
        EXPECT_EQ(Frame(true, kButtonReleased, kButtonUp), 0);
        EXPECT_EQ(m_plays, 1);
    }
}

TEST_F(ButtonTest, TheClickSoundIsTheInterfaceButtonSoundAndCanBeOff) {
    Frame(true, kButtonPressed, kButtonUp);
    Frame(true, kButtonReleased, kButtonPressed);
    EXPECT_EQ(m_plays, 1);  // heard at range 1000 although the camera is far away
    // A buffer without the 3D control flag has no position in the world, so distance from the
    // camera cannot turn it down.
    EXPECT_EQ(m_sound->Buffer(m_sound->CreatedBufferCount()).desc.flags & plat::kSoundCtrl3D, 0u);

    // The switch silences the button but leaves the click itself alone: the release still returns
    // 1 while the play count stays where it was.
    m_button.m_bClickSound = 0;
    Frame(true, kButtonPressed, kButtonUp);
    EXPECT_EQ(Frame(true, kButtonReleased, kButtonPressed), 1);
    EXPECT_EQ(m_plays, 1);
}

// Fire-on-press answers in the frame of the press and stays quiet for the hold and the release. A
// toggle answers 1 when it goes on and 0 when it goes off, so a caller who needs to notice the
// switch-off has to read m_nPressState.
TEST_F(ButtonTest, FireOnPressAndToggleModes) {
    Make(kButtonFireOnPress);
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 1);
    EXPECT_EQ(Frame(true, kButtonHeld, kButtonPressed), 0);
    EXPECT_EQ(Frame(true, kButtonReleased, kButtonHeld), 0);
    EXPECT_EQ(Frame(false, kButtonPressed, kButtonUp), 0);
    EXPECT_EQ(m_plays, 1);

    Make(kButtonToggle);
    // A toggle keeps its on or off in the press state, so it is cleared here rather than trusting
    // what the previous mode left behind.
    m_button.m_nPressState = 0;
    m_plays = 0;
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 1);  // on, with the sound
    EXPECT_EQ(m_button.m_nPressState, 1);
    EXPECT_EQ(Frame(true, kButtonReleased, kButtonPressed), 0);
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 0);  // off, silent
    EXPECT_EQ(m_button.m_nPressState, 0);
    // The state before must be kButtonUp for the press to count. Here it is kButtonReleased, so
    // the toggle neither turns on nor plays.
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonReleased), 0);  // not a fresh press
    EXPECT_EQ(m_plays, 1);
}

TEST_F(ButtonTest, AutoRepeatFiresOnThePressAndEvery100Milliseconds) {
    Make(kButtonRepeat);
    struct Step {
        uint32_t ms;
        bool inside;
        int32_t left, previous;
        int want;
    };
    // The 100 ms run from the last firing, not from a fixed grid. After 1100 the next frame comes
    // late, at 1250, and fires; 1300 is then just 50 ms on and does not. At 1350 the 100 ms are
    // up, but the button is released in that frame, so nothing fires.
    const Step steps[] = {
        {1000, true, kButtonPressed, kButtonUp, 1},
        {1050, true, kButtonHeld, kButtonPressed, 0},
        {1099, true, kButtonHeld, kButtonHeld, 0},
        {1100, true, kButtonHeld, kButtonHeld, 1},
        {1250, true, kButtonHeld, kButtonHeld, 1},
        {1300, true, kButtonHeld, kButtonHeld, 0},
        {1350, true, kButtonReleased, kButtonHeld, 0},
        {1500, true, kButtonUp, kButtonReleased, 0},
        // Pressed again, then the pointer leaves: the repeat stops and does not come back.
        {2000, true, kButtonPressed, kButtonUp, 1},
        {2100, false, kButtonHeld, kButtonHeld, 0},
        {2200, true, kButtonHeld, kButtonHeld, 0},
    };
    int fired = 0;
    for (const Step& s : steps) {
        clock_.SetMilliseconds(s.ms);
        const int result = Frame(s.inside, s.left, s.previous);
        EXPECT_EQ(result, s.want) << s.ms;
        fired += result;
    }
    // Each firing plays one sound, so the plays must match the four firings at 1000, 1100, 1250
    // and 2000.
    EXPECT_EQ(m_plays, fired);
}

// While alpha is below 1 the button follows the hover but ignores presses. At 0.4 an update it
// goes 0.4, 0.8, then full; the fade is advanced before the mouse is looked at, so the third
// update already takes the press.
TEST_F(ButtonTest, NoInputDuringTheFadeOrWhileDisabled) {
    m_button.m_fAlpha = 0.0f;
    g_fFrameElapsedTime = 0.05f;  // +0.4 an update
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 0);
    EXPECT_EQ(m_button.m_bHover, 1);
    EXPECT_EQ(m_button.m_nPressState, 0);
    EXPECT_EQ(Frame(true, kButtonReleased, kButtonPressed), 0);
    EXPECT_FLOAT_EQ(m_button.m_fAlpha, 0.8f);
    EXPECT_EQ(Frame(true, kButtonPressed, kButtonUp), 0);  // alpha reaches 1 in this update
    EXPECT_EQ(m_button.m_nPressState, 1);

    // Disabling in the middle of a press drops it: the release gives no click and no sound, and
    // the press state goes back to 0.
    m_button.m_bEnabled = 0;
    EXPECT_EQ(Frame(true, kButtonReleased, kButtonPressed), 0);
    EXPECT_EQ(m_button.m_nPressState, 0);
    EXPECT_EQ(m_plays, 0);
}

TEST_F(ButtonTest, TheDrawnStateFollowsModeEnabledPressSelectionAndHover) {
    struct Case {
        const char* what;
        int32_t mode;
        bool enabled, selected, pressed, hover, showHover;
        int state;
    };
    // The rows pin the order of precedence: disabled beats pressed, pressed beats selected, and
    // hover comes after them. The disabled look is state 4 in mode 1 and state 3 in mode 4, while
    // mode 0 falls back to the normal look for both disabled and selected.
    const Case cases[] = {
        {"disabled, mode 1", kButtonPushStates, false, true, true, true, true, 4},
        {"disabled, mode 4", kButtonPushStrip, false, false, false, true, true, 3},
        {"disabled, mode 0", kButtonPush, false, false, false, false, true, 0},
        {"pressed", kButtonPushStates, true, true, true, true, true, 2},
        {"selected, mode 1", kButtonPushStates, true, true, false, true, true, 3},
        {"selected, mode 0", kButtonPush, true, true, false, false, true, 0},
        {"hover", kButtonPush, true, false, false, true, true, 1},
        {"hover not shown", kButtonPush, true, false, false, true, false, 0},
        {"normal", kButtonPushStates, true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        // The mode needs a fresh button, and all five flags are then written for each row so that
        // nothing carries over from the row before.
        Make(c.mode);
        m_button.m_bEnabled = c.enabled ? 1 : 0;
        m_button.m_bSelected = c.selected ? 1 : 0;
        m_button.m_nPressState = c.pressed ? 1 : 0;
        m_button.m_bHover = c.hover ? 1 : 0;
        m_button.m_bShowHover = c.showHover ? 1 : 0;
        EXPECT_EQ(DrawnState(), c.state) << c.what;
    }
}

TEST_F(ButtonTest, TheImageFadesAndDimsWhileDisabled) {
    m_button.m_fAlpha = 0.5f;
    m_button.m_fDisabledAlpha = 0.5f;
    m_button.m_bEnabled = 0;
    Mark();
    m_button.Draw();
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Diffuse(0), 0x40FFFFFFu);  // 0.25 x 255 rounds to 64
    // The image uses the drawn size, not the hit box: 110 - 0.5 = 109.5 on the left, 109.5 + 48 =
    // 157.5 on the right and 69.5 + 24 = 93.5 at the bottom.
    EXPECT_FLOAT_EQ(draws[0].Position(0).x, 109.5f);
    EXPECT_FLOAT_EQ(draws[0].Position(2).x, 157.5f);
    EXPECT_FLOAT_EQ(draws[0].Position(2).y, 93.5f);
}

TEST_F(ButtonTest, BlinkingAlternatesTwoStatesEachPeriod) {
    m_button.m_bBlinking = 1;
    m_button.m_fBlinkPeriod = 0.5f;
    m_button.m_nBlinkStateA = 1;
    m_button.m_nBlinkStateB = 3;
    m_button.m_nBlinkState = 1;
    m_button.m_nPressState = 1;  // blinking comes before the pressed look
    g_fFrameElapsedTime = 0.3f;
    std::vector<int> states;
    for (int i = 0; i < 5; ++i) {
        states.push_back(DrawnState());
    }
    // The draw adds its 0.3 s before choosing the state, and time past the period is kept. The
    // running totals 0.3, 0.6, 0.9, 1.2 and 1.5 lie in periods 0, 1, 1, 2 and 3, and odd periods
    // show state 3. A timer set back to zero at each switch would end on 1 instead.
    EXPECT_EQ(states, (std::vector<int>{1, 3, 3, 1, 3}));
}

TEST_F(ButtonTest, TheCaptionIsCentredInTheHitBoxInItsStyle) {
    m_button.SetCaption("Ok", 1);
    EXPECT_GT(m_button.m_nCaptionWidth, 0);
    // Odd sizes make the integer halving visible: 41 / 2 is 20 and 21 / 2 is 10.
    m_button.m_nHitWidth = 41;
    m_button.m_nHitHeight = 21;
    m_button.m_nCaptionDX = 3;
    CButtonTextSetting& styles = CButtonTextSetting::GetInstance();
    // Two styles and one kind. The kind's row holds a style index per button state: 0 for normal,
    // 1 for hover, and 7 in the last column, which is past the end of the styles.
    styles.m_Styles = {{0xFF112233, 0xFF445566, 1, 2}, {0xFF778899, 0xFF000000, 0, 4}};
    styles.m_Kinds = {{0, 1, 1, 1, 7}};

    struct Case {
        int32_t kind;
        bool hover;
        ButtonTextStyle style;
    };
    for (const Case& c : {Case{0, false, styles.m_Styles[0]}, Case{0, true, styles.m_Styles[1]},
                          Case{1, false, CButtonTextSetting::DefaultStyle()},
                          Case{-1, false, CButtonTextSetting::DefaultStyle()}}) {
        // Kinds 1 and -1 lie outside the single row, so both must fall back to the default style.
        m_button.m_nTextStyleKind = c.kind;
        m_button.m_bHover = c.hover ? 1 : 0;
        Mark();
        m_button.Draw();
        const std::vector<std::string> drawn = TextLines();
        Mark();
        // 110 + 41 / 2 + 3, 70 + 21 / 2
        Rd().DrawTextInStyleW(133, 80, u"Ok", c.style);
        EXPECT_EQ(drawn, TextLines()) << c.kind;
        // Two empty lists would compare equal, so this makes sure a caption was really drawn.
        EXPECT_FALSE(drawn.empty());
    }
    // A style index outside the styles: the default.
    m_button.m_nTextStyleKind = 0;
    // Disabled in this mode is state 4, which picks the 7 from the kind's row.
    m_button.m_bEnabled = 0;
    Mark();
    m_button.Draw();
    const std::vector<std::string> drawn = TextLines();
    Mark();
    Rd().DrawTextInStyleW(133, 80, u"Ok", CButtonTextSetting::DefaultStyle());
    EXPECT_EQ(drawn, TextLines());
}

TEST_F(ButtonTest, TheTooltipBoxStaysOnScreenAboveThePointer) {
    // The box is drawn from the frame images, so they have to be loaded before the tooltip can
    // show.
    ASSERT_EQ(LoadFrameImages(), 1);
    m_button.SetTooltip("tip");  // 21 px
    MouseFrame(115, 80, kButtonUp, kButtonUp);
    m_button.Update(100, 50);
    Mark();
    m_button.Draw();
    // The button, then the nine-slice box.
    const NineSlice box = NineSliceAt(1);
    EXPECT_EQ(box.left, 94.0f);              // 115 - 21
    EXPECT_EQ(box.top, 62.0f);               // 80 - 18
    EXPECT_EQ(box.right - box.left, 30.0f);  // 21 + 3 + 6
    EXPECT_EQ(box.bottom - box.top, 19.0f);
    EXPECT_EQ(TextLines(), (std::vector<std::string>{Line("default", 99, 69, 0xFFFFFFFF, "tip")}));

    // Near the left edge the box starts at 0.
    m_button.m_nXOffset = -100;
    MouseFrame(5, 80, kButtonUp, kButtonUp);
    m_button.Update(100, 50);
    Mark();
    m_button.Draw();
    EXPECT_EQ(NineSliceAt(1).left, 0.0f);
}

TEST_F(ButtonTest, ADesignButtonIsANineSliceOfItsStatesColumn) {
    CButton design;
    // The arguments are height, left, top and width, as the corners below show: 20 + 116 = 136 and
    // 40 + 30 = 70.
    design.CreateDesign(30, 20, 40, 116, "Go", 1);
    design.m_bHover = 1;
    Mark();
    design.Draw();
    const NineSlice s = NineSliceAt();
    EXPECT_EQ(s.left, 20.0f);
    EXPECT_EQ(s.top, 40.0f);
    EXPECT_EQ(s.right, 136.0f);
    EXPECT_EQ(s.bottom, 70.0f);
    // Each state owns a quarter of the texture's width, so hover, state 1, spans 0.25 to 0.5. The
    // side slices take 0.05 of u, and the top and bottom slices 0.2 of v.
    const float u[4] = {0.25f, 0.3f, 0.45f, 0.5f};
    const float v[4] = {0.0f, 0.2f, 0.8f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s.u[i], u[i]) << i;
        EXPECT_FLOAT_EQ(s.v[i], v[i]) << i;
    }
    EXPECT_EQ(TextLines().size(), 5u);  // the default style outlines the caption

    // Without its texture nothing at all is drawn, not even the caption.
    CButton missing;
    missing.CreateDesign(30, 20, 40, 116, "Go", 9);
    Mark();
    missing.Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace ui_test
