// Drawing of the point shop: the frame, the player's values, the tabs, the goods page or the
// page of past purchases, and the boxes on top.

#include <cstring>
#include <iterator>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/date_time.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/trade/goods_icon.h"
#include "ui/trade/point_shop.h"
#include "ui/trade/point_shop_preview.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The colours share one 32-bit layout with the alpha in the top byte; this fill alone is partly
// transparent, so what is drawn beneath a selected cell still shows through.
constexpr uint32_t kSelectedFill = 0x7A663B16u;
constexpr uint32_t kAffordable = 0xFFFFCC33u, kTooDear = 0xFFFF3300u;
constexpr uint32_t kPastName = 0xFFFF8C00u, kPastPrice = 0xFFFF2C39u;
constexpr uint32_t kDimTab = 0xFFA0A0A0u;
// Tabs count from 0, so 4 is the fifth tab, the one whose preview shows the companion instead of
// the character.
constexpr int32_t kCompanionTab = 4;
// Eleven rows (kPastRows) 36 pixels apart starting at 118 put the last row at 118 + 10 * 36 = 478,
// inside the window height of 576. Change the step, the first row and the row count together.
constexpr int32_t kPastRowStep = 36;
constexpr int32_t kPastFirstRow = 118;
constexpr int32_t kTypedNameWidth = 160;
// The reason goods cannot be used, by restriction.
constexpr int32_t kRestrictionMessages[] = {0, 5385, 5384, 5606, 5422, 5383};

// Gives an empty string when there is no network object or the chosen index lies beyond the server
// list. The null test has to come first, since the second test already reads through the pointer.
std::string ServerName() {
    if (g_pNetWork == nullptr || g_pNetWork->m_ChosenServer >= g_pNetWork->m_ServerList.size()) {
        return {};
    }
    return g_pNetWork->m_ServerList[g_pNetWork->m_ChosenServer].Name();
}

// Message number of the player's job, or 0 for a job above 5, which DrawPlayer takes as "draw no
// line". Country 0 uses 5047 to 5052 and any other country 5053 to 5058, so job 2 gives 5049 or
// 5055.
int32_t JobMessage() {
    const CGameData& game = g_GameData;
    if (game.m_Job > 5) {
        return 0;
    }
    return (game.m_Country == 0 ? 5047 : 5053) + game.m_Job;
}

}  // namespace

// Paints back to front, so the order of calls decides what covers what: frame sprites, preview,
// turn buttons, texts and tabs, other buttons, scroll bar, page contents and finally the boxes.
void CPointShopWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    if (m_pPreview) {
        // The preview switches the device to 3D and back within this call, so the 2D drawing that
        // follows needs no set-up of its own.
        m_pPreview->Render(m_nX, m_nY, m_nPage == kCompanionTab);
    }
    for (CButton& turn : m_Turn) {
        turn.DrawAt(m_nX, m_nY);
    }
    DrawPlayer();
    DrawTabs();
    for (CButton* button : {&m_Close, &m_Buy, &m_Gift, &m_CloseCaption, &m_Store, &m_Past,
                            &m_Charge, &m_PreviewReset}) {
        button->DrawAt(m_nX, m_nY);
    }
    // There is one bar per tab plus one for past purchases, so m_nPage is a valid index here even
    // when it is kPastPage (6).
    m_ScrollBars[m_nPage].Draw(m_nX, m_nY);
    if (m_nPage == kPastPage) {
        DrawPastPage();
    } else {
        DrawGoodsPage();
    }
    DrawBoxes();
}

void CPointShopWindow::DrawPlayer() {
    CRenderDeviceText& text = CRenderDevice::Get();
    const CCharacter* own = g_WorldMgr.myCharacter;
    text.DrawTextColor(m_nX + 20, m_nY + 60, kWhite, "%s Lev.%d",
                       own != nullptr ? own->name.c_str() : "",
                       static_cast<int>(g_GameData.m_Level));
    text.DrawTextColor(m_nX + 20, m_nY + 78, kWhite, "%s", ServerName().c_str());
    const std::string balance = FormatMoney(g_GameData.m_PointBalance);
    // The balance is right-aligned: its measured width is taken off the right edge at 195, so a
    // text 60 pixels wide starts at 135 and the last digit stays in place as the amount grows.
    const int32_t width = text.GetTextWidthN(balance.c_str(), static_cast<int>(balance.size()));
    text.DrawTextColor(m_nX + 195 - width, m_nY + 96, kAffordable, "%s", balance.c_str());
    if (const int32_t job = JobMessage(); job != 0) {
        text.DrawTextColor(m_nX + 20, m_nY + 114, kWhite, "%s", GetMsg(job));
    }
    text.DrawTextColor(m_nX + 20, m_nY + 132, kWhite, "%s", GetMsg(470 + g_GameData.m_Mode));
}

void CPointShopWindow::DrawTabs() {
    CRenderDeviceText& text = CRenderDevice::Get();
    // Horizontal texture coordinate of the tab's right edge, for an image 128 pixels wide; a tab
    // 64 wide would use 0 to 0.5. It must follow m_fTabWidth or the picture is stretched.
    const float u1 = m_fTabWidth / 128.0f;
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        // On the past-purchase page m_nPage is 6, which matches no tab, so all six are drawn
        // dimmed.
        const bool current = tab == m_nPage;
        const int32_t x =
            m_nX + static_cast<int32_t>(m_fTabX + m_fTabWidth * static_cast<float>(tab));
        const int32_t y = m_nY + static_cast<int32_t>(m_fTabY);
        // The image holds two states one above the other: the upper half for the current tab, the
        // lower half for the others, which are also tinted darker. The caption stays white in both
        // cases.
        m_TabImage.DrawRegion(static_cast<float>(x), static_cast<float>(y), m_fTabWidth, 32.0f,
                              0.0f, u1, current ? 0.0f : 0.5f, current ? 0.5f : 1.0f,
                              current ? kWhite : kDimTab);
        text.DrawTextCentered(x, y, static_cast<int>(m_fTabWidth), 32, kWhite, "%s",
                              GetMsg(12140 + tab));
    }
}

// Needs m_nPage below kTabs, because it indexes m_Goods directly; Draw sends the past-purchase
// page elsewhere.
void CPointShopWindow::DrawGoodsPage() {
    CRenderDeviceText& text = CRenderDevice::Get();
    const std::vector<const ITEM_SELL_INFO*>& goods = m_Goods[m_nPage];
    const int32_t first = FirstVisibleGoods();
    const int32_t hovered = GoodsCellAtMouse();
    const ITEM_SELL_INFO* tip = nullptr;
    for (int32_t cell = 0; cell < kColumns * kRows; ++cell) {
        const int32_t index = first + cell;
        // Indices rise with the cell, so the first one past the end of the list ends the page, and
        // an empty tab draws no cells.
        if (index < 0 || index >= static_cast<int32_t>(goods.size())) {
            break;
        }
        const ITEM_SELL_INFO& g = *goods[static_cast<size_t>(index)];
        // Cells run left to right, then down. With first = 4, cell 5 shows goods 9 in column 1,
        // row 2. The steps are cut to whole pixels before multiplying, so the spacing is even.
        const int32_t dx = static_cast<int32_t>(m_fColumnStep) * (cell % kColumns);
        const int32_t dy = static_cast<int32_t>(m_fRowStep) * (cell / kColumns);
        // The selection is an index into the tab's list, not a cell, so the highlight moves with
        // its goods when the page scrolls.
        if (index == m_nSelected) {
            DrawColorRect(kSelectedFill, m_nX + static_cast<int32_t>(m_fGoodsX) + dx,
                          m_nY + static_cast<int32_t>(m_fGoodsY) + dy,
                          static_cast<int32_t>(m_fGoodsWidth), static_cast<int32_t>(m_fCellHeight));
        }
        DrawGoodsIcon(g.icon, m_nX + static_cast<int32_t>(m_fIconX) + dx,
                      m_nY + static_cast<int32_t>(m_fIconY) + dy, kWhite);
        const int32_t nameX = m_nX + static_cast<int32_t>(m_fNameX) + dx;
        const int32_t nameY = m_nY + static_cast<int32_t>(m_fNameY) + dy;
        // A balance exactly equal to the price still counts as enough.
        const uint32_t colour = g_GameData.m_PointBalance < GoodsPrice(g) ? kTooDear : kAffordable;
        text.DrawTextColor(nameX, nameY, colour, "%s", g.ProductName ? g.ProductName : "");
        const int32_t restriction = GoodsRestriction(g);
        // The restriction is the index into the message table, so the order of the table must
        // match the Restriction enum; a value beyond the table draws no reason line.
        if (restriction > kUsable &&
            restriction < static_cast<int32_t>(std::size(kRestrictionMessages))) {
            text.DrawTextColor(nameX, nameY + 16, kTooDear, "( %s )",
                               GetMsg(kRestrictionMessages[restriction]));
        }
        if (cell == hovered) {
            tip = &g;
        }
    }
    // The tooltip is decided anew each frame: hidden first, then shown only if the mouse is over a
    // cell that holds goods and neither box is open.
    m_ToolTip.m_bShown = 0;
    if (tip != nullptr && !m_pBuyBox && !m_pGiftBox) {
        m_ToolTip.m_bShown = 1;
        ShowTextTooltip(m_ToolTip, tip->text);
    }
}

void CPointShopWindow::DrawPastPage() {
    CRenderDeviceText& text = CRenderDevice::Get();
    const float position = m_ScrollBars[kPastPage].m_fPosition;
    // The position is cut to a whole row, and zero or less means the start, as a negative float
    // must not be converted to size_t. At 3.7 the page skips three entries and shows entries 3 to
    // 13.
    const size_t first = position > 0.0f ? static_cast<size_t>(position) : 0;
    size_t index = 0;
    int32_t row = 0;
    for (const POINTLOG_DATA* entry : g_GameData.m_PointLog) {
        if (index++ < first) {
            continue;
        }
        if (row >= kPastRows) {
            break;
        }
        const int32_t y = m_nY + kPastFirstRow + kPastRowStep * row++;
        // The code may fill its array without a terminating zero, so its length is bounded by the
        // array size.
        const std::string code(entry->sellCode, strnlen(entry->sellCode, sizeof entry->sellCode));
        // Goods no longer found in the table, or without a name, are listed by their sell code
        // instead.
        const ITEM_SELL_INFO* goods = g_GameData.m_DataFile.FindItemSell(code);
        text.DrawTextColor(
            m_nX + 232, y, kPastName, "%s",
            goods != nullptr && goods->ProductName ? goods->ProductName : code.c_str());
        plat::CalendarTime date;
        UnpackDateTime(entry->value1, date);
        // Month, day, hour and minute get a leading "0" below 10, giving for example 2020.03.07.
        // 09:05.
        text.DrawTextColor(m_nX + 514, y, kWhite, "%d.%s%d.%s%d. %s%d:%s%d", date.year,
                           date.month < 10 ? "0" : "", date.month, date.day < 10 ? "0" : "",
                           date.day, date.hour < 10 ? "0" : "", date.hour,
                           date.minute < 10 ? "0" : "", date.minute);
        text.DrawTextColor(m_nX + 627, y, kPastPrice, "%s", FormatMoney(entry->value2).c_str());
    }
}

void CPointShopWindow::DrawBoxes() {
    if (m_pBuyBox) {
        m_pBuyBox->Draw();
    }
    if (!m_pGiftBox) {
        return;
    }
    m_pGiftBox->Draw();
    CRenderDevice& rd = CRenderDevice::Get();
    // While the name is being typed the live edit text is drawn; once confirmed, the stored name
    // appears at the same spot. The position is relative to the screen centre, not to the window.
    if (m_bNameEntry != 0) {
        rd.DrawEditText(g_nScreenWidth / 2 - 72, g_nScreenHeight / 2 - 36);
    } else if (m_bNameConfirmed != 0) {
        char16_t shown[kNameLength + 1];
        // Both arrays hold kNameLength + 1 units, so the whole name fits along with its
        // terminator.
        std::copy(std::begin(m_GiftName), std::end(m_GiftName), shown);
        rd.DrawTextClippedW(shown, g_nScreenWidth / 2 - 72, g_nScreenHeight / 2 - 36,
                            kTypedNameWidth);
    }
}
