#pragma once
// How the event windows read the game state's events. An announced event (EVENT_INFO) carries
// its second id in `value`, the two values the open list shows in values[0] and values[1], the
// target count in values[2] (also the count a kind-1 event asks for), the packed end date in
// values[3], its objectives in `entries` (the entry id the objective's key: a monster id or a
// packed item id; the first value its target count), its reward items in `keyValues` (packed
// item id -> count) and its area points by zone in `groupedPairs` (zone id -> (x, z) pairs).
//
// The joined events are the records of the event-entry list: the event id, the second id as the
// entry id, the event's kind and its details flag (`expanded`) as the two bytes, the kind-1
// counter in value2 and the objectives' current values in the record's table.

#include <cstdint>
#include <string>
#include <vector>

#include "state/game_records.h"

namespace EventSystem {

inline constexpr int32_t kKindCounter = 1;
inline constexpr int32_t kKindMonsters = 2;
inline constexpr int32_t kKindItems = 5;

struct EventObjective {
    uint32_t key = 0;
    uint32_t target = 0;
};

uint32_t SecondId(const EVENT_INFO& info);
uint32_t TargetCount(const EVENT_INFO& info);
uint32_t EndDate(const EVENT_INFO& info);
// The objectives in key order, a key listed once (its first entry).
std::vector<EventObjective> Objectives(const EVENT_INFO& info);
// The zones the event has area points in, in id order.
std::vector<uint32_t> ZoneIds(const EVENT_INFO& info);

// The item a packed item id names: type = id / 1000 (200 read as 100), type id = id mod 1000.
struct PackedItem {
    uint8_t type = 0;
    int32_t typeId = 0;
};
PackedItem UnpackItemId(uint64_t packed);

// --- Joined events ---
bool IsEventJoined(uint32_t eventId);
// Appends a joined record unless the event is joined; true when added.
bool AddJoinedEvent(uint32_t eventId, uint32_t secondId, uint8_t kind, uint8_t expanded);
bool RemoveJoinedEvent(uint32_t eventId, uint32_t secondId);
EventRecord* FindJoinedEvent(uint32_t eventId);
// The joined records that have an announced event, in joining order.
std::vector<std::pair<EventRecord*, const EVENT_INFO*>> JoinedWithInfo();
// The announced events the player has not joined, in id order.
std::vector<const EVENT_INFO*> OpenEvents();

// Whether one objective's current value reached its target.
bool ObjectiveReached(const EventRecord& record, const EventObjective& objective);
// Reached: kind 1 a counter above 0 and at least the target count; kinds 2 and 5 every
// objective at its target; other kinds never.
bool IsEventReached(const EventRecord& record, const EVENT_INFO& info);

// The map board's running events: one per event area of the world in the current zone, with
// its points, active.
void RefreshRunningEvents();

// The whole seconds from the local time now to a packed local date (negative once passed).
int64_t SecondsUntil(uint32_t packedDate);

}  // namespace EventSystem
