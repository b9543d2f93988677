#pragma once
// CGuildManager: the service window of guild NPCs on the guild-house maps (NPC service 21). It
// shows the guild-house services of the player's guild with their levels and the guild's etin
// on two pages: the information page (entry 1), where a row shows its description in the
// dialogue, and the upgrade page (entry 2, master and officers), where an arrow raises a service
// one level after a confirmation.

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window.h"
#include "ui/social/guild_service_rows.h"

class CGuildManager : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 340, kHeight = 500;
    static constexpr int32_t kUpgradePage = 1, kInfoPage = 3;
    // Arrow cells of "Common/button/uparrow.tga".
    enum ArrowCell : int32_t { kArrowNormal = 0, kArrowHover = 1, kArrowPressed = 2, kArrowOff = 3 };

    CGuildManager();
    ~CGuildManager() override;

    // The dialogue's placement beside itself, then the opening.
    void Place(int32_t x, int32_t y);
    void Open();
    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override {}

    void RefreshServices() { m_Rows.Refresh(); }
    void SetOwnRanking(uint8_t ranking) { m_OwnRanking = ranking; }
    void SwitchPage(int32_t page);

    int32_t Page() const { return m_nPage; }
    uint8_t OwnRanking() const { return m_OwnRanking; }
    uint8_t SelectedRow() const { return m_Rows.m_SelectedRow; }
    const GuildEtinTally& Etin() const { return m_Etin; }
    const ModalMessageBox* Box() const { return m_pBox.get(); }
    const GUILD_HOUSE_DATA* PendingUpgrade() const { return m_pPending; }
    // The arrow cell the upgrade page shows for a row (as the last draw's etin stands).
    int32_t ArrowCellOf(int row) const;

private:
    // The upgrade state of a row: its next record and whether each condition holds.
    struct UpgradeRow {
        const GUILD_HOUSE_DATA* current = nullptr;
        const GUILD_HOUSE_DATA* next = nullptr;
        bool belowLimit = false, affordable = false, ranked = false;
        bool Open() const { return next != nullptr && belowLimit && affordable && ranked; }
    };
    UpgradeRow UpgradeRowOf(int row) const;
    bool MouseOnArrow(int row) const;
    void BuildUpgradePage();
    void BuildInfoPage();
    void ReleaseUpgradePage();
    void ReleaseInfoPage();
    void ReleaseAll();
    void AddPageImages(const char* title);
    int UpdateUpgradeRows();
    void DrawUpgradeRows();

    CSpriteList m_PageImages;
    CSpriteImage m_Arrow;
    int32_t m_nPage = kInfoPage;
    CButton m_CloseButton;
    std::unique_ptr<ModalMessageBox> m_pBox;
    GuildEtinTally m_Etin;
    uint8_t m_OwnRanking = 0;
    CGuildServiceRows m_Rows;
    const GUILD_HOUSE_DATA* m_pPending = nullptr;
};
