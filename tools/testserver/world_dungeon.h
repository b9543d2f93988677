#pragma once
// The practice road's Endless Delve: an infinite dungeon of three floors whose gate is a warden
// west of the start (0x0E01, kind 12). The server lists the warden as the only gate
// (0x0234): two entries, floors 1 to 3 for a Delve Key with an item reward, floors 4 to 6 for a
// Deep Delve Key with a money reward.
//
// An enter request (0x0236: the player, the gate, the warden, the entry) is accepted (result 1)
// when the player holds the entry's key in bags 1 to 5, refused with result 2 without it and
// with result 4 while the player is inside already. The client then confirms the entry with its
// floors (0x0237), and the server takes the key, answers 0x0237, carries the player to the
// delve's floor (0x020B), where the meadow's monsters are out of sight (0x0602 each), and a
// moment later starts the first floor: the special monsters' look (0x023A), three crawlers
// (0x0601, 0x0608) and the floor's goals (0x0235 code 3: slay two monsters within three
// minutes). Each crawler slain counts (0x023C, goal 0). The client reports the floor cleared
// (0x023D 1, 0): the crawlers still standing are put down (the client does so itself) and, once
// its banner has stood, the server offers the reward (0x0238 dialog kind 0: the floor, the
// charm, the kill points). The player's choice:
//   0x0238 code 0 or 1   the charm and the kill points, then the next floor (past the entry's
//                        last floor, the leave question instead);
//   0x0239 code 4 or 8   the charm alone (0x023B result 0, or result 1 without room);
//   0x0239 code 3 or 5   the kill points alone, as experience (0x0207, 0x023B result 0);
//   0x0239 code 6 or 7   no reward: the kill points as experience (0x0207, 0x023B result 0);
// after the last three the run is over and the server asks the player to leave (0x0238 dialog
// kind 2). Leaving (0x0238 code 2), or a failed floor's last report (0x023D 0, 1), ends the run:
// the crawlers go (0x0602), the player is carried back beside the warden (0x020B) and the
// meadow's monsters are in sight again (0x0601, 0x0608). Requests of the wrong length, for
// another player or out of their turn get no answer.

#include <chrono>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadState;
struct WorldRoadMonster;

// The warden: its object id, its kind and NPC type id, where it stands: due west of the start,
// out of the arrival's view, where neither it nor its name tag stands over the elder's.
inline constexpr uint32_t kRoadDelveWardenId = 881;
inline constexpr uint8_t kRoadDelveWardenKind = 12;
inline constexpr uint16_t kRoadDelveWardenType = 1;
inline constexpr float kRoadDelveWardenX = 70.0f;
inline constexpr float kRoadDelveWardenZ = 100.0f;
// Where the player stands on the delve's floor, and where it comes back out.
inline constexpr float kRoadDelveHallX = 66.0f;
inline constexpr float kRoadDelveHallZ = 110.0f;
inline constexpr float kRoadDelveExitX = 73.0f;
inline constexpr float kRoadDelveExitZ = 100.0f;

// The keys and the reward (items of type 102).
inline constexpr uint8_t kRoadDelveItemType = 102;
inline constexpr uint8_t kRoadDelveKeyTypeId = 200;
inline constexpr uint8_t kRoadDeepKeyTypeId = 201;
inline constexpr uint8_t kRoadDelveCharmTypeId = 202;
inline constexpr char kRoadDelveKeyName[] = "Delve Key";
inline constexpr char kRoadDelveCharmName[] = "Delver's Charm";
// The key's place in the bags at the world entry.
inline constexpr uint8_t kRoadDelveKeyBag = 5;
inline constexpr uint8_t kRoadDelveKeySlot = 1;

// The floors' crawlers: their monster type, their object ids, their HP and blow; the floor's
// goals (slay two within three minutes) and the kill points each is worth.
inline constexpr uint16_t kRoadDelveCrawlerType = 4;
inline constexpr uint32_t kRoadDelveCrawlerIds[3] = {7101, 7102, 7103};
inline constexpr uint32_t kRoadDelveCrawlerHp = 120;
inline constexpr uint16_t kRoadDelveCrawlerBlow = 10;
inline constexpr uint32_t kRoadDelveKillGoal = 2;
inline constexpr uint32_t kRoadDelveTimeLimitMs = 180000;
inline constexpr uint32_t kRoadDelveKillPoints = 25;

// What the server keeps of the delve for one entry into the world.
struct RoadDungeonState {
    int entry = -1;  // the entry accepted (0x0236) or being run; -1 none
    bool inside = false;
    bool running = false;        // a floor is being played
    bool rewardOffered = false;  // the floor's reward waits for the player's choice
    uint16_t floor = 0;
    uint16_t firstFloor = 0, lastFloor = 0;
    uint32_t kills = 0;
    uint32_t killPoints = 0;
};

// The warden standing in the zone (0x0E01), sent with the road's people.
void SendRoadDelveWarden(PracticeSession& session);
// A monster of the delve's floor slain: the floor's kill goal counts it (0x023C, `delay` after
// the blow, with the monster's death).
void CountDelveKill(PracticeSession& session, WorldRoadState& road, const WorldRoadMonster& m,
                    std::chrono::milliseconds delay);

// Answers, each to its request's fields.
// 0x0234: the gate list (the warden's two entries); outside the world road, none.
void AnswerDelveGates(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0236: the enter request.
void AnswerDelveEnter(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0237: the entry confirmed with its floors.
void AnswerDelveConfirm(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x023D: the client's report of a floor's result.
void AnswerDelveResult(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0238: on to the next floor with the whole reward, or out of the delve.
void AnswerDelveMove(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0239: a part of the reward, or none.
void AnswerDelveReply(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
