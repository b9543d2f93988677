// The road's answers to a game master's commands.

#include "tools/testserver/world_commands.h"

#include <algorithm>
#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_social.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// The width of a name field on the wire, terminator included, so a name has at most 20 characters.
// Requests are measured against it and petitioners' names are written back at the same width.
constexpr size_t kNameBytes = 21;
constexpr uint16_t kRoadZone = 1;
// Account levels at or below this are game masters.
constexpr uint8_t kGameMasterLevels = 10;
// The neighbour's report: its mode (normal), money and what it wears.
constexpr uint8_t kNeighbourMode = 1;
constexpr uint32_t kNeighbourExperience = 1234;
constexpr uint32_t kNeighbourMoney = 560;
// The query's report writes each of these as 16 bits and sends no count for them, so adding or
// dropping one would shift the grades and the item that follow.
constexpr uint16_t kNeighbourStats[10] = {2, 1, 14, 11, 9, 6, 5, 7, 0, 0};
constexpr uint16_t kNeighbourSwordDurability = 40;

// A 21-byte name field's text; false when the field is missing or has no terminator.
bool NameAt(const std::vector<uint8_t>& fields, size_t at, std::string& name) {
    // The size is checked before any iterator is formed, as moving past the end of the vector
    // would be undefined. Trailing bytes are allowed here; callers that need an exact length check
    // it themselves.
    if (fields.size() < at + kNameBytes) {
        return false;
    }
    const auto begin = fields.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = begin + kNameBytes;
    // The search stays inside the field's 21 bytes. A zero further on belongs to the next field
    // and must not end this name.
    const auto zero = std::find(begin, end, uint8_t{0});
    if (zero == end) {
        return false;
    }
    name.assign(begin, zero);
    return true;
}

// The same opcode carries both outcomes: 0 here, the refused request's opcode in Refuse. Handlers
// that send a result call this first, so the confirmation precedes what was asked for.
void Confirm(PracticeSession& s) {
    s.Send(0xF501, PacketWriter().U16(0).Data());
}

// `opcode` is the request being refused, not the one sent, and the reason goes only into the
// session's note. Callers must return afterwards, since nothing here stops them from confirming as
// well.
void Refuse(PracticeSession& s, uint16_t opcode, const std::string& why) {
    s.Send(0xF501, PacketWriter().U16(opcode).Data());
    s.Note("# game: GM request refused: " + why);
}

// The 0xF202 actions.
constexpr uint8_t kPetitionHold = 1;
// The bounds of the accepted actions are 1 and 3; the value between them, 2, means answered and is
// named only in the reply's table of words.
constexpr uint8_t kPetitionDelete = 3;

// Reads the low byte first, so the bytes 34 12 give 0x1234. A read past the end gives 0 instead of
// failing, and CountedText rejects a count of 0, so a cut-off request is dropped there.
uint16_t U16At(const std::vector<uint8_t>& fields, size_t at) {
    return fields.size() < at + 2 ? 0 : static_cast<uint16_t>(fields[at] | fields[at + 1] << 8);
}

// A text of `count` UTF-16 units (its terminator last) after the 16-bit count at `at`, ending the
// request; cut at its first terminator. False when the request's size disagrees or the text has
// no terminator.
bool CountedText(const std::vector<uint8_t>& fields, size_t at, size_t count,
                 std::u16string& text) {
    // The count includes the terminator, so 1 is an empty text and 0 is malformed. With `at` 5 and
    // a count of 3, the request must be exactly 5 + 2 + 6 = 13 bytes long, the last two of them
    // zero. The count is tested first, so the reads from the end have bytes to look at.
    if (count < 1 || fields.size() != at + 2 + 2 * count || fields[fields.size() - 1] != 0 ||
        fields[fields.size() - 2] != 0) {
        return false;
    }
    text.clear();
    for (size_t i = 0; i + 1 < count; ++i) {
        text += static_cast<char16_t>(fields[at + 2 + 2 * i] | fields[at + 3 + 2 * i] << 8);
    }
    // Without an earlier terminator find gives npos, the largest size, and min then keeps the
    // whole text.
    text.resize(std::min(text.size(), text.find(u'\0')));
    return true;
}

// Looks in the constant table, not in the queue, so a petition is still found after it has left
// the queue. Callers use the result without a null check, which holds because the queue starts
// with the ids 1, 2 and 3, all in the table, and the handlers here only remove from it. A new
// queued id needs a table entry too.
const RoadPetition* FindPetition(uint32_t id) {
    for (const RoadPetition& petition : kRoadPetitions) {
        if (petition.id == id) {
            return &petition;
        }
    }
    return nullptr;
}

// A notice request (its value, the count of units with the terminator, the units): confirmed
// and sent back under its own opcode to the players it names.
void AnswerNoticeRequest(PracticeSession& s, const std::vector<uint8_t>& fields, uint16_t opcode,
                         const char* to) {
    // A player without the rank, or a request too short to hold its count, gets no answer; the
    // malformed texts below are refused openly.
    if (!RoadFromGameMaster(s) || fields.size() < 3) {
        return;
    }
    const size_t count = fields[2];
    std::u16string text;
    // At least two units are needed, one character and the terminator. "Hi" has a count of 3 and
    // makes a request of 3 + 6 = 9 bytes.
    if (count < 2 || fields.size() != 3 + 2 * count || fields[fields.size() - 1] != 0 ||
        fields[fields.size() - 2] != 0) {
        Refuse(s, opcode, "a notice without a text");
        return;
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        text += static_cast<char16_t>(fields[3 + 2 * i] | fields[4 + 2 * i] << 8);
    }
    text.resize(std::min(text.size(), text.find(u'\0')));
    // A count of 2 or more can still begin with a terminator, which leaves nothing after the cut,
    // so emptiness is tested again.
    if (text.empty()) {
        Refuse(s, opcode, "a notice without a text");
        return;
    }
    Confirm(s);
    PacketWriter notice;
    // The count is taken anew from the cut text, so it can be lower than the request's. It fits a
    // byte, because the request's own count was one and the text never has more than that less
    // one.
    notice.U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(notice, text);
    notice.U16(0);
    s.Send(opcode, notice.Data());
    s.Note("# game: GM notice \"" + RoadPrintable(text) + "\" sent to " + to);
}

}  // namespace

// Either source is enough: the login's level stays as it was, while the rank changes as the
// neighbour gives and takes it. The handlers here that act for a game master call this before
// anything else.
bool RoadFromGameMaster(PracticeSession& s) {
    return s.Road().started &&
           (s.Options().authLevel <= kGameMasterLevels || s.Road().rank <= kGameMasterLevels);
}

// Only the exact sentence counts, and a player who already has the rank is passed over, so asking
// twice sends nothing more. The stored rank 4 is what lets RoadFromGameMaster accept the player's
// later requests.
void AnswerRankRequest(PracticeSession& s, const std::u16string& text) {
    WorldRoadState& road = s.Road();
    if (!road.started || text != kRoadRankAsk || road.rank <= kGameMasterLevels) {
        return;
    }
    road.rank = kRoadGameMasterLevel;
    s.Send(0xF601, PacketWriter().U8(road.rank).Data());
    s.Note(std::string("# game: ") + kRoadNeighbourName + " gives the player the rank " +
           std::to_string(road.rank));
}

void AnswerGmChat(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    const std::u16string text = RoadChatText(fields);
    if (!RoadFromGameMaster(s) || text.empty()) {
        return;
    }
    PacketWriter line;
    line.U32(road.playerId).U8(static_cast<uint8_t>(text.size() + 1));
    TextUnits(line, text);
    // The line goes out before the rank is looked at, so the sentence that gives the meadow back
    // is still repeated as a game master's.
    s.Send(0x1101, line.U16(0).Data());
    s.Note("# game: the game master says \"" + RoadPrintable(text) + "\"");
    // An account that is a game master by its login alone has no rank to return here. One that has
    // both loses the rank but still passes RoadFromGameMaster.
    if (text == kRoadRankReturn && road.rank <= kGameMasterLevels) {
        road.rank = kRoadPlayerLevel;
        s.Send(0xF601, PacketWriter().U8(road.rank).Data());
        s.Note(std::string("# game: ") + kRoadNeighbourName + " takes the rank back");
    }
}

void AnswerGmCharOn(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!RoadFromGameMaster(s) || !fields.empty()) {
        return;
    }
    Confirm(s);
    s.Note("# game: GM character shown");
}

void AnswerGmWatch(PracticeSession& s, const std::vector<uint8_t>& fields) {
    std::string name;
    if (!RoadFromGameMaster(s) || fields.size() != kNameBytes || !NameAt(fields, 0, name)) {
        return;
    }
    if (name != kRoadNeighbourName) {
        Refuse(s, 0xFA08, "no player \"" + name + "\" to watch");
        return;
    }
    float x = 0.0f, z = 0.0f;
    // The neighbour's place is worked out from the corner kept in the road's state at the moment
    // of asking; the answer is a single position and is not repeated as it walks.
    RoadLoopCorner(s.Road().walkerCorner, x, z);
    Confirm(s);
    s.Send(0xFA08, PacketWriter().U16(kRoadZone).F32(x).F32(kRoadStartY).F32(z).Data());
    s.Note("# game: GM watches " + name + " at " + std::to_string(static_cast<int>(x)) + ", " +
           std::to_string(static_cast<int>(z)));
}

void AnswerGmQuery(PracticeSession& s, const std::vector<uint8_t>& fields) {
    std::string name;
    if (!RoadFromGameMaster(s) || fields.size() != kNameBytes || !NameAt(fields, 0, name)) {
        return;
    }
    if (name != kRoadNeighbourName) {
        Refuse(s, 0xF901, "no player \"" + name + "\" to query");
        return;
    }
    Confirm(s);
    // Mode, level, experience, money, the ten 16-bit values, the three grades, then one item:
    // the sword in its hand.
    PacketWriter w;
    w.U8(kNeighbourMode).U16(kRoadNeighbourLevel).U32(kNeighbourExperience).U32(kNeighbourMoney);
    for (uint16_t value : kNeighbourStats) {
        w.U16(value);
    }
    // Three grades of 0, then 1 for the single item that follows.
    w.U8(0).U8(0).U8(0).U8(1);
    w.U8(0).U8(kRoadItems[0].type).U8(kRoadItems[0].typeId).U16(kNeighbourSwordDurability);
    w.Zeros(24).Text("", kNameBytes);
    s.Send(0xF901, w.Data());
    s.Note("# game: GM queried " + name);
}

void AnswerGmNotice(PracticeSession& s, const std::vector<uint8_t>& fields) {
    AnswerNoticeRequest(s, fields, 0xFA35, "every player");
}

void AnswerGmZoneNotice(PracticeSession& s, const std::vector<uint8_t>& fields) {
    AnswerNoticeRequest(s, fields, 0xF909, "the meadow");
}

void AnswerPetitionCount(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!RoadFromGameMaster(s) || !fields.empty()) {
        return;
    }
    const auto count = static_cast<uint16_t>(s.Road().petitions.queued.size());
    s.Send(0xF204, PacketWriter().U16(count).Data());
    s.Note("# game: " + std::to_string(count) + " petitions wait");
}

// Sending does not take anything off the queue, so asking again sends the same petitions in the
// same order. An empty queue sends no packet at all.
void AnswerPetitionQueue(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!RoadFromGameMaster(s) || !fields.empty()) {
        return;
    }
    for (uint32_t id : s.Road().petitions.queued) {
        const RoadPetition* petition = FindPetition(id);
        const std::u16string text = petition->text;
        PacketWriter w;
        w.U16(petition->kind).U32(petition->id).U32(petition->date);
        w.Text(petition->name, kNameBytes).U16(static_cast<uint16_t>(text.size() + 1));
        TextUnits(w, text);
        w.U16(0);
        s.Send(0xF201, w.Data());
        s.Note("# game: petition " + std::to_string(id) + " from " + petition->name +
               " sent to the game master");
    }
}

void AnswerPetitionReply(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The action, the petition's number, the text's count of units (its terminator counted),
    // the text.
    std::u16string text;
    // The 7 bytes are one for the action, four for the number and two for the count. CountedText
    // then demands the exact length, so the shortest accepted reply is 9 bytes, with an empty
    // text.
    if (!RoadFromGameMaster(s) || fields.size() < 7 ||
        !CountedText(fields, 5, U16At(fields, 5), text)) {
        return;
    }
    const uint8_t action = fields[0];
    const uint32_t id = U32At(fields, 1);
    std::vector<uint32_t>& queued = s.Road().petitions.queued;
    const auto at = std::find(queued.begin(), queued.end(), id);
    // The range check also guards the table of words below, which is indexed by the action. A
    // refusal is only noted; no packet goes back.
    if (at == queued.end() || action < kPetitionHold || action > kPetitionDelete) {
        s.Note("# game: petition reply refused: petition " + std::to_string(id) + ", action " +
               std::to_string(action));
        return;
    }
    static constexpr const char* kDone[] = {"", "held", "answered", "deleted"};
    if (action != kPetitionHold) {
        // Erasing invalidates `at`, so the note below works from the id.
        queued.erase(at);
    }
    s.Note("# game: petition " + std::to_string(id) + " from " + FindPetition(id)->name + " " +
           kDone[action] + ": \"" + RoadPrintable(text) + "\"");
}

void AnswerPetitionForward(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The petition's number, the receiving game master's name, the count, the text.
    std::string name;
    std::u16string text;
    // The name starts at byte 4 and the count at 4 + 21 = 25, so the text begins at 27. NameAt has
    // to succeed before the name is compared with the keeper's.
    if (!RoadFromGameMaster(s) || fields.size() < 4 + kNameBytes + 2 ||
        !NameAt(fields, 4, name) ||
        !CountedText(fields, 4 + kNameBytes, U16At(fields, 4 + kNameBytes), text)) {
        return;
    }
    const uint32_t id = U32At(fields, 0);
    std::vector<uint32_t>& queued = s.Road().petitions.queued;
    const auto at = std::find(queued.begin(), queued.end(), id);
    // Only the keeper can receive a petition; for another name it stays queued.
    if (at == queued.end() || name != kRoadPetitionKeeper) {
        s.Note("# game: petition forward refused: petition " + std::to_string(id) + " to \"" +
               name + "\"");
        return;
    }
    queued.erase(at);
    s.Note("# game: petition " + std::to_string(id) + " from " + FindPetition(id)->name +
           " forwarded to " + name + ": \"" + RoadPrintable(text) + "\"");
}

void AnswerGmSet(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The value's code, the value, the character's name.
    std::string name;
    // Exactly 26 bytes: the code, four bytes of value and the name from byte 5.
    if (!RoadFromGameMaster(s) || fields.size() != 5 + kNameBytes || !NameAt(fields, 5, name)) {
        return;
    }
    const uint8_t code = fields[0];
    const uint32_t value = U32At(fields, 1);
    if (name != s.Road().playerName) {
        Refuse(s, 0xFA39, "no own character \"" + name + "\" to set");
        return;
    }
    // Modes 0 to 3 pass; a value of 4, or another code, is refused and the request's opcode sent
    // back.
    if (code != kRoadStatMode || value > kRoadHighestMode) {
        Refuse(s, 0xFA39,
               "value " + std::to_string(code) + " not set to " + std::to_string(value));
        return;
    }
    Confirm(s);
    // The accepted value is returned to the client but not kept in the road's state, so later
    // handlers here do not see it.
    s.Send(0xFA39, PacketWriter().U8(code).U32(value).Data());
    s.Note("# game: GM set " + name + "'s mode to " + std::to_string(value));
}

}  // namespace velmor::practice
