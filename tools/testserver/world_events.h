#pragma once
// The practice road's event: one kill event, announced at each world entry (0xE104), that the
// player may join and leave, whose kills the server counts, and whose reward the player claims
// once its goal is reached.
//
// The announcement carries the event's id, its round (the second id every request names), its
// name, kind 2 (monsters), its objective as an entry text ("[{3,1}]": one straw boar), its reward
// as a key-value text ("[{25220,3}]": three honey cakes, the item packed as type x 1000 + type
// id), the levels the event is open to, its target count and its end (two days after the entry,
// in the server's local time, packed as the protocol packs dates).
//
// The requests (0xE101 join, 0xE102 leave, 0xE109 goal reached, 0xE107 claim) each carry the
// character id, the event id and the round. The server answers with event notices (0xE103: code,
// event id, a value, a text): a join with code 6, a leave with code 7; a kill of the event's
// monster while joined with code 13 (the value the round, the text "<monster type>,<kills>");
// the goal report, once the kills are done, with code 20 (the text the number of rewards
// waiting); the claim of a reached goal with the reward into the bags' first free slot (0x0206) and code
// 19 (the value the round), which ends the player's part in the event. A request naming another
// player, event or round, or one the event's state does not allow, is noted and not answered.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "tools/testserver/world_char.h"

namespace velmor::practice {

class PracticeSession;
struct WorldRoadMonster;
struct WorldRoadState;

inline constexpr uint32_t kRoadEventId = 1;
inline constexpr uint32_t kRoadEventRound = 1;
inline constexpr char kRoadEventName[] = "Boar Chase";
inline constexpr uint8_t kRoadEventKind = 2;
// The objective: one straw boar slain.
inline constexpr uint16_t kRoadEventMonsterType = kCharBoarType;
inline constexpr uint32_t kRoadEventKills = 1;
// The reward: honey cakes (an item row of the demo data).
inline constexpr uint8_t kRoadEventRewardType = 25;
inline constexpr uint8_t kRoadEventRewardTypeId = 220;
inline constexpr uint8_t kRoadEventRewardCount = 3;
inline constexpr char kRoadEventRewardName[] = "Honey Cake";
// The levels the event is open to (the events window lists them).
inline constexpr uint32_t kRoadEventMinLevel = 1;
inline constexpr uint32_t kRoadEventMaxLevel = 80;
// How long the event runs after the world entry.
inline constexpr std::chrono::hours kRoadEventLength{48};

// The event notices' codes.
inline constexpr uint8_t kEventJoined = 6;
inline constexpr uint8_t kEventLeft = 7;
inline constexpr uint8_t kEventProgress = 13;
inline constexpr uint8_t kEventRewarded = 19;
inline constexpr uint8_t kEventGoalReached = 20;

struct RoadEventState {
    bool joined = false;
    uint32_t kills = 0;
    bool reached = false;  // the goal reported and confirmed
    bool claimed = false;
};

// A local calendar time packed as the protocol's dates: from the top bit, the year - 2000 in 6
// bits, then the month (4), the day (5), the hour (5), the minute (6) and the second (6).
uint32_t PackEventDate(const std::tm& local);

// Announces the event (0xE104), ending kRoadEventLength after `now`.
void AnnounceRoadEvent(PracticeSession& session, std::chrono::system_clock::time_point now);
// A monster the player killed: while the event is joined and short of its kills, a kill of its
// monster counts and the progress goes out (0xE103 code 13) after `delay`, with the death.
void CountRoadEventKill(PracticeSession& session, WorldRoadState& road,
                        const WorldRoadMonster& monster, std::chrono::milliseconds delay);

// Answers, each to its request's fields (character id, event id, round).
void AnswerEventJoin(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerEventLeave(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerEventComplete(PracticeSession& session, const std::vector<uint8_t>& fields);
void AnswerEventClaim(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
