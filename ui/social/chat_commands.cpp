// The chat commands every player may type (union-party messages and the event entries) and the
// parsers that all chat commands share.
#include "ui/social/chat_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "net/requests/chat_social_requests.h"
#include "net/requests/gm_requests.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/misc_feedback.h"
#include "tables/text/quoted_string.h"
#include "tables/text/system_message.h"
#include "ui/social/chat_window.h"
#include "world/world_mgr.h"

namespace {

// The union-party message command's word.
constexpr int32_t kUnionMessageWord = 6605;
constexpr int32_t kGmRefusal = 254;
constexpr int32_t kGmRefusalChat = 13;
// The quoted-token reader's output room.
constexpr size_t kQuotedRoom = 2048;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The white space of the standard formatted input.
bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

// An empty head matches nothing. ExecuteUserCommand depends on this: when the text table has no
// union-message word it passes an empty view, which would otherwise claim each typed line. A line
// shorter than the head compares unequal, because substr clamps its length.
bool StartsWith(std::u16string_view line, std::u16string_view head) {
    return !head.empty() && line.substr(0, head.size()) == head;
}

// The union role that may speak to the whole union: its leader (0) and sub-leader (1).
bool MayMessageUnion() {
    return g_GameData.m_UnionRole == 0 || g_GameData.m_UnionRole == 1;
}

// The view is copied into a string because it carries no terminator of its own and the sender
// takes a C string. An empty text sends nothing.
void SendUnionMessage(std::u16string_view text) {
    if (!text.empty()) {
        SendChat_CommandMessage(std::u16string(text).c_str());
    }
}

// The event entry and leave commands: two numbers after the word; nothing without the player's
// character. The sender itself drops a request with a zero in it.
bool RunEventCommand(std::u16string_view line, size_t word,
                     int (*send)(uint32_t, uint32_t, uint32_t)) {
    // Both numbers start at 0 and keep it when the line does not supply them, so "/StartEvent 3"
    // reaches the sender as 3 and 0. Without a character the result is false, which tells
    // ExecuteInputLine that the line was not handled.
    int32_t first = 0;
    int32_t second = 0;
    CCommandArgs(line, word).Int(first).Int(second);
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        return false;
    }
    send(own->objectId, static_cast<uint32_t>(first), static_cast<uint32_t>(second));
    return true;
}

}  // namespace

// The returned length covers the token up to the blank, not just its digits, so a caller can step
// over it. For "12ab 5" the result is 12 and the length 4.
int32_t ParseLeadingNumber(const char16_t* text, uint16_t& result) {
    if (text == nullptr || !IsDigit(text[0])) {
        return 0;
    }
    int32_t length = 0;
    while (text[length] != u'\0' && text[length] != u' ') {
        ++length;
    }
    // The token's leading digits; a larger number than the conversion holds stays at its top.
    int64_t number = 0;
    for (int32_t i = 0; i < length && IsDigit(text[i]); ++i) {
        // The cap is applied at each digit. The product is formed in 64 bits, so even INT32_MAX *
        // 10 + 9 fits before it is cut back.
        number = std::min<int64_t>(number * 10 + (text[i] - u'0'), INT32_MAX);
    }
    // Just the low 16 bits survive: 70000 is stored as 4464, and a number held at INT32_MAX as
    // 65535.
    result = static_cast<uint16_t>(number);
    return length;
}

// The words are collected while the line is still intact; the cut and the removal of quotes come
// last. For the line /x "red sword" 3 the word "red opens a group, sword" closes it, and the
// results are /x, red sword and 3. A group that is not closed runs to the end of the line.
std::vector<std::u16string> SplitCommandArgs(char16_t* line) {
    std::vector<std::u16string> results;
    if (line == nullptr) {
        return results;
    }
    const size_t length = std::char_traits<char16_t>::length(line);
    bool grouping = false;
    // A value equal to length means that the end of the first word has not been recorded yet.
    size_t firstEnd = length;
    size_t i = 0;
    while (i < length) {
        while (i < length && line[i] == u' ') {
            ++i;
        }
        const size_t start = i;
        while (i < length && line[i] != u' ') {
            ++i;
        }
        // Nothing but blanks was left, so there is no further word to add.
        if (i == start) {
            break;
        }
        const std::u16string_view word(line + start, i - start);
        const size_t quote = word.find(u'"');
        if (quote == std::u16string_view::npos) {
            if (grouping) {
                results.back().append(u" ").append(word);
            } else {
                results.emplace_back(word);
            }
        } else if (grouping) {
            // Inside a group a quote closes it, wherever it stands in the word. The text after it
            // starts a new result.
            results.back().append(u" ").append(word);
            grouping = false;
        } else {
            results.emplace_back(word);
            // A word holding both its quotes, such as "red", is complete by itself and opens no
            // group.
            grouping = word.find(u'"', quote + 1) == std::u16string_view::npos;
        }
        // Tested after each word because a group keeps the result count at 1. Once firstEnd is set
        // below length, later words of the group no longer move it.
        if (results.size() == 1 && firstEnd == length) {
            firstEnd = i;
        }
    }
    // The tokenizer cuts the line after each word it hands out; the line keeps its first.
    if (firstEnd < length) {
        line[firstEnd] = u'\0';
    }
    // Quotes go last, so a word made of two quotes leaves an empty result that still holds its
    // place among the arguments.
    for (std::u16string& result : results) {
        result.erase(std::remove(result.begin(), result.end(), u'"'), result.end());
    }
    return results;
}

// The code is the word's position: kFirst gives 0 to 2 and kRest carries on from 3, so STR at
// index 2 of kRest becomes 5. Reordering or inserting a word shifts the codes after it.
int32_t GetStatCode(std::string_view word) {
    static constexpr std::array<std::string_view, 3> kFirst = {"GROW", "LEVEL", "MONEY"};
    static constexpr std::array<std::string_view, 17> kRest = {
        "STATPOINT", "SKILLPOINT", "STR", "DEX", "REC", "INT",  "LUC",   "WIS",     "HG",
        "VG",        "CG",         "OG",  "IG",  "EXP", "KILL", "DEATH", "PVPPOINT"};
    // The Korean word for money in code page 949.
    static constexpr std::string_view kMoneyKorean = "\xB5\xB7";
    for (size_t i = 0; i < kFirst.size(); ++i) {
        if (EqualsNoCase(word, kFirst[i])) {
            return static_cast<int32_t>(i);
        }
    }
    if (word == kMoneyKorean) {
        return 2;
    }
    for (size_t i = 0; i < kRest.size(); ++i) {
        if (EqualsNoCase(word, kRest[i])) {
            return static_cast<int32_t>(kFirst.size() + i);
        }
    }
    return kUnknownStat;
}

bool CheckGmLevel(int32_t level) {
    // CheckGmLevel(5) passes for authority levels 0 to 5 and refuses 6 and above. The refusal
    // prints a chat line, so call this after the command word has matched.
    if (level >= static_cast<int32_t>(g_GameData.m_AuthLevel)) {
        return true;
    }
    const CCharacter* own = g_WorldMgr.myCharacter;
    // The name has to be in the message parameter before the line is added. Without a character it
    // is set empty, which replaces a name left by an earlier message.
    misc::SetParamP(own != nullptr ? own->name : std::string());
    AddSystemChatLine(kGmRefusal, kGmRefusalChat, kGmRefusalChat);
    return false;
}

// ---- The formatted read ----

CCommandArgs::CCommandArgs(std::u16string_view line, size_t offset)
    : m_Line(line.substr(0, line.find(u'\0'))), m_Position(std::min(offset, m_Line.size())) {}

// Skips the white space before a conversion; false (and the read stops) at the end of the text.
bool CCommandArgs::Begin() {
    if (m_Stopped) {
        return false;
    }
    while (m_Position < m_Line.size() && IsSpace(m_Line[m_Position])) {
        ++m_Position;
    }
    if (m_Position >= m_Line.size()) {
        // An end of text before the first value is remembered apart from a failed digit. An empty
        // argument list makes Count return -1, while the text "x" read with Int gives 0.
        m_EndedFirst = m_Count == 0;
        m_Stopped = true;
        return false;
    }
    return true;
}

// Callers run Begin first, so the position is on a character that is not white space and the word
// has at least one unit.
std::u16string_view CCommandArgs::NextWord() {
    const size_t start = m_Position;
    while (m_Position < m_Line.size() && !IsSpace(m_Line[m_Position])) {
        ++m_Position;
    }
    return m_Line.substr(start, m_Position - start);
}

bool CCommandArgs::ReadNumber(uint32_t& value, bool& negative, size_t width) {
    if (!Begin()) {
        return false;
    }
    // The width includes the sign. With width 2, "-123" yields -1 and leaves "23" for the next
    // conversion; "1234" read twice with width 2 yields 12 and 34.
    const size_t limit = width > 0 ? std::min(m_Line.size(), m_Position + width) : m_Line.size();
    size_t at = m_Position;
    negative = false;
    if (at < limit && (m_Line[at] == u'-' || m_Line[at] == u'+')) {
        negative = m_Line[at] == u'-';
        ++at;
    }
    // The position stays at the start of the failed token, before its sign, and Position reports
    // that place.
    if (at >= limit || !IsDigit(m_Line[at])) {
        m_Stopped = true;
        return false;
    }
    uint32_t number = 0;
    for (; at < limit && IsDigit(m_Line[at]); ++at) {
        // Unsigned arithmetic wraps modulo 2^32 instead of overflowing: 4294967297 reads as 1.
        number = number * 10u + static_cast<uint32_t>(m_Line[at] - u'0');
    }
    m_Position = at;
    value = negative ? 0u - number : number;
    ++m_Count;
    return true;
}

CCommandArgs& CCommandArgs::Int(int32_t& value, size_t width) {
    uint32_t number = 0;
    bool negative = false;
    if (ReadNumber(number, negative, width)) {
        value = static_cast<int32_t>(number);
    }
    return *this;
}

CCommandArgs& CCommandArgs::UInt(uint32_t& value) {
    bool negative = false;
    // The caller's variable can be passed straight in, because ReadNumber writes the value after a
    // digit was found and not before.
    ReadNumber(value, negative, 0);
    return *this;
}

CCommandArgs& CCommandArgs::UShort(uint16_t& value) {
    uint32_t number = 0;
    bool negative = false;
    if (ReadNumber(number, negative, 0)) {
        value = static_cast<uint16_t>(number);
    }
    return *this;
}

CCommandArgs& CCommandArgs::Name(char* field, size_t bytes) {
    // An unusable field returns before Begin, so it neither moves the position nor stops the read.
    if (field == nullptr || bytes == 0 || !Begin()) {
        return *this;
    }
    // The whole word is consumed even when the field holds just part of it, so the next conversion
    // starts at the following word.
    std::string ansi = plat::Utf16ToAnsi(NextWord());
    plat::CutAnsi(ansi, bytes - 1);
    std::memset(field, 0, bytes);
    std::memcpy(field, ansi.data(), ansi.size());
    ++m_Count;
    return *this;
}

CCommandArgs& CCommandArgs::WideWord(char16_t* field, size_t units) {
    if (field == nullptr || units == 0 || !Begin()) {
        return *this;
    }
    const std::u16string_view word = NextWord();
    const size_t n = std::min(word.size(), units - 1);
    std::fill(field, field + units, u'\0');
    std::copy_n(word.begin(), n, field);
    ++m_Count;
    return *this;
}

int32_t CCommandArgs::Count() const {
    return m_EndedFirst ? -1 : m_Count;
}

// ---- The player commands ----

bool CChatWindow::ExecuteUserCommand(const char16_t* text) {
    // True means that the line was handled. False lets ExecuteInputLine go on to the GM commands
    // for a game master, or close the line for anyone else; a union member without the right role
    // also gets false.
    if (text == nullptr) {
        return false;
    }
    const std::u16string_view line(text);
    const char16_t* unionWord = GetMsgW(kUnionMessageWord);
    const std::u16string_view word = unionWord != nullptr ? unionWord : u"";
    if (StartsWith(line, word)) {
        if (!MayMessageUnion()) {
            return false;
        }
        std::u16string quoted(kQuotedRoom, u'\0');
        ParseQuotedStringW(quoted.data(), text + word.size());
        quoted.resize(std::char_traits<char16_t>::length(quoted.c_str()));
        // Without a quoted text the message is the rest of the line after the word and one
        // separator. A line with nothing after that separator leaves the text empty, and nothing
        // is sent.
        if (quoted.empty() && line.size() > word.size() + 1) {
            quoted = line.substr(word.size() + 1);
        }
        // A game master's line goes out as the command message of the GM group.
        if (g_GameData.m_IsGameMaster != 0) {
            if (!quoted.empty()) {
                SendGM_CommandMessage(quoted.c_str());
            }
        } else {
            SendUnionMessage(quoted);
        }
        return true;
    }
    // Both heads are three units long, which is what the substr(3) below relies on.
    if (StartsWith(line, u"/r ") || StartsWith(line, u"/a ")) {
        if (!MayMessageUnion()) {
            return false;
        }
        SendUnionMessage(line.substr(3));
        return true;
    }
    static constexpr std::u16string_view kStartEvent = u"/StartEvent";
    static constexpr std::u16string_view kLeaveEvent = u"/LeaveEvent";
    if (StartsWith(line, kStartEvent)) {
        return RunEventCommand(line, kStartEvent.size(), SendEvent_Start);
    }
    if (StartsWith(line, kLeaveEvent)) {
        return RunEventCommand(line, kLeaveEvent.size(), SendEvent_Leave);
    }
    return false;
}
