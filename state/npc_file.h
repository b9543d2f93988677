#pragma once
// The static definitions of every NPC and quest: the NPC tables by type, the quests each NPC
// gives and takes back, the quests each item starts or completes, and the quest table. Filled
// once at the first world preload from "data/NPC/NpcQuest.SData" (enciphered) and the language
// file of the configured language (plain), which holds every name and text.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "state/containers.h"
#include "state/game_records.h"

inline constexpr size_t kNpcQuestListMax = 100;
inline constexpr int kNpcTypedFirst = 3;
inline constexpr int kNpcTypedLast = 16;    // room for types 3..16
inline constexpr int kNpcTypedStored = 13;  // the file holds types 3..13
inline constexpr size_t kQuestRecordSize = 287;
inline constexpr size_t kQuestResultBlocks = 6;
inline constexpr size_t kQuestResultBlockSize = 33;

// The quests an NPC or item starts (given) and completes (taken).
struct NPC_QUEST_LIST {
    std::vector<uint16_t> given;
    std::vector<uint16_t> taken;
};

struct NPC_DESTINATION {
    uint16_t value = 0;
    uint32_t values[3] = {};
    uint32_t lastValue = 0;
    std::string text;
};

struct NPC_TYPE1 {
    uint8_t type = 0;
    uint16_t id = 0;
    uint8_t functionType = 0;
    uint32_t values[4] = {};
    std::string name;
    std::string text;
    std::vector<uint8_t> pairs;  // two bytes per pair
    NPC_QUEST_LIST quests;
};

struct NPC_TYPE2 {
    uint8_t type = 0;
    uint16_t id = 0;
    uint32_t values[4] = {};
    NPC_DESTINATION destinations[3];
    std::string name;
    std::string text;
    NPC_QUEST_LIST quests;
};

struct NPC_TYPED {
    uint8_t type = 0;
    uint16_t id = 0;
    uint32_t values[4] = {};
    std::string name;
    std::string text;
    NPC_QUEST_LIST quests;
};

struct QUEST_ITEM_REF {
    uint8_t type = 0;
    uint8_t typeId = 0;
    uint8_t count = 0;
};

struct QUEST_RESULT_BLOCK {
    uint16_t value = 0;
    uint8_t bytes[3] = {};
    uint32_t value2 = 0;
    uint16_t values16[2] = {};
    uint8_t value8 = 0;
    uint32_t values32[2] = {};
    QUEST_ITEM_REF rewards[3];
    uint16_t nextQuest = 0;
    std::string text;
};

struct QUEST_INFO {
    uint16_t id = 0;
    std::string name;
    std::string text;
    uint16_t minLevel = 0;
    uint16_t maxLevel = 0;
    uint8_t raceRule = 0;
    uint8_t minMode = 0;
    uint8_t sexFlags[2] = {};
    uint8_t jobFlags[6] = {};
    uint16_t prerequisites[3] = {};
    uint8_t bytesA[3] = {};
    uint32_t value = 0;
    uint8_t bytesB[3] = {};
    uint32_t values[5] = {};
    uint8_t startKind = 0;
    uint8_t startNpcType = 0;
    uint16_t startNpcId = 0;
    uint8_t startItem[5] = {};  // type, type id and three more
    uint8_t bytesC[6] = {};
    uint8_t endKind = 0;
    uint8_t endNpcType = 0;
    uint16_t endNpcId = 0;
    QUEST_ITEM_REF requiredItems[3];
    uint8_t counterTarget = 0;
    uint16_t values16[2] = {};
    uint8_t counterTargets[2] = {};
    uint8_t flags[2] = {};
    QUEST_RESULT_BLOCK results[kQuestResultBlocks];
    std::string texts[4];
};

struct NPC_EVALUATION_ROW {
    uint8_t threshold = 0;
    std::string texts[2];
};

// Receives the slot notice (5, 38, end kind) for the active counter quests after a load.
using NpcSlotNotice = std::function<void(int group, int message, int value)>;

class CNPCFile {
public:
    CNPCFile();
    virtual ~CNPCFile();
    CNPCFile(const CNPCFile&) = delete;
    CNPCFile& operator=(const CNPCFile&) = delete;

    // Reads "data/NPC/NpcQuest.SData"; then posts the notice for each active quest of end kind
    // 7..9 whose counter is not 0. A failed load leaves the tables empty.
    bool Load(const CVector<QUEST_DATA>* activeQuests = nullptr, const NpcSlotNotice& notice = {});
    // The structure file from memory, as Load reads it.
    bool ReadStructure(std::span<const uint8_t> file);
    // Reads the language file "data/NPC/<fileName>". A count that differs from its table stops
    // the load; texts read before stay.
    bool LoadNpcFile(const std::string& fileName);
    bool ReadTexts(std::span<const uint8_t> file);

    const NPC_TYPE1* GetNpcType1(uint32_t id) const;
    const NPC_TYPE2* GetNpcType2(uint32_t id) const;
    const NPC_TYPED* GetNpc(uint32_t id, int type) const;
    const QUEST_INFO* GetQuest(uint32_t id) const;
    // The quests an item starts and completes.
    std::span<const uint16_t> GetItemGivenQuests(uint8_t type, uint8_t typeId) const;
    std::span<const uint16_t> GetItemTakenQuests(uint8_t type, uint8_t typeId) const;
    const char* GetEvaluationText(int table, int value, int textIndex) const;
    // No file fills the evaluation tables; tests and tools give their rows (tables 0..3).
    void SetEvaluationRows(int table, std::vector<NPC_EVALUATION_ROW> rows) {
        if (table >= 0 && table < 4) {
            m_evaluation[table] = std::move(rows);
        }
    }

    bool FindNpcByName(const std::string& name, uint8_t& type, uint16_t& id) const;
    uint16_t FindQuestByName(const std::string& name) const;

    size_t NpcType1Count() const { return m_type1.size(); }
    size_t NpcType2Count() const { return m_type2.size(); }
    size_t NpcCount(int type) const;
    size_t QuestCount() const { return m_quests.size(); }
    // Bytes held by the tables, the texts excluded.
    size_t TableBytes() const;

    void Clear();

private:
    std::vector<NPC_TYPE1> m_type1;
    std::vector<NPC_TYPE2> m_type2;
    std::vector<NPC_TYPED> m_typed[kNpcTypedLast - kNpcTypedFirst + 1];
    // The item quest index, packed: entry i's ids lie at m_itemIds[m_itemStart[i] ..
    // m_itemStart[i + 1]), its given ids first.
    std::vector<uint32_t> m_itemStart;
    std::vector<uint8_t> m_itemGivenCount;
    std::vector<uint16_t> m_itemIds;
    std::vector<QUEST_INFO> m_quests;
    std::vector<NPC_EVALUATION_ROW> m_evaluation[4];
};

// The language file's name for a language setting 1..6; empty for others.
std::string NpcTextFileName(int language);
