#pragma once
// Writes the NPC and quest structure file (its plain body; EncipherDataFile makes the stored
// form) and the matching language file, for tests, seeds and benchmarks.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/sdata_writer.h"

namespace velmor::test {

inline constexpr size_t kNpcQuestRecordBytes = 287;

struct NpcSpec {
    uint8_t type = 0;  // the record's first byte
    uint16_t id = 0;
    uint8_t functionType = 0;              // type-1 records only
    uint32_t value0 = 0;                   // the model index
    std::array<uint32_t, 3> moreValues{};  // the move distance, the move time, one more
    std::vector<uint8_t> pairs;            // type-1 records only; two bytes per pair
    std::vector<uint16_t> given, taken;
    std::string name, text;
    std::array<std::string, 3> destinationTexts;  // type-2 records only
};

struct QuestSpec {
    Bytes record = Bytes(kNpcQuestRecordBytes, 0);
    std::string name, text;
    std::array<std::string, 6> resultTexts;
    std::array<std::string, 4> texts;

    // The fields the quest rules read, by their place in the record. Result blocks count 0..5,
    // items and objectives 0..2 and 0..1.
    QuestSpec& Levels(uint16_t minLevel, uint16_t maxLevel);
    // Race rule 255, both sexes and every job: any player fits.
    QuestSpec& Anyone();
    QuestSpec& Race(uint8_t rule);
    QuestSpec& MinMode(uint8_t mode);
    QuestSpec& Sexes(uint8_t sex0, uint8_t sex1);
    QuestSpec& Job(uint8_t job, uint8_t allowed);
    QuestSpec& Prerequisites(uint16_t first, uint16_t second = 0, uint16_t third = 0);
    // The repeat flag: a repeatable quest keeps no finished entry.
    QuestSpec& Repeatable();
    QuestSpec& Value(uint32_t value);
    // The byte after the value: 0 keeps the player from giving the quest up.
    QuestSpec& Abandonable(uint8_t allowed);
    QuestSpec& Start(uint8_t kind, uint8_t npcType = 0, uint16_t npcId = 0);
    QuestSpec& StartItem(uint8_t type, uint8_t typeId);
    QuestSpec& End(uint8_t kind, uint8_t npcType = 0, uint16_t npcId = 0);
    QuestSpec& Required(size_t item, uint8_t type, uint8_t typeId, uint8_t count);
    // The target of end kind 3.
    QuestSpec& CounterTarget(uint8_t target);
    // A monster objective: its monster and the first (or second) counter's target.
    QuestSpec& Objective(size_t index, uint16_t monsterId, uint8_t target);
    // The reward mode and the choice count, which also select the completion rule.
    QuestSpec& Flags(uint8_t rewardMode, uint8_t choiceCount);
    // A result block's completion rule: the required item held (1..3) in that count, the
    // required item counted (1..3), the counter (1 first, else second) and its target.
    QuestSpec& ResultRule(size_t block, uint8_t selector, uint8_t count, uint8_t countMode,
                          uint16_t counterSelector = 0, uint16_t counterTarget = 0);
    QuestSpec& Reward(size_t block, size_t item, uint8_t type, uint8_t typeId, uint8_t count);
    QuestSpec& Points(size_t block, uint8_t points);
    // A result block's two amounts (the first shown ten times over).
    QuestSpec& Amounts(size_t block, uint32_t first, uint32_t second);
    QuestSpec& FollowUp(size_t block, uint16_t quest);
};

// A record with the id, level range and end kind set and every other byte 0.
QuestSpec MakeQuest(uint16_t id, const std::string& name, uint16_t maxLevel = 50,
                    uint8_t endKind = 0);

struct ItemQuestLists {
    std::vector<uint16_t> given, taken;
};

struct NpcFileSpec {
    std::vector<NpcSpec> type1, type2;
    std::array<std::vector<NpcSpec>, 11> typed;     // types 3..13
    std::map<uint16_t, ItemQuestLists> itemQuests;  // at type * 256 + type id
    std::vector<QuestSpec> quests;
};

// A record of the type with its name and a line of text.
NpcSpec MakeNpc(uint8_t type, uint16_t id, const std::string& name);
// Two type-1 records (one a merchant with pairs and item quests), a gatekeeper with three
// destinations, records of types 3 and 13, two item-quest cells and three quests.
NpcFileSpec SampleNpcFile();

Bytes WriteNpcQuestBody(const NpcFileSpec& spec);
Bytes WriteNpcQuestTexts(const NpcFileSpec& spec);

}  // namespace velmor::test
