#pragma once
// The practice road's town move: the player reads the waystone scroll of its bags on the
// town-move window and asks to be carried to the scroll's one town (0x0250: scroll, town, bag,
// slot). The server takes the scroll (0x050A, one fewer in its slot), says the move went through
// (0x0250, result 1) and puts the player at the town (0x020B on the same map). A request for
// another scroll or town, or from a slot that does not hold the scroll, is refused (result 0);
// a dead player's is refused as busy (result 2); a request of the wrong length gets no answer.

#include <cstdint>
#include <vector>

#include "tools/testserver/world_road.h"

namespace velmor::practice {

class PracticeSession;

// The scroll item, the scroll kind and the town it offers, and where the town stands.
inline constexpr uint8_t kRoadTownScrollType = 26;
inline constexpr uint8_t kRoadTownScrollTypeId = 1;
inline constexpr uint8_t kRoadTownScrollId = 1;
inline constexpr uint8_t kRoadTownId = 1;
inline constexpr char kRoadTownName[] = "East Waystone";
inline constexpr uint16_t kRoadZone = 1;
inline constexpr float kRoadTownX = 130.0f;
inline constexpr float kRoadTownY = kRoadStartY;
inline constexpr float kRoadTownZ = 95.0f;

// The answers' results.
inline constexpr uint8_t kRoadTownMoveRefused = 0;
inline constexpr uint8_t kRoadTownMoved = 1;
inline constexpr uint8_t kRoadTownMoveBusy = 2;

// 0x0250: the move by the scroll.
void AnswerTownMove(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
