#include "state/chat_lines.h"

#include "tables/text/chat_log.h"

void AddSystemChatLine(int32_t id, int32_t colour, int32_t type) {
    AddChatMsg(id, colour, type);
}
