// The game master's commands on characters: the GM's own character and view settings, moving
// and summoning characters, watching and disciplining players.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "net/requests/gm_requests.h"
#include "net/requests/request_record.h"
#include "platform/core/code_page.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/message_words.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"
#include "ui/social/gm_command_parser.h"
#include "ui/social/gm_commands.h"
#include "world/world_mgr.h"

using namespace gm;

namespace {

// The chat types of the lines these commands print.
constexpr int32_t kNoticeChat = 13;
constexpr int32_t kItemLevelChat = 7;
constexpr int32_t kListChat = 36;
constexpr int32_t kErrorChat = 2;
constexpr int32_t kEffectChat = 4;

// A map that was not given; sent as 0xFFFF where a map is sent.
constexpr int32_t kNoMap = -1;

// The name at `offset` as a name field, with <p> set to it.
std::string NameAt(std::u16string_view line, size_t offset) {
    // The name is the first word from `offset` on, cut to 20 bytes, and empty when nothing
    // follows. Filling the parameter is a side effect that callers rely on, so they call this
    // before they queue or print a message.
    const std::string name = NameField(Word(line, offset));
    SetPAnsi(name);
    return name;
}

// A command that queues one message and sends one request naming a character.
bool QueueAndSendName(const char16_t* text, size_t offset, int32_t message,
                      int (*send)(const char*)) {
    // Because Word takes the first blank-delimited word, `offset` may point at the blank behind
    // the command or just past it: "/iclear" uses 7 and "/silence " uses 9. The line is queued
    // before the request goes out, since the next answered request prints the oldest queued line.
    const std::string name = NameAt(LineOf(text), offset);
    QueueGmFeedback(message);
    send(name.c_str());
    return true;
}

// A command that queues one message and sends an empty request.
bool QueueAndSend(int32_t message, int (*send)()) {
    // One line for one request keeps the queue in step with the answers: a line queued without a
    // request would be printed by the answer to some later one.
    QueueGmFeedback(message);
    send();
    return true;
}

// "/iclear" and "/eclear": the named character or the GM's own.
bool ClearCommand(const char16_t* text, int32_t message, int (*send)(const char*)) {
    // Both command words are seven units long, so one offset serves both; unit 7 is the blank in
    // front of the name.
    std::string name = NameField(Word(LineOf(text), 7));
    if (name.empty()) {
        // The GM's own name takes the same route as a typed one, through UTF-16 and NameField, so
        // it gets the same 20-byte limit on a character boundary. Without a player character it
        // stays empty and is sent that way.
        name = NameField(plat::AnsiToUtf16(OwnName()));
    }
    SetPAnsi(name);
    send(name.c_str());
    QueueGmFeedback(message);
    return true;
}

// The minutes (optional leading number) and the name of "/silence " and "/stopon ".
bool TimedCommand(const char16_t* text, size_t offset, int32_t message,
                  int (*send)(uint16_t, const char*)) {
    const std::u16string_view line = LineOf(text);
    const std::u16string rest(From(line, offset));
    uint16_t minutes = 0;
    // The returned length moves the search for the name behind the number. In "/silence 30 Bob"
    // the rest starts at unit 9; with the two digits taken, the name is looked for from unit 11,
    // and Word passes over the blank to "Bob".
    const int32_t length = ParseLeadingNumber(rest.c_str(), minutes);
    const std::string name = NameAt(line, offset + static_cast<size_t>(length));
    QueueGmFeedback(message);
    send(minutes, name.c_str());
    return true;
}

// "/ban " and "/aban ": "%d %s" from `offset`.
bool BanCommand(const char16_t* text, size_t offset, int (*send)(uint16_t, const char*)) {
    int32_t value = 0;
    char name[kNameField] = {};
    CCommandArgs(LineOf(text), offset).Int(value).Name(name, sizeof name);
    // The 16-bit value that is sent also fills the message parameter and picks the message, so
    // feedback and request agree: 0 takes message 290, any other value 291.
    const auto low = static_cast<uint16_t>(value);
    SetPAnsi(name);
    SetV(low);
    QueueGmFeedback(low == 0 ? 290 : 291);
    send(low, name);
    return true;
}

// "[x,z] text" or "[mapM, x,z] text" of message `message`.
std::u16string PlaceLine(int32_t x, int32_t z, int32_t map, int32_t message) {
    char place[64];
    // With x 10 and z 20, no map gives "[10,20] " and map 3 gives "[map3, 10,20] ", each followed
    // by the message text. The longest form, three numbers of 11 characters, takes 42 characters
    // and so fits the buffer. A typed map of -1 is the same as none.
    if (map == kNoMap) {
        std::snprintf(place, sizeof place, "[%d,%d] ", x, z);
    } else {
        std::snprintf(place, sizeof place, "[map%d, %d,%d] ", map, x, z);
    }
    return plat::AnsiToUtf16(place) + MessageText(message);
}

// "/bsummon " and "/partysummon ": "%s %d %d %d" from `offset`; `watch` first asks to watch the
// character.
bool SummonToPosition(const char16_t* text, size_t offset, bool watch,
                      int (*send)(const char*, float, float, uint16_t)) {
    const std::u16string_view line = LineOf(text);
    char16_t typed[kNameField] = {};
    int32_t x = 0;
    int32_t z = 0;
    int32_t map = kNoMap;
    // The order of the calls is the order of the arguments. A map left out keeps kNoMap, which
    // selects the short place text below.
    CCommandArgs(line, offset).WideWord(typed, std::size(typed)).Int(x).Int(z).Int(map);
    // Two forms of the name are used from here on: the requests and the message parameter get the
    // ANSI field form, the feedback line gets the word as typed.
    const std::string name = NameField(typed);
    SetPAnsi(name);
    // Watching is a request of its own and so needs a feedback line of its own. It is queued and
    // sent before the summon, because answers take the lines oldest first.
    if (watch) {
        QueueGmFeedback(279);
        SendGM_Watch(name.c_str());
    }
    // The particle depends on the word it follows, so it is chosen from the typed name, and left
    // out when there is no name.
    const std::u16string particle =
        typed[0] != u'\0' ? SelectKoreanParticle(typed) : std::u16string();
    char place[64];
    if (map == kNoMap) {
        std::snprintf(place, sizeof place, " [%d, %d]", x, z);
    } else {
        std::snprintf(place, sizeof place, " [map%d, %d, %d]", map, x, z);
    }
    // For "Bob 10 20 3" the line is "[Bob]", the particle, " [map3, 10, 20]" and then the text of
    // message 281.
    QueueGmFeedbackText(u"[" + std::u16string(typed) + u"]" + particle + plat::AnsiToUtf16(place) +
                        MessageText(281));
    // The cast turns kNoMap into 0xFFFF, the value that stands for a map not given.
    send(name.c_str(), static_cast<float>(x), static_cast<float>(z), static_cast<uint16_t>(map));
    return true;
}

// Writes through the reference and answers that the line was taken, so an on/off action fits in a
// single return.
bool SetFlag(uint8_t& flag, uint8_t value) {
    flag = value;
    return true;
}

bool HideMe(uint8_t shown) {
    // The setting is written even when no character exists; the copy on the character changes the
    // one that is already there. 0 hides the name, 1 shows it.
    g_Settings.USER.MY_NAME = shown;
    if (CCharacter* own = g_WorldMgr.myCharacter) {
        own->ownNameShown = shown;
    }
    return true;
}

// The effect name and the number of "/effectpos", or false unless there are exactly two words.
bool EffectArguments(std::u16string_view words, std::string& name, float& value) {
    std::vector<std::u16string> found;
    std::u16string current;
    for (const char16_t c : words) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            if (!current.empty()) {
                found.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it must be cleared before the
                // next word is collected.
                current.clear();
            }
        } else {
            current += c;
        }
    }
    // The last word usually has no blank behind it, so the loop ends with it still in `current`.
    if (!current.empty()) {
        found.push_back(std::move(current));
    }
    // `name` and `value` are written only after this test, so on false the caller's variables are
    // unchanged.
    if (found.size() != 2) {
        return false;
    }
    name = plat::Utf16ToAnsi(found[0]);
    // strtof reads as much of a number as it can: "1.5" gives 1.5, and a word that doesn't start
    // with a number gives 0.
    value = std::strtof(plat::Utf16ToAnsi(found[1]).c_str(), nullptr);
    return true;
}

}  // namespace

// ---- The GM's own character and view settings ----

bool GmCharOn(CChatWindow&, const char16_t*) {
    return QueueAndSend(263, SendGM_CharOn);
}
bool GmCharOff(CChatWindow&, const char16_t*) {
    return QueueAndSend(264, SendGM_CharOff);
}
bool GmRemoveCooldown(CChatWindow&, const char16_t*) {
    // No feedback line is queued for this request.
    SendGM_RemoveCooldown();
    return true;
}
bool GmHideMeOn(CChatWindow&, const char16_t*) {
    return HideMe(0);
}
bool GmHideMeOff(CChatWindow&, const char16_t*) {
    return HideMe(1);
}

bool GmCheckBuildVersion(CChatWindow&, const char16_t*) {
    char text[64];
    // The prefix of 14 characters and at most 16 hex digits fit the buffer. The line is printed at
    // once, as no request is sent whose answer could bring it out.
    std::snprintf(text, sizeof text, "BuildVersion: %" PRIx64, g_GameData.m_BuildVersion);
    PrintAnsi(text, kNoticeChat);
    return true;
}

bool GmAttackOn(CChatWindow&, const char16_t*) {
    return QueueAndSend(265, SendGM_AttackOn);
}
bool GmAttackOff(CChatWindow&, const char16_t*) {
    return QueueAndSend(266, SendGM_AttackOff);
}
bool GmPvpOn(CChatWindow&, const char16_t*) {
    // Message 266 is also the one of GmAttackOff, and GmPvpOff shares 265 with GmAttackOn, so a
    // change to either text shows in both commands.
    return QueueAndSend(266, SendGM_PvpOn);
}
bool GmPvpOff(CChatWindow&, const char16_t*) {
    return QueueAndSend(265, SendGM_PvpOff);
}
bool GmAuctionRegisterOpen(CChatWindow&, const char16_t*) {
    // Written out because the request takes an argument, 1 for open and 0 for close, while
    // QueueAndSend accepts only senders without one.
    QueueGmFeedback(923);
    SendGM_AuctionRegister(1);
    return true;
}
bool GmAuctionRegisterClose(CChatWindow&, const char16_t*) {
    QueueGmFeedback(924);
    SendGM_AuctionRegister(0);
    return true;
}

bool GmItemLevel(CChatWindow&, const char16_t* text) {
    // Starting at -1 makes a missing number look like a negative one; both end the command with
    // the line taken and nothing changed.
    int32_t value = -1;
    CCommandArgs(LineOf(text), 7).Int(value);
    if (value < 0) {
        return true;
    }
    // The text of message 5289 becomes a parameter of message 218, so both parameters must be set
    // before the Print.
    SetP(MessageText(5289));
    SetV(value);
    Print(218, kItemLevelChat);
    if (CCharacter* own = g_WorldMgr.myCharacter) {
        // The level is changed on the local character and no request is sent here; the appearance
        // is applied after the new level is stored.
        own->itemLevel = static_cast<uint8_t>(value);
        own->ApplyAppearance();
    }
    return true;
}

bool GmXCall(CChatWindow&, const char16_t* text) {
    int32_t value = -1;
    CCommandArgs(LineOf(text), 6).Int(value);
    // The typed 1 or 2 is sent as 0 or 1. Anything else, a missing number included, prints message
    // 2022 and sends nothing, yet the line still counts as taken.
    if (value == 1 || value == 2) {
        Print(336, kListChat);
        SendGM_XCall(static_cast<uint8_t>(value - 1));
    } else {
        Print(2022, kListChat);
    }
    return true;
}

bool GmTacticsZone(CChatWindow&, const char16_t*) {
    // Each call flips the display; any value other than 0 goes back to 0.
    g_GameData.m_TacticsZoneDisplay = g_GameData.m_TacticsZoneDisplay == 0 ? 1 : 0;
    return true;
}
bool GmFogStart(CChatWindow&, const char16_t* text) {
    int32_t value = 0;
    // The distance is read as a whole number; without one the fog start becomes 0.
    CCommandArgs(LineOf(text), 9).Int(value);
    g_Settings.m_fFogStart = static_cast<float>(value);
    return true;
}
bool GmFogEnd(CChatWindow&, const char16_t* text) {
    int32_t value = 0;
    CCommandArgs(LineOf(text), 7).Int(value);
    g_Settings.m_fFogEnd = static_cast<float>(value);
    return true;
}
bool GmCamLimitOn(CChatWindow&, const char16_t*) {
    return SetFlag(g_WorldMgr.cameraLimit, 1);
}
bool GmCamLimitOff(CChatWindow&, const char16_t*) {
    return SetFlag(g_WorldMgr.cameraLimit, 0);
}
bool GmAutoCure(CChatWindow& chat, const char16_t*) {
    return SetFlag(chat.m_bAutoCure, 1);
}
bool GmNoAutoCure(CChatWindow& chat, const char16_t*) {
    return SetFlag(chat.m_bAutoCure, 0);
}

bool GmCure(CChatWindow&, const char16_t* text) {
    std::string name = NameField(Word(LineOf(text), 5));
    // As in ClearCommand, no name means the GM's own character.
    if (name.empty()) {
        name = NameField(plat::AnsiToUtf16(OwnName()));
    }
    SetPAnsi(name);
    SendGM_NameCommand(name.c_str());
    QueueGmFeedback(282);
    // The reuse times of the client's own skill list are reset here whatever name was given; the
    // named character is handled by the request. An empty slot is skipped.
    for (size_t i = 0; i < g_GameData.m_Skills.Size(); ++i) {
        if (SKILL_DATA* skill = g_GameData.m_Skills.GetAt(i)) {
            skill->reuseLeft = 0;
        }
    }
    return true;
}

bool GmSet(CChatWindow&, const char16_t* text) {
    char name[kNameField] = {};
    char word[kNameField] = {};
    int32_t value = 0;
    CCommandArgs(LineOf(text), 5).Name(name, sizeof name).Name(word, sizeof word).Int(value);
    const int32_t code = GetStatCode(word);
    // An unknown stat word leaves before anything is queued or sent, so no feedback line is left
    // behind for another request's answer to print.
    if (code == kUnknownStat) {
        Print(293, kNoticeChat);
        return true;
    }
    SetPAnsi(name);
    SetBAnsi(word);
    QueueGmFeedback(294);
    SendGM_Set(static_cast<uint8_t>(code), static_cast<uint32_t>(value), name);
    return true;
}

bool GmEffectPos(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    std::string name;
    float value = 0.0f;
    // The command word with its axis letter takes units 0 to 10, so the arguments start at 11.
    // "/effectposx Fire 1.5" yields the name "Fire" and the value 1.5.
    if (!EffectArguments(From(line, 11), name, value)) {
        PrintText(u"ERROR: Bad command.", kErrorChat);
        return true;
    }
    // The entry is looked up before the change to reject unknown names, and is read again for the
    // report after it, so the pointer has to stay valid across the setter calls.
    const EffectEntry* effect = g_ExcelXmlData.GetEffectData(name);
    if (effect == nullptr) {
        PrintText(u"ERROR: Unknown effect name.", kErrorChat);
        return true;
    }
    // Unit 10, directly behind "/effectpos", is the axis letter.
    switch (line.size() > 10 ? line[10] : u'\0') {
        case u'x':
            g_ExcelXmlData.SetEffectPosX(name, value);
            break;
        case u'y':
            g_ExcelXmlData.SetEffectPosY(name, value);
            break;
        case u'z':
            g_ExcelXmlData.SetEffectPosZ(name, value);
            break;
        default:
            break;
    }
    char report[512];
    // All three coordinates are reported, not just the changed one. snprintf cuts the line if a
    // long effect name would overrun the buffer.
    std::snprintf(report, sizeof report, "Position change success. Name: %s, Pos: %.1f %.1f %.1f",
                  name.c_str(), static_cast<double>(effect->UserXpos),
                  static_cast<double>(effect->UserYpos), static_cast<double>(effect->UserZpos));
    PrintAnsi(report, kEffectChat);
    return true;
}

// ---- Movement and summons ----

bool GmAMove(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 7, 267, SendGM_AMove);
}

bool GmBMove(CChatWindow&, const char16_t* text) {
    int32_t x = 0;
    int32_t z = 0;
    int32_t map = kNoMap;
    CCommandArgs(LineOf(text), 7).Int(x).Int(z).Int(map);
    QueueGmFeedbackText(PlaceLine(x, z, map, 268));
    // Without a map the current one is sent, unlike GmCMove and GmGMove, which send 0xFFFF. The
    // feedback line is built from the typed value and so shows no map in that case.
    const uint16_t target = map == kNoMap ? g_GameData.m_MapId : static_cast<uint16_t>(map);
    SendGM_MoveToPosition(static_cast<float>(x), static_cast<float>(z), target);
    return true;
}

bool GmCMove(CChatWindow&, const char16_t* text) {
    int32_t map = kNoMap;
    CCommandArgs(LineOf(text), 6).Int(map);
    // The map is named in front of the text only when one was typed.
    if (map == kNoMap) {
        QueueGmFeedback(269);
    } else {
        QueueGmFeedbackText(u"[map" + plat::AnsiToUtf16(std::to_string(map)) + u"] " +
                            MessageText(269));
    }
    SendGM_MoveToMap(static_cast<uint16_t>(map));
    return true;
}

bool GmGMove(CChatWindow&, const char16_t* text) {
    int32_t x = 0;
    int32_t z = 0;
    int32_t map = kNoMap;
    char guild[kGuildField] = {};
    // The guild name is the fourth argument, behind both coordinates and the map; its buffer holds
    // 23 bytes and a terminator.
    CCommandArgs(LineOf(text), 7).Int(x).Int(z).Int(map).Name(guild, sizeof guild);
    QueueGmFeedbackText(u"szGuildName : " + PlaceLine(x, z, map, 268));
    SendGM_MoveGuild(static_cast<float>(x), static_cast<float>(z), static_cast<uint16_t>(map),
                     guild);
    return true;
}

bool GmASummon(CChatWindow&, const char16_t* text) {
    const std::string name = NameAt(LineOf(text), 9);
    // Two requests, each with its own line queued in the same order, so that the answer to the
    // watch prints 279 and the answer to the summon 280.
    QueueGmFeedback(279);
    SendGM_Watch(name.c_str());
    QueueGmFeedback(280);
    SendGM_ASummon(name.c_str());
    return true;
}

bool GmBSummon(CChatWindow&, const char16_t* text) {
    return SummonToPosition(text, 9, true, SendGM_BSummon);
}
bool GmPartySummon(CChatWindow&, const char16_t* text) {
    return SummonToPosition(text, 13, false, SendGM_PartySummon);
}
bool GmQuiry(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 7, 278, SendGM_Query);
}

// ---- Watching and discipline ----

bool GmWarning(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    const std::u16string typed = line.size() > 9 ? Word(line, 9) : std::u16string();
    const std::string name = NameField(typed);
    SetPAnsi(name);
    // The message is looked for one blank behind the name: with "Bob" at units 9 to 11, the search
    // starts at 13. The length of the typed word counts here, not that of `name`, which is in ANSI
    // bytes and may have been cut.
    const size_t messageAt = 10 + typed.size();
    const std::u16string message = line.size() > messageAt ? Quoted(line, messageAt) : u"";
    QueueGmFeedback(270);
    SendGM_Warning(name.c_str(), message.c_str());
    return true;
}

bool GmWatch(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 7, 271, SendGM_Watch);
}

bool GmCWatchOff(CChatWindow& chat, const char16_t*) {
    // An empty name means nobody is being watched; the line is taken without a request.
    if (chat.m_szWatchedName[0] == '\0') {
        return true;
    }
    // The name goes into the message parameter before the field is cleared below, since the
    // feedback needs it.
    SetPAnsi(chat.m_szWatchedName);
    QueueGmFeedback(273);
    SendGM_CWatchOff();
    std::fill(std::begin(chat.m_szWatchedName), std::end(chat.m_szWatchedName), '\0');
    return true;
}

bool GmCWatch(CChatWindow& chat, const char16_t* text) {
    const std::string name = NameAt(LineOf(text), 8);
    // std::string::copy writes no terminator, so the zeros written first supply it and also remove
    // the rest of a longer earlier name. The field needs room for 20 bytes and the terminator. The
    // name stays there for GmCWatchOff.
    std::fill(std::begin(chat.m_szWatchedName), std::end(chat.m_szWatchedName), '\0');
    name.copy(chat.m_szWatchedName, name.size());
    QueueGmFeedback(272);
    SendGM_CWatch(chat.m_szWatchedName);
    return true;
}

bool GmSilenceOff(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 12, 275, SendGM_SilenceOff);
}
bool GmSilence(CChatWindow&, const char16_t* text) {
    return TimedCommand(text, 9, 274, SendGM_Silence);
}
bool GmStopOn(CChatWindow&, const char16_t* text) {
    return TimedCommand(text, 8, 276, SendGM_StopOn);
}
bool GmStopOff(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 9, 277, SendGM_StopOff);
}
bool GmKick(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 5, 289, SendGM_Kick);
}
bool GmAKick(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 7, 289, SendGM_AKick);
}
bool GmBan(CChatWindow&, const char16_t* text) {
    return BanCommand(text, 5, SendGM_Ban);
}
bool GmBanCancel(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 8, 292, SendGM_BanCancel);
}
bool GmABan(CChatWindow&, const char16_t* text) {
    return BanCommand(text, 6, SendGM_ABan);
}
bool GmABanCancel(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 9, 292, SendGM_ABanCancel);
}

bool GmAPower(CChatWindow&, const char16_t* text) {
    int32_t value = 0;
    char name[kNameField] = {};
    // The number comes before the name here, the reverse of GmAuctionRecall.
    CCommandArgs(LineOf(text), 8).Int(value).Name(name, sizeof name);
    SetPAnsi(name);
    SetV(value);
    QueueGmFeedback(329);
    SendGM_APower(name, static_cast<uint8_t>(value));
    return true;
}
bool GmAPowerCancel(CChatWindow&, const char16_t* text) {
    return QueueAndSendName(text, 11, 330, SendGM_APowerCancel);
}
bool GmIClear(CChatWindow&, const char16_t* text) {
    return ClearCommand(text, 283, SendGM_IClear);
}
bool GmEClear(CChatWindow&, const char16_t* text) {
    return ClearCommand(text, 284, SendGM_EClear);
}

bool GmAuctionRecall(CChatWindow&, const char16_t* text) {
    char name[kNameField] = {};
    int32_t number = 0;
    CCommandArgs(LineOf(text), 15).Name(name, sizeof name).Int(number);
    SetPAnsi(name);
    SetV(number);
    // Printed directly instead of queued, so this request adds no line to the feedback queue;
    // GmAuctionSearch does the same.
    Print(7140, kNoticeChat);
    // The order of the calls is the layout of the record: the name in a 21-byte field, then the
    // number in 32 bits.
    CRequestRecord(0xFA19).Text(name, kNameField).U32(static_cast<uint32_t>(number)).Send();
    return true;
}

bool GmAuctionSearch(CChatWindow&, const char16_t* text) {
    const std::string name = NameAt(LineOf(text), 15);
    Print(7141, kNoticeChat);
    // NameField leaves at most 20 bytes, so the name and its terminator fit the field.
    CRequestRecord(0xFA1A).Text(name.c_str(), kNameField).Send();
    return true;
}
