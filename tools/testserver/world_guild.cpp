// The road's guilds: the guild master, the guild house keeper, the known guilds' ranking, a
// guild founded and its etin.

#include "tools/testserver/world_guild.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_char.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// The width of the name both in the founding request, where it also marks the start of the
// introduction, and in the records sent out.
constexpr size_t kGuildNameBytes = 25;
constexpr size_t kMasterNameBytes = 21;
// 64 units of text and a closing zero, 130 bytes in all; with the name a founding request is 155
// bytes.
constexpr size_t kIntroductionUnits = 65;
// The founding's request: the name, the introduction's first 128 bytes and its last unit.
constexpr size_t kFoundFields = kGuildNameBytes + 2 * kIntroductionUnits;
// Both NPCs face east, toward the meadow.
constexpr uint16_t kGuildNpcsFacing = 270;
// A member's state in the list: on line.
constexpr uint8_t kMemberOnline = 1;

// Adds the facing both guild NPCs share to the road's general NPC message.
void SendNpc(PracticeSession& s, uint32_t id, uint8_t kind, uint16_t type, float x, float z) {
    SendRoadNpc(s, id, kind, type, x, z, kGuildNpcsFacing);
}

// A guild's ranking record as the lists carry it (185 bytes).
void RankingEntry(PacketWriter& w, uint32_t id, const std::string& name, const std::string& master,
                  const std::u16string& introduction, uint8_t ranking, uint32_t points) {
    // The widths add up to the record's size: 4 for the id, 25 and 21 for the names, 130 for the
    // introduction, 1 for the ranking and 4 for the points.
    w.U32(id).Text(name, kGuildNameBytes).Text(master, kMasterNameBytes);
    // Writes all 65 units whatever the text's length: a shorter introduction is filled up with
    // zeros, a longer one is cut after 64 units, so the ranking always lands at the same offset.
    for (size_t i = 0; i < kIntroductionUnits; ++i) {
        // The last unit always ends the text.
        w.U16(i + 1 < kIntroductionUnits && i < introduction.size() ? introduction[i] : 0);
    }
    w.U8(ranking).U32(points);
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a name
// byte above 127 would give where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Looks only through the fixed guilds, so "oakshield" collides with "Oakshield". The player's own
// guild is not in that table; the founding checks its id instead.
bool NameTaken(const std::string& name) {
    return std::any_of(std::begin(kRoadGuilds), std::end(kRoadGuilds),
                       [&](const RoadGuild& g) { return Lower(g.name) == Lower(name); });
}

// The founding's answer: the result, the guild's id, a value, the name and the introduction's
// 130 bytes as the request carried them.
void AnswerFounding(PracticeSession& s, uint8_t result, uint32_t id, const std::string& name,
                    const std::vector<uint8_t>& fields) {
    // Copies everything after the name, so the fields must hold at least the 25 name bytes;
    // AnswerGuildFound checks the exact length before any path leads here.
    s.Send(0x0D21, PacketWriter()
                       .U8(result)
                       .U32(id)
                       .U8(0)
                       .Text(name, kGuildNameBytes)
                       .Bytes(std::vector<uint8_t>(fields.begin() + kGuildNameBytes, fields.end()))
                       .Data());
}

// Unlike a malformed request, a refusal is answered: it carries guild id 0 and echoes the name and
// introduction.
void Refuse(PracticeSession& s, const std::string& name, const std::vector<uint8_t>& fields,
            const char* why) {
    AnswerFounding(s, kRoadGuildRefused, 0, name, fields);
    s.Note("# game: guild \"" + name + "\" not founded: " + why);
}

}  // namespace

void SendRoadGuilds(PracticeSession& s) {
    SendNpc(s, kRoadGuildMasterId, kRoadGuildMasterKind, kRoadGuildMasterType, kRoadGuildMasterX,
            kRoadGuildMasterZ);
    SendNpc(s, kRoadGuildHouseId, kRoadGuildHouseKind, kRoadGuildHouseType, kRoadGuildHouseX,
            kRoadGuildHouseZ);
    PacketWriter ranking;
    // The count goes ahead of the records and comes from the table itself, so a guild added to
    // kRoadGuilds is sent without a change here.
    ranking.U8(static_cast<uint8_t>(std::size(kRoadGuilds)));
    for (const RoadGuild& g : kRoadGuilds) {
        RankingEntry(ranking, g.id, g.name, g.master, g.introduction, g.ranking, g.points);
    }
    s.Send(0x0D2F, ranking.Data());
}

void AnswerGuildFound(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // The length is checked first because all the reads below use fixed offsets.
    if (!road.started || fields.size() != kFoundFields) {
        s.Note("# game: guild founding refused: malformed request");
        return;
    }
    // The name ends at its first zero byte, or fills all 25 bytes when there is none. A field that
    // starts with zero gives an empty name, refused next.
    const auto nameEnd = std::find(fields.begin(), fields.begin() + kGuildNameBytes, uint8_t{0});
    const std::string name(fields.begin(), nameEnd);
    if (name.empty()) {
        Refuse(s, name, fields, "no name");
        return;
    }
    if (road.guild.id != 0) {
        Refuse(s, name, fields, "the player leads a guild already");
        return;
    }
    if (NameTaken(name)) {
        Refuse(s, name, fields, "the name is taken");
        return;
    }
    std::u16string introduction;
    // Reads up to 64 units, low byte first, so the bytes 41 00 give the letter A. A zero unit ends
    // the text early; the request's last unit is not looked at.
    for (size_t i = 0; i + 1 < kIntroductionUnits; ++i) {
        const size_t at = kGuildNameBytes + 2 * i;
        const auto unit = static_cast<char16_t>(fields[at] | fields[at + 1] << 8);
        if (unit == 0) {
            break;
        }
        introduction.push_back(unit);
    }
    // A nonzero id is what marks the player as having a guild, here and at the guild house, so it
    // is set only after the checks have passed. The messages below read it from this state.
    road.guild.id = kRoadFoundedGuildId;
    road.guild.name = name;
    road.guild.etin = 0;
    AnswerFounding(s, kRoadGuildFounded, road.guild.id, name, fields);
    // The member entry that the list and the single-member message share; they differ only in the
    // byte ahead of it, a count in one and the member's state in the other.
    const auto own = [&](PacketWriter& w) {
        w.U32(road.playerId)
            .U8(kRoadGuildMasterGrade)
            .U16(road.chars.level)
            .U8(kRoadGuildPlayerJob)
            .Text(road.playerName, kMasterNameBytes);
    };
    PacketWriter members;
    members.U8(1);
    own(members);
    s.Send(0x0D12, members.Data());
    PacketWriter joined;
    joined.U8(kMemberOnline);
    own(joined);
    s.Send(0x0D14, joined.Data());
    PacketWriter record;
    // Built from the decoded introduction, not the raw bytes, so whatever followed a zero unit in
    // the request is left out of the record.
    RankingEntry(record, road.guild.id, name, road.playerName, introduction, kRoadUnrankedGuild, 0);
    s.Send(0x0D30, record.Data());
    s.Note("# game: guild \"" + name + "\" founded by " + road.playerName + ": \"" +
           RoadPrintable(introduction) + "\"");
}

void AnswerGuildEtin(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    // The query has no body, so any bytes at all make it malformed. Having no guild is no reason
    // to refuse: the kept etin is answered either way.
    if (!road.started || !fields.empty()) {
        s.Note("# game: guild etin query refused: malformed request");
        return;
    }
    s.Send(0x0D23, PacketWriter().U32(road.guild.etin).Data());
    s.Note("# game: guild etin " + std::to_string(road.guild.etin) +
           (road.guild.id != 0 ? " of \"" + road.guild.name + "\"" : std::string(" (no guild)")));
}

const RoadGuild* RoadGuildLedBy(const char* name) {
    for (const RoadGuild& guild : kRoadGuilds) {
        // Wrapping the master's name in a std::string compares the text rather than the pointers.
        // Letter case counts here, unlike in NameTaken, and a guild founded by the player is not
        // found. The result points into the constant table, so it stays valid.
        if (std::string(guild.master) == name) {
            return &guild;
        }
    }
    return nullptr;
}

}  // namespace velmor::practice
