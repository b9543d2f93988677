#pragma once
// A game master's commands on the practice road. The neighbour keeps the meadow as a game master:
// asked in the normal chat for the meadow (kRoadRankAsk), it gives the player a game master's rank
// (0xF601 with kRoadGameMasterLevel), and takes it back (0xF601 with a player's level) when the
// player, chatting as a game master does (0xF101), gives the meadow back (kRoadRankReturn). An
// account the login marks as a game master (PracticeOptions::authLevel at 10 or less) has the
// rank from the start. A game master may ask for its character shown again, watch or
// query another player, send a notice to every player and set one of its own values; each
// request is confirmed (0xF501 with 0) or refused with its own opcode (no such player, a value
// the server does not set), and the confirmed ones are followed by what they ask for: the
// watched player's place (0xFA08), the query's report (0xF901), the notice (0xFA35), the value
// (0xFA39). A game master may also send a notice to the zone (confirmed, then the notice,
// 0xF909) and strike down the monsters near it (each one dies as a kill does, 0x0606, and
// comes back later). The
// players' petitions wait in a queue for a game master: it is counted (0xF204) and sent, each
// petition in turn (0xF201); a petition answered or deleted (0xF202) or forwarded to the
// meadow's keeper (0xF203) leaves the queue, one held stays. A player who is not a game master
// gets no answer at all, as a game server ignores what the account may not ask.

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::practice {

class PracticeSession;

// The account level of a game master who may use every command the road answers.
inline constexpr uint8_t kRoadGameMasterLevel = 4;
// A player's level, and what the player says to have the rank and to give it back.
inline constexpr uint8_t kRoadPlayerLevel = 100;
inline constexpr char16_t kRoadRankAsk[] = u"may I keep the meadow a while?";
inline constexpr char16_t kRoadRankReturn[] = u"the meadow is yours again";
// The value codes of 0xFA39 the road sets: the character's mode.
inline constexpr uint8_t kRoadStatMode = 0;
inline constexpr uint32_t kRoadHighestMode = 3;

// A player's petition waiting for a game master: its kind, number, date (packed: the year from
// 2000 in bits 26..31, month, day, hour, minute, second below it), the petitioner and the text.
struct RoadPetition {
    uint16_t kind = 0;
    uint32_t id = 0;
    uint32_t date = 0;
    const char* name = "";
    const char16_t* text = u"";
};
inline constexpr RoadPetition kRoadPetitions[] = {
    {1, 1, (26u << 26) | (12u << 22) | (18u << 17) | (1u << 12) | (12u << 6) | 30u, "Wren",
     u"My horse wandered into the lake east of the start and will not come out. Can someone "
     u"lead it back to the meadow?"},
    {2, 2, (26u << 26) | (12u << 22) | (18u << 17) | (1u << 12) | (40u << 6) | 5u, "Tamsin",
     u"The merchant by the road charged me twice for my rations."},
    {1, 3, (26u << 26) | (12u << 22) | (18u << 17) | (2u << 12) | (3u << 6) | 41u, "Pip",
     u"hello? is this thing on? testing testing"},
};
// Who takes a forwarded petition: the game master who keeps the meadow.
inline constexpr char kRoadPetitionKeeper[] = "Neighbour";

struct RoadPetitionState {
    // The numbers of the petitions still queued, in order (all of kRoadPetitions at the entry).
    std::vector<uint32_t> queued = {1, 2, 3};
};

// The request comes from a game master of a started road (by the login's account level or the
// rank the neighbour gave).
bool RoadFromGameMaster(PracticeSession& session);
// A normal chat line of the player, answered already (world_social.h): the ask for the rank
// gives it.
void AnswerRankRequest(PracticeSession& session, const std::u16string& text);
// 0xF101: a game master's normal chat line: repeated under the player's id; giving the meadow
// back takes the rank back.
void AnswerGmChat(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA01: the game master's character shown again.
void AnswerGmCharOn(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA08: a player watched: where the named player stands.
void AnswerGmWatch(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF901: a player queried: the named player's report.
void AnswerGmQuery(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA35: a notice to every player.
void AnswerGmNotice(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF909: a notice to the zone the game master stands in.
void AnswerGmZoneNotice(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF204: how many petitions wait.
void AnswerPetitionCount(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF201: every waiting petition, one 0xF201 each.
void AnswerPetitionQueue(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF202: a petition held (1: it stays), answered (2) or deleted (3), with the game master's text.
void AnswerPetitionReply(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xF203: a petition forwarded to another game master by name, with a text.
void AnswerPetitionForward(PracticeSession& session, const std::vector<uint8_t>& fields);
// 0xFA39: one of the game master's own values set (only the mode, up to kRoadHighestMode).
void AnswerGmSet(PracticeSession& session, const std::vector<uint8_t>& fields);

}  // namespace velmor::practice
