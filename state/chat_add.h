#pragma once
// Adding lines to the current chat log (chat_add.cpp): the notices, the word filter, the
// speaker's name and the breaking of a text into pieces that fit the chat window, measured with
// the render device's default font. The line's type is `type`, or `fallbackType` when type is 54.
// With no current chat log they do nothing.
#include <cstdint>

void AddChatLine(const char* text, int32_t fallbackType, int32_t type);
void AddChatLineW(const char16_t* text, int32_t fallbackType, int32_t type);
// GetMsgW(id), then AddChatLineW.
void AddChatMsg(int32_t id, int32_t fallbackType, int32_t type);
// Converted to UTF-16 (a text needing more than 1023 units becomes empty), then AddChatLineW.
void AddChatLineAsWide(const char* text, int32_t fallbackType, int32_t type);
