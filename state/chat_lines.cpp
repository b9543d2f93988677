/*
 * Sends a chat line to the hook from GetStateHooks when one is set, otherwise to the chat log,
 * never to both. The hook gets the type unresolved, so it may receive 54.
 */
#include "state/chat_lines.h"

#include "state/chat_add.h"
#include "state/state_hooks.h"
#include "tables/text/chat_log.h"

void AddSystemChatLine(int32_t id, int32_t colour, int32_t type) {
    if (const auto& line = GetStateHooks().systemChatLine) {
        line(id, colour, type);
        return;
    }
    AddChatMsg(id, colour, type);
}

void AddTextChatLine(const std::u16string& text, int32_t colour, int32_t type) {
    if (const auto& line = GetStateHooks().textChatLine) {
        line(text, colour, type);
        return;
    }
    AddChatLineW(text.c_str(), colour, type);
}
