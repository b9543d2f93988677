/*
 * Shows one auction entry and reports which button was pressed as a code for its owner to act on.
 * The constructor copies the entry and collects the whole text once: title lines, then the
 * tooltip's lines, then the item's description. The tooltip lines come back through a line writer
 * that finds the window by the shared current-detail pointer, so that pointer has to be set before
 * the tooltip is built. After that Update handles buttons, scrolling and dragging, and Draw paints
 * the same set of buttons, both choosing by the list number.
 */
#include "ui/trade/auction_detailed.h"

#include <algorithm>
#include <cstdio>

#include "app/render/render_device.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/item/item_detail_text.h"
#include "ui/trade/auction.h"
#include "ui/trade/auction_tender.h"
#include "ui/trade/storage_window.h"

namespace {

constexpr int32_t kTooltipMode = 8;
constexpr int32_t kSocketX = 12, kSocketY = 341;
constexpr size_t kLineChars = 260;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Does not own the window: the constructor sets it and the destructor clears it.
CAuctionDetailed* g_pCurrentAuctionDetail = nullptr;

// Passes the tooltip builder's lines on to the current detail, without their height and flags,
// since the text does its own line layout. With no detail open the line is dropped.
class AuctionDetailLineWriter final : public ITooltipLineWriter {
public:
    void WriteLine(int32_t x, int32_t /*y*/, uint8_t r, uint8_t g, uint8_t b, uint32_t /*flags*/,
                   int32_t line, const char* text) override {
        if (CAuctionDetailed* detail = CAuctionDetailed::Current()) {
            detail->WriteTooltipLine(x, r, g, b, line, text);
        }
    }
};

AuctionDetailLineWriter& LineWriter() {
    static AuctionDetailLineWriter writer;
    return writer;
}

void Label(int32_t x, int32_t y, int32_t message) {
    CRenderDevice::Get().DrawTextColor(x, y, kWhite, "%s", GetMsg(message));
}

}  // namespace

// Takes the date apart, turns it into seconds, subtracts the server time offset and turns the
// result back into a date. With an offset of 3600, a deadline of 15:30 is shown as 14:30.
std::string AuctionDeadlineText(uint32_t packedDeadline) {
    plat::CalendarTime time;
    UnpackDateTime(packedDeadline, time);
    const int64_t seconds = SystemTimeToTime64(time) - g_GameData.m_ServerTimeOffset;
    plat::CalendarTime local;
    Time64ToSystemTime(seconds, local);
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d %d:%d", local.month, local.day, local.hour,
                  local.minute);
    return text;
}

CAuctionDetailed* CAuctionDetailed::Current() {
    return g_pCurrentAuctionDetail;
}

CAuctionDetailed::CAuctionDetailed(const AUCTION_DATA& entry, int32_t list)
    : m_Entry(entry), m_nList(list) {
    // Must come before ShowItemTooltip below: the line writer and the tooltip sources reach this
    // window only through Current().
    g_pCurrentAuctionDetail = this;
    PlaceAuctionWindow(*this, "AuctionDetailed", kWidth, kHeight);
    m_Sprites.Add("Auction/detailview", 0, 0, 0);
    m_Sprites.Add("Auction/text/detailview_MainTitle", 65, 0, 1);
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, 228, 1);
    m_Bid.CreateDesign(28, 31, 437, 84, GetMsg(12046), 1);
    m_BuyNow.CreateDesign(28, 141, 437, 84, GetMsg(12047), 1);
    // Watch, take item, take money and remove share one place, which works because each list uses
    // just one of them. A list that needs two of them would need a new position.
    m_Watch.CreateDesign(28, 31, 472, 84, GetMsg(12048), 1);
    m_TakeItem.CreateDesign(28, 31, 472, 84, GetMsg(12038), 1);
    m_TakeMoney.CreateDesign(28, 31, 472, 84, GetMsg(12040), 1);
    m_Remove.CreateDesign(28, 31, 472, 84, GetMsg(12044), 1);
    m_Cancel.CreateDesign(28, 141, 473, 84, GetMsg(12036), 1);
    m_ScrollBar.CreateVertical(m_nX, m_nY, 231.0f, 69.0f, 13.0f, 295.0f, 13.0f, 13.0f, 0.0f, 13.0f,
                               13.0f, 295.0f - 26.0f, StripScrollBarImages("Common/scrollbar.tga"),
                               4.0f, 4.0f, 1);
    m_ScrollBar.SetWheelArea(m_nX + 13, m_nY + 68, 215, 295, 120.0f, 0);

    PrepareItemText(m_Text);
    const ITEM_INFO* info =
        g_GameData.m_DataFile.GetItemInfo(m_Entry.item.type, m_Entry.item.typeId);
    // An item missing from the table gets no title, tooltip or description, and its socket count
    // stays 0.
    if (info != nullptr) {
        // Groups 30 and 95 get no sockets whatever their table byte says; for the others a byte of
        // 8, for example, is cut to 6.
        const uint8_t group = GetItemTypeGroup(m_Entry.item.type);
        // The socket count is a table byte; an item holds six codes at most.
        m_nSocketCount = group == 30 || group == 95 ? 0 : std::min<int32_t>(info->slot, kSockets);
        AddItemTitleLines(m_Text, m_Entry.item, *info);
        // The flag is raised just for this one call, which sends its lines to WriteTooltipLine;
        // they land in m_Text between the title and the description.
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = m_Entry.item.type;
        m_ToolTip.m_byItemTypeId = m_Entry.item.typeId;
        ShowItemTooltip(m_ToolTip, 0, 0, 0, -1, kTooltipMode, &LineWriter());
        m_ToolTip.m_bShown = 0;
        NextItemTextLine(m_Text, 2);
        AppendWrappedItemText(m_Text, info->text);
    }
    m_Text.m_nLineLimit = kVisibleLines;
    m_Text.m_nFirstLine = 0;
    // Set only after all the text is in, because the line count is not final before that.
    m_ScrollBar.SetRange(static_cast<float>(kVisibleLines),
                         static_cast<float>(m_Text.m_nLineCount));
    m_ScrollBar.m_fPosition = 0.0f;
    m_Deadline = AuctionDeadlineText(m_Entry.deadline);
}

CAuctionDetailed::~CAuctionDetailed() {
    m_Sprites.Clear();
    // A new detail may be constructed before the old one is destroyed, as when an owning pointer
    // is reassigned. Without this test the old one would then clear the pointer to its successor.
    if (g_pCurrentAuctionDetail == this) {
        g_pCurrentAuctionDetail = nullptr;
    }
}

void CAuctionDetailed::WriteTooltipLine(int32_t x, uint8_t r, uint8_t g, uint8_t b, int32_t lineId,
                                        const char* text) {
    std::string line = text != nullptr ? text : "";
    // Keeps at most 259 characters; a null text has already become an empty line.
    if (line.size() >= kLineChars) {
        line.resize(kLineChars - 1);
    }
    // Runs with the same id share a line, which lets one line hold several colours. Ids 1, 1, 2
    // open a line, add to it, then open another. The last id starts at 0, so a first run with id 0
    // continues the line already current.
    if (lineId != m_nLastLineId || lineId == -1) {
        NextItemTextLine(m_Text);
        m_nLastLineId = lineId;
    }
    // The builder's x counts from its own origin, which the auctionDetailPlace source stored;
    // subtracting it gives a position within the text.
    AddItemTextRun(m_Text, x - m_LineOrigin[0], {r, g, b}, line.c_str());
}

// The first button pressed ends the update with its code, so the scroll bar and dragging are not
// handled in that frame. The cases here must match those in Draw, or a button could react without
// being visible.
int CAuctionDetailed::Update() {
    if (m_Close.Update(m_nX, m_nY) != 0 || m_Cancel.Update(m_nX, m_nY) != 0) {
        return 23;
    }
    switch (m_nList) {
        case kAuctionSearch:
        case kAuctionInterest:
            if (m_Bid.Update(m_nX, m_nY) != 0) {
                return 11;
            }
            if (m_BuyNow.Update(m_nX, m_nY) != 0) {
                return 12;
            }
            if (m_nList == kAuctionSearch ? m_Watch.Update(m_nX, m_nY) != 0
                                          : m_Remove.Update(m_nX, m_nY) != 0) {
                return m_nList == kAuctionSearch ? 13 : 21;
            }
            break;
        case kAuctionSales:
        case kAuctionBids:
            if (m_Watch.Update(m_nX, m_nY) != 0) {
                return 13;
            }
            break;
        case kAuctionCompletedItems:
            if (m_TakeItem.Update(m_nX, m_nY) != 0) {
                return 16;
            }
            break;
        case kAuctionCompletedMoney:
            if (m_TakeMoney.Update(m_nX, m_nY) != 0) {
                return 18;
            }
            break;
        default:
            break;
    }
    // The area is given from the window's position, which a drag may have changed since the last
    // update.
    m_ScrollBar.SetWheelArea(m_nX + 13, m_nY + 68, 215, 295, 120.0f, 0);
    const int scrolled = m_ScrollBar.Update(m_nX, m_nY);
    m_Text.m_nFirstLine = static_cast<int32_t>(m_ScrollBar.m_fPosition);
    // Dragging is tried only when the scroll bar reports nothing, so that moving the bar does not
    // also move the window.
    if (scrolled == 0) {
        ProcessDrag();
    }
    return 0;
}

void CAuctionDetailed::DrawValues() {
    CRenderDevice& rd = CRenderDevice::Get();
    uint32_t colour = 0;
    // Called for the colour alone; the text shown is the deadline string made once in the
    // constructor.
    RemainingTimeText(m_Entry.deadline, colour);
    const int32_t x = m_nX + 14, value = m_nX + 94, y = m_nY + 370;
    switch (m_nList) {
        case kAuctionCompletedItems:
        case kAuctionCompletedMoney:
            Label(x, y, 7050);
            rd.DrawTextColor(value, y, colour, "%s", m_Deadline.c_str());
            break;
        default:
            Label(x, y, 7053);
            rd.DrawTextColor(value, y, colour, "%s", m_Deadline.c_str());
            Label(x, y + 15, 7041);
            DrawAuctionMoney(value, y + 15, m_Entry.price);
            Label(x, y + 30, 7042);
            DrawAuctionMoney(value, y + 30, m_Entry.buyNowPrice);
            return;
    }
    // Only the two completed lists get this far, as the default case returns. Completed items show
    // just their date.
    if (m_nList != kAuctionCompletedMoney) {
        return;
    }
    Label(x, y + 15, 7045);
    DrawAuctionMoney(value, y + 15, m_Entry.price);
    if (m_Entry.kind == 0) {
        // 2 % rounded down: 9000 gives 180. The 64-bit factor keeps the product from wrapping for
        // large prices.
        const uint32_t fee = static_cast<uint32_t>(m_Entry.buyNowPrice * 2ull / 100);
        Label(x, y + 30, 7051);
        DrawAuctionMoney(value, y + 30, fee);
        Label(x, y + 45, 7052);
        // What remains of the price once buyNowPrice less the fee is taken out: 9320 - 9000 + 180
        // = 500. If buyNowPrice is the larger, the unsigned difference wraps, and adding the fee
        // brings it back as long as the true result is not negative.
        DrawAuctionMoney(value, y + 45, m_Entry.price - m_Entry.buyNowPrice + fee);
    }
}

void CAuctionDetailed::Draw() {
    // The background goes first, since everything after it is painted on top.
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    switch (m_nList) {
        case kAuctionSearch:
            m_Bid.DrawAt(m_nX, m_nY);
            m_BuyNow.DrawAt(m_nX, m_nY);
            m_Watch.DrawAt(m_nX, m_nY);
            break;
        case kAuctionInterest:
            m_Bid.DrawAt(m_nX, m_nY);
            m_BuyNow.DrawAt(m_nX, m_nY);
            m_Remove.DrawAt(m_nX, m_nY);
            break;
        case kAuctionSales:
        case kAuctionBids:
            m_Watch.DrawAt(m_nX, m_nY);
            break;
        case kAuctionCompletedItems:
            m_TakeItem.DrawAt(m_nX, m_nY);
            break;
        case kAuctionCompletedMoney:
            m_TakeMoney.DrawAt(m_nX, m_nY);
            break;
        default:
            break;
    }
    DrawValues();
    m_Cancel.DrawAt(m_nX, m_nY);
    m_ScrollBar.Draw(m_nX, m_nY);
    DrawIconWithCount(0xFFFFFFFF, m_nX + 112, m_nY + 32, m_Entry.item.type, m_Entry.item.typeId,
                      m_Entry.item.count, 0, 1);
    m_Text.Draw(m_nX, m_nY, 0);
    DrawSockets();
}

void CAuctionDetailed::DrawSockets() {
    DrawItemLapisSockets(m_Entry.item, m_nSocketCount, m_nX + kSocketX, m_nY + kSocketY, m_ToolTip);
}

// Each source looks its window up when it is called, so this can run before any auction window
// exists, and a closed window simply gives null. It has to run before a detail is built, or the
// tooltip cannot find the entry or report its line origin.
void InstallAuctionTooltipSources() {
    ItemTooltipSources& sources = GetItemTooltipSources();
    sources.auctionListItem = []() -> const ITEM_DATA* {
        const CAuction* auction = OpenAuctionWindow();
        return auction != nullptr ? auction->HoveredAuctionItem() : nullptr;
    };
    sources.auctionDetailItem = []() -> const ITEM_DATA* {
        const CAuctionDetailed* detail = CAuctionDetailed::Current();
        return detail != nullptr ? &detail->m_Entry.item : nullptr;
    };
    sources.auctionDetailPlace = [](int32_t x, int32_t y) {
        if (CAuctionDetailed* detail = CAuctionDetailed::Current()) {
            detail->m_LineOrigin[0] = x;
            detail->m_LineOrigin[1] = y;
        }
    };
}
