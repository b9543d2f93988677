#pragma once
// What the chat log needs from the game above it: the recent-notice list and the flags of the
// game state, the word filter and the news ticker. The game installs one host at start-up;
// without one there are no notices, the administrator flag and the garble levels are 0 and the
// filter changes nothing.

#include <cstddef>
#include <cstdint>

// A recent notice; the game's list owns the records it is handed.
struct NOTICE_DATA {
    char16_t text[260];
    uint32_t time;  // milliseconds of the program clock when it was added
    uint8_t kind;   // 0 for line type 10, 1 for type 50, 52 for type 52
};

// Results of the word filter.
inline constexpr int32_t kWordFilterReplaced = 2;

class IChatLogHost {
public:
    virtual ~IChatLogHost() = default;

    // Appends a copy of the notice to the game's list; the number of notices it then holds.
    virtual size_t AppendNotice(const NOTICE_DATA& notice) {
        (void)notice;
        return 0;
    }
    // Removes the oldest (first) notice of the list.
    virtual void RemoveOldestNotice() {}

    // The player's administrator flag.
    virtual uint8_t AdminFlag() { return 0; }
    // The two garble-level bytes of the game state.
    virtual void GetGarbleLevels(uint8_t& first, uint8_t& second) { first = second = 0; }

    // Runs the chat word filter over a text; the filtered text goes to the output (terminated,
    // `outputSize` units). The result is 2 when a word was replaced.
    virtual int32_t FilterChatText(const char* text, char* output, size_t outputSize) {
        (void)text;
        (void)output;
        (void)outputSize;
        return 0;
    }
    virtual int32_t FilterChatTextW(const char16_t* text, char16_t* output, size_t outputSize) {
        (void)text;
        (void)output;
        (void)outputSize;
        return 0;
    }

    // Hands a text to the news ticker instead of the log.
    virtual void AddLocalNewsNotice(const char16_t* text, int32_t type) {
        (void)text;
        (void)type;
    }
};

// The installed host; a host that answers nothing when none is installed.
IChatLogHost& ChatLogHost();
void SetChatLogHost(IChatLogHost* host);
