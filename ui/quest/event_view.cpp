/*
 * Gives the event windows their own terms for the game state's general-purpose event fields. The
 * joined-event functions work straight on g_GameData; JoinedWithInfo pairs each record with its
 * announcement, and IsEventReached judges such a pair through Objectives and ObjectiveReached. The
 * record and announcement pointers handed out lead into that state, so use them at once and do not
 * hold them while events are added or removed. RefreshRunningEvents goes the other way and copies
 * the world's event areas into the game state.
 */
#include "ui/quest/event_view.h"

#include <algorithm>
#include <iterator>

#include "platform/core/clock.h"
#include "scene/world/world_objects.h"
#include "state/date_time.h"
#include "state/event_store.h"
#include "state/game_data.h"

namespace EventSystem {

uint32_t SecondId(const EVENT_INFO& info) {
    return info.value;
}
uint32_t TargetCount(const EVENT_INFO& info) {
    return info.values[2];
}
uint32_t EndDate(const EVENT_INFO& info) {
    return info.values[3];
}

std::vector<EventObjective> Objectives(const EVENT_INFO& info) {
    std::vector<EventObjective> out;
    for (const EVENT_INFO_ENTRY& entry : info.entries) {
        // The first entry of a key wins: entries 7 -> 5, 3 -> 2, 7 -> 9 come out as 3 -> 2, 7 ->
        // 5.
        const bool listed = std::any_of(out.begin(), out.end(), [&](const EventObjective& o) {
            return o.key == entry.entryId;
        });
        if (listed) {
            continue;
        }
        // An entry without values gets the target 0, which any current value reaches.
        const uint64_t target = entry.values.empty() ? 0 : entry.values.front();
        // Clamped, not cut off: a target of 4294967296 would otherwise become 0 and count as
        // reached from the start.
        out.push_back(
            {entry.entryId, static_cast<uint32_t>(std::min<uint64_t>(target, UINT32_MAX))});
    }
    std::sort(out.begin(), out.end(),
              [](const EventObjective& a, const EventObjective& b) { return a.key < b.key; });
    return out;
}

std::vector<uint32_t> ZoneIds(const EVENT_INFO& info) {
    std::vector<uint32_t> zones;
    for (const auto& [zone, points] : info.groupedPairs) {
        zones.push_back(zone);
    }
    return zones;
}

PackedItem UnpackItemId(uint64_t packed) {
    uint64_t type = packed / 1000;
    // 200015 splits into type 200 and type id 15, and is returned as type 100, type id 15.
    if (type == 200) {
        type = 100;
    }
    PackedItem item;
    // A type too large for a byte becomes 0 instead of wrapping round to some other valid type.
    item.type = type <= UINT8_MAX ? static_cast<uint8_t>(type) : 0;
    item.typeId = static_cast<int32_t>(packed % 1000);
    return item;
}

bool IsEventJoined(uint32_t eventId) {
    return HasEventEntry(g_GameData, eventId);
}

bool AddJoinedEvent(uint32_t eventId, uint32_t secondId, uint8_t kind, uint8_t expanded) {
    // Fields not set here, the counter in value2 among them, keep the defaults of EventRecord.
    EventRecord record;
    record.eventId = eventId;
    record.entryId = secondId;
    record.byteA = kind;
    record.byteB = expanded;
    return AddEventEntry(g_GameData, record);
}

bool RemoveJoinedEvent(uint32_t eventId, uint32_t secondId) {
    return RemoveEventEntry(g_GameData, eventId, secondId);
}

EventRecord* FindJoinedEvent(uint32_t eventId) {
    for (EventRecord& record : g_GameData.m_EventEntries) {
        if (record.eventId == eventId) {
            return &record;
        }
    }
    return nullptr;
}

std::vector<std::pair<EventRecord*, const EVENT_INFO*>> JoinedWithInfo() {
    std::vector<std::pair<EventRecord*, const EVENT_INFO*>> out;
    for (EventRecord& record : g_GameData.m_EventEntries) {
        // A record whose announcement is not in the game state is left out of the result but stays
        // joined, so it shows up again once the announcement is there.
        if (const EVENT_INFO* info = FindEventInfo(g_GameData, record.eventId)) {
            out.emplace_back(&record, info);
        }
    }
    return out;
}

std::vector<const EVENT_INFO*> OpenEvents() {
    std::vector<const EVENT_INFO*> out;
    for (const auto& [id, info] : g_GameData.m_EventMap) {
        if (!IsEventJoined(id)) {
            out.push_back(&info);
        }
    }
    return out;
}

bool ObjectiveReached(const EventRecord& record, const EventObjective& objective) {
    // Progress is looked up by event id and second id together, so both must be set in the record.
    return GetEventEntryValue(g_GameData, record.eventId, record.entryId, objective.key) >=
           objective.target;
}

bool IsEventReached(const EventRecord& record, const EVENT_INFO& info) {
    switch (info.kind) {
        case kKindCounter:
            // The test against 0 keeps a counter event with a target of 0 from counting as reached
            // before anything was counted.
            return record.value2 > 0 && record.value2 >= TargetCount(info);
        case kKindMonsters:
        case kKindItems: {
            const std::vector<EventObjective> objectives = Objectives(info);
            // An event with no objectives passes, since all_of is true for an empty range.
            return std::all_of(objectives.begin(), objectives.end(), [&](const EventObjective& o) {
                return ObjectiveReached(record, o);
            });
        }
        default:
            return false;
    }
}

void RefreshRunningEvents() {
    std::vector<RUNNING_EVENT_AREA>& running = g_GameData.m_RunningEvents;
    // Emptied first, so repeated calls do not pile up areas.
    running.clear();
    SList<SEventArea>& areas = g_WorldObjects.eventAreas;
    // Next takes no position, so the list itself remembers where the walk stands; nothing inside
    // the loop may walk the same list.
    for (SEventArea* area = areas.Begin(); area != nullptr; area = areas.Next()) {
        RUNNING_EVENT_AREA event;
        for (const plat::math::Vec3& point : area->points) {
            event.positions.push_back({point.x, point.y, point.z});
        }
        event.active = area->flag;
        running.push_back(std::move(event));
    }
}

int64_t SecondsUntil(uint32_t packedDate) {
    plat::CalendarTime end;
    UnpackDateTime(packedDate, end);
    // Both times are local and go through the same conversion, so the packed date has to be local
    // as well.
    return SystemTimeToTime64(end) - SystemTimeToTime64(plat::LocalNow());
}

}  // namespace EventSystem
