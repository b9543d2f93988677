/*
 * Runs the player's own stall: drops, right clicks and button presses become requests, while the
 * contents shown are read each frame from the shared records in g_GameData.m_StallSlots, which
 * this code never writes. A listing starts in DropHeld or OnNotice, passes RefuseListing, waits in
 * AskPrice's money box and is sent by RunMoneyInput. The cell stays empty on screen until its
 * record is marked used. UpdateWith gives the message box first claim on input, then the money
 * box, then the window itself. The title is typed into the application's shared edit, so editing
 * has to be ended before anything else uses that edit.
 */
#include "ui/trade/self_shop.h"

#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/chat_social_requests.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/trade/entry_field.h"
#include "ui/trade/money_input.h"
#include "ui/trade/stall_cells.h"
#include "ui/trade/storage_window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kInventoryWindow = 1;
constexpr int32_t kLock = 0, kUnlock = 1;
constexpr int32_t kChatType = 5;
constexpr int32_t kMsgNotTradable = 443, kMsgEquipment = 444, kMsgCellTaken = 445, kMsgListed = 446,
                  kMsgTooMuch = 468;
constexpr int32_t kBoxNoTitle = 16, kBoxNoItems = 17;
constexpr int32_t kTooltipSource = 3;
constexpr int32_t kTitleLength = 60;
// A stack's total must stay below 2^32. Ten pieces at 429,496,729 make 4,294,967,290 and pass; at
// 429,496,730 they make 4,294,967,300 and are refused.
constexpr uint64_t kPriceLimit = uint64_t{1} << 32;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kSellingTitle = 0xFFCCFF66u, kHeld = 0x7FFFFFFFu;
// The title's press area, fixed whatever the layout says.
constexpr int32_t kTitleLeft = 16, kTitleTop = 63, kTitleRight = 172, kTitleBottom = 117;

CGameData::STALL_SLOT& Record(uint8_t cell) {
    return g_GameData.m_StallSlots[cell];
}

// The range test comes before the record is read, so a cell number past the array counts as not
// listed. The right click in UpdateWith relies on this, as it passes its cell on without a test of
// its own.
bool Listed(uint8_t cell) {
    return cell < CGameData::kStallSlots && Record(cell).used == 1;
}

// The inventory's message (kLock or kUnlock) for a listed place.
void PostLock(int32_t message, uint8_t bag, uint8_t slot) {
    PushSlotNotice(kInventoryWindow, message, bag, slot, 0, 0);
}

void Refuse(int32_t message) {
    PlayItemErrorSound();
    AddSystemChatLine(message, kSystemLineColour, kChatType);
}

// Indexes the bags directly, so callers check InBags first. An item the table does not know counts
// as tradable here.
bool TradeLocked(uint8_t bag, uint8_t slot) {
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
    return info != nullptr && (info->og != 0 || info->usecontype != 0);
}

bool InBags(uint8_t bag, uint8_t slot) {
    return bag < kBagCount && slot < kBagSlots;
}

bool AnyListed() {
    for (uint8_t cell = 0; cell < kStallCells; ++cell) {
        if (Listed(cell)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Compares places, not item types, so two stacks of the same item are told apart.
int32_t IsItemInSelfShop(uint8_t bag, uint8_t slot) {
    for (const CGameData::STALL_SLOT& record : g_GameData.m_StallSlots) {
        if (record.used == 1 && record.bag == bag && record.slot == slot) {
            return 2;
        }
    }
    return 0;
}

CSelfShopWindow::CSelfShopWindow() {
    m_strName = "SelfShop";
    // The layout has to be set before Build, which places the close button from m_fCloseX and
    // m_fCloseY.
    SetCurrentLayout();
    Build();
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

CSelfShopWindow::~CSelfShopWindow() {
    m_pBox.reset();
    m_pMoney.reset();
    for (uint8_t cell = 0; cell < kStallCells; ++cell) {
        if (Listed(cell)) {
            PostLock(kUnlock, Record(cell).bag, Record(cell).slot);
        }
    }
    // The editing state lives in globals that outlive the window. Without this the text input
    // would stay active with no window left to end it.
    if (Editing()) {
        g_GameData.m_ShopInputFlag = 0;
        g_bTextInputActive = 0;
        plat::Ime().StopTextInput(MainWindowHandle());
        g_Input.m_IMEEdit.Reset();
    }
    // The close button has already sent both requests and set m_bClosing; this keeps them from
    // going out twice.
    if (m_bClosing == 0) {
        SendSelfShop_Stop();
        SendSelfShop_Close();
    }
}

void CSelfShopWindow::SetCurrentLayout() {
    m_fCloseX = 162;
    m_fCloseY = 2;
    m_fTitleX = 21;
    m_fTitleY = 68;
    m_fImeX = 180;
    m_fImeY = 63;
    m_fGridX = 20;
    m_fGridY = 146;
}

void CSelfShopWindow::Build() {
    AddStallSprites(m_Sprites);
    m_Start.CreateDesign(22, 23, 353, 64, GetMsg(12007), 1);
    m_Stop.CreateDesign(22, 116, 353, 48, GetMsg(12005), 1);
    m_Start.m_bEnabled = 1;
    m_Stop.m_bEnabled = 0;
    CreateStallCloseButton(m_Close, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                           static_cast<int32_t>(m_fCloseY));
}

void CSelfShopWindow::Open() {
    m_pBox.reset();
    m_pMoney.reset();
    m_Selection = kNone;
}

// The flag is kept in g_GameData rather than in the window, which is why the destructor has to
// clear it.
bool CSelfShopWindow::Editing() const {
    return g_GameData.m_ShopInputFlag != 0;
}

// Sets up the shared edit for a title. The present title is not copied in, so typing starts from a
// reset edit, also when the title is pressed again during editing.
void CSelfShopWindow::StartEditing() {
    g_bChatInputActive = 0;
    plat::Ime().StartTextInput(MainWindowHandle());
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.Reset();
    edit.m_nMaxLength = kTitleLength;
    edit.m_nWidthLimit = kStallTitleWrap;
    edit.m_nScrollOffset = 0;
    edit.m_bDigitsOnly = 0;
    edit.m_bMultiLine = 1;
    edit.m_bCompositionWindow = 1;
    g_bTextInputActive = 1;
    g_GameData.m_ShopInputFlag = 1;
}

// The text is copied out before the edit is reset, which would otherwise lose it. Committing
// nothing leaves an empty title, and the start button refuses that.
void CSelfShopWindow::CommitTitle(CCharacter& own) {
    char16_t title[CCharacter::kShopTitleUnits] = {};
    CopyEntryText(title, kTitleLength + 1);
    own.SetShopTitle(title);
    SwallowEntryEnter();
    g_GameData.m_ShopInputFlag = 0;
    g_bTextInputActive = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
    CIMEEdit& edit = g_Input.m_IMEEdit;
    edit.Reset();
    // Puts back the two switches StartEditing turned on, because the money box uses the same edit
    // next.
    edit.m_bMultiLine = 0;
    edit.m_bCompositionWindow = 0;
}

// With neither flag set the last state stays; with both set the off flag wins, being tested
// second. Exactly one of the two buttons is enabled afterwards.
void CSelfShopWindow::ShowSellingState() {
    CGameData& game = g_GameData;
    if (game.m_StallSellOn != 0) {
        m_bSelling = 1;
    }
    if (game.m_StallSellOff != 0) {
        m_bSelling = 0;
    }
    m_Start.m_bEnabled = m_bSelling != 0 ? 0 : 1;
    m_Stop.m_bEnabled = m_bSelling != 0 ? 1 : 0;
}

// Result 0 means the box is still open, 2 that a price was entered; other results drop the
// listing. It returns 1 in each case, so the window behind gets no input in the frame the box
// closes.
int CSelfShopWindow::RunMoneyInput() {
    uint32_t price = 0;
    const int32_t result = m_pMoney->Update(price);
    if (result == 0) {
        return 1;
    }
    m_pMoney.reset();
    if (result != 2 || m_PendingCell >= kStallCells || !InBags(m_PendingBag, m_PendingSlot)) {
        return 1;
    }
    // The count is read now rather than when the price was asked, as the stack may have changed
    // meanwhile. Its 64-bit type keeps the product from wrapping before the comparison.
    const uint64_t count = g_GameData.m_Bags[m_PendingBag][m_PendingSlot].count;
    if (count * price >= kPriceLimit) {
        AddSystemChatLine(kMsgTooMuch, kSystemLineColour, kChatType);
        return 1;
    }
    // The lock is posted along with the request, without waiting for an answer, so the inventory
    // hears of it before the record is filled.
    PostLock(kLock, m_PendingBag, m_PendingSlot);
    SendSelfShop_AddItem(m_PendingBag, m_PendingSlot, m_PendingCell, price);
    return 1;
}

// The record supplies the place to unlock, so it is read while still filled. The removal request
// goes out even when the record has been emptied since the pick.
void CSelfShopWindow::TakeBack(uint8_t cell) {
    if (Listed(cell)) {
        PostLock(kUnlock, Record(cell).bag, Record(cell).slot);
    }
    SendSelfShop_RemoveItem(cell);
}

// The first matching reason wins, so one refusal gives one message. The place must have passed
// InBags, since TradeLocked indexes with it. OnNotice passes checkCell as false because it has
// already found a free cell.
bool CSelfShopWindow::RefuseListing(uint8_t bag, uint8_t slot, bool checkCell, uint8_t cell) {
    if (TradeLocked(bag, slot)) {
        Refuse(kMsgNotTradable);
        return true;
    }
    if (bag == 0) {
        Refuse(kMsgEquipment);
        return true;
    }
    if (checkCell && Listed(cell)) {
        Refuse(kMsgCellTaken);
        return true;
    }
    if (IsItemInSelfShop(bag, slot) != 0) {
        Refuse(kMsgListed);
        return true;
    }
    return false;
}

// Only remembers the target and opens the box; RunMoneyInput sends the request once a price is
// entered. A money box already open is replaced.
void CSelfShopWindow::AskPrice(uint8_t cell, uint8_t bag, uint8_t slot) {
    // The money box takes the shared edit: a title being typed is kept first.
    if (Editing() && g_WorldMgr.myCharacter != nullptr) {
        CommitTitle(*g_WorldMgr.myCharacter);
    }
    m_PendingCell = cell;
    m_PendingBag = bag;
    m_PendingSlot = slot;
    m_pMoney = std::make_unique<CMoneyInput>();
}

void CSelfShopWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != 2 || notice.value1 < 0 || notice.value2 < 0 ||
        !InBags(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2))) {
        return;
    }
    const auto bag = static_cast<uint8_t>(notice.value1);
    const auto slot = static_cast<uint8_t>(notice.value2);
    // Takes the first free cell: with 0 and 1 listed, the item goes to 2. The loop ends there even
    // if the item is refused, since another cell would not change the reason. On a full stall
    // nothing happens.
    for (uint8_t cell = 0; cell < kStallCells; ++cell) {
        if (Listed(cell)) {
            continue;
        }
        if (!RefuseListing(bag, slot, false, cell)) {
            AskPrice(cell, bag, slot);
        }
        return;
    }
}

// Uses the held place UpdateWith stored earlier in the same frame. A drop between the cells or a
// refusal other than the trade lock ends the drag without listing.
int CSelfShopWindow::DropHeld(CSheetItem& inventory) {
    const uint8_t bag = m_HeldBag, slot = m_HeldSlot;
    const uint8_t cell = StallCellAtMouse(GridX(), GridY());
    if (cell != kNoStallCell && InBags(bag, slot)) {
        if (TradeLocked(bag, slot)) {
            Refuse(kMsgNotTradable);
            return 1;  // the item stays held
        }
        if (!RefuseListing(bag, slot, true, cell)) {
            AskPrice(cell, bag, slot);
        }
    }
    inventory.m_DragSlot = kNone;
    return 1;
}

// The order of the tests is the order of priority. The selling state is refreshed before the
// buttons are polled, so they react according to the current state.
int CSelfShopWindow::UpdateWith(CSheetItem* inventory) {
    CCharacter* own = g_WorldMgr.myCharacter;
    if (m_bShown == 0 || own == nullptr) {
        return 0;
    }
    CGameData& game = g_GameData;
    if (game.m_StallOpened != 0) {
        return 2;
    }
    ShowSellingState();
    if (m_pBox) {
        // Update gives 0 while the box is open. Once it closes, the same frame goes on to the
        // controls below.
        if (m_pBox->Update() == 0) {
            return 1;
        }
        m_pBox.reset();
    }
    if (m_pMoney) {
        return RunMoneyInput();
    }
    if (m_Stop.Update(m_nX, m_nY) != 0) {
        SendSelfShop_Stop();
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        SendSelfShop_Stop();
        SendSelfShop_Close();
        // The window stays until a later frame sees m_StallOpened set; the mark tells the
        // destructor that both requests are out.
        m_bClosing = 1;
        return 1;
    }
    const bool freshLeft = StorageFreshLeft();
    // Title, picking and listing work only while not selling. The right click further down lies
    // outside this block, so an item can be taken back during the sale too.
    if (m_bSelling == 0) {
        if (m_Start.Update(m_nX, m_nY) != 0) {
            if (own->shopTitle[0] == 0) {
                m_pBox = std::make_unique<CMessage>();
                m_pBox->Open(kBoxNoTitle);
                return 1;
            }
            if (!AnyListed()) {
                m_pBox = std::make_unique<CMessage>();
                m_pBox->Open(kBoxNoItems);
                return 1;
            }
            SendSelfShop_Start(own->shopTitle);
            return 3;
        }
        if (freshLeft) {
            if (MouseInBox(m_nX + kTitleLeft, m_nY + kTitleTop, m_nX + kTitleRight,
                           m_nY + kTitleBottom)) {
                StartEditing();
                return 1;
            }
            // A press outside the title keeps the typed text and is then handled further, so the
            // same press can also pick a cell.
            if (Editing()) {
                CommitTitle(*own);
            }
        }
        // While the input method is composing, Enter belongs to the composition and must not end
        // the title. Korean input is exempt and commits at once.
        if (Editing() && EntryEnterWentDown() &&
            (plat::Ime().InputLanguageIsKorean() ||
             g_Input.m_IMEEdit.GetCompositionText().empty())) {
            CommitTitle(*own);
            return 1;
        }
        // Stored before the release is handled, because DropHeld reads these members.
        const bool holding = inventory != nullptr && inventory->m_DragSlot != kNone;
        m_HeldBag = holding ? inventory->m_DragBag : kNone;
        m_HeldSlot = holding ? inventory->m_DragSlot : kNone;
        if (freshLeft) {
            const uint8_t cell = StallCellAtMouse(GridX(), GridY());
            if (cell != kNoStallCell) {
                if (Listed(cell)) {
                    m_Selection = cell;
                }
                return 1;
            }
        }
        // With nothing dragged from the inventory, releasing a picked item takes it back wherever
        // the mouse is, even over its own cell. Pressing and releasing on a listed item therefore
        // removes it.
        if (StorageReleased()) {
            if (!holding) {
                if (m_Selection != kNone) {
                    TakeBack(m_Selection);
                    m_Selection = kNone;
                }
            } else if (MouseInBox(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight)) {
                return DropHeld(*inventory);
            }
        }
    }
    if (StorageFreshRight()) {
        const uint8_t cell = StallCellAtMouse(GridX(), GridY());
        if (Listed(cell)) {
            TakeBack(cell);
            return 1;
        }
    }
    // Swallows presses on the buttons before ProcessDrag can see them.
    if (freshLeft &&
        (m_Close.HitTest(0) != 0 || m_Start.HitTest(0) != 0 || m_Stop.HitTest(0) != 0)) {
        return 1;
    }
    // Reached with a drop only while selling, as the block above returns for it otherwise. The
    // drag ends and nothing is listed.
    if (StorageReleased() && inventory != nullptr && inventory->m_DragSlot != kNone &&
        MouseInBox(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight)) {
        inventory->m_DragSlot = kNone;
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// Items are read from the bags through their records, so icon and count follow the bag's present
// contents. The InBags test guards that lookup against a bad place in a record.
void CSelfShopWindow::DrawListed() {
    m_ToolTip.m_bShown = 0;
    uint8_t hovered = kNone;
    for (uint8_t cell = 0; cell < kStallCells; ++cell) {
        if (!Listed(cell) || !InBags(Record(cell).bag, Record(cell).slot)) {
            continue;
        }
        const ITEM_DATA& item = g_GameData.m_Bags[Record(cell).bag][Record(cell).slot];
        const int32_t x = StallCellX(GridX(), cell);
        const int32_t y = StallCellY(GridY(), cell);
        DrawIconWithCount(kWhite, x, y, item.type, item.typeId, item.count, 0, 1);
        if (MouseInBox(x, y, x + kStallCellSize, y + kStallCellSize)) {
            hovered = cell;
        }
    }
    // The tooltip appears only with no pick. A picked item stays drawn in its cell and is drawn
    // again at the cursor, shifted by 16 so that the pointer is not at its corner.
    if (m_Selection == kNone && hovered != kNone) {
        const ITEM_DATA& item = g_GameData.m_Bags[Record(hovered).bag][Record(hovered).slot];
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = item.type;
        m_ToolTip.m_byItemTypeId = item.typeId;
        ShowItemTooltip(m_ToolTip, 0, hovered, kNone, -1, kTooltipSource, nullptr);
    } else if (m_Selection != kNone && Listed(m_Selection) &&
               InBags(Record(m_Selection).bag, Record(m_Selection).slot)) {
        const ITEM_DATA& item =
            g_GameData.m_Bags[Record(m_Selection).bag][Record(m_Selection).slot];
        DrawIconWithCount(kHeld, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item.type, item.typeId,
                          item.count, 0, 1);
    }
}

void CSelfShopWindow::Draw() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (m_bShown == 0 || own == nullptr) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    const int32_t titleX = m_nX + static_cast<int32_t>(m_fTitleX);
    const int32_t titleY = m_nY + static_cast<int32_t>(m_fTitleY);
    if (Editing()) {
        // Set on each draw during editing, so the anchor follows the window when it moves.
        plat::Ime().SetCandidateAnchor(MainWindowHandle(), m_nX + static_cast<int32_t>(m_fImeX),
                                       m_nY + static_cast<int32_t>(m_fImeY));
        CRenderDevice::Get().DrawEditText(titleX, titleY);
    } else {
        DrawWrappedTextW(own->shopTitle, titleX, titleY, m_bSelling != 0 ? kSellingTitle : kWhite);
    }
    m_Start.DrawAt(m_nX, m_nY);
    m_Stop.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    DrawListed();
    // The boxes are drawn last to lie over the cells, in line with their first claim on input.
    if (m_pMoney) {
        m_pMoney->Draw();
    }
    if (m_pBox) {
        m_pBox->Draw();
    }
}
