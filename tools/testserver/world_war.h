#pragma once
// The practice road's war: the war manager by the meadow's west path, a duel with the neighbour
// and the obelisks of the obelisk field.
//
// The war manager (0x0E01, kind 4) answers the player's query (0x0218, no body) with the
// player's two exchange grades (0x0218: kill grade, death grade; both 1 on the road, where no
// exchange has been made). The exchanges themselves are not on the road: the road's player is
// below the level the war manager asks for.
//
// A duel request (0x2401: the target's id) naming the neighbour is passed on and echoed to the
// player (0x2401: challenger, challenged); the neighbour accepts a moment later (0x2402 answer 1)
// and the server marks the ground between them (0x2403: x, z); once the six seconds of the
// countdown are over the fight starts (0x2404), and a little later the neighbour yields and the
// player has won (0x2406: result 2, the player's id). A request for anyone else is refused as
// the neighbour refuses (0x2402 answer 0, the id), and so is one while a duel or a guild
// challenge runs or the player is dead. Requests of the wrong length get no answer.
//
// A guild challenge (0x2501: the target's id) naming Tamsin, the master of Oakshield, while she
// stands in view and the player leads both a party and a guild of its own, is passed on and
// echoed to the player (0x2501: challenger, challenged); Tamsin takes it up three seconds later
// (0x2502 answer 1) and the server marks the ground between them with her guild's id (0x2503:
// x, z, guild id); once the countdown is over the fight starts (0x2504), and a little later
// Tamsin is out of it (0x2506: result 1, her id) and the player's guild has won (0x2505: outcome
// 1), which brings the guild kRoadChallengeWinEtin etin and kRoadChallengeWinPoints points (world_guild.h). A challenge of anyone else
// is turned down (0x2502 answer 0, the id); one while the player leads no guild or no party, is
// dead, or while a fight runs cannot take place (0x2502 answer 2, the id). Requests of the wrong
// length get no answer.

#include <chrono>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The war manager: its object id, its NPC type id (kind 4: its record's place in the NPC file's
// table of that kind) and where it stands.
inline constexpr uint32_t kRoadWarManagerId = 872;
inline constexpr uint8_t kRoadWarManagerKind = 4;
inline constexpr uint16_t kRoadWarManagerType = 1;
// West of the wanderer's walk, as the gate keeper (world_travel.h).
inline constexpr float kRoadWarManagerX = 84.0f;
inline constexpr float kRoadWarManagerZ = 98.0f;
// The grades the war manager reports.
inline constexpr uint8_t kRoadKillGrade = 1;
inline constexpr uint8_t kRoadDeathGrade = 1;

// The duel's pace: the neighbour's acceptance after the request, the fight's start after the
// acceptance (the client counts six seconds down first), the neighbour's yielding after that.
inline constexpr std::chrono::milliseconds kRoadDuelAccept{1000};
inline constexpr std::chrono::milliseconds kRoadDuelCountdown{7000};
inline constexpr std::chrono::milliseconds kRoadDuelFight{3000};

// The answers of the duel's requests.
inline constexpr uint8_t kRoadDuelRefused = 0;
inline constexpr uint8_t kRoadDuelAccepted = 1;
inline constexpr uint8_t kRoadDuelWon = 2;

// The guild challenge's pace: Tamsin thinks the challenge over a while; then as the duel's.
inline constexpr std::chrono::milliseconds kRoadChallengeAccept{3000};
inline constexpr std::chrono::milliseconds kRoadChallengeCountdown{7000};
inline constexpr std::chrono::milliseconds kRoadChallengeFight{3000};

// The answers of the challenge's requests, a character's result in it and its outcomes.
inline constexpr uint8_t kRoadChallengeTurnedDown = 0;
inline constexpr uint8_t kRoadChallengeTakenUp = 1;
inline constexpr uint8_t kRoadChallengeCannot = 2;
inline constexpr uint8_t kRoadChallengeOut = 1;
inline constexpr uint8_t kRoadChallengeOwnGuildWon = 1;

// What the server keeps of the war for one entry into the world: when the duel and the guild
// challenge that run end.
struct RoadWarState {
    std::chrono::steady_clock::time_point duelEnds{};
    std::chrono::steady_clock::time_point challengeEnds{};
};

// The obelisks of the obelisk field (world_travel.h): their ids and owners. The first is held by
// the second faction ('f'), the second by the first ('e'): the field's war state is 2.
struct RoadObelisk {
    uint32_t id;
    uint8_t owner;
};
inline constexpr RoadObelisk kRoadObelisks[] = {{1, 'f'}, {2, 'e'}};

// The war manager standing in the zone (0x0E01), sent with the road's people.
void SendRoadWarManager(PracticeSession& session);
// The obelisk field's obelisks (0x2101: the count, then each one's id, owner and two values,
// both 0), sent when the player enters the field.
void SendRoadObelisks(PracticeSession& session);
// 0x0218: the war manager's grades.
void AnswerWarManagerQuery(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2401: a duel asked for.
void AnswerDuelRequest(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x2501: a guild challenge asked for.
void AnswerChallengeRequest(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
