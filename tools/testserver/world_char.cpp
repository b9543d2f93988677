// The character windows' corner of the road: its people, the player's level and stats, and the
// answers of the status sheet, the trainer and the inspection.

#include "tools/testserver/world_char.h"

#include <cmath>
#include <numeric>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// The trainer faces north (toward the start), the skill trainer east; Ysolde faces north-east.
constexpr uint16_t kCharNpcFacing = 0;
constexpr uint16_t kCharSkillTrainerFacing = 90;
constexpr uint16_t kCharPartnerFacing = 45;
// The partner's appearance and her details both carry a block of this size, filled with zeros.
constexpr size_t kEquipListBytes = 540;
constexpr size_t kNameBytes = 21;
// The job of the road's character (Aldric, job 0): its main stat is STR (element 0).
constexpr int kMainStat = 0;
// The answers' results.
constexpr uint8_t kGranted = 1;
// These two serve the stat and skill resets only; the item use and gene conversion answers write 0
// for success instead.
constexpr uint8_t kRefused = 0;
// The inspection's item entry: cell, type, type id, durability, six lapis codes, the option text
// and the dye record.
constexpr size_t kInspectTextBytes = 21;
// With the cell, type, type id, 16-bit durability and 24 lapis bytes, an entry comes to 77 bytes.
constexpr size_t kInspectDyeBytes = 27;

struct WornItem {
    uint8_t cell, type, typeId;
};
// Ysolde's equipment: the spear in her hand, the vest, the wool cloak and a ring like the
// player's.
constexpr WornItem kPartnerItems[] = {
    {5, 1, 3}, {1, 17, 2}, {7, 24, 2}, {kCharRingCell, kCharRingType, kCharRingTypeId}};

// Both trainers share one NPC kind; id, type, place and facing tell them apart.
void SendNpc(PracticeSession& s, uint32_t id, uint16_t type, float x, float z, uint16_t facing) {
    SendRoadNpc(s, id, kCharTrainerKind, type, x, z, facing);
}

void SendResetsLeft(PracticeSession& s, const RoadCharState& c) {
    s.Send(0x021B, PacketWriter().U8(c.statResets).U8(c.skillResets).Data());
}

// The free points, then the six stats (0x023F and the reset's answer), which these messages
// carry in the order STR, DEX, REC, INT, WIS, LUC.
void StatsFields(PacketWriter& w, const RoadCharState& c) {
    // Each entry is the index in c.stats of the stat sent at that position. Stored stats 10, 11,
    // 12, 13, 14, 15 go out as 10, 12, 13, 14, 11, 15.
    static constexpr int kWireStat[6] = {0, 2, 3, 4, 1, 5};
    w.U16(c.points);
    for (const int stat : kWireStat) {
        w.U16(c.stats[stat]);
    }
}

// For the notes only: the stats appear in stored order, not in the order of the messages.
std::string StatsText(const RoadCharState& c) {
    std::string text;
    for (const uint16_t stat : c.stats) {
        text += (text.empty() ? "" : " ") + std::to_string(stat);
    }
    return text + ", " + std::to_string(c.points) + " free";
}

}  // namespace

// The total experience at which a level ends. Level 5 ends at 100, level 6 at 400 and level 7 at
// 900; levels below 5 use a single step as well, which keeps the subtraction from wrapping. The
// result fits 32 bits up to level 6557.
uint32_t CharLevelEnd(uint16_t level) {
    const uint32_t steps = level > 4 ? level - 4u : 1u;
    return 100u * steps * steps;
}

// Builds the boar at full health; fields not set here keep the defaults of WorldRoadMonster.
WorldRoadMonster CharRoadBoar() {
    WorldRoadMonster boar;
    boar.id = kCharBoarId;
    boar.type = kCharBoarType;
    boar.x = kCharBoarX;
    boar.z = kCharBoarZ;
    boar.maxHp = kCharBoarHp;
    boar.hp = kCharBoarHp;
    boar.blow = kCharBoarBlow;
    return boar;
}

WorldRoadMonster CharRoadTusker() {
    WorldRoadMonster tusker;
    tusker.id = kCharTuskerId;
    tusker.type = kCharTuskerType;
    tusker.x = kCharTuskerX;
    tusker.z = kCharTuskerZ;
    tusker.maxHp = kCharTuskerHp;
    tusker.hp = kCharTuskerHp;
    tusker.blow = kCharTuskerBlow;
    return tusker;
}

// Sends the state as it stands, so road.chars must be filled in before this is called.
void SendCharRoad(PracticeSession& s) {
    const RoadCharState& c = s.Road().chars;
    PacketWriter stats;
    StatsFields(stats, c);
    s.Send(0x023F, stats.Data());
    SendResetsLeft(s, c);
    SendNpc(s, kCharTrainerId, kCharTrainerType, kCharTrainerX, kCharTrainerZ, kCharNpcFacing);
    SendNpc(s, kCharSkillTrainerId, kCharSkillTrainerType, kCharSkillTrainerX, kCharSkillTrainerZ,
            kCharSkillTrainerFacing);
}

void NoteCharRoadMove(PracticeSession& s, WorldRoadState& road) {
    // Runs on movement but acts once, guarded by the flag. It has to stay ahead of the partner's
    // part, which leaves the function early when she is already shown or too far away.
    if (!road.chars.tuskerShown && road.area == kRoadMeadow &&
        std::hypot(road.x - kCharTuskerX, road.z - kCharTuskerZ) <= kCharTuskerSight) {
        road.chars.tuskerShown = true;
        // The slot is filled before SendMonster, which is handed the monster from there.
        road.monsters[kCharTuskerSlot] = CharRoadTusker();
        SendMonster(s, road.monsters[kCharTuskerSlot], true);
        s.Note("# game: the old tusker comes out of its lair");
    }
    if (road.chars.partnerShown ||
        std::hypot(road.x - kCharPartnerX, road.z - kCharPartnerZ) > kCharPartnerSight) {
        return;
    }
    // Besides preventing a second appearance, this flag is what allows AnswerInspect to show her
    // equipment.
    road.chars.partnerShown = true;
    // Standing, facing north-east, nothing bound, her equipment told by her details.
    s.Send(0x0201, PacketWriter()
                       .U32(kCharPartnerId)
                       .U8(0)
                       .U16(kCharPartnerFacing)
                       .F32(kCharPartnerX)
                       .F32(kRoadStartY)
                       .F32(kCharPartnerZ)
                       .U32(0)
                       .U32(0)
                       .Zeros(kEquipListBytes)
                       .U32(0)
                       .U32(0)
                       .U32(0)
                       .Data());
    s.Note(std::string("# game: ") + kCharPartnerName + " comes into view");
}

bool AnswerCharRoadDetails(PracticeSession& s, uint32_t id) {
    // False tells the caller that nothing was sent for this id.
    if (id != kCharPartnerId) {
        return false;
    }
    // Alive and standing; country 0, race 0, hair 2, face 1, size 0, sex 1, job 3; nothing shown
    // worn (the inspection tells her equipment).
    PacketWriter w;
    w.U32(id).U8(0).U8(0).U8(0).U8(0).U8(2).U8(1).U8(0).U8(1).U8(3).U8(0).U8(0);
    w.U32(0).Zeros(17 * 3).Zeros(kEquipListBytes).Text(kCharPartnerName, kNameBytes);
    w.U8(0).U32(0).Zeros(24).Text("", 25);
    s.Send(0x0303, w.Data());
    return true;
}

void NoteCharRoadKill(PracticeSession& s, WorldRoadState& road, const WorldRoadMonster& m,
                      std::chrono::milliseconds delay) {
    // Any monster other than the boar and the tusker is worth the plain kill experience.
    const uint32_t worth = m.id == kCharBoarId     ? kCharBoarExperience
                           : m.id == kCharTuskerId ? kCharTuskerExperience
                                                   : kRoadKillExperience;
    // Only the part above the plain kill experience is added and sent here, so the plain part must
    // already be in road.experience for the levels below to count it. The test also keeps the
    // subtraction from wrapping.
    if (worth > kRoadKillExperience) {
        const uint32_t extra = worth - kRoadKillExperience;
        road.experience += extra;
        s.SendLater(delay, 0x0207, PacketWriter().U32(extra).U32(0).Data());
    }
    RoadCharState& c = road.chars;
    const uint16_t before = c.level;
    // One kill can bring several levels: at level 5 with 450 experience, the ends 100 and 400 are
    // both reached, so the loop stops at level 7, whose end is 900.
    while (road.experience >= CharLevelEnd(c.level)) {
        ++c.level;
        c.points = static_cast<uint16_t>(c.points + kCharPointsPerLevel);
        c.skillPoints = static_cast<uint16_t>(c.skillPoints + kCharSkillPointsPerLevel);
        // This growth is not entered in handedOut, so a stat reset leaves it in place.
        ++c.stats[kMainStat];
    }
    // However many levels were gained, one message reports the final state; for level 7 its range
    // is 400 to 900.
    if (c.level == before) {
        return;
    }
    // The player's id, the level, the free stat and skill points, the new level's range.
    s.SendLater(delay, 0x0508,
                PacketWriter()
                    .U32(road.playerId)
                    .U16(c.level)
                    .U16(c.points)
                    .U16(c.skillPoints)
                    .U32(CharLevelEnd(static_cast<uint16_t>(c.level - 1)))
                    .U32(CharLevelEnd(c.level))
                    .Data());
    s.Note("# game: the player reached level " + std::to_string(c.level) + " with " +
           std::to_string(road.experience) + " experience, " + std::to_string(c.points) +
           " free points");
}

void AnswerStatDistribute(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // Six 16-bit amounts make the 12 bytes.
    if (!road.started || road.dead || fields.size() != 12) {
        return;
    }
    // The request's order is stats 0, 1, 2, 3, 5, 4.
    static constexpr int kStatOf[6] = {0, 1, 2, 3, 5, 4};
    uint16_t add[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Low byte first. Amounts 1, 0, 0, 0, 2, 0 add 1 to stat 0 and 2 to stat 5, because the
        // last two places are swapped.
        add[kStatOf[i]] = static_cast<uint16_t>(fields[2 * i] | fields[2 * i + 1] << 8);
    }
    RoadCharState& c = road.chars;
    // Summed in 32 bits: six amounts can reach 393,210, and a 16-bit sum would wrap and could slip
    // under the limit below.
    const uint32_t sum = std::accumulate(std::begin(add), std::end(add), 0u);
    // A refusal sends no packet and changes nothing; it only leaves a note.
    if (sum == 0 || sum > c.points) {
        s.Note("# game: stat points refused: " + std::to_string(sum) + " asked, " +
               std::to_string(c.points) + " free");
        return;
    }
    PacketWriter answer;
    for (int stat = 0; stat < 6; ++stat) {
        c.stats[stat] = static_cast<uint16_t>(c.stats[stat] + add[stat]);
        // Remembers what the player spent, so that AnswerStatReset can give back exactly that.
        c.handedOut[stat] = static_cast<uint16_t>(c.handedOut[stat] + add[stat]);
        // The answer holds the amounts added, not the new totals, and in stored order rather than
        // the request's.
        answer.U16(add[stat]);
    }
    c.points = static_cast<uint16_t>(c.points - sum);
    s.Send(0x0208, answer.Data());
    s.Note("# game: stat points taken, stats " + StatsText(c));
}

void AnswerStatReset(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead) {
        return;
    }
    RoadCharState& c = road.chars;
    if (c.statResets == 0) {
        s.Send(0x0214, PacketWriter().U8(kRefused).Data());
        s.Note("# game: stat reset refused: none left");
        return;
    }
    --c.statResets;
    // Moves the handed-out points back: with 3 in a stat of 15, the stat returns to 12 and the
    // free points grow by 3.
    for (int stat = 0; stat < 6; ++stat) {
        c.points = static_cast<uint16_t>(c.points + c.handedOut[stat]);
        c.stats[stat] = static_cast<uint16_t>(c.stats[stat] - c.handedOut[stat]);
        // Without this, the next reset would refund the same points again.
        c.handedOut[stat] = 0;
    }
    PacketWriter answer;
    answer.U8(kGranted);
    StatsFields(answer, c);
    s.Send(0x0214, answer.Data());
    s.Note("# game: stats reset, stats " + StatsText(c) + ", " + std::to_string(c.statResets) +
           " resets left");
}

void AnswerSkillReset(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead) {
        return;
    }
    RoadCharState& c = road.chars;
    if (c.skillResets == 0) {
        s.Send(0x0215, PacketWriter().U8(kRefused).Data());
        s.Note("# game: skill reset refused: none left");
        return;
    }
    --c.skillResets;
    // The spent points return to the free ones and the counter is cleared, so a second reset
    // cannot refund them twice.
    c.skillPoints = static_cast<uint16_t>(c.skillPoints + c.spentSkillPoints);
    c.spentSkillPoints = 0;
    // The free skill points, then the flag of the skill list's reset (0: a plain reset).
    s.Send(0x0215, PacketWriter().U8(kGranted).U16(c.skillPoints).U8(0).Data());
    // Tells the client both reset counts again, now that one has been used.
    SendResetsLeft(s, c);
    s.Note("# game: skills reset, " + std::to_string(c.skillPoints) + " skill points free, " +
           std::to_string(c.skillResets) + " resets left");
}

bool AnswerCharItemUse(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 2) {
        return false;
    }
    const RoadItem* item = FindRoadItem(road, fields[0], fields[1]);
    // Bag 0 is not accepted, and the item must be the tome. False means nothing was sent and
    // leaves the use to the caller.
    if (item == nullptr || fields[0] == 0 || item->type != kCharTomeType ||
        item->typeId != kCharTomeTypeId) {
        return false;
    }
    // Result 0, the conversion's state, the place.
    s.Send(0x0813, PacketWriter().U8(0).U8(1).U8(fields[0]).U8(fields[1]).Data());
    s.Note("# game: gene conversion opened for bag " + std::to_string(fields[0]) + ", slot " +
           std::to_string(fields[1]));
    return true;
}

void AnswerGeneConversion(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != 4) {
        return;
    }
    const RoadItem* item = FindRoadItem(road, fields[0], fields[1]);
    const uint16_t amount = static_cast<uint16_t>(fields[2] | fields[3] << 8);
    // The tome is checked again here, since the request names its own bag and slot. Amounts from 1
    // to kCharTomeLimit pass.
    if (item == nullptr || fields[0] == 0 || item->type != kCharTomeType ||
        item->typeId != kCharTomeTypeId || amount == 0 || amount > kCharTomeLimit) {
        s.Send(0x0812, PacketWriter().U8(1).U8(0).U16(0).Data());
        s.Note("# game: gene conversion refused (" + std::to_string(amount) + ")");
        return;
    }
    // The accepted amount is echoed. Neither the item nor the road's state changes here.
    s.Send(0x0812, PacketWriter().U8(0).U8(0).U16(amount).Data());
    s.Note("# game: converted " + std::to_string(amount) + " into the gene tome");
}

void AnswerInspect(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const WorldRoadState& road = s.Road();
    const uint32_t id = U32At(fields, 0);
    if (!road.started || fields.size() != 4 ||
        !((id == kCharPartnerId && road.chars.partnerShown) || id == kRoadNeighbourId)) {
        s.Note("# game: inspection refused");
        return;
    }
    PacketWriter w;
    if (id == kRoadNeighbourId) {
        w.U8(0);  // the neighbour wears nothing
    } else {
        // The count comes from the table, so adding an item there needs no change here. Four
        // entries of 77 bytes and the count make 309 bytes.
        w.U8(static_cast<uint8_t>(std::size(kPartnerItems)));
        for (const WornItem& item : kPartnerItems) {
            w.U8(item.cell).U8(item.type).U8(item.typeId).U16(100).Zeros(24);
            w.Zeros(kInspectTextBytes).Zeros(kInspectDyeBytes);
        }
    }
    s.Send(0x0307, w.Data());
    // Only two ids get this far, so whoever is not the partner is the neighbour.
    s.Note(std::string("# game: inspected ") +
           (id == kCharPartnerId ? kCharPartnerName : kRoadNeighbourName));
}

}  // namespace velmor::practice
