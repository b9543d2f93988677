#pragma once
// What the chat log needs from the game above it: the recent-notice list and the flags of the
// game state, the word filter and the news ticker.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tables/text/notice_data.h"

// Results of the word filter.
inline constexpr int32_t kWordFilterReplaced = 2;

// The game's side of the chat log, in TablesHooks::chat (tables/tables_hooks.h). Without them
// there are no notices, the administrator flag and the garble levels are 0 and the filter
// changes nothing.
struct ChatLogHooks {
    // Appends a copy of the notice to the game's list; the number of notices it then holds.
    std::function<size_t(const NOTICE_DATA& notice)> AppendNotice;
    // Removes the oldest (first) notice of the list.
    std::function<void()> RemoveOldestNotice;

    // The player's administrator flag.
    std::function<uint8_t()> AdminFlag;
    // The two garble-level bytes of the game state.
    std::function<void(uint8_t& first, uint8_t& second)> GetGarbleLevels;

    // Runs the chat word filter over a text; the filtered text goes to the output (terminated,
    // `outputSize` units). The result is 2 when a word was replaced.
    std::function<int32_t(const char* text, char* output, size_t outputSize)> FilterChatText;
    std::function<int32_t(const char16_t* text, char16_t* output, size_t outputSize)>
        FilterChatTextW;

    // Hands a text to the news ticker instead of the log.
    std::function<void(const char16_t* text, int32_t type)> AddLocalNewsNotice;
};

// The installed operations, each with its default.
class ChatLogHostCalls {
public:
    size_t AppendNotice(const NOTICE_DATA& notice) const;
    void RemoveOldestNotice() const;
    uint8_t AdminFlag() const;
    void GetGarbleLevels(uint8_t& first, uint8_t& second) const;
    int32_t FilterChatText(const char* text, char* output, size_t outputSize) const;
    int32_t FilterChatTextW(const char16_t* text, char16_t* output, size_t outputSize) const;
    void AddLocalNewsNotice(const char16_t* text, int32_t type) const;
};
ChatLogHostCalls ChatLogHost();
