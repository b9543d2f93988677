#pragma once
// The player's death and revival on the practice road. A monster's blow that takes the player's
// last HP kills it: its attack ends and the death goes out (0x0504). While dead it may ask to live
// again (0x0553) by one of the death view's ways: kind 2 (revive) and 3 (rebirth) bring it back
// on the ground at the start point, kind 4 (an item's revival) where it fell, each with full HP
// (0x0551, 0x0505); a rebirth comes a few seconds after the request, the others at once. An
// item's revival uses up one revival item (a Phoenix Feather), the first in bags 1 to 5, and
// tells the client its slot (0x0206); without one it is refused. Any other request is refused
// and changes nothing.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadState;

// The revival kinds a request may ask for.
inline constexpr uint8_t kRoadReviveHere = 2;
inline constexpr uint8_t kRoadReviveRebirth = 3;
inline constexpr uint8_t kRoadReviveItem = 4;
// The revival item the road knows, and how many the bags hold at the world entry.
inline constexpr uint8_t kRoadFeatherType = 25;
inline constexpr uint8_t kRoadFeatherTypeId = 247;
inline constexpr uint8_t kRoadFeathers = 2;

// The player dies by the blow of monster `killerId`.
void KillRoadPlayer(PracticeSession& session, WorldRoadState& road, uint32_t killerId);
// 0x0553: the dead player asks to come back to life.
void AnswerRevive(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
