#pragma once
// The check boxes and sliders of the system option page: where each sits, which settings value
// it edits and its page default. Shared by the page's building and its writing.

#include <cstdint>

#include "app/settings/settings.h"

struct OptionCheck {
    int32_t tab;
    int32_t x, y;
    const char* key;  // the CONFIG.INI key
    int32_t& (*value)(Settings&);
    int32_t pageDefault;
};

struct OptionSliderSpec {
    int32_t tab;
    int32_t y;
    int32_t maximum;
};

// Graphics 0..5, sound 6..8, user 9..25.
enum OptionCheckIndex {
    kCheckShadow, kCheckCloak, kCheckGuildCloak, kCheckWeaponEff, kCheckWater, kCheckHelmet,
    kCheckVoiceChar, kCheckVoiceNpc, kCheckDangerDetect,
    kCheckUseMouse, kCheckInvMouse, kCheckInvMouseUpDown, kCheckMyName, kCheckUserName,
    kCheckMonsterName, kCheckUseFilter, kCheckShowInterface, kCheckRejectFight,
    kCheckRejectParty, kCheckWarningMsg, kCheckRejectTrade, kCheckUiReopen, kCheckScreenSwing,
    kCheckTalkBalloon, kCheckSkillWndLock, kCheckHideDamage,
};

const OptionCheck& OptionCheckAt(int index);
const OptionSliderSpec& OptionSliderAt(int index);
