#pragma once
// The player's death and revival on the practice road. A monster's blow that takes the player's
// last HP kills it: its attack ends and the death goes out (0x0504). While dead it may ask to live
// again (0x0553) by one of the death view's ways: kind 2 (revive) and 3 (rebirth) bring it back
// on the ground at the start point, kind 4 (an item's revival) where it fell, each with full HP
// (0x0551, 0x0505); a rebirth comes a few seconds after the request, the others at once. Any
// other request is refused and changes nothing.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;
struct WorldRoadState;

// The revival kinds a request may ask for.
inline constexpr uint8_t kRoadReviveHere = 2;
inline constexpr uint8_t kRoadReviveRebirth = 3;
inline constexpr uint8_t kRoadReviveItem = 4;

// The player dies by the blow of monster `killerId`.
void KillRoadPlayer(PracticeSession& session, WorldRoadState& road, uint32_t killerId);
// 0x0553: the dead player asks to come back to life.
void AnswerRevive(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
