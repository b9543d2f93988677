#pragma once
// The practice road's guilds: the guild master and the guild house keeper west of the start,
// the guilds the server knows, and a guild founded by the player.
//
// At the world entry the server sends both NPCs (0x0E01: the guild master of the guild kind, 11;
// the guild house keeper, kind 1) and the guild ranking it keeps (0x0D2F: id, name, master,
// introduction, ranking and points of each guild).
//
// A guild founded (0x0D21: a 25-byte name, 128 bytes of the introduction's UTF-16 and its last
// unit) is answered as the founding's result (0x0D21: result, guild id, 8-bit value, name and
// the introduction's 130 bytes as they came). A
// founded guild also brings its member list with the player as its master (0x0D12), the player's
// own entry as a member (0x0D14, which gives the player's figure the guild's name), and its
// record in the ranking (0x0D30: unranked, no points yet). A name that is empty, held by another
// guild (letter case aside) or asked for while the player already leads a guild gets result 0;
// a request of the wrong length gets no answer.
//
// The guild house keeper's books (0x0D23, no body) are answered with the etin of the player's
// guild (0x0D23: 0 for a guild just founded, and without a guild).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The guild master and the guild house keeper: object ids, kinds, type ids and where they stand,
// west of the wanderer's walk (x = 90), so that neither stands between the player and the
// wanderer it hunts.
inline constexpr uint32_t kRoadGuildMasterId = 891;
inline constexpr uint8_t kRoadGuildMasterKind = 11;
inline constexpr uint16_t kRoadGuildMasterType = 1;
inline constexpr float kRoadGuildMasterX = 81.0f;
inline constexpr float kRoadGuildMasterZ = 106.0f;
inline constexpr uint32_t kRoadGuildHouseId = 892;
inline constexpr uint8_t kRoadGuildHouseKind = 1;
inline constexpr uint16_t kRoadGuildHouseType = 40;
inline constexpr float kRoadGuildHouseX = 81.0f;
inline constexpr float kRoadGuildHouseZ = 111.0f;

// A guild the server knows: id, name, its master's name, its introduction, ranking and points.
struct RoadGuild {
    uint32_t id;
    const char* name;
    const char* master;
    const char16_t* introduction;
    uint8_t ranking;
    uint32_t points;
};
inline constexpr RoadGuild kRoadGuilds[] = {
    {501, "Oakshield", "Tamsin", u"Steady hunters welcome.", 1, 4200},
    {502, "Riverwatch", "Oswin", u"We guard the fords.", 2, 3150},
    {503, "Emberfall", "Wren", u"Fire and song.", 3, 2600},
    {504, "Greyhollow", "Rook", u"Quiet folk of the hills.", 4, 1900},
};
// The guild the character of that name leads, or null.
const RoadGuild* RoadGuildLedBy(const char* name);

// The id the player's guild is given, and its ranking: above every ranked place (no ranking has
// been counted for it yet).
inline constexpr uint32_t kRoadFoundedGuildId = 505;
inline constexpr uint8_t kRoadUnrankedGuild = 76;
// The results of a founding (0x0D21).
inline constexpr uint8_t kRoadGuildRefused = 0;
inline constexpr uint8_t kRoadGuildFounded = 1;
// The guild's grade of its master.
inline constexpr uint8_t kRoadGuildMasterGrade = 1;
// The road's character's job (the character list's first, a fighter).
inline constexpr uint8_t kRoadGuildPlayerJob = 0;

// What the server keeps of the player's guild for one entry into the world.
struct RoadGuildState {
    uint32_t id = 0;  // 0: none
    std::string name;
    uint32_t etin = 0;
    // The points its won challenges brought (the guild field's alarm counts them).
    uint32_t points = 0;
    // The levels of the guild house's services, in the order of kRoadGuildServices
    // (world_guildhouse.h).
    std::array<uint8_t, 7> levels{};
};
// The etin and the points a won guild challenge brings the player's guild.
inline constexpr uint32_t kRoadChallengeWinEtin = 3000;
inline constexpr uint32_t kRoadChallengeWinPoints = 120;

// The guild master and the guild house keeper (0x0E01) and the guild ranking (0x0D2F), sent
// with the road's people.
void SendRoadGuilds(PracticeSession& session);
// 0x0D21: a guild founded.
void AnswerGuildFound(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0x0D23: the guild's etin.
void AnswerGuildEtin(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
