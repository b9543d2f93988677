#pragma once
// The world the practice server shows once the client stands in it: another player beside the
// client's character (its details on request), a monster, that player's chat line and a notice.

#include <cstdint>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The neighbour's and the monster's object ids, and the texts the chat log shows.
inline constexpr uint32_t kRoadNeighbourId = 901;
inline constexpr uint32_t kRoadMonsterId = 7001;
inline constexpr char kRoadNeighbourName[] = "Neighbour";
inline constexpr char16_t kRoadChatText[] = u"well met";
inline constexpr char16_t kRoadNoticeText[] = u"the gates open at dusk";

// Sends the neighbour (0x0201), the monster (0x0601), the neighbour's chat line (0x1101) and the
// notice (0xF106).
void SendWorldRoad(PracticeSession& session);
// The answer to a details request (0x0303): the neighbour's details; other ids get none.
void AnswerCharacterDetails(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
