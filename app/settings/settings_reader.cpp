// Reading CONFIG.INI and GRADE_COLOR.INI into the program-wide settings values.

#include <string>
#include <string_view>

#include "app/settings/billing_settings.h"
#include "app/settings/screen_layout.h"
#include "app/settings/settings.h"
#include "app/settings/sound_volume.h"
#include "app/settings/value_forms.h"
#include "app/settings/view_range.h"
#include "platform/core/ini_file.h"
#include "platform/core/path.h"

namespace {

// Every CONFIG.INI value is read into a 260-byte buffer, so texts are cut at 259 characters.
constexpr size_t kValueBufferSize = 260;
// Four groups of three digits and three dots make 15 characters.
constexpr size_t kMaxAddressLength = 15;

// The empty default makes a missing key and an empty value look the same to the callers, which
// then apply their own default. ConfigIniPath must be set before the first call.
std::string ReadText(std::string_view section, std::string_view key) {
    return plat::IniReadString(g_Settings.ConfigIniPath, section, key, "", kValueBufferSize);
}

int32_t ReadSwitch(std::string_view section, std::string_view key, int32_t defaultValue) {
    return SwitchFromText(ReadText(section, key), defaultValue);
}

// A value that is present but not numeric gives 0 and not the default: "abc" for VOL_BGM is level
// 0, while an absent key is level 6.
int32_t ReadNumber(std::string_view section, std::string_view key, int32_t defaultValue) {
    return NumberFromText(ReadText(section, key), defaultValue);
}

void ReadScreenSettings(VideoSettings& video) {
    const ScreenLayout screen = SelectScreenLayout(ReadNumber("VIDEO", "SIZE_X", 1280),
                                                   ReadNumber("VIDEO", "SIZE_Y", 1024));
    // The stored size is the one SelectScreenLayout returns, which need not be the pair in the
    // file, so size, layout and aspect come from the same choice.
    video.SIZE_X = screen.width;
    video.SIZE_Y = screen.height;
    g_Settings.m_nScreenLayout = screen.layout;
    g_Settings.m_fAspect = screen.aspect;
}

// The match is exact and case-sensitive. An absent key counts as MIDDLE, whereas "high" matches
// nothing: RANGE becomes 0 while the table keeps 400, 200 and 400 for view, fog start and fog end.
// This has to run after SetStartupViewDistances, which would overwrite the chosen level.
void ReadViewRange(VideoSettings& video) {
    const std::string range = ReadText("VIDEO", "RANGE");
    int32_t level = -1;
    if (range == "HIGH") {
        level = 2;
    } else if (range == "MIDDLE" || range.empty()) {
        level = 1;
    } else if (range == "LOW") {
        level = 0;
    }
    if (level >= 0) {
        video.RANGE = level;
        SetViewRange(level);
    } else {
        // An unknown level keeps the start-up distances.
        video.RANGE = 0;
    }
}

// The absent key counts as HIGH here, and an unknown word changes neither the level nor the size
// limit.
void ReadTextureLevel(VideoSettings& video) {
    const std::string texture = ReadText("VIDEO", "TEXTURE");
    if (texture == "HIGH" || texture.empty()) {
        video.TEXTURE = 2;
        g_Settings.m_nTextureSizeLimit = -1;
    } else if (texture == "MIDDLE") {
        video.TEXTURE = 1;
        g_Settings.m_nTextureSizeLimit = 128;
    } else if (texture == "LOW") {
        video.TEXTURE = 0;
        g_Settings.m_nTextureSizeLimit = 64;
    }
}

// The address of "start <address>": a dotted IPv4 text fits in 15 characters; a longer word is
// not an address and leaves "0.0.0.0", so the connection fails with its own message.
void TakeLoginAddress(std::span<const std::string> commandLineWords) {
    // Word 0 is passed over unread. The count is tested first, so that word 1 is not touched when
    // the command line has fewer than two words.
    if (commandLineWords.size() >= 2 && commandLineWords[1].size() <= kMaxAddressLength) {
        g_Settings.m_LoginServerAddress = commandLineWords[1];
    }
}

}  // namespace

void ReadTutorialAndVideoSettings() {
    TutorialSettings& tutorial = g_Settings.TUTORIAL;
    tutorial.MOUSE = ReadSwitch("TUTORIAL", "MOUSE", 1);
    tutorial.MOVE = ReadSwitch("TUTORIAL", "MOVE", 1);
    tutorial.SKILL = ReadSwitch("TUTORIAL", "SKILL", 1);
    tutorial.QUEST = ReadSwitch("TUTORIAL", "QUEST", 1);
    tutorial.LEVELUP = ReadSwitch("TUTORIAL", "LEVELUP", 1);
    tutorial.ITEM = ReadSwitch("TUTORIAL", "ITEM", 1);

    VideoSettings& video = g_Settings.VIDEO;
    video.FULLSCREEN = ReadSwitch("VIDEO", "FULLSCREEN", 1);
    ReadScreenSettings(video);
    // Stored as a flag and not as a bit depth: 16 gives 0, and any other number, 24 for example,
    // gives 1 just as the absent key does.
    video.COLOR = ReadNumber("VIDEO", "COLOR", 32) == 16 ? 0 : 1;
    video.GLOW_LEVEL = ReadNumber("VIDEO", "GLOW_LEVEL", 2);
    // A level above the range drops to 1, not to the nearest bound: 2 stays 2, but 3 becomes 1.
    if (video.GLOW_LEVEL > 2) {
        video.GLOW_LEVEL = 1;
    }
    video.GAMMA = ReadNumber("VIDEO", "GAMMA", 2);
    ReadViewRange(video);
    ReadTextureLevel(video);
    video.SHADOW = ReadSwitch("VIDEO", "SHADOW", 1);
    video.WATER = ReadSwitch("VIDEO", "WATER", 0);
    video.CLOAK = ReadSwitch("VIDEO", "CLOAK", 1);
    video.HELMET = ReadSwitch("VIDEO", "HELMET", 1);
    video.WEAPONEFF = ReadSwitch("VIDEO", "WEAPONEFF", 1);
    video.REDUCEEFF = FloatFromText(ReadText("VIDEO", "REDUCEEFF"), 1.0f);
    // The option sheet writes the lock under [USER]; an older file may hold it under [VIDEO].
    const std::string lock = ReadText("VIDEO", "SKILLWNDLOCK");
    // A non-empty [VIDEO] text wins even if [USER] holds the key too. Testing the text itself
    // tells an absent key from one set to "FALSE", which a switch value of 0 could not.
    video.SKILLWNDLOCK =
        lock.empty() ? ReadSwitch("USER", "SKILLWNDLOCK", 0) : SwitchFromText(lock, 0);
    video.GUILDCLOAK = ReadSwitch("VIDEO", "GUILDCLOAK", 0);
}

void ReadSoundSettings() {
    SoundSettings& sound = g_Settings.SOUND;
    sound.VOL_BGM = ReadNumber("SOUND", "VOL_BGM", 6);
    sound.VOL_EFFECT = ReadNumber("SOUND", "VOL_EFFECT", 6);
    sound.VOL_WORLD = ReadNumber("SOUND", "VOL_WORLD", 6);
    // The level is stored as read and only the derived volume is bounded: 9 stays 9 in VOL_BGM but
    // gives volume 0, like 6. Level 3 gives -2500.
    g_Settings.m_nBgmVolume = VolumeFromLevel(sound.VOL_BGM);
    g_Settings.m_nEffectVolume = VolumeFromLevel(sound.VOL_EFFECT);
    g_Settings.m_nWorldVolume = VolumeFromLevel(sound.VOL_WORLD);
    sound.VOICE_CHAR = ReadSwitch("SOUND", "VOICE_CHAR", 1);
    sound.VOICE_NPC = ReadSwitch("SOUND", "VOICE_NPC", 1);
    sound.DANGER_DETECT = ReadSwitch("SOUND", "DANGER_DETECT", 1);
}

void ReadUserSettings() {
    UserSettings& user = g_Settings.USER;
    user.USE_MOUSE = ReadSwitch("USER", "USE_MOUSE", 1);
    user.INV_MOUSE = ReadSwitch("USER", "INV_MOUSE", 0);
    user.INV_MOUSE_UPDOWN = ReadSwitch("USER", "INV_MOUSE_UPDOWN", 0);
    user.MOUSE_SENSITIVITY = ReadNumber("USER", "MOUSE_SENSITIVITY", 3);
    user.MY_NAME = ReadSwitch("USER", "MY_NAME", 1);
    user.USER_NAME = ReadSwitch("USER", "USER_NAME", 1);
    user.MONSTER_NAME = ReadSwitch("USER", "MONSTER_NAME", 1);
    user.USE_FILTER = ReadSwitch("USER", "USE_FILTER", 1);
    user.SHOW_INTERFACE = ReadSwitch("USER", "SHOW_INTERFACE", 1);
    g_Settings.m_bInterfaceVisible = user.SHOW_INTERFACE;
    user.REJECT_FIGHT = ReadSwitch("USER", "REJECT_FIGHT", 0);
    user.REJECT_PARTY = ReadSwitch("USER", "REJECT_PARTY", 0);
    user.WARNING_MSG = ReadSwitch("USER", "WARNING_MSG", 1);
    user.REJECT_TRADE = ReadSwitch("USER", "REJECT_TRADE", 0);
    user.UI_REOPEN = ReadSwitch("USER", "UI_REOPEN", 1);
    user.SCREEN_SWING = ReadSwitch("USER", "SCREEN_SWING", 1);
    user.TALK_BALLOON = ReadSwitch("USER", "TALK_BALLOON", 1);
    user.HIDE_DAMAGE = ReadSwitch("USER", "HIDE_DAMAGE", 0);
}

void ReadAdvancedSettings() {
    AdvancedSettings& advanced = g_Settings.ADVANCED;
    advanced.TARGET = ReadNumber("ADVANCED", "TARGET", 0);
    advanced.PPROCESSING = 0;  // post-processing is never on at start-up
    advanced.MAPEFFECTS = ReadSwitch("ADVANCED", "MAPEFFECTS", 1);
    advanced.ASYNCLOAD = ReadSwitch("ADVANCED", "ASYNCLOAD", 0);
    advanced.WINGS = ReadSwitch("ADVANCED", "WINGS", 1);
    advanced.PETS = ReadSwitch("ADVANCED", "PETS", 1);
    advanced.COSTUMES = ReadSwitch("ADVANCED", "COSTUMES", 1);
    advanced.EFFECTS = ReadSwitch("ADVANCED", "EFFECTS", 1);
    advanced.PROJECTILES = ReadSwitch("ADVANCED", "PROJECTILES", 1);
    advanced.TOPGUILD = ReadSwitch("ADVANCED", "TOPGUILD", 1);
    advanced.ANIMATIONS = ReadNumber("ADVANCED", "ANIMATIONS", 0);
}

void ReadKeyBindings() {
    // 46 is the C key, which the game keeps for itself: a binding to it takes the default.
    constexpr int32_t kReservedKey = 46;
    // A freshly built OptionSettings supplies the fallback codes, so they do not depend on what
    // g_Settings.OPTION holds at this moment.
    const OptionSettings defaults;
    // A hand-edited code outside 0..255 names no key of the 256-byte keyboard snapshots.
    auto readKey = [](const std::string& key, int32_t defaultCode) {
        const int32_t code = ReadNumber("OPTION", key, defaultCode);
        // 46, -1 and 300 all give the default, while 0 and 255 are kept. A text such as "abc"
        // reads as 0 and so passes as code 0.
        return code == kReservedKey || code < 0 || code > 255 ? defaultCode : code;
    };
    for (int n = 0; n < kKeyBindingCount; ++n) {
        g_Settings.OPTION.KEY[n] = readKey("KEY" + std::to_string(n), defaults.KEY[n]);
    }
    for (int n = 0; n < kAddKeyBindingCount; ++n) {
        g_Settings.OPTION.ADD_KEY[n] = readKey("ADD_KEY" + std::to_string(n), defaults.ADD_KEY[n]);
    }
}

void ReadAllSettings(std::span<const std::string> commandLineWords) {
    ReadAllSettings(commandLineWords, plat::ProgramDirectory());
}

// The order matters: start-up values come first because the readers overwrite some of them, then
// the INI path that ReadText needs, then the sections, and after them the fog values taken from
// the finished distance table.
void ReadAllSettings(std::span<const std::string> commandLineWords,
                     const std::string& programFolder) {
    // Start-up values.
    SetStartupViewDistances();
    g_Settings.m_fNearPlane = 0.1f;
    g_Settings.VIDEO.COLOR = 1;
    g_Settings.VIDEO.WATER = 0;
    g_Settings.VIDEO.SHADOW = 0;
    g_Settings.m_bInterfaceVisible = 1;
    g_Settings.m_LoginServerAddress = "0.0.0.0";
    g_Settings.m_fAdminMoveSpeed = 5.0f;
    g_Settings.m_bWorldKeyToggle1 = 0;
    g_Settings.m_bWorldKeyToggle2 = 1;
    g_Settings.m_bWorldRenderToggle = 1;
    g_Settings.m_bLoginFlag = 1;

    std::string folder = programFolder;
    // A slash is added just where one is needed: "game" and "game/" both lead to
    // "game/CONFIG.INI". An empty folder stays empty, as a slash there would make the path start
    // at the root.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    // An existing file in another letter case is the player's file; a new one is CONFIG.INI.
    g_Settings.ConfigIniPath = plat::ResolvePathForCreate(folder + "CONFIG.INI");
    ReadChatColors(folder + "GRADE_COLOR.INI");

    ReadTutorialAndVideoSettings();
    ReadSoundSettings();
    ReadUserSettings();
    ReadAdvancedSettings();
    ReadKeyBindings();

    // Copied only now because RANGE may have rewritten the table: LOW gives fog from 150 to 200,
    // MIDDLE from 200 to 300. A later SetViewRange changes the table but not these two copies.
    g_Settings.m_fFogStart = g_Settings.m_ViewDistance[kViewKindFogStart];
    g_Settings.m_fFogEnd = g_Settings.m_ViewDistance[kViewKindFogEnd];
    g_Settings.m_bFogEasing = 0;

    const std::string language = ReadText("LOGIN", "LANGUAGE");
    // Without the key the current language stays, for example one that ReadStartupLanguage stored
    // earlier.
    if (!language.empty()) {
        g_Settings.LOGIN.LANGUAGE = AtoiLike(language);
    }
    g_BillingSettings.BASE_ADDRESS = ReadText("BILLING", "BASE_ADDRESS");
    g_BillingSettings.ACCOUNT_ADDRESS = ReadText("BILLING", "ACCOUNT_ADDRESS");

    TakeLoginAddress(commandLineWords);
}

// The path is a parameter, so this does not depend on ConfigIniPath having been set. Unlike
// ReadAllSettings, it stores 0 when the key is absent.
void ReadStartupLanguage(const std::string& iniPath) {
    g_Settings.LOGIN.LANGUAGE = plat::IniReadInt(iniPath, "LOGIN", "LANGUAGE", 0);
}

// Both lists are emptied first, so a second call replaces the entries instead of doubling them.
// Each kind adds one entry to each list, so an index means the same kind in both.
void ReadChatColors(const std::string& path) {
    ChatColorList& textColors = g_Settings.m_ChatTextColors;
    ChatColorList& nameColors = g_Settings.m_ChatNameColors;
    textColors.clear();
    nameColors.clear();
    // Each component keeps the low 8 bits of the number in the file.
    auto readColor = [&path](const char* section, const char* const fileKeys[3],
                             const uint8_t defaults[3], const char* entryKey) {
        // The file keys run blue, green, red but the defaults run red, green, blue, which is why
        // key 0 goes with default 2. A value of 300 is stored as 44, and -1 as 255.
        const auto blue =
            static_cast<uint8_t>(plat::IniReadInt(path, section, fileKeys[0], defaults[2]));
        const auto green =
            static_cast<uint8_t>(plat::IniReadInt(path, section, fileKeys[1], defaults[1]));
        const auto red =
            static_cast<uint8_t>(plat::IniReadInt(path, section, fileKeys[2], defaults[0]));
        return MakeChatColorEntry(entryKey, red, green, blue);
    };
    for (const ChatColorKind& kind : ChatColorKinds()) {
        textColors.push_back(
            readColor(kChatTextColorSection, kind.textFileKeys, kind.textDefault, kind.textKey));
        nameColors.push_back(
            readColor(kChatNameColorSection, kind.nameFileKeys, kind.nameDefault, kind.nameKey));
    }
}
