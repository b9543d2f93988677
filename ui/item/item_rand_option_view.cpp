/*
 * Turns an inventory item's random options into lines of text when the item is loaded, then just
 * draws that text each frame. A notice or a direct call leads to LoadItem, which drops the
 * previous item before any check, so a refused load shows nothing of it. The text is built from
 * copies, so a later change to the bag item appears only after another load.
 */
#include "ui/item/item_rand_option_view.h"

#include <cstdio>

#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/item/item_detail_text.h"

namespace {

constexpr int32_t kMsgOptionsTitle = 13114;
constexpr int32_t kNoSource = 63;
constexpr ItemTextColour kTitleColour{255, 0, 255};   // grade colour 7
constexpr ItemTextColour kOptionColour{255, 128, 0};  // grade colour 5
constexpr int32_t kPointScale = 100;

struct OptionLine {
    const char* label;
    int field;  // of the option text
};
// HP, MP and SP first (for the items that carry them), then the six stats.
constexpr OptionLine kPointLines[] = {{"HP", 12}, {"MP", 14}, {"SP", 16}};
// The field number, not the position in this list, ties a label to its value: REC reads field 4
// although it is shown last.
constexpr OptionLine kStatLines[] = {{"STR", 0}, {"DEX", 2},  {"INT", 6},
                                     {"WIS", 8}, {"LUC", 10}, {"REC", 4}};

}  // namespace

// Group 15 gives false and group 16 true; a group the test doesn't name, 0 included, counts as
// carrying the point options.
bool HasPointOptions(uint8_t itemType) {
    const uint8_t group = GetItemTypeGroup(itemType);
    return !((group >= 1 && group <= 15) || group == 22 || group == 23 || group == 40);
}

CItemRandOptionView::CItemRandOptionView() {
    Build();
    m_bShown = 0;
}

void CItemRandOptionView::Build() {
    BuildFrame("RandOptionView/Bg", "RandOptionView/text/MainTitle");
}

void CItemRandOptionView::OnNotice(SLOT_NOTICE notice) {
    // Kind 63 leaves the present text standing, while any other kind except 1 reaches LoadItem and
    // empties the view.
    if (notice.kind == kLoadNotice && notice.value1 != kNoSource) {
        LoadItem(notice.value1, static_cast<uint8_t>(notice.value2),
                 static_cast<uint8_t>(notice.value3));
    }
}

void CItemRandOptionView::LoadItem(int32_t kind, uint8_t bag, uint8_t slot) {
    DropCopies();
    if (kind != 1 || bag >= kBagCount || slot >= kBagSlots) {
        return;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (item.type == 0 || !TakeCopies(item)) {
        return;
    }

    CStaticText& text = *m_pText;
    PrepareItemText(text);
    AddItemTitleLines(text, *m_pItem, *m_pItemInfo);
    NextItemTextLine(text);
    char line[260];
    std::snprintf(line, sizeof line, "[%s]", GetMsg(kMsgOptionsTitle));
    AddItemTextRun(text, 0, kTitleColour, line);
    NextItemTextLine(text, 2);

    // The row's wis is the top of the stat ranges: with 20, STR shows [0 ~ 20] and HP, scaled by
    // 100, [0 ~ 2000].
    const int32_t most = m_pItemInfo->wis;
    // An item without a required level may roll beyond the range.
    const char* beyond = m_pItemInfo->level == 0 && most != 0 ? " + a" : "";
    const auto add = [&](const OptionLine& option, int32_t range) {
        std::snprintf(line, sizeof line, "%s +%d  |  [0 ~ %d%s]", option.label,
                      GetItemOptionField(m_pItem->text, option.field), range, beyond);
        AddItemTextRun(text, 0, kOptionColour, line);
        NextItemTextLine(text);
    };
    if (HasPointOptions(m_pItem->type)) {
        for (const OptionLine& option : kPointLines) {
            add(option, most * kPointScale);
        }
    }
    for (const OptionLine& option : kStatLines) {
        add(option, most);
    }
    text.m_nFirstLine = 0;
    text.m_nLineLimit = kItemTextLines;
    m_bShown = 1;
}

int CItemRandOptionView::Update() {
    if (!Active()) {
        return 0;
    }
    if (CloseClicked()) {
        return 1;
    }
    return FinishUpdate();
}

void CItemRandOptionView::Draw() {
    if (!Active()) {
        return;
    }
    DrawFrame();
    m_pText->Draw(m_nX, m_nY, 0);
}
