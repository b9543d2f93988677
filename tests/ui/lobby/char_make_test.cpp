// The character creation screen: its layout at every screen size, the choices and what they do
// to the preview, the preview camera and the keys, the background scene and the drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/frame_time.h"
#include "platform/ime/ime.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "tests/ui/framework/ui_sound.h"
#include "tests/ui/lobby/char_make_fixture.h"

namespace lobby_test {
namespace {

using plat::gfx::RenderState;

// Compares whole names, letter case and folder included.
int CountNamed(const std::vector<Quad>& quads, const std::string& name) {
    return static_cast<int>(
        std::count_if(quads.begin(), quads.end(), [&](const Quad& q) { return q.name == name; }));
}

// Returns the first match, or null when there is none. The pointer leads into the caller's vector,
// so the list must be held in a variable that outlives it and must not be changed meanwhile.
const Quad* FindNamed(const std::vector<Quad>& quads, const std::string& name) {
    const auto it =
        std::find_if(quads.begin(), quads.end(), [&](const Quad& q) { return q.name == name; });
    return it != quads.end() ? &*it : nullptr;
}

// Cuts each UTF-16 unit down to one char, which is good enough for the plain ASCII message texts
// used here.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// ---- Layout ----

TEST(CharMakeAnchorsTest, EachLayoutHasItsAnchorsAndAnUnlistedOneTakesTheFirst) {
    // layout, X0 = X1, Y0, Y1, X2, Y3, X4
    for (const auto& [layout, x0, y0, y1, x2, y3, x4] :
         {std::tuple{1, 4.f, 20.f, 296.f, 732.f, 557.f, 775.f},
          std::tuple{2, 5.f, 134.f, 410.f, 986.f, 762.f, 1026.f},
          std::tuple{6, 8.f, 1.f, 254.f, 984.f, 509.f, 1029.f},
          std::tuple{11, 235.f, 151.f, 428.f, 1400.f, 777.f, 1630.f},
          std::tuple{13, 48.f, 135.f, 411.f, 1268.f, 739.f, 1339.f},
          std::tuple{0, 4.f, 20.f, 296.f, 732.f, 557.f, 775.f},
          std::tuple{14, 4.f, 20.f, 296.f, 732.f, 557.f, 775.f}}) {
        SCOPED_TRACE(layout);
        // A static lookup, so no screen has to be built. Layouts 0 and 14 lie just outside the
        // range 1 to 13 and must give the values of layout 1.
        const CCharacterMake::Anchors a = CCharacterMake::AnchorsFor(layout);
        EXPECT_EQ(a.x[0], x0);
        EXPECT_EQ(a.x[1], x0);
        EXPECT_EQ(a.y[0], y0);
        EXPECT_EQ(a.y[1], y1);
        EXPECT_EQ(a.x[2], x2);
        EXPECT_EQ(a.y[3], y3);
        EXPECT_EQ(a.x[4], x4);
    }
}

TEST(CharMakeAnchorsTest, ThumbnailNamesAndRaces) {
    // Arguments are the index, the race, the sex and the kind. The number in the name is the index
    // plus one with two digits, so index 4 of race 3 and sex 1 ends in de_f_face05.
    EXPECT_EQ(MakeAppearanceThumbName(0, 0, 0, "hair"), "create_appearance_hu_m_hair01.tga");
    EXPECT_EQ(MakeAppearanceThumbName(4, 3, 1, "face"), "create_appearance_de_f_face05.tga");
    // This variant works the race out from faction and job: job 0 of faction 1 is race 3, "de",
    // and job 3 of faction 0 is race 1, "el".
    EXPECT_EQ(MakeAppearanceThumbNameForJob(1, 1, 0, "face", 4),
              "create_appearance_de_f_face05.tga");
    EXPECT_EQ(MakeAppearanceThumbNameForJob(0, 0, 3, "hair", 1),
              "create_appearance_el_m_hair02.tga");
    // job: Light race, Fury race
    const uint8_t races[6][2] = {{0, 3}, {0, 3}, {1, 2}, {1, 3}, {1, 2}, {0, 2}};
    // Light jobs map to races 0 and 1, Fury jobs to 2 and 3, so the same job number gives a
    // different race on the other side. Job 3, for one, is race 1 for Light and 3 for Fury.
    for (int job = 0; job < 6; ++job) {
        EXPECT_EQ(CCharacterMake::RaceOf(0, job), races[job][0]) << job;
        EXPECT_EQ(CCharacterMake::RaceOf(1, job), races[job][1]) << job;
    }
}

class CharMakeLayoutTest : public CharMakeTest {};

TEST_F(CharMakeLayoutTest, CreateAndBackStandFiftyPixelsAboveTheBottomAtEverySize) {
    // Screen heights in layout order; layout n stands at index n - 1.
    const int32_t heights[13] = {768, 1024, 768,  1200, 1050, 720, 900,
                                 864, 960,  1200, 1080, 800,  1024};
    for (int32_t layout = 1; layout <= 13; ++layout) {
        SCOPED_TRACE(layout);
        g_Settings.m_nScreenLayout = layout;
        g_nScreenHeight = heights[layout - 1];
        // Make() hands back the existing screen, so the old one is dropped for the new layout and
        // height to take effect. References taken from it end here.
        m_make.reset();
        CCharacterMake& make = Make();
        const float x4 = CCharacterMake::AnchorsFor(layout).x[4];
        const CButton& create = make.m_Buttons[CCharacterMake::kCreate];
        const CButton& back = make.m_Buttons[CCharacterMake::kBack];
        // The column comes from the layout's anchor but the row from the real screen height: with
        // 768 lines both buttons stand at 718.
        EXPECT_EQ(create.m_nXOffset, static_cast<int32_t>(x4) + 126);
        EXPECT_EQ(create.m_nYOffset, heights[layout - 1] - 50);
        EXPECT_EQ(back.m_nXOffset, static_cast<int32_t>(x4));
        EXPECT_EQ(back.m_nYOffset, heights[layout - 1] - 50);
        EXPECT_EQ(create.m_nDrawWidth, 116);
        EXPECT_EQ(create.m_nDrawHeight, 38);
    }
}

TEST_F(CharMakeLayoutTest, TheSelectedTabStandsHigherAndDoesNotReact) {
    CCharacterMake& make = Make();
    for (int i = 0; i < 3; ++i) {
        const CButton& tab = make.m_Buttons[i];
        EXPECT_EQ(tab.m_nXOffset, static_cast<int32_t>(kX1) + 28 + 93 * i);
        EXPECT_EQ(tab.m_nYOffset, static_cast<int32_t>(kY1) - 21);
        EXPECT_EQ(Narrow(tab.m_Caption), "m" + std::to_string(12153 + i));
    }
    const size_t mark = DrawFrame();
    // Quads come in drawing order, so the entries follow the tabs from left to right.
    std::vector<float> tabY;
    for (const Quad& q : Quads(mark)) {
        if (q.name == "CharacterMake/button/create_tab_button.tga") {
            tabY.push_back(q.y);
        }
    }
    // The selected tab is drawn 7 pixels higher, at kY1 - 28, although its button's own offset
    // stays at kY1 - 21.
    EXPECT_EQ(tabY, (std::vector<float>{kY1 - 28, kY1 - 21, kY1 - 21}));

    // The current tab's button is not updated: a click on it is no click.
    ClickButton(0);
    EXPECT_EQ(make.m_Buttons[0].m_nPressState, 0);
    ClickButton(2);
    EXPECT_EQ(make.m_nTab, 2);
    // A new mark is taken so that the first frame's tabs are not counted again.
    const size_t again = DrawFrame();
    tabY.clear();
    for (const Quad& q : Quads(again)) {
        if (q.name == "CharacterMake/button/create_tab_button.tga") {
            tabY.push_back(q.y);
        }
    }
    EXPECT_EQ(tabY, (std::vector<float>{kY1 - 21, kY1 - 21, kY1 - 28}));
}

TEST_F(CharMakeLayoutTest, JobButtonsCarryTheFactionsCaptions) {
    for (const auto& [faction, first, last] :
         {std::tuple{0, "m12179", "m12184"}, std::tuple{1, "m12185", "m12190"}}) {
        SCOPED_TRACE(faction);
        // The faction is read when the screen is built, so it is set first and the old screen
        // dropped.
        g_GameData.m_Country = static_cast<uint8_t>(faction);
        m_make.reset();
        CCharacterMake& make = Make();
        SystemMessages().Set(12184, u"m12184");
        // Each faction has six captions in a row: Light from 12179, Fury from 12185, which puts
        // Fury's job 5 at 12190.
        EXPECT_EQ(Narrow(make.m_Buttons[CCharacterMake::kJob0].m_Caption), first);
        const CButton& job5 = make.m_Buttons[CCharacterMake::kJob0 + 5];
        EXPECT_EQ(job5.m_nXOffset, static_cast<int32_t>(kX1) + 220);
        EXPECT_EQ(job5.m_nYOffset, static_cast<int32_t>(kY1) + 114);
        if (faction == 1) {
            EXPECT_EQ(Narrow(job5.m_Caption), last);
        }
        EXPECT_NE(make.m_Buttons[CCharacterMake::kJob0].m_pTexture, nullptr);
    }
}

TEST_F(CharMakeLayoutTest, OnlyTheThumbnailsThatExistAreDrawnAndTheirButtonsAllWork) {
    CCharacterMake& make = Make();
    EXPECT_EQ(make.m_Thumbnails.size(), 4u) << "the four files in the archive";
    ClickButton(1);
    ASSERT_EQ(make.m_nTab, 1);
    const size_t mark = DrawFrame();
    const std::vector<Quad> quads = Quads(mark);
    const Quad* hair1 = FindNamed(quads, "create_appearance_hu_m_hair01.tga");
    ASSERT_NE(hair1, nullptr);
    // The name is copied from the quad itself, so this compares place and size alone.
    EXPECT_EQ(*hair1, (Quad{hair1->name, kX1 + 25, kY1 + 53, 64, 64}));
    const Quad* face2 = FindNamed(quads, "create_appearance_hu_m_face02.tga");
    ASSERT_NE(face2, nullptr);
    EXPECT_EQ(*face2, (Quad{face2->name, kX1 + 84, kY1 + 157, 64, 64}));
    EXPECT_EQ(FindNamed(quads, "create_appearance_de_f_face05.tga"), nullptr)
        << "another race's thumbnail";
    // The ten frames for hairs and faces are drawn whether or not a thumbnail lies in them.
    EXPECT_EQ(CountNamed(quads, "CharacterMake/button/hair_face.tga"), 10);

    // Hair 2 has no thumbnail; its button works all the same.
    ClickButton(CCharacterMake::kHair0 + 1);
    EXPECT_EQ(make.m_nHair, 1);
    // Part 5 is the head's hair, which takes the index 1 and not the number 2 from the file name.
    EXPECT_EQ(m_made->bytes.parts[5], 1);
}

// Fury and Light have class panels; another faction byte draws none (and its job buttons have
// no images).
TEST_F(CharMakeLayoutTest, AFactionByteOutsideTheTwoDrawsNoClassPanel) {
    // Pairs of faction byte and expected number of class panels. The common info panel appears for
    // the third one too.
    for (const auto& [faction, panels] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 0}}) {
        SCOPED_TRACE(faction);
        g_GameData.m_Country = static_cast<uint8_t>(faction);
        m_make.reset();
        CCharacterMake& make = Make();
        const size_t mark = DrawFrame();
        const std::vector<Quad> quads = Quads(mark);
        EXPECT_EQ(CountNamed(quads, "CharacterMake/ClassInfo/BG.tga"), panels);
        EXPECT_EQ(CountNamed(quads, "CharacterMake/info.tga"), 1);
        EXPECT_EQ(make.m_Buttons[CCharacterMake::kJob0].m_pTexture != nullptr, panels == 1);
        if (panels == 1) {
            // FindNamed gives null when no panel was drawn, so the dereference stays behind this
            // test.
            EXPECT_EQ(*FindNamed(quads, "CharacterMake/ClassInfo/BG.tga"),
                      (Quad{"CharacterMake/ClassInfo/BG.tga", kX2, kY2, 16, 16}));
        }
    }
}

// ---- Choices ----

class CharMakeChoiceTest : public CharMakeTest {
protected:
    void SetUp() override {
        CharMakeTest::SetUp();
        // Twelve class texts, one for each pairing of faction and job, at 5022 + 6 * faction +
        // job. Each text spells its own id, so the text on screen tells which message was picked.
        for (int32_t id = 5022; id <= 5033; ++id) {
            const std::string text = "m" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()).c_str());
        }
    }
    // Returns a copy, so it has to be called again after a click to see the new text.
    std::string ClassText() { return Make().m_ClassText; }
    // One frame with the button up and the mouse away from the buttons the tests use, so that it
    // clicks nothing.
    int Frame() { return MakeFrame(900, 20, false); }
};

// Chooses something on each of the three tabs and then another job, so that a value which is reset
// can be told from one which is kept.
TEST_F(CharMakeChoiceTest, AJobChangeResetsTheLookButKeepsSexAndMode) {
    CCharacterMake& make = Make();
    EXPECT_EQ(ClassText(), "m5022");
    EXPECT_EQ(m_made->bytes.height, 2);
    EXPECT_EQ(m_made->bytes.displayMode, 1);
    EXPECT_EQ(m_made->bytes.preview, 1);
    ClickButton(CCharacterMake::kFemale);
    ClickButton(2);  // mode tab
    ClickButton(CCharacterMake::kUltimate);
    EXPECT_EQ(ClassText(), "m4998");
    ClickButton(CCharacterMake::kBasic);
    EXPECT_EQ(ClassText(), "m4997");
    ClickButton(1);  // appearance tab
    ClickButton(CCharacterMake::kHair0 + 3);
    ClickButton(CCharacterMake::kFace0 + 2);
    ClickButton(CCharacterMake::kHeight0 + 4);
    // Part 4 carries the face, part 5 the hair; the height has a byte of its own.
    EXPECT_EQ(m_made->bytes.parts[4], 2);
    EXPECT_EQ(m_made->bytes.height, 4);
    ClickButton(0);
    ClickButton(CCharacterMake::kJob0 + 4);

    EXPECT_EQ(make.m_nJob, 4);
    EXPECT_EQ(ClassText(), "m5026");
    EXPECT_EQ(make.m_nFace, 0);
    EXPECT_EQ(make.m_nHair, 0);
    // The middle height 2 is the starting value, so a reset goes back to 2 and not to 0.
    EXPECT_EQ(make.m_nHeight, 2);
    EXPECT_EQ(make.m_nSex, 1);
    // Mode 0 is Basic, the last one clicked. A fresh screen has no mode yet, so the 0 is a kept
    // choice and not a reset.
    EXPECT_EQ(make.m_nMode, 0);
    EXPECT_EQ(make.m_nCurrentPreset, -1);
    EXPECT_EQ(make.m_bHelmetShown, 0);
    EXPECT_EQ(m_made->bytes.race, 1) << "a Light mage is an elf";
    EXPECT_EQ(m_made->bytes.job, 4);
    EXPECT_EQ(m_made->bytes.sex, 1);
    EXPECT_EQ(m_made->bytes.height, 2);
    EXPECT_EQ(m_made->bytes.parts[4], 0);
    EXPECT_EQ(m_made->bytes.parts[5], 0);
}

TEST_F(CharMakeChoiceTest, AFuryPlayerFirstSeesTheFirstTextAndTheCurrentJobDoesNotReact) {
    g_GameData.m_Country = 1;
    CCharacterMake& make = Make();
    // By faction and job the text would be 5022 + 6 = 5028. The screen opens with 5022, and since
    // the current job takes no click it stays until another job is chosen: job 3 then gives 5022 +
    // 6 + 3 = 5031.
    EXPECT_EQ(ClassText(), "m5022");
    ClickButton(CCharacterMake::kJob0);  // the current job: no click
    EXPECT_EQ(ClassText(), "m5022");
    EXPECT_TRUE(make.m_Buttons[CCharacterMake::kJob0].m_bSelected);
    ClickButton(CCharacterMake::kJob0 + 3);
    EXPECT_EQ(ClassText(), "m5031");
    EXPECT_EQ(m_made->bytes.race, 3) << "a Fury hunter is a deatheater";
    EXPECT_EQ(m_made->bytes.faction, 1);
    // The selection marks are read after one more frame, which brings them in line with the new
    // job.
    Frame();
    EXPECT_TRUE(make.m_Buttons[CCharacterMake::kJob0 + 3].m_bSelected);
    EXPECT_FALSE(make.m_Buttons[CCharacterMake::kJob0].m_bSelected);
}

TEST_F(CharMakeChoiceTest, ButtonsOfAnotherTabNeitherReactNorDraw) {
    CCharacterMake& make = Make();
    const CButton& male = make.m_Buttons[CCharacterMake::kMale];
    const CButton& female = make.m_Buttons[CCharacterMake::kFemale];
    ClickButton(1);
    // Clicks the bare screen position where the hidden button would be, with another tab open.
    MakeClick(female.m_nXOffset + 5, female.m_nYOffset + 5);
    EXPECT_EQ(make.m_nSex, 0) << "the sex buttons live on the first tab";
    ClickButton(2);
    MakeClick(make.m_Buttons[CCharacterMake::kJob0 + 1].m_nXOffset + 5,
              make.m_Buttons[CCharacterMake::kJob0 + 1].m_nYOffset + 5);
    EXPECT_EQ(make.m_nJob, 0);
    const size_t mark = DrawFrame();
    EXPECT_EQ(CountNamed(Quads(mark), "CharacterMake/Button/fighter_worrior.tga"), 0);
    (void)male;
}

// ---- Camera and keys ----

class CharMakeCameraTest : public CharMakeTest {
protected:
    void SetUp() override {
        CharMakeTest::SetUp();
        // Time-driven movement goes by this step, so a fixed value makes the sums below come out
        // the same on any machine.
        g_fAniStep = 0.1f;
    }
    // Releases the keys here because TearDown also runs after a test stopped at a failed
    // assertion; a key left down would tilt the camera in the next one.
    void TearDown() override {
        m_input.SetKey(0xC8, false);
        m_input.SetKey(0xD0, false);
        CharMakeTest::TearDown();
    }
    int Frame() { return MakeFrame(900, 20, false); }
};

TEST_F(CharMakeCameraTest, DistanceAndPitchStayInTheirRanges) {
    CCharacterMake& make = Make();
    EXPECT_EQ(make.m_fDistance, 2.0f);
    // One wheel notch of 120 moves the camera by 1.0. From 2.0 two notches reach 0, and the other
    // two must change nothing.
    for (int i = 0; i < 4; ++i) {
        m_input.Move(0, 0, 120);
        Frame();
    }
    EXPECT_EQ(make.m_fDistance, 0.0f) << "the wheel forward brings the camera in";
    m_input.Move(0, 0, -120);
    Frame();
    EXPECT_FLOAT_EQ(make.m_fDistance, 1.0f);
    // The first notch goes from 1.0 to the upper limit 2.0, the other two push against it.
    for (int i = 0; i < 3; ++i) {
        m_input.Move(0, 0, -120);
        Frame();
    }
    EXPECT_EQ(make.m_fDistance, 2.0f);

    // Holding 0xC8 raises the pitch, holding 0xD0 lowers it. Ten frames are enough to reach the
    // upper limit.
    m_input.SetKey(0xC8, true);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(make.m_fPitch, 0.3f);
    m_input.SetKey(0xC8, false);
    m_input.SetKey(0xD0, true);
    // Twice as many frames as before, because the way from 0.3 down to -0.3 is twice as long as
    // from 0.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(make.m_fPitch, -0.3f);
    m_input.SetKey(0xD0, false);

    // Held zoom in: one step a frame, from the first frame of the press.
    const CButton& zoomIn = make.m_Buttons[CCharacterMake::kZoomIn];
    const int32_t x = zoomIn.m_nXOffset + 3, y = zoomIn.m_nYOffset + 3;
    // A frame with the button up over the control comes first, so the next one is the beginning of
    // a press.
    MakeFrame(x, y, false);
    for (int i = 0; i < 3; ++i) {
        MakeFrame(x, y, true);
    }
    // Three frames at a step of 0.1 take 0.3 off the distance of 2.0. Thirty more would take off
    // 3.0, so the last check meets the lower limit of 0.
    EXPECT_NEAR(make.m_fDistance, 1.7f, 1e-5);
    for (int i = 0; i < 30; ++i) {
        MakeFrame(x, y, true);
    }
    EXPECT_EQ(make.m_fDistance, 0.0f);
    MakeFrame(x, y, false);
}

TEST_F(CharMakeCameraTest, ARightDragTurnsAndTiltsBySensitivityAndStep) {
    CCharacterMake& make = Make();
    g_Settings.USER.MOUSE_SENSITIVITY = 3;  // s = 5
    g_fAniStep = 0.02f;                     // k = 1
    m_input.SetButton(1, true);
    m_input.Move(20, 10);
    // Update() is called directly: MakeFrame takes a mouse position of its own, while this test
    // needs the movement given above.
    Make().Update();
    m_input.SetButton(1, false);
    // 20 pixels times s = 5 times k = 1 is 100, and 0.02 * 100 * 0.01 gives 0.02. Moving down by
    // 10 gives 50 and tilts the other way by 0.01.
    EXPECT_NEAR(make.m_fYaw, 0.02f, 1e-6);     // 0.02 x trunc(100) x 0.01
    EXPECT_NEAR(make.m_fPitch, -0.01f, 1e-6);  // 0.02 x -trunc(50) x 0.01
    m_input.SetButton(1, true);
    m_input.Move(-1, 0);
    Make().Update();
    m_input.SetButton(1, false);
    // One pixel times 5 is -5 before the cut to a whole number, so it survives and turns by 0.02 *
    // 5 * 0.01 = 0.001. Without the sensitivity factor, slow drags would be nearer to being cut to
    // nothing.
    EXPECT_NEAR(make.m_fYaw, 0.02f - 0.001f, 1e-6) << "a small movement still turns";
}

TEST_F(CharMakeCameraTest, TheEyeLooksAtTheRaisedPreviewFromTheTurnedDistance) {
    CCharacterMake& make = Make();
    // A fixed bone height makes the raised look-at point predictable: 2.081 + 1.5 - 0.6 = 2.981.
    m_made->boneHeight = 1.5f;
    Frame();
    // Yaw 0: the camera stands in front of the preview, distance + 1 away.
    EXPECT_NEAR(g_Camera.m_vLookAt.y, 2.081f + 1.5f - 0.6f, 1e-5);
    EXPECT_NEAR(g_Camera.m_vEye.z, 66.0f + 3.0f, 1e-5);
    EXPECT_NEAR(g_Camera.m_vEye.x, 68.0f, 1e-5);
    // A quarter turn carries the whole offset of 3 from z over to x around the preview at x 68, z
    // 66. The tolerance is wider since the angle is a rounded value.
    make.m_fYaw = 1.5707963f;
    Frame();
    EXPECT_NEAR(g_Camera.m_vEye.x, 68.0f + 3.0f, 1e-4);
    EXPECT_NEAR(g_Camera.m_vEye.z, 66.0f, 1e-4);
}

TEST_F(CharMakeCameraTest, EnterFlipsTheFocusOncePerPress) {
    CCharacterMake& make = Make();
    ASSERT_TRUE(make.m_nFlags & CCharacterMake::kFlagNameFocus);
    m_input.SetKey(kKeyEnter, true);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameFocus);
    m_input.SetKey(kKeyEnter, false);
    // A frame with the key up has to pass in between, or the second press would look like the
    // first one still held.
    Frame();
    m_input.SetKey(kKeyEnter, true);
    Frame();
    m_input.SetKey(kKeyEnter, false);
    EXPECT_TRUE(make.m_nFlags & CCharacterMake::kFlagNameFocus);
}

TEST_F(CharMakeCameraTest, APressInTheNameFieldFocusesItWithItsSoundAndElsewhereUnfocuses) {
    CCharacterMake& make = Make();
    // The field's sound is heard at range 1000 even from an eye far from the listener.
    ui_test::UiSound sound;
    sound.Install({30});
    g_Camera.m_vEye = {500.0f, 0.0f, 0.0f};
    MakeClick(900, 20);
    EXPECT_FALSE(make.m_nFlags & CCharacterMake::kFlagNameFocus);
    const int32_t x1 = static_cast<int32_t>(kX1), y1 = static_cast<int32_t>(kY1);
    // The field's corners and the first pixels beyond them: x from +23 to +209 and y from +47 to
    // +70 belong to it, while +210 and +71 are already outside.
    for (const auto& [x, y, inside] :
         {std::tuple{x1 + 23, y1 + 47, true}, std::tuple{x1 + 209, y1 + 70, true},
          std::tuple{x1 + 210, y1 + 60, false}, std::tuple{x1 + 100, y1 + 71, false}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // Takes the focus away first, so that a set flag afterwards is the work of the next click.
        MakeClick(900, 20);
        // Reading the count here drops the sounds made so far, so the check below counts those of
        // one click.
        sound.Plays();
        MakeClick(x, y);
        EXPECT_EQ((make.m_nFlags & CCharacterMake::kFlagNameFocus) != 0, inside);
        EXPECT_EQ(sound.Plays(), inside ? 1 : 0);
    }
    sound.Remove();
}

TEST_F(CharMakeCameraTest, APreviewNotReadyLeavesAndNoPreviewFactoryRuns) {
    Make();
    EXPECT_EQ(Frame(), CCharacterMake::kStay);
    m_made->ready = false;
    EXPECT_EQ(Frame(), CCharacterMake::kLeave);
    // The preview is made when the screen is built, so the screen must go before the missing
    // factory can matter. A screen with no preview at all stays open, unlike one whose preview is
    // not ready.
    m_make.reset();
    GetLobbyHooks().createCharacter = nullptr;
    EXPECT_EQ(Frame(), CCharacterMake::kStay);
    EXPECT_EQ(Make().m_pPreview, nullptr);
}

// ---- The scene ----

class CharMakeSceneTest : public CharMakeTest {
protected:
    // Makes the hooks write into m_log, so the order of calls across world, effects and sky can be
    // compared as one list. The effects entry carries the step in force at that moment, which
    // tells the start during loading from an ordinary frame.
    void SetUp() override {
        CharMakeTest::SetUp();
        GetLobbyHooks().clearWorld = [this] { m_log.push_back("clear"); };
        GetSceneEngineHooks().world.placedEffects = [this](SPlacedEffectStep step,
                                                           const plat::math::Vec3&) {
            m_log.push_back(
                std::string(step == SPlacedEffectStep::kUpdate ? "effects" : "effects start") +
                " step " + std::to_string(g_fAniStep));
        };
        GetLobbyHooks().renderSky = [this] { m_log.push_back("sky"); };
        GetLobbyHooks().updateSky = [this](const plat::math::Vec3&) {
            m_log.push_back("sky step");
        };
        GetLobbyHooks().renderWorld = [this] {
            // The fog states are read while the world is being drawn, because they are switched
            // off again before the frame ends. The device keeps the fog distances as the bits of a
            // float in a 32-bit state, hence the bit_cast.
            plat::gfx::IDevice* d = Rd().GetDevice();
            m_log.push_back(
                "world fog " + std::to_string(d->GetRenderState(RenderState::FogEnable)) + " " +
                std::to_string(d->GetRenderState(RenderState::FogVertexMode) ==
                               static_cast<uint32_t>(plat::gfx::Fog::Linear)) +
                " " +
                std::to_string(std::bit_cast<float>(d->GetRenderState(RenderState::FogStart))) +
                "-" + std::to_string(std::bit_cast<float>(d->GetRenderState(RenderState::FogEnd))));
        };
    }
    // This hook captured this and is not one of the lobby hooks, so it is taken out here before
    // the fixture goes.
    void TearDown() override {
        GetSceneEngineHooks().world.placedEffects = nullptr;
        CharMakeTest::TearDown();
    }
};

TEST_F(CharMakeSceneTest, LoadingClearsTheWorldReadsLoginAndStartsTheEffectsOutOfStep) {
    CCharacterMake& make = Make();
    // Drops what building the screen logged, so the list shows this one call of LoadScene.
    m_log.clear();
    EXPECT_TRUE(make.LoadScene());
    // The effects start with a step of 1.0 whatever the frame's step is, and the world is read
    // while the lobby switch is 1.
    EXPECT_EQ(m_log, (std::vector<std::string>{"clear", "world Login.wld lobby 1",
                                               "effects start step 1.000000"}));
    EXPECT_EQ(lobbyModelLoad, 0) << "the switch is put back";

    m_log.clear();
    // When the world cannot be read, loading ends there and the effects are not started.
    m_worldLoads = false;
    EXPECT_FALSE(make.LoadScene());
    EXPECT_EQ(m_log, (std::vector<std::string>{"clear", "world Login.wld lobby 1"}));
}

TEST_F(CharMakeSceneTest, AFrameStepsTheEffectsAndTheSkyAtTheEye) {
    g_fAniStep = 0.1f;
    Make();
    m_log.clear();
    MakeFrame(900, 20, false);
    EXPECT_EQ(m_log, (std::vector<std::string>{"effects step 0.100000", "sky step"}));
}

TEST_F(CharMakeSceneTest, TheFrameIsDrawnSkyWorldPreviewThenTheInterface) {
    Make();
    for (const bool drew : {false, true}) {
        SCOPED_TRACE(drew);
        m_made->attachmentsDrawn = drew;
        m_log.clear();
        const size_t mark = DrawFrame();
        // Fog is on and linear from 200 to 400 while the world is drawn. The attachments are drawn
        // with the preview lifted to 2.981, 0.9 above its resting height.
        EXPECT_EQ(m_log, (std::vector<std::string>{"sky", "world fog 1 1 200.000000-400.000000",
                                                   "preview", "attachments at 2.981000"}));
        // Fog must be off again after the frame, and the lift must be undone, or the preview would
        // climb with each frame drawn.
        EXPECT_EQ(Rd().GetDevice()->GetRenderState(RenderState::FogEnable), 0u);
        EXPECT_NEAR(m_made->position.y, 2.081f, 1e-6) << "lowered again";
        // The 6 x 6 ground quad, in world space, only when the attachments drew.
        int grounds = 0;
        // Picks the ground quad out of all draws by its first corner: x is -3, half of the width
        // of 6, and y is -0.895. The small tolerance allows for float rounding.
        for (const RecordedDraw& d : Device()->Draws(mark)) {
            if (d.vertexCount == 4 && d.Position(0).w == 1.0f && d.Position(0).x == -3.0f &&
                std::fabs(d.Position(0).y + 0.895f) < 1e-6) {
                ++grounds;
            }
        }
        EXPECT_EQ(grounds, drew ? 1 : 0);
        // The interface after the 3D part: the info panel is drawn.
        EXPECT_EQ(CountNamed(Quads(mark), "CharacterMake/info.tga"), 1);
    }
}

}  // namespace
}  // namespace lobby_test
