#pragma once
// The road's chat and party: the server repeats what the player says in the normal chat to the
// player (as it does to everyone in view) and the neighbour answers it; a party invitation by
// name reaches the neighbour, who takes it at once, so that the two form a party led by the
// player, and the neighbour greets the party in its channel. A leader's ping on the war map goes
// back to the whole group, the player among it.

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// What the neighbour says: its answer to each normal chat line of the player and its greeting
// to the party once it has joined.
inline constexpr char16_t kRoadNeighbourAnswer[] = u"hello, traveller";
inline constexpr char16_t kRoadPartyGreeting[] = u"ready when you are";
// The neighbour as a party member: level, job and pools (0x0B01's member record).
inline constexpr uint16_t kRoadNeighbourLevel = 9;
inline constexpr uint8_t kRoadNeighbourJob = 2;
inline constexpr uint32_t kRoadNeighbourMaxHp = 400;
inline constexpr uint32_t kRoadNeighbourHp = 300;
inline constexpr uint32_t kRoadNeighbourMaxMp = 200;
inline constexpr uint32_t kRoadNeighbourMp = 150;
inline constexpr uint32_t kRoadNeighbourMaxSp = 100;
inline constexpr uint32_t kRoadNeighbourSp = 100;
// What the player asks the neighbour in the normal chat to be invited into its party.
inline constexpr char16_t kRoadJoinAsk[] = u"may I ride with your party?";
// The invitation's answer (0x0B03's first byte) that takes it.
inline constexpr uint8_t kRoadInviteTaken = 0;
// The longest chat text a request may carry, its terminator counted.
inline constexpr uint8_t kRoadChatUnits = 121;
// The refusal of an invitation naming nobody the server knows (0x0B03's result).
inline constexpr uint8_t kRoadPartyNoSuchPlayer = 2;
// The war map's side in pixels: a ping lies within 0 to this on both axes.
inline constexpr uint32_t kRoadWarMapPixels = 192;
// The kind of a ping the group's leader placed (a sub-leader's would be 1); the player leads
// every group of the practice road.
inline constexpr uint32_t kRoadLeaderPing = 0;

// A chat request's text (a count, then that many UTF-16 units ending in 0), cut at its first
// terminator; empty when the count disagrees with the request's size or the text is unterminated.
std::u16string RoadChatText(const std::vector<uint8_t>& fields);
// A text for the server's log: ASCII as it stands, anything else as '?'.
std::string RoadPrintable(const std::u16string& text);
// 0x1101: a normal chat line (a count, then that many UTF-16 units ending in 0): repeated under
// the player's id, then the neighbour's answer. A count that disagrees with the request's size,
// an empty or unterminated text gets nothing.
void AnswerChat(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0B09: a party invitation by name (21 bytes). The neighbour joins: the party list (0x0B01,
// the neighbour and the player, the player leading), then its greeting in the party channel
// (0x1105). Another name is refused (0x0B03); an invitation while the neighbour is in the party
// already, or a request of another size, gets nothing.
void AnswerPartyInvite(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0B1C: a ping on the war map (x, y in map pixels, the union group). In the player's party it
// goes back to the group as 0x0B1C (x, y, the leader's kind); outside a party, off the map or of
// another size it gets nothing.
void AnswerWarMapPing(PracticeSession& session, const std::vector<uint8_t>& fields);
// A normal chat line of the player, answered already: asked (kRoadJoinAsk) while the two are in
// no party, the neighbour invites the player (0x0B02 with its id).
void AnswerJoinRequest(PracticeSession& session, const std::u16string& text);
// 0x0B03: the player's answer to the neighbour's invitation (the answer, the player's id).
// Taken (kRoadInviteTaken): the party list (0x0B01, the neighbour leading), then its greeting in
// the party channel; refused: the invitation is gone. Without an invitation, nothing.
void AnswerPartyInviteAnswer(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0B05: the player leaves the party it shares with the neighbour (0x0B05 with the player's
// id); outside a party, or a request with fields, nothing.
void AnswerPartyLeave(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
