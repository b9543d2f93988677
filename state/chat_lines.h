#pragma once
// System messages that handlers add to the chat log, kept apart from the game state's headers,
// whose records share names with the chat log's.

#include <cstdint>
#include <string>

// The colour the game's windows give their system lines: the type a line takes when its own type
// is 54 (the chat log's kChatTypeUseFallback).
inline constexpr int32_t kSystemLineColour = 33;

// The text of system message `id` as a chat line of `type` (`colour` when the type is 54).
void AddSystemChatLine(int32_t id, int32_t colour, int32_t type);
// A line of its own text (`colour` when the type is 54).
void AddTextChatLine(const std::u16string& text, int32_t colour, int32_t type);
