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
