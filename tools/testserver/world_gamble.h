#pragma once
// The road's gambling hall: the gambler on the meadow (an NPC whose dialogue opens the gambler
// window), who seats the player at a table of the bet unit it chose, and the table's answers:
// a bet line bought, a deal of the nine cards, the win collected, and leaving the table with the
// money. The deals are the house's own but follow a fixed order, so every run plays the same:
// the first deal of a seat wins on the middle row, the next loses.

#include <array>
#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The gambler: NPC kind 5, type id 1 of the demo's NPC file, south-west of the town-move
// waystone, facing east.
inline constexpr uint32_t kRoadGamblerId = 852;
inline constexpr uint8_t kRoadGamblerKind = 5;
inline constexpr uint16_t kRoadGamblerType = 1;
inline constexpr float kRoadGamblerX = 121.0f;
inline constexpr float kRoadGamblerZ = 86.0f;
inline constexpr uint16_t kRoadGamblerFacing = 270;

// The tables' bet units, row by row of the gambler window.
inline constexpr std::array<uint32_t, 7> kRoadBetUnits = {100, 300, 500, 1000, 1500, 2000, 3000};
// The most lines a deal plays.
inline constexpr uint32_t kRoadBetLines = 8;
// A won deal pays its stake this many times.
inline constexpr uint32_t kRoadWinTimes = 3;

struct RoadGambleState {
    bool seated = false;
    uint32_t unit = 0;
    uint32_t stake = 0;
    uint32_t win = 0;
    uint32_t deals = 0;
    // The player got up from the table: the next world entry is the way back to the zone.
    bool leftTable = false;
};

// The gambler standing in the zone (0x0E01).
void SendRoadGambler(PracticeSession& session);

// Answers, each to its request's fields.
// 0x3101: a seat at the table of a row (result 1) when the money pays its unit; else 0.
void AnswerGambleSeat(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x3102: one more line bought (result 1, the stake and the money); 0 when the money or the
// lines run out.
void AnswerGambleBet(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x3103: the nine cards of a deal with a stake; the win waits to be collected. No automatic
// new bet follows.
void AnswerGambleDeal(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x3105: the win into the money.
void AnswerGambleCollect(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x3106: up from the table: the stake not played back into the money, which the answer gives.
void AnswerGambleLeave(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
