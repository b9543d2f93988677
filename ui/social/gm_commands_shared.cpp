// What the GM command actions share: reading their arguments, the name fields of the requests,
// the message parameters and the chat lines they print.
#include <algorithm>
#include <cstring>

#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "state/chat_lines.h"
#include "tables/text/msg_params.h"
#include "tables/text/quoted_string.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/social/gm_commands.h"
#include "world/world_mgr.h"

namespace gm {
namespace {

// A wide parameter holds at most 255 units and its terminator.
constexpr size_t kWideParamUnits = 255;

// Zeroes the whole array first, so nothing of an earlier, longer text stays behind the new one. At
// most N - 1 units are copied, which keeps the terminator; a 300-unit text is cut to 255 even
// where the array has more room.
template <size_t N>
void SetWide(char16_t (&param)[N], std::u16string_view text) {
    const size_t n = std::min({text.size(), N - 1, kWideParamUnits});
    std::fill(param, param + N, u'\0');
    std::copy_n(text.begin(), n, param);
}

}  // namespace

// A null line becomes an empty view, so the readers below need no null check of their own.
std::u16string_view LineOf(const char16_t* line) {
    return line != nullptr ? std::u16string_view(line) : std::u16string_view();
}

// The bounds test matters because substr throws when the offset lies past the end; a line shorter
// than its command word simply has no arguments.
std::u16string_view From(std::u16string_view line, size_t offset) {
    return offset < line.size() ? line.substr(offset) : std::u16string_view();
}

// `end`, when given, receives an index into `line` rather than into the copy, so a caller can go
// on reading there.
std::u16string Quoted(std::u16string_view line, size_t offset, size_t* end) {
    // The reader wants a terminated text: a copy of the rest of the line.
    const std::u16string source(From(line, offset));
    std::u16string token(kQuotedUnits, u'\0');
    const char16_t* stop = ParseQuotedStringW(token.data(), source.c_str());
    if (end != nullptr) {
        *end = std::min(offset, line.size()) + static_cast<size_t>(stop - source.c_str());
    }
    // The buffer has a fixed size; cutting it at the first terminator makes empty() and size()
    // true for the callers.
    token.resize(std::char_traits<char16_t>::length(token.c_str()));
    return token;
}

// Leading blanks are skipped but not reported: the result's size covers the word alone. The last
// word of a line needs no blank after it.
std::u16string Word(std::u16string_view line, size_t offset) {
    std::u16string_view rest = From(line, offset);
    const size_t first = rest.find_first_not_of(u" \t\r\n");
    if (first == std::u16string_view::npos) {
        return {};
    }
    rest.remove_prefix(first);
    return std::u16string(rest.substr(0, rest.find_first_of(u" \t\r\n")));
}

// One byte of `bytes` is kept for the terminator, so `bytes` must be at least 1.
std::string NameField(std::u16string_view word, size_t bytes) {
    std::string ansi = plat::Utf16ToAnsi(word);
    plat::CutAnsi(ansi, bytes - 1);
    return ansi;
}

std::string OwnName() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr ? own->name : std::string();
}

void SetP(std::u16string_view text) {
    SetWide(g_MsgParams.ParamP, text);
}
void SetPAnsi(const std::string& text) {
    SetP(plat::AnsiToUtf16(text));
}
void SetB(std::u16string_view text) {
    SetWide(g_MsgParams.ParamB, text);
}
void SetBAnsi(const std::string& text) {
    SetB(plat::AnsiToUtf16(text));
}
// A view need not end in a terminator, hence the copy before passing a pointer.
void SetI(std::u16string_view text) {
    const std::u16string terminated(text);
    SetMsgParamI(terminated.c_str());
}
void SetV(int32_t value) {
    g_MsgParams.ParamV = value;
}

std::u16string MessageText(int32_t id) {
    const char16_t* text = GetMsgW(id);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void Print(int32_t id, int32_t type) {
    AddSystemChatLine(id, type, type);
}
void PrintText(std::u16string_view text, int32_t type) {
    AddTextChatLine(std::u16string(text), type, type);
}
void PrintAnsi(const std::string& text, int32_t type) {
    PrintText(plat::AnsiToUtf16(text), type);
}

}  // namespace gm
