#pragma once
// CNpcDialogue: the window of a talk with an NPC. It shows the NPC's name and title, its talk
// text in a scrolled box, a close button and up to six menu entries chosen by the NPC's kind and
// function type; the first entry leads to the NPC's quests, the others open the NPC's services.
// A chosen service opens one window beside the dialogue, which the dialogue owns, feeds, draws
// and deletes (npc_service_host.cpp); blacksmiths add the repair-all tip.
//
// The window manager runs Update while the interaction state (m_UIMode) is 100, opens services
// for the states 108 to 126 through OpenServiceWindow and RunMode112, and ends the interaction
// through DeleteServiceWindow and Close.

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/inventory_links.h"

class CRepairAllTip;

class CNpcDialogue : public CNpc_Communication, public CBoolSet, public IInventorySellPanel {
public:
    static constexpr int32_t kWidth = 340;
    static constexpr int32_t kShortHeight = 228;
    static constexpr int32_t kTallHeight = 294;
    static constexpr int32_t kEntrySlots = 6;
    static constexpr int32_t kTalkLines = 5;
    // Bits of m_nFlags.
    static constexpr uint32_t kBuilt = 1u;
    static constexpr uint32_t kFrameShown = 2u;
    // The dialogue's number in the notice table and its notice codes.
    static constexpr int32_t kNoticeTarget = 62;
    static constexpr int32_t kNoticeForward = 2;
    static constexpr int32_t kNoticeTalkText = 22;
    static constexpr int32_t kNoticeEntryState = 23;
    static constexpr int32_t kNoticeEntryChosen = 24;

    CNpcDialogue();
    ~CNpcDialogue() override;

    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;

    // The menu (npc_dialogue_menu.cpp).
    void BuildMenu();
    void AddMenuEntry(int32_t slot, const char* caption);
    int HandleMenuInput();
    void SetTalkText(const char* text);

    // The service window (npc_service_host.cpp).
    void OpenServiceWindow() override;
    void DeleteServiceWindow() override;
    int HandleServiceInput();
    void CenterWithService(int32_t width, int32_t height);
    int RunQuestEvaluation(int flag);
    // State 112: the quest window alone, without the dialogue's frame.
    void RunMode112() override;
    // The end of the interaction: the entries go, nothing is chosen, the service NPC is
    // forgotten.
    void Close() override;

    // The open service window; null when none.
    CWindow* ServiceWindow() const { return m_pService.get(); }
    // The dialogue of the game, while one exists; null otherwise.
    static CNpcDialogue* Current();

    // The inventory sees the sell list of the shop the dialogue hosts.
    bool IsSellPanelOpen() const override;
    void OpenSellPanel() override;
    void CloseSellPanel() override;
    bool SellListHolds(uint8_t bag, uint8_t slot) const override;
    bool TakePick(uint8_t bag, uint8_t slot) override;
    void PrepareRemoteSell(int32_t x, int32_t y) override;
    void ClearSellList() override;
    CRepairAllTip* RepairTip() const { return m_pRepairTip.get(); }

    int32_t m_nLastEntry = 0;
    int32_t m_nEntryCount = 0;
    CStaticText m_TalkText;
    CSpriteImage m_Backgrounds[2];  // short and tall frame
    CScrollBar m_TalkScroll;
    CButton m_Buttons[kEntrySlots + 1];  // 0 the close button, then the entries in order
    char m_Name[128] = {};
    char m_Title[128] = {};
    uint8_t m_bTallFrame = 0;

private:
    IInventorySellPanel* ServiceSellPanel() const;
    void CreateCloseButton();
    void OpenQuestWindow();
    int QuestResult(int32_t result);
    int ApplyServiceResult(int32_t result);
    void EndInteraction();

    std::unique_ptr<CRepairAllTip> m_pRepairTip;
    std::unique_ptr<CWindow> m_pService;
};
