#pragma once
// CEtinManager: the service window of the guild house NPC (NPC service 4). Three pages: the
// guild ranking (entry 3), the guild-house service information with the guild's etin (entry 2)
// and the guild house purchase (entry 1); entry 4 asks for a request that needs an item of type
// 43 in the bags.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window.h"
#include "ui/social/guild_service_rows.h"

class CEtinManager : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 340, kHeight = 500;
    static constexpr int32_t kRankingPage = 0, kInfoPage = 3, kBuyPage = 4;
    static constexpr uint8_t kRequestItemType = 43;

    CEtinManager();
    ~CEtinManager() override;

    void Place(int32_t x, int32_t y);
    void Open();
    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override {}

    void RefreshServices() { m_Rows.Refresh(); }
    void SwitchPage(int32_t page);

    int32_t Page() const { return m_nPage; }
    bool PurchaseFlag() const { return m_bPurchase != 0; }
    const ModalMessageBox* ConfirmBox() const { return m_pConfirm.get(); }
    const ModalMessageBox* NoticeBox() const { return m_pNotice.get(); }
    const CScrollBar& InfoScrollBar() const { return m_InfoScroll; }
    const CButton& PurchaseButton() const { return m_BuyButton; }
    const GuildEtinTally& Etin() const { return m_Etin; }

private:
    void BuildRankingPage();
    void BuildInfoPage();
    void BuildBuyPage();
    void ReleasePage();
    void OpenConfirm(int32_t message);
    void AnswerConfirm();
    void DrawRankingRows();

    int32_t m_nPage = kRankingPage;
    uint8_t m_bPurchase = 1;
    uint8_t m_OwnRanking = 0;
    GuildEtinTally m_Etin;
    CSpriteList m_PageImages;
    CButton m_CloseButton;
    CScrollBar m_RankingScroll, m_InfoScroll;
    std::unique_ptr<ModalMessageBox> m_pConfirm, m_pNotice;
    CButton m_SortButtons[4];
    CButton m_BuyButton;
    CGuildServiceRows m_Rows;
};
