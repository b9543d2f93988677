// Kept apart from the game state's headers, whose records share names with the chat log's.
#include "state/skill_announce.h"

#include <cstring>

#include "state/chat_add.h"
#include "state/state_hooks.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"

namespace {
constexpr int32_t kNewSkillMessage = 493;
constexpr int32_t kChatTypeOwn = 54;
constexpr int32_t kSkillColour = 20;
}  // namespace

void AnnounceSkillInChat(const char* skillName) {
    std::strncpy(g_MsgParams.ParamS, skillName, sizeof g_MsgParams.ParamS - 1);
    g_MsgParams.ParamS[sizeof g_MsgParams.ParamS - 1] = '\0';
    if (const auto& line = GetStateHooks().systemChatLine) {
        line(kNewSkillMessage, kSkillColour, kChatTypeOwn);
        return;
    }
    // Without the message text nothing is added.
    if (const char16_t* text = GetMsgW(kNewSkillMessage); text != nullptr && text[0] != u'\0') {
        AddChatLineW(text, kSkillColour, kChatTypeOwn);
    }
}
