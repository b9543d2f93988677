/*
 * Keeps a foldable list of joined events: every event takes a name row, followed by its objective
 * rows while its details are open. Update rebuilds the map markers, counts the rows, sizes the
 * window, runs the shared tracker frame and then turns a list press into an event by walking the
 * rows. Draw walks the same DrawnEvents list with the same row step, so a change to the rows in
 * one walk has to be made in the other. Whether details are open is stored in the game state's
 * record, not in the window.
 */
#include "ui/quest/event_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/event_store.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/event_view.h"
#include "ui/quest/tracker_list.h"
#include "world/world_mgr.h"

namespace EventSystem {
namespace {

constexpr int32_t kWidth = 280;
constexpr int32_t kRightMargin = 220;
constexpr int32_t kTop = 350;
constexpr int32_t kTitleX = 10;
constexpr int32_t kTitleY = 27;
constexpr int32_t kIconX = 3;
constexpr int32_t kIconY = 53;
constexpr int32_t kMaxDrawnRows = 40;
constexpr uint32_t kTitleColour = 0xFFF9E3A0;
constexpr uint32_t kTimeColour = 0xFFF29FA3;
constexpr int32_t kReachedStyle = 9;
constexpr int32_t kProgressStyle = 6;
constexpr int32_t kObjectiveStyle = 3;
constexpr int32_t kMsgTitle = 13;
constexpr int32_t kMsgItemObjective = 9;
constexpr int32_t kMsgMonsterObjective = 10;
constexpr int32_t kMsgCounterObjective = 11;

bool Expanded(const EventRecord& record) {
    return record.byteB != 0;
}

// The click walk skips this many rows below an event's name, so for the counter, monster and item
// kinds it has to equal the number of lines DrawObjectives puts out.
int32_t ObjectiveRows(const EventRecord& record, const EVENT_INFO& info) {
    if (!Expanded(record)) {
        return 0;
    }
    if (info.kind == kKindCounter) {
        return 1;
    }
    if (info.kind == kKindMonsters || info.kind == kKindItems) {
        return static_cast<int32_t>(Objectives(info).size());
    }
    return 0;
}

// The events the tracker draws (and whose rows a click walks): the first ten joined events with
// an announced end date.
std::vector<std::pair<EventRecord*, const EVENT_INFO*>> DrawnEvents() {
    // The pointers lead into the game state, so the list is built anew for each use and not kept
    // across frames.
    std::vector<std::pair<EventRecord*, const EVENT_INFO*>> drawn;
    for (const auto& joined : JoinedWithInfo()) {
        // An event without an end date is passed over before the limit is tested, so it does not
        // use up one of the ten places.
        if (EndDate(*joined.second) != 0 &&
            drawn.size() < static_cast<size_t>(CEventMini::kMaxCounted)) {
            drawn.push_back(joined);
        }
    }
    return drawn;
}

}  // namespace

std::string TimeLeftText(uint32_t packedEnd) {
    const int64_t seconds = SecondsUntil(packedEnd);
    if (seconds <= 0) {
        return {};
    }
    static constexpr struct {
        int64_t seconds;
        int32_t message;
    } kUnits[] = {{86400, 36}, {3600, 37}, {60, 38}, {1, 44}};
    for (const auto& unit : kUnits) {
        // Whole division picks the unit, rounding then picks the number. 129600 seconds hold one
        // whole day and show as 2 days (1.5 rounded up); 86399 seconds hold none and show as 24
        // hours.
        if (seconds / unit.seconds > 0) {
            const auto shown = static_cast<long long>(
                std::llround(static_cast<double>(seconds) / static_cast<double>(unit.seconds)));
            return std::to_string(shown) + GetNewMsg(unit.message);
        }
    }
    return {};
}

CEventMini::CEventMini(std::function<void()> clearWindowSelection)
    : m_ClearWindowSelection(std::move(clearWindowSelection)) {
    m_strName = "EventMini";
    m_nWidth = kWidth;
    // Only a starting height: Update recomputes it from the row count.
    m_nHeight = 512;
    m_bShown = 1;
    ApplyLayout();
}

CEventMini::~CEventMini() {
    for (CButton& button : m_FoldButtons) {
        button.ReleaseTextures();
    }
    m_ReachedIcon.Release();
    m_ProgressIcon.Release();
}

void CEventMini::Reset() {
    // The list is opened before the Update below so that this pass already sees it open.
    // CreateButtons comes later because it places the buttons from m_nX and m_nY as Update leaves
    // them.
    m_Flags |= kListOpen;
    Update();
    Refresh();
    CreateButtons();
    LoadIcons();
}

void CEventMini::Refresh() {
    // Flips the flag, so two calls cancel each other out. Nothing happens when the current event
    // is not among the joined ones.
    if (EventRecord* record = FindJoinedEvent(m_CurrentEvent)) {
        record->byteB = Expanded(*record) ? 0 : 1;
    }
}

void CEventMini::CreateButtons() {
    CreateTrackerFoldButtons(m_FoldButtons, m_nX, m_nY, "EventSystem/Button/btn_down.tga",
                             "EventSystem/Button/btn_up.tga");
}

void CEventMini::LoadIcons() {
    // The loaded checks let Reset run repeatedly without loading the images again.
    if (!m_ReachedIcon.IsLoaded()) {
        m_ReachedIcon.Load("data/interface", "EventSystem/complete_icon2.tga", 0, 0);
    }
    if (!m_ProgressIcon.IsLoaded()) {
        m_ProgressIcon.Load("data/interface", "EventSystem/intended_icon2.tga", 0, 0);
    }
}

// Opening works from anywhere, closing needs the mouse over the tracker. A caller acting while the
// mouse is elsewhere can therefore ask for the same event twice and it stays open.
void CEventMini::ToggleEventExpanded(uint32_t eventId) {
    m_CurrentEvent = eventId;
    EventRecord* record = FindJoinedEvent(eventId);
    if (record != nullptr) {
        if (!Expanded(*record)) {
            record->byteB = 1;
        } else if (HitTest(MouseX(), MouseY()) != 0) {
            record->byteB = 0;
        }
    }
    // Reached when the event ended up closed and also when it is not joined; in both cases no
    // event is current any more.
    if (record == nullptr || !Expanded(*record)) {
        m_CurrentEvent = 0;
        // The callback is empty by default, and calling an empty std::function throws.
        if (m_ClearWindowSelection) {
            m_ClearWindowSelection();
        }
    }
}

void CEventMini::RebuildTargetMarkers(const std::vector<const EVENT_INFO*>& events) {
    std::vector<EVENT_TARGET_MARKER>& markers = g_GameData.m_EventTargetMarkers;
    // The list is shared game state and is rebuilt whole, so markers of monsters that are gone or
    // events that were closed drop out.
    markers.clear();
    // The limit is applied to the events passed in, before their kind is tested, so events of
    // other kinds take up places too.
    const size_t count = std::min<size_t>(events.size(), kMaxCounted);
    for (size_t e = 0; e < count; ++e) {
        const EVENT_INFO& info = *events[e];
        if (info.kind != kKindMonsters) {
            continue;
        }
        // An event without area points on the current map adds no markers.
        const auto zone = info.groupedPairs.find(g_GameData.m_MapId);
        if (zone == info.groupedPairs.end()) {
            continue;
        }
        for (const EventObjective& objective : Objectives(info)) {
            for (const auto& [id, monster] : g_WorldMgr.monsters.Items()) {
                if (monster == nullptr ||
                    static_cast<uint32_t>(monster->monsterId) != objective.key) {
                    continue;
                }
                // One marker per pairing of monster and area point, each holding both positions:
                // three matching monsters and two points make six markers.
                for (const auto& [x, z] : zone->second) {
                    // The stored values are 32-bit signed coordinates.
                    markers.push_back({monster->position.x, monster->position.z,
                                       static_cast<float>(static_cast<int32_t>(x)),
                                       static_cast<float>(static_cast<int32_t>(z))});
                }
            }
        }
    }
}

void CEventMini::Count() {
    m_nCounted = 0;
    m_nRows = 0;
    for (const auto& [record, info] : JoinedWithInfo()) {
        if (m_nCounted < kMaxCounted) {
            ++m_nCounted;
            // One row for the name plus the objective rows, which are 0 while the details are
            // closed.
            m_nRows += 1 + ObjectiveRows(*record, *info);
        }
    }
}

int CEventMini::Update() {
    if (g_GameData.m_EventMap.empty()) {
        m_bShown = 0;
        return 0;
    }
    // Set again on each pass, because an earlier one may have hidden the window for lack of
    // events.
    m_bShown = 1;
    std::vector<const EVENT_INFO*> tracked;
    for (const auto& [record, info] : JoinedWithInfo()) {
        // Only events with open details put markers on the map, so closing an event also removes
        // its markers.
        if (Expanded(*record)) {
            tracked.push_back(info);
        }
    }
    RebuildTargetMarkers(tracked);
    // Has to run before the height and the tracker frame, as both use m_nRows. Five rows give a
    // height of 56 + 20 * 5 = 156.
    Count();
    m_nHeight = kListTop + kRowStep * m_nRows;
    // Tested after the markers were rebuilt, so leaving the last event still empties the marker
    // list.
    if (m_nCounted == 0) {
        m_bShown = 0;
        return 0;
    }
    const int step = UpdateTrackerFrame(*this, m_FoldButtons, m_Flags, kListOpen, m_nRows,
                                        g_nScreenWidth - kRightMargin, kTop);
    // Any result but a press on the list is passed on to the caller unchanged.
    if (step != kTrackerListPress) {
        return step;
    }
    const int32_t my = MouseY();
    int32_t row = 0;
    for (const auto& [record, info] : DrawnEvents()) {
        const int32_t top = m_nY + kListTop + kRowStep * row;
        // The hit height is one pixel less than the row step, leaving a dead line between rows.
        // With m_nY at 350, row 2 starts at 446 and takes presses from 446 to 464.
        if (my >= top && my < top + kRowHitHeight) {
            PlayInterfaceSound(kSoundIdButton);
            ToggleEventExpanded(record->eventId);
            // Leaves at once, since the toggle has just changed how many rows the events below are
            // shifted by.
            return 1;
        }
        // Steps over the objective rows: a press on one toggles nothing but still returns 1.
        row += 1 + ObjectiveRows(*record, *info);
    }
    return 1;
}

void CEventMini::DrawObjectives(const EventRecord& record, const EVENT_INFO& info, int32_t& row) {
    CRenderDevice& device = CRenderDevice::Get();
    const auto put = [&](const std::string& line, bool reached) {
        // Lines past the limit are not drawn but still advance the caller's row, which is how Draw
        // notices that it has to stop.
        if (row < kMaxDrawnRows) {
            device.DrawTextInStyle(m_nX + kListLeft, m_nY + kListTop + kRowStep * row, line.c_str(),
                                   TrackerStyle(reached ? kReachedStyle : kObjectiveStyle));
        }
        ++row;
    };
    char line[512];
    if (info.kind == kKindCounter) {
        const uint32_t target = TargetCount(info);
        // The shown count is capped, so 12 of 10 reads 10/10.
        std::snprintf(line, sizeof line, " - %s : %u/%u", GetNewMsg(kMsgCounterObjective),
                      std::min(record.value2, target), target);
        // The same test as in IsEventReached, so the line's style agrees with the event's icon.
        put(line, record.value2 > 0 && record.value2 >= target);
        return;
    }
    for (const EventObjective& objective : Objectives(info)) {
        const uint32_t value =
            GetEventEntryValue(g_GameData, record.eventId, record.entryId, objective.key);
        const char* name = "";
        uint32_t shown = value;
        int32_t message = kMsgMonsterObjective;
        if (info.kind == kKindMonsters) {
            // A key above 65535 would wrap in the cast and name a different monster (65537 would
            // become 1), so it gets an empty name instead.
            const MONSTER_INFO* monster =
                objective.key <= UINT16_MAX
                    ? g_GameData.m_DataFile.GetMonsterInfo(static_cast<uint16_t>(objective.key))
                    : nullptr;
            name = monster != nullptr && monster->name != nullptr ? monster->name : "";
            // Kills are capped at the target; the item branch leaves its value uncapped and can
            // read 15/10.
            shown = std::min(value, objective.target);
        } else {
            const PackedItem packed = UnpackItemId(objective.key);
            const ITEM_INFO* item = g_GameData.m_DataFile.GetItemInfo(packed.type, packed.typeId);
            name = item != nullptr ? item->name : "";
            message = kMsgItemObjective;
        }
        std::snprintf(line, sizeof line, " - %s %s : %u/%u", name, GetNewMsg(message), shown,
                      objective.target);
        put(line, value >= objective.target);
    }
}

void CEventMini::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const bool open = (m_Flags & kListOpen) != 0;
    // The frames appear only while the mouse is over the open list.
    if (open && m_nRows > 0 && InTrackerList(*this, m_nRows, MouseX(), MouseY())) {
        DrawTrackerFrames(*this, m_nRows);
    }
    // Button 0 belongs to the open list, button 1 to the folded one; the button is all that is
    // drawn when folded.
    m_FoldButtons[open ? 0 : 1].DrawAt(m_nX, m_nY);
    if (!open) {
        return;
    }
    CRenderDevice& device = CRenderDevice::Get();
    device.DrawTextBoldOutlined(m_nX + kTitleX, m_nY + kTitleY, kTitleColour, GetNewMsg(kMsgTitle));
    int32_t row = 0;
    for (const auto& [record, info] : DrawnEvents()) {
        // The limit counts rows, not events, so a few events with long objective lists can fill
        // it.
        if (row >= kMaxDrawnRows) {
            break;
        }
        const bool reached = IsEventReached(*record, *info);
        (reached ? m_ReachedIcon : m_ProgressIcon)
            .Draw(m_nX + kIconX, m_nY + kIconY + kRowStep * row);
        const int32_t y = m_nY + kListTop + kRowStep * row;
        ButtonTextStyle timeStyle = TrackerStyle(kObjectiveStyle);
        timeStyle.color = kTimeColour;
        DrawTrackerNameRow(m_nX + kListLeft, y, info->name.c_str(),
                           TrackerStyle(reached ? kReachedStyle : kProgressStyle),
                           TimeLeftText(EndDate(*info)).c_str(), timeStyle);
        // Moved past the name row first, because DrawObjectives starts at the row it is given and
        // leaves it on the next free one.
        ++row;
        if (Expanded(*record)) {
            DrawObjectives(*record, *info, row);
        }
    }
}

}  // namespace EventSystem
