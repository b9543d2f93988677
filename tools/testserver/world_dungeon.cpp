#include "tools/testserver/world_dungeon.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_travel.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

constexpr uint16_t kWardenFacing = 180;
// The gate list's one record: 74 bytes as the client reads them.
constexpr uint32_t kGateRecordBytes = 74;
constexpr uint8_t kGroup = 0;
// An entry of the warden's gate: its key, its floors (from 0) and its reward.
struct DelveEntry {
    uint8_t keyTypeId;
    uint16_t firstFloor, lastFloor;
    uint8_t rewardKind;  // 1 an item, 2 an amount of money
    uint8_t rewardType;
    uint16_t rewardValue;  // the item's type id, or the amount
};
constexpr DelveEntry kEntries[] = {
    {kRoadDelveKeyTypeId, 0, 2, 1, kRoadDelveItemType, kRoadDelveCharmTypeId},
    {kRoadDeepKeyTypeId, 3, 5, 2, 0, 500},
};
// Results of the enter request.
constexpr uint8_t kEnterAccepted = 1;
constexpr uint8_t kEnterNoKey = 2;
constexpr uint8_t kEnterNotNow = 4;
// The stage status's floor start, the goal kinds, the floor result's dialog kinds.
constexpr uint8_t kFloorStart = 3;
constexpr uint8_t kGoalKills = 0;
constexpr uint8_t kGoalTimeLimit = 3;
constexpr uint8_t kRewardChoice = 0;
constexpr uint8_t kLeaveQuestion = 2;
// The reward answer's results.
constexpr uint8_t kRewardDone = 0;
constexpr uint8_t kRewardNoRoom = 1;
// The move request's and the reply's codes.
constexpr uint8_t kMoveOnFirst = 0, kMoveOnSecond = 1, kMoveOut = 2;
constexpr uint8_t kReplyPointsFirst = 3, kReplyItemFirst = 4, kReplyPointsSecond = 5;
constexpr uint8_t kReplyNothingFirst = 6, kReplyNothingSecond = 7, kReplyItemSecond = 8;
// The floor starts once the carry to the delve has faded in; the reward is offered once the
// cleared banner has stood and the crawlers still standing were put down.
constexpr std::chrono::milliseconds kFloorPause{1500};
constexpr std::chrono::milliseconds kRewardPause{3500};
// Where the crawlers stand on the floor, ahead (north) of the player.
constexpr float kCrawlerX[3] = {kRoadDelveHallX - 3.0f, kRoadDelveHallX + 1.0f,
                                kRoadDelveHallX + 5.0f};
constexpr float kCrawlerZ[3] = {kRoadDelveHallZ + 9.0f, kRoadDelveHallZ + 10.0f,
                                kRoadDelveHallZ + 8.0f};
constexpr size_t kFirstCrawler = 5;
// The special monsters' look: a fifth larger, their colour turned from the beetle's green to red
// (the outline's kind, then its hue turn in degrees, saturation in fiftieths and brightness).
constexpr float kCrawlerScale = 1.2f;
constexpr uint16_t kOutline[4] = {1, 240, 60, 0};

bool ForPlayer(const WorldRoadState& road, const std::vector<uint8_t>& fields) {
    return road.started && !road.dead && U32At(fields, 0) == road.playerId;
}

// The gate's record as the client reads it: the warden's kind and type id, the entry count,
// then the entries' arrays at their offsets.
std::vector<uint8_t> GateRecord() {
    std::vector<uint8_t> r(kGateRecordBytes, 0);
    r[0] = kRoadDelveWardenKind;
    r[1] = kRoadDelveWardenType & 0xFF;
    r[2] = kRoadDelveWardenType >> 8;
    r[3] = static_cast<uint8_t>(std::size(kEntries));
    const auto u16 = [&r](size_t at, uint16_t v) {
        r[at] = v & 0xFF;
        r[at + 1] = v >> 8;
    };
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        const DelveEntry& e = kEntries[i];
        r[4 + i] = kRoadDelveItemType;
        r[11 + i] = e.keyTypeId;
        u16(18 + 2 * i, e.firstFloor);
        u16(32 + 2 * i, e.lastFloor);
        r[46 + i] = e.rewardKind;
        r[53 + i] = e.rewardType;
        u16(60 + 2 * i, e.rewardValue);
    }
    return r;
}

bool FindKey(WorldRoadState& road, uint8_t keyTypeId, uint8_t& bag, uint8_t& slot) {
    for (const RoadItem& item : road.items) {
        if (item.bag >= 1 && item.type == kRoadDelveItemType && item.typeId == keyTypeId) {
            bag = item.bag;
            slot = item.slot;
            return true;
        }
    }
    return false;
}

// Takes the monsters of the area the player leaves out of the client's sight and brings those
// of the area it comes to.
void ChangeArea(PracticeSession& s, WorldRoadState& road, uint8_t area) {
    for (const WorldRoadMonster& m : road.monsters) {
        if (RoadSees(road, m) && !m.bodyGone) {
            s.Send(0x0602, PacketWriter().U32(m.id).Data());
        }
    }
    road.area = area;
    for (const WorldRoadMonster& m : road.monsters) {
        if (RoadSees(road, m) && !m.dead) {
            SendMonster(s, m, false);
        }
    }
}

// A floor starts: its crawlers come up, the special monsters' look and the goals follow, a
// moment after `delay`.
void StartFloor(PracticeSession& s, WorldRoadState& road, std::chrono::milliseconds delay) {
    RoadDungeonState& d = road.dungeon;
    d.running = true;
    d.rewardOffered = false;
    d.kills = 0;
    d.killPoints = 0;
    PacketWriter special;
    special.F32(kCrawlerScale);
    for (const uint16_t v : kOutline) {
        special.U16(v);
    }
    special.U16(kRoadDelveCrawlerType).Zeros(2 * 14);
    s.SendLater(delay, 0x023A, special.Data());
    for (size_t i = 0; i < std::size(kRoadDelveCrawlerIds); ++i) {
        WorldRoadMonster& m = road.monsters[kFirstCrawler + i];
        m = {kRoadDelveCrawlerIds[i], kRoadDelveCrawlerType, kCrawlerX[i],         kCrawlerZ[i],
             kRoadDelveCrawlerHp,     kRoadDelveCrawlerHp,   kRoadDelveCrawlerBlow};
        m.area = kRoadDelve;
        m.respawns = false;
        s.SendLater(delay, 0x0601,
                    PacketWriter().U32(m.id).U8(1).U16(m.type).F32(m.x).F32(m.z).Data());
        s.SendLater(delay, 0x0608, PacketWriter().U32(m.id).U32(m.maxHp).U32(m.hp).Data());
    }
    // Two goals: the kills, and the time limit; no progress yet, the clock from 0.
    PacketWriter goals;
    goals.U8(kFloorStart).U8(2).U8(kGoalKills).U8(kGoalTimeLimit).U8(0);
    goals.U32(kRoadDelveKillGoal).U32(kRoadDelveTimeLimitMs).U32(0);
    goals.Zeros(4 * 3 * 3).U32(0);
    s.SendLater(delay, 0x0235, goals.Data());
    s.Note("# game: delve floor " + std::to_string(d.floor + 1) + " starts");
}

// The run ends: the crawlers go, the player comes back out beside the warden and sees the
// meadow's monsters again.
void LeaveDelve(PracticeSession& s, WorldRoadState& road) {
    RoadDungeonState& d = road.dungeon;
    d = RoadDungeonState{};
    CarryRoadPlayer(s, kRoadDelveExitX, kRoadStartY, kRoadDelveExitZ);
    ChangeArea(s, road, kRoadMeadow);
    for (size_t i = 0; i < std::size(kRoadDelveCrawlerIds); ++i) {
        road.monsters[kFirstCrawler + i] = WorldRoadMonster{};
    }
    s.Note("# game: the player left the delve");
}

// The reward answer (0x023B): the result, the detail, three values, the amount.
void SendRewardAnswer(PracticeSession& s, uint8_t result) {
    s.Send(0x023B, PacketWriter().U8(result).U8(0).U8(0).U8(0).U8(0).U16(0).Data());
}

// The floor result (0x0238): the floor, the reward, the kill points, the dialog kind.
void SendFloorResult(PracticeSession& s, const RoadDungeonState& d, uint8_t dialog,
                     std::chrono::milliseconds delay) {
    const DelveEntry& e = kEntries[d.entry];
    s.SendLater(delay, 0x0238,
                PacketWriter()
                    .U16(d.floor)
                    .U8(e.rewardKind)
                    .U8(e.rewardType)
                    .U16(e.rewardValue)
                    .U32(d.killPoints)
                    .U8(dialog)
                    .Data());
}

// The entry's reward: its item into the bags' first free slot (false without room), or its
// money, paid with the reward answer (0x023B result 2, detail 2, the amount).
bool GiveReward(PracticeSession& s, WorldRoadState& road) {
    const DelveEntry& e = kEntries[road.dungeon.entry];
    if (e.rewardKind == 2) {
        road.money += e.rewardValue;
        s.Send(0x023B, PacketWriter().U8(2).U8(2).U8(0).U8(0).U8(0).U16(e.rewardValue).Data());
        s.Note("# game: delve reward " + std::to_string(e.rewardValue) + " money");
        return true;
    }
    uint8_t bag = 0, slot = 0;
    if (!FirstFreeRoadSlot(road, bag, slot)) {
        return false;
    }
    road.items.push_back({bag, slot, e.rewardType, static_cast<uint8_t>(e.rewardValue), 1,
                          kRoadDelveCharmName, kRoadNotWorn});
    SendObtained(s, bag, slot, road.items.back());
    s.Note(std::string("# game: delve reward ") + kRoadDelveCharmName + " to bag " +
           std::to_string(bag) + " slot " + std::to_string(slot));
    return true;
}

void GivePoints(PracticeSession& s, WorldRoadState& road) {
    const uint32_t points = road.dungeon.killPoints;
    road.experience += points;
    s.Send(0x0207, PacketWriter().U32(points).U32(0).Data());
    s.Note("# game: delve reward " + std::to_string(points) + " experience");
}

}  // namespace

void SendRoadDelveWarden(PracticeSession& s) {
    SendRoadNpc(s, kRoadDelveWardenId, kRoadDelveWardenKind, kRoadDelveWardenType,
                kRoadDelveWardenX, kRoadDelveWardenZ, kWardenFacing);
}

void CountDelveKill(PracticeSession& s, WorldRoadState& road, const WorldRoadMonster& m,
                    std::chrono::milliseconds delay) {
    RoadDungeonState& d = road.dungeon;
    if (m.area != kRoadDelve || !d.running) {
        return;
    }
    ++d.kills;
    d.killPoints += kRoadDelveKillPoints;
    s.SendLater(delay, 0x023C, PacketWriter().U8(kGoalKills).U8(0).U32(d.kills).Data());
    s.Note("# game: delve kill " + std::to_string(d.kills) + " of " +
           std::to_string(kRoadDelveKillGoal));
}

void AnswerDelveGates(PracticeSession& s, const std::vector<uint8_t>&) {
    if (!s.Options().worldRoad) {
        return;
    }
    PacketWriter w;
    w.U16(0).U16(1).Bytes(GateRecord());
    s.Send(0x0234, w.Data());
}

void AnswerDelveEnter(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The player, the gate, the warden, the entry.
    WorldRoadState& road = s.Road();
    if (fields.size() != 10 || !ForPlayer(road, fields) || fields[4] != kGroup ||
        U32At(fields, 5) != kRoadDelveWardenId || fields[9] >= std::size(kEntries)) {
        return;
    }
    const uint8_t entry = fields[9];
    uint8_t bag = 0, slot = 0;
    uint8_t result = kEnterAccepted;
    if (road.dungeon.inside) {
        result = kEnterNotNow;
    } else if (!FindKey(road, kEntries[entry].keyTypeId, bag, slot)) {
        result = kEnterNoKey;
    }
    s.Send(0x0236,
           PacketWriter().U32(road.playerId).U8(result).U8(kGroup).U8(entry).U8(0).U8(0).Data());
    if (result != kEnterAccepted) {
        s.Note("# game: delve entry " + std::to_string(entry) + " refused (" +
               std::to_string(result) + ")");
        return;
    }
    road.dungeon.entry = entry;
    s.Note("# game: delve entry " + std::to_string(entry) + " accepted");
}

void AnswerDelveConfirm(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The player, the first and the last floor.
    WorldRoadState& road = s.Road();
    RoadDungeonState& d = road.dungeon;
    if (fields.size() != 8 || !ForPlayer(road, fields) || d.entry < 0 || d.inside) {
        return;
    }
    const DelveEntry& e = kEntries[d.entry];
    const uint16_t first = static_cast<uint16_t>(fields[4] | fields[5] << 8);
    const uint16_t last = static_cast<uint16_t>(fields[6] | fields[7] << 8);
    uint8_t bag = 0, slot = 0;
    if (first != e.firstFloor || last != e.lastFloor || !FindKey(road, e.keyTypeId, bag, slot)) {
        s.Note("# game: delve confirmation refused");
        d.entry = -1;
        return;
    }
    RoadItem* key = FindRoadItem(road, bag, slot);
    if (--key->count == 0) {
        RemoveRoadItem(road, bag, slot);
        key = nullptr;
    }
    SendRoadSlot(s, bag, slot, key);
    d.inside = true;
    d.firstFloor = first;
    d.lastFloor = last;
    d.floor = first;
    s.Send(0x0237);
    CarryRoadPlayer(s, kRoadDelveHallX, kRoadStartY, kRoadDelveHallZ);
    ChangeArea(s, road, kRoadDelve);
    s.Note("# game: the player entered the delve, floors " + std::to_string(first + 1) + " to " +
           std::to_string(last + 1));
    StartFloor(s, road, kFloorPause);
}

void AnswerDelveResult(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // Cleared (1) or failed (0), the phase (0 the banner, 1 three seconds later), the reason.
    WorldRoadState& road = s.Road();
    RoadDungeonState& d = road.dungeon;
    if (fields.size() != 3 || !road.started || !d.inside) {
        return;
    }
    const bool cleared = fields[0] == 1;
    const uint8_t phase = fields[1];
    if (cleared && phase == 0) {
        if (!d.running || d.kills < kRoadDelveKillGoal) {
            s.Note("# game: delve floor reported cleared before its goal");
            return;
        }
        d.running = false;
        // The crawlers still standing are put down with the floor (the client does so itself).
        for (size_t i = 0; i < std::size(kRoadDelveCrawlerIds); ++i) {
            WorldRoadMonster& m = road.monsters[kFirstCrawler + i];
            if (!m.dead) {
                m.dead = true;
                m.hp = 0;
                m.killedAt = std::chrono::steady_clock::now();
            }
        }
        d.rewardOffered = true;
        SendFloorResult(s, d, kRewardChoice, kRewardPause);
        s.Note("# game: delve floor " + std::to_string(d.floor + 1) + " cleared, " +
               std::to_string(d.killPoints) + " kill points");
        return;
    }
    if (!cleared) {
        d.running = false;
        if (phase == 1) {
            s.Note("# game: delve floor " + std::to_string(d.floor + 1) + " failed");
            LeaveDelve(s, road);
        }
    }
}

void AnswerDelveMove(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The player, the code.
    WorldRoadState& road = s.Road();
    RoadDungeonState& d = road.dungeon;
    if (fields.size() != 5 || !ForPlayer(road, fields) || !d.inside) {
        return;
    }
    const uint8_t code = fields[4];
    if (code == kMoveOut) {
        LeaveDelve(s, road);
        return;
    }
    if ((code != kMoveOnFirst && code != kMoveOnSecond) || !d.rewardOffered) {
        return;
    }
    d.rewardOffered = false;
    if (!GiveReward(s, road)) {
        SendRewardAnswer(s, kRewardNoRoom);
        d.rewardOffered = true;
        return;
    }
    GivePoints(s, road);
    SendRewardAnswer(s, kRewardDone);
    if (d.floor < d.lastFloor) {
        ++d.floor;
        StartFloor(s, road, kFloorPause);
    } else {
        SendFloorResult(s, d, kLeaveQuestion, std::chrono::milliseconds(0));
    }
}

void AnswerDelveReply(PracticeSession& s, const std::vector<uint8_t>& fields) {
    // The player, the code.
    WorldRoadState& road = s.Road();
    RoadDungeonState& d = road.dungeon;
    if (fields.size() != 5 || !ForPlayer(road, fields) || !d.inside || !d.rewardOffered) {
        return;
    }
    switch (fields[4]) {
        case kReplyItemFirst:
        case kReplyItemSecond:
            if (!GiveReward(s, road)) {
                SendRewardAnswer(s, kRewardNoRoom);
                return;
            }
            break;
        case kReplyPointsFirst:
        case kReplyPointsSecond:
        case kReplyNothingFirst:
        case kReplyNothingSecond:
            GivePoints(s, road);
            break;
        default:
            return;
    }
    d.rewardOffered = false;
    SendRewardAnswer(s, kRewardDone);
    // The run is over with this reward: the player is asked to leave.
    SendFloorResult(s, d, kLeaveQuestion, std::chrono::milliseconds(0));
}

}  // namespace velmor::practice
