/*
 * Turns the events' table texts into maps and lists, and finds, changes and removes the event
 * records held in a CGameData. The three table parsers share one scheme: they walk the text once,
 * each delimiter ends the number begun after the previous one, and the first "]" ends the walk. A
 * group counts only once its "}" is reached, so one cut off by "]" or by the end of the text is
 * dropped. The store functions keep no state of their own; they work on m_EventMap, keyed by event
 * id, and on m_EventEntries, searched from the front.
 */
#include "state/event_store.h"

#include <algorithm>
#include <limits>

#include "app/settings/value_forms.h"
#include "state/game_data.h"

namespace {

// Reads through int32_t before the cast, so "3000000000" gives 2147483647 and "-1" gives
// 4294967295.
uint32_t Number32(std::string_view text) {
    return static_cast<uint32_t>(AtoiSaturated<int32_t>(text));
}

// The characters gathered since the last delimiter.
class NumberText {
public:
    explicit NumberText(std::string_view text) : m_text(text) {}
    // Starts a new number at position i (the character after a delimiter).
    void StartAt(size_t i) { m_start = i; }
    // Excludes the delimiter at i. Empty when two delimiters touch, as in "{1,,2}", which Number32
    // then reads as 0. Needs m_start <= i, which holds because the parsers restart at i + 1 and
    // ask again only at a later position.
    std::string_view Before(size_t i) const { return m_text.substr(m_start, i - m_start); }

private:
    // Only a view: the parsed text must outlive this object.
    std::string_view m_text;
    size_t m_start = 0;
};

}  // namespace

int32_t ParseEventNumber32(std::string_view text) {
    return AtoiSaturated<int32_t>(text);
}

int64_t ParseEventNumber64(std::string_view text) {
    return AtoiSaturated<int64_t>(text);
}

std::pair<int32_t, int32_t> ParseNumberPair(std::string_view text) {
    // Without a comma find gives npos, and substr(0, npos) is the whole text, so "12" still yields
    // 12 as the first number.
    const size_t comma = text.find(',');
    const int32_t first = AtoiSaturated<int32_t>(text.substr(0, comma));
    if (comma == std::string_view::npos) {
        return {first, 0};
    }
    std::string_view rest = text.substr(comma + 1);
    // The second number ends at the next comma, so "12,34,56" gives (12, 34).
    return {first, AtoiSaturated<int32_t>(rest.substr(0, rest.find(',')))};
}

// In "{1,2}" the comma stores 1 as the key and the brace closes 2 as the value. With more numbers
// the last two count: "{1,2,3}" gives 2 -> 3. "{5}" gives 0 -> 5, because the key starts at 0.
std::map<uint32_t, uint32_t> ParseKeyValueTable(std::string_view text) {
    std::map<uint32_t, uint32_t> table;
    NumberText number(text);
    bool inGroup = false;
    uint32_t key = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ']') {
            break;
        }
        if (c == '[' || c == '{') {
            // A "[" inside an open group leaves it open and only restarts the key and the number.
            inGroup = inGroup || c == '{';
            key = 0;
            number.StartAt(i + 1);
        } else if (c == ',') {
            if (inGroup) {
                key = Number32(number.Before(i));
            }
            number.StartAt(i + 1);
        } else if (c == '}') {
            if (inGroup) {
                // emplace does not overwrite, which is what keeps the first value of a repeated
                // key.
                table.emplace(key, Number32(number.Before(i)));
            }
            inGroup = false;
            number.StartAt(i + 1);
        }
    }
    return table;
}

std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> ParseGroupedPairTable(
    std::string_view text) {
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> table;
    NumberText number(text);
    bool inGroup = false;
    uint32_t group = 0;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::vector<uint32_t> collected;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ']') {
            break;
        }
        if (c == '[') {
            number.StartAt(i + 1);
        } else if (c == '{') {
            // The group number stands in front of its brace: in "[7{10,20,},8{1,2,}]" the "[" and
            // the "," between the groups set the start from which 7 and 8 are read.
            group = Number32(number.Before(i));
            inGroup = true;
            pairs.clear();
            collected.clear();
            number.StartAt(i + 1);
        } else if (c == ',') {
            if (inGroup) {
                collected.push_back(Number32(number.Before(i)));
                // Every second number completes a pair; in "7{10,20,30,}" the 30 stays in
                // collected and is dropped at the brace.
                if (collected.size() == 2) {
                    pairs.emplace_back(collected[0], collected[1]);
                    collected.clear();
                }
            }
            number.StartAt(i + 1);
        } else if (c == '}') {
            if (inGroup) {
                // A group without pairs is stored too, with an empty list.
                table.emplace(group, std::move(pairs));
                // After the move, or a refused repeat of the group, the content of pairs is not to
                // be relied on; clear makes it empty for the next group.
                pairs.clear();
                collected.clear();
            }
            inGroup = false;
            number.StartAt(i + 1);
        }
    }
    return table;
}

std::vector<EVENT_INFO_ENTRY> ParseEventEntries(std::string_view text, uint8_t kind) {
    constexpr uint8_t kWideValues = 5;
    std::vector<EVENT_INFO_ENTRY> entries;
    NumberText number(text);
    bool inGroup = false;
    bool haveId = false;
    EVENT_INFO_ENTRY entry;
    const auto take = [&](std::string_view digits) {
        if (!haveId) {
            entry.entryId = Number32(digits);
            haveId = true;
        } else if (kind == kWideValues) {
            // Saturates as a signed 64-bit number; a negative one wraps in the cast, so "-1" is
            // stored as 2^64 - 1.
            entry.values.push_back(static_cast<uint64_t>(AtoiSaturated<int64_t>(digits)));
        } else {
            entry.values.push_back(Number32(digits));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ']') {
            break;
        }
        if (c == '[') {
            number.StartAt(i + 1);
        } else if (c == '{') {
            inGroup = true;
            haveId = false;
            entry = {};
            number.StartAt(i + 1);
        } else if (c == ',') {
            if (inGroup) {
                // Here an empty number counts: "{1,,3}" yields the values 0 and 3.
                take(number.Before(i));
            }
            number.StartAt(i + 1);
        } else if (c == '}') {
            if (inGroup) {
                // A last number closed by the brace counts; a "," right before it left none.
                const std::string_view last = number.Before(i);
                if (!last.empty()) {
                    take(last);
                }
                entries.push_back(std::move(entry));
                // entry was moved from and gets its defaults back before reuse.
                entry = {};
            }
            inGroup = false;
            number.StartAt(i + 1);
        }
    }
    return entries;
}

// The pointer leads into m_EventMap: it survives insertions and the removal of other events, but
// not the erasure of this one or a clear of the map.
const EVENT_INFO* FindEventInfo(const CGameData& game, uint32_t eventId) {
    const auto it = game.m_EventMap.find(eventId);
    return it != game.m_EventMap.end() ? &it->second : nullptr;
}

EVENT_INFO* FindEventInfo(CGameData& game, uint32_t eventId) {
    const auto it = game.m_EventMap.find(eventId);
    return it != game.m_EventMap.end() ? &it->second : nullptr;
}

bool HasEventInfo(const CGameData& game, uint32_t eventId) {
    return game.m_EventMap.count(eventId) != 0;
}

bool RemoveEventInfoIfValue(CGameData& game, uint32_t value, uint32_t eventId) {
    const auto it = game.m_EventMap.find(eventId);
    // An unknown event and a different value both answer false, so the caller cannot tell them
    // apart.
    if (it == game.m_EventMap.end() || it->second.value != value) {
        return false;
    }
    game.m_EventMap.erase(it);
    return true;
}

namespace {

// List is deduced as const or not, so readers get a const iterator and SetEventEntryFlag one it
// can write through. Compares the event id only, not the entry id; end() means no match.
template <typename List>
auto FirstEntry(List& list, uint32_t eventId) {
    return std::find_if(list.begin(), list.end(), [eventId](const EventSystem::EventRecord& r) {
        return r.eventId == eventId;
    });
}

}  // namespace

bool HasEventEntry(const CGameData& game, uint32_t eventId) {
    return FirstEntry(game.m_EventEntries, eventId) != game.m_EventEntries.end();
}

// out is written only on success; the copy includes the record's values table.
bool GetEventEntry(const CGameData& game, uint32_t eventId, EventSystem::EventRecord& out) {
    const auto it = FirstEntry(game.m_EventEntries, eventId);
    if (it == game.m_EventEntries.end()) {
        return false;
    }
    out = *it;
    return true;
}

void SetEventEntryFlag(CGameData& game, uint32_t eventId, uint8_t flag) {
    const auto it = FirstEntry(game.m_EventEntries, eventId);
    if (it != game.m_EventEntries.end()) {
        it->flag = flag;
    }
}

uint32_t GetEventEntryValue(const CGameData& game, uint32_t eventId, uint32_t entryId,
                            uint32_t key) {
    for (const EventSystem::EventRecord& record : game.m_EventEntries) {
        if (record.eventId == eventId && record.entryId == entryId) {
            // The first record of both ids decides: when it lacks the key the answer is 0, even if
            // a later record has it. A stored 0 looks the same as a missing key.
            const auto it = record.values.find(key);
            return it != record.values.end() ? it->second : 0;
        }
    }
    return 0;
}

void SetEventEntryValue(CGameData& game, uint32_t value, uint32_t eventId, uint32_t entryId,
                        uint32_t key) {
    for (EventSystem::EventRecord& record : game.m_EventEntries) {
        if (record.eventId == eventId && record.entryId == entryId) {
            // operator[] adds a missing key. The loop goes on after a match, unlike
            // GetEventEntryValue, which stops at the first.
            record.values[key] = value;
        }
    }
}

bool AddEventEntry(CGameData& game, EventSystem::EventRecord& record) {
    // The event id alone decides, so a record with a new entry id under a known event id is
    // refused too.
    if (HasEventEntry(game, record.eventId)) {
        record.values.clear();
        return false;
    }
    // The list takes a copy, so the caller's record keeps its table here.
    game.m_EventEntries.push_back(record);
    return true;
}

bool AddNewEventEntry(CGameData& game, uint32_t eventId, uint32_t value, uint8_t byteA,
                      uint8_t byteB) {
    if (HasEventEntry(game, eventId)) {
        return false;
    }
    EventSystem::EventRecord record;
    record.eventId = eventId;
    record.value = value;
    record.byteA = byteA;
    record.byteB = byteB;
    // entryId and flag keep the record's defaults, since neither is passed in.
    game.m_EventEntries.push_back(std::move(record));
    return true;
}

bool RemoveEventEntry(CGameData& game, uint32_t eventId, uint32_t entryId) {
    // Needs both ids, so FirstEntry, which looks at the event id alone, does not serve here.
    const auto it = std::find_if(game.m_EventEntries.begin(), game.m_EventEntries.end(),
                                 [&](const EventSystem::EventRecord& r) {
                                     return r.eventId == eventId && r.entryId == entryId;
                                 });
    if (it == game.m_EventEntries.end()) {
        return false;
    }
    game.m_EventEntries.erase(it);
    return true;
}
