/*
 * Turns an NpcFileSpec into two plain byte streams: a body of packed binary records, and a
 * matching stream of length-prefixed strings. Both walk type1, type2, the eleven typed tables and
 * then the quests, and repeat the table counts, so a text belongs to its record by position alone
 * and the two writers must keep the same order. Item-quest lists have no text and go only into the
 * body. The QuestSpec setters patch one fixed-size record in place and return the spec for
 * chaining, so where two calls touch the same bytes, the later one wins.
 */
#include "tools/writers/npc_file_writer.h"

namespace velmor::test {
namespace {

// The count is written even for an empty list, which thus takes four zero bytes. {1, 2} becomes 02
// 00 00 00 01 00 02 00.
void AppendIds(Bytes& out, const std::vector<uint16_t>& ids) {
    AppendLE32(out, static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids) {
        AppendLE16(out, id);
    }
}

// The caller's table decides whether the function type is written, not npc.type, so the field is
// ignored outside type1. The head takes 20 bytes with it and 19 without: nothing is padded.
void AppendHead(Bytes& out, const NpcSpec& npc, bool withFunction) {
    out.push_back(npc.type);
    AppendLE16(out, npc.id);
    if (withFunction) {
        out.push_back(npc.functionType);
    }
    AppendLE32(out, npc.value0);
    for (uint32_t value : npc.moreValues) {
        AppendLE32(out, value);
    }
}

// The length counts bytes and no terminator follows. An empty string still takes its four length
// bytes, which keeps later strings in their places.
void AppendText(Bytes& out, const std::string& text) {
    AppendLE32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Six blocks of 33 bytes run to the end of the record: 89 + 6 * 33 = 287, which is
// kNpcQuestRecordBytes.
constexpr size_t kResultsAt = 89;
constexpr size_t kResultBytes = 33;

// Overwrites in place and never grows the record; at() throws std::out_of_range for a place beyond
// it.
void Put16(Bytes& record, size_t at, uint16_t value) {
    record.at(at) = static_cast<uint8_t>(value);
    record.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Block 5 starts at 254. The block number isn't checked here: block 6 gives 287, just past the
// record, so the setter's own at() throws.
size_t ResultAt(size_t block) { return kResultsAt + block * kResultBytes; }

}  // namespace

QuestSpec& QuestSpec::Levels(uint16_t minLevel, uint16_t maxLevel) {
    Put16(record, 2, minLevel);
    Put16(record, 4, maxLevel);
    return *this;
}

QuestSpec& QuestSpec::Anyone() {
    Race(255).Sexes(1, 1);
    // The six job flags fill bytes 10 to 15.
    for (uint8_t job = 0; job < 6; ++job) {
        Job(job, 1);
    }
    return *this;
}

QuestSpec& QuestSpec::Race(uint8_t rule) {
    record.at(6) = rule;
    return *this;
}

QuestSpec& QuestSpec::MinMode(uint8_t mode) {
    record.at(7) = mode;
    return *this;
}

QuestSpec& QuestSpec::Sexes(uint8_t sex0, uint8_t sex1) {
    record.at(8) = sex0;
    record.at(9) = sex1;
    return *this;
}

// Job must stay in 0..5, because byte 16 already belongs to the first prerequisite.
QuestSpec& QuestSpec::Job(uint8_t job, uint8_t allowed) {
    record.at(10 + size_t{job}) = allowed;
    return *this;
}

// The third id stands apart from the other two because the repeat flag at 20 comes between them.
// Leaving out an argument writes 0 over an id set earlier.
QuestSpec& QuestSpec::Prerequisites(uint16_t first, uint16_t second, uint16_t third) {
    Put16(record, 16, first);
    Put16(record, 18, second);
    Put16(record, 23, third);
    return *this;
}

QuestSpec& QuestSpec::Repeatable() {
    record.at(20) = 1;
    return *this;
}

// Written as two halves, low one first, since the field starts at the odd offset 25: 0x01020304 is
// stored as 04 03 02 01.
QuestSpec& QuestSpec::Value(uint32_t value) {
    Put16(record, 25, static_cast<uint16_t>(value));
    Put16(record, 27, static_cast<uint16_t>(value >> 16));
    return *this;
}

QuestSpec& QuestSpec::Abandonable(uint8_t allowed) {
    record.at(29) = allowed;
    return *this;
}

// The default arguments are written too, so a call with only a kind clears an NPC type and id set
// before.
QuestSpec& QuestSpec::Start(uint8_t kind, uint8_t npcType, uint16_t npcId) {
    record.at(52) = kind;
    record.at(53) = npcType;
    Put16(record, 54, npcId);
    return *this;
}

QuestSpec& QuestSpec::StartItem(uint8_t type, uint8_t typeId) {
    record.at(56) = type;
    record.at(57) = typeId;
    return *this;
}

QuestSpec& QuestSpec::End(uint8_t kind, uint8_t npcType, uint16_t npcId) {
    record.at(67) = kind;
    record.at(68) = npcType;
    Put16(record, 69, npcId);
    return *this;
}

QuestSpec& QuestSpec::Required(size_t item, uint8_t type, uint8_t typeId, uint8_t count) {
    // Three items of three bytes fill 71 to 79. Item 3 would land on the counter target at 80, so
    // the index must stay in 0..2.
    const size_t at = 71 + item * 3;
    record.at(at) = type;
    record.at(at + 1) = typeId;
    record.at(at + 2) = count;
    return *this;
}

QuestSpec& QuestSpec::CounterTarget(uint8_t target) {
    record.at(80) = target;
    return *this;
}

QuestSpec& QuestSpec::Objective(size_t index, uint16_t monsterId, uint8_t target) {
    // Objective 1 takes bytes 84 to 86, directly before the reward mode at 87.
    const size_t at = 81 + index * 3;
    Put16(record, at, monsterId);
    record.at(at + 2) = target;
    return *this;
}

QuestSpec& QuestSpec::Flags(uint8_t rewardMode, uint8_t choiceCount) {
    record.at(87) = rewardMode;
    record.at(88) = choiceCount;
    return *this;
}

QuestSpec& QuestSpec::ResultRule(size_t block, uint8_t selector, uint8_t count, uint8_t countMode,
                                 uint16_t counterSelector, uint16_t counterTarget) {
    // Offsets count from the block's start. Block 1 starts at 122, so its selector is at 124, its
    // counter selector at 131 and its counter target at 133.
    const size_t at = ResultAt(block);
    record.at(at + 2) = selector;
    record.at(at + 3) = count;
    record.at(at + 4) = countMode;
    Put16(record, at + 9, counterSelector);
    Put16(record, at + 11, counterTarget);
    return *this;
}

QuestSpec& QuestSpec::Reward(size_t block, size_t item, uint8_t type, uint8_t typeId,
                             uint8_t count) {
    // Three rewards fill block offsets 22 to 30, right up to the follow-up quest at 31.
    const size_t at = ResultAt(block) + 22 + item * 3;
    record.at(at) = type;
    record.at(at + 1) = typeId;
    record.at(at + 2) = count;
    return *this;
}

QuestSpec& QuestSpec::Points(size_t block, uint8_t points) {
    record.at(ResultAt(block) + 13) = points;
    return *this;
}

QuestSpec& QuestSpec::Amounts(size_t block, uint32_t first, uint32_t second) {
    // Two 32-bit amounts fill block offsets 14 to 21, between the points at 13 and the rewards at
    // 22.
    const size_t at = ResultAt(block) + 14;
    Put16(record, at, static_cast<uint16_t>(first));
    Put16(record, at + 2, static_cast<uint16_t>(first >> 16));
    Put16(record, at + 4, static_cast<uint16_t>(second));
    Put16(record, at + 6, static_cast<uint16_t>(second >> 16));
    return *this;
}

QuestSpec& QuestSpec::FollowUp(size_t block, uint16_t quest) {
    Put16(record, ResultAt(block) + 31, quest);
    return *this;
}

// The lowest level is fixed at 1; Levels() replaces both bounds. Plain indexing is enough here, as
// the record is created at full length.
QuestSpec MakeQuest(uint16_t id, const std::string& name, uint16_t maxLevel, uint8_t endKind) {
    QuestSpec quest;
    quest.record[0] = static_cast<uint8_t>(id);
    quest.record[1] = static_cast<uint8_t>(id >> 8);
    quest.record[2] = 1;
    quest.record[4] = static_cast<uint8_t>(maxLevel);
    quest.record[5] = static_cast<uint8_t>(maxLevel >> 8);
    quest.record[67] = endKind;
    quest.name = name;
    return quest;
}

NpcSpec MakeNpc(uint8_t type, uint16_t id, const std::string& name) {
    NpcSpec npc;
    npc.type = type;
    npc.id = id;
    npc.name = name;
    npc.text = name + " says hello";
    return npc;
}

NpcFileSpec SampleNpcFile() {
    NpcFileSpec spec;
    NpcSpec smith = MakeNpc(1, 1, "Smith");
    smith.functionType = 117;
    smith.value0 = 0x01020304;
    smith.pairs = {1, 2, 3, 4};
    smith.given = {1, 2};
    smith.taken = {2};
    // "Twin" appears with id 2 in both type 1 and type 3, so neither the name nor the id alone
    // tells the two records apart.
    spec.type1 = {smith, MakeNpc(1, 2, "Twin")};
    NpcSpec keeper = MakeNpc(2, 1, "Gatekeeper");
    keeper.destinationTexts = {"North", "East", "South"};
    spec.type2 = {keeper};
    spec.typed[0] = {MakeNpc(3, 1, "Guard"), MakeNpc(3, 2, "Twin")};
    // The index is the type minus 3, so type 13 goes in the last table.
    spec.typed[10] = {MakeNpc(13, 1, "Last")};
    spec.itemQuests[7 * 256 + 12] = {{1}, {2, 3}};
    // Key 65535 is the last cell of the grid, so a walk that stops one short loses it.
    spec.itemQuests[255 * 256 + 255] = {{}, {1}};
    QuestSpec first = MakeQuest(1, "Rats", 70);
    first.resultTexts[5] = "Well done";
    first.texts[3] = "Last words";
    first.record[89 + 5 * 33 + 31] = 2;  // the following quest of the sixth result block
    spec.quests = {first, MakeQuest(2, "Wolves", 60), MakeQuest(3, "Bears", 59)};
    return spec;
}

Bytes WriteNpcQuestBody(const NpcFileSpec& spec) {
    Bytes out;
    AppendLE32(out, static_cast<uint32_t>(spec.type1.size()));
    for (const NpcSpec& npc : spec.type1) {
        AppendHead(out, npc, true);
        // The count is in pairs but the bytes are copied singly, so the vector must have an even
        // size. The sample's four bytes give a count of 2.
        AppendLE32(out, static_cast<uint32_t>(npc.pairs.size() / 2));
        out.insert(out.end(), npc.pairs.begin(), npc.pairs.end());
        AppendIds(out, npc.given);
        AppendIds(out, npc.taken);
    }
    AppendLE32(out, static_cast<uint32_t>(spec.type2.size()));
    for (const NpcSpec& npc : spec.type2) {
        AppendHead(out, npc, false);
        // Destination values are made up from their position, not taken from the spec: the first
        // gets 10 to 13, the third 30 to 33. With its 16-bit number each takes 18 bytes.
        for (int d = 0; d < 3; ++d) {
            AppendLE16(out, static_cast<uint16_t>(d + 1));
            for (int v = 0; v < 4; ++v) {
                AppendLE32(out, static_cast<uint32_t>(10 * (d + 1) + v));
            }
        }
        AppendIds(out, npc.given);
        AppendIds(out, npc.taken);
    }
    for (const auto& table : spec.typed) {
        AppendLE32(out, static_cast<uint32_t>(table.size()));
        for (const NpcSpec& npc : table) {
            AppendHead(out, npc, false);
            AppendIds(out, npc.given);
            AppendIds(out, npc.taken);
        }
    }
    // The grid is dense: a cell has no key of its own, so an absent one must still write two empty
    // lists, 8 bytes, to keep later cells in place. Even with no item quests the grid takes
    // 524,288 bytes.
    static const ItemQuestLists kNone;
    // The counter is wider than the key, because a 16-bit one would wrap to 0 after 65535 and
    // never end the loop.
    for (uint32_t i = 0; i < 256 * 256; ++i) {
        const auto found = spec.itemQuests.find(static_cast<uint16_t>(i));
        const ItemQuestLists& lists = found != spec.itemQuests.end() ? found->second : kNone;
        AppendIds(out, lists.given);
        AppendIds(out, lists.taken);
    }
    AppendLE32(out, static_cast<uint32_t>(spec.quests.size()));
    for (const QuestSpec& quest : spec.quests) {
        // No length goes before a record, so resizing one would shift whatever follows it.
        out.insert(out.end(), quest.record.begin(), quest.record.end());
    }
    return out;
}

Bytes WriteNpcQuestTexts(const NpcFileSpec& spec) {
    Bytes out;
    AppendLE32(out, static_cast<uint32_t>(spec.type1.size()));
    for (const NpcSpec& npc : spec.type1) {
        AppendText(out, npc.name);
        AppendText(out, npc.text);
    }
    AppendLE32(out, static_cast<uint32_t>(spec.type2.size()));
    for (const NpcSpec& npc : spec.type2) {
        AppendText(out, npc.name);
        AppendText(out, npc.text);
        // Three strings go out for a type2 record even when they are empty.
        for (const std::string& text : npc.destinationTexts) {
            AppendText(out, text);
        }
    }
    for (const auto& table : spec.typed) {
        AppendLE32(out, static_cast<uint32_t>(table.size()));
        for (const NpcSpec& npc : table) {
            AppendText(out, npc.name);
            AppendText(out, npc.text);
        }
    }
    AppendLE32(out, static_cast<uint32_t>(spec.quests.size()));
    for (const QuestSpec& quest : spec.quests) {
        AppendText(out, quest.name);
        AppendText(out, quest.text);
        // A quest has twelve strings in fixed order: name, text, six result texts and four more.
        for (const std::string& text : quest.resultTexts) {
            AppendText(out, text);
        }
        for (const std::string& text : quest.texts) {
            AppendText(out, text);
        }
    }
    return out;
}

}  // namespace velmor::test
