/*
 * Connects the chat log's hooks to g_GameData and the player's progress; the lambdas capture
 * nothing and read the state at each call.
 */
#include "state/chat_log_host.h"

#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/text/chat_log_host.h"

void InstallChatLogHost(ChatLogHooks& hooks) {
    hooks.AppendNotice = [](const NOTICE_DATA& notice) {
        CList<NOTICE_DATA>& notices = g_GameData.m_Notices;
        // The list needs its own copy, since AddNotice passes a local. The returned size includes
        // it, so a sixth notice makes AddNotice drop the oldest.
        notices.Add(new NOTICE_DATA(notice));
        return notices.Size();
    };
    hooks.RemoveOldestNotice = [] {
        CList<NOTICE_DATA>& notices = g_GameData.m_Notices;
        if (!notices.Empty()) {
            notices.Erase(notices.begin());
        }
    };
    hooks.AdminFlag = [] { return static_cast<uint8_t>(g_GameData.m_IsGameMaster != 0 ? 1 : 0); };
    hooks.GetGarbleLevels = [](uint8_t& first, uint8_t& second) {
        const PLAYER_PROGRESS& progress = PlayerProgress();
        first = progress.chatUnderstanding;
        second = progress.skillLevel2;
    };
}
