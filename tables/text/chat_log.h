#pragma once
// The chat log: every line the chat window shows, kept in 10 lists of 100 records (the system
// lines and the chat lines of each of the 5 tabs), newest first, coloured by line type and
// broken to the chat window's width. It also owns the tabs' filters and names (chat_tabs.h).
//
// Only one chat log is current at a time. Creating one loads the two message tables
// (system_message.h) and destroying it frees them, so lookups work exactly while one exists.
//
// The log's records, tabs and colours live here. What measures text with the render device's
// fonts lives above: adding a line broken to the chat window's width (state/chat_add.h) and the
// tab's shown name (ui/social/chat_tab_name.h).
//
// The recent-notice list, the administrator flag, the garble levels, the word filter and the
// news ticker come from the game through TablesHooks::chat (tables/tables_hooks.h).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tables/text/chat_log_host.h"

inline constexpr int kChatTabCount = 5;
inline constexpr int kChatListCount = 2 * kChatTabCount;
inline constexpr int kChatListLength = 100;
inline constexpr int kChatLineUnits = 260;
inline constexpr int kChatTabNameBytes = 260;
// Lines wider than this many pixels are broken.
inline constexpr int kChatWrapWidth = 324;
// As the type argument of the add operations: take the fallback type.
inline constexpr int32_t kChatTypeUseFallback = 54;

struct ChatLine {
    char16_t text[kChatLineUnits] = {};
    char16_t name[kChatLineUnits] = {};  // never filled by the log
    int32_t type = 0;
    uint8_t textColor[3] = {};
    uint8_t nameColor[3] = {};
    uint8_t nameFlag = 1;
};

// 100 records, newest first; taking a new line drops the oldest.
class ChatLineList {
public:
    ChatLineList();
    // Record i, 0 the newest.
    const ChatLine& operator[](size_t i) const;
    static constexpr size_t size() { return kChatListLength; }
    // Drops the oldest record and gives a fresh one at the front.
    ChatLine& PushFront();

private:
    std::vector<ChatLine> m_records;
    size_t m_front = 0;
};

// A filter kind of a chat tab and the line types it stands for.
struct ChatFilterEntry {
    int32_t kind = 0;
    std::vector<int32_t> types;
};

class CChatLog {
public:
    // Reads [LOGIN] LANGUAGE from CONFIG.INI again, loads both message tables, and starts with
    // fresh lines and the name of message 5089 on tab 0.
    CChatLog();
    // Frees both message tables.
    ~CChatLog();
    CChatLog(const CChatLog&) = delete;
    CChatLog& operator=(const CChatLog&) = delete;

    // List 2t holds the system lines (types 1..13) and list 2t + 1 the chat lines (types
    // 36..52) of tab t.
    std::array<ChatLineList, kChatListCount> m_Lines;
    // Lines added to each list, at most 100.
    std::array<int32_t, kChatListCount> m_nLineCount{};
    int32_t m_nCurrentTab = 0;
    std::array<std::vector<ChatFilterEntry>, kChatTabCount> m_TabFilters;
    char m_szTabFullName[kChatTabCount][kChatTabNameBytes] = {};
    char m_szTabDisplayName[kChatTabCount][kChatTabNameBytes] = {};

    // Tabs (chat_tabs.cpp; the shown name is set by ui/social/chat_tab_name.h).
    void SetCurrentChatTabName(const char* name);
    // Removes tab n (0..4): the tabs after it move down one place and tab 4 ends empty.
    void RemoveChatTab(int32_t n);

    // Stores one piece in every list that takes its type.
    void StoreChatLineA(const char* piece, size_t length, int32_t type);
    void StoreChatLineW(const char16_t* piece, size_t length, int32_t type);
};

// The current chat log; null while none exists.
CChatLog* GetChatLog();
// Deletes the current chat log (if any), then creates a new one that becomes current.
CChatLog& CreateChatLog();
// Deletes the current chat log.
void DestroyChatLog();

// Writes a partly unreadable copy of a received chat text into the destination (260 units)
// by the larger garble level of the game state: 3 copies, 1 and 2 garble by chance, 0 and
// above 3 garble everything. Characters up to U+0100 become '~'; others become the texts of
// messages 5092..5095 in turn.
void GarbleChatText(const char16_t* source, char16_t* destination);

// The text colour of a line type; false for a type that is stored nowhere.
bool GetChatTextColor(int32_t type, uint8_t (&rgb)[3]);
