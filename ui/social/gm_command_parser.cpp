// The game master's command parser: the ordered command table, its matcher and level rule, and
// the feedback queue of the requests that the server answers.
#include "ui/social/gm_command_parser.h"

#include <array>
#include <string>

#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"
#include "ui/social/gm_commands.h"

namespace {

// Rows with this level skip the level check altogether, so their commands run for every player who
// types them.
constexpr int32_t kNone = GmCommandRow::kNoLevel;

// A row's action comes last; rows without one take their line and do nothing more.
constexpr GmCommandRow Exact(std::u16string_view word, size_t units, int32_t level,
                             GmCommandAction action = nullptr) {
    // The unit count is given apart from the word because the two may differ. Equal, it is a plain
    // prefix test: "/char on" with 8 also takes "/char once". One less than the word leaves out
    // its closing space, so "/fogstart " with 9 also takes "/fogstart" alone. More than the word
    // asks for the whole line, as "/pvpon" with 7 does.
    return GmCommandRow{word, units, false, level, true, action};
}
// Only the case rule differs from the exact form; the unit count and the level work the same way.
constexpr GmCommandRow AnyCase(std::u16string_view word, size_t units, int32_t level,
                               GmCommandAction action = nullptr) {
    return GmCommandRow{word, units, true, level, true, action};
}
// The name display switches: a refusal leaves the line to the input line's own commands.
constexpr GmCommandRow HideMe(std::u16string_view word, size_t units, int32_t level,
                              GmCommandAction action = nullptr) {
    // The second false is what sets this form apart: when the level check fails, the line is
    // reported as not taken, so the caller can go on with it.
    return GmCommandRow{word, units, false, level, false, action};
}

// Where one word begins another the longer one stands first; the first match decides.
constexpr std::array kRows = {
    Exact(u"/char on", 8, 5, GmCharOn),                               // 1
    Exact(u"/removecd", 9, 5, GmRemoveCooldown),                      // 2
    HideMe(u"/hideme on", 10, 5, GmHideMeOn),                         // 3
    HideMe(u"/hideme off", 11, 5, GmHideMeOff),                       // 4
    Exact(u"/mobinfo", 8, kNone, GmMobInfo),                          // 5
    Exact(u"/CheckBuildVersion", 18, kNone, GmCheckBuildVersion),     // 6
    Exact(u"/char off", 9, 5, GmCharOff),                             // 7
    Exact(u"/attack on", 10, 5, GmAttackOn),                          // 8
    Exact(u"/attack off", 11, 5, GmAttackOff),                        // 9
    Exact(u"/auctionregister open", 21, 5, GmAuctionRegisterOpen),    // 10
    Exact(u"/auctionregister close", 22, 5, GmAuctionRegisterClose),  // 11
    Exact(u"/effectpos", 10, 5, GmEffectPos),                         // 12
    Exact(u"/amove ", 7, 5, GmAMove),                                 // 13
    Exact(u"/bmove ", 7, 5, GmBMove),                                 // 14
    Exact(u"/cmove", 6, 5, GmCMove),                                  // 15
    Exact(u"/EventForceComplete", 19, 5, GmEventForceComplete),       // 16
    Exact(u"/eventforceupdate", 17, 5, GmEventForceUpdate),           // 17
    Exact(u"/bypassvoid", 17, 5, GmEventForceUpdate),                 // 18
    Exact(u"/itemlv", 7, 5, GmItemLevel),                             // 19
    Exact(u"/xcall", 6, 5, GmXCall),                                  // 20
    Exact(u"/tacticszone", 12, 5, GmTacticsZone),                     // 21
    Exact(u"/fogstart ", 9, 5, GmFogStart),                           // 22
    Exact(u"/fogend ", 7, 5, GmFogEnd),                               // 23
    Exact(u"/itemlist ", 9, 5, GmItemList),                           // 24
    Exact(u"/gmove ", 7, 5, GmGMove),                                 // 25
    Exact(u"/warning ", 9, 5, GmWarning),                             // 26
    Exact(u"/watch ", 7, 5, GmWatch),                                 // 27
    Exact(u"/cwatch off", 11, 5, GmCWatchOff),                        // 28
    Exact(u"/cwatch ", 8, 5, GmCWatch),                               // 29
    Exact(u"/silence off", 12, 5, GmSilenceOff),                      // 30
    Exact(u"/silence ", 9, 5, GmSilence),                             // 31
    Exact(u"/stopon ", 8, 5, GmStopOn),                               // 32
    Exact(u"/stopoff ", 9, 5, GmStopOff),                             // 33
    AnyCase(u"/newrandsimulate", 16, kNone, GmNewRandSimulate),       // 34
    Exact(u"/asummon ", 9, 5, GmASummon),                             // 35
    Exact(u"/kick ", 5, 5, GmKick),                                   // 36
    Exact(u"/mmake ", 7, 5, GmMobMake),                               // 37
    Exact(u"/mera t", 7, 5, GmMobEraseTarget),                        // 38
    Exact(u"/mera ", 6, 5, GmMobErase),                               // 39
    Exact(u"/nmake ", 7, 5, GmNpcMake),                               // 40
    Exact(u"/nera ", 6, 5, GmNpcErase),                               // 41
    Exact(u"/unbanSpam", 10, 5, GmUnbanSpam),                         // 42
    Exact(u"/banSpam", 8, 5, GmBanSpam),                              // 43
    AnyCase(u"/camlimit on", 12, kNone, GmCamLimitOn),                // 44
    AnyCase(u"/camlimit off", 13, kNone, GmCamLimitOff),              // 45
    Exact(u"/notice ", 8, 5, GmNotice),                               // 46
    Exact(u"/bsummon ", 9, 5, GmBSummon),                             // 47
    Exact(u"/cure", 5, 5, GmCure),                                    // 48
    Exact(u"/autocure", 9, kNone, GmAutoCure),                        // 49
    Exact(u"/noautocure", 11, kNone, GmNoAutoCure),                   // 50
    Exact(u"/set ", 5, 5, GmSet),                                     // 51
    Exact(u"/mobkillarea ", 13, 4, GmMobKillArea),                    // 52
    Exact(u"/quiry ", 7, 4, GmQuiry),                                 // 53
    Exact(u"/partysummon ", 13, 4, GmPartySummon),                    // 54
    Exact(u"/item ", 6, 4, GmItem),                                   // 55
    Exact(u"/mob ", 5, 4, GmMob),                                     // 56
    Exact(u"/guildgrade ", 12, 4, GmGuildGrade),                      // 57
    Exact(u"/guildgrade2 ", 13, 4, GmGuildGrade2),                    // 58
    Exact(u"/guildrank ", 11, 4, GmGuildRank),                        // 59
    Exact(u"/guildpoint ", 12, 4, GmGuildPoint),                      // 60
    Exact(u"/챗공지해제", 6, 4, GmChatNoticeOff),                     // 61
    Exact(u"/귓공지해제", 6, 4, GmWhisperNoticeOff),                  // 62
    Exact(u"/공지해제", 5, 4, GmNoticeOff),                           // 63
    Exact(u"/맵공지해제", 6, 4, GmZoneNoticeOff),                     // 64
    Exact(u"/종족공지해제", 7, 4, GmCountryNoticeOff),                // 65
    Exact(u"/gmnotice ", 10, 4, GmOperatorNotice),                    // 66
    Exact(u"/cnotice ", 9, 4, GmChatNotice),                          // 67
    Exact(u"/wnotice ", 9, 4, GmWhisperNotice),                       // 68
    Exact(u"/znotice ", 9, 4, GmZoneNotice),                          // 69
    Exact(u"/bnotice ", 9, 4, GmCountryNotice),                       // 70
    Exact(u"/auctionrecall ", 15, 4, GmAuctionRecall),                // 71
    Exact(u"/auctionsearch ", 15, 4, GmAuctionSearch),                // 72
    Exact(u"/iclear", 7, 3, GmIClear),                                // 73
    Exact(u"/eclear", 7, 3, GmEClear),                                // 74
    Exact(u"/퀘스트오픈 ", 7, 3, GmQuestOpenByName),                  // 75
    Exact(u"/queston ", 9, 3, GmQuestOn),                             // 76
    Exact(u"/퀘스트다운 ", 7, 3, GmQuestCloseByName),                 // 77
    Exact(u"/questoff ", 10, 3, GmQuestOff),                          // 78
    Exact(u"/퀘스트추가 ", 7, 3, GmQuestAddByName),                   // 79
    Exact(u"/questadd ", 10, 3, GmQuestAdd),                          // 80
    Exact(u"/pvpon", 7, kNone, GmPvpOn),                              // 81
    Exact(u"/pvpoff", 7, kNone, GmPvpOff),                            // 82
    Exact(u"/퀘스트삭제 ", 7, 3, GmQuestRemoveByName),                // 83
    Exact(u"/questrem ", 10, 3, GmQuestRemove),                       // 84
    Exact(u"/event on ", 10, 3, GmEventOn),                           // 85
    Exact(u"/event off ", 11, 3, GmEventOff),                         // 86
    Exact(u"/eventadd ", 10, 3, GmEventAdd),                          // 87
    Exact(u"/eventrem ", 10, 3, GmEventRemove),                       // 88
    Exact(u"/bancan ", 8, 3, GmBanCancel),                            // 89
    Exact(u"/ban ", 5, 3, GmBan),                                     // 90
    Exact(u"/imake ", 7, 2, GmItemMake),                              // 91
    Exact(u"/recallitem ", 12, 2, GmRecallItem),                      // 92
    Exact(u"/getitem ", 9, 2, GmGetItem),                             // 93
    Exact(u"/getmounts", 10, 2, GmGetMounts),                         // 94
    Exact(u"/몹생성 ", 5, 2, GmMobMakeByName),                        // 95
    Exact(u"/몹삭제 ", 5, 2, GmMobEraseByName),                       // 96
    Exact(u"/mmakeall ", 10, kNone, GmMobMakeAll),                    // 97
    Exact(u"/몹생성전체 ", 7, 2, GmMobMakeAllByName),                 // 98
    AnyCase(u"/onekillon", 10, 2, GmOneKillOn),                       // 99
    AnyCase(u"/onekilloff", 11, 2, GmOneKillOff),                     // 100
    AnyCase(u"/NPC생성 ", 7, 2, GmNpcMakeByName),                     // 101
    AnyCase(u"/NPC삭제 ", 7, 2, GmNpcEraseByName),                    // 102
    Exact(u"/akick ", 7, 2, GmAKick),                                 // 103
    Exact(u"/abancan ", 9, 2, GmABanCancel),                          // 104
    Exact(u"/aban ", 6, 2, GmABan),                                   // 105
    Exact(u"/server on", 10, 2, GmServerOn),                          // 106
    Exact(u"/server off", 10, 2, GmServerOff),                        // 107
    Exact(u"/shutdown", 9, 2, GmShutdown),                            // 108
    Exact(u"/apower ", 8, 1, GmAPower),                               // 109
    Exact(u"/apowercan ", 11, 1, GmAPowerCancel),                     // 110
    Exact(u"/cmd ", 5, 1, GmCmd),                                     // 111
    Exact(u"/nnotice ", 9, 1, GmNewNotice),                           // 112
    Exact(u"/nznotice ", 10, 1, GmNewZoneNotice),                     // 113
    Exact(u"/nbnotice ", 9, 1, GmNewCountryNotice),                   // 114
    Exact(u"/rnnotice", 9, 1, GmNewNoticeOff),                        // 115
    Exact(u"/rbnnotice", 9, 1, GmNewCountryNoticeOff),                // 116
    Exact(u"/rznotice", 9, 1, GmNewZoneNoticeOff),                    // 117
    Exact(u"/SpamBanTime", 12, 1, GmSpamBanTime),                     // 118
    Exact(u"/SpamMaxMessages", 16, 1, GmSpamMaxMessages),             // 119
    Exact(u"/SpamSameMessages", 17, 1, GmSpamSameMessages),           // 120
    AnyCase(u"/opengrb", 8, 1, GmOpenGrb),                            // 121
    AnyCase(u"/closegrb", 9, 1, GmCloseGrb),                          // 122
};

// Folds the 26 Latin capitals only, by adding 32, so 'N' (78) becomes 'n' (110). Hangul and all
// other units pass unchanged, which lets the mixed words of the table be compared unit by unit.
char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

// A view of the static table, valid for the whole run. It keeps the matching order, so the row at
// index i has command number i + 1.
std::span<const GmCommandRow> GmCommandRows() {
    return kRows;
}

// Compares as many units as the row asks for and ignores what follows them in the line, which is
// how arguments get through. A line that ends too early fails: "/kic" against "/kick " with 5
// units meets the end of the text where 'k' is expected.
bool MatchesGmCommand(const GmCommandRow& row, std::u16string_view line) {
    for (size_t i = 0; i < row.units; ++i) {
        // Past either text its end takes part, so a row longer than its word needs the whole
        // line to be the word.
        char16_t a = i < line.size() ? line[i] : u'\0';
        char16_t b = i < row.word.size() ? row.word[i] : u'\0';
        // Both sides are folded, as table words may hold capitals too: "/npc생성 " has to match the
        // row written with "NPC".
        if (row.anyCase) {
            a = FoldAscii(a);
            b = FoldAscii(b);
        }
        if (a != b) {
            return false;
        }
        // Both texts ended together, so nothing is left to compare. For "/pvpon" with 7 units the
        // seventh comparison is end against end and matches, while "/pvpone" has failed on the 'e'
        // just before this test.
        if (a == u'\0') {
            break;
        }
    }
    return true;
}

// Returns the command number counted from 1, so that 0 can mean no match. An empty line matches
// nothing, since every word starts with a slash.
int32_t FindGmCommand(std::u16string_view line) {
    // Cuts the line at its first null unit, so nothing behind the terminator of a buffer takes
    // part. Without a null the search yields npos and the whole line stays.
    line = line.substr(0, line.find(u'\0'));
    // The table order is part of the rule: "/mera t" stands before "/mera " and "/cwatch off"
    // before "/cwatch ". Swapped, the shorter word would take the line first and the longer one
    // could not be reached.
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (MatchesGmCommand(kRows[i], line)) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

// Adds the text to the network object's list of command texts. Without that object, or with an
// empty text, the call does nothing and reports nothing, so callers need no check of their own.
void QueueGmFeedbackText(std::u16string_view text) {
    if (g_pNetWork != nullptr && !text.empty()) {
        g_pNetWork->m_CommandTexts.emplace_back(text);
    }
}

void QueueGmFeedback(int32_t id) {
    // A message the table lacks would only queue the lookup's error text.
    const char16_t* stored = SystemMessages().FindWide(id);
    // The raw table entry is only tested here; the text that gets queued comes from the second
    // lookup below.
    if (stored == nullptr || stored[0] == u'\0') {
        return;
    }
    const char16_t* text = GetMsgW(id);
    // A string view must not be built from a null pointer, so a failed lookup becomes an empty
    // view, which the queue function then drops.
    QueueGmFeedbackText(text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

// The result tells the caller whether the line was taken as a command. False means it can still be
// treated as something else: no row matched, the row gave it back after a refusal, or the action
// itself returned false.
bool CChatWindow::ExecuteGmCommand(const char16_t* line) {
    // Has to come first, because turning the pointer into a view reads up to its terminator.
    if (line == nullptr) {
        return false;
    }
    const int32_t number = FindGmCommand(line);
    if (number == 0) {
        return false;
    }
    // The number counts from 1 and the array from 0, so command 1 is row 0. Zero has returned
    // above, so the subtraction cannot wrap.
    const GmCommandRow& row = kRows[static_cast<size_t>(number - 1)];
    // The first matching row also decides a refusal: no later row is tried. Most rows still take
    // the line then, so a refused command does not go on as ordinary input; the two "/hideme" rows
    // give it back.
    if (row.level != GmCommandRow::kNoLevel && !CheckGmLevel(row.level)) {
        return row.takenWhenRefused;
    }
    // The action receives the whole line with the command word still in front, not just the
    // arguments, and its own result is passed on. A row without an action counts as taken, and the
    // test for null has to stay ahead of the call.
    return row.action == nullptr || row.action(*this, line);
}
