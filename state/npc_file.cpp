/*
 * Loads the NPC and quest tables from an enciphered structure file, then lays the names and texts
 * of a separate language file over them, and answers lookups from the result. ReadStructure
 * deciphers and checks the bytes, parses them into local tables and moves these into the members
 * once the last record has been read. ReadTexts carries no ids: it matches texts to records by
 * position, so the structure must be loaded first and the counts must agree. The getters return
 * pointers and spans into the member tables, which the next Clear or ReadStructure makes invalid.
 */
#include "state/npc_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/enc.h"
#include "corelibs/qzcommon/file_problem.h"
#include "tables/sdata/data_file_header.h"
#include "tables/sdata/table_file.h"

namespace {

// One entry for each pair of 8-bit type and type id, indexed as type * 256 + typeId.
constexpr size_t kItemIndexEntries = 256 * 256;
// 13 - 3 + 1 = 11 tables are read from the files, while m_typed has 14 slots; the last three, for
// types 14 to 16, get no records from either file.
constexpr int kStoredTypedTables = kNpcTypedStored - kNpcTypedFirst + 1;
// The fewest bytes a record can take, so that a count is checked against the body before any
// room is made for it.
constexpr size_t kMinType1Size = 1 + 2 + 1 + 16 + 4 + 8;
// Type, id, four 32-bit values, three destinations of 18 bytes (2 + 3 * 4 + 4) and two empty id
// lists of 4 count bytes each: 81 bytes.
constexpr size_t kMinType2Size = 1 + 2 + 16 + 3 * 18 + 8;
constexpr size_t kMinTypedSize = 1 + 2 + 16 + 8;

bool ReadValues(qzByteReader& cursor, uint32_t (&values)[4]) {
    for (uint32_t& value : values) {
        if (!cursor.ReadU32(value)) {
            return false;
        }
    }
    return true;
}

// Reads a 32-bit count and that many 16-bit ids. The limit of 100 is tested before the
// multiplication, so count * 2 cannot wrap, and the size test covers the whole list, which is why
// the reads in the loop go unchecked. A count of 0 gives an empty list and succeeds.
bool ReadIdList(qzByteReader& cursor, std::vector<uint16_t>& ids) {
    uint32_t count = 0;
    if (!cursor.ReadU32(count) || count > kNpcQuestListMax || count * 2u > cursor.Remaining()) {
        return false;
    }
    ids.resize(count);
    for (uint16_t& id : ids) {
        cursor.ReadU16(id);
    }
    return true;
}

bool ReadQuestList(qzByteReader& cursor, NPC_QUEST_LIST& list) {
    return ReadIdList(cursor, list.given) && ReadIdList(cursor, list.taken);
}

// A record count that the remaining bytes can hold at the given least record size.
bool ReadCount(qzByteReader& cursor, size_t minSize, uint32_t& count) {
    // Dividing the remaining bytes avoids the overflow that count * minSize could have. With 1000
    // bytes left and a least size of 27, a count up to 37 passes.
    return cursor.ReadU32(count) && count <= cursor.Remaining() / minSize;
}

void ReadItems(const uint8_t* p, QUEST_ITEM_REF (&items)[3]) {
    for (QUEST_ITEM_REF& item : items) {
        item = {p[0], p[1], p[2]};
        p += 3;
    }
}

// Decodes one fixed-size record by byte offset. There is no bounds check here: the caller must
// supply kQuestRecordSize readable bytes. The name and texts stay empty until ReadTexts fills
// them.
QUEST_INFO ReadQuest(const uint8_t* p) {
    QUEST_INFO q;
    q.id = LoadLE16(p);
    q.minLevel = LoadLE16(p + 2);
    q.maxLevel = LoadLE16(p + 4);
    // Stored upper limits of exactly 60 or 70 are raised to 80; others, such as 65, are kept as
    // stored.
    if (q.maxLevel == 60 || q.maxLevel == 70) {
        q.maxLevel = 80;
    }
    q.raceRule = p[6];
    q.minMode = p[7];
    std::memcpy(q.sexFlags, p + 8, 2);
    std::memcpy(q.jobFlags, p + 10, 6);
    // The three prerequisites are not adjacent in the record: bytesA lies between the second and
    // the third.
    q.prerequisites[0] = LoadLE16(p + 16);
    q.prerequisites[1] = LoadLE16(p + 18);
    std::memcpy(q.bytesA, p + 20, 3);
    q.prerequisites[2] = LoadLE16(p + 23);
    q.value = LoadLE32(p + 25);
    std::memcpy(q.bytesB, p + 29, 3);
    for (int i = 0; i < 5; ++i) {
        q.values[i] = LoadLE32(p + 32 + 4 * i);
    }
    q.startKind = p[52];
    q.startNpcType = p[53];
    q.startNpcId = LoadLE16(p + 54);
    std::memcpy(q.startItem, p + 56, 5);
    std::memcpy(q.bytesC, p + 61, 6);
    q.endKind = p[67];
    q.endNpcType = p[68];
    q.endNpcId = LoadLE16(p + 69);
    ReadItems(p + 71, q.requiredItems);
    q.counterTarget = p[80];
    q.values16[0] = LoadLE16(p + 81);
    q.counterTargets[0] = p[83];
    q.values16[1] = LoadLE16(p + 84);
    q.counterTargets[1] = p[86];
    q.flags[0] = p[87];
    q.flags[1] = p[88];
    // The six result blocks fill the rest of the record: 89 + 6 * 33 = 287, which is
    // kQuestRecordSize. A change to a block's layout must keep both constants in step.
    const uint8_t* b = p + 89;
    for (QUEST_RESULT_BLOCK& r : q.results) {
        r.value = LoadLE16(b);
        std::memcpy(r.bytes, b + 2, 3);
        r.value2 = LoadLE32(b + 5);
        r.values16[0] = LoadLE16(b + 9);
        r.values16[1] = LoadLE16(b + 11);
        r.value8 = b[13];
        r.values32[0] = LoadLE32(b + 14);
        r.values32[1] = LoadLE32(b + 18);
        ReadItems(b + 22, r.rewards);
        r.nextQuest = LoadLE16(b + 31);
        b += kQuestResultBlockSize;
    }
    return q;
}

// Reads a 32-bit length and that many bytes. The cursor moves past the full stored length even
// when the text is cut at a NUL, so the next text is still found: five bytes holding "ab", NUL,
// "cd" give "ab".
bool ReadText(qzByteReader& cursor, std::string& text) {
    uint32_t length = 0;
    if (!cursor.ReadU32(length)) {
        return false;
    }
    const uint8_t* p = cursor.Take(length);
    if (p == nullptr) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(p), length);
    // Stored as a C string: a NUL inside ends it.
    text.resize(std::strlen(text.c_str()));
    return true;
}

template <class Record>
bool ReadNameAndText(qzByteReader& cursor, Record& record) {
    return ReadText(cursor, record.name) && ReadText(cursor, record.text);
}

// The count must equal the number of records already loaded, since texts are assigned by position
// and a difference would put them on the wrong records.
template <class Table>
bool ReadTableCount(qzByteReader& cursor, const Table& table) {
    uint32_t count = 0;
    return cursor.ReadU32(count) && count == table.size();
}

}  // namespace

CNPCFile::CNPCFile() {
    Clear();
}

CNPCFile::~CNPCFile() = default;

// Leaves the item index at full size with zeros rather than empty, so that the item getters return
// empty spans before a load instead of indexing past the end. The evaluation rows go too, and as
// ReadStructure starts with this call, rows must be set after loading.
void CNPCFile::Clear() {
    m_type1.clear();
    m_type2.clear();
    for (auto& table : m_typed) {
        table.clear();
    }
    m_itemStart.assign(kItemIndexEntries + 1, 0);
    m_itemGivenCount.assign(kItemIndexEntries, 0);
    m_itemIds.clear();
    m_quests.clear();
    for (auto& table : m_evaluation) {
        table.clear();
    }
}

bool CNPCFile::Load(const CVector<QUEST_DATA>* activeQuests, const NpcSlotNotice& notice) {
    const char* path = "data/NPC/NpcQuest.SData";
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        qzReportMissingFile(path);
        return false;
    }
    if (!ReadStructure(*file)) {
        qzReportFileProblem(path, "the file is damaged (signature, key, checksum or records)");
        return false;
    }
    if (activeQuests != nullptr && notice) {
        // Runs after the tables are in place because GetQuest needs them. Null entries and quest
        // ids outside the table are passed over.
        for (size_t i = 0; i < activeQuests->Size(); ++i) {
            const QUEST_DATA* active = const_cast<CVector<QUEST_DATA>*>(activeQuests)->GetAt(i);
            const QUEST_INFO* quest = active != nullptr ? GetQuest(active->questId) : nullptr;
            if (quest != nullptr && quest->endKind >= 7 && quest->endKind <= 9 &&
                active->counters[0] != 0) {
                notice(5, 38, quest->endKind);
            }
        }
    }
    return true;
}

// Parses into locals, so a failure at any point leaves the members as Clear set them, with no
// half-read tables. The order of the sections is fixed: type 1, type 2, the typed tables, the item
// index, the quests.
bool CNPCFile::ReadStructure(std::span<const uint8_t> file) {
    Clear();
    if (file.size() < kDataFileHeaderSize || !IsDataFileSignature(file.data())) {
        return false;
    }
    const DATA_FILE_HEADER header = ReadDataFileHeader(file.data());
    const size_t stored = file.size() - kDataFileHeaderSize;
    // Decryption works in place on a writable copy, sized by RoundedLength and filled with zeros
    // beyond the stored bytes.
    std::vector<uint8_t> body(qzEnc::RoundedLength(stored), 0);
    std::copy(file.begin() + kDataFileHeaderSize, file.end(), body.begin());
    size_t length = body.size();
    if (!qzEnc::DecryptInPlace(body.data(), length)) {
        return false;
    }
    // A plain length past the deciphered bytes would read beyond the body.
    if (header.plainLength > body.size() || Crc32(body.data(), header.plainLength) != header.crc) {
        return false;
    }
    // The cursor ends at the plain length, so padding after it is not taken for records.
    qzByteReader cursor(std::span<const uint8_t>(body).first(header.plainLength));

    std::vector<NPC_TYPE1> type1;
    std::vector<NPC_TYPE2> type2;
    std::vector<NPC_TYPED> typed[kStoredTypedTables];
    std::vector<uint32_t> itemStart(kItemIndexEntries + 1, 0);
    std::vector<uint8_t> itemGivenCount(kItemIndexEntries, 0);
    std::vector<uint16_t> itemIds;
    std::vector<QUEST_INFO> quests;

    uint32_t count = 0;
    if (!ReadCount(cursor, kMinType1Size, count)) {
        return false;
    }
    type1.resize(count);
    for (NPC_TYPE1& npc : type1) {
        uint32_t pairs = 0;
        // The pair limit is tested before pairs * 2 is computed, which keeps the product at 200 or
        // less.
        if (!cursor.ReadU8(npc.type) || !cursor.ReadU16(npc.id) ||
            !cursor.ReadU8(npc.functionType) || !ReadValues(cursor, npc.values) ||
            !cursor.ReadU32(pairs) || pairs > kNpcQuestListMax) {
            return false;
        }
        const uint8_t* p = cursor.Take(pairs * 2);
        if (p == nullptr || !ReadQuestList(cursor, npc.quests)) {
            return false;
        }
        npc.pairs.assign(p, p + pairs * 2);
    }

    if (!ReadCount(cursor, kMinType2Size, count)) {
        return false;
    }
    type2.resize(count);
    for (NPC_TYPE2& npc : type2) {
        if (!cursor.ReadU8(npc.type) || !cursor.ReadU16(npc.id) ||
            !ReadValues(cursor, npc.values)) {
            return false;
        }
        for (NPC_DESTINATION& d : npc.destinations) {
            if (!cursor.ReadU16(d.value) || !cursor.ReadU32(d.values[0]) ||
                !cursor.ReadU32(d.values[1]) || !cursor.ReadU32(d.values[2]) ||
                !cursor.ReadU32(d.lastValue)) {
                return false;
            }
        }
        if (!ReadQuestList(cursor, npc.quests)) {
            return false;
        }
    }

    // The tables follow one another in type order, each with its own count; an npc's stored type
    // is not compared with the table it is in.
    for (auto& table : typed) {
        if (!ReadCount(cursor, kMinTypedSize, count)) {
            return false;
        }
        table.resize(count);
        for (NPC_TYPED& npc : table) {
            if (!cursor.ReadU8(npc.type) || !cursor.ReadU16(npc.id) ||
                !ReadValues(cursor, npc.values) || !ReadQuestList(cursor, npc.quests)) {
                return false;
            }
        }
    }

    // Declared outside the loop so that their storage is reused over the 65536 entries.
    std::vector<uint16_t> given, taken;
    for (size_t i = 0; i < kItemIndexEntries; ++i) {
        if (!ReadIdList(cursor, given) || !ReadIdList(cursor, taken)) {
            return false;
        }
        // ReadIdList allows at most 100 ids, so the size fits in 8 bits. If entry 0 has given ids
        // 5, 9 and taken id 7, its count is 2, m_itemIds begins 5, 9, 7 and entry 1 starts at 3.
        itemGivenCount[i] = static_cast<uint8_t>(given.size());
        itemIds.insert(itemIds.end(), given.begin(), given.end());
        itemIds.insert(itemIds.end(), taken.begin(), taken.end());
        itemStart[i + 1] = static_cast<uint32_t>(itemIds.size());
    }

    if (!ReadCount(cursor, kQuestRecordSize, count)) {
        return false;
    }
    quests.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // ReadCount has already shown that count full records remain, so Take has the bytes for
        // each one.
        quests.push_back(ReadQuest(cursor.Take(kQuestRecordSize)));
    }

    m_type1 = std::move(type1);
    m_type2 = std::move(type2);
    for (int t = 0; t < kStoredTypedTables; ++t) {
        m_typed[t] = std::move(typed[t]);
    }
    // Drops the spare capacity left by the repeated inserts; TableBytes counts capacity, not size.
    itemIds.shrink_to_fit();
    m_itemStart = std::move(itemStart);
    m_itemGivenCount = std::move(itemGivenCount);
    m_itemIds = std::move(itemIds);
    m_quests = std::move(quests);
    return true;
}

bool CNPCFile::LoadNpcFile(const std::string& fileName) {
    // NpcTextFileName gives an empty name for a language outside 1..6; this ends here without a
    // problem report.
    if (fileName.empty()) {
        return false;
    }
    const std::string path = "data/NPC/" + fileName;
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        qzReportMissingFile(path);
        return false;
    }
    if (!ReadTexts(*file)) {
        qzReportFileProblem(path, "the texts end early or do not match the NPC tables");
        return false;
    }
    return true;
}

// Writes straight into the loaded records, in the order of the structure tables. Reading another
// language replaces the strings without moving the records, so record pointers from the getters
// stay valid, but character pointers into the old texts may not.
bool CNPCFile::ReadTexts(std::span<const uint8_t> file) {
    qzByteReader cursor(file);
    if (!ReadTableCount(cursor, m_type1)) {
        return false;
    }
    for (NPC_TYPE1& npc : m_type1) {
        if (!ReadNameAndText(cursor, npc)) {
            return false;
        }
    }
    if (!ReadTableCount(cursor, m_type2)) {
        return false;
    }
    for (NPC_TYPE2& npc : m_type2) {
        if (!ReadNameAndText(cursor, npc)) {
            return false;
        }
        for (NPC_DESTINATION& d : npc.destinations) {
            if (!ReadText(cursor, d.text)) {
                return false;
            }
        }
    }
    for (int t = 0; t < kStoredTypedTables; ++t) {
        if (!ReadTableCount(cursor, m_typed[t])) {
            return false;
        }
        for (NPC_TYPED& npc : m_typed[t]) {
            if (!ReadNameAndText(cursor, npc)) {
                return false;
            }
        }
    }
    if (!ReadTableCount(cursor, m_quests)) {
        return false;
    }
    for (QUEST_INFO& quest : m_quests) {
        if (!ReadNameAndText(cursor, quest)) {
            return false;
        }
        // After a quest's name and text come one text per result block, then its four further
        // texts; reading them in another order would shift all that follow.
        for (QUEST_RESULT_BLOCK& r : quest.results) {
            if (!ReadText(cursor, r.text)) {
                return false;
            }
        }
        for (std::string& text : quest.texts) {
            if (!ReadText(cursor, text)) {
                return false;
            }
        }
    }
    return true;
}

// The id is a position counted from 1, not a search for the stored id field: id 1 gives the first
// record, while 0 or an id past the end gives null. The other record getters work the same way.
const NPC_TYPE1* CNPCFile::GetNpcType1(uint32_t id) const {
    return id >= 1 && id <= m_type1.size() ? &m_type1[id - 1] : nullptr;
}

const NPC_TYPE2* CNPCFile::GetNpcType2(uint32_t id) const {
    return id >= 1 && id <= m_type2.size() ? &m_type2[id - 1] : nullptr;
}

const NPC_TYPED* CNPCFile::GetNpc(uint32_t id, int type) const {
    // Types 14 to 16 pass this test but have empty tables, so the id check below returns null for
    // them.
    if (type < kNpcTypedFirst || type > kNpcTypedLast) {
        return nullptr;
    }
    const auto& table = m_typed[type - kNpcTypedFirst];
    return id >= 1 && id <= table.size() ? &table[id - 1] : nullptr;
}

size_t CNPCFile::NpcCount(int type) const {
    if (type < kNpcTypedFirst || type > kNpcTypedLast) {
        return 0;
    }
    return m_typed[type - kNpcTypedFirst].size();
}

const QUEST_INFO* CNPCFile::GetQuest(uint32_t id) const {
    return id >= 1 && id <= m_quests.size() ? &m_quests[id - 1] : nullptr;
}

// Type 2 with type id 5 gives entry 2 * 256 + 5 = 517. The 8-bit arguments cannot exceed entry
// 65535, so no range check is needed.
std::span<const uint16_t> CNPCFile::GetItemGivenQuests(uint8_t type, uint8_t typeId) const {
    const size_t i = type * 256u + typeId;
    return std::span<const uint16_t>(m_itemIds).subspan(m_itemStart[i], m_itemGivenCount[i]);
}

std::span<const uint16_t> CNPCFile::GetItemTakenQuests(uint8_t type, uint8_t typeId) const {
    const size_t i = type * 256u + typeId;
    // The taken ids begin after the given ones and end where the next entry starts. The extra last
    // element of m_itemStart makes i + 1 valid for entry 65535 as well.
    const size_t first = m_itemStart[i] + m_itemGivenCount[i];
    return std::span<const uint16_t>(m_itemIds).subspan(first, m_itemStart[i + 1] - first);
}

// Picks a row by threshold and returns one of its two texts, or null for a bad index or an empty
// table. The pointer belongs to the row and ends with it when the rows are replaced or cleared.
const char* CNPCFile::GetEvaluationText(int table, int value, int textIndex) const {
    if (table < 0 || table > 3 || textIndex < 0 || textIndex > 1) {
        return nullptr;
    }
    const auto& rows = m_evaluation[table];
    if (rows.empty()) {
        return nullptr;
    }
    size_t row = 0;
    // Row 0 is the fallback, and its own threshold is not compared. With thresholds 0, 10, 20 in
    // tables 1 to 3, the value 15 gives row 1.
    if (table != 0) {
        // Ascending thresholds: the last row whose threshold the value reaches.
        while (row + 1 < rows.size() && value >= rows[row + 1].threshold) {
            ++row;
        }
    } else if (value != 0) {
        // Descending thresholds: the row before the first one below the value.
        size_t next = 1;
        while (next < rows.size() && rows[next].threshold >= value) {
            ++next;
        }
        row = next - 1;
    }
    return rows[row].texts[textIndex].c_str();
}

// Exact, case-sensitive search through type 1, type 2 and then the typed tables; the first match
// wins. It returns the stored type and id, not the position, and leaves both outputs untouched
// when nothing matches. Names are empty until the texts are read.
bool CNPCFile::FindNpcByName(const std::string& name, uint8_t& type, uint16_t& id) const {
    // A generic lambda, because the three record types share no base but all have name, type and
    // id.
    auto match = [&](const auto& table) {
        for (const auto& npc : table) {
            if (npc.name == name) {
                type = npc.type;
                id = npc.id;
                return true;
            }
        }
        return false;
    };
    if (match(m_type1) || match(m_type2)) {
        return true;
    }
    for (int t = 0; t < kStoredTypedTables; ++t) {
        if (match(m_typed[t])) {
            return true;
        }
    }
    return false;
}

uint16_t CNPCFile::FindQuestByName(const std::string& name) const {
    for (const QUEST_INFO& quest : m_quests) {
        if (quest.name == name) {
            return quest.id;
        }
    }
    // Marks that no quest has this name; callers must test for it before using the result as an
    // id.
    return 0xFFFF;
}

// Counts reserved capacity, including the lists and pairs that records hold on the heap. The
// string objects count as part of each record, but their heap text does not, and the evaluation
// rows are left out.
size_t CNPCFile::TableBytes() const {
    auto lists = [](const NPC_QUEST_LIST& list) {
        return (list.given.capacity() + list.taken.capacity()) * sizeof(uint16_t);
    };
    size_t bytes = m_itemStart.capacity() * sizeof(uint32_t) + m_itemGivenCount.capacity() +
                   m_itemIds.capacity() * sizeof(uint16_t);
    bytes += m_type1.capacity() * sizeof(NPC_TYPE1) + m_type2.capacity() * sizeof(NPC_TYPE2) +
             m_quests.capacity() * sizeof(QUEST_INFO);
    for (const NPC_TYPE1& npc : m_type1) {
        bytes += lists(npc.quests) + npc.pairs.capacity();
    }
    for (const NPC_TYPE2& npc : m_type2) {
        bytes += lists(npc.quests);
    }
    for (const auto& table : m_typed) {
        bytes += table.capacity() * sizeof(NPC_TYPED);
        for (const NPC_TYPED& npc : table) {
            bytes += lists(npc.quests);
        }
    }
    return bytes;
}

// Language 1 gives "NpcQuestTrans_GERMANY.SData" and 6 the SPAIN file. The result is a bare file
// name, to which LoadNpcFile adds the folder.
std::string NpcTextFileName(int language) {
    static const char* const kNames[] = {"GERMANY", "FRANCE", "ITALY", "USA", "BRAZIL", "SPAIN"};
    if (language < 1 || language > 6) {
        return {};
    }
    return std::string("NpcQuestTrans_") + kNames[language - 1] + ".SData";
}
