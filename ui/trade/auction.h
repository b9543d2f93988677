#pragma once
// CAuction: the auction house, the NPC dialogue's service 5. Four tabs: object search, progress
// (own items on sale and own bids), completion (items and money to collect) and the interest
// list. The window sends the auction requests itself; their answers come back through the
// auction handlers (state/handlers/auction.cpp), which reach the window as an IAuctionWindow.
// While a request is on its way the window takes no input but its close button and the small
// windows it owns (bid, register, detail) until the answer gives it back.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "state/handlers/event_hooks.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_detailed_view.h"
#include "ui/trade/auction_data.h"

class ModalMessageBox;
class CAuctionTender;
class CAuctionRegister;
class CAuctionDetailed;

// The search tab's controls and form.
struct AuctionSearchPage {
    static constexpr int32_t kNameLength = 64;
    CButton actions[4];  // bid, buy now, watch, same item
    CButton search;
    CButton previous;
    CButton next;
    CButton checks[2];
    bool checked[2] = {true, true};
    CButton arrows[3];  // lowest level, highest level, grade
    int32_t openDropDown = -1;
    int32_t lowestRow = 0;
    int32_t highestRow = 0;
    int32_t gradeRow = 7;
    CButton categories[5];
    int32_t openCategory = -1;
    int32_t subCategory = -1;
    CScrollBar scroll;
    char16_t name[kNameLength + 1] = {};
};

// The progress and completion tabs: two lists side by side.
struct AuctionListPage {
    CScrollBar left;
    CScrollBar right;
    CButton buttons[4];  // at x 21, 121, 534, 634
};

struct AuctionInterestPage {
    CScrollBar scroll;
    CButton buttons[4];  // refresh, details, remove, clear
};

class CAuction : public CWindow, public IAuctionWindow, public IHoveredAuctionItem {
public:
    static constexpr int32_t kWidth = 740;
    static constexpr int32_t kHeight = 600;
    enum Tab : int32_t { kTabSearch = 0, kTabProgress = 1, kTabCompletion = 2, kTabInterest = 3 };

    CAuction();
    ~CAuction() override;

    // Opens the window on the search tab and asks for the own lists not yet loaded; 1.
    int Build();
    // 1 close, tab + 2 a tab button, 24 while dragged, else 0.
    int Update() override;
    void Draw() override;
    // Kind 2 (bag, slot): an inventory item for the register window, when it is open.
    void OnNotice(SLOT_NOTICE notice) override;
    // 0 when the tab is already shown, else 1.
    int SetTab(int32_t tab);
    void HandleAction(int32_t code);

    // The selected entry while its list is present and the index inside it; else null.
    AUCTION_DATA* GetSelectedEntry();
    // A present list (0 and 5 always, 1..4 while loaded); null otherwise.
    AuctionList* PresentList(int32_t list);
    AUCTION_DATA* FindEntry(int32_t list, uint32_t marketId);
    // Leaving the world: the game's four lists emptied and their flags cleared.
    static void ClearLists();

    // What the auction handlers see.
    int32_t& RequestState() override { return m_nPendingAction; }
    void SetReady(bool ready) override { m_bRequestsAllowed = ready; }
    void ClearSelections() override;
    bool HasSearchView() const override { return m_pSearch != nullptr; }
    void SetSearchPage(bool previous, bool next) override;
    bool HasInterestView() const override { return m_pInterest != nullptr; }
    bool IsLoaded(int list) const override;
    void ClearList(int list) override;
    void AddEntry(int list, const uint8_t* record, uint32_t length) override;
    bool RemoveEntry(int list, uint32_t marketId) override;
    void SetPrice(int list, uint32_t marketId, uint32_t price) override;
    void TakeRecordPrice(int list, uint32_t marketId, const uint8_t* record,
                         uint32_t length) override;
    bool FirstEntry(int list, uint32_t& marketId) override;
    bool CheckInventoryRoom() override;
    void ShowMessage(int32_t message) override;

    const ITEM_DATA* HoveredAuctionItem() const override {
        return m_pHovered != nullptr ? &m_pHovered->item : nullptr;
    }

    CSpriteList m_Sprites;
    CButton m_Close;
    CButton m_Tabs[4];
    int32_t m_nTab = -1;
    std::unique_ptr<AuctionSearchPage> m_pSearch;
    std::unique_ptr<AuctionListPage> m_pProgress;
    std::unique_ptr<AuctionListPage> m_pCompletion;
    std::unique_ptr<AuctionInterestPage> m_pInterest;
    ModalMessageBox* m_pMessageBox = nullptr;
    int32_t m_nPendingAction = 0;
    uint32_t m_nPendingMarketId = 0;
    CToolTip m_ToolTip;
    std::unique_ptr<CAuctionRegister> m_pRegister;
    std::unique_ptr<CAuctionTender> m_pTender;
    std::unique_ptr<CAuctionDetailed> m_pDetailed;
    const AUCTION_DATA* m_pHovered = nullptr;
    AuctionList m_SearchResults;
    AuctionList m_InterestList;
    int32_t m_nSelectedList = -1;
    int32_t m_nSelectedIndex = -1;
    bool m_bRequestsAllowed = true;
    float m_fLastRequestTime = 0.0f;
    float m_fLastClickTime = 0.0f;

private:
    bool Ready() const;
    void Block();
    void Stamp();
    // Replaces any open box by a confirmation box (OK and Cancel) with the message.
    void Confirm(int32_t pendingAction, int32_t message);
    void CarryOutPending();
    void SendSearch();
    // Asks for a game list unless it is loaded, and marks it loaded.
    static void LoadGameList(int32_t list, uint16_t opcode);

    int32_t SearchInput();
    int32_t ProgressInput();
    int32_t CompletionInput();
    int32_t InterestInput();
    // A left press over one of `rows` rows of a list: selects it, or gives 10 on a double click.
    int32_t ClickRows(int32_t list, float first, int32_t rows, int32_t x, int32_t width, int32_t y,
                      int32_t step, int32_t height);
    void LayOutCategories();
    bool SearchDropDownInput(bool press);

    void DrawSearchPage();
    void DrawProgressPage();
    void DrawCompletionPage();
    void DrawInterestPage();
    void DrawSearchForm();
    // One listing row (search and interest pages) at row y.
    void DrawListingRow(const AUCTION_DATA& entry, int32_t y, bool marks, int32_t timeX);
    // A progress row of the left (0) or right (363 pixels on) column.
    void DrawProgressRow(const AUCTION_DATA& entry, int32_t y, int32_t dx);
    // The entry's icon at (x, y), which makes it the hovered entry under the mouse.
    void DrawEntryIcon(const AUCTION_DATA& entry, int32_t x, int32_t y, bool detailKey);
    void DrawSelectionBox(int32_t list, int32_t index, int32_t x, int32_t y, int32_t width);
};

// The auction window of the NPC dialogue while it hosts service 5; null otherwise.
CAuction* OpenAuctionWindow();
