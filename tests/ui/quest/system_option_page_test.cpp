/*
 * Drives the system option page as a player would and checks what reaches the configuration file,
 * the live settings and the devices. A test builds the page from g_Settings, changes it through
 * clicks, sliders or its fields, then applies or reverts it; the results are read as written keys
 * or loaded again through the start-up reader. Several sliders act at once on the gamma, sound or
 * mouse, so reverting has to undo them. The last fixture adds a fake display and resets that fail
 * on demand, to follow a change of resolution up to its fallback.
 */
#include <gtest/gtest.h>

#include "app/input/input.h"
#include "app/sound/sound_manager.h"
#include "platform/window/display.h"
#include "tests/support/fake_display.h"
#include "tests/ui/quest/option_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/quest/system_option_controls.h"
#include "ui/quest/system_option_page.h"

namespace {

using S = SheetSystemOption;
using Keys = std::vector<std::string>;

// Fixture that holds one page, built from the start-up settings. A test that changes g_Settings
// afterwards has to call Build again for the page to see it.
class SystemOptionTest : public option_test::OptionTest {
protected:
    void SetUp() override {
        OptionTest::SetUp();
        page.Build();
    }
    void TearDown() override {
        // The sliders write straight into these globals, which outlive the page, so they are put
        // back for the next test.
        g_SoundManager.SetBgmVolume(0);
        g_SoundManager.SetEffectVolume(0);
        g_SoundManager.SetWorldVolume(0);
        g_nInputSensitivity = 3;
        OptionTest::TearDown();
    }
    // Takes coordinates relative to the page's corner.
    void Click(int32_t x, int32_t y) {
        h.Click(page.m_nX + x, page.m_nY + y, [&] { return page.Update(); });
    }
    SheetSystemOption page;
};

TEST_F(SystemOptionTest, OkOnAnyTabWritesEverySectionInOrder) {
    // The sound tab is shown, yet the video, user and key sections are expected too: the written
    // sections do not depend on the open tab.
    page.m_nTab = 1;
    page.Apply();
    EXPECT_EQ(SectionKeys("VIDEO"),
              (Keys{"SIZE_X", "SIZE_Y", "GLOW_LEVEL", "GAMMA", "RANGE", "TEXTURE", "SHADOW",
                    "WATER", "CLOAK", "HELMET", "WEAPONEFF", "REDUCEEFF", "GUILDCLOAK"}));
    EXPECT_EQ(SectionKeys("SOUND"), (Keys{"VOL_BGM", "VOL_EFFECT", "VOL_WORLD", "VOICE_CHAR",
                                          "VOICE_NPC", "DANGER_DETECT"}));
    EXPECT_EQ(SectionKeys("USER"),
              (Keys{"USE_MOUSE", "INV_MOUSE", "INV_MOUSE_UPDOWN", "MOUSE_SENSITIVITY", "MY_NAME",
                    "USER_NAME", "MONSTER_NAME", "USE_FILTER", "SHOW_INTERFACE", "REJECT_FIGHT",
                    "REJECT_PARTY", "WARNING_MSG", "REJECT_TRADE", "UI_REOPEN", "SCREEN_SWING",
                    "TALK_BALLOON", "HIDE_DAMAGE", "SKILLWNDLOCK"}));
    // The order matters as well as the names: the ten ADD_KEY entries come before the twenty KEY
    // entries.
    Keys option;
    for (int n = 0; n < 10; ++n) {
        option.push_back("ADD_KEY" + std::to_string(n));
    }
    for (int n = 0; n < 20; ++n) {
        option.push_back("KEY" + std::to_string(n));
    }
    EXPECT_EQ(SectionKeys("OPTION"), option);
    EXPECT_EQ(Value("VIDEO", "REDUCEEFF"), "1.000000");
    EXPECT_EQ(Value("VIDEO", "SIZE_X"), "1280");
    EXPECT_EQ(Value("VIDEO", "SHADOW"), "FALSE") << "the start-up value";
    EXPECT_EQ(Value("USER", "USE_MOUSE"), "TRUE");
}

TEST_F(SystemOptionTest, TheStartUpReaderReadsEveryWrittenValueBack) {
    // The values differ from the start-up ones where they can, so a key that is not written or not
    // read shows up as a default. Resolution id 11 stands for 1920 x 1080, and effect reduction 3
    // for 0.6.
    page.m_nTab = 2;
    page.m_nGlowLevel = 0;
    page.m_nGamma = 4;
    page.m_nTexture = 1;
    page.m_nRange = 0;
    page.m_nReduceEffect = 3;
    page.m_nVolBgm = 0;
    page.m_nVolEffect = 2;
    page.m_nVolWorld = 5;
    page.m_nMouseSensitivity = 6;
    page.m_nResolutionId = 11;
    for (int check = 0; check < S::kCheckCount; ++check) {
        // Turning on every third check gives a mixed pattern, so two switches stored under each
        // other's key are likely to be noticed.
        page.SetChecked(check, check % 3 == 0);
    }
    page.m_KeyCodes[4] = 44;
    page.m_AddKeyCodes[9] = 35;
    page.Apply();
    // A copy is needed, because the reset below wipes g_Settings before the reader fills it again.
    const Settings written = g_Settings;

    ResetSettings();
    ReadAllSettings({}, m_dir.Path());
    const Settings& read = g_Settings;
    EXPECT_EQ(read.VIDEO.SIZE_X, 1920);
    EXPECT_EQ(read.VIDEO.SIZE_Y, 1080);
    EXPECT_EQ(read.VIDEO.GLOW_LEVEL, 0);
    EXPECT_EQ(read.VIDEO.GAMMA, 4);
    EXPECT_EQ(read.VIDEO.TEXTURE, 1);
    EXPECT_EQ(read.VIDEO.RANGE, 0);
    EXPECT_FLOAT_EQ(read.VIDEO.REDUCEEFF, 0.6f);
    EXPECT_EQ(read.SOUND.VOL_BGM, 0);
    EXPECT_EQ(read.SOUND.VOL_EFFECT, 2);
    EXPECT_EQ(read.SOUND.VOL_WORLD, 5);
    EXPECT_EQ(read.USER.MOUSE_SENSITIVITY, 6);
    Settings copy = read;
    Settings before = written;
    for (int check = 0; check < S::kCheckCount; ++check) {
        const OptionCheck& c = OptionCheckAt(check);
        EXPECT_EQ(c.value(copy), c.value(before)) << c.key;
        // Equality with the settings before the reset is not enough, as a check ignored by the
        // page would match on both sides; this compares with the pattern that was set.
        EXPECT_EQ(c.value(copy), check % 3 == 0 ? 1 : 0) << c.key;
    }
    for (int n = 0; n < kKeyBindingCount; ++n) {
        EXPECT_EQ(read.OPTION.KEY[n], written.OPTION.KEY[n]) << n;
    }
    for (int n = 0; n < kAddKeyBindingCount; ++n) {
        EXPECT_EQ(read.OPTION.ADD_KEY[n], written.OPTION.ADD_KEY[n]) << n;
    }
    EXPECT_EQ(read.OPTION.KEY[4], 44);
    EXPECT_EQ(read.OPTION.ADD_KEY[9], 35);
}

// The blank row is the fourteenth: 13 rows of 15 below the first at 111 give 306, and 2 more put
// the click inside it. It selects id 0, which is written as 800 x 600, a size the reader replaces
// with 1024 x 768.
TEST_F(SystemOptionTest, TheBlankLastRowWrites800By600WhichReadsBackAs1024By768) {
    Click(270, 90);  // the arrow opens the list
    ASSERT_NE(page.m_Flags & S::kListOpen, 0u);
    Click(200, 111 + 15 * 13 + 2);
    EXPECT_EQ(page.m_Flags & S::kListOpen, 0u);
    EXPECT_EQ(page.m_nResolutionId, 0);
    page.Save();
    EXPECT_EQ(Value("VIDEO", "SIZE_X"), "800");
    EXPECT_EQ(Value("VIDEO", "SIZE_Y"), "600");
    ResetSettings();
    ReadAllSettings({}, m_dir.Path());
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1024);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_Y, 768);
}

TEST_F(SystemOptionTest, TheListHighlightsTheRowUnderTheMouseAndTheArrowTakesIt) {
    Click(270, 90);
    struct Case {
        int32_t y;
        int32_t highlight;
    };
    // Rows start at 111 and are 15 apart; the box ends at 326.
    for (const Case& c : {Case{111, 1}, Case{126, 1}, Case{127, 8}, Case{143, 6},
                          Case{300, 4}, Case{330, 4}}) {
        h.Frame(page.m_nX + 200, page.m_nY + c.y, kButtonUp, kButtonUp);
        page.Update();
        EXPECT_EQ(page.m_nHighlightId, c.highlight) << c.y;
    }
    // Goes back to the third row, because the loop ended with id 4. Its text stands at 111 + 2 *
    // 15 = 141 in the highlight colour, while the first row stays white.
    h.Frame(page.m_nX + 200, page.m_nY + 143, kButtonUp, kButtonUp);
    page.Update();
    Mark();
    page.Draw();
    const Keys lines = TextLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line("default", 204, 111 + 30, 0xFFFF00FF, "1280x720")),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line("default", 204, 111, 0xFFFFFFFF, "1024x768")),
              lines.end());
    // The arrow lies outside the rows, so moving there keeps the highlight; closing the list then
    // takes id 6 without a click on the row itself.
    Click(270, 90);  // closing selects the highlighted row
    EXPECT_EQ(page.m_nResolutionId, 6);
    EXPECT_EQ(page.m_Flags & S::kListOpen, 0u);
}

TEST_F(SystemOptionTest, GraphicsDefaultThenOkWritesGammaTwoAndHighLevels) {
    g_Settings.VIDEO.SIZE_X = 1024;
    g_Settings.VIDEO.SIZE_Y = 768;
    g_Settings.VIDEO.GAMMA = 0;
    g_Settings.VIDEO.TEXTURE = 0;
    g_Settings.VIDEO.RANGE = 0;
    g_Settings.VIDEO.REDUCEEFF = 0.4f;
    // Built again, since the page from SetUp still holds the values from before these settings
    // were lowered.
    page.Build();
    page.m_nTab = 0;
    page.ResetTab();
    // The default already acts before OK: gamma level 2 previews as 1.0 and the glow is switched
    // on.
    EXPECT_EQ(gammas, (std::vector<float>{1.0f}));
    EXPECT_EQ(calls, (Keys{"glow 1"}));
    page.Apply();
    EXPECT_EQ(Value("VIDEO", "GAMMA"), "2");
    EXPECT_EQ(Value("VIDEO", "TEXTURE"), "HIGH");
    EXPECT_EQ(Value("VIDEO", "RANGE"), "HIGH");
    // Effect reduction is not part of the tab's default and keeps the 0.4 it had, unlike gamma,
    // texture and range.
    EXPECT_EQ(Value("VIDEO", "REDUCEEFF"), "0.400000");
    EXPECT_EQ(Value("VIDEO", "GLOW_LEVEL"), "1");
    EXPECT_EQ(Value("VIDEO", "GUILDCLOAK"), "TRUE");
    EXPECT_EQ(Value("VIDEO", "WATER"), "FALSE");
}

// The previews in these tests fit 0.7 + 0.15 * level: level 0 gives 0.7, level 2 gives 1.0 and the
// saved level 3 gives 1.15. Cancel has to send the saved value to the display again, because the
// preview has already changed it.
TEST_F(SystemOptionTest, GammaPreviewsAndCancelPutsTheSavedGammaBack) {
    g_Settings.VIDEO.GAMMA = 3;
    page.Build();
    page.OnSliderChanged(S::kGamma, 0);
    ASSERT_EQ(gammas.size(), 1u);
    EXPECT_FLOAT_EQ(gammas[0], 0.7f);
    page.OnSliderChanged(S::kGamma, 0);
    EXPECT_EQ(gammas.size(), 1u) << "no change, no preview";
    const auto cancel = page.m_Cancel[0].m_nXOffset;
    Click(cancel + 5, 569 + 5);
    EXPECT_EQ(page.m_bShown, 0);
    ASSERT_EQ(gammas.size(), 2u);
    EXPECT_FLOAT_EQ(gammas[1], 1.15f);
    EXPECT_EQ(Value("VIDEO", "GAMMA"), "<none>") << "Cancel writes nothing";
}

TEST_F(SystemOptionTest, VolumesPreviewInHundredthsOfADecibelAndRevert) {
    page.m_nTab = 1;
    struct Case {
        int slider;
        int32_t level, volume;
    };
    // Levels 1, 3 and 5 fit (level - 6) * 5000 / 6 cut towards zero: level 5 gives -833 and level
    // 1 gives -4166. Level 0 leaves that line, which would end at -5000, and goes to -10000, so
    // the lowest step is far quieter than the one above it.
    for (const Case& c : {Case{S::kBgm, 3, -2500}, Case{S::kBgm, 0, -10000},
                          Case{S::kEffect, 5, -833}, Case{S::kWorld, 1, -4166}}) {
        page.OnSliderChanged(c.slider, c.level);
        const int32_t volume = c.slider == S::kBgm      ? g_SoundManager.GetBgmVolume()
                               : c.slider == S::kEffect ? g_SoundManager.GetEffectVolume()
                                                        : g_SoundManager.GetWorldVolume();
        EXPECT_EQ(volume, c.volume) << c.slider << " " << c.level;
    }
    page.Revert();
    EXPECT_EQ(g_SoundManager.GetBgmVolume(), 0);
    EXPECT_EQ(g_SoundManager.GetEffectVolume(), 0);
    EXPECT_EQ(g_SoundManager.GetWorldVolume(), 0);
    page.OnSliderChanged(S::kBgm, 0);
    page.Apply();
    // The file takes the slider's level, not the volume sent to the sound manager.
    EXPECT_EQ(Value("SOUND", "VOL_BGM"), "0");
}

TEST_F(SystemOptionTest, TextureLimitFollowsTheSliderOnlyOnTheCharacterSelectScreen) {
    // -1 is a value that neither level produces, so an unwanted change in the world would show. On
    // the character select screen level 0 gives 64 and level 1 gives 128.
    g_Settings.m_nTextureSizeLimit = -1;
    page.OnSliderChanged(S::kTexture, 0);
    EXPECT_EQ(g_Settings.m_nTextureSizeLimit, -1) << "in the world: from the next start";
    g_SceneState = kSceneCharacterSelect;
    page.OnSliderChanged(S::kTexture, 1);
    EXPECT_EQ(g_Settings.m_nTextureSizeLimit, 128);
    page.OnSliderChanged(S::kTexture, 0);
    EXPECT_EQ(g_Settings.m_nTextureSizeLimit, 64);
}

// This slider writes into the live settings at once, and reverting does not take it back.
// Releasing and building the page again picks up the 0.6, and the next Apply writes it although
// the slider was not touched again.
TEST_F(SystemOptionTest, EffectReductionMovedThenCancelledStaysButIsNotWritten) {
    page.OnSliderChanged(S::kReduce, 3);
    EXPECT_FLOAT_EQ(g_Settings.VIDEO.REDUCEEFF, 0.6f);
    page.Revert();
    page.ReleaseResources();
    EXPECT_FLOAT_EQ(g_Settings.VIDEO.REDUCEEFF, 0.6f);
    EXPECT_EQ(Value("VIDEO", "REDUCEEFF"), "<none>");
    page.Build();
    page.m_nTab = 2;
    page.Apply();
    EXPECT_EQ(Value("VIDEO", "REDUCEEFF"), "0.600000") << "the next OK writes what it holds";
}

TEST_F(SystemOptionTest, EscapeRevertsTheShownTabAndCloses) {
    page.m_nTab = 2;
    page.OnSliderChanged(S::kMouse, 6);
    EXPECT_EQ(g_nInputSensitivity, 6);
    // Key code 1 is Escape. The mouse is kept off the page so that no button can be the cause of
    // the closing.
    h.Frame(-100, -100, kButtonUp, kButtonUp, {1});
    EXPECT_EQ(page.Update(), 1);
    EXPECT_EQ(page.m_bShown, 0);
    EXPECT_EQ(g_nInputSensitivity, 3);
}

TEST_F(SystemOptionTest, GraphicsOkRebuildsWhatItsSwitchesChanged) {
    // The size matches a known resolution so that OK on the graphics tab changes nothing but the
    // switch under test.
    g_Settings.VIDEO.SIZE_X = 1024;
    g_Settings.VIDEO.SIZE_Y = 768;
    struct Case {
        int check;
        bool on;
        Keys calls;
    };
    // The cases build on each other: the settings applied by one are what the next page is built
    // from. The guild cloak case relies on the cloak switched off just before it, and the helmet
    // is turned off before it is turned on.
    for (const Case& c :
         {Case{kCheckShadow, true, {}}, Case{kCheckWater, true, {"water"}},
          Case{kCheckCloak, false, {"cloaks off"}}, Case{kCheckGuildCloak, true, {"cloaks off"}},  // CLOAK, now off, decides
          Case{kCheckHelmet, false, {"heads off"}}, Case{kCheckHelmet, true, {"heads on"}}}) {
        page.Build();
        page.m_nTab = 0;
        page.SetChecked(c.check, c.on);
        // Leaves just the calls made by Apply, without those of building the page.
        calls.clear();
        page.Apply();
        EXPECT_EQ(calls, c.calls) << OptionCheckAt(c.check).key << " " << c.on;
    }
}

// Fixture for a change of size in a window, from 1024 x 768 to 1280 x 1024, with placements
// recorded by a fake display.
class ResolutionChangeTest : public SystemOptionTest {
protected:
    void SetUp() override {
        SystemOptionTest::SetUp();
        plat::SetDisplay(&display);
        ModalLoopHooks modal;
        // Reports that nobody is there to answer, so that a modal box raised by Apply does not
        // keep the test waiting.
        modal.unattended = [] { return true; };
        SetModalLoopHooks(std::move(modal));
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.SIZE_X = 1024;
        g_Settings.VIDEO.SIZE_Y = 768;
        page.Build();
        page.m_nTab = 0;
        // Set after Build, which would put the id of the saved size back.
        page.m_nResolutionId = 2;  // 1280 x 1024
        // The device cannot be reset in the middle of a scene, so the scene held open for the
        // tests is ended here; TearDown begins it again before the base fixture cleans up.
        Device()->EndScene();
    }
    void TearDown() override {
        // The last test leaves the device marked as lost on purpose, and the flag is global.
        g_bDeviceLost = 0;
        SetModalLoopHooks({});
        // The display is a member of this fixture and is destroyed with it, so the global pointer
        // must not outlive the test.
        plat::SetDisplay(nullptr);
        Device()->BeginScene();
        SystemOptionTest::TearDown();
    }
    // What the window placement asked of the display (the reset's gamma calls left out).
    Keys Placements() const {
        Keys out;
        for (const std::string& call : display.calls) {
            if (call.find("gamma") == std::string::npos) {
                out.push_back(call);
            }
        }
        return out;
    }
    plat::FakeDisplay display;
};

TEST_F(ResolutionChangeTest, ANewSizePlacesTheWindowAndResetsTheDevice) {
    page.Apply();
    // The place fits a desktop of 1920 x 1080: (1920 - 1280) / 2 = 320 and (1080 - 1024) / 2 = 28.
    EXPECT_EQ(Placements(), (Keys{"place 320,28 1280x1024"})) << "centred on the desktop";
    EXPECT_EQ(Value("VIDEO", "SIZE_X"), "1280");
    EXPECT_EQ(calls, (Keys{"glow off"}));
    EXPECT_EQ(g_bDeviceLost, 0);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1280);
}

TEST_F(ResolutionChangeTest, FullScreenSetsTheDisplayMode) {
    g_Settings.VIDEO.FULLSCREEN = 1;
    page.Apply();
    // The display mode has to change before the window is placed, and the window then starts at
    // the corner instead of being centred.
    EXPECT_EQ(Placements(), (Keys{"mode 1280x1024x32", "place 0,0 1280x1024"}));
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1280);
}

// One failed reset leaves the second to succeed. The window is placed twice, the second time at
// (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156, and the file, the page and the live settings
// must all end on the fallback size rather than the one asked for.
TEST_F(ResolutionChangeTest, AFailedResetFallsBackTo1024By768) {
    Device()->FailNextResets(1);
    page.Apply();
    EXPECT_EQ(Placements(), (Keys{"place 320,28 1280x1024", "place 448,156 1024x768"}));
    EXPECT_EQ(Value("VIDEO", "SIZE_X"), "1024");
    EXPECT_EQ(Value("VIDEO", "SIZE_Y"), "768");
    EXPECT_EQ(page.m_nResolutionId, 1);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1024);
    EXPECT_EQ(g_bDeviceLost, 0) << "the second reset took";
}

TEST_F(ResolutionChangeTest, WhenTheFallbackFailsTooTheDeviceStaysLostAndNothingIsDrawn) {
    Device()->FailNextResets(2);
    // Marked after SetUp has ended its scene, so a scene event found later can only come from
    // Apply.
    const size_t mark = Device()->Mark();
    page.Apply();
    EXPECT_EQ(g_bDeviceLost, 1) << "the lost-device path tries again";
    // The fallback size is saved even though its reset failed as well, so the next start does not
    // try the size that did not work.
    EXPECT_EQ(Value("VIDEO", "SIZE_X"), "1024");
    const Keys scenes = Device()->Lines(render_test::EventKind::Scene, mark);
    EXPECT_TRUE(scenes.empty()) << "no box drawn on a device that did not reset";
}

}  // namespace
