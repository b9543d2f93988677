/*
 * Builds the parts of an item view: its text, its close button and its row of lapis sockets. The
 * text functions share the line count of the CStaticText as a write position: a run is placed on
 * the current line, and the position moves on just when NextItemTextLine or AppendWrappedItemText
 * adds to it. PrepareItemText comes first, as it clears the text and sets the layout limits that
 * the wrapping later copies. The socket function draws directly and fills a tooltip for the socket
 * under the cursor.
 */
#include "ui/item/item_detail_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/core/code_page.h"

#include "app/render/cursor.h"
#include "app/settings/rapis_code.h"
#include "state/item_data.h"
#include "state/item_helpers.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/tool_tip.h"

namespace {

constexpr int kEnchantField = 18;
// Levels above 50 are shown less 50 and earn a bonus of 5 for each step beyond it.
constexpr int32_t kEnchantBase = 50;
constexpr int32_t kEnchantStep = 5;
constexpr int32_t kMsgEnchantLabel = 5082, kMsgEnchantPlus = 485;

constexpr ItemTextColour kGradeColours[] = {
    {255, 255, 255}, {128, 255, 255}, {0, 128, 255}, {0, 255, 64},    {255, 255, 0}, {255, 128, 0},
    {200, 200, 255}, {255, 0, 255},   {128, 0, 255}, {255, 128, 255}, {128, 0, 255}};

}  // namespace

ItemTextColour ItemGradeNameColour(uint32_t grade) {
    // Grades 0 to 10 have a colour; a higher one falls back to white, the first entry.
    return grade < std::size(kGradeColours) ? kGradeColours[grade] : kGradeColours[0];
}

void PrepareItemText(CStaticText& text) {
    text.Clear();
    text.m_nWidthLimit = kItemTextWidth;
    text.m_nLineHeight = kItemTextLineHeight;
    text.m_nLineLimit = kItemTextLines;
    text.m_nXOffset = kItemTextX;
    text.m_nYOffset = kItemTextY;
    text.m_nFirstLine = 0;
    text.m_fAlpha = 1.0f;
}

void AddItemTextRun(CStaticText& text, int32_t x, ItemTextColour colour, const char* run) {
    STATIC_TEXT_RUN r;
    r.r = colour.r;
    r.g = colour.g;
    r.b = colour.b;
    r.x = x;
    // The run takes the current line and does not advance it, so several runs with different x can
    // share a line.
    r.line = text.m_nLineCount;
    r.text = plat::AnsiToUtf16(run != nullptr ? run : "");
    r.width = 0;
    text.m_Runs.push_back(std::move(r));
}

void NextItemTextLine(CStaticText& text, int32_t lines) {
    text.m_nLineCount += lines;
}

void AppendWrappedItemText(CStaticText& text, const char* body) {
    // Laid out on its own so the wrap does not realign the runs placed before it.
    CStaticText wrapped;
    wrapped.m_nWidthLimit = text.m_nWidthLimit;
    wrapped.m_nLineHeight = text.m_nLineHeight;
    wrapped.m_DefaultR = text.m_DefaultR;
    wrapped.m_DefaultG = text.m_DefaultG;
    wrapped.m_DefaultB = text.m_DefaultB;
    wrapped.SetText(body);
    for (STATIC_TEXT_RUN& run : wrapped.m_Runs) {
        run.line += text.m_nLineCount;
        text.m_Runs.push_back(std::move(run));
    }
    text.m_nLineCount += wrapped.m_nLineCount;
}

void AddItemTitleLines(CStaticText& text, const ITEM_DATA& item, const ITEM_INFO& info) {
    const int32_t level = GetItemOptionField(item.text, kEnchantField);
    // The grade is the low byte of dex: 0x0203 gives grade 3, which is green.
    const ItemTextColour colour = ItemGradeNameColour(info.dex & 0xFFu);
    const char* name = info.name != nullptr ? info.name : "";
    std::string title = name;
    if (level != 0) {
        char line[260];
        std::snprintf(line, sizeof line, "%s [%d]", name,
                      level > kEnchantBase ? level - kEnchantBase : level);
        title = line;
    }
    AddItemTextRun(text, 0, colour, title.c_str());
    NextItemTextLine(text);
    if (level > kEnchantBase) {
        char bonus[260];
        std::snprintf(bonus, sizeof bonus, "%s %s +%d", GetMsg(kMsgEnchantLabel),
                      GetMsg(kMsgEnchantPlus), kEnchantStep * (level - kEnchantBase));
        AddItemTextRun(text, 0, colour, bonus);
        NextItemTextLine(text);
    }
}

void MakeItemViewCloseButton(CButton& button) {
    constexpr int32_t kCloseX = 222, kCloseY = 3, kCloseSize = 22;
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The texture holds four states stacked in quarters: state 2 takes 0.5 to 0.75, and states
        // past 3 reuse the last quarter.
        const float top = 0.25f * static_cast<float>(s < 4 ? s : 3);
        rects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
    button.CreateFromUV(kCloseSize, 0, 0, kCloseX, kCloseY, kCloseSize, nullptr,
                        "Common/button/close.tga", kButtonPush, rects);
}

void DrawItemLapisSockets(const ITEM_DATA& item, int32_t sockets, int32_t x, int32_t y,
                          CToolTip& tip) {
    constexpr int32_t kStep = 20, kSize = 16;
    // The count is capped at the size of the lapis array, which both loops index; zero or less
    // draws nothing.
    sockets = std::min<int32_t>(sockets, static_cast<int32_t>(std::size(item.lapis)));
    for (int32_t i = 0; i < sockets; ++i) {
        const int32_t code = item.lapis[i];
        if (code != 0) {
            DrawIconWithCount(0xFFFFFFFF, x + kStep * i, y, 30, code, 1, 1, 1);
        } else {
            // Code 0 is an empty socket, drawn as a black square. With x at 100, socket 2 starts
            // at 140.
            DrawColorRect(0xFF000000, x + kStep * i, y, kSize, kSize);
        }
    }
    // A second pass, so that the tooltip is handled after the whole row is drawn. Without a hit
    // the tip is left untouched, and clearing m_bShown is up to the caller.
    for (int32_t i = 0; i < sockets; ++i) {
        const int32_t left = x + kStep * i;
        const int32_t code = item.lapis[i];
        if (code == 0 || g_Cursor.m_nX < left || g_Cursor.m_nX > left + kSize ||
            g_Cursor.m_nY < y || g_Cursor.m_nY > y + kSize) {
            continue;
        }
        uint8_t type = 0;
        int32_t typeId = 0;
        DecodeRapisCode(code, type, typeId);
        tip.m_bShown = 1;
        tip.m_byItemType = type;
        tip.m_byItemTypeId = static_cast<uint8_t>(typeId);
        ShowItemTooltip(tip, 0, 0, 0, -1, 0, nullptr);
        // Sockets are 16 wide and 20 apart, so the cursor can be over one at most.
        break;
    }
}
