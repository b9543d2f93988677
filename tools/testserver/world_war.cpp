// The road's war: the war manager's grades, the duel with the neighbour and the guild challenge
// of Tamsin's guild.

#include "tools/testserver/world_war.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;
using Clock = std::chrono::steady_clock;

// The duel and the challenge request both carry just the target's id, one uint32. Checking for
// exactly four bytes first keeps U32At(fields, 0) inside the body.
constexpr size_t kDuelRequestFields = 4;
// The war manager faces east, toward the meadow.
constexpr uint16_t kWarManagerFacing = 270;

// The caller picks the answer: a target that is no rival master in view gets 0, while a player
// whose own state rules the fight out gets 2. The message holds the code before the id, and the
// reason goes only into the note.
void RefuseChallenge(PracticeSession& s, uint32_t target, uint8_t answer, const char* why) {
    s.Send(0x2502, PacketWriter().U8(answer).U32(target).Data());
    s.Note(std::string("# game: guild challenge refused: ") + why);
}

// A duel has one refusal code, so a wrong target, a dead player and a running fight look alike to
// the client and differ only in the note.
void RefuseDuel(PracticeSession& s, uint32_t target, const char* why) {
    s.Send(0x2402, PacketWriter().U8(kRoadDuelRefused).U32(target).Data());
    s.Note(std::string("# game: duel refused: ") + why);
}

}  // namespace

void SendRoadWarManager(PracticeSession& s) {
    SendRoadNpc(s, kRoadWarManagerId, kRoadWarManagerKind, kRoadWarManagerType, kRoadWarManagerX,
                kRoadWarManagerZ, kWarManagerFacing);
}

void SendRoadObelisks(PracticeSession& s) {
    PacketWriter w;
    // The count comes from the table itself, so a new obelisk needs no change here. Each entry
    // takes 4 + 1 + 4 + 4 = 13 bytes, which makes the body 1 + 2 * 13 = 27 bytes for the two
    // obelisks.
    w.U8(static_cast<uint8_t>(std::size(kRoadObelisks)));
    for (const RoadObelisk& obelisk : kRoadObelisks) {
        w.U32(obelisk.id).U8(obelisk.owner).U32(0).U32(0);
    }
    s.Send(0x2101, w.Data());
    std::string owners;
    for (const RoadObelisk& obelisk : kRoadObelisks) {
        owners += static_cast<char>(obelisk.owner);
    }
    s.Note("# game: the obelisk field's obelisks, owners " + owners);
}

void AnswerWarManagerQuery(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The query has no body, so even one byte makes it malformed; that leaves a note and sends
    // nothing.
    if (!s.Road().started || !fields.empty()) {
        s.Note("# game: war manager query refused: malformed request");
        return;
    }
    s.Send(0x0218, PacketWriter().U8(kRoadKillGrade).U8(kRoadDeathGrade).Data());
    s.Note("# game: war manager: kill grade " + std::to_string(kRoadKillGrade) + ", death grade " +
           std::to_string(kRoadDeathGrade));
}

// Checks the request, then queues the whole fight at once, with each delay counted from the
// request. The checks run in a fixed order, so a dead player who names a stranger is noted as "no
// such player".
void AnswerDuelRequest(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kDuelRequestFields) {
        s.Note("# game: duel refused: malformed request");
        return;
    }
    const uint32_t target = U32At(fields, 0);
    const Clock::time_point now = Clock::now();
    if (target != kRoadNeighbourId) {
        RefuseDuel(s, target, "no such player");
        return;
    }
    if (road.dead) {
        RefuseDuel(s, target, "the player is dead");
        return;
    }
    // A duel and a challenge block each other as well as themselves. Both ends start at the
    // clock's epoch, so nothing counts as running until a fight has been accepted.
    if (now < road.war.duelEnds || now < road.war.challengeEnds) {
        RefuseDuel(s, target, "a fight runs");
        return;
    }
    // The ground between the two marks the duel's middle.
    float nx = 0, nz = 0;
    // The neighbour's place is taken from the loop corner in walkerCorner. With the player at x =
    // 90 and the corner at x = 100, cx becomes 95.
    RoadLoopCorner(road.walkerCorner, nx, nz);
    const float cx = (road.x + nx) / 2, cz = (road.z + nz) / 2;
    s.Send(0x2401, PacketWriter().U32(road.playerId).U32(target).Data());
    s.SendLater(kRoadDuelAccept, 0x2402, PacketWriter().U8(kRoadDuelAccepted).U32(target).Data());
    s.SendLater(kRoadDuelAccept, 0x2403, PacketWriter().F32(cx).F32(cz).Data());
    s.SendLater(kRoadDuelAccept + kRoadDuelCountdown, 0x2404, {});
    // The delays add up: acceptance and ground at 1000 ms, the start at 8000 ms, the result at
    // 11000 ms. The same sum sets duelEnds, so the block lifts when the result is due; keep the
    // two together.
    const auto end = kRoadDuelAccept + kRoadDuelCountdown + kRoadDuelFight;
    s.SendLater(end, 0x2406, PacketWriter().U8(kRoadDuelWon).U32(road.playerId).Data());
    road.war.duelEnds = now + end;
    char line[160];
    std::snprintf(line, sizeof line, "# game: duel with %s at %.1f, %.1f: %s accepts, then yields",
                  kRoadNeighbourName, cx, cz, kRoadNeighbourName);
    s.Note(line);
}

void AnswerChallengeRequest(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kDuelRequestFields) {
        s.Note("# game: guild challenge refused: malformed request");
        return;
    }
    const uint32_t target = U32At(fields, 0);
    const Clock::time_point now = Clock::now();
    // The id and partnerSeen are tested before the guild is looked up, so a wrong id, a partner
    // not yet seen and a partner without a guild all end as nullptr and share one refusal.
    const RoadGuild* rival = target == kTradePartnerId && road.trade.partnerSeen
                                 ? RoadGuildLedBy(kTradePartnerName)
                                 : nullptr;
    if (rival == nullptr) {
        RefuseChallenge(s, target, kRoadChallengeTurnedDown, "no guild master of that id in view");
        return;
    }
    if (road.guild.id == 0) {
        RefuseChallenge(s, target, kRoadChallengeCannot, "the player leads no guild");
        return;
    }
    // Being in a party is not enough: while the neighbour leads it, the challenge is refused as if
    // there were no party.
    if (!road.inParty || road.neighbourLeads) {
        RefuseChallenge(s, target, kRoadChallengeCannot, "the player leads no party");
        return;
    }
    if (road.dead) {
        RefuseChallenge(s, target, kRoadChallengeCannot, "the player is dead");
        return;
    }
    if (now < road.war.challengeEnds || now < road.war.duelEnds) {
        RefuseChallenge(s, target, kRoadChallengeCannot, "a fight runs");
        return;
    }
    // The ground between the player and the rival marks the challenge's middle.
    const float cx = (road.x + kTradePartnerX) / 2, cz = (road.z + kTradePartnerZ) / 2;
    s.Send(0x2501, PacketWriter().U32(road.playerId).U32(target).Data());
    s.SendLater(kRoadChallengeAccept, 0x2502,
                PacketWriter().U8(kRoadChallengeTakenUp).U32(target).Data());
    s.SendLater(kRoadChallengeAccept, 0x2503, PacketWriter().F32(cx).F32(cz).U32(rival->id).Data());
    s.SendLater(kRoadChallengeAccept + kRoadChallengeCountdown, 0x2504, {});
    // Acceptance comes at 3000 ms, the start at 10000 ms and the end at 13000 ms. Both closing
    // messages use this end, the rival's own result being queued before the guild's outcome.
    const auto end = kRoadChallengeAccept + kRoadChallengeCountdown + kRoadChallengeFight;
    s.SendLater(end, 0x2506, PacketWriter().U8(kRoadChallengeOut).U32(target).Data());
    s.SendLater(end, 0x2505, PacketWriter().U8(kRoadChallengeOwnGuildWon).Data());
    // The win is the guild's: its etin and its points grow by the winnings.
    road.guild.etin += kRoadChallengeWinEtin;
    road.guild.points += kRoadChallengeWinPoints;
    // The winnings are added while the request is handled, not when the delayed 0x2505 goes out.
    // This end time keeps a further request from adding them again for the next 13 seconds.
    road.war.challengeEnds = now + end;
    char line[200];
    std::snprintf(line, sizeof line,
                  "# game: guild challenge of %s (%s) by %s at %.1f, %.1f: %s takes it up, "
                  "then falls; %s wins",
                  rival->name, rival->master, road.guild.name.c_str(), cx, cz, rival->master,
                  road.guild.name.c_str());
    s.Note(line);
}

}  // namespace velmor::practice
