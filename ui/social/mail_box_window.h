#pragma once
// CSheetMailBoxWindow: the mail box, window 7 of the window manager, 505 x 389. It lists the
// mails of the game state's mail map ten to a page, largest id first, shows the selected mail's
// texts, date and attachments, pages through the server's list, takes a mail's attachments
// into the bags and deletes mails. The map is filled by the mail handlers, which tell the window
// through notices 26 (the list changed) and 27 (close); the window only sends requests and reads
// the map every frame. While a request is under way a wait box stands over it for at most three
// seconds.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "state/game_records.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CSheetMailBoxWindow : public CSheetMailBox, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 505;
    static constexpr int32_t kHeight = 389;
    static constexpr int32_t kRowsPerPage = 10;
    static constexpr float kWaitSeconds = 3.0f;
    // Notices of window 7.
    static constexpr int32_t kNoticeListChanged = 26;
    static constexpr int32_t kNoticeClose = 27;
    // Message box types.
    static constexpr int32_t kConfirmBox = 1;
    static constexpr int32_t kWaitBox = 8;
    static constexpr int32_t kOverStackBox = 9;
    // The layout, relative to the window's corner.
    static constexpr int32_t kListX = 18, kListY = 72, kRowStep = 24;
    static constexpr int32_t kRowWidth = 195, kRowHitWidth = 183, kRowHeight = 24;
    static constexpr int32_t kGridX = 261, kGridY = 175, kGridStep = 42, kGridColumns = 5;
    static constexpr int32_t kIconSize = 32;

    CSheetMailBoxWindow();
    ~CSheetMailBoxWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    // The window manager's toggle: Build on opening, ReleaseResources on closing.
    void Open() override { Build(); }
    void ReleaseResources() override;

    void Build();
    // The mails of the current page, largest id first, at most ten.
    std::vector<const MAILBOX_DATA*> PageRows() const;
    // The page text: "<page> / <pages>", or "0 / 0" without mails.
    std::u16string PageText() const;
    int32_t LastPage() const;

    uint8_t m_ExpiredSeen = 0;
    float m_fRequestTime = 0.0f;
    int32_t m_nPage = 0;
    uint8_t m_LoadingPage = 0;
    uint8_t m_Deleting = 0;
    uint8_t m_ListReceived = 0;
    uint8_t m_ShowOverStackMsg = 1;
    uint64_t m_SelectedId = 0;
    CToolTip m_HoverTip;
    std::unique_ptr<ModalMessageBox> m_pMessageBox;

    CButton m_CloseButton, m_DeleteButton, m_TakeButton, m_PrevButton, m_NextButton;

private:
    int UpdateMessageBox();
    int UpdateList();
    int UpdateButtons();
    void EnableButtons();
    bool Waiting() const;
    void RequestPage();
    void DeleteSelected();
    // After a delete request: back a page (and wait for the server) when it emptied a page above
    // the first, else wait for the answer on this one.
    void AfterDelete();
    void BeginWait();
    void TakeAttachments(const MAILBOX_DATA& mail);
    void OpenBox(int32_t type, int32_t message);
    const MAILBOX_DATA* SelectedMail() const;

    void DrawLabels();
    void DrawList();
    void DrawDetails();

    CSpriteList m_Sprites;
    CSpriteImage m_SelectionImage, m_UnreadIcon, m_ReadIcon, m_NoExpiryIcon;
};
