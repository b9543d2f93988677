#pragma once
// The actions behind the rows of the game master's command table (gm_command_parser.cpp), and
// the few helpers they share: the name fields of the requests, the message parameters they fill
// and the chat lines they print. Each action takes the chat window and the typed line and
// answers whether the line was taken (false: the input line goes on with its own commands).
//
//   gm_commands_character.cpp  the GM's own character, view switches, movement, discipline
//   gm_commands_world.cpp      monsters, NPCs, items, quests and events
//   gm_commands_notice.cpp     notices, guild values, the server, raw commands, spam control

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CChatWindow;

namespace gm {

// A character name on the wire: at most 20 bytes of ANSI text and a terminator, zero-padded.
inline constexpr size_t kNameField = 21;
// A guild name: at most 23 bytes and a terminator (the request pads it to 25).
inline constexpr size_t kGuildField = 24;
// The room of a quoted argument.
inline constexpr size_t kQuotedUnits = 2048;

// The line up to its terminator.
std::u16string_view LineOf(const char16_t* line);
// The text from unit `offset` of the line on (empty past its end).
std::u16string_view From(std::u16string_view line, size_t offset);
// The first double-quoted token from unit `offset` on (empty when there is none); `end`
// receives the unit where the quoted reader stopped.
std::u16string Quoted(std::u16string_view line, size_t offset, size_t* end = nullptr);
// The first blank-delimited word from unit `offset` on.
std::u16string Word(std::u16string_view line, size_t offset);
// A UTF-16 word as a name field: ANSI, cut on a character boundary to `bytes` - 1 bytes.
std::string NameField(std::u16string_view word, size_t bytes = kNameField);
// The player's own name (empty without a player character).
std::string OwnName();

// The message parameters.
void SetP(std::u16string_view text);
void SetPAnsi(const std::string& text);
void SetB(std::u16string_view text);
void SetBAnsi(const std::string& text);
void SetI(std::u16string_view text);
void SetV(int32_t value);
// The text of message `id` (empty when it has none).
std::u16string MessageText(int32_t id);

// print N (type T): message N as a chat line now; a text of its own as a chat line.
void Print(int32_t id, int32_t type);
void PrintText(std::u16string_view text, int32_t type);
void PrintAnsi(const std::string& text, int32_t type);

}  // namespace gm

// ---- The GM's own character and view settings ----
bool GmCharOn(CChatWindow& chat, const char16_t* line);
bool GmCharOff(CChatWindow& chat, const char16_t* line);
bool GmRemoveCooldown(CChatWindow& chat, const char16_t* line);
bool GmHideMeOn(CChatWindow& chat, const char16_t* line);
bool GmHideMeOff(CChatWindow& chat, const char16_t* line);
bool GmCheckBuildVersion(CChatWindow& chat, const char16_t* line);
bool GmAttackOn(CChatWindow& chat, const char16_t* line);
bool GmAttackOff(CChatWindow& chat, const char16_t* line);
bool GmPvpOn(CChatWindow& chat, const char16_t* line);
bool GmPvpOff(CChatWindow& chat, const char16_t* line);
bool GmAuctionRegisterOpen(CChatWindow& chat, const char16_t* line);
bool GmAuctionRegisterClose(CChatWindow& chat, const char16_t* line);
bool GmItemLevel(CChatWindow& chat, const char16_t* line);
bool GmXCall(CChatWindow& chat, const char16_t* line);
bool GmTacticsZone(CChatWindow& chat, const char16_t* line);
bool GmFogStart(CChatWindow& chat, const char16_t* line);
bool GmFogEnd(CChatWindow& chat, const char16_t* line);
bool GmCamLimitOn(CChatWindow& chat, const char16_t* line);
bool GmCamLimitOff(CChatWindow& chat, const char16_t* line);
bool GmAutoCure(CChatWindow& chat, const char16_t* line);
bool GmNoAutoCure(CChatWindow& chat, const char16_t* line);
bool GmCure(CChatWindow& chat, const char16_t* line);
bool GmSet(CChatWindow& chat, const char16_t* line);
bool GmEffectPos(CChatWindow& chat, const char16_t* line);

// ---- Movement and summons ----
bool GmAMove(CChatWindow& chat, const char16_t* line);
bool GmBMove(CChatWindow& chat, const char16_t* line);
bool GmCMove(CChatWindow& chat, const char16_t* line);
bool GmGMove(CChatWindow& chat, const char16_t* line);
bool GmASummon(CChatWindow& chat, const char16_t* line);
bool GmBSummon(CChatWindow& chat, const char16_t* line);
bool GmPartySummon(CChatWindow& chat, const char16_t* line);
bool GmQuiry(CChatWindow& chat, const char16_t* line);

// ---- Watching and discipline ----
bool GmWarning(CChatWindow& chat, const char16_t* line);
bool GmWatch(CChatWindow& chat, const char16_t* line);
bool GmCWatchOff(CChatWindow& chat, const char16_t* line);
bool GmCWatch(CChatWindow& chat, const char16_t* line);
bool GmSilenceOff(CChatWindow& chat, const char16_t* line);
bool GmSilence(CChatWindow& chat, const char16_t* line);
bool GmStopOn(CChatWindow& chat, const char16_t* line);
bool GmStopOff(CChatWindow& chat, const char16_t* line);
bool GmKick(CChatWindow& chat, const char16_t* line);
bool GmAKick(CChatWindow& chat, const char16_t* line);
bool GmBan(CChatWindow& chat, const char16_t* line);
bool GmBanCancel(CChatWindow& chat, const char16_t* line);
bool GmABan(CChatWindow& chat, const char16_t* line);
bool GmABanCancel(CChatWindow& chat, const char16_t* line);
bool GmAPower(CChatWindow& chat, const char16_t* line);
bool GmAPowerCancel(CChatWindow& chat, const char16_t* line);
bool GmIClear(CChatWindow& chat, const char16_t* line);
bool GmEClear(CChatWindow& chat, const char16_t* line);
bool GmAuctionRecall(CChatWindow& chat, const char16_t* line);
bool GmAuctionSearch(CChatWindow& chat, const char16_t* line);

// ---- Monsters and NPCs ----
bool GmMobInfo(CChatWindow& chat, const char16_t* line);
bool GmMobKillArea(CChatWindow& chat, const char16_t* line);
bool GmMobMake(CChatWindow& chat, const char16_t* line);
bool GmMobMakeAll(CChatWindow& chat, const char16_t* line);
bool GmMobEraseTarget(CChatWindow& chat, const char16_t* line);
bool GmMobErase(CChatWindow& chat, const char16_t* line);
bool GmMobMakeByName(CChatWindow& chat, const char16_t* line);
bool GmMobEraseByName(CChatWindow& chat, const char16_t* line);
bool GmMobMakeAllByName(CChatWindow& chat, const char16_t* line);
bool GmOneKillOn(CChatWindow& chat, const char16_t* line);
bool GmOneKillOff(CChatWindow& chat, const char16_t* line);
bool GmNpcMake(CChatWindow& chat, const char16_t* line);
bool GmNpcErase(CChatWindow& chat, const char16_t* line);
bool GmNpcMakeByName(CChatWindow& chat, const char16_t* line);
bool GmNpcEraseByName(CChatWindow& chat, const char16_t* line);
bool GmMob(CChatWindow& chat, const char16_t* line);

// ---- Items ----
bool GmItem(CChatWindow& chat, const char16_t* line);
bool GmItemList(CChatWindow& chat, const char16_t* line);
bool GmItemMake(CChatWindow& chat, const char16_t* line);
bool GmRecallItem(CChatWindow& chat, const char16_t* line);
bool GmGetItem(CChatWindow& chat, const char16_t* line);
bool GmGetMounts(CChatWindow& chat, const char16_t* line);
bool GmNewRandSimulate(CChatWindow& chat, const char16_t* line);

// ---- Quests and events ----
bool GmQuestOpenByName(CChatWindow& chat, const char16_t* line);
bool GmQuestOn(CChatWindow& chat, const char16_t* line);
bool GmQuestCloseByName(CChatWindow& chat, const char16_t* line);
bool GmQuestOff(CChatWindow& chat, const char16_t* line);
bool GmQuestAddByName(CChatWindow& chat, const char16_t* line);
bool GmQuestAdd(CChatWindow& chat, const char16_t* line);
bool GmQuestRemoveByName(CChatWindow& chat, const char16_t* line);
bool GmQuestRemove(CChatWindow& chat, const char16_t* line);
bool GmEventForceComplete(CChatWindow& chat, const char16_t* line);
bool GmEventForceUpdate(CChatWindow& chat, const char16_t* line);
bool GmEventOn(CChatWindow& chat, const char16_t* line);
bool GmEventOff(CChatWindow& chat, const char16_t* line);
bool GmEventAdd(CChatWindow& chat, const char16_t* line);
bool GmEventRemove(CChatWindow& chat, const char16_t* line);

// ---- Notices ----
bool GmNotice(CChatWindow& chat, const char16_t* line);
bool GmOperatorNotice(CChatWindow& chat, const char16_t* line);
bool GmChatNotice(CChatWindow& chat, const char16_t* line);
bool GmWhisperNotice(CChatWindow& chat, const char16_t* line);
bool GmZoneNotice(CChatWindow& chat, const char16_t* line);
bool GmCountryNotice(CChatWindow& chat, const char16_t* line);
bool GmChatNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmWhisperNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmZoneNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmCountryNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmNewNotice(CChatWindow& chat, const char16_t* line);
bool GmNewZoneNotice(CChatWindow& chat, const char16_t* line);
bool GmNewCountryNotice(CChatWindow& chat, const char16_t* line);
bool GmNewNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmNewCountryNoticeOff(CChatWindow& chat, const char16_t* line);
bool GmNewZoneNoticeOff(CChatWindow& chat, const char16_t* line);

// ---- Guilds, the server, raw commands and spam control ----
bool GmGuildGrade(CChatWindow& chat, const char16_t* line);
bool GmGuildGrade2(CChatWindow& chat, const char16_t* line);
bool GmGuildRank(CChatWindow& chat, const char16_t* line);
bool GmGuildPoint(CChatWindow& chat, const char16_t* line);
bool GmServerOn(CChatWindow& chat, const char16_t* line);
bool GmServerOff(CChatWindow& chat, const char16_t* line);
bool GmShutdown(CChatWindow& chat, const char16_t* line);
bool GmCmd(CChatWindow& chat, const char16_t* line);
bool GmUnbanSpam(CChatWindow& chat, const char16_t* line);
bool GmBanSpam(CChatWindow& chat, const char16_t* line);
bool GmSpamBanTime(CChatWindow& chat, const char16_t* line);
bool GmSpamMaxMessages(CChatWindow& chat, const char16_t* line);
bool GmSpamSameMessages(CChatWindow& chat, const char16_t* line);
bool GmOpenGrb(CChatWindow& chat, const char16_t* line);
bool GmCloseGrb(CChatWindow& chat, const char16_t* line);
