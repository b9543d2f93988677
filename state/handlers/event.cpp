// The game's events: announced events into the event map, their notices by code, the event
// areas of the event-entry list and the values of an event's entries.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "app/program/program_state.h"
#include "net/requests/chat_social_requests.h"
#include "scene/world/world_areas.h"
#include "state/chat_lines.h"
#include "state/event_store.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

// Event texts come from the second message table as system lines.
constexpr int32_t kEventColour = 33;
constexpr int32_t kEventChat = 13;
constexpr int32_t kEventNewsChat = 10;
constexpr int32_t kEventNotice = 8;

std::string_view Text(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

void EventLine(const std::string& text, int32_t chat = kEventChat) {
    char16_t wide[kFormattedMessageBytes * 2] = {};
    AnsiToWide(wide, std::size(wide), text.c_str());
    AddTextChatLine(wide, kEventColour, chat);
}

// Text `id` as it stands.
void ShowText(int32_t id, int32_t chat = kEventChat) {
    EventLine(GetNewMsg(id), chat);
}

// Text `id` with the event's name in its "%s"; nothing for an event that is not listed. The
// text is data: only its one "%s" is filled.
void ShowTextWithName(int32_t id, uint32_t eventId, int32_t chat = kEventChat) {
    const EVENT_INFO* event = FindEventInfo(g_GameData, eventId);
    if (event != nullptr) {
        EventLine(FormatMessageWithText(GetNewMsg(id), event->name), chat);
    }
}

// Text `id` with the number the message's text holds in its "%d".
void ShowTextWithNumber(int32_t id, const char* text) {
    EventLine(FormatMessageWithNumber(GetNewMsg(id), ParseEventNumber32(Text(text))));
}

// The event's key-value table updated from a table text; false when the event is not listed or
// the text holds no entry.
bool UpdateEventRecord(uint32_t eventId, const char* text) {
    EVENT_INFO* event = FindEventInfo(g_GameData, eventId);
    if (event == nullptr) {
        return false;
    }
    const std::map<uint32_t, uint32_t> update = ParseKeyValueTable(Text(text));
    if (update.empty()) {
        return false;
    }
    for (const auto& [key, value] : update) {
        event->keyValues[key] = value;
    }
    return true;
}

// The event ends: its entries leave the entry list and the event the event map.
void CloseEvent(uint32_t eventId) {
    CGameData& game = g_GameData;
    game.m_EventEntries.remove_if(
        [eventId](const EventSystem::EventRecord& r) { return r.eventId == eventId; });
    game.m_EventMap.erase(eventId);
}

}  // namespace

void CNetWork::OnPacket_E104(uint32_t eventId, uint32_t eventValue, const char* name500,
                             const char* secondText1000, uint8_t kind, const char* pairTable1000,
                             const char* entries2000, const char* keyValues1000,
                             uint32_t field10, uint32_t field11, uint32_t field12,
                             uint32_t field13, uint8_t field15, uint32_t field9) {
    CGameData& game = g_GameData;
    if (HasEventInfo(game, eventId)) {
        return;  // the first announcement stands
    }
    EVENT_INFO event;
    event.eventId = eventId;
    event.value = eventValue;
    event.name = std::string(Text(name500));
    event.text2 = std::string(Text(secondText1000));
    event.kind = kind;
    event.groupedPairs = ParseGroupedPairTable(Text(pairTable1000));
    if (kind == 2 || kind == 5) {
        event.entries = ParseEventEntries(Text(entries2000), kind);
    }
    event.keyValues = ParseKeyValueTable(Text(keyValues1000));
    event.values[0] = field10;
    event.values[1] = field11;
    event.values[2] = field12;
    event.values[3] = field13;
    event.byteValue = field15;
    event.lastValue = field9;
    game.m_EventMap.emplace(eventId, std::move(event));
}

void CNetWork::OnPacket_E103(uint8_t code, const char* text1000, uint32_t eventId,
                             uint32_t eventValue) {
    CGameData& game = g_GameData;
    switch (code) {
        case 1:
            ShowText(45);
            return;
        case 2:
            ShowText(46);
            return;
        case 6:
            PushStateNotice(kEventNotice, 46, static_cast<int32_t>(eventId));
            return;
        case 7:
            PushStateNotice(kEventNotice, 47, static_cast<int32_t>(eventId));
            return;
        case 9:
            SendEvent_OpE105(g_Startup.requestLanguage);
            return;
        case 10:
            ShowTextWithName(2, eventId, kEventNewsChat);
            return;
        case 12: {
            const auto number = static_cast<uint32_t>(ParseEventNumber32(Text(text1000)));
            for (EventSystem::EventRecord& record : game.m_EventEntries) {
                if (record.eventId == eventId && record.entryId == eventValue) {
                    record.value2 = number;
                }
            }
            return;
        }
        case 13:
        case 14: {
            const auto [key, value] = ParseNumberPair(Text(text1000));
            SetEventEntryValue(game, static_cast<uint32_t>(value), eventId, eventValue,
                               static_cast<uint32_t>(key));
            return;
        }
        case 15:
            if (HasEventInfo(game, eventId)) {
                ShowTextWithName(1, eventId, kEventNewsChat);
                CloseEvent(eventId);
            }
            return;
        case 16:
        case 17:
        case 18:
            ShowText(code - 2);
            return;
        case 19:
            PushStateNotice(kEventNotice, 45, static_cast<int32_t>(eventId),
                            static_cast<int32_t>(eventValue));
            return;
        case 20:
            ShowTextWithNumber(21, text1000);
            PushStateNotice(kEventNotice, 44);
            return;
        case 21:
            if (UpdateEventRecord(eventId, text1000)) {
                ShowTextWithName(30, eventId);
                PushStateNotice(kEventNotice, 48);
            }
            return;
        case 22:
            ShowTextWithNumber(31, text1000);
            return;
        case 23:
        case 24:
        case 25:
        case 26: {
            static constexpr int32_t kTexts[] = {32, 35, 39, 40};
            ShowText(kTexts[code - 23]);
            return;
        }
        case 27:
            ShowTextWithNumber(50, text1000);
            return;
        default:
            return;
    }
}

// An event area: its values from the text, then the world's event areas built anew.
void CNetWork::OnPacket_E106(uint32_t eventId, uint32_t entryId, uint8_t field3, uint32_t field4,
                             const char* text4000) {
    EventSystem::EventRecord record;
    record.eventId = eventId;
    record.entryId = entryId;
    record.byteA = field3;
    record.values = ParseKeyValueTable(Text(text4000));
    record.value2 = field4;
    AddEventEntry(g_GameData, record);
    RebuildEventAreaObjects();
}

// One value of an event's entries replaced by another.
void CNetWork::OnPacket_E108(uint32_t eventId, uint32_t /*field2*/, uint8_t kind,
                             uint32_t entryId, uint32_t oldValue, uint32_t newValue,
                             uint64_t oldValue64, uint64_t newValue64) {
    EVENT_INFO* event = FindEventInfo(g_GameData, eventId);
    if (event == nullptr || event->kind != kind || (kind != 2 && kind != 5)) {
        return;
    }
    const uint64_t from = kind == 2 ? oldValue : oldValue64;
    const uint64_t to = kind == 2 ? newValue : newValue64;
    for (EVENT_INFO_ENTRY& entry : event->entries) {
        if (entry.entryId != entryId) {
            continue;
        }
        for (uint64_t& value : entry.values) {
            if (value == from) {
                value = to;
            }
        }
    }
}
