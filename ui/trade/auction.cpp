/*
 * Drives the auction window: four tabs, three kinds of small owned window, a message box and the
 * lists behind them. SetTab discards the old page and builds the next. Update offers each tick to
 * the message box, then to a small window, then to the tabs and the page, and HandleAction turns
 * the resulting action code into a request or another window. Sales, bids and completed entries
 * live in the shared AuctionGameLists, while search results and the interest list belong to the
 * window. Requests sent through HandleAction call Block, which stops page input until
 * m_bRequestsAllowed is set again.
 */
#include "ui/trade/auction.h"

#include <thread>

#include "app/input/input.h"
#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "net/requests/auction_requests.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/event_params.h"
#include "state/handlers/items_slot_writes.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/auction_register.h"
#include "ui/trade/auction_tender.h"
#include "world/world_input.h"

namespace {

constexpr float kReadyDelay = 0.5f;
constexpr int32_t kMsgShortName = 10800;
constexpr size_t kMostSearchIds = 400;
constexpr size_t kSearchNameBytes = 32;  // 31 bytes and the terminator
constexpr int32_t kMsgConfirmBuyNow = 7110;
constexpr int32_t kMsgConfirmCancelSale = 7118;
constexpr int32_t kMsgConfirmClearInterest = 7129;
constexpr int32_t kConfirmBox = 1;
constexpr int32_t kInformationBox = 0;

// The tab images: name, x, y, with the language suffix for all but the first.
struct TabImage {
    const char* name;
    int32_t x;
    int32_t y;
};
constexpr TabImage kSearchImages[] = {{"Auction/objectsearch", 0, 0},
                                      {"Auction/text/MainTitle", 260, 1},
                                      {"Auction/text/objectsearch_01", 51, 60},
                                      {"Auction/text/objectsearch_02", 259, 60},
                                      {"Auction/text/objectsearch_03", 154, 95},
                                      {"Auction/text/interest_list_02", 219, 95},
                                      {"Auction/text/objectsearch_04", 400, 95},
                                      {"Auction/text/objectsearch_05", 470, 95},
                                      {"Auction/text/interest_list_05", 627, 95},
                                      {"Auction/text/completio_05", -9, 561}};
constexpr TabImage kProgressImages[] = {{"Auction/completio", 0, 0},
                                        {"Auction/text/MainTitle", 260, 1},
                                        {"Auction/text/progress_01", 131, 62},
                                        {"Auction/text/progress_02", 493, 62},
                                        {"Auction/text/progress_03", 20, 97},
                                        {"Auction/text/progress_03", 383, 97},
                                        {"Auction/text/progress_04", 139, 97},
                                        {"Auction/text/progress_04", 502, 97},
                                        {"Auction/text/interest_list_05", 284, 97},
                                        {"Auction/text/interest_list_05", 647, 97},
                                        {"Auction/text/completio_05", 230, 561}};
constexpr TabImage kCompletionImages[] = {{"Auction/completio", 0, 0},
                                          {"Auction/text/MainTitle", 260, 1},
                                          {"Auction/text/completio_01", 130, 62},
                                          {"Auction/text/completio_02", 493, 62},
                                          {"Auction/text/completio_03", 17, 98},
                                          {"Auction/text/completio_04", 379, 98},
                                          {"Auction/text/completio_05", 230, 561}};
constexpr TabImage kInterestImages[] = {{"Auction/interest_list", 0, 0},
                                        {"Auction/text/MainTitle", 260, 1},
                                        {"Auction/text/interest_list_01", 159, 95},
                                        {"Auction/text/interest_list_02", 219, 95},
                                        {"Auction/text/interest_list_03", 428, 95},
                                        {"Auction/text/interest_list_04", 492, 95},
                                        {"Auction/text/interest_list_05", 643, 95},
                                        {"Auction/text/completio_05", 226, 561}};

template <size_t N>
void AddImages(CSpriteList& sprites, const TabImage (&images)[N]) {
    for (size_t i = 0; i < N; ++i) {
        sprites.Add(images[i].name, images[i].x, images[i].y, i == 0 ? 0 : 1);
    }
}

// The tab buttons' texture: 128 x 32 cells down a 128 x 128 image (normal, hover, pressed,
// selected; disabled looks normal).
void TabRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.75f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
}

// Update calls this on each tick that gets past the small windows, so typing returns to the page
// once one of them has closed.
void GiveKeyboardToName() {
    g_bChatInputActive = 0;
    g_bTextInputActive = 1;
}

// Deletes an owned small window and resets the shared edit that it may have used.
template <class Window>
void CloseOwned(std::unique_ptr<Window>& window) {
    // An empty pointer is fine: HandleAction calls this before creating a window, and the edit is
    // then reset all the same.
    window.reset();
    g_Input.m_IMEEdit.Reset();
}

}  // namespace

CAuction::CAuction() {
    m_strName = "Auction";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Counts the delay in Ready from the creation of the window.
    m_fLastRequestTime = g_fAppTime;
}

CAuction::~CAuction() {
    m_Sprites.Clear();
    m_pSearch.reset();
    m_pProgress.reset();
    m_pCompletion.reset();
    m_pInterest.reset();
    // This is a raw pointer made with new, so unlike the pages and small windows it would not be
    // freed by itself.
    ModalMessageBox::Delete(m_pMessageBox);
    m_pRegister.reset();
    m_pTender.reset();
    m_pDetailed.reset();
    // The flag is global and would otherwise stay set after the window is gone.
    g_bTextInputActive = 0;
}

int CAuction::Build() {
    // The position comes first because the buttons below are created with m_nX and m_nY. On a
    // screen 768 high the window stands 20 pixels below the centre.
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2 + (g_nScreenHeight == 768 ? 20 : 0);
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, 720, 9);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    TabRects(rects);
    static constexpr int32_t kTabX[4] = {210, 342, 470, 598};
    for (int i = 0; i < 4; ++i) {
        m_Tabs[i].CreateFromUV(118, m_nX, m_nY, kTabX[i], 30, 30, GetMsg(12136 + i),
                               "Auction/Button/top_manual.tga", kButtonPushStates, rects);
    }
    // SetTab ignores the tab already in m_nTab, so that field must start with another value for
    // this call to build the page.
    SetTab(kTabSearch);
    m_bShown = 1;
    GiveKeyboardToName();
    // Asked for at opening, ahead of the progress tab that shows them. SetTab makes the same two
    // calls there, which send nothing while the lists count as loaded.
    LoadGameList(kAuctionSales, 0x1C04);
    LoadGameList(kAuctionBids, 0x1C05);
    return 1;
}

void CAuction::LoadGameList(int32_t list, uint16_t opcode) {
    AuctionGameLists& lists = GetAuctionGameLists();
    // The flag is set when the request goes out, not when the answer arrives. Changing tabs
    // meanwhile sends no second request, and PresentList already returns the list, empty as it may
    // be.
    if (!lists.IsLoaded(list)) {
        SendAuction_Plain(opcode);
        lists.SetLoaded(list);
    }
}

void CAuction::ClearLists() {
    // An open window may point at an entry of these lists until its next draw.
    if (CAuction* open = OpenAuctionWindow()) {
        open->m_pHovered = nullptr;
    }
    AuctionGameLists& lists = GetAuctionGameLists();
    // The flags go with the entries: a list emptied but still marked as loaded would not be asked
    // for again by LoadGameList.
    for (bool& loaded : lists.loaded) {
        loaded = false;
    }
    for (AuctionList& list : lists.lists) {
        list.clear();
    }
}

int CAuction::SetTab(int32_t tab) {
    // Clicking the tab already shown must not throw away its results or send its request again.
    if (tab == m_nTab || tab < kTabSearch || tab > kTabInterest) {
        return 0;
    }
    // The hovered entry may belong to a list cleared just below, so the pointer is dropped first.
    m_pHovered = nullptr;
    // The page pointers still tell which tab is being left, so these checks must come before the
    // resets.
    if (m_pSearch) {
        m_SearchResults.clear();
    }
    if (m_pInterest) {
        m_InterestList.clear();
    }
    m_pSearch.reset();
    m_pProgress.reset();
    m_pCompletion.reset();
    m_pInterest.reset();
    m_Sprites.Clear();
    const SCROLL_BAR_IMAGES bar = StripScrollBarImages("Common/scrollbar.tga");
    // Scroll bars of the tabs differ in place and height alone. The last length is the height less
    // two 13-pixel pieces: 364 gives 338.
    const auto vertical = [&](CScrollBar& scroll, float x, float y, float height) {
        scroll.CreateVertical(m_nX, m_nY, x, y, 13.0f, height, 13.0f, 13.0f, 0.0f, 13.0f, 13.0f,
                              height - 26.0f, bar, 4.0f, 4.0f, 1);
    };
    switch (tab) {
        case kTabSearch: {
            AddImages(m_Sprites, kSearchImages);
            m_pSearch = std::make_unique<AuctionSearchPage>();
            AuctionSearchPage& page = *m_pSearch;
            static constexpr int32_t kActionX[4] = {326, 426, 526, 626};
            for (int i = 0; i < 4; ++i) {
                page.actions[i].CreateDesign(28, kActionX[i], 563, 84, GetMsg(12046 + i), 1);
            }
            page.search.CreateDesign(22, 637, 66, 48, GetMsg(12000), 1);
            BUTTON_STATE_RECT rects[CButton::kStateCount];
            // The same array is refilled for each group of buttons, so each fill must stand
            // directly before the buttons that use it. Here one image serves both page buttons,
            // split at 0.5.
            sheet::ColumnRects(0.0f, 0.5f, rects);
            page.previous.CreateFromUV(23, m_nX, m_nY, 383, 503, 23, nullptr,
                                       "Common/button/nextprev.tga", kButtonPushStates, rects);
            sheet::ColumnRects(0.5f, 1.0f, rects);
            page.next.CreateFromUV(23, m_nX, m_nY, 475, 503, 23, nullptr,
                                   "Common/button/nextprev.tga", kButtonPushStates, rects);
            // Both stay disabled until SetSearchPage reports which neighbouring pages exist.
            page.previous.m_bEnabled = 0;
            page.next.m_bEnabled = 0;
            sheet::SideBySideRects(rects);
            page.checks[0].CreateFromUV(16, m_nX, m_nY, 35, 67, 16, nullptr, "chat/chat_check.tga",
                                        kButtonPush, rects);
            page.checks[1].CreateFromUV(16, m_nX, m_nY, 86, 67, 16, nullptr, "chat/chat_check.tga",
                                        kButtonPush, rects);
            sheet::ColumnRects(0.0f, 1.0f, rects);
            static constexpr int32_t kArrowX[3] = {193, 266, 440};
            for (int i = 0; i < 3; ++i) {
                page.arrows[i].CreateFromUV(20, m_nX, m_nY, kArrowX[i], 66, 20, nullptr,
                                            "common/button/downarrow.tga", kButtonPush, rects);
            }
            sheet::ColumnRects(0.0f, 1.0f, rects);
            for (int i = 0; i < 5; ++i) {
                page.categories[i].CreateFromUV(128, m_nX, m_nY, 18, 132 + 25 * i, 20,
                                                GetMsg(12131 + i), "Auction/Button/completion.tga",
                                                kButtonPush, rects);
            }
            vertical(page.scroll, 719.0f, 123.0f, 364.0f);
            // The wheel works over the result rows to the left of the bar, not just on the bar
            // itself.
            page.scroll.SetWheelArea(m_nX + 155, m_nY + 124, 557, 364, 120.0f, 0);
            CIMEEdit& edit = g_Input.m_IMEEdit;
            // The edit is shared with the small windows, so it is reset before this page's limits
            // go in.
            edit.Reset();
            edit.m_nMaxLength = 14;
            edit.m_nWidthLimit = 100;
            plat::Ime().StartTextInput(MainWindowHandle());
            break;
        }
        case kTabProgress:
        case kTabCompletion: {
            if (tab == kTabProgress) {
                AddImages(m_Sprites, kProgressImages);
            } else {
                AddImages(m_Sprites, kCompletionImages);
            }
            auto page = std::make_unique<AuctionListPage>();
            vertical(page->left, 356.0f, 124.0f, 421.0f);
            page->left.SetWheelArea(m_nX + 14, m_nY + 122, 345, 419, 120.0f, 0);
            vertical(page->right, 719.0f, 124.0f, 421.0f);
            page->right.SetWheelArea(m_nX + 373, m_nY + 122, 339, 419, 120.0f, 0);
            static constexpr int32_t kButtonX[4] = {21, 121, 534, 634};
            const int32_t firstCaption = tab == kTabProgress ? 12050 : 12038;
            // The completion captions run in sequence from 12038 to 12041. The progress ones jump
            // from 12051 back to 12047 and need a table.
            static constexpr int32_t kProgressCaptions[4] = {12050, 12051, 12047, 12048};
            for (int i = 0; i < 4; ++i) {
                const int32_t caption =
                    tab == kTabProgress ? kProgressCaptions[i] : firstCaption + i;
                page->buttons[i].CreateDesign(28, kButtonX[i], 561, 84, GetMsg(caption), 1);
            }
            // Both tabs use the same page type, so the pointer that receives the page is what
            // tells them apart later.
            if (tab == kTabProgress) {
                m_pProgress = std::move(page);
                LoadGameList(kAuctionSales, 0x1C04);
                LoadGameList(kAuctionBids, 0x1C05);
            } else {
                m_pCompletion = std::move(page);
                // Unlike sales and bids, the completed lists are not requested in Build but on the
                // first visit to this tab.
                LoadGameList(kAuctionCompletedItems, 0x1C06);
                LoadGameList(kAuctionCompletedMoney, 0x1C07);
            }
            break;
        }
        default: {
            AddImages(m_Sprites, kInterestImages);
            m_pInterest = std::make_unique<AuctionInterestPage>();
            vertical(m_pInterest->scroll, 719.0f, 123.0f, 429.0f);
            m_pInterest->scroll.SetWheelArea(m_nX + 155, m_nY + 124, 557, 429, 120.0f, 0);
            static constexpr int32_t kButtonX[4] = {21, 121, 534, 634};
            for (int i = 0; i < 4; ++i) {
                m_pInterest->buttons[i].CreateDesign(28, kButtonX[i], 561, 84, GetMsg(12042 + i),
                                                     1);
            }
            // The interest list has no loaded flag and is cleared on leaving the tab, so every
            // visit asks for it again. Block holds back page input while the answer is awaited.
            SendAuction_Plain(0x1C14);
            Stamp();
            Block();
            break;
        }
    }
    // The selection is a list number and an index from the tab just left. Kept, it would let an
    // action reach an entry that is no longer on screen.
    m_nSelectedList = -1;
    m_nSelectedIndex = -1;
    m_nTab = tab;
    for (int i = 0; i < 4; ++i) {
        m_Tabs[i].m_bSelected = i == tab ? 1 : 0;
    }
    return 1;
}

bool CAuction::Ready() const {
    // Both conditions must hold: after a stamp at 10.0 this stays false until 10.5, even if
    // requests are allowed again sooner.
    return m_bRequestsAllowed && g_fAppTime - m_fLastRequestTime >= kReadyDelay;
}

void CAuction::Block() {
    // While this is false, Update skips the tabs, the page and dragging; the message box, the
    // small windows and the close button still work.
    m_bRequestsAllowed = false;
}

void CAuction::Stamp() {
    m_fLastRequestTime = g_fAppTime;
}

// Returns 1 for the close button, 2 to 5 for a click on a tab, 24 for a drag and 0 otherwise.
// Actions are handled inside and also give 0.
int CAuction::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // While a box is open it takes the whole tick, and everything beneath it waits.
    if (m_pMessageBox != nullptr) {
        const int answer = m_pMessageBox->Update();
        if (answer == 0) {
            return 0;
        }
        // An information box, or any other answer to a confirm box, just closes the box. The type
        // is read before the box is deleted.
        if (m_pMessageBox->m_nType == kConfirmBox && answer == 1) {
            CarryOutPending();
        }
        ModalMessageBox::Delete(m_pMessageBox);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    if (m_pDetailed) {
        const int32_t code = m_pDetailed->Update();
        if (code == 0) {
            return 0;
        }
        // The lists can change while the window is open and HandleAction works on the selection,
        // so the code is passed on only if the selection is still the entry shown. The comparison
        // must precede CloseOwned, which destroys m_Entry.
        const AUCTION_DATA* selected = GetSelectedEntry();
        const bool same =
            selected != nullptr && selected->marketId == m_pDetailed->m_Entry.marketId;
        CloseOwned(m_pDetailed);
        if (same) {
            HandleAction(code);
        }
        return 0;
    }
    if (m_pTender) {
        const int32_t code = m_pTender->Update();
        if (code == 0) {
            return 0;
        }
        // Here 11 means a confirmed bid, while in HandleAction it opens this very window, so it
        // must not be passed on. If the selection has changed meanwhile, the bid is dropped and
        // the window closes all the same.
        if (code == 11) {
            const AUCTION_DATA* selected = GetSelectedEntry();
            if (selected != nullptr && selected->marketId == m_pTender->m_Entry.marketId) {
                SendAuction_Bid(m_pTender->m_Entry.marketId, m_pTender->m_nAmount);
                Block();
            }
            CloseOwned(m_pTender);
        } else {
            CloseOwned(m_pTender);
            HandleAction(code);
        }
        return 0;
    }
    if (m_pRegister) {
        const int32_t code = m_pRegister->Update();
        if (code == 0) {
            return 0;
        }
        // As with 11 above, 14 confirms here but would open a new register window in HandleAction.
        // The reference r is valid until CloseOwned below.
        if (code == 14) {
            const CAuctionRegister& r = *m_pRegister;
            SendAuction_Register(r.m_Bag, r.m_Slot, r.m_Count,
                                 static_cast<uint8_t>(r.m_nDurationIndex), r.m_nStartingPrice,
                                 r.m_nBuyNowPrice);
            Block();
        }
        CloseOwned(m_pRegister);
        return 0;
    }
    // Tested before the request flag, so the window can be closed while an answer is still
    // awaited.
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    GiveKeyboardToName();
    // Stops a second request from the page, and a change of tab, while one is under way.
    if (!m_bRequestsAllowed) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (m_Tabs[i].Update(m_nX, m_nY) != 0) {
            // The tab's code is returned even if that tab is already shown and SetTab does
            // nothing.
            SetTab(i);
            return i + 2;
        }
    }
    int32_t code = 0;
    switch (m_nTab) {
        case kTabSearch:
            code = SearchInput();
            break;
        case kTabProgress:
            code = ProgressInput();
            break;
        case kTabCompletion:
            code = CompletionInput();
            break;
        case kTabInterest:
            code = InterestInput();
            break;
        default:
            break;
    }
    if (code != 0) {
        HandleAction(code);
        return 0;
    }
    // Dragging comes last, so it gets a tick that no button, tab or page has used.
    return ProcessDrag() != 0 ? 24 : 0;
}

void CAuction::OnNotice(SLOT_NOTICE notice) {
    // Notices go to the register window alone; one with 255 in either value is dropped, as is any
    // that arrives while that window is closed.
    if (notice.kind == CNpcDialogue::kNoticeForward && notice.value1 != 255 &&
        notice.value2 != 255 && m_pRegister) {
        m_pRegister->OnNotice(notice);
    }
}

void CAuction::Confirm(int32_t pendingAction, int32_t message) {
    // Keeps the action code for CarryOutPending. For actions 12 and 15 the caller must also have
    // set m_nPendingMarketId, and text parameters must be filled beforehand because the message is
    // fetched here.
    m_nPendingAction = pendingAction;
    ModalMessageBox::Delete(m_pMessageBox);
    m_pMessageBox = new ModalMessageBox(kConfirmBox, 255, GetMsg(message), 0);
}

void CAuction::CarryOutPending() {
    const AUCTION_DATA* selected = GetSelectedEntry();
    // The selection is an index, so it can come to mean another entry while the box is open. If
    // index 2 held market id 700 and an earlier entry is removed, index 2 now holds a different
    // id, the comparison fails and nothing is sent.
    const bool same = selected != nullptr && selected->marketId == m_nPendingMarketId;
    switch (m_nPendingAction) {
        case 12:
            if (same) {
                SendAuction_Entry(0x1C0A, m_nPendingMarketId);
                Block();
            }
            break;
        case 15:
            if (same) {
                SendAuction_Entry(0x1C09, m_nPendingMarketId);
                Block();
            }
            break;
        // Clearing the interest list concerns no single entry, so the selection is not checked.
        case 22:
            SendAuction_Plain(0x1C17);
            Block();
            break;
        default:
            break;
    }
}

void CAuction::ShowMessage(int32_t message) {
    ModalMessageBox::Delete(m_pMessageBox);
    // This box may replace an open confirm box, whose action is dropped with it.
    m_nPendingAction = 0;
    m_pMessageBox = new ModalMessageBox(kInformationBox, 255, GetMsg(message), 0);
    PlayItemErrorSound();
}

void CAuction::SendSearch() {
    AuctionSearchPage& page = *m_pSearch;
    size_t length = 0;
    // Stops at the end of the array too, so a name that fills it needs no terminator.
    while (length < AuctionSearchPage::kNameLength && page.name[length] != 0) {
        ++length;
    }
    // One to three characters are refused with a chat line. An empty name passes and means a
    // search without a name, and four or more are searched for.
    if (length >= 1 && length <= 3) {
        AddSystemChatLine(kMsgShortName, 25, 33);
        return;
    }
    AUCTION_SEARCH_FORM form;
    // Both boxes ticked or both clear give 0, the first alone gives 1 and the second alone gives
    // 2.
    form.filter = page.checked[0] == page.checked[1] ? 0 : (page.checked[0] ? 1 : 2);
    // Each row stands for ten levels, so row 3 sends 30. Row 0 of the highest level sends 255, the
    // largest value of the byte, which leaves the top open.
    form.lowestLevel = static_cast<uint8_t>(page.lowestRow * 10);
    form.highestLevel = page.highestRow == 0 ? 255 : static_cast<uint8_t>(page.highestRow * 10);
    if (page.subCategory >= 0 && page.openCategory >= 0) {
        // First code of each category, to which the subcategory is added: category 1 with
        // subcategory 2 gives 11 + 2 = 13. Without both choices the form keeps its default
        // category.
        static constexpr int32_t kFirstCode[5] = {1, 11, 19, 22, 24};
        form.category = static_cast<uint8_t>(kFirstCode[page.openCategory] + page.subCategory);
    }
    // Rows 0 to 5 are sent as they are, row 6 as 7 and row 7 as 255.
    form.grade = page.gradeRow == 6 ? 7 : (page.gradeRow == 7 ? 255 : page.gradeRow);
    // Tells a search without a name from one whose name matched no item; itemIds is empty in both
    // cases.
    form.nameEmpty = length == 0 ? 1 : 0;
    if (length > 0) {
        // At most 31 bytes of the name count (a longer one is cut, never dropped).
        char name[AuctionSearchPage::kNameLength * 2 + 1] = {};
        // Item names are compared as ANSI bytes, so the typed name is converted first. The buffer
        // allows two bytes for each character.
        WideToAnsi(name, sizeof name, page.name);
        name[kSearchNameBytes - 1] = '\0';
        const std::string_view wanted(name);
        for (const auto& [type, row] : g_GameData.m_DataFile.Items()) {
            for (const auto& [typeId, info] : row) {
                // This leaves the inner loop alone, but the size stays at 400, so each remaining
                // row ends at its first item.
                if (form.itemIds.size() >= kMostSearchIds) {
                    break;
                }
                // Matches the bytes anywhere in the name and minds upper and lower case: "word"
                // finds "Long sword" but "Word" does not.
                if (info.name != nullptr &&
                    std::string_view(info.name).find(wanted) != std::string_view::npos) {
                    // The type goes into the high byte and the type id into the low one: type 3
                    // with id 18 gives 0x0312.
                    form.itemIds.push_back(
                        static_cast<uint16_t>(((type & 0xFF) << 8) | (typeId & 0xFF)));
                }
            }
        }
    }
    SendAuction_Search(form);
    Stamp();
    Block();
}

void CAuction::HandleAction(int32_t code) {
    // May be null, in which case the actions that need an entry do nothing. Requests that fetch a
    // list (6 to 9 and 20) also call Stamp and so restart the delay in Ready; those about an entry
    // just call Block.
    const AUCTION_DATA* selected = GetSelectedEntry();
    switch (code) {
        case 6:
            if (m_pSearch) {
                SendSearch();
            }
            break;
        case 7:
            m_nPendingAction = 7;
            SendAuction_Page(1);
            Stamp();
            Block();
            break;
        case 8:
            m_nPendingAction = 0;
            SendAuction_Page(2);
            Stamp();
            Block();
            break;
        case 9:
            if (selected != nullptr) {
                SendAuction_SameItem(selected->item.type, selected->item.typeId);
                Stamp();
                Block();
            }
            break;
        case 10:
            if (selected != nullptr) {
                CloseOwned(m_pDetailed);
                m_pDetailed = std::make_unique<CAuctionDetailed>(*selected, m_nSelectedList);
                PlayInterfaceSound(kSoundIdWindow);
            }
            break;
        case 11:
            if (selected != nullptr) {
                CloseOwned(m_pTender);
                m_pTender = std::make_unique<CAuctionTender>(*selected);
                PlayInterfaceSound(kSoundIdWindow);
            }
            break;
        case 12:
            if (selected != nullptr) {
                const ITEM_INFO* info =
                    g_GameData.m_DataFile.GetItemInfo(selected->item.type, selected->item.typeId);
                // Without item data there is no name to put into the question, so nothing is asked
                // and nothing is bought.
                if (info != nullptr) {
                    social::SetTextParamI(info->name);
                    social::SetMoneyParamB(selected->buyNowPrice);
                    // Remembered so that CarryOutPending can check that the selection is still the
                    // entry the question was about.
                    m_nPendingMarketId = selected->marketId;
                    Confirm(12, kMsgConfirmBuyNow);
                    PlayInterfaceSound(kSoundIdWindow);
                }
            }
            break;
        case 13:
            if (selected != nullptr) {
                SendAuction_Entry(0x1C15, selected->marketId);
                Block();
            }
            break;
        case 14:
            // Registering starts from the player's own item, so no selection is needed.
            CloseOwned(m_pRegister);
            m_pRegister = std::make_unique<CAuctionRegister>();
            PlayInterfaceSound(kSoundIdWindow);
            break;
        case 15:
            if (selected != nullptr) {
                m_nPendingMarketId = selected->marketId;
                Confirm(15, kMsgConfirmCancelSale);
                PlayInterfaceSound(kSoundIdWindow);
            }
            break;
        case 16:
            // The leading :: picks the free function that takes an entry. The member of the same
            // name takes no argument and would hide it.
            if (selected != nullptr && ::CheckInventoryRoom(*selected)) {
                m_nPendingAction = 0;
                SendAuction_Entry(0x1C0C, selected->marketId);
                Block();
            }
            break;
        case 17: {
            // Works from the front of the list, one entry for each request, and ignores the
            // selection. m_nPendingAction stays at 17, where a single take sets 0, so the two can
            // be told apart after the request has gone.
            AuctionList* items = PresentList(kAuctionCompletedItems);
            if (items != nullptr && !items->empty() && ::CheckInventoryRoom(*items->front())) {
                m_nPendingAction = 17;
                SendAuction_Entry(0x1C0C, items->front()->marketId);
                Block();
            }
            break;
        }
        case 18:
            if (selected != nullptr) {
                m_nPendingAction = 0;
                SendAuction_Entry(0x1C0D, selected->marketId);
                Block();
            }
            break;
        case 19: {
            // The same front-of-list step for money, without the check for inventory room.
            AuctionList* money = PresentList(kAuctionCompletedMoney);
            if (money != nullptr && !money->empty()) {
                m_nPendingAction = 19;
                SendAuction_Entry(0x1C0D, money->front()->marketId);
                Block();
            }
            break;
        }
        case 20:
            SendAuction_Plain(0x1C14);
            Stamp();
            Block();
            break;
        case 21:
            if (selected != nullptr) {
                SendAuction_Entry(0x1C16, selected->marketId);
                Block();
            }
            break;
        case 22:
            // An empty list raises no question. No market id is stored, because CarryOutPending
            // does not compare one for 22.
            if (!m_InterestList.empty()) {
                Confirm(22, kMsgConfirmClearInterest);
                PlayInterfaceSound(kSoundIdWindow);
            }
            break;
        default:
            break;
    }
}

AuctionList* CAuction::PresentList(int32_t list) {
    switch (list) {
        case kAuctionSearch:
            return &m_SearchResults;
        case kAuctionInterest:
            return &m_InterestList;
        default: {
            AuctionGameLists& lists = GetAuctionGameLists();
            // Null means that the shared list has not been requested yet, so callers must test the
            // result even before looking for entries.
            return lists.IsLoaded(list) ? lists.Find(list) : nullptr;
        }
    }
}

AUCTION_DATA* CAuction::GetSelectedEntry() {
    if (m_nSelectedList < 0 || m_nSelectedIndex < 0) {
        return nullptr;
    }
    AuctionList* list = PresentList(m_nSelectedList);
    // The index may have outlived its entry: index 4 in a list shrunk to 4 entries is past the end
    // and counts as no selection.
    if (list == nullptr || static_cast<size_t>(m_nSelectedIndex) >= list->size()) {
        return nullptr;
    }
    // The list keeps ownership, so the pointer must not be held across a removal or a clearing.
    return (*list)[static_cast<size_t>(m_nSelectedIndex)].get();
}

AUCTION_DATA* CAuction::FindEntry(int32_t list, uint32_t marketId) {
    AuctionList* entries = PresentList(list);
    return entries != nullptr ? FindAuctionEntry(*entries, marketId) : nullptr;
}

void CAuction::ClearSelections() {
    m_nSelectedList = -1;
    m_nSelectedIndex = -1;
}

void CAuction::SetSearchPage(bool previous, bool next) {
    // A new page of results starts at the top. Whichever of the two pages exists is adjusted; on
    // the other tabs the call does nothing.
    if (m_pSearch) {
        m_pSearch->scroll.m_fPosition = 0.0f;
        m_pSearch->previous.m_bEnabled = previous ? 1 : 0;
        m_pSearch->next.m_bEnabled = next ? 1 : 0;
    }
    if (m_pInterest) {
        m_pInterest->scroll.m_fPosition = 0.0f;
    }
}

bool CAuction::IsLoaded(int list) const {
    return GetAuctionGameLists().IsLoaded(list);
}

void CAuction::ClearList(int list) {
    if (AuctionList* entries = PresentList(list)) {
        // Dropped whichever list it came from, since a pointer into the cleared list would dangle.
        // The loaded flag is left alone, so unlike after ClearLists the list counts as loaded and
        // empty.
        m_pHovered = nullptr;
        entries->clear();
    }
    if (list == kAuctionInterest && m_pInterest) {
        m_pInterest->scroll.m_fPosition = 0.0f;
    }
}

void CAuction::AddEntry(int list, const uint8_t* record, uint32_t length) {
    // The game's lists take what they are given; their callers look at the loaded flag.
    AuctionList* entries = list == kAuctionSearch || list == kAuctionInterest
                               ? PresentList(list)
                               : GetAuctionGameLists().Find(list);
    if (entries != nullptr) {
        // Each entry is a heap object of its own, so pointers to other entries stay good when the
        // list grows.
        entries->push_back(std::make_unique<AUCTION_DATA>(ReadAuctionRecord(list, record, length)));
    }
}

bool CAuction::RemoveEntry(int list, uint32_t marketId) {
    AuctionList* entries = PresentList(list);
    if (entries == nullptr) {
        return false;
    }
    // Compared before the removal, since reading the hovered entry afterwards would touch freed
    // memory. The selected index is not adjusted here and may then name a neighbour, which is why
    // pending actions compare market ids.
    if (m_pHovered != nullptr && m_pHovered->marketId == marketId) {
        m_pHovered = nullptr;
    }
    return RemoveAuctionEntry(*entries, marketId);
}

void CAuction::SetPrice(int list, uint32_t marketId, uint32_t price) {
    // An unknown id, or a list not yet loaded, leaves everything unchanged.
    if (AUCTION_DATA* entry = FindEntry(list, marketId)) {
        entry->price = price;
    }
}

void CAuction::TakeRecordPrice(int list, uint32_t marketId, const uint8_t* record,
                               uint32_t length) {
    // The record is read in the search layout whichever list is to be updated, and nothing but its
    // price is used.
    SetPrice(list, marketId, ReadAuctionRecord(kAuctionSearch, record, length).price);
}

bool CAuction::FirstEntry(int list, uint32_t& marketId) {
    // marketId is written only when true is returned.
    AuctionList* entries = PresentList(list);
    if (entries == nullptr || entries->empty()) {
        return false;
    }
    marketId = entries->front()->marketId;
    return true;
}

bool CAuction::CheckInventoryRoom() {
    AuctionList* items = PresentList(kAuctionCompletedItems);
    // False also when the completed items are not loaded or there are none, so false does not by
    // itself mean a full inventory.
    return items != nullptr && !items->empty() && ::CheckInventoryRoom(*items->front());
}

CAuction* OpenAuctionWindow() {
    CNpcDialogue* dialogue = CNpcDialogue::Current();
    // The service type is tested before the cast. The cast gives null as well if the dialogue has
    // no service window or one of another class, so callers must test the result.
    return dialogue != nullptr && dialogue->m_nServiceType == kServiceAuction
               ? dynamic_cast<CAuction*>(dialogue->ServiceWindow())
               : nullptr;
}
