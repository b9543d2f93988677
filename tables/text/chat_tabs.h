#pragma once
// The chat tabs' filters: each tab shows the line types of the filter kinds (1..15) switched on
// in it. The chat window keeps a tab's filter in CONFIG.INI as fifteen "%d " numbers, 1 for on:
// positions 1..6 are kinds 1..6, position 7 is kind 15, positions 8..15 are kinds 7..14.
// Everything works on the log's current tab.

#include <cstdint>
#include <string>

#include "tables/text/chat_log.h"

inline constexpr int32_t kChatFilterKindCount = 15;

// The entry of a kind with its line types; a kind outside 1..15 has none.
ChatFilterEntry MakeChatFilterEntry(int32_t kind);

// Switches every kind of the current tab on or off from a filter string (a missing number is
// off). Returns 1.
int32_t ParseChatTabFilter(const char* filter, CChatLog& log);
// The current tab's filter string. Returns 1.
int32_t FormatChatTabFilter(const CChatLog& log, std::string& destination);
// on == 1 switches the kind on (once), any other value off. A kind above 15 or below 0 does
// nothing and gives 0; otherwise 1.
int32_t SetChatTabFilter(CChatLog& log, int32_t kind, int32_t on);
bool IsChatTabFilterOn(const CChatLog& log, int32_t kind);
// 1 and the entry when the current tab has the kind on; 0 otherwise.
int32_t FindChatTabFilter(const CChatLog& log, int32_t kind, const ChatFilterEntry*& entry);
bool IsChatLineTypeShown(const CChatLog& log, int32_t type);
// The records of the current chat log's current tab that it shows: of its system list
// (which = 1) or its chat list (any other value). Fresh records never count; 0 without a log.
int32_t CountVisibleChatLines(int32_t which);
