#pragma once
// The game's events as the game state keeps them: the event map (one record per event id) and
// the event-entry list (event areas and the like, in arrival order), and the parsers that turn
// the events' table texts into tables.
//
// Table texts are ASCII: "[", "]", "{", "}" and "," around decimal numbers. A number reads like
// atoi (leading blanks, a sign, digits; no digits give 0) but stops at the bounds of its type
// instead of overflowing, and every parser stops at the end of the text even without a "]".

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "state/game_records.h"

class CGameData;

// A decimal number saturated to 32 and 64 bits.
int32_t ParseEventNumber32(std::string_view text);
int64_t ParseEventNumber64(std::string_view text);

// "12,34" gives (12, 34); a missing number is 0.
std::pair<int32_t, int32_t> ParseNumberPair(std::string_view text);
// "[{1,2},{3,4}]" gives 1 -> 2 and 3 -> 4; a repeated key keeps its first value.
std::map<uint32_t, uint32_t> ParseKeyValueTable(std::string_view text);
// "[7{10,20,30,40,}]" gives group 7 with (10, 20) and (30, 40): the numbers followed by a ","
// pair up; a number right before "}" is not kept. A repeated group keeps its first pairs.
std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> ParseGroupedPairTable(
    std::string_view text);
// "[{1,10,20},{2,30}]": per group an entry id and its values, 32-bit numbers for kind 2 and
// 64-bit numbers for kind 5 (other kinds read as kind 2).
std::vector<EVENT_INFO_ENTRY> ParseEventEntries(std::string_view text, uint8_t kind);

// --- Event map ---
const EVENT_INFO* FindEventInfo(const CGameData& game, uint32_t eventId);
EVENT_INFO* FindEventInfo(CGameData& game, uint32_t eventId);
bool HasEventInfo(const CGameData& game, uint32_t eventId);
// Removes the event when its value equals the given one; true when removed.
bool RemoveEventInfoIfValue(CGameData& game, uint32_t value, uint32_t eventId);

// --- Event-entry list: each search takes the first record that matches ---
bool HasEventEntry(const CGameData& game, uint32_t eventId);
bool GetEventEntry(const CGameData& game, uint32_t eventId, EventSystem::EventRecord& out);
void SetEventEntryFlag(CGameData& game, uint32_t eventId, uint8_t flag);
// The value under the key in the record of both ids; 0 when absent.
uint32_t GetEventEntryValue(const CGameData& game, uint32_t eventId, uint32_t entryId,
                            uint32_t key);
// In every record of both ids the key takes the value.
void SetEventEntryValue(CGameData& game, uint32_t value, uint32_t eventId, uint32_t entryId,
                        uint32_t key);
// Appends a copy unless the event id has a record already; then the given record's table is
// released and the answer is false.
bool AddEventEntry(CGameData& game, EventSystem::EventRecord& record);
// A record of these fields with an empty table, unless the event id has one already.
bool AddNewEventEntry(CGameData& game, uint32_t eventId, uint32_t value, uint8_t byteA,
                      uint8_t byteB);
// Removes the first record of both ids; true when removed.
bool RemoveEventEntry(CGameData& game, uint32_t eventId, uint32_t entryId);
