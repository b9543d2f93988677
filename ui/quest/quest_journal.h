#pragma once
// CSheetQuestWindow: the quest journal, 505 x 505 at the top right. It lists the active quests,
// shows the picked quest's summary and offer texts, ticks which quests the tracker follows, gives
// a quest up, and retries the automatic hand-in of the counter-quest kinds the game state reports
// (notice 38). It owns the quest tracker and hands it every frame, also while closed.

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
#include "ui/framework/window/window_creators.h"
#include "ui/quest/quest_reward_panel.h"
#include "ui/quest/quest_tracker.h"

class CSheetQuestWindow : public CSheetQuest, public CUI_Version_Manage {
public:
    static constexpr int32_t kSize = 505;
    static constexpr int32_t kVisibleRows = 8;
    static constexpr int32_t kRowStep = 24;
    static constexpr uint32_t kRetryMs = 500;
    // Notices of the journal's slot (target 5).
    static constexpr int32_t kNoticeShow = 12;
    static constexpr int32_t kNoticeSelect = 17;
    static constexpr int32_t kNoticePendingKind = 38;

    CSheetQuestWindow();
    ~CSheetQuestWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    // The window manager's toggle: builds the resources; ReleaseResources frees them.
    void Open() override { Build(); }
    void ReleaseResources() override;

    void Build();
    // Nothing for 0 or an id the quest table does not hold.
    void SelectQuest(uint16_t questId);
    void ClearSelection();
    // Ends the tracking of the quest when it is the selected one; true when it was.
    bool EndTracking(uint16_t questId);
    void AddPending(uint8_t kind);

    // The x of the list's count column for the configured language.
    static int32_t CountColumnX(int32_t language);

    CQuestMini* Tracker() { return m_pTracker.get(); }
    uint16_t m_SelectedQuest = 0;
    std::vector<uint8_t> m_Pending;
    uint32_t m_NextRetry = 0;
    std::string m_Title;
    ModalMessageBox* m_pMessageBox = nullptr;
    // What the selected quest gives, shown only.
    CQuestRewardPanel m_RewardPanel;

private:
    void RetryPending();
    int UpdateMessageBox();
    void Abandon();
    void ClearTargetsAndSelection();
    int UpdateList();
    void UpdateTrackBoxes();
    int UpdateAbandonButton();
    int32_t FirstRow() const;
    void DrawList();

    std::unique_ptr<CQuestMini> m_pTracker;
    CSpriteList m_Background;
    CSpriteImage m_ReadyIcon;
    CSpriteImage m_ProgressIcon;
    CButton m_CloseButton;
    CButton m_UntrackAllButton;
    CButton m_AbandonButton;
    CButton m_TrackBoxes[kVisibleRows];
    CScrollBar m_ListBar;
    CScrollBar m_SummaryBar;
    CScrollBar m_OfferBar;
    CStaticText m_Summary;
    CStaticText m_Offer;
    bool m_bBuilt = false;
};
