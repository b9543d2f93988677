#pragma once
// A game master's commands on the practice road. The neighbour keeps the meadow as a game master:
// asked in the normal chat for the meadow (kRoadRankAsk), it gives the player a game master's rank
// (0xF601 with kRoadGameMasterLevel), and takes it back (0xF601 with a player's level) when the
// player, chatting as a game master does (0xF101), gives the meadow back (kRoadRankReturn). An
// account the login marks as a game master (PracticeOptions::authLevel at 10 or less) has the
// rank from the start. A game master may ask for its character shown again, watch or
// query another player, send a notice to every player and set one of its own values; each
// request is confirmed (0xF501 with 0) or refused with its own opcode (no such player, a value
// the server does not set), and the confirmed ones are followed by what they ask for: the
// watched player's place (0xFA08), the query's report (0xF901), the notice (0xFA35), the value
// (0xFA39). A player who is not a game master gets no answer at all, as a game server ignores
// what the account may not ask.

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The account level of a game master who may use every command the road answers.
inline constexpr uint8_t kRoadGameMasterLevel = 4;
// A player's level, and what the player says to have the rank and to give it back.
inline constexpr uint8_t kRoadPlayerLevel = 100;
inline constexpr char16_t kRoadRankAsk[] = u"may I keep the meadow a while?";
inline constexpr char16_t kRoadRankReturn[] = u"the meadow is yours again";
// The value codes of 0xFA39 the road sets: the character's mode.
inline constexpr uint8_t kRoadStatMode = 0;
inline constexpr uint32_t kRoadHighestMode = 3;

// A normal chat line of the player, answered already (world_social.h): the ask for the rank
// gives it.
void AnswerRankRequest(PracticeSession& session, const std::u16string& text);
// 0xF101: a game master's normal chat line: repeated under the player's id; giving the meadow
// back takes the rank back.
void AnswerGmChat(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA01: the game master's character shown again.
void AnswerGmCharOn(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA08: a player watched: where the named player stands.
void AnswerGmWatch(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF901: a player queried: the named player's report.
void AnswerGmQuery(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA35: a notice to every player.
void AnswerGmNotice(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA39: one of the game master's own values set (only the mode, up to kRoadHighestMode).
void AnswerGmSet(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
