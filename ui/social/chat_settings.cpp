// The chat window's CONFIG.INI keys: box view under INTERFACE, the pane sizes beside the window
// position of the screen's resolution, and the tabs (count, filters, names) under the section
// named after the player's character.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/social/chat_tab_name.h"
#include "ui/social/chat_window.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kMsgFirstTabName = 5089;
constexpr const char* kAllFiltersOn = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

// The section of the player's character. The window is built with the world, before the
// character stands in it: until then the character chosen at the selection names it, so that
// the tabs saved on leaving are read back on the next entry.
std::string CharacterSection() {
    if (const CCharacter* own = g_WorldMgr.myCharacter) {
        return own->name;
    }
    const char* chosen = g_GameData.m_SelectedCharacter.name;
    return std::string(chosen, strnlen(chosen, sizeof g_GameData.m_SelectedCharacter.name));
}

std::string Key(const char* format, int32_t tab) {
    char key[64];
    std::snprintf(key, sizeof key, format, tab);
    return key;
}

ButtonTextStyle TabStyle() {
    ButtonTextStyle style;
    CButtonTextSetting::GetInstance().GetStyle(5, style);
    return style;
}

}  // namespace

void CChatWindow::LoadSettings() {
    CChatLog* log = GetChatLog();
    if (log == nullptr) {
        log = &CreateChatLog();
    }
    const std::string& path = g_Settings.ConfigIniPath;
    m_bBoxView = plat::IniReadString(path, "INTERFACE", "CHAT_BOX_VIEW", "TRUE") != "FALSE";
    const std::string section = LoadPositionFromIni("CHAT_POS_X", "CHAT_POS_Y", 0);
    // A damaged size would push the frame off the screen: sizes stay within their range.
    m_nUpperLines =
        std::clamp(plat::IniReadInt(path, section, "CHAT_SIZE0", m_nUpperLines), 0, kMaxPaneLines);
    m_nLowerLines =
        std::clamp(plat::IniReadInt(path, section, "CHAT_SIZE1", m_nLowerLines), 0, kMaxPaneLines);

    const std::string own = CharacterSection();
    m_nTabCount = 0;
    const int32_t wanted = own.empty() ? 1 : plat::IniReadInt(path, own, "TAB_COUNT_K", 1);
    for (int32_t i = 0; i < std::min(wanted, kMaxTabs); ++i) {
        const std::string filter =
            own.empty() ? std::string()
                        : plat::IniReadString(path, own, Key("CHAT_GROUP%d_FILTER_K", i + 1), "");
        if (filter.empty()) {
            if (i == 0) {
                log->m_nCurrentTab = 0;
                ParseChatTabFilter(kAllFiltersOn, *log);
                log->SetCurrentChatTabName(GetMsg(kMsgFirstTabName));
                SetChatTabName(*log, GetMsg(kMsgFirstTabName), TabStyle());
                ++m_nTabCount;
            }
            break;
        }
        log->m_nCurrentTab = i;
        ParseChatTabFilter(filter.c_str(), *log);
        const std::string name =
            plat::IniReadString(path, own, Key("TAB_NAME_%d", i + 1), "", kChatTabNameBytes);
        log->SetCurrentChatTabName(name.c_str());
        SetChatTabName(*log, name.c_str(), TabStyle());
        ++m_nTabCount;
    }
    m_nTabCount = std::clamp(m_nTabCount, 1, kMaxTabs);
    log->m_nCurrentTab = 0;
}

void CChatWindow::SaveSettings() {
    const std::string& path = g_Settings.ConfigIniPath;
    plat::IniWriteString(path, "INTERFACE", "CHAT_BOX_VIEW", m_bBoxView != 0 ? "TRUE" : "FALSE");
    const std::string section = SavePositionToIni("CHAT_POS_X", "CHAT_POS_Y");
    plat::IniWriteString(path, section, "CHAT_SIZE0", std::to_string(m_nUpperLines));
    plat::IniWriteString(path, section, "CHAT_SIZE1", std::to_string(m_nLowerLines));
    CChatLog* log = GetChatLog();
    const std::string own = CharacterSection();
    if (log != nullptr && !own.empty()) {
        const int32_t current = log->m_nCurrentTab;
        for (int32_t i = 0; i < m_nTabCount; ++i) {
            plat::IniWriteString(path, own, "TAB_COUNT_K", std::to_string(m_nTabCount));
            log->m_nCurrentTab = i;
            std::string filter;
            FormatChatTabFilter(*log, filter);
            plat::IniWriteString(path, own, Key("CHAT_GROUP%d_FILTER_K", i + 1), filter);
            plat::IniWriteString(path, own, Key("TAB_NAME_%d", i + 1), log->m_szTabFullName[i]);
        }
        log->m_nCurrentTab = current;
    }
    DestroyChatLog();
}
