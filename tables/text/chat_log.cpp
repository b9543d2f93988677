/*
 * Stores chat lines in ring-shaped lists, gives each line a colour by its type and forwards the
 * chat's outside calls to the installed hooks. StoreChatLineA converts its text and passes it to
 * StoreChatLineW, which asks GetChatTextColor for the colour and copies the line into each list
 * that takes the type. The single log lives in g_chatLog; its constructor loads the system
 * messages and its destructor frees them, so creating and destroying the log also decides when
 * those tables are present.
 */
#include "tables/text/chat_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/settings/chat_color.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "platform/core/path.h"
#include "tables/tables_hooks.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

std::unique_ptr<CChatLog> g_chatLog;

std::string ConfigIniPath() {
    if (!g_Settings.ConfigIniPath.empty()) {
        return g_Settings.ConfigIniPath;
    }
    return plat::ProgramDirectory() + "CONFIG.INI";
}

// Even lists take types 1 to 13 and odd lists types 36 to 52: type 42 goes to list 1 but not to
// list 0, and type 20 goes nowhere.
bool TakesType(int list, int32_t type) {
    return list % 2 == 0 ? type >= 1 && type <= 13 : type >= 36 && type <= 52;
}

}  // namespace

// The returned object looks up its hook at each call, so a hook installed or replaced later takes
// effect at once.
ChatLogHostCalls ChatLogHost() {
    return {};
}

size_t ChatLogHostCalls::AppendNotice(const NOTICE_DATA& notice) const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    return h.AppendNotice ? h.AppendNotice(notice) : 0;
}

void ChatLogHostCalls::RemoveOldestNotice() const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    if (h.RemoveOldestNotice) {
        h.RemoveOldestNotice();
    }
}

uint8_t ChatLogHostCalls::AdminFlag() const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    return h.AdminFlag ? h.AdminFlag() : 0;
}

void ChatLogHostCalls::GetGarbleLevels(uint8_t& first, uint8_t& second) const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    if (h.GetGarbleLevels) {
        h.GetGarbleLevels(first, second);
    } else {
        // Both levels are set because GarbleChatText uses the larger one. At level 0 it garbles
        // every character, so this default does not mean clear text.
        first = second = 0;
    }
}

// Without a hook the result is 0 and the output buffer is not written, so a caller cannot count on
// finding text there.
int32_t ChatLogHostCalls::FilterChatText(const char* text, char* output, size_t outputSize) const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    return h.FilterChatText ? h.FilterChatText(text, output, outputSize) : 0;
}

int32_t ChatLogHostCalls::FilterChatTextW(const char16_t* text, char16_t* output,
                                          size_t outputSize) const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    return h.FilterChatTextW ? h.FilterChatTextW(text, output, outputSize) : 0;
}

void ChatLogHostCalls::AddLocalNewsNotice(const char16_t* text, int32_t type) const {
    const ChatLogHooks& h = GetTablesHooks().chat;
    if (h.AddLocalNewsNotice) {
        h.AddLocalNewsNotice(text, type);
    }
}

ChatLineList::ChatLineList() : m_records(kChatListLength) {}

const ChatLine& ChatLineList::operator[](size_t i) const {
    // Index 0 is the newest line and higher indexes go back in time; the modulo carries the walk
    // past the end of the storage.
    return m_records[(m_front + i) % kChatListLength];
}

ChatLine& ChatLineList::PushFront() {
    // Moves the front back by one slot. Adding the length first keeps the step from going below
    // zero: from 0 it lands on kChatListLength - 1. In a full list that slot holds the oldest
    // line, which is given up.
    m_front = (m_front + kChatListLength - 1) % kChatListLength;
    ChatLine& record = m_records[m_front];
    record = ChatLine{};
    return record;
}

CChatLog::CChatLog() {
    const std::string language = plat::IniReadString(ConfigIniPath(), "LOGIN", "LANGUAGE", "", 128);
    // An empty result keeps the language already set; text that does not begin with a number
    // becomes 0.
    if (!language.empty()) {
        g_Settings.LOGIN.LANGUAGE = std::atoi(language.c_str());
    }
    LoadSystemMessages();
    LoadSystemMessages2();
    // The name of tab 0 is a system message, so these two lines must come after the loads. Longer
    // text is cut to fit kChatTabNameBytes with its terminator.
    std::snprintf(m_szTabFullName[0], kChatTabNameBytes, "%s", GetMsg(5089));
    std::snprintf(m_szTabDisplayName[0], kChatTabNameBytes, "%s", GetMsg(5089));
}

CChatLog::~CChatLog() {
    FreeSystemMessages();
}

void CChatLog::StoreChatLineA(const char* piece, size_t length, int32_t type) {
    // The piece's own terminated copy; a conversion needing more than 259 units stays empty.
    char ansi[2048];
    // One byte is kept for the terminator, so at most 2047 bytes of the piece are used.
    length = std::min(length, sizeof ansi - 1);
    std::memcpy(ansi, piece, length);
    ansi[length] = 0;
    char16_t wide[kChatLineUnits];
    AnsiToWide(wide, kChatLineUnits, ansi);
    // The length is measured again because the number of UTF-16 units can differ from the number
    // of bytes.
    StoreChatLineW(wide, std::char_traits<char16_t>::length(wide), type);
}

void CChatLog::StoreChatLineW(const char16_t* piece, size_t length, int32_t type) {
    uint8_t color[3];
    // The colour lookup is also the check of the type: a type without a colour is dropped before
    // any list changes.
    if (!GetChatTextColor(type, color)) {
        return;
    }
    // A piece that no font measured may be longer than a line holds: cut, keeping a surrogate
    // pair whole.
    if (length > kChatLineUnits - 1) {
        length = kChatLineUnits - 1;
        // A high surrogate in the last kept place has its partner beyond the cut, so it goes too.
        if (piece[length - 1] >= 0xD800 && piece[length - 1] <= 0xDBFF) {
            --length;
        }
    }
    for (int list = 0; list < kChatListCount; ++list) {
        if (!TakesType(list, type)) {
            continue;
        }
        ChatLine& line = m_Lines[list].PushFront();
        std::copy(piece, piece + length, line.text);
        line.text[length] = 0;
        line.type = type;
        std::memcpy(line.textColor, color, 3);
        // The count stops at the list's length, since from then on each new line replaces the
        // oldest.
        m_nLineCount[list] = std::min(m_nLineCount[list] + 1, kChatListLength);
    }
}

CChatLog* GetChatLog() {
    // Null before the first CreateChatLog and after DestroyChatLog.
    return g_chatLog.get();
}

// Pointers and references obtained from an earlier log are dead after this call.
CChatLog& CreateChatLog() {
    // The old log frees the message tables, so it goes before the new one loads them.
    g_chatLog.reset();
    g_chatLog = std::make_unique<CChatLog>();
    return *g_chatLog;
}

void DestroyChatLog() {
    g_chatLog.reset();
}

// Types 1 to 13, 42, 50 and 52 have fixed colours, and the others handled here take theirs from
// the settings. On false, rgb is left untouched. The types cover the same ranges as TakesType; one
// added only here would get a colour but be stored in no list.
bool GetChatTextColor(int32_t type, uint8_t (&rgb)[3]) {
    struct Fixed {
        uint8_t r, g, b;
    };
    auto set = [&rgb](Fixed c) {
        rgb[0] = c.r;
        rgb[1] = c.g;
        rgb[2] = c.b;
        return true;
    };
    // The settings are read at each call, so a changed colour applies to lines stored afterwards,
    // while stored lines keep the colour copied into them.
    auto setKey = [&rgb](const char* key) {
        const ChatColorEntry& entry = FindChatColor(g_Settings.m_ChatTextColors, key);
        rgb[0] = entry.red;
        rgb[1] = entry.green;
        rgb[2] = entry.blue;
        return true;
    };
    switch (type) {
        case 1:
            return set({255, 128, 64});
        case 2:
            return set({255, 0, 0});
        case 3:
            return set({70, 168, 255});
        case 4:
            return set({204, 255, 51});
        case 5:
            return set({128, 128, 192});
        case 6:
            return set({255, 0, 0});
        case 7:
            return set({47, 208, 63});
        case 8:
            return set({255, 128, 128});
        case 9:
            return set({204, 255, 51});
        case 10:
            return set({255, 255, 255});
        case 11:
            return set({255, 255, 255});
        case 12:
            return set({223, 73, 73});
        case 13:
            return set({255, 255, 255});
        case 36:
            return setKey("CHAT_NORMAL_STRING_COLOR");
        case 37:
            return setKey("CHAT_PARTY_STRING_COLOR");
        case 38:
            return setKey("CHAT_CHATTO_STRING_COLOR");
        case 39:
            return setKey("CHAT_GUILD_STRING_COLOR");
        case 40:
            return setKey("CHAT_TRADE_STRING_COLOR");
        case 41:
            return setKey("CHAT_SHOUT_STRING_COLOR");
        case 42:
            return set({255, 0, 255});
        case 43:
            return setKey("CHAT_ADMIN_STRING_COLOR");
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
        case 49:
            return setKey("CHAT_NORMAL_STRING_COLOR");
        case 50:
            return set({255, 255, 255});
        case 51:
            return setKey("CHAT_ZONESHOUT_STRING_COLOR");
        case 52:
            return set({255, 3, 218});
        default:
            return false;
    }
}
