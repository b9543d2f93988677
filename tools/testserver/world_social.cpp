// The road's answers to the player's chat and party requests.

#include "tools/testserver/world_social.h"

#include <algorithm>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_commands.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Turns the player's chat lines, party requests and war map pings into reply packets and log
// notes. The handlers share the session's WorldRoadState: its started flag gates them all, and
// inParty, neighbourLeads and neighbourInvited carry the party from one request to the next. A
// chat line is decoded by RoadChatText, repeated and answered, and may then make AnswerJoinRequest
// raise neighbourInvited, which AnswerPartyInviteAnswer needs before it forms a party.
// AnswerPartyInvite forms one without that step. Both send the member list before the greeting.
constexpr size_t kNameBytes = 21;
// A war map ping: x, y and the union group, 32 bits each.
constexpr size_t kPingFields = 12;
// The zone the neighbour stands in (the practice zone's number).
constexpr uint16_t kRoadZone = 1;

// A chat message of the normal (0x1101) or party (0x1105) channel: the speaker, the count of
// units with the terminator, the units.
void SendChatLine(PracticeSession& s, uint16_t opcode, uint32_t speaker,
                  const std::u16string& text) {
    PacketWriter w;
    // The count is one byte and includes the terminator written below, so a text must stay under
    // 255 units. RoadChatText passes on at most 120, which gives a count of 121.
    w.U32(speaker).U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(w, text);
    w.U16(0);
    s.Send(opcode, w.Data());
}

// The neighbour's member record: id, name, level, job, the pools (maximum, then current), the
// zone, where it stands, no buffs.
void NeighbourMember(PacketWriter& w, const WorldRoadState& road) {
    float x = 0.0f, z = 0.0f;
    // The place reported is the loop corner held in walkerCorner when the record is built.
    RoadLoopCorner(road.walkerCorner, x, z);
    w.U32(kRoadNeighbourId).Text(kRoadNeighbourName, kNameBytes);
    w.U16(kRoadNeighbourLevel).U8(kRoadNeighbourJob);
    w.U32(kRoadNeighbourMaxHp).U32(kRoadNeighbourHp);
    w.U32(kRoadNeighbourMaxMp).U32(kRoadNeighbourMp);
    w.U32(kRoadNeighbourMaxSp).U32(kRoadNeighbourSp);
    w.U16(kRoadZone).F32(x).F32(kRoadStartY).F32(z).U8(0);
}

}  // namespace

std::string RoadPrintable(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
    }
    return out;
}

std::u16string RoadChatText(const std::vector<uint8_t>& fields) {
    const size_t count = fields.empty() ? 0 : fields[0];
    // Two units are the least: one character and the terminator. "hi" comes as count 3 in 7 bytes:
    // the count, two units of two bytes, and two zero bytes. The emptiness test behind count must
    // come first, since the last two bytes are read here.
    if (count < 2 || count > kRoadChatUnits || fields.size() != 1 + 2 * count ||
        fields[fields.size() - 1] != 0 || fields[fields.size() - 2] != 0) {
        return {};
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < count; ++i) {
        // Units are little-endian, low byte first: 0x41 0x00 gives 'A'. The loop stops one short
        // of count and so leaves out the terminator.
        text += static_cast<char16_t>(fields[1 + 2 * i] | fields[2 + 2 * i] << 8);
    }
    // Cut at the first terminator: what follows it is not part of the line.
    text.resize(std::min(text.size(), text.find(u'\0')));
    // Without an inner zero, find gives npos and min keeps the whole text. A zero in the first
    // unit leaves an empty text, which AnswerChat refuses.
    return text;
}

void AnswerChat(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started) {
        return;
    }
    const std::u16string text = RoadChatText(fields);
    if (text.empty()) {
        s.Note("# game: chat refused");
        return;
    }
    SendChatLine(s, 0x1101, road.playerId, text);
    SendChatLine(s, 0x1101, kRoadNeighbourId, kRoadNeighbourAnswer);
    s.Note("# game: the player says \"" + RoadPrintable(text) + "\", " + kRoadNeighbourName +
           " answers \"" + RoadPrintable(kRoadNeighbourAnswer) + "\"");
    // Both look at the same line after the two chat packets have gone out, so an invitation
    // reaches the client after the neighbour's answer.
    AnswerRankRequest(s, text);
    AnswerJoinRequest(s, text);
}

void AnswerJoinRequest(PracticeSession& s, const std::u16string& text) {
    WorldRoadState& road = s.Road();
    // The line must equal the phrase exactly, capitals and punctuation included; any other line is
    // plain chat.
    if (!road.started || text != kRoadJoinAsk || road.inParty) {
        return;
    }
    road.neighbourInvited = true;
    s.Send(0x0B02, PacketWriter().U32(kRoadNeighbourId).Data());
    s.Note(std::string("# game: ") + kRoadNeighbourName + " invites the player to its party");
}

void AnswerPartyLeave(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || !road.inParty || !fields.empty()) {
        return;
    }
    // Both flags go back together, so that a party formed later by AnswerPartyInvite does not
    // inherit the neighbour as leader.
    road.inParty = false;
    road.neighbourLeads = false;
    s.Send(0x0B05, PacketWriter().U32(road.playerId).Data());
    s.Note(std::string("# game: the player leaves the party with ") + kRoadNeighbourName);
}

void AnswerPartyInviteAnswer(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // Five bytes: the answer, then the player's id from offset 1. The size test must precede
    // U32At.
    if (!road.started || !road.neighbourInvited || fields.size() != 5 ||
        U32At(fields, 1) != road.playerId) {
        return;
    }
    // Cleared before the answer is looked at, so one invitation takes one answer, whether yes or
    // no.
    road.neighbourInvited = false;
    if (fields[0] != kRoadInviteTaken) {
        s.Note(std::string("# game: the player refuses ") + kRoadNeighbourName + "'s invitation");
        return;
    }
    road.inParty = true;
    road.neighbourLeads = true;
    // The neighbour first in the list, the leader's index pointing at it; the client adds the
    // player after it.
    PacketWriter list;
    // Leader index 0, then one member. With the player added behind the neighbour, the entries are
    // 0 for the neighbour and 1 for the player.
    list.U8(0).U8(1);
    NeighbourMember(list, road);
    s.Send(0x0B01, list.Data());
    SendChatLine(s, 0x1105, kRoadNeighbourId, kRoadPartyGreeting);
    s.Note(std::string("# game: the player joins ") + kRoadNeighbourName + "'s party, led by " +
           kRoadNeighbourName);
}

void AnswerPartyInvite(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kNameBytes) {
        return;
    }
    // The name ends at the first zero byte, or fills all 21 bytes if there is none.
    const std::string name(fields.begin(), std::find(fields.begin(), fields.end(), uint8_t{0}));
    if (name != kRoadNeighbourName) {
        s.Send(0x0B03, PacketWriter().U8(kRoadPartyNoSuchPlayer).U32(0).Data());
        s.Note("# game: party invitation to \"" + name + "\" refused: no such player");
        return;
    }
    if (road.inParty) {
        s.Note(std::string("# game: ") + kRoadNeighbourName + " is in the party already");
        return;
    }
    road.inParty = true;
    // One member besides the player; the player, last in the client's list, leads.
    PacketWriter list;
    // Here the first byte is 1, the entry the player gets after the neighbour's 0.
    // AnswerPartyInviteAnswer sends 0 in its place.
    list.U8(1).U8(1);
    NeighbourMember(list, road);
    s.Send(0x0B01, list.Data());
    SendChatLine(s, 0x1105, kRoadNeighbourId, kRoadPartyGreeting);
    s.Note(std::string("# game: party invitation to ") + kRoadNeighbourName + ", " +
           kRoadNeighbourName + " joins and says \"" + RoadPrintable(kRoadPartyGreeting) +
           "\" to the party");
}

void AnswerWarMapPing(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kPingFields) {
        s.Note("# game: war map ping refused: malformed request");
        return;
    }
    const uint32_t x = U32At(fields, 0);
    const uint32_t y = U32At(fields, 4);
    // The group goes into the log note alone; the reply carries the leader's kind in its place.
    const uint32_t group = U32At(fields, 8);
    if (!road.inParty) {
        s.Note("# game: war map ping refused: the player is in no party");
        return;
    }
    // Both edges count as on the map: 192 passes, 193 does not. The values are unsigned, so there
    // is no lower test; a negative number sent in 32 bits shows up as a huge one and is refused.
    if (x > kRoadWarMapPixels || y > kRoadWarMapPixels) {
        s.Note("# game: war map ping refused: " + std::to_string(x) + ", " + std::to_string(y) +
               " lies off the map");
        return;
    }
    s.Send(0x0B1C, PacketWriter().U32(x).U32(y).U32(kRoadLeaderPing).Data());
    s.Note("# game: war map ping at " + std::to_string(x) + ", " + std::to_string(y) +
           " (group " + std::to_string(group) + ") sent to the party");
}

}  // namespace velmor::practice
