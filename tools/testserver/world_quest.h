#pragma once
// The road's kill quest: the hunter by the road gives it, the server counts the player's kills
// of its monster while it is taken (the progress goes to the client), and the hunter takes it
// back once the kills are done, with its reward: money, experience and an item into the bags'
// first free slot. Two beetles of the quest's own stand near the hunter and come back after a
// kill, as the road's other monsters do.

#include <chrono>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadMonster;
struct WorldRoadState;

// The hunter: NPC kind 8, type id 2 of the demo's NPC file, east of the start and clear of the
// road's first NPC and first monster, facing west (toward the start).
inline constexpr uint32_t kRoadQuestNpcId = 803;
inline constexpr uint8_t kRoadQuestNpcKind = 8;
inline constexpr uint16_t kRoadQuestNpcType = 2;
inline constexpr float kRoadQuestNpcX = 108.0f;
inline constexpr float kRoadQuestNpcZ = 104.0f;
inline constexpr uint16_t kRoadQuestNpcFacing = 90;
// The quest: kill kRoadQuestKills monsters of type kRoadQuestMonsterType (the Meadow Beetle).
inline constexpr uint16_t kRoadQuestId = 1;
inline constexpr char kRoadQuestName[] = "Beetle Hunt";
inline constexpr uint16_t kRoadQuestMonsterType = 1;
inline constexpr uint8_t kRoadQuestKills = 2;
// The quest's own beetles, a few steps east of the hunter.
inline constexpr uint32_t kRoadQuestBeetleIds[2] = {7003, 7004};
inline constexpr float kRoadQuestBeetleX[2] = {114.0f, 115.0f};
inline constexpr float kRoadQuestBeetleZ[2] = {108.0f, 102.0f};
// The reward: money, experience and one item (an item table row of the demo data).
inline constexpr uint32_t kRoadQuestMoney = 500;
inline constexpr uint32_t kRoadQuestExperience = 120;
inline constexpr uint8_t kRoadQuestRewardType = 17;
inline constexpr uint8_t kRoadQuestRewardTypeId = 3;
inline constexpr char kRoadQuestRewardName[] = "Beetle-Shell Jerkin";

// The hunter's second quest, the beginner guide's first step: offered once the kill quest is
// handed in, and done when the client reports the guide's tip read (its completion request
// names no NPC); its reward is money alone.
inline constexpr uint16_t kRoadGuideQuestId = 3781;
inline constexpr char kRoadGuideQuestName[] = "First Steps";
inline constexpr uint32_t kRoadGuideQuestMoney = 50;

struct RoadQuestState {
    bool taken = false;
    bool handedIn = false;
    uint8_t kills = 0;
    bool guideTaken = false;
    bool guideDone = false;
};

// A monster the player killed: while the quest is taken and short of its kills, a kill of its
// monster type counts and the progress goes out (0x0905) after `delay`, with the monster's death.
void CountRoadQuestKill(PracticeSession& session, WorldRoadState& road,
                        const WorldRoadMonster& monster, std::chrono::milliseconds delay);

// The character's quests at a world entry, when it has any: the finished ones (0x0906: id,
// result) and the taken ones (0x0901: id, a value, the three counters).
void SendRoadQuestLists(PracticeSession& session, const RoadQuestState& quest);

// Answers, each to its request's fields.
// 0x0902: a quest asked for at the hunter; each taken once (0x0902 back), the guide's step only
// after the kill quest.
void AnswerQuestStart(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0903: the kill quest handed in at the hunter once its kills are done: the reward (0x0903,
// the experience 0x0207); the item goes to the bags' first free slot. Refused without room. The
// guide's step, reported without an NPC while taken: its money (0x0903).
void AnswerQuestComplete(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
