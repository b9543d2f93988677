// Any announced event through the events window and its tracker on the record device: joined,
// picked from either list, answered by notices, clicked and drawn. The first twelve bytes steer
// (0 the kind, 1 the mouse, 2 a notice code, 3-6 the packed end date, 7-10 the target count and
// the kind-1 counter, 11 the zone), the rest are the event's texts separated by zero bytes: the
// name, the area points by zone, the objectives, the rewards and the joined record's values, as
// the server's table texts.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "net/requests/request_record.h"
#include "state/event_store.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/world_monster.h"
#include "ui/quest/event_tracker.h"
#include "ui/quest/events_window.h"
#include "world/world_mgr.h"

namespace {

constexpr size_t kControlBytes = 12;
constexpr uint32_t kEventId = 5;
constexpr int64_t kNow = 1709899200;  // 2024-03-08 12:00:00 UTC

velmor::test::HeadlessRenderDevice g_Device;

int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

std::vector<uint8_t> Seed(std::vector<uint8_t> control, std::vector<std::string_view> texts) {
    for (std::string_view text : texts) {
        control.insert(control.end(), text.begin(), text.end());
        control.push_back(0);
    }
    return control;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const uint8_t end[4] = {0x00, 0x20, 0x21, 0x60};  // 2024-04-16, little-endian
    velmor::test::WriteFuzzSeedsIfAsked({
        {"kill_event", Seed({2, 0x10, 46, end[0], end[1], end[2], end[3], 3, 0, 0, 0, 12},
                            {"Hunt %s%n", "[12{100,200,300,400,}]", "[{21,3},{22,5}]",
                             "[{100005,2}]", "[{21,7}]"})},
        {"item_event", Seed({5, 0x91, 44, end[0], end[1], end[2], end[3], 1, 0, 0, 0, 12},
                            {"Gather", "[]", "[{200005,4}]", "[{200005,1},{99999,9}]", ""})},
        {"counter_event",
         Seed({1, 0x22, 45, 0, 0, 0, 0, 6, 0, 0, 0, 0}, {"Count", "[0{1,2,}]", "", "", ""})},
    });
    if (!g_Device.Start()) {
        std::abort();
    }
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_Device.clock.SetUnixTimeMs(kNow * 1000);
    SetRequestTransport(&DropRequest);
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    g_GameData.m_CharId = 77;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControlBytes) {
        return 0;
    }
    std::vector<std::string> texts(5);
    size_t field = 0;
    for (size_t at = kControlBytes; at < size && field < texts.size(); ++at) {
        if (data[at] == 0) {
            ++field;
        } else {
            texts[field] += static_cast<char>(data[at]);
        }
    }
    uint32_t end = 0;
    uint32_t target = 0;
    std::memcpy(&end, data + 3, 4);
    std::memcpy(&target, data + 7, 4);

    CGameData& game = g_GameData;
    game.m_EventMap.clear();
    game.m_EventEntries.clear();
    game.m_MapId = data[11];
    EVENT_INFO& info = game.m_EventMap[kEventId];
    info.eventId = kEventId;
    info.value = 9;
    info.name = texts[0];
    info.kind = data[0];
    info.groupedPairs = ParseGroupedPairTable(texts[1]);
    info.entries = ParseEventEntries(texts[2], info.kind);
    info.keyValues = ParseKeyValueTable(texts[3]);
    info.values[0] = target;
    info.values[1] = end;
    info.values[2] = target;
    info.values[3] = end;
    game.m_EventMap[kEventId + 1] = info;
    game.m_EventMap[kEventId + 1].eventId = kEventId + 1;

    g_WorldMgr.monsters.RemoveAll();
    velmor::test::AddWorldMonster(1, 21, static_cast<float>(data[1]), static_cast<float>(data[2]));

    EventSystem::CSheetEvent window;
    window.Open();
    window.m_bShown = 1;
    window.OnNotice({8, EventSystem::CSheetEvent::kNoticeJoined, static_cast<int32_t>(kEventId)});
    for (EventSystem::EventRecord& record : game.m_EventEntries) {
        record.values = ParseKeyValueTable(texts[4]);
        record.value2 = target;
    }
    window.SelectEvent(kEventId + (data[1] & 1));
    window.OnNotice({8, data[2], static_cast<int32_t>(kEventId), 9});
    (void)EventSystem::TimeLeftText(end);

    // A click on one of the rows of either list, the buttons or the tracker.
    const int32_t picks[][2] = {
        {50, 80}, {300, 80}, {40, 480}, {160, 480}, {420, 480}, {480, 20}, {1024 - 180 - 519, 410},
        {20, 300}};
    const auto& pick = picks[(data[1] >> 4) % 8];
    g_Cursor.m_nX = window.m_nX + pick[0];
    g_Cursor.m_nY = window.m_nY + pick[1] + 50 * (data[1] & 3);
    for (const int32_t button : {kButtonPressed, kButtonReleased}) {
        g_Input.m_nPrevLButton = button == kButtonPressed ? kButtonUp : kButtonPressed;
        g_Input.m_nLButton = button;
        window.Update();
        window.Draw();
    }
    window.m_bShown = 0;
    window.Update();
    window.Draw();
    return 0;
}
