#pragma once
// A game master's commands on the practice road. The account the server marks as a game master
// (PracticeOptions::authLevel at 10 or less) may ask for its character shown again, watch or
// query another player, send a notice to every player and set one of its own values; each
// request is confirmed (0xF501 with 0) or refused with its own opcode (no such player, a value
// the server does not set), and the confirmed ones are followed by what they ask for: the
// watched player's place (0xFA08), the query's report (0xF901), the notice (0xFA35), the value
// (0xFA39). A player who is not a game master gets no answer at all, as a game server ignores
// what the account may not ask.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The account level of a game master who may use every command the road answers.
inline constexpr uint8_t kRoadGameMasterLevel = 4;
// The value codes of 0xFA39 the road sets: the character's mode.
inline constexpr uint8_t kRoadStatMode = 0;
inline constexpr uint32_t kRoadHighestMode = 3;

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
