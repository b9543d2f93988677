/*
 * Runs a window in which an item is fused from a list of recipes or from freely placed materials,
 * with money and a booster raising the rate. Build fixes the fusion item and resets the state; the
 * setters under "Answers" then fill in the recipes, one recipe's materials and product, and the
 * outcome. Update drives the rest every frame: it checks the materials against the bags, enables
 * the fuse button, steps the animation to the moment of sending and lets a click dismiss the
 * result. m_Flags holds what is in force and m_Animation the step reached, so a fusion stays
 * running after its request has gone out. m_Selected is -1 until a row is chosen, and until then
 * items, money and fusing are refused.
 */
#include "ui/item/chaotic_square.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/quarter_state_button.h"
#include "ui/trade/money_input.h"

using namespace item_work;

namespace {

constexpr int32_t kFreeCaption = 603;
constexpr int32_t kFuseCaption = 12072;
// Defaults for the chat lines; OnFusionResult lets the table replace them when m_TableKey is not
// 0.
constexpr int32_t kUseMsg = 602, kSuccessMsg = 600, kFailMsg = 601;
constexpr int32_t kNoticeChat = 5;
constexpr uint8_t kFusionBooster = 102;
// The places below are relative to the window's corner, so m_nX and m_nY must be added before
// comparing with the cursor.
constexpr int32_t kFuseX = 373, kFuseY = 343, kFuseWidth = 88, kFuseHeight = 29;
constexpr int32_t kCloseX = 558, kCloseY = 19, kCloseSize = 16;
constexpr float kScrollX = 210.0f, kScrollY = 40.0f, kScrollLength = 331.0f, kScrollWidth = 13.0f;
constexpr int32_t kWheelWidth = 220, kWheelHeight = 381;
constexpr float kWheelDivisor = 120.0f;
constexpr int32_t kScrollWheelBit = 0x200;
constexpr int32_t kRowX = 60, kRowY = 48, kRowWidth = 120, kRowHeight = 20;
constexpr int32_t kBoosterX = 307, kBoosterY = 293;
constexpr int32_t kMoneyRight = 515, kMoneyTop = 291, kMoneyBottom = 309, kMoneyWidth = 160;
constexpr int32_t kGridX = 307, kGridY = 36, kGridStep = 47;
// Radians per second: the half turn from 0 to pi takes about 2.1 seconds.
constexpr float kSpinSpeed = 1.5f;
// The most money that counts, as a multiple of m_Price. One price buys 100 units of rate, so money
// adds at most 500.
constexpr uint32_t kMoneyFactor = 5;
constexpr int32_t kBoosterScale = 100;

// The grid place (row, column) of each cell: the product in the centre, the materials around it.
constexpr int32_t kCellGrid[CChaoticSquareWindow::kCells][2] = {
    {2, 2}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 1}, {3, 3}, {1, 3}, {3, 1},
    {0, 4}, {4, 0}, {0, 0}, {4, 4}, {0, 2}, {2, 0}, {4, 2}, {2, 4}, {0, 1},
    {3, 0}, {4, 3}, {1, 4}, {0, 3}, {1, 0}, {4, 1}, {3, 4}};

const ITEM_INFO* InfoOf(uint8_t type, uint8_t typeId) {
    return g_GameData.m_DataFile.GetItemInfo(type, typeId);
}

// The booster's bonus in hundredths of a percent: its rate column, read as signed 16 bits, in
// whole percent.
int32_t BoosterBonus(const ITEM_INFO& info) {
    // Scaled to the units of Rate(): a column value of 7 gives 700.
    return static_cast<int16_t>(info.range) * kBoosterScale;
}

// Both edges count as inside, so a size of 16 covers 17 pixels each way.
bool MouseInSquare(int32_t x, int32_t y, int32_t size) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + size && my >= y && my <= y + size;
}

}  // namespace

// Null when there is no window manager or no such window is found, so callers must test the
// result.
CChaoticSquareWindow* ActiveChaoticSquare() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? windows->Find<CChaoticSquareWindow>(WindowClass::ChaoticSquare)
                              : nullptr;
}

// Not shown until Build has run; Update and UpdateWith return at once while m_bShown is 0.
CChaoticSquareWindow::CChaoticSquareWindow() {
    m_bShown = 0;
    m_FreeCaption = GetMsg(kFreeCaption);
}

CChaoticSquareWindow::~CChaoticSquareWindow() {
    for (CSpriteList* list :
         {&m_Background, &m_RecipePanel, &m_Spin, &m_SuccessText, &m_FailureText}) {
        list->Clear();
    }
}

void CChaoticSquareWindow::CellPosition(int32_t index, int32_t& x, int32_t& y) {
    // The clamp keeps the table read in bounds; an index outside it gets the nearest end cell.
    // Cell 1 is at row 1, column 2, so y = 36 + 47 = 83 and x = 307 + 94 = 401.
    const int32_t i = std::clamp(index, 0, kCells - 1);
    y = kGridY + kGridStep * kCellGrid[i][0];
    x = kGridX + kGridStep * kCellGrid[i][1];
}

// Needs m_Bag and m_Slot set beforehand, because the fusion item is read from that place. Its type
// pair is remembered so that CheckFusionItem can find the item again after it has moved.
void CChaoticSquareWindow::Build() {
    std::string background = "ChaoticSquare/bg", list = "ChaoticSquare/list",
                success = "ChaoticSquare/success", okButton = "ChaoticSquare/ok_btn.tga",
                closeButton = "ChaoticSquare/close_btn.tga";
    const ITEM_DATA* fusionItem = ItemAtPlace(m_Bag, m_Slot);
    m_FusionType = fusionItem != nullptr ? fusionItem->type : 0;
    m_FusionTypeId = fusionItem != nullptr ? fusionItem->typeId : 0;
    // 0 means the table has no row for this item: the default images stay, and so do the default
    // messages in OnFusionResult.
    m_TableKey = 0;
    for (const ChaoticSquareInfo& row : g_ExcelXmlData.m_ChaoticSquareTypes) {
        if (row.itemType == m_FusionType && row.itemTypeId == m_FusionTypeId) {
            m_TableKey = row.type;
            break;
        }
    }
    if (m_TableKey != 0) {
        std::string images[5];
        g_ExcelXmlData.GetChaoticSquareImages(m_TableKey, images[0], images[1], images[2],
                                              images[3], images[4]);
        background = "ChaoticSquare/" + images[0];
        list = "ChaoticSquare/" + images[1];
        success = "ChaoticSquare/" + images[2];
        // Only the button images get the ".tga" ending here; the sprite lists are given their
        // names without one.
        okButton = "ChaoticSquare/" + images[3] + ".tga";
        closeButton = "ChaoticSquare/" + images[4] + ".tga";
    }
    SendChaoticSquare_Op0830(m_Bag, m_Slot);

    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    for (CSpriteList* each :
         {&m_Background, &m_RecipePanel, &m_Spin, &m_SuccessText, &m_FailureText}) {
        each->Clear();
    }
    m_Background.Add(background.c_str(), 0, 0, 0);
    m_Background.Add("ChaoticSquare/text/bg_01", 134, 284, 1);
    m_RecipePanel.Add(list.c_str(), 0, 0, 0);
    m_Spin.Add(success.c_str(), 0, 0, 0);
    m_SuccessText.Add("ChaoticSquare/text/success", 0, 0, 1);
    m_FailureText.Add("ChaoticSquare/text/fail", 0, 0, 1);
    CreateQuarterStateButton(m_Fuse, m_nX, m_nY, kFuseX, kFuseY, kFuseWidth, kFuseHeight,
                             GetMsg(kFuseCaption), okButton.c_str());
    // Stays disabled until Update finds a selected row, every material supplied and room in the
    // bags.
    m_Fuse.m_bEnabled = 0;
    CreateQuarterStateButton(m_Close, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, kCloseSize, nullptr,
                             closeButton.c_str());
    m_Scroll.CreateVertical(m_nX, m_nY, kScrollX, kScrollY, kScrollWidth, kScrollLength,
                            kScrollWidth, kScrollWidth, 0.0f, kScrollWidth, kScrollWidth,
                            kScrollLength - 2 * kScrollWidth,
                            StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);

    // Row 0 is a blank entry that SetRecipeList appends after. The requests count recipes without
    // it, which is why they send row - 1.
    m_Recipes.assign(1, RECIPE{});
    m_Selected = -1;
    m_Hovered = -1;
    ClearRecipeDetail();
    m_Animation = kIdle;
    m_SpinAngle = 0.0f;
    m_SpinColour = 0;
    m_ResultPhase = 0.0f;
    m_ResultScale = 1.0f;
    m_ResultPulse = 0.0f;
}

// ---- Answers ----

void CChaoticSquareWindow::SetRecipeList(const uint8_t* types10, const uint8_t* typeIds10,
                                         uint32_t price) {
    // The list ends at the first entry with a zero in either half; anything after it is ignored.
    for (int32_t i = 0; i < kMaxRecipes; ++i) {
        if (types10[i] == 0 || typeIds10[i] == 0) {
            break;
        }
        m_Recipes.push_back({types10[i], typeIds10[i]});
    }
    m_Price = price;
}

// The arrays hold kMaxMaterials places for materials and then the product at index kMaxMaterials.
// The materials end at the first zero entry, but the product is read from its fixed index however
// few there are. Every material starts unsupplied until RecheckMaterials runs.
void CChaoticSquareWindow::SetRecipeDetail(uint32_t baseRate, const uint8_t* types25,
                                           const uint8_t* typeIds25, const uint8_t* counts25) {
    m_BaseRate = baseRate;
    m_Materials.clear();
    for (int32_t i = 0; i < kMaxMaterials; ++i) {
        if (types25[i] == 0 || typeIds25[i] == 0) {
            break;
        }
        m_Materials.push_back({types25[i], typeIds25[i], counts25[i], 0, 0});
    }
    m_ProductType = types25[kMaxMaterials];
    m_ProductTypeId = typeIds25[kMaxMaterials];
    m_ProductCount = counts25[kMaxMaterials];
}

void CChaoticSquareWindow::OnFusionResult(uint32_t result) {
    int32_t use = kUseMsg, success = kSuccessMsg, failure = kFailMsg;
    if (m_TableKey != 0) {
        g_ExcelXmlData.GetChaoticSquareMsgs(m_TableKey, use, success, failure);
    }
    // Printed for any result; a value other than 1 or 2 then changes nothing else.
    AddSystemChatLine(use, 33, kNoticeChat);
    if (result == 1) {
        AddSystemChatLine(success, 33, kNoticeChat);
        m_Flags |= kSucceeded;
    } else if (result == 2) {
        AddSystemChatLine(failure, 33, kNoticeChat);
        m_Flags |= kFailed;
    } else {
        return;
    }
    uint32_t& money = g_GameData.m_Money;
    // The money is taken on success and on failure alike. The balance is unsigned, so a stake
    // above it gives 0 instead of wrapping round to a huge sum.
    money = m_Money <= money ? money - m_Money : 0;
    m_Flags |= kResultShown;
    m_ResultPhase = 0.0f;
    m_ResultPulse = 0.0f;
}

// ---- Rules ----

uint32_t CChaoticSquareWindow::Rate() const {
    // Without a price (0) money buys nothing.
    const double bought =
        m_Price != 0 ? static_cast<double>(m_Money) * 100.0 / static_cast<double>(m_Price) : 0.0;
    // With a price of 1000, a stake of 250 and a base rate of 30, this is 25 + 30 = 55. Working in
    // double keeps m_Money * 100 from overflowing 32 bits.
    const double rate = bought + static_cast<double>(m_BaseRate);
    // Converting a double beyond the range of uint32_t is undefined, so it is capped first.
    return rate >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rate);
}

int64_t CChaoticSquareWindow::ShownRate() const {
    // Signed and 64 bits wide, because the booster's bonus can be negative and the sum must not
    // wrap.
    int64_t rate = Rate();
    if ((m_Flags & kBoosted) != 0) {
        rate += m_BoosterBonus;
    }
    return std::min<int64_t>(rate, kFullRate);
}

bool CChaoticSquareWindow::CanFuse() const {
    // kRunning stays set from the press of the button until the result is dismissed, which blocks
    // a second fusion meanwhile. At least two materials are needed, so an empty list never passes
    // the all_of below.
    if ((m_Flags & kRunning) != 0 || m_Materials.size() < 2) {
        return false;
    }
    return std::all_of(m_Materials.begin(), m_Materials.end(),
                       [](const MATERIAL& m) { return m.supplied != 0; });
}

// Deals the bags' contents out to the materials on a copy, so that one stack is not counted twice
// and the real bags stay untouched. Each material must be met by a single stack: two stacks of 2
// do not supply a count of 3. Bag 0 is left out, and its part of the arrays is never filled or
// read.
void CChaoticSquareWindow::RecheckMaterials() {
    uint8_t types[kBagCount][kBagSlots];
    uint8_t typeIds[kBagCount][kBagSlots];
    int32_t counts[kBagCount][kBagSlots];
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
            types[bag][slot] = item.type;
            typeIds[bag][slot] = item.typeId;
            counts[bag][slot] = item.count;
        }
    }
    for (MATERIAL& m : m_Materials) {
        m.supplied = 0;
    }
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            for (MATERIAL& m : m_Materials) {
                if (m.supplied != 0 || types[bag][slot] == 0 || types[bag][slot] != m.type ||
                    typeIds[bag][slot] != m.typeId || counts[bag][slot] < m.count) {
                    continue;
                }
                m.supplied = 1;
                // A stack of 5 can serve a material needing 3 and then another of the same kind
                // needing 2. At 0 its type is cleared, so it matches nothing more.
                counts[bag][slot] -= m.count;
                if (counts[bag][slot] < 1) {
                    types[bag][slot] = 0;
                    typeIds[bag][slot] = 0;
                }
            }
        }
    }
    // A freely placed material that the bags no longer cover is dropped. One goes per call, the
    // first found; as Update calls this every frame while a row is selected, the others follow in
    // later frames.
    if (FreeFusion()) {
        const auto missing = std::find_if(m_Materials.begin(), m_Materials.end(),
                                          [](const MATERIAL& m) { return m.supplied == 0; });
        if (missing != m_Materials.end()) {
            m_Materials.erase(missing);
        }
    }
}

// Makes sure m_Bag and m_Slot still point at the fusion item before they are used in a request. If
// the item has moved or that stack is gone, they are set to the first item of the same type in the
// bags. On false, Update closes the window.
bool CChaoticSquareWindow::CheckFusionItem() {
    const ITEM_DATA* item = ItemAtPlace(m_Bag, m_Slot);
    if (item != nullptr && item->type == m_FusionType && item->typeId == m_FusionTypeId) {
        return true;
    }
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            const ITEM_DATA& each = g_GameData.m_Bags[bag][slot];
            // An empty slot has type 0, so without the first test a remembered type of 0 would
            // match it.
            if (each.type != 0 && each.type == m_FusionType && each.typeId == m_FusionTypeId) {
                m_Bag = static_cast<uint8_t>(bag);
                m_Slot = static_cast<uint8_t>(slot);
                return true;
            }
        }
    }
    return false;
}

void CChaoticSquareWindow::ClearRecipeDetail() {
    m_BaseRate = 0;
    m_Materials.clear();
    m_ProductType = m_ProductTypeId = m_ProductCount = 0;
}

void CChaoticSquareWindow::AcceptMoney(uint32_t entered) {
    // The product needs 64 bits: a price of 1,000,000,000 times 5 does not fit in 32. The smallest
    // of the three wins, so 8000 entered with a balance of 6000 and a price of 1000 becomes 5000.
    const uint64_t most = static_cast<uint64_t>(m_Price) * kMoneyFactor;
    m_Money = static_cast<uint32_t>(std::min<uint64_t>({entered, g_GameData.m_Money, most}));
}

void CChaoticSquareWindow::ClearBooster() {
    m_BoosterBag = m_BoosterSlot = m_BoosterType = m_BoosterTypeId = 0;
    m_BoosterBonus = 0;
    m_Flags &= ~kBoosted;
}

// The common way in for slot notices and for items dropped from the inventory. A booster takes the
// booster place, replacing an earlier one; any other item becomes a material, and only in a free
// fusion.
void CChaoticSquareWindow::PlaceItem(uint8_t bag, uint8_t slot) {
    // Equipped items never go in.
    if (m_Selected < 0 || bag == 0) {
        return;
    }
    const ITEM_DATA* item = ItemAtPlace(bag, slot);
    const ITEM_INFO* info = item != nullptr ? InfoOf(item->type, item->typeId) : nullptr;
    if (info == nullptr) {
        return;
    }
    if (info->special == kFusionBooster) {
        if (MayAddMore()) {
            m_BoosterBag = bag;
            m_BoosterSlot = slot;
            m_BoosterType = item->type;
            m_BoosterTypeId = item->typeId;
            m_BoosterBonus = BoosterBonus(*info);
            m_Flags |= kBoosted;
        }
        // Returns even when the booster was refused, so that it never ends up among the materials.
        return;
    }
    if (FreeFusion() && m_Materials.size() < static_cast<size_t>(kMaxMaterials)) {
        // The same item may be placed repeatedly, each time as a separate entry with a count of 1.
        // RecheckMaterials removes the entries that the stacks cannot cover.
        m_Materials.push_back({item->type, item->typeId, 1, 0, 0});
    }
}

void CChaoticSquareWindow::OnNotice(SLOT_NOTICE notice) {
    // The range is tested before narrowing to 8 bits, where 256 would turn into bag or slot 0.
    if (notice.kind == 2 && notice.value1 >= 0 && notice.value1 < 256 && notice.value2 >= 0 &&
        notice.value2 < 256) {
        PlaceItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

// Takes an item dragged from the inventory and released over this window. A drag slot of 255 means
// that nothing is being dragged. A release outside the window leaves the drag as it is.
int CChaoticSquareWindow::UpdateWith(CSheetItem* inventory) {
    if (m_bShown == 0 || m_Selected < 0 || inventory == nullptr || !LeftReleased() ||
        inventory->m_DragSlot == 255) {
        return 0;
    }
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    if (mx < m_nX || mx > m_nX + m_nWidth || my < m_nY || my > m_nY + m_nHeight) {
        return 0;
    }
    // Both values are copied before the drag is ended, since ending it overwrites the slot.
    const uint8_t bag = inventory->m_DragBag, slot = inventory->m_DragSlot;
    inventory->m_DragSlot = 255;
    if (bag == 0 || ItemInfoAtPlace(bag, slot) == nullptr) {
        return kDropIgnored;
    }
    PlaceItem(bag, slot);
    return 0;
}

// ---- Input ----

bool CChaoticSquareWindow::RowVisible(int32_t row) const {
    // The scroll position is cut to a whole row: at 2.7 the first visible row is 2.
    const auto s = static_cast<int32_t>(m_Scroll.m_fPosition);
    return s <= row && row < s + kPageRows;
}

int32_t CChaoticSquareWindow::RowY(int32_t row) const {
    const auto s = static_cast<int32_t>(m_Scroll.m_fPosition);
    return kRowY + kRowHeight * (row - FirstRow()) - kRowHeight * s;
}

bool CChaoticSquareWindow::MouseInCell(int32_t index) const {
    int32_t x = 0, y = 0;
    CellPosition(index, x, y);
    return MouseInSquare(m_nX + x, m_nY + y, kCellSize);
}

// Row 0 has no recipe, so its detail is cleared on the spot. For other rows a request is sent, and
// the former detail stays until SetRecipeDetail replaces it.
void CChaoticSquareWindow::SelectRow(int32_t row) {
    m_Selected = row;
    if (row == 0) {
        ClearRecipeDetail();
    } else {
        const RECIPE& recipe = m_Recipes[static_cast<size_t>(row)];
        SendChaoticSquare_Op0831(recipe.type, recipe.typeId, static_cast<uint32_t>(row - 1));
    }
}

// Fades a grey in and out along half a sine wave. The multiplication copies the byte into all four
// channels: a sine of 0.5 gives 127, hence 0x7F7F7F7F.
void CChaoticSquareWindow::StepSpin() {
    const auto grey = static_cast<uint8_t>(static_cast<int32_t>(std::sin(m_SpinAngle) * 255.0f));
    m_SpinColour = static_cast<uint32_t>(grey) * 0x01010101u;
    m_SpinAngle += kSpinSpeed * g_fFrameElapsedTime;
    // Stopping at pi keeps the sine from going negative, which the cast to a byte could not hold.
    // The request goes out on the next Update, when kSend is handled.
    if (m_SpinAngle > std::numbers::pi_v<float>) {
        m_SpinAngle = std::numbers::pi_v<float>;
        m_SpinColour = 0xFF000000;
        m_Animation = kSend;
    }
}

void CChaoticSquareWindow::SendFusion() {
    const uint8_t boosterBag = (m_Flags & kBoosted) != 0 ? m_BoosterBag : 0;
    const uint8_t boosterSlot = (m_Flags & kBoosted) != 0 ? m_BoosterSlot : 0;
    if (FreeFusion()) {
        // Zero-filled, so places beyond the last material are sent as zeros.
        uint8_t types[kMaxMaterials] = {}, typeIds[kMaxMaterials] = {}, counts[kMaxMaterials] = {};
        for (size_t i = 0; i < m_Materials.size() && i < static_cast<size_t>(kMaxMaterials); ++i) {
            types[i] = m_Materials[i].type;
            typeIds[i] = m_Materials[i].typeId;
            counts[i] = m_Materials[i].count;
        }
        SendChaoticSquare_Op0833(m_Bag, m_Slot, m_Money, boosterBag, boosterSlot, types, typeIds,
                                 counts);
    } else if (m_Selected > 0) {
        SendChaoticSquare_Op0832(m_Bag, m_Slot, m_Money, static_cast<uint32_t>(m_Selected - 1),
                                 boosterBag, boosterSlot);
    }
    // Only the animation ends here. kRunning remains set, so the button stays disabled while the
    // result is awaited.
    m_Animation = kIdle;
}

// Handles one frame. The order matters: the buttons and removals come first, then the materials
// are checked again, and only then are the flags and the button set from them. The early returns
// skip the rest of the frame.
int CChaoticSquareWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    const auto rows = static_cast<float>(m_Recipes.size());
    m_Scroll.SetRange(static_cast<float>(kPageRows), rows);
    m_Scroll.SetWheelArea(m_nX, m_nY, kWheelWidth, kWheelHeight, kWheelDivisor, 1);
    if ((m_Scroll.Update(m_nX, m_nY) & kScrollWheelBit) != 0) {
        return 100;
    }
    // The press is judged by the enabled state left by the previous frame. The fusion item is
    // looked up again because it may have moved since then.
    if (m_Fuse.Update(m_nX, m_nY) != 0 && m_Selected >= 0) {
        if (!CheckFusionItem()) {
            return kClose;
        }
        m_Flags |= kRunning;
        m_Animation = kStart;
        m_Fuse.m_bEnabled = 0;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return kClose;
    }
    if (FreshRight()) {
        if (MouseInSquare(m_nX + kBoosterX, m_nY + kBoosterY, kCellSize)) {
            ClearBooster();
        }
        if (FreeFusion()) {
            for (size_t i = 0; i < m_Materials.size(); ++i) {
                if (MouseInCell(static_cast<int32_t>(i) + 1)) {
                    m_Materials.erase(m_Materials.begin() + static_cast<std::ptrdiff_t>(i));
                    // Erasing shifts the later indices, so the loop must stop here. Material i is
                    // drawn in cell i + 1, as cell 0 holds the product.
                    break;
                }
            }
        }
    }
    if (m_pMoneyInput) {
        if (!MayAddMore()) {
            // The rate is full already: there is nothing left to buy.
            m_pMoneyInput.reset();
        } else {
            uint32_t amount = 0;
            const int32_t result = m_pMoneyInput->Update(amount);
            if (result != 0) {
                // Any answer but 0 ends the input box, and only 2 takes the amount over. The
                // amount is a local, so it outlives the box.
                m_pMoneyInput.reset();
                if (result == 2) {
                    AcceptMoney(amount);
                }
            }
        }
    }
    if (m_Selected >= 0) {
        // Must come before CanFuse, which reads the supplied marks, and before the hover loop, as
        // it may erase an entry and shift the cells.
        RecheckMaterials();
        const bool ready = CanFuse();
        m_Flags = ready ? (m_Flags | kReady) : (m_Flags & ~kReady);
        int32_t occupied = 0;
        for (int bag = 1; bag < kBagCount; ++bag) {
            for (int slot = 0; slot < kBagSlots; ++slot) {
                occupied += game.m_Bags[bag][slot].type != 0 ? 1 : 0;
            }
        }
        // Compares the occupied slots with the capacity: with m_ExtraBags at 1, three bags' worth
        // of slots. A fusion cannot start when none is free.
        const bool full = occupied >= (game.m_ExtraBags + 2) * kBagSlots;
        m_Fuse.m_bEnabled = ready && !full ? 1 : 0;
        for (size_t i = 0; i < m_Materials.size(); ++i) {
            m_Materials[i].hovered = MouseInCell(static_cast<int32_t>(i) + 1) ? 1 : 0;
        }
        m_ProductHovered = MouseInCell(0) ? 1 : 0;
    }
    m_Hovered = -1;
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    for (int32_t row = FirstRow(); row < static_cast<int32_t>(m_Recipes.size()); ++row) {
        if (!RowVisible(row)) {
            continue;
        }
        const int32_t top = m_nY + RowY(row);
        // The edges are excluded, unlike in MouseInSquare, so that neighbouring rows never both
        // claim the cursor.
        if (mx > m_nX + kRowX && mx < m_nX + kRowX + kRowWidth && my > top &&
            my < top + kRowHeight) {
            m_Hovered = row;
            // Clicking the row already selected does not send the request again.
            if (FreshLeft() && row != m_Selected) {
                SelectRow(row);
            }
            break;
        }
    }
    // Opened after the input box was updated above, so a new box gets its first Update in the next
    // frame and not with the click that opened it. Without a price there is nothing to buy, hence
    // the test for 0.
    if (FreshLeft() && MayAddMore() && m_Selected >= 0 && m_Price != 0 &&
        mx >= m_nX + kMoneyRight - kMoneyWidth && mx <= m_nX + kMoneyRight &&
        my >= m_nY + kMoneyTop && my <= m_nY + kMoneyBottom) {
        m_pMoneyInput = std::make_unique<CMoneyInput>();
    }
    if ((m_Flags & kRunning) != 0) {
        // One step per frame, from kStart through kSpinning to kSend. In kIdle nothing moves while
        // the answer is awaited.
        switch (m_Animation) {
            case kStart:
                m_Animation = kSpinning;
                m_SpinAngle = 0.0f;
                m_SpinColour = 0;
                break;
            case kSpinning:
                StepSpin();
                break;
            case kSend:
                SendFusion();
                break;
            default:
                break;
        }
    }
    if ((m_Flags & kResultShown) != 0) {
        // The phase grows by pi each second, so the pulse swings between -0.15 and 0.15 once every
        // two seconds.
        m_ResultPhase += std::numbers::pi_v<float> * g_fFrameElapsedTime;
        m_ResultPulse = std::sin(m_ResultPhase) * 0.15f;
    }
    if ((m_Flags & (kSucceeded | kFailed)) != 0 && FreshLeft()) {
        // The fusion may have used up the item. If another of its type is in the bags the window
        // carries on with that one, otherwise it closes.
        if (!CheckFusionItem()) {
            return kClose;
        }
        m_Flags &= ~(kSucceeded | kFailed | kRunning | kResultShown);
        m_ResultPhase = 0.0f;
        m_ResultPulse = 0.0f;
        m_Animation = kIdle;
        // The detail is requested again for a recipe, while a free fusion starts over with an
        // empty list. Clearing the flags above lets CanFuse succeed again.
        if (m_Selected > 0) {
            const RECIPE& recipe = m_Recipes[static_cast<size_t>(m_Selected)];
            SendChaoticSquare_Op0831(recipe.type, recipe.typeId,
                                     static_cast<uint32_t>(m_Selected - 1));
        } else if (FreeFusion()) {
            ClearRecipeDetail();
        }
    }
    const bool inScrollStrip = mx >= m_nX + static_cast<int32_t>(kScrollX) &&
                               mx <= m_nX + static_cast<int32_t>(kScrollX) + 10 &&
                               my >= m_nY + static_cast<int32_t>(kScrollY) &&
                               my <= m_nY + static_cast<int32_t>(kScrollY + kScrollLength);
    // A press on the scroll strip belongs to the scroll bar, so ProcessDrag is not called there.
    if (!inScrollStrip && ProcessDrag() != 0) {
        return kInputTaken;
    }
    if (FreshLeft() && mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY &&
        my <= m_nY + m_nHeight) {
        return kInputTaken;
    }
    return 0;
}
