#pragma once
// The character windows' corner of the practice road, south of the start: a trainer (NPC kind
// 13) who resets the stats (and, west of the start, a second one who resets the skills), a straw
// boar whose
// kill gives enough experience to level the player, and Ysolde, a player who stands still beside
// them in her equipment and comes into view once the player walks up. The server keeps the
// player's level, stats and free points: it levels the player whenever a kill's experience
// passes the level's end (0x0508), takes the points the status sheet hands out (0x0208), resets
// them at the trainer (0x0214), resets the skills at the skill trainer (0x0215), shows Ysolde's
// equipment to an inspection (0x0307) and opens the gene conversion for the gene tome the player
// uses (0x0813), taking what it converts (0x0812).

#include <chrono>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadMonster;
struct WorldRoadState;

// The object ids and places (x, z on the meadow) of the corner's people. The boar stands apart,
// south-east, behind the player while it walks from the boar to the trainer and on to Ysolde, so
// that no click meant for them reaches it; Ysolde stands north-east of the trainer, so that the
// way from the trainer to her passes beside him.
inline constexpr uint32_t kCharTrainerId = 811;
inline constexpr uint32_t kCharSkillTrainerId = 812;
inline constexpr uint32_t kCharPartnerId = 910;
inline constexpr uint32_t kCharBoarId = 7100;
inline constexpr char kCharPartnerName[] = "Ysolde";
inline constexpr float kCharTrainerX = 107.0f, kCharTrainerZ = 92.0f;
inline constexpr float kCharPartnerX = 109.0f, kCharPartnerZ = 96.0f;
inline constexpr float kCharBoarX = 112.0f, kCharBoarZ = 84.0f;
// The skill trainer stands west of the start and of the wanderer's walk (x = 90), away from the
// other NPCs, facing east.
inline constexpr float kCharSkillTrainerX = 81.0f, kCharSkillTrainerZ = 101.0f;
// The trainers' NPC kind and type ids in the demo's NPC file (the NPC ids 1 and 2 of the kind
// reset the skills, any other the stats), and the straw boar's monster type.
inline constexpr uint8_t kCharTrainerKind = 13;
inline constexpr uint16_t kCharSkillTrainerType = 1;
inline constexpr uint16_t kCharTrainerType = 3;
inline constexpr uint16_t kCharBoarType = 3;
// Ysolde comes into view when the player stands this close to her (the start lies farther off,
// so the road's other parts never meet her).
inline constexpr float kCharPartnerSight = 7.0f;
// The boar: its HP, its blow and the experience of its kill.
inline constexpr uint32_t kCharBoarHp = 120;
inline constexpr uint16_t kCharBoarBlow = 10;
inline constexpr uint32_t kCharBoarExperience = 600;

// The old tusker: a boar of the south-west thicket that the server puts there once the player
// comes near its lair (the road's other parts never go there, and it stays out of their views and
// the radar's); its kill's experience takes a player of the road's early levels to level 20.
inline constexpr uint32_t kCharTuskerId = 7101;
inline constexpr uint16_t kCharTuskerType = 5;
inline constexpr float kCharTuskerX = 86.0f, kCharTuskerZ = 72.0f;
inline constexpr float kCharTuskerSight = 12.0f;
inline constexpr uint32_t kCharTuskerHp = 240;
inline constexpr uint16_t kCharTuskerBlow = 20;
inline constexpr uint32_t kCharTuskerExperience = 22500;
// Its place among the road's monsters.
inline constexpr size_t kCharTuskerSlot = 8;

// The player at the world entry: level 7 (the character list's), three free points (0x0105),
// the six stats in the game's order (STR, WIS, DEX, REC, INT, LUC), the resets left.
inline constexpr uint16_t kCharStartLevel = 7;
inline constexpr uint16_t kCharStartPoints = 3;
inline constexpr uint16_t kCharStartSkillPoints = 4;
// The skill points spent on the skills the player has learnt at the world entry (the road's one
// skill at level 1); a skill reset gives them back.
inline constexpr uint16_t kCharStartSpentSkillPoints = 1;
inline constexpr uint16_t kCharStartStats[6] = {14, 6, 11, 9, 5, 7};
inline constexpr uint8_t kCharStatResets = 2;
inline constexpr uint8_t kCharSkillResets = 1;
// Each level brings these free stat and skill points, and one point of the job's main stat.
inline constexpr uint16_t kCharPointsPerLevel = 5;
inline constexpr uint16_t kCharSkillPointsPerLevel = 1;

// The experience at which a level ends (the next one starts): 900 for level 7, as the world
// entry's record gives it.
uint32_t CharLevelEnd(uint16_t level);

// The gene tome in the fourth bag's first slot: using it asks the server to open the gene
// conversion (0x0813); it takes at most this much experience.
inline constexpr uint8_t kCharTomeType = 38;
inline constexpr uint8_t kCharTomeTypeId = 160;
inline constexpr uint8_t kCharTomeBag = 4;
inline constexpr uint8_t kCharTomeSlot = 0;
inline constexpr uint16_t kCharTomeLimit = 300;

// The ring the player wears from the start: its bonuses show on the status sheet.
inline constexpr uint8_t kCharRingType = 22;
inline constexpr uint8_t kCharRingTypeId = 160;
inline constexpr uint8_t kCharRingCell = 9;

struct RoadCharState {
    uint16_t level = kCharStartLevel;
    uint16_t points = kCharStartPoints;
    uint16_t skillPoints = kCharStartSkillPoints;
    uint16_t stats[6] = {kCharStartStats[0], kCharStartStats[1], kCharStartStats[2],
                         kCharStartStats[3], kCharStartStats[4], kCharStartStats[5]};
    // The points handed out since the last reset, per stat: a reset gives them back.
    uint16_t handedOut[6] = {};
    // The skill points spent on learnt skills: a skill reset gives them back.
    uint16_t spentSkillPoints = kCharStartSpentSkillPoints;
    uint8_t statResets = kCharStatResets;
    uint8_t skillResets = kCharSkillResets;
    bool partnerShown = false;
    bool tuskerShown = false;
};

// The straw boar and the old tusker as the road's monsters keep them.
WorldRoadMonster CharRoadBoar();
WorldRoadMonster CharRoadTusker();
// The corner at the world entry: the stats and the resets left (0x023F, 0x021B) and the
// trainers (0x0E01).
void SendCharRoad(PracticeSession& session);
// The player moved: Ysolde comes into view (0x0201) once it stands near her, the old tusker
// (0x0601 with its appearance, 0x0608) once it stands near its lair on the meadow.
void NoteCharRoadMove(PracticeSession& session, WorldRoadState& road);
// A monster the player killed: the boar's or the tusker's experience beyond a kill's (0x0207),
// then the level
// (0x0508) when the experience has passed the level's end, after `delay`, with the death.
void NoteCharRoadKill(PracticeSession& session, WorldRoadState& road,
                      const WorldRoadMonster& monster, std::chrono::milliseconds delay);
// Ysolde's details (0x0303) when `id` is hers; false for another id.
bool AnswerCharRoadDetails(PracticeSession& session, uint32_t id);

// Answers, each to its request's fields.
// 0x0208: the free points handed out (stats 0, 1, 2, 3, 5, 4); taken when the player has them,
// the increments back in the game's order.
void AnswerStatDistribute(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0214: the stats reset at the trainer: the points handed out come back free (result 1 with
// the points and the stats); with no resets left, result 0.
void AnswerStatReset(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0215: the skills reset at the skill trainer: the points spent on skills come back free
// (result 1 with the free skill points and flag 0), then the resets left (0x021B); with no
// resets left, result 0.
void AnswerSkillReset(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x050A for the gene tome: the server opens the conversion for its place (0x0813); false for
// any other item (the bags' other answers follow).
bool AnswerCharItemUse(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0812: an amount converted into the gene tome: taken up to its limit (0x0812 with result 0
// and the amount), refused (result 1) for nothing or more; the answer closes the window.
void AnswerGeneConversion(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0307: the equipment of a character in view: Ysolde's four items, the neighbour's none.
void AnswerInspect(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
