#pragma once
// CAuctionDetailed: everything about one auction entry, with the buttons that fit the list it
// comes from. Its text is the item's tooltip, collected line by line through the tooltip
// builder's line writer, and the item's description. Codes: 11 bid, 12 buy now, 13 watch,
// 16 take the item, 18 take the money, 21 remove from the interest list, 23 closed.
//
// At most one exists; it is the current auction detail, whose entry the item tooltip reads.

#include <cstdint>
#include <string>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/trade/auction_data.h"

class CAuctionDetailed : public CWindow {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 512;
    static constexpr int32_t kVisibleLines = 17;
    static constexpr int32_t kSockets = 6;

    CAuctionDetailed(const AUCTION_DATA& entry, int32_t list);
    ~CAuctionDetailed() override;

    int Update() override;
    void Draw() override;

    static CAuctionDetailed* Current();
    // A line of the tooltip builder, on the text's current line (a new line when the line id
    // changes or is -1).
    void WriteTooltipLine(int32_t x, uint8_t r, uint8_t g, uint8_t b, int32_t lineId,
                          const char* text);

    CSpriteList m_Sprites;
    CButton m_Close;
    CButton m_Bid;
    CButton m_BuyNow;
    CButton m_Watch;
    CButton m_TakeItem;
    CButton m_TakeMoney;
    CButton m_Remove;
    CButton m_Cancel;
    CScrollBar m_ScrollBar;
    CToolTip m_ToolTip;
    AUCTION_DATA m_Entry;
    int32_t m_nList = 0;
    int32_t m_nLastLineId = 0;
    int32_t m_LineOrigin[2] = {};
    int32_t m_nSocketCount = 0;
    CStaticText m_Text;
    std::string m_Deadline;

private:
    void DrawValues();
    void DrawSockets();
};

// The deadline on the client's clock as "month/day hour:minute".
std::string AuctionDeadlineText(uint32_t packedDeadline);
// Where the item tooltip finds the auction's entries: the open window's hovered entry (kind 7)
// and the current detail's entry (kind 8), with its line origin.
void InstallAuctionTooltipSources();
