// The road's guild house: the gate on the meadow and the way out, the guild master there and
// the guild's services raised.

#include "tools/testserver/world_guildhouse.h"

#include <string>
#include <tuple>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// A service's place in kRoadGuildServices is also its index in the guild's levels, so both must
// have the same length; a service added to one alone stops the build.
static_assert(kRoadGuildServiceCount == std::tuple_size_v<decltype(RoadGuildState::levels)>);

// The guild master faces south, toward the arrival.
constexpr uint16_t kHouseMasterFacing = 180;
// A service's state in the level list: in use.
constexpr uint8_t kServiceInUse = 1;
// The service's id in two bytes and the level asked for in one.
constexpr size_t kUpgradeFields = 3;

bool InHouse(const WorldRoadState& road) {
    return road.travel.zone == kRoadGuildHouseZone;
}

// The gates of the practice world: the zone and box they stand in, where they lead, and whether
// only a guild's members pass.
struct Gate {
    // Zone and box together identify a gate: the same box number is used in several zones.
    uint16_t zone;
    uint8_t box;
    uint16_t to;
    // The arrival point in the zone the gate leads to, not the gate's own place.
    float x, z;
    bool membersOnly;
    const char* name;
};
// The two ways out are open to everyone, so a player without a guild can still get back to the
// meadow.
constexpr Gate kGates[] = {
    {kRoadMeadowZone, kRoadGuildGateBox, kRoadGuildHouseZone, kRoadGuildHouseArrivalX,
     kRoadGuildHouseArrivalZ, true, "the guild house gate"},
    {kRoadGuildHouseZone, kRoadGuildGateBox, kRoadMeadowZone, kRoadStartX, kRoadStartZ, false,
     "the guild house's way out"},
    {kRoadGuildHouseZone, kRoadGuildFieldGateBox, kRoadGuildFieldZone, kRoadGuildFieldArrivalX,
     kRoadGuildFieldArrivalZ, true, "the guild field's gate"},
    {kRoadGuildFieldZone, kRoadGuildGateBox, kRoadMeadowZone, kRoadStartX, kRoadStartZ, false,
     "the guild field's way out"},
};

// The gate of the box in the player's zone, or null.
const Gate* GateOf(const WorldRoadState& road, uint8_t box) {
    // The first match wins, so a zone and box pair should appear only once in the table.
    for (const Gate& gate : kGates) {
        if (gate.zone == road.travel.zone && gate.box == box) {
            return &gate;
        }
    }
    return nullptr;
}

// Used for the notes only; any zone other than the house and the field reads as the meadow.
const char* ZoneName(uint16_t zone) {
    return zone == kRoadGuildHouseZone   ? "the guild house"
           : zone == kRoadGuildFieldZone ? "the guild field"
                                         : "the meadow";
}

// The etin that may be spent: what is left after the fixed reserve and the upkeep of each service
// at its present level. The upkeep is indexed by level, so it needs an entry for every level a
// service can have, 0 included.
uint32_t FreeEtin(const RoadGuildState& guild) {
    uint32_t tied = kRoadGuildEtinReserve;
    for (size_t i = 0; i < kRoadGuildServiceCount; ++i) {
        tied += kRoadGuildServices[i].upkeep[guild.levels[i]];
    }
    // The comparison keeps the unsigned difference from wrapping: with 500 tied, 800 etin leaves
    // 300 free and 400 leaves 0.
    return guild.etin > tied ? guild.etin - tied : 0;
}

}  // namespace

// Stepping into a box only brings the question or the members-only answer; the player is moved by
// AnswerAreaPass, when the pass request comes.
void AnswerAreaEnter(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 1) {
        s.Note("# game: area box refused: malformed request");
        return;
    }
    const uint8_t box = fields[0];
    const Gate* gate = GateOf(road, box);
    // A box without a gate and a dead player are noted but get no message. GateOf may have
    // returned null, so this must come before the gate is used.
    if (gate == nullptr || road.dead) {
        s.Note("# game: area box " + std::to_string(box) + " on map " +
               std::to_string(road.travel.zone) + ": " +
               (road.dead ? "the player is dead" : "leads nowhere"));
        return;
    }
    if (gate->membersOnly && road.guild.id == 0) {
        s.Send(0x020A, PacketWriter().U8(box).U8(kRoadAreaMembersOnly).Data());
        s.Note(std::string("# game: ") + gate->name + ": the player is in no guild");
        return;
    }
    s.Send(0x020A, PacketWriter().U8(box).U8(kRoadAreaQuestion).Data());
    s.Note(std::string("# game: ") + gate->name + " asks");
}

void AnswerAreaPass(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 1) {
        s.Note("# game: area pass refused: malformed request");
        return;
    }
    const uint8_t box = fields[0];
    const Gate* gate = GateOf(road, box);
    // The checks of AnswerAreaEnter are made again, because the pass is a request of its own: the
    // player may have died or changed zone since the question, and nothing records that one was
    // asked.
    if (gate == nullptr || road.dead) {
        s.Note("# game: area pass through box " + std::to_string(box) +
               " refused: " + (road.dead ? "the player is dead" : "it leads nowhere"));
        return;
    }
    if (gate->membersOnly && road.guild.id == 0) {
        s.Send(0x020A, PacketWriter().U8(box).U8(kRoadAreaMembersOnly).Data());
        s.Note(std::string("# game: ") + gate->name + " refused: the player is in no guild");
        return;
    }
    // The state is moved before the message is built, since the message reads zone and position
    // from it. The gate stays valid although the zone has changed, as it points into the constant
    // table.
    road.travel.zone = gate->to;
    road.travel.arriving = true;
    road.x = gate->x;
    road.y = kRoadStartY;
    road.z = gate->z;
    // The target stays behind in the old zone, so the attack ends with the move.
    road.attacking = 0;
    s.Send(0x020B, PacketWriter()
                       .U32(road.playerId)
                       .U16(road.travel.zone)
                       .F32(road.x)
                       .F32(road.y)
                       .F32(road.z)
                       .Data());
    // The guild is named only for members-only gates, where the check above has made sure there is
    // one.
    s.Note(std::string("# game: through ") + gate->name + " to " + ZoneName(gate->to) +
           (gate->membersOnly ? " of \"" + road.guild.name + "\"" : std::string()));
}

void SendRoadGuildHouse(PracticeSession& s) {
    const WorldRoadState& road = s.Road();
    SendRoadNpc(s, kRoadHouseMasterId, kRoadGuildMasterKind, kRoadGuildMasterType,
                kRoadHouseMasterX, kRoadHouseMasterZ, kHouseMasterFacing);
    PacketWriter levels;
    // The count, then four bytes for each service in table order: id, level and state. Seven
    // services make 29 bytes.
    levels.U8(static_cast<uint8_t>(kRoadGuildServiceCount));
    for (size_t i = 0; i < kRoadGuildServiceCount; ++i) {
        levels.U16(kRoadGuildServices[i].id).U8(road.guild.levels[i]).U8(kServiceInUse);
    }
    s.Send(0x0D24, levels.Data());
}

void SendRoadGuildField(PracticeSession& s) {
    const WorldRoadState& road = s.Road();
    // The player is the guild's one member in the field.
    s.Send(0x0D27, PacketWriter().U32(road.guild.points).U32(1).U32(road.guild.id).Data());
}

void AnswerGuildUpgrade(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != kUpgradeFields) {
        s.Note("# game: guild service upgrade refused: malformed request");
        return;
    }
    // The id comes low byte first: 2C 01 is 300.
    const uint16_t id = static_cast<uint16_t>(fields[0] | fields[1] << 8);
    const uint8_t asked = fields[2];
    // A search without a match leaves the index at kRoadGuildServiceCount. That is refused only
    // after the guild and place checks, so those reasons take precedence over an unknown service.
    size_t at = 0;
    while (at < kRoadGuildServiceCount && kRoadGuildServices[at].id != id) {
        ++at;
    }
    // Every refusal past the length check is answered with the id as asked and the level passed
    // in: the present one once the service is known, 0 before that.
    const auto refuse = [&](uint8_t result, uint8_t level, const char* why) {
        s.Send(0x0D25, PacketWriter().U8(result).U16(id).U8(level).U8(kServiceInUse).Data());
        s.Note("# game: guild service " + std::to_string(id) + " not raised: " + why);
    };
    if (road.guild.id == 0 || !InHouse(road)) {
        refuse(kRoadUpgradeNotMaster, 0,
               road.guild.id == 0 ? "the player leads no guild" : "not in the guild house");
        return;
    }
    if (at == kRoadGuildServiceCount) {
        refuse(kRoadUpgradeNoService, 0, "no such service");
        return;
    }
    const RoadGuildService& service = kRoadGuildServices[at];
    // A reference into the guild's state, so assigning to it below raises the stored level.
    uint8_t& level = road.guild.levels[at];
    // Levels rise one at a time: a service at level 2 accepts only 3. The sum is computed as an
    // int, so it cannot wrap to 0 at 255. The check against the top also keeps the cost lookup
    // below from running past the highest level.
    if (asked != level + 1 || asked > service.top) {
        refuse(kRoadUpgradeWrongLevel, level, "not the next level");
        return;
    }
    // Indexed by the present level, so the first entry is the price of going from 0 to 1.
    const uint32_t cost = service.cost[level];
    // The upkeep counted here is that of the levels before the raise. Free etin is never more than
    // the guild's etin, so once this passes the subtraction below cannot wrap.
    if (FreeEtin(road.guild) < cost) {
        refuse(kRoadUpgradeTooLittleEtin, level, "too little free etin");
        return;
    }
    const uint32_t before = road.guild.etin;
    road.guild.etin -= cost;
    level = asked;
    s.Send(0x0D25, PacketWriter().U8(kRoadUpgradeDone).U16(id).U8(level).U8(kServiceInUse).Data());
    // The same message that answers the etin query, sent unasked so that the new total follows the
    // raise.
    s.Send(0x0D23, PacketWriter().U32(road.guild.etin).Data());
    s.Note("# game: guild service " + std::to_string(id) + " raised to level " +
           std::to_string(level) + ", etin " + std::to_string(before) + " -> " +
           std::to_string(road.guild.etin));
}

}  // namespace velmor::practice
