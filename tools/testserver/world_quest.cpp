// The road's kill quest at the hunter: taken, counted, handed in.

#include "tools/testserver/world_quest.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Both requests: the NPC's object id and the quest id.
constexpr size_t kQuestRequestBytes = 6;
// The progress message's counter: the first (the kills).
constexpr uint8_t kKillCounter = 0;

// Accepts a request of exactly six bytes, low byte first, so quest bytes C5 0E give 0x0EC5, which
// is 3781, the guide's step. On any other length it returns false and leaves both outputs
// untouched, so callers start them at zero.
bool ReadQuestRequest(const std::vector<uint8_t>& fields, uint32_t& npcId, uint16_t& questId) {
    if (fields.size() != kQuestRequestBytes) {
        return false;
    }
    npcId = U32At(fields, 0);
    questId = static_cast<uint16_t>(fields[4] | fields[5] << 8);
    return true;
}

}  // namespace

// Strike calls this once the player's blow has brought the monster to 0 HP; a GM's kill does not
// pass through here. The match is by monster type, so the road's first monster, which shares the
// type, counts as well as the quest's own two beetles.
void CountRoadQuestKill(PracticeSession& s, WorldRoadState& road, const WorldRoadMonster& m,
                        std::chrono::milliseconds delay) {
    RoadQuestState& quest = road.quest;
    // Stopping at the required number keeps the counter at 2: a third kill sends no progress.
    if (!quest.taken || quest.handedIn || m.type != kRoadQuestMonsterType ||
        quest.kills >= kRoadQuestKills) {
        return;
    }
    // The count rises at once and only the message waits for the delay, so a hand-in that arrives
    // in between already sees the kill.
    ++quest.kills;
    s.SendLater(delay, 0x0905,
                PacketWriter().U16(kRoadQuestId).U8(kKillCounter).U8(quest.kills).Data());
    s.Note("# game: quest " + std::string(kRoadQuestName) + " kill counted, " +
           std::to_string(quest.kills) + " of " + std::to_string(kRoadQuestKills));
}

// Builds both lists side by side and sends the finished one first. With the kill quest handed in
// and the guide's step taken, 0x0906 carries 01, 01 00, 01 and 0x0901 carries 01, C5 0E and five
// zero bytes.
void SendRoadQuestLists(PracticeSession& s, const RoadQuestState& quest) {
    PacketWriter finished, taken;
    uint8_t finishedCount = 0, takenCount = 0;
    const auto add = [](PacketWriter& w, uint8_t& count, uint16_t id) {
        ++count;
        w.U16(id);
    };
    if (quest.handedIn) {
        add(finished, finishedCount, kRoadQuestId);
        finished.U8(1);
    }
    if (quest.guideDone) {
        add(finished, finishedCount, kRoadGuideQuestId);
        finished.U8(1);
    }
    if (quest.taken) {
        add(taken, takenCount, kRoadQuestId);
        // The kills go into the first of the three counters, the same one that the progress
        // message names by index 0.
        taken.U16(0).U8(quest.kills).U8(0).U8(0);
    }
    if (quest.guideTaken) {
        add(taken, takenCount, kRoadGuideQuestId);
        taken.U16(0).U8(0).U8(0).U8(0);
    }
    // The count leads the list but is known only after the entries are written, so it is inserted
    // in front. An empty list sends no message.
    if (finishedCount != 0) {
        std::vector<uint8_t> fields = finished.Data();
        fields.insert(fields.begin(), finishedCount);
        s.Send(0x0906, fields);
    }
    if (takenCount != 0) {
        std::vector<uint8_t> fields = taken.Data();
        fields.insert(fields.begin(), takenCount);
        s.Send(0x0901, fields);
    }
}

// The guide's step taken at the hunter, once the kill quest is handed in.
void StartGuideQuest(PracticeSession& s, RoadQuestState& quest, uint32_t npcId) {
    // Both guide flags are needed here: completion clears guideTaken, and from then on guideDone
    // alone keeps the step from being taken again.
    if (npcId != kRoadQuestNpcId || !quest.handedIn || quest.guideTaken || quest.guideDone) {
        s.Note("# game: quest start refused");
        return;
    }
    quest.guideTaken = true;
    s.Send(0x0902, PacketWriter().U32(0).U16(kRoadGuideQuestId).Data());
    s.Note("# game: quest " + std::string(kRoadGuideQuestName) + " accepted");
}

// The guide's step reported done (by no NPC) while taken: its money.
void CompleteGuideQuest(PracticeSession& s, WorldRoadState& road, uint32_t npcId) {
    RoadQuestState& quest = road.quest;
    // No check of guideDone is needed: completion clears guideTaken and a finished step cannot be
    // started again, so the money is paid once.
    if (npcId != 0 || !quest.guideTaken) {
        s.Note("# game: quest hand-in refused");
        return;
    }
    quest.guideTaken = false;
    quest.guideDone = true;
    road.money += kRoadGuideQuestMoney;
    PacketWriter done;
    done.U32(npcId).U16(kRoadGuideQuestId).U8(1).U8(0).U32(0).U32(kRoadGuideQuestMoney);
    // Three empty reward entries of five bytes each, which keeps the message as long as the kill
    // quest's.
    done.Zeros(15);
    s.Send(0x0903, done.Data());
    s.Note("# game: quest " + std::string(kRoadGuideQuestName) + " done: " +
           std::to_string(kRoadGuideQuestMoney) + " money");
}

// The quest id picks the path: the guide's step goes to StartGuideQuest, anything else must be the
// kill quest asked for at the hunter.
void AnswerQuestStart(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    uint32_t npcId = 0;
    uint16_t questId = 0;
    if (road.started && !road.dead && ReadQuestRequest(fields, npcId, questId) &&
        questId == kRoadGuideQuestId) {
        StartGuideQuest(s, road.quest, npcId);
        return;
    }
    // The request must be read before its ids are compared, since reading fills them. A guide
    // request from a dead player also ends here and is refused.
    if (!road.started || road.dead || !ReadQuestRequest(fields, npcId, questId) ||
        npcId != kRoadQuestNpcId || questId != kRoadQuestId || road.quest.taken ||
        road.quest.handedIn) {
        s.Note("# game: quest start refused");
        return;
    }
    road.quest.taken = true;
    road.quest.kills = 0;
    s.Send(0x0902, PacketWriter().U32(0).U16(kRoadQuestId).Data());
    s.Note("# game: quest " + std::string(kRoadQuestName) + " accepted");
}

void AnswerQuestComplete(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    RoadQuestState& quest = road.quest;
    uint32_t npcId = 0;
    uint16_t questId = 0;
    uint8_t bag = 0, slot = 0;
    if (road.started && !road.dead && ReadQuestRequest(fields, npcId, questId) &&
        questId == kRoadGuideQuestId) {
        CompleteGuideQuest(s, road, npcId);
        return;
    }
    // The search for a free slot comes last and fills bag and slot only when it succeeds. Full
    // bags refuse the hand-in before any state changes, so the quest stays taken with its kills
    // and can be handed in once there is room.
    if (!road.started || road.dead || !ReadQuestRequest(fields, npcId, questId) ||
        npcId != kRoadQuestNpcId || questId != kRoadQuestId || !quest.taken || quest.handedIn ||
        quest.kills < kRoadQuestKills || !FirstFreeRoadSlot(road, bag, slot)) {
        s.Note("# game: quest hand-in refused");
        return;
    }
    // Setting handedIn and clearing taken together moves the quest from the taken list to the
    // finished one at the next entry, and handedIn also opens the guide's step.
    quest.handedIn = true;
    quest.taken = false;
    // Adding to the vector may move its elements, so a RoadItem pointer obtained earlier must not
    // be used after this.
    road.items.push_back({bag, slot, kRoadQuestRewardType, kRoadQuestRewardTypeId, 1,
                          kRoadQuestRewardName, kRoadNotWorn});
    road.experience += kRoadQuestExperience;
    road.money += kRoadQuestMoney;
    // The NPC, the quest, success, the first result block, a value the client does not read,
    // the money, then three reward entries {count, bag, slot, type, type id} (bag 0: none).
    PacketWriter done;
    done.U32(npcId).U16(kRoadQuestId).U8(1).U8(0).U32(0).U32(kRoadQuestMoney);
    // The bag is at least 1, because the free slot search skips the equipment, so this entry
    // cannot be mistaken for an empty one.
    done.U8(1).U8(bag).U8(slot).U8(kRoadQuestRewardType).U8(kRoadQuestRewardTypeId);
    done.Zeros(10);
    s.Send(0x0903, done.Data());
    // The reward message carries the money and the item; the experience goes out on its own.
    s.Send(0x0207, PacketWriter().U32(kRoadQuestExperience).U32(0).Data());
    s.Note("# game: quest " + std::string(kRoadQuestName) +
           " handed in: " + std::to_string(kRoadQuestMoney) + " money, " +
           std::to_string(kRoadQuestExperience) + " experience, " + kRoadQuestRewardName +
           " to bag " + std::to_string(bag) + " slot " + std::to_string(slot));
}

}  // namespace velmor::practice
