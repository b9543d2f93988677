/*
 * Lists the bag places that suit a target and shows them page by page. SetTarget runs every place
 * through Passes and stores the matches in m_List as bag and slot numbers, so drawing and clicking
 * look the item up again through ItemAt and cope with places emptied since. Rates and fees come
 * later: RequestEntryValues asks for them and ApplyEntryValuesAnswer matches the answer to the
 * entries by place. Setup, the owner and the mode's filter have to be in place before SetTarget,
 * which reads the rows, the mode and all of these.
 */
#include "ui/item/item_container_ui.h"

#include <algorithm>
#include <utility>

#include "app/render/cursor.h"
#include "net/requests/npc_requests.h"
#include "state/game_data.h"
#include "state/handlers/misc_hooks.h"
#include "state/item_types.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/item/inventory_links.h"
#include "ui/item/item_mix_slot.h"

namespace {

constexpr int32_t kPageButtonSize = 40;
constexpr int32_t kPrevPageX = 79, kNextPageX = 143;
// Pixels added to the panel's height below the grid, not a number of rows.
constexpr int32_t kCaptionRows = 30;
constexpr uint8_t kLapisGroup = 30;
// Compared as numbers with the item's special value: '$' is 36, 'E' is 69 and ':' is 58.
constexpr uint8_t kSpecialMaterialA = '$', kSpecialMaterialB = 'E', kSpecialExtraction = ':';
constexpr int32_t kBoosterBags[] = {1, 2, 3, 4, 5};

// The page button's half of "market_button.tga": normal, mouse over, pressed, selected and
// disabled a quarter of the height each (pressed and selected share one).
void MakePageButton(CButton& button, float u0, float u1, int32_t x, int32_t y) {
    BUTTON_STATE_RECT rects[CButton::kStateCount] = {{u0, u1, 0.0f, 0.25f},
                                                     {u0, u1, 0.25f, 0.5f},
                                                     {u0, u1, 0.5f, 0.75f},
                                                     {u0, u1, 0.5f, 0.75f},
                                                     {u0, u1, 0.75f, 1.0f}};
    button.CreateFromUV(kPageButtonSize, 0, 0, x, y, kPageButtonSize, nullptr, "market_button.tga",
                        kButtonPush, rects);
    button.m_bEnabled = 1;
}

// Both edges count, so a cell at x = 0 takes 0 to 32. The next one starts at 42, so two cells
// never claim the same point and the gap between them belongs to neither.
bool MouseOnCell(int32_t x, int32_t y) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + CItemContainerUI::kCellSize && my >= y &&
           my <= y + CItemContainerUI::kCellSize;
}

}  // namespace

CItemContainerUI::CItemContainerUI() {
    m_nWidth = kWidth;
}

CItemContainerUI::~CItemContainerUI() {
    m_Sprites.Clear();
    m_InUseImage.Release();
    m_List.clear();
}

// The mouse tests and the drawing of cells and page buttons share this origin, so they stay
// aligned when the owner moves. Without an owner the offset itself is the screen position.
int32_t CItemContainerUI::OriginX() const {
    return (m_pOwner != nullptr ? m_pOwner->m_nX : 0) + m_nX;
}

int32_t CItemContainerUI::OriginY() const {
    return (m_pOwner != nullptr ? m_pOwner->m_nY : 0) + m_nY;
}

// The result points into the live bags, so it is fetched anew for each use rather than stored in
// an entry. A place of kNone fails the range test and gives null.
const ITEM_DATA* CItemContainerUI::ItemAt(uint8_t bag, uint8_t slot) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return nullptr;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    return item.type != 0 ? &item : nullptr;
}

void CItemContainerUI::Setup(int32_t rows, int32_t mode, bool showValues, int32_t boosterKind) {
    m_nRows = rows;
    m_nMode = mode;
    m_nColumns = kColumns;
    // The last row needs no full gap below it: two rows give 2 * 42 - 2 = 82, and with the 30
    // added further down the panel is 112 high. The page buttons start at 82, right under the
    // grid.
    const int32_t grid = rows * kCellStep - 2;
    m_nHeight = grid;
    MakePageButton(m_PrevPage, 0.0f, 0.5f, kPrevPageX, grid);
    MakePageButton(m_NextPage, 0.5f, 1.0f, kNextPageX, grid);
    m_InUseImage.Load("data/interface", "RevolverAdd4.tga", 64, 64);
    // Emptied first so that a second Setup does not stack the captions of two modes.
    m_Sprites.Clear();
    const auto at = [this](int caption) {
        return std::pair{static_cast<int>(m_CaptionPositions[caption][0]),
                         static_cast<int>(m_CaptionPositions[caption][1])};
    };
    if (mode != kModeMaterial && mode != kModeExtraction) {
        m_Sprites.Add("ItemContainerUI/Text/03", at(0).first, at(0).second, 0);
    }
    if (mode != kModeOwner) {
        m_Sprites.Add("ItemContainerUI/Text/04", at(1).first, at(1).second, 0);
        m_Sprites.Add("ItemContainerUI/Text/05", at(2).first, at(2).second, 0);
        m_Sprites.Add("ItemContainerUI/Text/06", at(3).first, at(3).second, 0);
    }
    m_nHeight += kCaptionRows;
    m_bShowValues = showValues ? 1 : 0;
    // The count is taken once here; when the bags change later, CountBoosters has to run again to
    // refresh it.
    if (showValues) {
        m_nBoosterKind = boosterKind;
        CountBoosters();
    }
    if (mode == kModeLapisian) {
        m_nShownFee = -1;
    }
}

void CItemContainerUI::Reset() {
    m_List.clear();
    m_SelectedBag = m_SelectedSlot = kNone;
    m_nShownRate = 0;
    // In mode 0 a fee of -1 marks a value the server has not answered yet; the other modes start
    // from 0.
    m_nShownFee = m_nMode == kModeLapisian ? -1 : 0;
    m_TargetBag = m_TargetSlot = kNone;
    m_nPage = 0;
}

// Emptiness of the place is not tested here, so in the filter modes that is up to the filter. An
// item without a table entry gets special -1, which matches none of the material or extraction
// kinds.
bool CItemContainerUI::Passes(uint8_t bag, uint8_t slot, bool& stop) const {
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    const auto special = [&item]() -> int32_t {
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
        return info != nullptr ? info->special : -1;
    };
    switch (m_nMode) {
        case kModeLapisian:
            // Calling an empty std::function throws, so a missing filter is reported through stop
            // and ends the whole scan.
            if (!m_Mode0Filter) {
                stop = true;
                return false;
            }
            return m_Mode0Filter(2, bag, slot, 1, m_TargetBag, m_TargetSlot);
        case kModeLapis:
            if (GetItemTypeGroup(item.type) != kLapisGroup) {
                return false;
            }
            // Reached only for an item of the lapis group, so bags without one are scanned to the
            // end even when the filter is missing.
            if (!m_Mode1Filter) {
                stop = true;
                return false;
            }
            return m_Mode1Filter(bag, slot, 1, m_TargetBag, m_TargetSlot);
        case kModeMaterial: {
            const int32_t s = special();
            return s == kSpecialMaterialA || s == kSpecialMaterialB;
        }
        case kModeExtraction:
            return special() == kSpecialExtraction;
        case kModeOwner:
            if (!m_Mode4Filter) {
                stop = true;
                return false;
            }
            return m_Mode4Filter(1, bag, slot);
        default:
            return false;
    }
}

void CItemContainerUI::SetTarget(uint8_t targetBag, uint8_t targetSlot) {
    // Reset comes first because it wipes the target as well; the new one is stored after it and
    // before the scan, since Passes hands it to the filters. A target outside the bags therefore
    // leaves an empty list.
    Reset();
    m_TargetBag = targetBag;
    m_TargetSlot = targetSlot;
    // Only places of the bags: bag 0..5, slot 0..23.
    if (targetBag >= kBagCount || targetSlot >= kBagSlots || m_pOwner == nullptr) {
        return;
    }
    for (int bag = 0; bag < kBagCount; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            bool stop = false;
            const bool passes = Passes(static_cast<uint8_t>(bag), static_cast<uint8_t>(slot), stop);
            if (stop) {
                // A mode whose filter is missing lists nothing more and asks nothing.
                return;
            }
            if (passes) {
                // Entries follow bag order, then slot order, and each place is listed at most
                // once. Rate 0 and fee -1 stand until an answer arrives.
                m_List.push_back({static_cast<uint8_t>(bag), static_cast<uint8_t>(slot), 0, -1});
            }
        }
    }
    m_nLastPage = 0;
    const auto count = static_cast<int32_t>(m_List.size());
    const int32_t page = m_nRows * kColumns;
    // Pages count from 0. With two rows a page holds 12 entries: 12 entries give last page 0, 24
    // give 23 / 12 = 1 and 25 give 24 / 12 = 2. The test for page > 0 also guards the division.
    if (page > 0 && count > page) {
        m_nLastPage = (count - 1) / page;
    }
    if (m_nMode == kModeLapisian) {
        RequestEntryValues(targetBag, targetSlot);
    }
}

// A place that is not listed still becomes the selection, but the shown rate and fee keep their
// previous values. If the server has not answered yet, the entry's starting values are shown until
// ApplyEntryValuesAnswer replaces them.
void CItemContainerUI::Select(uint8_t bag, uint8_t slot) {
    m_SelectedBag = bag;
    m_SelectedSlot = slot;
    for (const ENTRY& entry : m_List) {
        if (entry.bag == bag && entry.slot == slot) {
            m_nShownRate = entry.rate;
            m_nShownFee = entry.fee;
            return;
        }
    }
}

void CItemContainerUI::CountBoosters() {
    int32_t count = 0;
    for (const int bag : kBoosterBags) {
        for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            if (item.type == 0) {
                continue;
            }
            const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
            if (info != nullptr && info->special == m_nBoosterKind) {
                // Stacks count by their size: stacks of 5 and 3 add 8, not 2.
                count += item.count;
            }
        }
    }
    m_nBoosterCount = count;
}

void CItemContainerUI::SetEntryValues(uint8_t bag, uint8_t slot, int32_t rate, int32_t fee) {
    for (ENTRY& entry : m_List) {
        if (entry.bag == bag && entry.slot == slot) {
            entry.rate = rate;
            entry.fee = fee;
            return;
        }
    }
}

// Each request carries both full arrays of ten, with unused pairs left at 0, 0. For 23 entries two
// full requests go out and then one with three places; for 20 entries the third holds only zeros.
void CItemContainerUI::RequestEntryValues(uint8_t targetBag, uint8_t targetSlot) {
    uint8_t bags[kPlaces] = {};
    uint8_t slots[kPlaces] = {};
    int32_t taken = 0;
    for (const ENTRY& entry : m_List) {
        bags[taken] = entry.bag;
        slots[taken] = entry.slot;
        if (++taken == kPlaces) {
            SendItemContainer_Op0816(targetBag, targetSlot, bags, slots);
            // Cleared so that a shorter last request does not repeat places from the one before.
            // Setting taken back to 0 keeps the index within 0..9.
            std::fill(std::begin(bags), std::end(bags), 0);
            std::fill(std::begin(slots), std::end(slots), 0);
            taken = 0;
        }
    }
    // The remainder goes out even when it is empty.
    SendItemContainer_Op0816(targetBag, targetSlot, bags, slots);
}

// One target can bring several answers, as the list is asked for in groups of ten. Each answer
// overwrites the bonus and touches only the places it names.
void CItemContainerUI::ApplyEntryValuesAnswer(uint32_t bonus,
                                              const std::vector<RAPISIAN_VALUE>& places) {
    m_nRateBonus = static_cast<int32_t>(bonus);
    for (const RAPISIAN_VALUE& place : places) {
        // A place answered with a rate of 0 is skipped, so its entry keeps the values it had.
        if (place.bag == kNone || place.slot == kNone || place.first == 0) {
            continue;
        }
        const auto rate = static_cast<int32_t>(place.first);
        const auto fee = static_cast<int32_t>(place.second);
        // The shown values are copies made by Select, so updating the entry alone would leave the
        // old rate and fee on screen.
        if (place.bag == m_SelectedBag && place.slot == m_SelectedSlot) {
            m_nShownRate = rate;
            m_nShownFee = fee;
        }
        SetEntryValues(place.bag, place.slot, rate, fee);
    }
}

int CItemContainerUI::Update() {
    if (m_bActive == 0) {
        return 0;
    }
    if (item_work::FreshRight()) {
        HandOverAtMouse();
    }
    // Both buttons run every frame; the first that reports a click acts.
    const int32_t x = OriginX(), y = OriginY();
    const bool previous = m_PrevPage.Update(x, y) != 0;
    const bool next = m_NextPage.Update(x, y) != 0;
    // Previous wins when both report a click, even on page 0 where it changes nothing. The page
    // stays within 0..m_nLastPage.
    if (previous) {
        if (m_nPage > 0) {
            --m_nPage;
        }
    } else if (next && m_nPage < m_nLastPage) {
        ++m_nPage;
    }
    return 1;
}

// Walks the cells of the shown page just as DrawPanel does, so the click meets the item drawn
// there. A click on an empty cell, an emptied place or a gap sends nothing.
void CItemContainerUI::HandOverAtMouse() {
    const int32_t x = OriginX(), y = OriginY();
    for (int32_t row = 0; row < m_nRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            if (!MouseOnCell(x + kCellStep * column, y + kCellStep * row)) {
                continue;
            }
            // With two rows on page 1, row 0 and column 3 give (0 + 2 * 1) * 6 + 3 = 15, the
            // sixteenth entry.
            const int32_t index = CellIndex(row, column);
            if (index < 0 || index >= static_cast<int32_t>(m_List.size())) {
                continue;
            }
            const ENTRY& entry = m_List[static_cast<size_t>(index)];
            if (ItemAt(entry.bag, entry.slot) == nullptr) {
                continue;
            }
            const int32_t window = HandOverWindowOfMode(g_GameData.m_UIMode);
            // In a mode without a receiving window the click is dropped, and the search still ends
            // at this cell.
            if (window != kNoHandOverWindow) {
                PushSlotNotice(window, 2, entry.bag, entry.slot, 0, 0);
            }
            return;
        }
    }
}

void CItemContainerUI::DrawPanel(bool showTooltip) {
    if (m_bActive == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    // The hover is worked out anew each frame, so it is gone as soon as the mouse leaves or the
    // item disappears.
    m_HoveredBag = m_HoveredSlot = kNone;
    const int32_t x = OriginX(), y = OriginY();
    for (int32_t row = 0; row < m_nRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const int32_t cx = x + kCellStep * column, cy = y + kCellStep * row;
            const int32_t index = CellIndex(row, column);
            if (index < 0 || index >= static_cast<int32_t>(m_List.size())) {
                DrawColorRect(kEmptyCellColour, cx, cy, kCellSize, kCellSize);
                continue;
            }
            const ENTRY& entry = m_List[static_cast<size_t>(index)];
            const ITEM_DATA* item = ItemAt(entry.bag, entry.slot);
            // A listed place whose item has gone stays blank, without even the empty-cell colour;
            // the entries after it do not move up until the next SetTarget.
            if (item == nullptr) {
                continue;
            }
            const uint32_t flags = item->values[0];
            // Only the value 1 darkens the icon, while any value other than 0 adds the overlay: a
            // 2 shows the icon in full colour with the overlay on top.
            DrawIconWithCount(flags == 1 ? kInUseColour : 0xFFFFFFFF, cx, cy, item->type,
                              item->typeId, item->count, 0, 1);
            if (flags != 0) {
                m_InUseImage.Draw(cx, cy);
            }
            if (MouseOnCell(cx, cy)) {
                m_ToolTip.m_bShown = 1;
                m_ToolTip.m_byItemType = item->type;
                m_ToolTip.m_byItemTypeId = item->typeId;
                m_HoveredBag = entry.bag;
                m_HoveredSlot = entry.slot;
            }
        }
    }
    DrawPageButtons();
    if (m_bShowValues != 0) {
        DrawValues();
    }
    // The caption positions are measured from the owner's corner, not the panel's, so m_nX and
    // m_nY must not be added here.
    const int32_t ownerX = m_pOwner != nullptr ? m_pOwner->m_nX : 0;
    const int32_t ownerY = m_pOwner != nullptr ? m_pOwner->m_nY : 0;
    m_Sprites.Draw(ownerX, ownerY);
    // Drawn last so that it lies over the panel. With showTooltip false the hovered place and
    // m_ToolTip are still filled in, so the owner can draw the tooltip after its own parts.
    if (showTooltip && m_HoveredBag != kNone) {
        ShowItemTooltip(m_ToolTip, 0, m_HoveredBag, m_HoveredSlot, -1, 0, nullptr);
    }
}

// Uses the origin Update passes to the same buttons, which keeps what is drawn and what reacts to
// the mouse in one place.
void CItemContainerUI::DrawPageButtons() {
    m_PrevPage.DrawAt(OriginX(), OriginY());
    m_NextPage.DrawAt(OriginX(), OriginY());
}
