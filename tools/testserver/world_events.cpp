// The road's kill event: announced, joined and left, its kills counted, its goal reported and
// its reward claimed.

#include "tools/testserver/world_events.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// The announcement's text fields are fixed-width: the name, the second text, the zone table, the
// objective entries, the reward table.
constexpr size_t kNameBytes = 500;
constexpr size_t kSecondTextBytes = 1000;
constexpr size_t kZoneTableBytes = 1000;
constexpr size_t kEntryTableBytes = 2000;
constexpr size_t kRewardTableBytes = 1000;
// The notices' text field.
constexpr size_t kNoticeTextBytes = 1000;
// Every event request: the character id, the event id and the round.
constexpr size_t kEventRequestBytes = 12;

// An item as the event tables pack it.
constexpr uint32_t PackedItem(uint8_t type, uint8_t typeId) {
    return type * 1000u + typeId;
}

void SendNotice(PracticeSession& s, uint8_t code, uint32_t value, const std::string& text,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    std::vector<uint8_t> fields = PacketWriter()
                                      .U8(code)
                                      .U32(kRoadEventId)
                                      .U32(value)
                                      .Text(text, kNoticeTextBytes)
                                      .Data();
    if (delay.count() > 0) {
        s.SendLater(delay, 0xE103, fields);
    } else {
        s.Send(0xE103, fields);
    }
}

// The request's three ids name the player, the road's event and its round; false (noted) when
// they do not, or the player cannot act.
bool ReadEventRequest(PracticeSession& s, const std::vector<uint8_t>& fields, const char* what) {
    const WorldRoadState& road = s.Road();
    if (!road.started || road.dead || fields.size() != kEventRequestBytes ||
        U32At(fields, 0) != road.playerId || U32At(fields, 4) != kRoadEventId ||
        U32At(fields, 8) != kRoadEventRound) {
        s.Note(std::string("# game: event ") + what + " refused: not the player's request for " +
               kRoadEventName);
        return false;
    }
    return true;
}

void Refuse(PracticeSession& s, const char* what, const char* why) {
    s.Note(std::string("# game: event ") + what + " refused: " + why);
}

}  // namespace

uint32_t PackEventDate(const std::tm& t) {
    const auto field = [](int value, int bits) {
        return static_cast<uint32_t>(value) & ((1u << bits) - 1u);
    };
    return field(t.tm_year + 1900 - 2000, 6) << 26 | field(t.tm_mon + 1, 4) << 22 |
           field(t.tm_mday, 5) << 17 | field(t.tm_hour, 5) << 12 | field(t.tm_min, 6) << 6 |
           field(t.tm_sec, 6);
}

void AnnounceRoadEvent(PracticeSession& s, std::chrono::system_clock::time_point now) {
    const std::time_t end = std::chrono::system_clock::to_time_t(now + kRoadEventLength);
    std::tm local{};
    localtime_r(&end, &local);
    const std::string objective = "[{" + std::to_string(kRoadEventMonsterType) + "," +
                                  std::to_string(kRoadEventKills) + "}]";
    const std::string reward =
        "[{" + std::to_string(PackedItem(kRoadEventRewardType, kRoadEventRewardTypeId)) + "," +
        std::to_string(kRoadEventRewardCount) + "}]";
    // The id, the round, the name, no second text, the kind, no zones (the event counts
    // anywhere), the objective, the reward; a value the window does not read; the two values the
    // events window lists (the levels), the target count and the end; a byte that is dropped
    // and the joined record's details flag (closed).
    s.Send(0xE104, PacketWriter()
                       .U32(kRoadEventId)
                       .U32(kRoadEventRound)
                       .Text(kRoadEventName, kNameBytes)
                       .Text("", kSecondTextBytes)
                       .U8(kRoadEventKind)
                       .Text("", kZoneTableBytes)
                       .Text(objective, kEntryTableBytes)
                       .Text(reward, kRewardTableBytes)
                       .U32(0)
                       .U32(kRoadEventMinLevel)
                       .U32(kRoadEventMaxLevel)
                       .U32(kRoadEventKills)
                       .U32(PackEventDate(local))
                       .U8(0)
                       .U8(0)
                       .Data());
    s.Road().event = RoadEventState{};
}

void CountRoadEventKill(PracticeSession& s, WorldRoadState& road, const WorldRoadMonster& m,
                        std::chrono::milliseconds delay) {
    RoadEventState& event = road.event;
    if (!event.joined || event.claimed || m.type != kRoadEventMonsterType ||
        event.kills >= kRoadEventKills) {
        return;
    }
    ++event.kills;
    SendNotice(s, kEventProgress, kRoadEventRound,
               std::to_string(kRoadEventMonsterType) + "," + std::to_string(event.kills), delay);
    s.Note("# game: event " + std::string(kRoadEventName) + " kill counted, " +
           std::to_string(event.kills) + " of " + std::to_string(kRoadEventKills));
}

void AnswerEventJoin(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!ReadEventRequest(s, fields, "join")) {
        return;
    }
    RoadEventState& event = s.Road().event;
    if (event.joined || event.claimed) {
        Refuse(s, "join", event.joined ? "joined already" : "its reward is claimed");
        return;
    }
    event.joined = true;
    event.kills = 0;
    event.reached = false;
    SendNotice(s, kEventJoined, 0, "");
    s.Note("# game: event " + std::string(kRoadEventName) + " joined");
}

void AnswerEventLeave(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!ReadEventRequest(s, fields, "leave")) {
        return;
    }
    RoadEventState& event = s.Road().event;
    if (!event.joined) {
        Refuse(s, "leave", "not joined");
        return;
    }
    event = RoadEventState{};
    SendNotice(s, kEventLeft, 0, "");
    s.Note("# game: event " + std::string(kRoadEventName) + " left");
}

void AnswerEventComplete(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!ReadEventRequest(s, fields, "goal")) {
        return;
    }
    RoadEventState& event = s.Road().event;
    if (!event.joined || event.kills < kRoadEventKills) {
        Refuse(s, "goal", event.joined ? "kills short" : "not joined");
        return;
    }
    // Reported again (the player picked the event once more): the same answer.
    event.reached = true;
    SendNotice(s, kEventGoalReached, 0, "1");
    s.Note("# game: event " + std::string(kRoadEventName) + " goal reached, 1 reward to claim");
}

void AnswerEventClaim(PracticeSession& s, const std::vector<uint8_t>& fields) {
    if (!ReadEventRequest(s, fields, "claim")) {
        return;
    }
    WorldRoadState& road = s.Road();
    RoadEventState& event = road.event;
    uint8_t bag = 0, slot = 0;
    if (!event.joined || !event.reached) {
        Refuse(s, "claim", event.joined ? "goal not reached" : "not joined");
        return;
    }
    if (!FirstFreeRoadSlot(road, bag, slot)) {
        Refuse(s, "claim", "no room in the bags");
        return;
    }
    road.items.push_back({bag, slot, kRoadEventRewardType, kRoadEventRewardTypeId,
                          kRoadEventRewardCount, kRoadEventRewardName, kRoadNotWorn});
    SendRoadSlot(s, bag, slot, &road.items.back());
    event.joined = false;
    event.claimed = true;
    SendNotice(s, kEventRewarded, kRoadEventRound, "");
    s.Note("# game: event " + std::string(kRoadEventName) + " reward claimed: " +
           std::to_string(kRoadEventRewardCount) + " " + kRoadEventRewardName + " to bag " +
           std::to_string(bag) + " slot " + std::to_string(slot));
}

}  // namespace velmor::practice
