#pragma once
// The chat log: every line the chat window shows, kept in 10 lists of 100 records (the system
// lines and the chat lines of each of the 5 tabs), newest first, coloured by line type and
// broken to the chat window's width. It also owns the tabs' filters and names (chat_tabs.h).
//
// Only one chat log is current at a time. Creating one loads the two message tables
// (system_message.h) and destroying it frees them, so lookups work exactly while one exists.
//
// The log's records, tabs and colours live here. What measures text with the render device's
// fonts belongs to the chat window's layer and is defined there (ui/social/): the add operations
// below, which break a line to the chat window's width (chat_add.cpp), and SetChatTabName
// (chat_tab_name.cpp). They are declared here, beside the records they fill.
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

struct ButtonTextStyle;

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

    // Tabs (chat_tabs.cpp; SetChatTabName in ui/social/chat_tab_name.cpp).
    // The current tab's display name: the whole name when it is at most 59 pixels wide in the
    // style's font, else the shortest prefix of at least 30 pixels (at most 16 bytes) + "...".
    void SetChatTabName(const char* name, const ButtonTextStyle& style);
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

// The add operations (state/chat_add.cpp). The line's type is `type`, or `fallbackType` when
// type is 54. With no current chat log they do nothing.
void AddChatLine(const char* text, int32_t fallbackType, int32_t type);
void AddChatLineW(const char16_t* text, int32_t fallbackType, int32_t type);
// GetMsgW(id), then AddChatLineW.
void AddChatMsg(int32_t id, int32_t fallbackType, int32_t type);
// Converted to UTF-16 (a text needing more than 1023 units becomes empty), then AddChatLineW.
void AddChatLineAsWide(const char* text, int32_t fallbackType, int32_t type);

// Writes a partly unreadable copy of a received chat text into the destination (260 units)
// by the larger garble level of the game state: 3 copies, 1 and 2 garble by chance, 0 and
// above 3 garble everything. Characters up to U+0100 become '~'; others become the texts of
// messages 5092..5095 in turn.
void GarbleChatText(const char16_t* source, char16_t* destination);

// The text colour of a line type; false for a type that is stored nowhere.
bool GetChatTextColor(int32_t type, uint8_t (&rgb)[3]);
