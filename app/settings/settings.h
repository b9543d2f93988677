#pragma once
// The player's settings: CONFIG.INI (and the chat colours of GRADE_COLOR.INI) read once at
// start-up into the program-wide values below, which the rest of the client reads every frame.
// Only the option sheets change them at run time; they write their keys back to ConfigIniPath.
//
// Each key of CONFIG.INI is held in a value named after it: [VIDEO] SHADOW is
// g_Settings.VIDEO.SHADOW. Switches are 0 or 1, numbers are 32-bit signed.

#include <cstdint>
#include <span>
#include <string>

#include "app/settings/chat_color.h"

struct TutorialSettings {
    int32_t MOUSE = 1;
    int32_t MOVE = 1;
    int32_t SKILL = 1;
    int32_t QUEST = 1;
    int32_t LEVELUP = 1;
    int32_t ITEM = 1;
};

struct VideoSettings {
    int32_t FULLSCREEN = 1;
    int32_t SIZE_X = 1280;  // after the 800 x 600 -> 1024 x 768 change
    int32_t SIZE_Y = 1024;
    int32_t COLOR = 1;  // the 32-bit-colour switch: 1 for 32-bit colour, 0 for 16-bit
    int32_t GLOW_LEVEL = 2;
    int32_t GAMMA = 2;
    int32_t RANGE = 0;    // view-distance level: 0 LOW, 1 MIDDLE, 2 HIGH
    int32_t TEXTURE = 0;  // texture level: 0 LOW, 1 MIDDLE, 2 HIGH
    int32_t SHADOW = 0;
    int32_t WATER = 0;
    int32_t CLOAK = 1;
    int32_t HELMET = 1;
    int32_t WEAPONEFF = 1;
    float REDUCEEFF = 1.0f;
    int32_t SKILLWNDLOCK = 0;  // read from [VIDEO], else from [USER] where the sheet writes it
    int32_t GUILDCLOAK = 0;
};

struct SoundSettings {
    int32_t VOL_BGM = 6;  // levels 0..6
    int32_t VOL_EFFECT = 6;
    int32_t VOL_WORLD = 6;
    int32_t VOICE_CHAR = 1;
    int32_t VOICE_NPC = 1;
    int32_t DANGER_DETECT = 1;
};

struct UserSettings {
    int32_t USE_MOUSE = 1;
    int32_t INV_MOUSE = 0;
    int32_t INV_MOUSE_UPDOWN = 0;
    int32_t MOUSE_SENSITIVITY = 3;
    int32_t MY_NAME = 1;
    int32_t USER_NAME = 1;
    int32_t MONSTER_NAME = 1;
    int32_t USE_FILTER = 1;
    int32_t SHOW_INTERFACE = 1;
    int32_t REJECT_FIGHT = 0;
    int32_t REJECT_PARTY = 0;
    int32_t WARNING_MSG = 1;
    int32_t REJECT_TRADE = 0;
    int32_t UI_REOPEN = 1;
    int32_t SCREEN_SWING = 1;
    int32_t TALK_BALLOON = 1;
    int32_t HIDE_DAMAGE = 0;
};

struct AdvancedSettings {
    int32_t TARGET = 0;
    int32_t PPROCESSING = 0;  // always 0 after start-up, whatever the file holds
    int32_t MAPEFFECTS = 1;
    int32_t ASYNCLOAD = 0;
    int32_t WINGS = 1;
    int32_t PETS = 1;
    int32_t COSTUMES = 1;
    int32_t EFFECTS = 1;
    int32_t PROJECTILES = 1;
    int32_t TOPGUILD = 1;
    int32_t ANIMATIONS = 0;
};

inline constexpr int kKeyBindingCount = 20;
inline constexpr int kAddKeyBindingCount = 10;

// Key bindings as DirectInput keyboard codes ([OPTION] KEY0..KEY19, ADD_KEY0..ADD_KEY9).
struct OptionSettings {
    int32_t KEY[kKeyBindingCount] = {30, 17, 16, 15, 52, 32, 31, 18, 17, 57,
                                     20, 37, 22, 24, 47, 23, 48, 34, 50, 1};
    int32_t ADD_KEY[kAddKeyBindingCount] = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82};
};

struct LoginSettings {
    // 1 German, 2 French, 3 Italian, 4 English, 5 Brazilian Portuguese, 6 Spanish; 0 when unset.
    int32_t LANGUAGE = 0;
};

// Object kinds of the view-distance table.
inline constexpr int kViewKindFar = 0;  // camera far distance
inline constexpr int kViewKindFogStart = 1;
inline constexpr int kViewKindFogEnd = 2;
inline constexpr int kViewKindShadow = 7;  // projected-shadow distance, not set by a level
inline constexpr int kViewKindCount = 9;

struct Settings {
    TutorialSettings TUTORIAL;
    VideoSettings VIDEO;
    SoundSettings SOUND;
    UserSettings USER;
    AdvancedSettings ADVANCED;
    OptionSettings OPTION;
    LoginSettings LOGIN;

    // The file every reader and writer of CONFIG.INI uses: the program's folder + "CONFIG.INI"
    // (an existing file of that name in another letter case is used as it is).
    std::string ConfigIniPath;

    // Screen layout number (1..13) and aspect chosen from SIZE_X x SIZE_Y; field of view.
    int32_t m_nScreenLayout = 1;
    float m_fAspect = 1.25f;
    float m_fFieldOfView = 0.785398163f;  // pi / 4
    // The texture loader's size limit: -1 the image's own size, 128, 64, or 0 (unknown text).
    int32_t m_nTextureSizeLimit = 0;

    // View and fog distances by object kind (GetViewDistance reads them), the camera's near
    // distance, and the scene's current fog range with its easing flag.
    float m_ViewDistance[kViewKindCount] = {400, 200, 400, 400, 350, 150, 90, 10, 90};
    float m_fNearPlane = 0.1f;
    float m_fFogStart = 200;
    float m_fFogEnd = 400;
    int32_t m_bFogEasing = 0;

    // DirectSound volumes (hundredths of a decibel, -10000..0) of the three volume levels.
    int32_t m_nBgmVolume = 0;
    int32_t m_nEffectVolume = 0;
    int32_t m_nWorldVolume = 0;

    int32_t m_bInterfaceVisible = 1;  // SHOW_INTERFACE, toggled at run time by the interface key

    // The login server's address from the command line ("start <address>"), at most 15 chars.
    std::string m_LoginServerAddress = "0.0.0.0";

    ChatColorList m_ChatTextColors;
    ChatColorList m_ChatNameColors;

    // Start-up probes: memory tier 0..4 and whether models may load on background threads.
    int32_t m_nMemoryTier = 0;
    int32_t m_bBackgroundLoading = 1;

    // Start values of run-time values owned by the world and the lobby.
    float m_fAdminMoveSpeed = 5.0f;  // own movement speed while the account is an administrator
    int32_t m_bWorldKeyToggle1 = 0;  // first toggle of the world's key handling (camera)
    int32_t m_bWorldKeyToggle2 = 1;  // second toggle of the world's key handling
    int32_t m_bWorldRenderToggle = 1;
    int32_t m_bLoginFlag = 1;  // set again by the login screen
};

extern Settings g_Settings;

// Puts every settings value back to its state before start-up, with the world's view limit and
// the global definition table (tests call it).
void ResetSettings();

// Reads GRADE_COLOR.INI and CONFIG.INI from the program's folder, in the start-up order, and
// takes the login server's address from the second command-line word.
void ReadAllSettings(std::span<const std::string> commandLineWords);
// The same with the files of another folder (tests).
void ReadAllSettings(std::span<const std::string> commandLineWords,
                     const std::string& programFolder);

// The group readers, called by ReadAllSettings with ConfigIniPath set.
void ReadTutorialAndVideoSettings();
void ReadSoundSettings();
void ReadUserSettings();
void ReadAdvancedSettings();
void ReadKeyBindings();

// The early read of [LOGIN] LANGUAGE at start-up (before the archive is mounted): the number
// in `iniPath`, 0 when the file or the key is missing.
void ReadStartupLanguage(const std::string& iniPath);
