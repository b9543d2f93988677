// The auction window's drawing: the frame, the player's money, the current page's rows from its
// lists, the search form, the hovered entry's tooltip and the owned windows on top.

#include <cstring>
#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "state/date_time.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_detailed_view.h"
#include "ui/trade/auction.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/auction_register.h"
#include "ui/trade/auction_tender.h"
#include "ui/trade/storage_window.h"

namespace {

// Colours are packed as 0xAARRGGBB; CutName relies on that layout when it shifts red out of bits
// 16 to 23, green out of bits 8 to 15 and blue out of the lowest byte.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kSelectionTint = 0x7A663B16;
constexpr uint32_t kListBox = 0x80484848;
constexpr uint32_t kSubCategory = 0xFFFFCC33;
// Distance in pixels between the tops of two rows. The pages' input code keeps its own copy of
// this step, so both must change together or clicks land beside the drawn rows.
constexpr int32_t kRowStep = 51;
constexpr int32_t kTipBox3 = 2;
constexpr int32_t kDetailViewWindow = 37;
constexpr int32_t kDetailViewShow = 3;
constexpr int32_t kListingTooltipKind = 7;
// Window offsets of the drop-down arrows, indexed like openDropDown: lowest row, highest row,
// grade. The input code repeats the table, and the open list is hit-tested against that copy.
constexpr int32_t kArrowX[3] = {193, 266, 440};
// The first category code (and name index) of each category.
constexpr int32_t kFirstCategoryCode[5] = {1, 11, 19, 22, 24};
// Each category's first code is the previous first code plus the previous row count: 1 + 10 = 11,
// 11 + 8 = 19, 19 + 3 = 22, 22 + 2 = 24. Changing a count here therefore means changing
// kFirstCategoryCode, kCategoryNames and the input code's copy as well.
constexpr int32_t kCategoryRows[5] = {10, 8, 3, 2, 3};
// Message numbers by category code. Codes start at 1, so entry 0 is a filler. A table is needed
// because the numbers are not consecutive: code 17 is 7027, code 18 is 7038 and code 19 goes on
// with 7028.
constexpr int32_t kCategoryNames[27] = {0,    7011, 7012, 7013, 7014, 7015, 7016, 7017, 7018,
                                        7019, 7020, 7021, 7022, 7023, 7024, 7025, 7026, 7027,
                                        7038, 7028, 7029, 7030, 7031, 7032, 7033, 7034, 7035};

CRenderDevice& Device() {
    return CRenderDevice::Get();
}

// The text is passed as an argument of "%s", so a percent sign inside a name is printed and not
// read as a format directive.
void Text(int32_t x, int32_t y, uint32_t colour, const char* text) {
    Device().DrawTextColor(x, y, colour, "%s", text);
}

// The text with its right end at x.
void RightAligned(int32_t right, int32_t y, uint32_t colour, const char* text) {
    // The width is measured first and taken off the right edge: a text 80 pixels wide with its
    // right end at 465 starts at 385. Nothing limits how far a long text reaches to the left.
    const int32_t width = Device().GetTextWidthN(text, static_cast<int32_t>(std::strlen(text)));
    Text(right - width, y, colour, text);
}

// The colour is derived from the formatted text, so formatting comes first; the local string keeps
// the characters alive for both calls that borrow them.
void MoneyRightAligned(int32_t right, int32_t y, uint32_t amount) {
    const std::string text = FormatMoney(amount);
    RightAligned(right, y, GetMoneyTextColor(text.c_str()), text.c_str());
}

// The time left, or "0" in red once the deadline is reached.
void TimeLeft(int32_t x, int32_t y, uint32_t deadline) {
    uint32_t colour = kRed;
    const char* text = RemainingTimeText(deadline, colour);
    Text(x, y, text != nullptr ? colour : kRed, text != nullptr ? text : "0");
}

// A null text from RemainingTimeText means that the deadline has been reached, the same test that
// TimeLeft uses for its red "0". The colour is required by the call and then ignored.
bool Expired(uint32_t deadline) {
    uint32_t colour = 0;
    return RemainingTimeText(deadline, colour) == nullptr;
}

// The name cut to `width` pixels with "..." appended, cut on character boundaries.
void CutName(int32_t x, int32_t y, uint32_t colour, const char* name, int32_t width) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    if (Device().GetTextWidthN(buffer, static_cast<int32_t>(std::strlen(buffer))) > width) {
        // The clipped draw gets a copy of its own, which is measured again afterwards so that the
        // dots start where the copy's text ends. The dots come on top of `width`, so callers need
        // to leave some room behind the name.
        char cut[256];
        std::snprintf(cut, sizeof cut, "%s", name);
        uint8_t r = static_cast<uint8_t>(colour >> 16), g = static_cast<uint8_t>(colour >> 8),
                b = static_cast<uint8_t>(colour);
        Device().DrawTextClipped(cut, x, y, r, g, b, width);
        const int32_t shown = Device().GetTextWidthN(cut, static_cast<int32_t>(std::strlen(cut)));
        Text(x + shown, y, colour, "...");
        return;
    }
    Text(x, y, colour, buffer);
}

// The result can be null for an item that the data file doesn't know. The row methods test for it
// before they read the name, level or colour.
const ITEM_INFO* InfoOf(const AUCTION_DATA& entry) {
    return g_GameData.m_DataFile.GetItemInfo(entry.item.type, entry.item.typeId);
}

// The grade is the low byte of dex; a value of 0x1205 gives grade 5.
uint32_t NameColour(const ITEM_INFO& info) {
    return AuctionGradeColor(info.dex & 0xFF);
}

// Turns the scroll position into the index of the top row by dropping the fraction, so 3.7 gives
// 3, and a negative position gives 0. ClickRows rounds in the same way, which keeps the clicked
// entry and the drawn entry the same.
int32_t FirstRow(const CScrollBar& bar) {
    return bar.m_fPosition > 0.0f ? static_cast<int32_t>(bar.m_fPosition) : 0;
}

// The game master's view of an entry's id under its name.
void ObjectId(int32_t x, int32_t y, const AUCTION_DATA& entry, bool money) {
    const CGameData& game = g_GameData;
    // Both flags have to be set; being a game master alone shows no ids.
    if (game.m_IsGameMaster == 0 || game.m_ShowObjectIds == 0) {
        return;
    }
    // The cast makes the argument match the %ld in both formats.
    Device().DrawTextColor(x, y, kWhite, money ? "MoneyID : %ld" : "MarketID : %ld",
                           static_cast<long>(entry.marketId));
}

}  // namespace

// Later calls paint over earlier ones, so the order here is the stacking order. Drawing also
// changes state: the page methods set m_pHovered, the search form copies the typed name into its
// page, and the completion page removes expired entries.
void CAuction::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    for (CButton& tab : m_Tabs) {
        tab.DrawAt(m_nX, m_nY);
    }
    // The money field sits elsewhere on each background: its right end is at 227 on the search
    // tab, 462 on the interest tab and 465 on the others.
    const int32_t moneyRight = m_nTab == kTabSearch ? 227 : (m_nTab == kTabInterest ? 462 : 465);
    MoneyRightAligned(m_nX + moneyRight, m_nY + 572, g_GameData.m_Money);

    // Cleared before the page is drawn because DrawEntryIcon sets it again when the mouse is on an
    // icon. A pointer kept from an earlier frame could refer to an entry that has since left its
    // list.
    m_pHovered = nullptr;
    switch (m_nTab) {
        case kTabSearch:
            DrawSearchPage();
            break;
        case kTabProgress:
            DrawProgressPage();
            break;
        case kTabCompletion:
            DrawCompletionPage();
            break;
        case kTabInterest:
            DrawInterestPage();
            break;
        default:
            break;
    }
    CWindowManager* windows = WindowManager();
    const CSheetItem* inventory =
        windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr;
    // The tooltip needs a hovered entry, an existing inventory window and that window's permission
    // value of 1. It is drawn after the page, so the rows don't cover it.
    if (m_pHovered != nullptr && inventory != nullptr && inventory->m_nTooltipPermission == 1) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = m_pHovered->item.type;
        m_ToolTip.m_byItemTypeId = m_pHovered->item.typeId;
        ShowItemTooltip(m_ToolTip, 0, 0, 0, -1, kListingTooltipKind, nullptr);
    }
    // One owned dialog at most is drawn, in the order detailed, tender, register. The message box
    // is tested separately and so appears above whichever of them is open.
    if (m_pDetailed) {
        m_pDetailed->Draw();
    } else if (m_pTender) {
        m_pTender->Draw();
    } else if (m_pRegister) {
        m_pRegister->Draw();
    }
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}

// The index is the position in the list, not the row on screen, so the box moves with its entry
// when the list scrolls. With first = 5, the third row (k = 2) is marked when m_nSelectedIndex is
// 7. Here x and y are offsets in the window.
void CAuction::DrawSelectionBox(int32_t list, int32_t index, int32_t x, int32_t y, int32_t width) {
    if (m_nSelectedList == list && m_nSelectedIndex == index) {
        DrawFrameBox(kTipBox3, 52 - 6, m_nX + x, m_nY + y, width - 6, kSelectionTint);
    }
}

// Unlike DrawSelectionBox, this takes screen coordinates. Besides drawing, it records the entry
// under the mouse for the tooltip; the pointer refers to the list's own entry and not to a copy.
void CAuction::DrawEntryIcon(const AUCTION_DATA& entry, int32_t x, int32_t y, bool detailKey) {
    DrawIconWithCount(kWhite, x, y, entry.item.type, entry.item.typeId, entry.item.count, 0, 1);
    if (!MouseInBox(x, y, x + 32, y + 32)) {
        return;
    }
    m_pHovered = &entry;
    // The detail view is requested by a notice, and just for callers that pass detailKey: the
    // search and progress pages do, the completion and interest pages don't.
    if (detailKey && StorageFreshRight() && StorageLeftCtrl()) {
        PushSlotNotice(kDetailViewWindow, kDetailViewShow, kDetailFromAuction, 0, 0, 0);
    }
}

// `y` is the offset of the row from the first one, since the top of the list is already part of
// the constants such as 135. `marks` switches on two things at once: the sale or bid note beside
// the name and the detail key on the icon.
void CAuction::DrawListingRow(const AUCTION_DATA& entry, int32_t y, bool marks, int32_t timeX) {
    const ITEM_INFO* info = InfoOf(entry);
    if (info == nullptr) {
        return;
    }
    const int32_t x = m_nX, top = m_nY + y;
    DrawEntryIcon(entry, x + 166, top + 135, marks);
    Text(x + 219, top + 135, NameColour(*info), info->name != nullptr ? info->name : "");
    ObjectId(x + 219, top + 155, entry, false);
    if (marks) {
        // The sales list is asked first, so an entry found in both lists gets message 7054 and not
        // 7055.
        if (FindEntry(kAuctionSales, entry.marketId) != nullptr) {
            Text(x + 360, top + 155, kWhite, GetMsg(7054));
        } else if (FindEntry(kAuctionBids, entry.marketId) != nullptr) {
            Text(x + 360, top + 155, kWhite, GetMsg(7055));
        }
    }
    // Items of type group 30 are shown with level 0, whatever their info holds.
    const uint16_t level = GetItemTypeGroup(entry.item.type) == 30 ? 0 : info->level;
    Device().DrawTextColor(x + 436, top + 142, kWhite, "%u", level);
    TimeLeft(x + timeX, top + 142, entry.deadline);
    Text(x + 553, top + 135, kWhite, GetMsg(7041));
    // The temporary string from FormatMoney lives until the whole call has returned, so its
    // c_str() can be passed on directly.
    RightAligned(x + 705, top + 135, kWhite, FormatMoney(entry.price).c_str());
    Text(x + 553, top + 155, kRed, GetMsg(7042));
    RightAligned(x + 705, top + 155, kRed, FormatMoney(entry.buyNowPrice).c_str());
}

// `dx` merely selects the column: 0 is the left one, anything else the right one, and its value is
// not added to a position. The columns aren't exact shifts of each other: the icons are 363 pixels
// apart, the names 357 and the times 359.
void CAuction::DrawProgressRow(const AUCTION_DATA& entry, int32_t y, int32_t dx) {
    const ITEM_INFO* info = InfoOf(entry);
    if (info == nullptr) {
        return;
    }
    const bool right = dx != 0;
    const int32_t x = m_nX, top = m_nY + y;
    DrawEntryIcon(entry, x + (right ? 387 : 24), top + 139, true);
    // 70 pixels keep the cut name clear of the time: the left name can reach 61 + 70 = 131 and its
    // time starts at 153; on the right it is 488 against 512.
    CutName(x + (right ? 418 : 61), top + 148, NameColour(*info),
            info->name != nullptr ? info->name : "", 70);
    ObjectId(x + (right ? 418 : 61), top + 163, entry, false);
    TimeLeft(x + (right ? 512 : 153), top + 148, entry.deadline);
    const int32_t labels = x + (right ? 555 : 196), numbers = x + (right ? 708 : 350);
    Text(labels, top + 144, kWhite, GetMsg(7041));
    MoneyRightAligned(numbers, top + 144, entry.price);
    Text(labels, top + 164, kRed, GetMsg(7042));
    RightAligned(numbers, top + 164, kRed, FormatMoney(entry.buyNowPrice).c_str());
}

void CAuction::DrawSearchPage() {
    AuctionSearchPage& page = *m_pSearch;
    for (CButton* button : {&page.search, &page.previous, &page.next}) {
        button->DrawAt(m_nX, m_nY);
    }
    for (CButton& button : page.actions) {
        button.DrawAt(m_nX, m_nY);
    }
    for (int i = 0; i < 2; ++i) {
        // The box is drawn from page.checked and not from the button's own state, so a tick stays
        // visible when the mouse is elsewhere.
        page.checks[i].DrawInState(m_nX, m_nY, page.checked[i] ? 2 : 0);
    }
    for (CButton& arrow : page.arrows) {
        arrow.DrawAt(m_nX, m_nY);
    }
    for (CButton& category : page.categories) {
        category.DrawAt(m_nX, m_nY);
    }
    const int32_t first = FirstRow(page.scroll);
    for (int32_t k = 0; k < 7; ++k) {
        // k counts rows on screen and first + k entries in the results; the loop ends early when
        // the results run out before the seventh row.
        const size_t index = static_cast<size_t>(first + k);
        if (index >= m_SearchResults.size()) {
            break;
        }
        DrawSelectionBox(kAuctionSearch, first + k, 151, 124 + kRowStep * k, 567);
        DrawListingRow(*m_SearchResults[index], kRowStep * k, true, 485);
    }
    page.scroll.Draw(m_nX, m_nY);
    DrawSearchForm();
}

void CAuction::DrawSearchForm() {
    AuctionSearchPage& page = *m_pSearch;
    const int32_t x = m_nX, y = m_nY;
    // Rows stand for steps of ten, so row 3 is printed as 30, as in the open list further down.
    Device().DrawTextColor(x + kArrowX[0] - 18, y + 69, kWhite, "%d", page.lowestRow * 10);
    Device().DrawTextColor(x + kArrowX[1] - 18, y + 69, kWhite, "%d", page.highestRow * 10);
    // Grade rows are not grade numbers throughout: rows 0 to 5 map to themselves, row 6 to 7 and
    // row 7 to 10.
    const auto gradeColour = [](int32_t row) {
        return AuctionGradeColor(row <= 5 ? row : (row == 6 ? 7 : 10));
    };
    Text(x + kArrowX[2] - 100, y + 69, gradeColour(page.gradeRow), GetMsg(7000 + page.gradeRow));
    // The name follows the input system's shared edit field only while neither the tender nor the
    // register dialog is open. While one is, page.name keeps what was last copied.
    if (!m_pTender && !m_pRegister) {
        const std::u16string& typed = g_Input.m_IMEEdit.GetText();
        // Cutting the length to kNameLength leaves the last element of page.name for the
        // terminator.
        const size_t length = std::min<size_t>(typed.size(), AuctionSearchPage::kNameLength);
        std::memcpy(page.name, typed.data(), length * sizeof(char16_t));
        page.name[length] = 0;
    }
    // The clipped draw works on a copy, so page.name, the stored search text, stays complete
    // whatever happens to the buffer.
    char16_t shown[AuctionSearchPage::kNameLength + 1];
    std::memcpy(shown, page.name, sizeof shown);
    Device().DrawTextClippedW(shown, x + 465, y + 71, 100);
    if (page.openCategory >= 0) {
        const CButton& button = page.categories[page.openCategory];
        // The rows hang from the button's current offset, which LayOutCategories moves when a
        // category opens or closes.
        const int32_t bx = x + button.m_nXOffset, by = y + button.m_nYOffset;
        for (int32_t i = 0; i < kCategoryRows[page.openCategory]; ++i) {
            // For category 1 and row 7 the code is 11 + 7 = 18, which gives message 7038.
            const int32_t code = kFirstCategoryCode[page.openCategory] + i;
            Text(bx + 30, by + 28 + 22 * i, i == page.subCategory ? kSubCategory : kWhite,
                 GetMsg(kCategoryNames[code]));
        }
    }
    if (page.openDropDown >= 0) {
        const int32_t arrow = page.openDropDown;
        const bool grade = arrow == 2;
        const int32_t ax = x + kArrowX[arrow], ay = y + 66;
        const int32_t rows = grade ? 8 : 9;
        // The grade list is wider because it shows names: it runs from 120 pixels left of the
        // arrow to 20 right of it, 140 in all, against 40 for the number lists.
        const int32_t left = ax - (grade ? 120 : 20);
        DrawColorRect(kListBox, left, ay + 20, ax + 20 - left, 15 * rows + 10);
        const int32_t selection =
            arrow == 0 ? page.lowestRow : (arrow == 1 ? page.highestRow : page.gradeRow);
        for (int32_t i = 0; i < rows; ++i) {
            // The selected row's magenta takes precedence over the grade's own colour.
            const uint32_t colour = i == selection ? kMagenta : (grade ? gradeColour(i) : kWhite);
            if (grade) {
                Text(left + 4, ay + 25 + 15 * i, colour, GetMsg(7000 + i));
            } else {
                Device().DrawTextColor(left + 4, ay + 25 + 15 * i, colour, "%d", i * 10);
            }
        }
    }
}

void CAuction::DrawProgressPage() {
    AuctionListPage& page = *m_pProgress;
    for (CButton& button : page.buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    // Both columns run through one loop; the table holds what differs. The bar is a reference, so
    // the page's own scroll bar is read and drawn.
    const struct {
        int32_t list;
        CScrollBar& bar;
        int32_t boxX, boxWidth, dx;
    } columns[2] = {{kAuctionSales, page.left, 17, 339, 0},
                    {kAuctionBids, page.right, 378, 341, 363}};
    for (const auto& column : columns) {
        AuctionList* entries = PresentList(column.list);
        const int32_t first = FirstRow(column.bar);
        // A list that isn't present gives null; its column then has no rows, but its scroll bar is
        // still drawn.
        for (int32_t k = 0; entries != nullptr && k < 8; ++k) {
            const size_t index = static_cast<size_t>(first + k);
            if (index >= entries->size()) {
                break;
            }
            DrawSelectionBox(column.list, first + k, column.boxX, 127 + kRowStep * k,
                             column.boxWidth);
            DrawProgressRow(*(*entries)[index], kRowStep * k, column.dx);
        }
        column.bar.Draw(m_nX, m_nY);
    }
}

void CAuction::DrawCompletionPage() {
    AuctionListPage& page = *m_pCompletion;
    for (CButton& button : page.buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    const int32_t x = m_nX;
    AuctionList* items = PresentList(kAuctionCompletedItems);
    AuctionList* money = PresentList(kAuctionCompletedMoney);
    // The first expired entry found among the displayed rows of each list is remembered here.
    // Entries scrolled out of view aren't tested, and three expired rows in one list take three
    // frames to go.
    const AUCTION_DATA* expiredItem = nullptr;
    const AUCTION_DATA* expiredMoney = nullptr;
    int32_t first = FirstRow(page.left);
    for (int32_t k = 0; items != nullptr && k < 8; ++k) {
        const size_t index = static_cast<size_t>(first + k);
        if (index >= items->size()) {
            break;
        }
        const AUCTION_DATA& entry = *(*items)[index];
        // Tested before the item info is looked up, so an entry with unknown info, which draws no
        // text, can still expire.
        if (expiredItem == nullptr && Expired(entry.deadline)) {
            expiredItem = &entry;
        }
        DrawSelectionBox(kAuctionCompletedItems, first + k, 17, 127 + kRowStep * k, 339);
        const ITEM_INFO* info = InfoOf(entry);
        if (info == nullptr) {
            continue;
        }
        const int32_t top = m_nY + kRowStep * k;
        static constexpr int32_t kStatus[3] = {7046, 7049, 7056};
        // The test keeps the index within kStatus; an entry of kind 3 or higher gets no status
        // text.
        if (entry.kind < 3) {
            Text(x + 36, top + 148, entry.kind == 0 ? kYellow : kBlue, GetMsg(kStatus[entry.kind]));
        }
        TimeLeft(x + 123, top + 148, entry.deadline);
        DrawEntryIcon(entry, x + 170, top + 139, false);
        CutName(x + 206, top + 148, NameColour(*info), info->name != nullptr ? info->name : "",
                130);
        ObjectId(x + 206, top + 163, entry, false);
    }
    page.left.Draw(m_nX, m_nY);
    first = FirstRow(page.right);
    for (int32_t k = 0; money != nullptr && k < 8; ++k) {
        const size_t index = static_cast<size_t>(first + k);
        if (index >= money->size()) {
            break;
        }
        const AUCTION_DATA& entry = *(*money)[index];
        if (expiredMoney == nullptr && Expired(entry.deadline)) {
            expiredMoney = &entry;
        }
        DrawSelectionBox(kAuctionCompletedMoney, first + k, 378, 127 + kRowStep * k, 341);
        const int32_t top = m_nY + kRowStep * k;
        TimeLeft(x + 490, top + 148, entry.deadline);
        ObjectId(x + 410, top + 163, entry, true);
        // Kind 0 shows two amounts, buyNowPrice above and price below. Other kinds show just the
        // price, centred on the row.
        if (entry.kind == 0) {
            Text(x + 410, top + 148, kYellow, GetMsg(7048));
            Text(x + 555, top + 139, kWhite, GetMsg(7044));
            MoneyRightAligned(x + 708, top + 139, entry.buyNowPrice);
            Text(x + 555, top + 159, kWhite, GetMsg(7045));
            MoneyRightAligned(x + 708, top + 159, entry.price);
        } else {
            Text(x + 410, top + 148, kBlue, GetMsg(7047));
            Text(x + 555, top + 148, kWhite, GetMsg(7043));
            MoneyRightAligned(x + 708, top + 148, entry.price);
        }
    }
    page.right.Draw(m_nX, m_nY);
    // The expired entries go, one of each list a frame.
    if (expiredItem != nullptr) {
        // Removal waits until both loops are done, because taking an entry out while the rows are
        // being walked would shift the indices of those still to be drawn.
        RemoveEntry(kAuctionCompletedItems, expiredItem->marketId);
    }
    if (expiredMoney != nullptr) {
        RemoveEntry(kAuctionCompletedMoney, expiredMoney->marketId);
    }
}

// Rows are the same as on the search page but without marks and detail key, with the time at 508
// in place of 485 and eight rows in place of seven.
void CAuction::DrawInterestPage() {
    AuctionInterestPage& page = *m_pInterest;
    for (CButton& button : page.buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    const int32_t first = FirstRow(page.scroll);
    for (int32_t k = 0; k < 8; ++k) {
        const size_t index = static_cast<size_t>(first + k);
        if (index >= m_InterestList.size()) {
            break;
        }
        DrawSelectionBox(kAuctionInterest, first + k, 151, 124 + kRowStep * k, 567);
        DrawListingRow(*m_InterestList[index], kRowStep * k, false, 508);
    }
    page.scroll.Draw(m_nX, m_nY);
}
