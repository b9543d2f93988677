// The game master's command parser: the ordered command table, its matcher and level rule, and
// the feedback queue of the requests that the server answers.
#include "ui/social/gm_command_parser.h"

#include <array>
#include <string>

#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"

namespace {

constexpr int32_t kNone = GmCommandRow::kNoLevel;

// A row's action comes last; rows without one take their line and do nothing more.
constexpr GmCommandRow Exact(std::u16string_view word, size_t units, int32_t level,
                             GmCommandAction action = nullptr) {
    return GmCommandRow{word, units, false, level, true, action};
}
constexpr GmCommandRow AnyCase(std::u16string_view word, size_t units, int32_t level,
                               GmCommandAction action = nullptr) {
    return GmCommandRow{word, units, true, level, true, action};
}
// The name display switches: a refusal leaves the line to the input line's own commands.
constexpr GmCommandRow HideMe(std::u16string_view word, size_t units, int32_t level,
                              GmCommandAction action = nullptr) {
    return GmCommandRow{word, units, false, level, false, action};
}

// Where one word begins another the longer one stands first; the first match decides.
constexpr std::array kRows = {
    Exact(u"/char on", 8, 5),                 // 1
    Exact(u"/removecd", 9, 5),                // 2
    HideMe(u"/hideme on", 10, 5),             // 3
    HideMe(u"/hideme off", 11, 5),            // 4
    Exact(u"/mobinfo", 8, kNone),             // 5
    Exact(u"/CheckBuildVersion", 18, kNone),  // 6
    Exact(u"/char off", 9, 5),                // 7
    Exact(u"/attack on", 10, 5),              // 8
    Exact(u"/attack off", 11, 5),             // 9
    Exact(u"/auctionregister open", 21, 5),   // 10
    Exact(u"/auctionregister close", 22, 5),  // 11
    Exact(u"/effectpos", 10, 5),              // 12
    Exact(u"/amove ", 7, 5),                  // 13
    Exact(u"/bmove ", 7, 5),                  // 14
    Exact(u"/cmove", 6, 5),                   // 15
    Exact(u"/EventForceComplete", 19, 5),     // 16
    Exact(u"/eventforceupdate", 17, 5),       // 17
    Exact(u"/bypassvoid", 17, 5),             // 18
    Exact(u"/itemlv", 7, 5),                  // 19
    Exact(u"/xcall", 6, 5),                   // 20
    Exact(u"/tacticszone", 12, 5),            // 21
    Exact(u"/fogstart ", 9, 5),               // 22
    Exact(u"/fogend ", 7, 5),                 // 23
    Exact(u"/itemlist ", 9, 5),               // 24
    Exact(u"/gmove ", 7, 5),                  // 25
    Exact(u"/warning ", 9, 5),                // 26
    Exact(u"/watch ", 7, 5),                  // 27
    Exact(u"/cwatch off", 11, 5),             // 28
    Exact(u"/cwatch ", 8, 5),                 // 29
    Exact(u"/silence off", 12, 5),            // 30
    Exact(u"/silence ", 9, 5),                // 31
    Exact(u"/stopon ", 8, 5),                 // 32
    Exact(u"/stopoff ", 9, 5),                // 33
    AnyCase(u"/newrandsimulate", 16, kNone),  // 34
    Exact(u"/asummon ", 9, 5),                // 35
    Exact(u"/kick ", 5, 5),                   // 36
    Exact(u"/mmake ", 7, 5),                  // 37
    Exact(u"/mera t", 7, 5),                  // 38
    Exact(u"/mera ", 6, 5),                   // 39
    Exact(u"/nmake ", 7, 5),                  // 40
    Exact(u"/nera ", 6, 5),                   // 41
    Exact(u"/unbanSpam", 10, 5),              // 42
    Exact(u"/banSpam", 8, 5),                 // 43
    AnyCase(u"/camlimit on", 12, kNone),      // 44
    AnyCase(u"/camlimit off", 13, kNone),     // 45
    Exact(u"/notice ", 8, 5),                 // 46
    Exact(u"/bsummon ", 9, 5),                // 47
    Exact(u"/cure", 5, 5),                    // 48
    Exact(u"/autocure", 9, kNone),            // 49
    Exact(u"/noautocure", 11, kNone),         // 50
    Exact(u"/set ", 5, 5),                    // 51
    Exact(u"/mobkillarea ", 13, 4),           // 52
    Exact(u"/quiry ", 7, 4),                  // 53
    Exact(u"/partysummon ", 13, 4),           // 54
    Exact(u"/item ", 6, 4),                   // 55
    Exact(u"/mob ", 5, 4),                    // 56
    Exact(u"/guildgrade ", 12, 4),            // 57
    Exact(u"/guildgrade2 ", 13, 4),           // 58
    Exact(u"/guildrank ", 11, 4),             // 59
    Exact(u"/guildpoint ", 12, 4),            // 60
    Exact(u"/챗공지해제", 6, 4),              // 61
    Exact(u"/귓공지해제", 6, 4),              // 62
    Exact(u"/공지해제", 5, 4),                // 63
    Exact(u"/맵공지해제", 6, 4),              // 64
    Exact(u"/종족공지해제", 7, 4),            // 65
    Exact(u"/gmnotice ", 10, 4),              // 66
    Exact(u"/cnotice ", 9, 4),                // 67
    Exact(u"/wnotice ", 9, 4),                // 68
    Exact(u"/znotice ", 9, 4),                // 69
    Exact(u"/bnotice ", 9, 4),                // 70
    Exact(u"/auctionrecall ", 15, 4),         // 71
    Exact(u"/auctionsearch ", 15, 4),         // 72
    Exact(u"/iclear", 7, 3),                  // 73
    Exact(u"/eclear", 7, 3),                  // 74
    Exact(u"/퀘스트오픈 ", 7, 3),             // 75
    Exact(u"/queston ", 9, 3),                // 76
    Exact(u"/퀘스트다운 ", 7, 3),             // 77
    Exact(u"/questoff ", 10, 3),              // 78
    Exact(u"/퀘스트추가 ", 7, 3),             // 79
    Exact(u"/questadd ", 10, 3),              // 80
    Exact(u"/pvpon", 7, kNone),               // 81
    Exact(u"/pvpoff", 7, kNone),              // 82
    Exact(u"/퀘스트삭제 ", 7, 3),             // 83
    Exact(u"/questrem ", 10, 3),              // 84
    Exact(u"/event on ", 10, 3),              // 85
    Exact(u"/event off ", 11, 3),             // 86
    Exact(u"/eventadd ", 10, 3),              // 87
    Exact(u"/eventrem ", 10, 3),              // 88
    Exact(u"/bancan ", 8, 3),                 // 89
    Exact(u"/ban ", 5, 3),                    // 90
    Exact(u"/imake ", 7, 2),                  // 91
    Exact(u"/recallitem ", 12, 2),            // 92
    Exact(u"/getitem ", 9, 2),                // 93
    Exact(u"/getmounts", 10, 2),              // 94
    Exact(u"/몹생성 ", 5, 2),                 // 95
    Exact(u"/몹삭제 ", 5, 2),                 // 96
    Exact(u"/mmakeall ", 10, kNone),          // 97
    Exact(u"/몹생성전체 ", 7, 2),             // 98
    AnyCase(u"/onekillon", 10, 2),            // 99
    AnyCase(u"/onekilloff", 11, 2),           // 100
    AnyCase(u"/NPC생성 ", 7, 2),              // 101
    AnyCase(u"/NPC삭제 ", 7, 2),              // 102
    Exact(u"/akick ", 7, 2),                  // 103
    Exact(u"/abancan ", 9, 2),                // 104
    Exact(u"/aban ", 6, 2),                   // 105
    Exact(u"/server on", 10, 2),              // 106
    Exact(u"/server off", 10, 2),             // 107
    Exact(u"/shutdown", 9, 2),                // 108
    Exact(u"/apower ", 8, 1),                 // 109
    Exact(u"/apowercan ", 11, 1),             // 110
    Exact(u"/cmd ", 5, 1),                    // 111
    Exact(u"/nnotice ", 9, 1),                // 112
    Exact(u"/nznotice ", 10, 1),              // 113
    Exact(u"/nbnotice ", 9, 1),               // 114
    Exact(u"/rnnotice", 9, 1),                // 115
    Exact(u"/rbnnotice", 9, 1),               // 116
    Exact(u"/rznotice", 9, 1),                // 117
    Exact(u"/SpamBanTime", 12, 1),            // 118
    Exact(u"/SpamMaxMessages", 16, 1),        // 119
    Exact(u"/SpamSameMessages", 17, 1),       // 120
    AnyCase(u"/opengrb", 8, 1),               // 121
    AnyCase(u"/closegrb", 9, 1),              // 122
};

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

std::span<const GmCommandRow> GmCommandRows() {
    return kRows;
}

bool MatchesGmCommand(const GmCommandRow& row, std::u16string_view line) {
    for (size_t i = 0; i < row.units; ++i) {
        // Past either text its end takes part, so a row longer than its word needs the whole
        // line to be the word.
        char16_t a = i < line.size() ? line[i] : u'\0';
        char16_t b = i < row.word.size() ? row.word[i] : u'\0';
        if (row.anyCase) {
            a = FoldAscii(a);
            b = FoldAscii(b);
        }
        if (a != b) {
            return false;
        }
        if (a == u'\0') {
            break;
        }
    }
    return true;
}

int32_t FindGmCommand(std::u16string_view line) {
    line = line.substr(0, line.find(u'\0'));
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (MatchesGmCommand(kRows[i], line)) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

void QueueGmFeedbackText(std::u16string_view text) {
    if (g_pNetWork != nullptr && !text.empty()) {
        g_pNetWork->m_CommandTexts.emplace_back(text);
    }
}

void QueueGmFeedback(int32_t id) {
    // A message the table lacks would only queue the lookup's error text.
    const char16_t* stored = SystemMessages().FindWide(id);
    if (stored == nullptr || stored[0] == u'\0') {
        return;
    }
    const char16_t* text = GetMsgW(id);
    QueueGmFeedbackText(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

bool CChatWindow::ExecuteGmCommand(const char16_t* line) {
    if (line == nullptr) {
        return false;
    }
    const int32_t number = FindGmCommand(line);
    if (number == 0) {
        return false;
    }
    const GmCommandRow& row = kRows[static_cast<size_t>(number - 1)];
    if (row.level != GmCommandRow::kNoLevel && !CheckGmLevel(row.level)) {
        return row.takenWhenRefused;
    }
    return row.action == nullptr || row.action(*this, line);
}
