// The game master's commands for notices, guild values, the server's switches, raw server
// commands and the server's spam control.
#include <cstdlib>
#include <string>
#include <vector>

#include "net/requests/gm_requests.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "state/game_data.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"
#include "ui/social/gm_command_parser.h"
#include "ui/social/gm_commands.h"

using namespace gm;

namespace {

constexpr int32_t kNoticeChat = 13;
// The text of the guild values' feedback.
constexpr int32_t kGuildValueWord = 5354;
// Where the guild-grade commands look for a quoted guild name.
constexpr size_t kGuildQuoteScan = 200;
// The raw command's room: 127 bytes and a terminator.
constexpr size_t kCommandBytes = 127;
// The spam commands' name: at most 20 characters.
constexpr size_t kSpamNameUnits = 21;

// The country words: light, darkness and fury.
constexpr std::u16string_view kLight = u"\uBE5B";
constexpr std::u16string_view kDarkness = u"\uC5B4\uB460";
constexpr std::u16string_view kFury = u"\uBD84\uB178";

// The scopes of a new notice and of removing new notices.
constexpr uint8_t kScopeEverybody = 1;
constexpr uint8_t kScopeCountry = 2;
constexpr uint8_t kScopeMap = 3;
constexpr uint8_t kScopeRemove = 100;

// The optional leading number and the quoted message right after it, from `offset`.
struct NoticeArgs {
    uint16_t number = 0;
    std::u16string message;
};
NoticeArgs ReadNotice(std::u16string_view line, size_t offset) {
    NoticeArgs read;
    const std::u16string rest(From(line, offset));
    const int32_t length = ParseLeadingNumber(rest.c_str(), read.number);
    read.message = Quoted(line, offset + static_cast<size_t>(length));
    return read;
}

// "/notice ", "/cnotice " and "/znotice ".
bool NumberedNotice(const char16_t* text, size_t offset, int (*send)(uint16_t, const char16_t*)) {
    const NoticeArgs read = ReadNotice(LineOf(text), offset);
    if (read.message.empty()) {
        return true;
    }
    QueueGmFeedback(257);
    send(read.number, read.message.c_str());
    return true;
}

// The ends of the notices: message 2000 and the request.
template <typename Send>
bool NoticeOff(Send send) {
    QueueGmFeedback(2000);
    send();
    return true;
}

// The standard decimal conversion of a token (0 when it is not a number).
int32_t Number(const std::u16string& token) {
    return static_cast<int32_t>(std::strtol(plat::Utf16ToAnsi(token).c_str(), nullptr, 10));
}

// The new notices: the line's tokens after the command word (an optional country word and
// time, the visual type and the text).
bool NewNotice(const char16_t* text, bool withCountry, uint8_t scope, uint32_t scopeValue,
               const char16_t* syntax) {
    std::u16string copy(LineOf(text));
    const std::vector<std::u16string> tokens = SplitCommandArgs(copy.data());
    const size_t first = withCountry ? 2 : 1;  // the first token after the word (and country)
    const size_t count = tokens.size();
    bool valid = count == first + 2 || count == first + 3;
    if (valid && withCountry) {
        if (tokens[1] == kLight) {
            scopeValue = 1;
        } else if (tokens[1] == kFury) {
            scopeValue = 2;
        } else {
            valid = false;
        }
    }
    const bool timed = count == first + 3;
    const int32_t time = valid && timed ? Number(tokens[first]) : 0;
    const int32_t visual = valid ? Number(tokens[timed ? first + 1 : first]) : 0;
    if (!valid || (timed && time == 0) || visual == 0) {
        PrintText(syntax, kNoticeChat);
        return false;
    }
    QueueGmFeedback(257);
    SendGM_NewNotice(scope, scopeValue, static_cast<uint8_t>(visual), static_cast<uint32_t>(time),
                     tokens.back().c_str());
    return true;
}

bool RemoveNewNotices(uint8_t scope) {
    QueueGmFeedback(2000);
    SendGM_NewNotice(static_cast<uint8_t>(kScopeRemove + scope), 0, 0, 0, u"");
    return true;
}

// The guild name, the next word and the value of the guild-grade commands: a double-quoted
// guild name within the line's first 200 units, read on from two units after its closing quote;
// else three words at `offset`.
struct GuildGradeArgs {
    char guild[kGuildField] = {};
    std::u16string word;
    int32_t value = 0;
};
GuildGradeArgs ReadGuildGrade(std::u16string_view line, size_t offset) {
    GuildGradeArgs read;
    const std::u16string_view scanned = line.substr(0, kGuildQuoteScan);
    const size_t open = scanned.find(u'"');
    const size_t close = open == std::u16string_view::npos ? open : scanned.find(u'"', open + 1);
    char16_t word[kNameField] = {};
    if (close != std::u16string_view::npos) {
        const std::string guild = NameField(line.substr(open + 1, close - open - 1), kGuildField);
        guild.copy(read.guild, guild.size());
        CCommandArgs(line, close + 2).WideWord(word, std::size(word)).Int(read.value);
    } else {
        CCommandArgs(line, offset)
            .Name(read.guild, sizeof read.guild)
            .WideWord(word, std::size(word))
            .Int(read.value);
    }
    read.word = word;
    return read;
}

// A decimal number read as 64 bits and cut to 32.
uint32_t Low32(const std::u16string& word) {
    return static_cast<uint32_t>(std::strtoull(plat::Utf16ToAnsi(word).c_str(), nullptr, 10));
}

// "/guildrank " and "/guildpoint ": "%s %d" at `offset`.
template <typename Send>
bool GuildValue(const char16_t* text, size_t offset, Send send) {
    char guild[kGuildField] = {};
    int32_t value = 0;
    CCommandArgs(LineOf(text), offset).Name(guild, sizeof guild).Int(value);
    SetPAnsi(guild);
    SetB(MessageText(kGuildValueWord));
    Print(294, kNoticeChat);
    send(guild, value);
    return true;
}

// The spam names: "%ls" of at most 20 characters at `offset`, as ANSI.
bool SpamName(const char16_t* text, size_t offset, int (*send)(const char*)) {
    char16_t name[kSpamNameUnits] = {};
    CCommandArgs(LineOf(text), offset).WideWord(name, std::size(name));
    send(plat::Utf16ToAnsi(name).c_str());
    return true;
}

// The spam limits: "%s %u" from the start; 0 or a value negative as a signed number is refused.
bool SpamLimit(const char16_t* text, int (*send)(uint32_t)) {
    char word[kNameField] = {};
    uint32_t value = 0;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).UInt(value);
    if (value != 0 && static_cast<int32_t>(value) > 0) {
        send(value);
    }
    return true;
}

}  // namespace

// ---- Notices ----

bool GmNotice(CChatWindow&, const char16_t* text) {
    return NumberedNotice(text, 8, SendGM_Notice);
}
bool GmOperatorNotice(CChatWindow&, const char16_t* text) {
    const std::u16string message = Quoted(LineOf(text), 10);
    if (message.empty()) {
        return true;
    }
    QueueGmFeedback(257);
    SendGM_GmNotice(message.c_str());
    return true;
}
bool GmChatNotice(CChatWindow&, const char16_t* text) {
    return NumberedNotice(text, 9, SendGM_CNotice);
}
bool GmZoneNotice(CChatWindow&, const char16_t* text) {
    return NumberedNotice(text, 9, SendGM_ZoneNotice);
}

bool GmWhisperNotice(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    const std::u16string typed = Word(line, 9);
    const NoticeArgs read = ReadNotice(line, 10 + typed.size());
    if (typed.empty() || read.message.empty()) {
        return true;
    }
    QueueGmFeedback(257);
    SendGM_WNotice(NameField(typed).c_str(), read.number, read.message.c_str());
    return true;
}

bool GmCountryNotice(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    const std::u16string word = Word(line, 9);
    uint8_t country = 0;
    if (word == kLight) {
        country = 0;
    } else if (word == kDarkness) {
        country = 1;
    } else {
        Print(256, kNoticeChat);
        return true;
    }
    const NoticeArgs read = ReadNotice(line, 10 + word.size());
    if (read.message.empty()) {
        return true;
    }
    QueueGmFeedback(257);
    SendGM_BNotice(country, read.number, read.message.c_str());
    return true;
}

bool GmChatNoticeOff(CChatWindow&, const char16_t*) {
    return NoticeOff([] { SendGM_CNotice(0, nullptr); });
}
bool GmWhisperNoticeOff(CChatWindow&, const char16_t*) {
    return NoticeOff([] { SendGM_WNotice("dump", 0, nullptr); });
}
bool GmNoticeOff(CChatWindow&, const char16_t*) {
    return NoticeOff([] { SendGM_Notice(0, nullptr); });
}
bool GmZoneNoticeOff(CChatWindow&, const char16_t*) {
    return NoticeOff([] { SendGM_ZoneNotice(0, nullptr); });
}
bool GmCountryNoticeOff(CChatWindow&, const char16_t*) {
    return NoticeOff([] { SendGM_BNotice(0, 0, nullptr); });
}

bool GmNewNotice(CChatWindow&, const char16_t* text) {
    return NewNotice(text, false, kScopeEverybody, 0,
                     u"GM command syntax error.  /nnotice visualtype \"msg\" or /nnotice time "
                     u"visualtype \"msg\"");
}
bool GmNewZoneNotice(CChatWindow&, const char16_t* text) {
    return NewNotice(text, false, kScopeMap, g_GameData.m_MapId,
                     u"GM command syntax error.  /nznotice visualtype \"msg\" or /nznotice time "
                     u"visualtype \"msg\"");
}
bool GmNewCountryNotice(CChatWindow&, const char16_t* text) {
    return NewNotice(text, true, kScopeCountry, 0,
                     u"GM command syntax error.  /nbnotice country visualtype \"msg\" or "
                     u"/nbnotice country time visualtype \"msg\"");
}
bool GmNewNoticeOff(CChatWindow&, const char16_t*) {
    return RemoveNewNotices(kScopeEverybody);
}
bool GmNewCountryNoticeOff(CChatWindow&, const char16_t*) {
    return RemoveNewNotices(kScopeCountry);
}
bool GmNewZoneNoticeOff(CChatWindow&, const char16_t*) {
    return RemoveNewNotices(kScopeMap);
}

// ---- Guild values ----

bool GmGuildGrade(CChatWindow&, const char16_t* text) {
    const GuildGradeArgs read = ReadGuildGrade(LineOf(text), 12);
    const std::string name = NameField(read.word);
    SetPAnsi(name);
    SetB(MessageText(kGuildValueWord));
    QueueGmFeedback(294);
    SendGM_GuildGrade(read.guild, name.c_str(), static_cast<uint8_t>(read.value));
    return true;
}

bool GmGuildGrade2(CChatWindow&, const char16_t* text) {
    const GuildGradeArgs read = ReadGuildGrade(LineOf(text), 13);
    SetP(read.word);
    SetB(MessageText(kGuildValueWord));
    QueueGmFeedback(294);
    SendGM_GuildGrade2(read.guild, Low32(read.word), static_cast<uint8_t>(read.value));
    return true;
}

bool GmGuildRank(CChatWindow&, const char16_t* text) {
    return GuildValue(text, 11, [](const char* guild, int32_t value) {
        SendGM_GuildRank(guild, static_cast<uint8_t>(value));
    });
}
bool GmGuildPoint(CChatWindow&, const char16_t* text) {
    return GuildValue(text, 12, [](const char* guild, int32_t value) {
        SendGM_GuildPoint(guild, static_cast<uint32_t>(value));
    });
}

// ---- The server and raw commands ----

bool GmServerOn(CChatWindow&, const char16_t*) {
    QueueGmFeedback(326);
    SendGM_ServerOn();
    return true;
}
bool GmServerOff(CChatWindow&, const char16_t*) {
    QueueGmFeedback(327);
    SendGM_ServerOff();
    return true;
}
bool GmShutdown(CChatWindow&, const char16_t*) {
    QueueGmFeedback(328);
    SendGM_Shutdown();
    return true;
}

bool GmCmd(CChatWindow&, const char16_t* text) {
    std::string command = plat::Utf16ToAnsi(From(LineOf(text), 5));
    plat::CutAnsi(command, kCommandBytes);
    SendGM_Cmd(command.c_str());
    return true;
}

// ---- Spam control ----

bool GmUnbanSpam(CChatWindow&, const char16_t* text) {
    return SpamName(text, 11, SendGM_UnbanSpam);
}
bool GmBanSpam(CChatWindow&, const char16_t* text) {
    return SpamName(text, 9, SendGM_BanSpam);
}
bool GmSpamBanTime(CChatWindow&, const char16_t* text) {
    return SpamLimit(text, SendGM_SpamBanTime);
}
bool GmSpamMaxMessages(CChatWindow&, const char16_t* text) {
    return SpamLimit(text, SendGM_SpamMaxMessages);
}
bool GmSpamSameMessages(CChatWindow&, const char16_t* text) {
    return SpamLimit(text, SendGM_SpamSameMessages);
}
bool GmOpenGrb(CChatWindow&, const char16_t*) {
    SendGM_OpenGrb();
    return true;
}
bool GmCloseGrb(CChatWindow&, const char16_t*) {
    SendGM_CloseGrb();
    return true;
}
