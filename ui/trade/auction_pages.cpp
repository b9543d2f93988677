// The input of the auction window's four pages: each gives an action code for
// CAuction::HandleAction (23 only says that a scroll bar took the input), or 0.

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/program/program_state.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/auction.h"
#include "ui/trade/storage_window.h"

namespace {

// Longest gap between two presses of a double click, in the unit of g_fAppTime.
constexpr float kDoubleClickTime = 0.4f;
constexpr int32_t kScrollTaken = 23;
constexpr int32_t kRowStep = 51;
// Rows of the five categories.
constexpr int32_t kCategoryRows[5] = {10, 8, 3, 2, 3};
// These offsets and the row counts above repeat the drawing code's tables; the areas tested here
// must stay where the lists are drawn.
constexpr int32_t kArrowX[3] = {193, 266, 440};
constexpr int32_t kArrowY = 66;

bool Clicked(CButton& button, int32_t x, int32_t y) {
    return button.Update(x, y) != 0;
}

// The left edge of a drop-down's area: 20 pixels left of its arrow, the grade's 100.
int32_t DropDownLeft(int32_t arrow) {
    return kArrowX[arrow] - (arrow == 2 ? 100 : 20);
}

}  // namespace

// Handles a press on a list's rows: the first press selects an entry, a second one on the same
// entry within the time limit returns 10. Anything else returns 0, including a press that changed
// the selection. `x` and `y` are window offsets of the first row.
int32_t CAuction::ClickRows(int32_t list, float first, int32_t rows, int32_t x, int32_t width,
                            int32_t y, int32_t step, int32_t height) {
    if (!FreshLeftPress()) {
        return 0;
    }
    AuctionList* entries = PresentList(list);
    if (entries == nullptr) {
        return 0;
    }
    // The same rounding as in the drawing, so row k on screen and row k here mean the same entry.
    const int32_t top = first > 0.0f ? static_cast<int32_t>(first) : 0;
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t rowY = m_nY + y + step * k;
        // Where `height` is larger than `step`, neighbouring rows overlap and the upper one wins
        // because the loop stops at the first hit. With y = 131, step 51 and height 60, row 0
        // covers 131 to 191, so a press at 185 goes to row 0 although row 1 starts at 182.
        if (!MouseInBox(m_nX + x, rowY, m_nX + x + width, rowY + height)) {
            continue;
        }
        const int32_t index = top + k;
        // A press on an empty row below the last entry leaves the selection as it was.
        if (static_cast<size_t>(index) >= entries->size()) {
            return 0;
        }
        if (m_nSelectedList == list && m_nSelectedIndex == index &&
            g_fAppTime - m_fLastClickTime < kDoubleClickTime) {
            // Resetting the time keeps a quick third press from counting as another double click.
            m_fLastClickTime = 0.0f;
            return 10;
        }
        m_fLastClickTime = g_fAppTime;
        m_nSelectedList = list;
        m_nSelectedIndex = index;
        return 0;
    }
    return 0;
}

// Places the category buttons 25 pixels apart and pushes those below the open one down by 352 -
// 132 = 220 pixels, room for ten rows of 22. With category 1 open, button 3 moves from 207 to 427.
// It must run after each change of openCategory, since drawing and input both read these offsets.
void CAuction::LayOutCategories() {
    AuctionSearchPage& page = *m_pSearch;
    for (int i = 0; i < 5; ++i) {
        const bool below = page.openCategory >= 0 && i > page.openCategory;
        page.categories[i].m_nYOffset = (below ? 352 : 132) + 25 * i;
    }
}

// Steps 6.2 and 7 of the search page: the drop-down lists. True when they took the frame.
bool CAuction::SearchDropDownInput(bool press) {
    // A press on another arrow's area opens that list or switches to it; a press anywhere else
    // closes the open one and ends the frame. Without a press, an open list keeps following the
    // mouse.
    AuctionSearchPage& page = *m_pSearch;
    const int32_t mx = MouseX() - m_nX, my = MouseY() - m_nY;
    if (press) {
        int32_t hit = -1;
        for (int i = 0; i < 3; ++i) {
            if (mx >= DropDownLeft(i) && mx <= kArrowX[i] + 20 && my >= kArrowY &&
                my <= kArrowY + 20) {
                hit = i;
                break;
            }
        }
        if (hit >= 0 && hit != page.openDropDown) {
            page.openDropDown = hit;
        } else if (page.openDropDown >= 0) {
            page.openDropDown = -1;
            return true;
        }
    }
    if (page.openDropDown < 0) {
        return false;
    }
    const int32_t arrow = page.openDropDown;
    const bool grade = arrow == 2;
    const int32_t left = kArrowX[arrow] - (grade ? 120 : 20);
    const int32_t bottom = kArrowY + (grade ? 140 : 155);
    const int32_t rows = grade ? 8 : 9;
    // The row under the mouse is selected without a press, so the closing press has nothing left
    // to choose. Row 0 covers 91 to 106 and row 1 covers 106 to 121; the shared edge goes to the
    // upper row because of the break.
    if (mx >= left && mx <= kArrowX[arrow] + 20 && my >= kArrowY + 20 && my <= bottom) {
        for (int32_t i = 0; i < rows; ++i) {
            if (my >= kArrowY + 25 + 15 * i && my <= kArrowY + 40 + 15 * i) {
                int32_t& selection =
                    arrow == 0 ? page.lowestRow : (arrow == 1 ? page.highestRow : page.gradeRow);
                selection = i;
                break;
            }
        }
    }
    // An open list takes the frame even when the mouse is outside it, so the results beneath get
    // neither scrolling nor clicks.
    return true;
}

// The order of the tests is the order of priority: each control that answers returns at once, and
// those after it aren't updated in that frame. The results come last, behind the open lists and
// the scroll bar.
int32_t CAuction::SearchInput() {
    AuctionSearchPage& page = *m_pSearch;
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.m_nMaxLength = 14;
    // 100 is also the width to which DrawSearchForm clips the name.
    edit.m_nWidthLimit = 100;
    // Ready() gates the search button, the Enter key, both page buttons and the choice of a
    // subcategory. Opening a category or a drop-down list works without it.
    const bool ready = Ready();
    if (ready) {
        page.search.m_bEnabled = 1;
        if (Clicked(page.search, m_nX, m_nY) || IsKeyReleased(g_Input.m_pKeyboard, kKeyEnter)) {
            return 6;
        }
        if (Clicked(page.previous, m_nX, m_nY)) {
            return 7;
        }
        if (Clicked(page.next, m_nX, m_nY)) {
            return 8;
        }
    } else {
        page.search.m_bEnabled = 0;
    }
    const bool selected = GetSelectedEntry() != nullptr;
    // Codes in button order. Without a selected entry the buttons are disabled and not updated, so
    // no code can come from them.
    static constexpr int32_t kActionCodes[4] = {11, 12, 13, 9};
    for (int i = 0; i < 4; ++i) {
        page.actions[i].m_bEnabled = selected ? 1 : 0;
        if (selected && Clicked(page.actions[i], m_nX, m_nY)) {
            return kActionCodes[i];
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (Clicked(page.checks[i], m_nX, m_nY)) {
            page.checked[i] = !page.checked[i];
        }
        page.checks[i].m_bSelected = page.checked[i] ? 1 : 0;
    }
    for (CButton& arrow : page.arrows) {
        // Updated for the button's own state; the result is dropped because SearchDropDownInput
        // tests the press against its own areas.
        arrow.Update(m_nX, m_nY);
    }
    for (int k = 0; k < 5; ++k) {
        if (Clicked(page.categories[k], m_nX, m_nY)) {
            // Clicking the open category closes it. The subcategory is a row within its category,
            // so it is reset to -1 on each change.
            page.openCategory = page.openCategory == k ? -1 : k;
            page.subCategory = -1;
            LayOutCategories();
            return 0;
        }
    }
    const bool press = FreshLeftPress();
    if (press && page.openCategory >= 0 && ready) {
        const CButton& button = page.categories[page.openCategory];
        const int32_t bx = m_nX + button.m_nXOffset, by = m_nY + button.m_nYOffset;
        for (int32_t i = 0; i < kCategoryRows[page.openCategory]; ++i) {
            // Row i starts 30 + 22 * i below the button's top, so row 2 covers 74 to 96.
            const int32_t top = by + 30 + 22 * i;
            if (MouseInBox(bx, top, bx + 130, top + 22)) {
                page.subCategory = i;
                return 0;
            }
        }
    }
    if (SearchDropDownInput(press)) {
        return 0;
    }
    // The range is set before the update so that the bar works with the present number of results;
    // 7 is the number of visible rows.
    page.scroll.SetRange(7.0f, static_cast<float>(m_SearchResults.size()));
    if (page.scroll.Update(m_nX, m_nY) != 0) {
        return kScrollTaken;
    }
    return ClickRows(kAuctionSearch, page.scroll.m_fPosition, 7, 155, 557, 124, kRowStep, 51);
}

int32_t CAuction::ProgressInput() {
    AuctionListPage& page = *m_pProgress;
    const AUCTION_DATA* selected = GetSelectedEntry();
    const bool sale = selected != nullptr && m_nSelectedList == kAuctionSales;
    const bool bid = selected != nullptr && m_nSelectedList == kAuctionBids;
    // Button 0 is always available. Button 1 needs a selected sale, buttons 2 and 3 a selected
    // bid; there is one selection for the window, so sale and bid can't both be true.
    page.buttons[0].m_bEnabled = 1;
    page.buttons[1].m_bEnabled = sale ? 1 : 0;
    page.buttons[2].m_bEnabled = bid ? 1 : 0;
    page.buttons[3].m_bEnabled = bid ? 1 : 0;
    static constexpr int32_t kCodes[4] = {14, 15, 12, 13};
    for (int i = 0; i < 4; ++i) {
        if (page.buttons[i].m_bEnabled != 0 && Clicked(page.buttons[i], m_nX, m_nY)) {
            return kCodes[i];
        }
    }
    AuctionList* sales = PresentList(kAuctionSales);
    AuctionList* bids = PresentList(kAuctionBids);
    page.left.SetRange(8.0f, sales != nullptr ? static_cast<float>(sales->size()) : 0.0f);
    page.right.SetRange(8.0f, bids != nullptr ? static_cast<float>(bids->size()) : 0.0f);
    // When the left bar takes the input, the right one isn't updated in that frame.
    if (page.left.Update(m_nX, m_nY) != 0 || page.right.Update(m_nX, m_nY) != 0) {
        return kScrollTaken;
    }
    // A press that just selects a sale also returns 0, so the bids are tested with the same press.
    // That can't select twice: the columns cover 14 to 359 and 373 to 712.
    if (const int32_t code =
            ClickRows(kAuctionSales, page.left.m_fPosition, 8, 14, 345, 131, kRowStep, 60)) {
        return code;
    }
    return ClickRows(kAuctionBids, page.right.m_fPosition, 8, 373, 339, 131, kRowStep, 60);
}

int32_t CAuction::CompletionInput() {
    AuctionListPage& page = *m_pCompletion;
    const AUCTION_DATA* selected = GetSelectedEntry();
    AuctionList* items = PresentList(kAuctionCompletedItems);
    AuctionList* money = PresentList(kAuctionCompletedMoney);
    // Buttons 0 and 2 act on a selected entry of their own list; buttons 1 and 3 just need their
    // list to have entries.
    page.buttons[0].m_bEnabled =
        selected != nullptr && m_nSelectedList == kAuctionCompletedItems ? 1 : 0;
    page.buttons[1].m_bEnabled = items != nullptr && !items->empty() ? 1 : 0;
    page.buttons[2].m_bEnabled =
        selected != nullptr && m_nSelectedList == kAuctionCompletedMoney ? 1 : 0;
    page.buttons[3].m_bEnabled = money != nullptr && !money->empty() ? 1 : 0;
    static constexpr int32_t kCodes[4] = {16, 17, 18, 19};
    for (int i = 0; i < 4; ++i) {
        if (page.buttons[i].m_bEnabled != 0 && Clicked(page.buttons[i], m_nX, m_nY)) {
            return kCodes[i];
        }
    }
    page.left.SetRange(8.0f, items != nullptr ? static_cast<float>(items->size()) : 0.0f);
    page.right.SetRange(8.0f, money != nullptr ? static_cast<float>(money->size()) : 0.0f);
    if (page.left.Update(m_nX, m_nY) != 0 || page.right.Update(m_nX, m_nY) != 0) {
        return kScrollTaken;
    }
    if (const int32_t code = ClickRows(kAuctionCompletedItems, page.left.m_fPosition, 8, 14, 345,
                                       131, kRowStep, 60)) {
        return code;
    }
    return ClickRows(kAuctionCompletedMoney, page.right.m_fPosition, 8, 373, 339, 131, kRowStep,
                     60);
}

int32_t CAuction::InterestInput() {
    AuctionInterestPage& page = *m_pInterest;
    const bool selected = GetSelectedEntry() != nullptr;
    page.buttons[0].m_bEnabled = Ready() ? 1 : 0;
    page.buttons[1].m_bEnabled = selected ? 1 : 0;
    page.buttons[2].m_bEnabled = selected ? 1 : 0;
    page.buttons[3].m_bEnabled = m_InterestList.empty() ? 0 : 1;
    // Code 10 is also what ClickRows returns for a double click, so button 1 and a double click on
    // a row lead to the same action.
    static constexpr int32_t kCodes[4] = {20, 10, 21, 22};
    for (int i = 0; i < 4; ++i) {
        if (page.buttons[i].m_bEnabled != 0 && Clicked(page.buttons[i], m_nX, m_nY)) {
            return kCodes[i];
        }
    }
    page.scroll.SetRange(8.0f, static_cast<float>(m_InterestList.size()));
    if (page.scroll.Update(m_nX, m_nY) != 0) {
        return kScrollTaken;
    }
    return ClickRows(kAuctionInterest, page.scroll.m_fPosition, 8, 155, 557, 124, kRowStep, 51);
}
