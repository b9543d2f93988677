#pragma once
// EventSystem::CEventMini: the tracker of the joined events at the right edge of the screen. It
// lists up to ten joined events with a state icon and the time left, opens an event's objective
// rows on a click, folds away with its small button, and keeps the game state's event target
// markers (m_EventTargetMarkers: monsters of the tracked kill events on the event's areas in the
// current zone) for the map board. The events window owns it and hands it every frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "state/game_records.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

namespace EventSystem {

class CEventMini : public CWindow, public CUI_Version_Manage, public CBoolSet {
public:
    static constexpr uint32_t kListOpen = 1;
    static constexpr int32_t kMaxCounted = 10;
    static constexpr int32_t kRowStep = 20;
    static constexpr int32_t kListTop = 56;
    static constexpr int32_t kListLeft = 22;
    static constexpr int32_t kListWidth = 200;
    static constexpr int32_t kRowHitHeight = 19;

    // `clearWindowSelection`: called when the toggled event ends up closed.
    explicit CEventMini(std::function<void()> clearWindowSelection = {});
    ~CEventMini() override;

    int Update() override;
    void Draw() override;

    // Opens the list, toggles the current event's details, makes the buttons and icons.
    void Reset();
    void Refresh();
    void CreateButtons();
    void LoadIcons();
    // Opens the event's details; closes them only when the mouse is over the tracker.
    void ToggleEventExpanded(uint32_t eventId);
    // The markers of the first ten kill events among `events`.
    static void RebuildTargetMarkers(const std::vector<const EVENT_INFO*>& events);

    uint32_t m_Flags = 0;
    uint32_t m_CurrentEvent = 0;
    int32_t m_nCounted = 0;
    int32_t m_nRows = 0;

private:
    void Count();
    void DrawObjectives(const EventRecord& record, const EVENT_INFO& info, int32_t& row);

    std::function<void()> m_ClearWindowSelection;
    CButton m_FoldButtons[2];
    CSpriteImage m_ReachedIcon;
    CSpriteImage m_ProgressIcon;
};

// The text of the time left until a packed end date in its largest unit with a whole value
// above 0, rounded: "<n>" + message 36 (days), 37 (hours), 38 (minutes) or 44 (seconds). Empty
// once the end has passed.
std::string TimeLeftText(uint32_t packedEnd);

}  // namespace EventSystem
