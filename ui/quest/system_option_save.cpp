// The system option page's live previews, OK, Cancel and Default, and the writing of CONFIG.INI.

#include <cstdio>
#include <string>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/sound_volume.h"
#include "app/settings/view_range.h"
#include "app/sound/sound_manager.h"
#include "platform/core/ini_file.h"
#include "platform/core/log_line.h"
#include "platform/window/display.h"
#include "platform/window/video.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/system_option_controls.h"
#include "ui/quest/system_option_page.h"

namespace {

// Gives null for a level outside 0 to 2. Save then skips the key, and CONFIG.INI keeps the text it
// had.
const char* LevelText(int32_t level) {
    switch (level) {
        case 0:
            return "LOW";
        case 1:
            return "MIDDLE";
        case 2:
            return "HIGH";
        default:
            return nullptr;
    }
}

void Write(const char* section, const char* key, const std::string& value) {
    plat::IniWriteString(g_Settings.ConfigIniPath, section, key, value);
}

void WriteNumber(const char* section, const char* key, int32_t value) {
    Write(section, key, std::to_string(value));
}

void WriteSwitch(const char* section, const char* key, int32_t value) {
    Write(section, key, value != 0 ? "TRUE" : "FALSE");
}

// Takes the value from g_Settings, not from the check box, so Save has to copy the box into the
// settings before calling this.
void WriteCheck(const char* section, int check) {
    const OptionCheck& c = OptionCheckAt(check);
    WriteSwitch(section, c.key, c.value(g_Settings));
}

// Level 2 is neutral at 1.0 and each step changes it by 0.15: level 0 gives 0.7 and level 4 gives
// 1.3.
float GammaOfLevel(int32_t level) {
    return 1.0f + 0.15f * static_cast<float>(level - 2);
}

void SetGammaLevel(int32_t level) {
    // An unset hook is skipped, so the page works without a preview for it.
    if (const auto& setGamma = GetOptionHooks().setGamma) {
        setGamma(GammaOfLevel(level));
    }
}

void SetGlowLevel(int32_t level) {
    if (const auto& setGlow = GetOptionHooks().setGlowLevel) {
        setGlow(level);
    }
}

// The texture loader's limit follows the slider only on the character select screen; in the
// world it takes effect from the next start.
void SetTextureLevel(int32_t level) {
    if (g_SceneState != kSceneCharacterSelect) {
        return;
    }
    static constexpr int32_t kLimits[3] = {64, 128, -1};
    // Levels 0, 1 and 2 pick 64, 128 and -1; any other level leaves the limit as it was.
    if (level >= 0 && level < 3) {
        g_Settings.m_nTextureSizeLimit = kLimits[level];
    }
}

}  // namespace

// Runs while a slider is being dragged. It stores the new level in the working value and then
// applies the preview that belongs to that slider.
void SheetSystemOption::OnSliderChanged(int slider, int32_t value) {
    // Must list the members in the order of the Slider enum, since the slider number indexes it
    // directly.
    int32_t* working[kSliderCount] = {&m_nGlowLevel, &m_nGamma,     &m_nTexture,
                                      &m_nRange,     &m_nReduceEffect, &m_nVolBgm,
                                      &m_nVolEffect, &m_nVolWorld,  &m_nMouseSensitivity};
    // A drag reports activity on many frames with the same level; stopping here keeps the hooks
    // and the sound manager from being called again for nothing.
    if (*working[slider] == value) {
        return;
    }
    *working[slider] = value;
    switch (slider) {
        case kGlow:
            SetGlowLevel(value);
            break;
        case kGamma:
            SetGammaLevel(value);
            break;
        case kTexture:
            SetTextureLevel(value);
            break;
        case kRange:
            SetViewRange(value);
            break;
        case kReduce:
            // Turns the step back into a fraction, the reverse of LoadFromSettings: step 3 becomes
            // 0.6.
            g_Settings.VIDEO.REDUCEEFF = static_cast<float>(value) / 5.0f;
            break;
        case kBgm:
            g_SoundManager.SetBgmVolume(VolumeFromLevel(value));
            break;
        case kEffect:
            g_SoundManager.SetEffectVolume(VolumeFromLevel(value));
            break;
        case kWorld:
            g_SoundManager.SetWorldVolume(VolumeFromLevel(value));
            break;
        case kMouse:
            g_nInputSensitivity = value;
            break;
        default:
            break;
    }
}

// Copies the working values of all five tabs into g_Settings and writes them to CONFIG.INI,
// whichever tab is shown. In each section the settings are filled first, because the check writers
// read them back from there. Changes that need more than a stored value, such as a new window
// size, are left to Apply and its helpers.
void SheetSystemOption::Save() {
    Settings& s = g_Settings;
    VideoSettings& video = s.VIDEO;
    // The graphics values, then [VIDEO].
    int32_t width = 0, height = 0;
    // For an id outside the table this is false, and the stored window size is then left alone in
    // both the settings and the file.
    const bool sized = SizeOfResolutionId(m_nResolutionId, width, height);
    video.GLOW_LEVEL = m_nGlowLevel;
    video.GAMMA = m_nGamma;
    video.RANGE = m_nRange;
    video.TEXTURE = m_nTexture;
    video.REDUCEEFF = static_cast<float>(m_nReduceEffect) / 5.0f;
    // Walks the enum from the first graphics check to the last, so a new graphics check must be
    // placed between these two to be saved. The sound and user loops below depend on the enum
    // order in the same way.
    for (int check = kCheckShadow; check <= kCheckHelmet; ++check) {
        OptionCheckAt(check).value(s) = IsChecked(check) ? 1 : 0;
    }
    if (sized) {
        WriteNumber("VIDEO", "SIZE_X", width);
        WriteNumber("VIDEO", "SIZE_Y", height);
        // The global screen size is updated here only in full screen.
        if (video.FULLSCREEN != 0) {
            g_nScreenWidth = width;
            g_nScreenHeight = height;
        }
        video.SIZE_X = width;
        video.SIZE_Y = height;
    }
    WriteNumber("VIDEO", "GLOW_LEVEL", video.GLOW_LEVEL);
    WriteNumber("VIDEO", "GAMMA", video.GAMMA);
    if (const char* range = LevelText(video.RANGE)) {
        Write("VIDEO", "RANGE", range);
    }
    if (const char* texture = LevelText(video.TEXTURE)) {
        Write("VIDEO", "TEXTURE", texture);
    }
    WriteCheck("VIDEO", kCheckShadow);
    WriteCheck("VIDEO", kCheckWater);
    WriteCheck("VIDEO", kCheckCloak);
    WriteCheck("VIDEO", kCheckHelmet);
    WriteCheck("VIDEO", kCheckWeaponEff);
    char reduce[64];
    // The %f format writes six decimals, so 0.6 is stored as 0.600000.
    std::snprintf(reduce, sizeof reduce, "%f", static_cast<double>(video.REDUCEEFF));
    Write("VIDEO", "REDUCEEFF", reduce);
    WriteCheck("VIDEO", kCheckGuildCloak);

    // [SOUND].
    s.SOUND.VOL_BGM = m_nVolBgm;
    s.SOUND.VOL_EFFECT = m_nVolEffect;
    s.SOUND.VOL_WORLD = m_nVolWorld;
    // The settings hold both the slider level and the volume made from it; the two have to be
    // updated together.
    s.m_nBgmVolume = VolumeFromLevel(m_nVolBgm);
    s.m_nEffectVolume = VolumeFromLevel(m_nVolEffect);
    s.m_nWorldVolume = VolumeFromLevel(m_nVolWorld);
    for (int check = kCheckVoiceChar; check <= kCheckDangerDetect; ++check) {
        OptionCheckAt(check).value(s) = IsChecked(check) ? 1 : 0;
    }
    WriteNumber("SOUND", "VOL_BGM", s.SOUND.VOL_BGM);
    WriteNumber("SOUND", "VOL_EFFECT", s.SOUND.VOL_EFFECT);
    WriteNumber("SOUND", "VOL_WORLD", s.SOUND.VOL_WORLD);
    WriteCheck("SOUND", kCheckVoiceChar);
    WriteCheck("SOUND", kCheckVoiceNpc);
    WriteCheck("SOUND", kCheckDangerDetect);

    // [USER].
    s.USER.MOUSE_SENSITIVITY = m_nMouseSensitivity;
    for (int check = kCheckUseMouse; check <= kCheckHideDamage; ++check) {
        OptionCheckAt(check).value(s) = IsChecked(check) ? 1 : 0;
    }
    // The flag for the visible interface is separate from the stored option, so it must follow it
    // for the choice to show at once.
    s.m_bInterfaceVisible = s.USER.SHOW_INTERFACE;
    WriteCheck("USER", kCheckUseMouse);
    WriteCheck("USER", kCheckInvMouse);
    WriteCheck("USER", kCheckInvMouseUpDown);
    WriteNumber("USER", "MOUSE_SENSITIVITY", s.USER.MOUSE_SENSITIVITY);
    // This run ends at the talk balloon check. The two checks after it in the enum are written one
    // by one below, and a check added behind them would need its own call.
    for (int check = kCheckMyName; check <= kCheckTalkBalloon; ++check) {
        WriteCheck("USER", check);
    }
    WriteCheck("USER", kCheckHideDamage);
    WriteCheck("USER", kCheckSkillWndLock);

    // [OPTION].
    for (int slot = 0; slot < kAddKeyBindingCount; ++slot) {
        // The key names are built from the slot number: ADD_KEY0, ADD_KEY1 and so on, and likewise
        // KEY0 onwards for the main slots.
        s.OPTION.ADD_KEY[slot] = m_AddKeyCodes[static_cast<size_t>(slot)];
        WriteNumber("OPTION", ("ADD_KEY" + std::to_string(slot)).c_str(), s.OPTION.ADD_KEY[slot]);
    }
    for (int slot = 0; slot < kKeyBindingCount; ++slot) {
        s.OPTION.KEY[slot] = m_KeyCodes[static_cast<size_t>(slot)];
        WriteNumber("OPTION", ("KEY" + std::to_string(slot)).c_str(), s.OPTION.KEY[slot]);
    }
}

// What OK does depends on the shown tab, but every path ends in a full Save. The graphics tab also
// has to bring the running scene in line with the new values, and the key tabs have to end a
// capture still waiting for its key.
void SheetSystemOption::Apply() {
    switch (m_nTab) {
        case 0: {
            const VideoSettings& video = g_Settings.VIDEO;
            // Compared before saving, because Save overwrites the stored size. A stored size
            // missing from the table gives -1, which equals no choice in the list, so OK then
            // always changes the resolution.
            const int32_t current = ResolutionIdOfSize(video.SIZE_X, video.SIZE_Y);
            if (m_nResolutionId != current) {
                ChangeResolution();
                return;
            }
            // The old switches are kept because Save replaces them; ApplyVideoChanges needs both
            // states to see what changed.
            const int32_t water = video.WATER, cloak = video.CLOAK,
                          guildCloak = video.GUILDCLOAK, helmet = video.HELMET;
            Save();
            ApplyVideoChanges(water, cloak, guildCloak, helmet);
            return;
        }
        case 3:
        case 4:
            Save();
            EndCapture();
            return;
        default:
            Save();
            return;
    }
}

// The arguments are the values from before Save, and g_Settings already holds the new ones. Each
// reload runs only if its switch really changed and its hook is set, so pressing OK without a
// change reloads nothing.
void SheetSystemOption::ApplyVideoChanges(int32_t water, int32_t cloak, int32_t guildCloak,
                                          int32_t helmet) {
    const VideoSettings& video = g_Settings.VIDEO;
    const OptionHooks& hooks = GetOptionHooks();
    if (video.WATER != water && hooks.rebuildWater) {
        hooks.rebuildWater();
    }
    // Either cloak switch triggers the reload, but the hook is passed only the state of the
    // general cloak option.
    if ((video.CLOAK != cloak || video.GUILDCLOAK != guildCloak) && hooks.reloadCloaks) {
        hooks.reloadCloaks(video.CLOAK != 0);
    }
    if (video.HELMET != helmet && hooks.reloadHeads) {
        hooks.reloadHeads(video.HELMET != 0);
    }
}

// Takes the size from g_Settings, so the settings must already hold the wanted size:
// ChangeResolution calls it after Save, and again after writing the fallback size.
void SheetSystemOption::PlaceMainWindow() {
    const int32_t width = g_Settings.VIDEO.SIZE_X, height = g_Settings.VIDEO.SIZE_Y;
    CRenderDevice& device = CRenderDevice::Get();
    if (g_Settings.VIDEO.FULLSCREEN != 0) {
        device.SetDisplayMode();
        plat::Display().PlaceWindow(0, 0, width, height);
        return;
    }
    // No caption or frame belongs to our window: the SDL window's size is the client size.
    int screenWidth = width, screenHeight = height;
    // If the desktop size cannot be read, the window's own size stands in for it, which puts the
    // window at (0, 0) with its full size.
    if (!plat::Display().DesktopSize(screenWidth, screenHeight)) {
        screenWidth = width;
        screenHeight = height;
    }
    // Centres the window: 1280 x 720 on a 1920 x 1080 desktop goes to (320, 180).
    int32_t x = screenWidth / 2 - width / 2;
    int32_t y = screenHeight / 2 - height / 2;
    int32_t outerWidth = width, outerHeight = height;
    // A window larger than the desktop would start off screen, so that side is moved to 0 and cut
    // to the desktop. For 1600 x 1200 on 1920 x 1080, x is 160, while y would be -60 and becomes 0
    // with a height of 1080.
    if (x < 0) {
        x = 0;
        outerWidth = screenWidth;
    }
    if (y < 0) {
        y = 0;
        outerHeight = screenHeight;
    }
    plat::Display().PlaceWindow(x, y, outerWidth, outerHeight);
}

// Saves, switches the glow off, places the window and resets the device, in that order, since the
// placing reads the saved size. If the reset fails, the same is tried once more at 1024 x 768.
void SheetSystemOption::ChangeResolution() {
    Save();
    if (const auto& glowOff = GetOptionHooks().switchGlowOff) {
        glowOff();
    }
    PlaceMainWindow();
    CRenderDevice& device = CRenderDevice::Get();
    // Reset returns nonzero on success, so this is the normal way out.
    if (device.Reset() != 0) {
        return;
    }
    // The new size did not take: back to 1024 x 768.
    Write("VIDEO", "SIZE_X", "1024");
    Write("VIDEO", "SIZE_Y", "768");
    // Save has already stored the size that failed, so the file, the settings and, in full screen,
    // the global screen size all have to be set back.
    if (g_Settings.VIDEO.FULLSCREEN != 0) {
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
    }
    g_Settings.VIDEO.SIZE_X = 1024;
    g_Settings.VIDEO.SIZE_Y = 768;
    // Size id 1 is 1024 x 768; the working choice must agree with the settings again.
    m_nResolutionId = 1;
    PlaceMainWindow();
    if (device.Reset() == 0) {
        // The device stays lost: the main loop's lost-device path tries again each frame, and
        // nothing may draw on it until then.
        plat::LogLinef("option: the device did not reset at 1024x768 either");
        return;
    }
    // The lost flag is cleared and the 2D states are set again before the message is shown, as the
    // device has just been reset. The player is told only after the fallback has worked.
    g_bDeviceLost = 0;
    device.SetRenderStates2D();
    ShowModalMessage(GetMsg(10099));
}

// Applies the saved values again over the previews of the shown tab. The working values and
// sliders are not touched; the next Build reloads them.
void SheetSystemOption::Revert() {
    const Settings& s = g_Settings;
    switch (m_nTab) {
        case 0:
            SetGlowLevel(s.VIDEO.GLOW_LEVEL);
            SetViewRange(s.VIDEO.RANGE);
            SetGammaLevel(s.VIDEO.GAMMA);
            break;
        case 1:
            g_SoundManager.SetBgmVolume(VolumeFromLevel(s.SOUND.VOL_BGM));
            g_SoundManager.SetEffectVolume(VolumeFromLevel(s.SOUND.VOL_EFFECT));
            g_SoundManager.SetWorldVolume(VolumeFromLevel(s.SOUND.VOL_WORLD));
            break;
        case 2:
            g_nInputSensitivity = s.USER.MOUSE_SENSITIVITY;
            break;
        default:
            // The key tabs have no preview to undo, so ending the capture is enough; the changed
            // codes were only working copies.
            EndCapture();
            break;
    }
}

// Puts the defaults into the working values and controls and previews them, but writes nothing: OK
// still has to save them, and Cancel can still bring the stored previews back. SetSliderValue does
// not report a change, so each case sets the working value and the preview itself.
void SheetSystemOption::ResetTab() {
    switch (m_nTab) {
        case 0:
            m_nResolutionId = m_nHighlightId = 1;
            SetSliderValue(kGlow, 1);
            // The glow hook is called only if the level really changes, unlike the other previews
            // here, which are simply applied again.
            if (m_nGlowLevel != 1) {
                m_nGlowLevel = 1;
                SetGlowLevel(1);
            }
            for (int slider : {kGamma, kTexture, kRange}) {
                SetSliderValue(slider, 2);
            }
            m_nGamma = m_nTexture = m_nRange = 2;
            SetGammaLevel(2);
            SetViewRange(2);
            SetTextureLevel(2);
            for (int check = kCheckShadow; check <= kCheckHelmet; ++check) {
                SetChecked(check, OptionCheckAt(check).pageDefault != 0);
            }
            break;
        case 1:
            // All three volumes go to level 6 and are heard at once.
            for (int slider : {kBgm, kEffect, kWorld}) {
                SetSliderValue(slider, 6);
            }
            m_nVolBgm = m_nVolEffect = m_nVolWorld = 6;
            g_SoundManager.SetBgmVolume(VolumeFromLevel(6));
            g_SoundManager.SetEffectVolume(VolumeFromLevel(6));
            g_SoundManager.SetWorldVolume(VolumeFromLevel(6));
            for (int check = kCheckVoiceChar; check <= kCheckDangerDetect; ++check) {
                // The sound checks are all switched on without looking at pageDefault, which the
                // graphics and user tabs do use.
                SetChecked(check, true);
            }
            break;
        case 2:
            for (int check = kCheckUseMouse; check <= kCheckHideDamage; ++check) {
                SetChecked(check, OptionCheckAt(check).pageDefault != 0);
            }
            m_nMouseSensitivity = 3;
            SetSliderValue(kMouse, 3);
            g_nInputSensitivity = 3;
            break;
        case 3:
            m_KeyCodes = m_KeyDefaults;
            for (size_t slot = 0; slot < m_KeyCodes.size(); ++slot) {
                // The slots are drawn from stored name indices, so these must be looked up again
                // after the codes are replaced, or the old key names would stay on the page.
                m_KeyNameIndex[slot] = FindKeyName(m_KeyCodes[slot]);
            }
            EndCapture();
            break;
        case 4:
            m_AddKeyCodes = m_AddKeyDefaults;
            for (size_t slot = 0; slot < m_AddKeyCodes.size(); ++slot) {
                m_AddKeyNameIndex[slot] = FindKeyName(m_AddKeyCodes[slot]);
            }
            EndCapture();
            break;
        default:
            break;
    }
}
