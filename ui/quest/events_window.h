#pragma once
// EventSystem::CSheetEvent: the events window, 505 x 505 at the top right. It lists the events
// the player can join (left) and the joined ones (right), shows the picked event's title,
// objectives and reward items, and joins, leaves and claims an event after a confirmation. The
// event answers reach it as notices of its slot (target 8). It owns the event tracker and hands
// it every frame, also while closed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/quest/event_tracker.h"

namespace EventSystem {

class CSheetEvent : public ::CSheetEvent, public CUI_Version_Manage {
public:
    static constexpr int32_t kSize = 505;
    static constexpr int32_t kVisibleRows = 4;
    static constexpr int32_t kRowStep = 50;
    static constexpr int32_t kDetailLines = 6;
    // Notices of the window's slot (target 8).
    static constexpr int32_t kNoticeClaimable = 44;
    static constexpr int32_t kNoticeLeft = 45;
    static constexpr int32_t kNoticeJoined = 46;
    static constexpr int32_t kNoticeEnded = 47;
    static constexpr int32_t kNoticeClaimableAgain = 48;
    // The request a confirmation sends.
    static constexpr uint8_t kPendingNone = 0;
    static constexpr uint8_t kPendingJoin = 1;
    static constexpr uint8_t kPendingLeave = 2;
    static constexpr uint8_t kPendingClaim = 3;
    // The list the selection was picked from.
    static constexpr uint8_t kJoinedList = 0;
    static constexpr uint8_t kOpenList = 1;

    struct RewardEntry {
        uint64_t packedItem = 0;
        uint32_t count = 0;
    };

    CSheetEvent();
    ~CSheetEvent() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    // The window manager's toggle: builds the resources; ReleaseResources frees them.
    void Open() override { Build(); }
    void ReleaseResources() override;

    void Build();
    // Nothing when the event is not announced.
    void SelectEvent(uint32_t eventId);
    void ClearSelection();
    // True when the event is not joined, or every objective on a known monster is reached.
    static bool IsEventDone(uint32_t eventId);

    CEventMini* Tracker() { return m_pTracker.get(); }

    ModalMessageBox* m_pMessageBox = nullptr;
    uint32_t m_SelectedEvent = 0;
    uint8_t m_SelectedList = kOpenList;
    uint8_t m_SelectedKind = 0;
    uint8_t m_Pending = kPendingNone;
    uint32_t m_SelectedValue = 0;
    std::string m_Title;
    std::vector<uint32_t> m_ZoneIds;
    std::vector<RewardEntry> m_Rewards;
    CButton m_JoinButton;
    CButton m_LeaveButton;
    CButton m_ClaimButton;
    CScrollBar m_OpenBar;
    CScrollBar m_JoinedBar;
    CScrollBar m_DetailBar;
    CStaticText m_Detail;

private:
    int UpdateMessageBox();
    int UpdateLists();
    int UpdateButtons();
    void Confirm(uint8_t pending, int32_t message);
    void Inform(int32_t message);
    void SendPending(const EVENT_INFO& info);
    void EnsureTracker();
    int32_t FirstRow(const CScrollBar& bar) const;
    void DrawLists();
    void DrawRewards();

    std::unique_ptr<CEventMini> m_pTracker;
    CSpriteList m_Background;
    CSpriteImage m_Mark;
    CButton m_CloseButton;
    CToolTip m_ToolTip;
    bool m_bBuilt = false;
};

}  // namespace EventSystem
