// The inventory window's input: picks and releases, moves, equip and unequip, mounting, item use,
// drops out of the inventory, hand-overs to the window of the UI mode, and the buttons.

#include <cstdio>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/combat_rules.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/item/inventory_links.h"
#include "ui/item/mount_call.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_align.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/trade/get_count.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

using namespace sheet_item;

namespace {

constexpr uint8_t kKeyLeftControl = 0x1D;
constexpr int32_t kNoticeType = 5;
constexpr int32_t kRefusalType = 13;
constexpr int32_t kNoWindow = kNoHandOverWindow;
// Runs parallel to m_Enchant: button i opens mode kEnchantModes[i], so the two orders must stay
// matched.
constexpr int32_t kEnchantModes[3] = {119, 104, 121};

void Say(int32_t id, int32_t type) {
    AddSystemChatLine(id, kSystemLineColour, type);
}

// Requires the previous state to be up, so a button held down over several updates counts as one
// press.
bool FreshLeft() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool FreshRight() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
bool Released() {
    return g_Input.m_nLButton == kButtonReleased;
}

// The own character's actions during which the remote sell panel closes and the sell button
// does nothing.
bool IsBusyAction(int32_t code) {
    // Both ends of a range count as busy, while codes in the gaps, such as 28 or 41, do not.
    static constexpr std::pair<int32_t, int32_t> kRanges[] = {
        {24, 27}, {31, 31}, {35, 38}, {42, 45}, {49, 52}, {56, 56}, {60, 61},   {65, 68},
        {72, 75}, {79, 82}, {86, 87}, {89, 90}, {92, 93}, {95, 96}, {100, 110},
    };
    for (const auto& [low, high] : kRanges) {
        if (code >= low && code <= high) {
            return true;
        }
    }
    return false;
}

// Without an own character the answer is no, here as in OwnRiding, so callers need no null test of
// their own.
bool OwnBusy() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr && IsBusyAction(own->motion);
}

bool OwnRiding() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    return own != nullptr && own->mountKind != 0;
}

// Null covers three cases alike: no UI manager yet, no container of that name, or a container that
// does not implement the interface.
template <class Interface>
Interface* ContainerAs(const char* name) {
    UI_Manager* views = UI_Manager::Existing();
    return views != nullptr ? dynamic_cast<Interface*>(views->FindContainer(name)) : nullptr;
}

CUI_ViewContainer* TownMoveView() {
    UI_Manager* views = UI_Manager::Existing();
    return views != nullptr ? views->FindContainer("GeneralMoveTown_Container") : nullptr;
}

bool InWindow(const CWindow& w, int32_t mx, int32_t my) {
    return InRect(mx, my, w.m_nX, w.m_nY, w.m_nX + w.m_nWidth, w.m_nY + w.m_nHeight);
}

DYE_DATA ToDyeData(const ITEM_DATA& item) {
    DYE_DATA dye;
    for (int i = 0; i < 3; ++i) {
        dye.entries[i].on = item.dye[i].flag;
        dye.entries[i].value = item.dye[i].value1;
        dye.entries[i].extra = item.dye[i].value2;
    }
    return dye;
}

}  // namespace

// Modes outside 12..130, the plain mode 0 among them, never reach GetSlotNoticeKind and have no
// hand-over window.
int32_t HandOverWindowOfMode(int32_t mode) {
    return mode >= 12 && mode <= 130 ? GetSlotNoticeKind(mode) : kNoHandOverWindow;
}

int32_t ChooseEquipCell(int32_t cell, int32_t windowX, int32_t windowY) {
    if (cell != 9 && cell != 11) {
        return cell;
    }
    // Cells 9 and 11 open the pairs 9/10 and 11/12. With the mouse elsewhere, cell 9 worn and 10
    // empty, the result is 10; with both worn it falls back to 9.
    const int32_t pair[2] = {cell, cell + 1};
    for (const int32_t e : pair) {
        const EquipCell& c = kEquipCellTable[static_cast<size_t>(e)];
        if (InSquare(g_Cursor.m_nX, g_Cursor.m_nY, windowX + c.x, windowY + c.y, c.size)) {
            return e;
        }
    }
    for (const int32_t e : pair) {
        if (g_GameData.m_Bags[kEquipmentBag][e].type == 0) {
            return e;
        }
    }
    return cell;
}

uint8_t CSheetItemWindow::SlotUnderMouse(bool takeEquipment) {
    if (m_DragBag == 255) {
        return 255;
    }
    int32_t slot = -1;
    if (takeEquipment && InRect(g_Cursor.m_nX, g_Cursor.m_nY, kEquipArea, m_nX, m_nY)) {
        // This switch outlasts the call, so a caller that passes true has to put m_DragBag back
        // afterwards.
        m_DragBag = 0;
        slot = EquipSlotAtMouse();
    } else if (m_DragBag == 0) {
        slot = EquipSlotAtMouse();
    } else if (m_DragBag <= kMaxBags) {
        slot = SlotAtMouse();
    } else {
        return 255;
    }
    // On a miss the picked slot comes back, which is 255 when nothing is picked. A release outside
    // the grid relies on this to find the item being carried.
    return slot < 0 ? m_DragSlot : static_cast<uint8_t>(slot);
}

// bag and slot are written only on success. A slot counts as empty only when both type and typeId
// are 0.
bool CSheetItemWindow::FindEmptySlot(uint8_t& bag, uint8_t& slot) const {
    for (uint8_t b = 1; b <= UsableBags(); ++b) {
        for (uint8_t s = 0; s < kBagSlots; ++s) {
            const ITEM_DATA& item = g_GameData.m_Bags[b][s];
            if (item.type == 0 && item.typeId == 0) {
                bag = b;
                slot = s;
                return true;
            }
        }
    }
    return false;
}

// The choice matters only where tab rectangles overlap: a press takes the first hit, a release the
// last.
uint8_t CSheetItemWindow::TabUnderMouse(bool last) const {
    uint8_t found = 0;
    for (int32_t i = 0; i < UsableBags(); ++i) {
        if (InRect(g_Cursor.m_nX, g_Cursor.m_nY, TabRect(i), m_nX, m_nY)) {
            found = static_cast<uint8_t>(i + 1);
            if (!last) {
                break;
            }
        }
    }
    return found;
}

// Moves inside the bags and unequipping pass through this check. ActivatePick sends its equip move
// directly and therefore tests m_ItemMovesAllowed itself.
void CSheetItemWindow::SendMove(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) {
    if (g_GameData.m_ItemMovesAllowed == 0) {
        Say(520, kNoticeType);
        return;
    }
    SendItem_Move(fromBag, fromSlot, toBag, toSlot, g_GameData.m_TalkNpcObjectId, 0);
}

void CSheetItemWindow::Align() {
    SendAlignMoves(BuildAlignMoves(g_GameData));
    PushSlotNotice(HandOverWindowOfMode(g_GameData.m_UIMode), 30, 0, 0, 0, 0);
}

// The steps stand in order of priority, and one that takes the input returns at once, so moving a
// step changes what wins when several could react. An open dialog comes first, then the enchant
// and sell buttons, the right press, a held pick, new presses, and last the close button, the
// align button and the window drag.
int CSheetItemWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;

    IInventorySellPanel* remote = RemoteSellPanel();
    if (remote != nullptr && OwnBusy() && remote->IsSellPanelOpen()) {
        remote->CloseSellPanel();
    }
    m_fPressFlash =
        m_fPressFlash > g_fFrameElapsedTime ? m_fPressFlash - g_fFrameElapsedTime : 0.0f;
    // Bag 5 on show with only 3 usable falls back to bag 1. Later code indexes m_Bags with this
    // value.
    if (m_DragBag > UsableBags()) {
        m_DragBag = 1;
    }

    // An open count dialog or confirmation takes every input.
    if (RunCountDialog(m_pCount,
                       [this](uint8_t count) { SendItem_Op0206(m_DropBag, m_DropSlot, count); })) {
        return 1;
    }
    if (m_pBox) {
        const int result = m_pBox->Update();
        if (result == 1) {
            SendItem_Op0206(m_DropBag, m_DropSlot, 1);
        }
        // Any answer closes the box, but only 1 sends the request. While the answer is still 0 the
        // update ends here too, so nothing behind the box reacts.
        if (result != 0) {
            m_pBox.reset();
        }
        return 1;
    }

    for (int i = 0; i < 3; ++i) {
        if (m_Enchant[i].Update(m_nX, m_nY) != 0) {
            OpenEnchantWindow(kEnchantModes[i]);
            return 1;
        }
    }

    // Outside mode 0 the button only gives the refusal. After SellButton the update goes on
    // instead of returning.
    if (m_Sell.Update(m_nX, m_nY) != 0) {
        if (game.m_UIMode != 0) {
            Say(13005, kRefusalType);
            return 0;
        }
        if (OwnBusy()) {
            return 1;
        }
        SellButton();
    }

    // Looked up anew, because SellButton may have run since the first lookup. The panel gets its
    // claim on the pick before a release could turn it into a move or a drop.
    remote = RemoteSellPanel();
    if (remote != nullptr && m_DragSlot != 255 && remote->TakePick(m_DragBag, m_DragSlot)) {
        Unpick();
        return 1;
    }

    if (FreshRight()) {
        if (AnySellPanelOpen()) {
            return 1;
        }
        // A kind left over from an earlier equipment press would send ActivatePick into its mount
        // branch, so a right press elsewhere clears it.
        if (!InRect(mx, my, kEquipArea, m_nX, m_nY)) {
            m_DragKind = 0;
        }
        if (IsKeyDown(g_Input.m_pKeyboard, kKeyLeftControl)) {
            // With left Ctrl held, the item under the mouse, worn or in the bag, is only reported
            // to window 37 and not used. SlotUnderMouse(true) may have set the current bag to 0,
            // hence the return to bag 1 below.
            const uint8_t slot = SlotUnderMouse(true);
            if (slot != 255 && m_DragBag <= kMaxBags && slot < kBagSlots &&
                game.m_Bags[m_DragBag][slot].type != 0) {
                PushSlotNotice(37, 3, 1, m_DragBag, slot, 0);
            }
            if (m_DragBag == 0) {
                m_DragBag = 1;
            }
            Unpick();
            return 1;
        }
        // A 0 lets the press go on. A right press on a worn item finds no bag slot in
        // ActivatePick, returns 0 and so reaches RightPressInEquipment further down.
        if (ActivatePick(true) != 0) {
            return 1;
        }
    }

    // While an item is held every update ends here, so the close and align buttons and the window
    // drag stay out of reach until the release.
    if (m_DragSlot != 255) {
        if (!Released()) {
            return 1;
        }
        return ReleasePick();
    }

    if (FreshLeft()) {
        // -1 means that the press hit nothing of interest and the later steps may have it; 0 or
        // more becomes the result of Update.
        const int taken = LeftPress();
        if (taken >= 0) {
            return taken;
        }
    }

    if (FreshRight() && InRect(mx, my, kEquipArea, m_nX, m_nY)) {
        const int taken = RightPressInEquipment();
        if (taken >= 0) {
            return taken;
        }
    }

    if (m_Close.Update(m_nX, m_nY) != 0) {
        // Update returns at its first test while the window is hidden, so a drag still running has
        // to be ended here.
        m_bDragging = 0;
        m_bShown = 0;
        ReleaseResources();
        return 1;
    }

    // The cooldown is kept as an end time: a click at 5000 ms enables the button again at 15000
    // ms.
    if (m_bAlignEnabled == 0 && plat::Milliseconds() >= m_AlignCooldownEnd) {
        m_bAlignEnabled = 1;
    }
    m_Align.m_bEnabled = static_cast<uint8_t>(m_bAlignEnabled);
    if (m_bAlignEnabled != 0 && m_Align.Update(m_nX, m_nY) != 0) {
        // Disabled before the requests go out, so one click gives one alignment per cooldown.
        m_bAlignEnabled = 0;
        m_Align.m_bEnabled = 0;
        m_AlignCooldownEnd = plat::Milliseconds() + kAlignCooldownMs;
        Align();
        return 1;
    }

    // Takes a press on the close button before ProcessDrag can see it.
    if (FreshLeft() && m_Close.HitTest(0) != 0) {
        return 1;
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    // A press anywhere else on the window still counts as taken, even where nothing reacts to it.
    return FreshLeft() && InWindow(*this, mx, my) ? 1 : 0;
}

int CSheetItemWindow::LeftPress() {
    CGameData& game = g_GameData;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    if (InRect(mx, my, kGrid, m_nX, m_nY)) {
        m_DragKind = 0;
        // While an enchant window is visible a press on the grid is swallowed and starts no pick.
        if (!NoEnchantWindowShown()) {
            return 1;
        }
        const int32_t cell = SlotAtMouse();
        if (cell >= 0 && m_DragBag >= 1 && m_DragBag <= kMaxBags) {
            const ITEM_DATA& item = game.m_Bags[m_DragBag][cell];
            if (item.type != 0) {
                // Picking only notes the cell. The item stays in the bag data, and nothing is sent
                // before ReleasePick or a window that takes the pick acts on it.
                m_DragSlot = static_cast<uint8_t>(cell);
                const uint8_t group = GetItemTypeGroup(item.type);
                if (group == 25 || group == 100) {
                    StartPressFlash(CellX(m_nX, cell % kGridColumns),
                                    CellY(m_nY, cell / kGridColumns));
                }
                return 1;
            }
        }
        return -1;
    }
    if (InRect(mx, my, kEquipArea, m_nX, m_nY)) {
        for (int32_t e = 0; e < kEquipCells; ++e) {
            const EquipCell& c = kEquipCellTable[static_cast<size_t>(e)];
            if (!InSquare(mx, my, m_nX + c.x, m_nY + c.y, c.size)) {
                continue;
            }
            if (game.m_Bags[kEquipmentBag][e].type == 0) {
                return -1;
            }
            // m_DragBag keeps the bag on show, and m_DragKind tells that m_DragSlot counts
            // equipment cells. Cell 9 picked with bag 2 open gives bag 2, slot 9, kind 1; released
            // on grid slot 4 it becomes UnequipTo(9, 2, 4).
            m_DragSlot = static_cast<uint8_t>(e);
            m_DragKind = 1;
            if (e == kMountCell) {
                StartPressFlash(m_nX + c.x, m_nY + c.y);
            }
            return 1;
        }
        return -1;
    }
    if (InRect(mx, my, kTabRow, m_nX, m_nY)) {
        if (const uint8_t bag = TabUnderMouse(false); bag != 0) {
            m_DragBag = bag;
            return 1;
        }
    }
    return -1;
}

int CSheetItemWindow::RightPressInEquipment() {
    const int32_t window = HandOverWindowOfMode(g_GameData.m_UIMode);
    if (window == 54 || window == 29 || window == 28 || window == 27) {
        // Saved because SlotUnderMouse(true) switches the current bag to 0, which would otherwise
        // stay on after the hand-over.
        const uint8_t bag = m_DragBag;
        const uint8_t slot = SlotUnderMouse(true);
        PushSlotNotice(window, 2, 0, slot, 0, 0);
        m_DragBag = bag;
        Unpick();
        return 1;
    }
    const int32_t cell = EquipSlotAtMouse();
    if (cell < 0) {
        return -1;
    }
    uint8_t bag = 0;
    uint8_t slot = 0;
    // With every usable bag full the press is taken without a message and the item stays on.
    if (!FindEmptySlot(bag, slot)) {
        return 1;
    }
    return UnequipTo(cell, bag, slot);
}

// The place of the release decides: a grid cell moves or unequips, the equipment area activates, a
// tab sends the item to that bag, and outside the window the drop begins. The pick is gone at the
// end of each path, whether or not a request went out.
int CSheetItemWindow::ReleasePick() {
    CGameData& game = g_GameData;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool equipped = m_DragKind != 0;
    const bool bagOk = m_DragBag >= 1 && m_DragBag <= kMaxBags;
    if (InWindow(*this, mx, my)) {
        if (InRect(mx, my, kGrid, m_nX, m_nY)) {
            if (AnySellPanelOpen()) {
                Unpick();
                return 1;
            }
            const int32_t cell = SlotAtMouse();
            if (cell >= 0 && bagOk) {
                if (equipped) {
                    return UnequipTo(m_DragSlot, m_DragBag, static_cast<uint8_t>(cell));
                }
                // A release on the cell the pick came from is a plain click and sends nothing.
                if (cell != m_DragSlot) {
                    SendMove(m_DragBag, m_DragSlot, m_DragBag, static_cast<uint8_t>(cell));
                }
            }
            Unpick();
            return 1;
        }
        if (InRect(mx, my, kEquipArea, m_nX, m_nY)) {
            if (AnySellPanelOpen()) {
                Unpick();
                return 1;
            }
            // ActivatePick clears the pick itself wherever it returns 1; some of its 0 paths leave
            // it set, so it is cleared here.
            if (ActivatePick(false) == 0) {
                Unpick();
            }
            return 1;
        }
        if (InRect(mx, my, kTabRow, m_nX, m_nY)) {
            if (AnySellPanelOpen()) {
                Unpick();
                return 1;
            }
            const uint8_t target = TabUnderMouse(true);
            if (target != 0 && target != m_DragBag && !equipped && bagOk) {
                // The first slot of type 0 in the target bag is taken; when that bag is full
                // nothing is sent. Worn items cannot be moved by way of a tab.
                for (uint8_t s = 0; s < kBagSlots; ++s) {
                    if (game.m_Bags[target][s].type == 0) {
                        SendMove(m_DragBag, m_DragSlot, target, s);
                        break;
                    }
                }
            }
            Unpick();
            return 1;
        }
        Unpick();
        return 1;
    }
    // Worn items never leave by a drop: only a pick from bags 1..5 goes on to DropOut.
    if (!equipped && bagOk && m_DragSlot < kBagSlots) {
        DropOut();
    }
    Unpick();
    return 1;
}

void CSheetItemWindow::DropOut() {
    CGameData& game = g_GameData;
    const ITEM_DATA& item = game.m_Bags[m_DragBag][m_DragSlot];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (item.type == 0 || info == nullptr) {
        return;
    }
    // Any one of these fields being nonzero keeps the item from being dropped. This is tested
    // ahead of the UI mode, so the refusal is shown in every mode.
    if (info->og != 0 || info->usecontype != 0 || info->duration != 0) {
        PlayItemErrorSound();
        Say(454, kNoticeType);
        return;
    }
    // ReleasePick clears the pick right after this call, while the answer comes in a later Update.
    // The place is therefore kept in fields of its own.
    m_DropBag = m_DragBag;
    m_DropSlot = m_DragSlot;
    const int32_t mode = game.m_UIMode;
    if (mode == 12 || mode == 13 || mode == 24 || mode == 34 || mode == 36 || mode == 100 ||
        AnySellPanelOpen()) {
        return;
    }
    // A stack of 5 opens the count dialog, a single item the confirmation. The request itself is
    // sent by Update once the answer is in.
    if (item.count > 1) {
        m_pCount = std::make_unique<CGetCount>(item.count, 1);
    } else if (!m_pBox) {
        m_pBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(455), 0);
    }
}

// Serves both a right press and a release over the equipment area. The tests run from special
// items to plain equipment, and the first match ends the call, so their order decides what an item
// does. It returns 1 when the input is used up and 0 when the caller should carry on.
int CSheetItemWindow::ActivatePick(bool rightPress) {
    CGameData& game = g_GameData;
    if (game.IsMovementLocked()) {
        Say(487, kRefusalType);
        return 0;
    }
    const CUI_ViewContainer* townMove = TownMoveView();
    if (townMove != nullptr && townMove->m_bVisible != 0) {
        return 0;
    }

    if (m_DragKind != 0) {
        // The mount: only a release or right press on its own cell rides.
        const EquipCell& c = kEquipCellTable[kMountCell];
        if (!InSquare(g_Cursor.m_nX, g_Cursor.m_nY, m_nX + c.x, m_nY + c.y, c.size)) {
            return 0;
        }
        const ITEM_DATA& mount = game.m_Bags[kEquipmentBag][kMountCell];
        if (mount.type == 0) {
            Unpick();
            return 1;
        }
        // Any nonzero result is itself the id of the message to show.
        if (const int32_t refusal = MountCallDelayRefusal(); refusal != 0) {
            Say(refusal, kNoticeType);
            Unpick();
            return 1;
        }
        const ITEM_INFO* info = game.m_DataFile.GetItemInfo(mount.type, mount.typeId);
        if (!MountCallAllowedInState(info)) {
            Say(227, kNoticeType);
            return 0;
        }
        CallMount(info);
        Unpick();
        return 1;
    }

    // On a right press this is the slot under the mouse. On a release over the equipment area the
    // grid test misses, so the slot already picked comes back.
    m_DragSlot = SlotUnderMouse(false);
    if (m_DragSlot == 255 || m_DragBag < 1 || m_DragBag > kMaxBags || m_DragSlot >= kBagSlots) {
        return 0;
    }
    const uint8_t bag = m_DragBag;
    const uint8_t slot = m_DragSlot;
    const ITEM_DATA& item = game.m_Bags[bag][slot];
    const uint8_t group = GetItemTypeGroup(item.type);

    // Only a right press opens an enchant window or hands the item over; a release over the
    // equipment area goes straight on to the tests below.
    if (rightPress) {
        if (game.m_UIMode == 0) {
            if ((item.type == 95 || group == 30) && NoEnchantWindowShown()) {
                OpenEnchantWindow(item.type == 95 ? 119 : 104);
                Unpick();
                return 1;
            }
        } else if (const int32_t window = HandOverWindowOfMode(game.m_UIMode);
                   window != kNoWindow) {
            PushSlotNotice(window, 2, bag, slot, 0, 0);
            Unpick();
            return 1;
        }
    }
    if (item.type == 0) {
        Unpick();
        return 1;
    }
    // Type 0 means that no pair is registered. The typeId has to match as well as the type.
    if (m_MixPairType != 0 && item.type == m_MixPairType && item.typeId == m_MixPairTypeId) {
        PushSlotNotice(47, 12, 1, bag, slot, 0);
        Unpick();
        return 1;
    }
    // Stands ahead of the dungeon, scroll and quest tests, so none of them can hold this item
    // back.
    if (item.type == 25 && item.typeId == 2) {
        game.UseInventoryItem(bag, slot);
        Unpick();
        return 1;
    }
    const auto* dungeon = ContainerAs<IInfiniteDungeonItems>("InfiniteDungen_Container");
    if (dungeon != nullptr && dungeon->IsInDungeon() &&
        dungeon->IsInfiniteDungeonRestrictedItem(item.type, item.typeId)) {
        Say(10322, kRefusalType);
        Unpick();
        return 1;
    }
    if (auto* scrolls = ContainerAs<ITownMoveScrollView>("GeneralMoveTown_Container")) {
        // The view gets the place of the accepted scroll first and is shown afterwards. Once
        // visible, it blocks further activation through the test near the top.
        if (scrolls->SelectScroll(item.type, item.typeId)) {
            scrolls->TakeScroll(bag, slot);
            if (CUI_ViewContainer* view = TownMoveView()) {
                view->SetVisible(1);
            }
            Unpick();
            return 1;
        }
    }
    if (group == 27 || group == 28 || group == 29) {
        if (game.m_UIMode != 112) {
            // A failed check writes 0 to both fields, so an item from an earlier activation does
            // not stay pending.
            const bool passes = game.CheckItemQuests(item.type, true, item.typeId) != 0;
            game.m_PendingItemBag = passes ? bag : 0;
            game.m_PendingItemSlot = passes ? slot : 0;
        }
        Unpick();
        return 0;
    }

    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (group == 25 || group == 100) {
        if (info != nullptr && info->itemtype == 44 && info->itemtypeid == 147) {
            if (OwnRiding()) {
                Unpick();
                return 0;
            }
            for (size_t j = 0; j < game.m_Skills.Size(); ++j) {
                const SKILL_DATA* skill = game.m_Skills[j];
                // For this item the range field is read as a skill id. The quick slot value is the
                // list index plus one, so a skill at index 3 gives 4; when no skill matches, the
                // pending item is left as it was.
                if (skill != nullptr && skill->skillId == info->range) {
                    game.m_QuickSlotSkill = static_cast<uint8_t>(j + 1);
                    game.m_PendingItemBag = bag;
                    game.m_PendingItemSlot = slot;
                    break;
                }
            }
            Unpick();
            return 1;
        }
        if (info != nullptr && info->special == 116) {
            bool blocked = false;
            // One running effect whose skill has type 130 or 131 is enough to withhold the item.
            // Null effects and skills without an info entry do not block it.
            for (const auto& [key, effect] : game.m_SetSkills) {
                const SKILL_INFO* skill =
                    effect != nullptr ? game.m_DataFile.GetSkillInfo(effect->skillId, effect->level)
                                      : nullptr;
                if (skill != nullptr && (skill->type == 130 || skill->type == 131)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) {
                game.UseInventoryItem(bag, slot);
            }
            Unpick();
            return 1;
        }
        game.UseInventoryItem(bag, slot);
        Unpick();
        return 1;
    }

    // Equipment.
    const int e = GetEquipSlotOfItemType(item.type);
    if (e == kNotEquippable) {
        Unpick();
        return 1;
    }
    const uint8_t shield = game.m_EquipLookTypes[kShieldCell];
    const uint8_t weapon = game.m_EquipLookTypes[kWeaponSlot];
    // Checked in both directions: a two-handed weapon against a worn shield, and a shield against
    // a worn two-handed weapon.
    if ((shield != 0 && IsTwoHandedWeaponType(item.type)) ||
        (weapon != 0 && e == kShieldCell && IsTwoHandedWeaponType(weapon))) {
        Say(228, kNoticeType);
        Unpick();
        return 1;
    }
    // CheckItemUsable takes the slot before the bag, the reverse of the other calls here.
    if (!game.CheckItemUsable(slot, bag)) {
        if (game.m_ItemMovesAllowed != 0) {
            if (info != nullptr) {
                SetItemNameParam(*info);
                Say(229, kNoticeType);
            }
        } else {
            Say(520, kNoticeType);
        }
        Unpick();
        return 1;
    }
    // Needed besides the branch above, because an item can pass the usability check while moves
    // are not allowed.
    if (game.m_ItemMovesAllowed == 0) {
        Say(520, kNoticeType);
        Unpick();
        return 1;
    }
    int32_t target = ChooseEquipCell(e, m_nX, m_nY);
    if (e == kMountCell) {
        if (CCharacter* own = g_WorldMgr.myCharacter) {
            // The mount's dyes are copied to the own character before the move is requested, while
            // the item can still be read from its bag slot.
            CopyDyeRecord(own->dyes[kMountCell], ToDyeData(item));
        }
        target = kMountCell;
    }
    SendItem_Move(bag, slot, 0, static_cast<uint8_t>(target), game.m_TalkNpcObjectId, 0);
    m_DragKind = 0;
    Unpick();
    return 1;
}

// Takes off the item in the cell to a bag slot that is empty or holds an item for the same kind of
// cell. Every path, refusals included, leaves through done(), so the pick and its kind are cleared
// together.
int CSheetItemWindow::UnequipTo(int32_t cell, uint8_t bag, uint8_t slot) {
    CGameData& game = g_GameData;
    const auto done = [this] {
        Unpick();
        m_DragKind = 0;
        return 1;
    };
    if (cell < 0 || cell >= kEquipCells || bag < 1 || bag > kMaxBags || slot >= kBagSlots) {
        return done();
    }
    const ITEM_DATA& worn = game.m_Bags[kEquipmentBag][cell];
    const int e = GetEquipSlotOfItemType(worn.type);
    if (e == kNotEquippable) {
        return done();
    }
    const ITEM_DATA& target = game.m_Bags[bag][slot];
    // The item in the target slot would be put on by the exchange, so a two-handed weapon there is
    // refused while a shield is worn.
    if (game.m_EquipLookTypes[kShieldCell] != 0 && target.type != 0 &&
        IsTwoHandedWeaponType(target.type)) {
        Say(228, kNoticeType);
        return done();
    }
    // Compares the cells that belong to the two item types, not the cell the item is worn in. An
    // item worn in cell 10 whose type belongs to cell 9 can thus swap with another of cell 9. Any
    // other occupied slot ends the attempt without a request.
    const bool swap = target.type != 0 && GetEquipSlotOfItemType(target.type) == e;
    if (target.type != 0 && !swap) {
        return done();
    }
    // Only an exchange puts the bag item on, so an empty target slot needs no usability check.
    if (swap && !game.CheckItemUsable(slot, bag)) {
        if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(target.type, target.typeId)) {
            SetItemNameParam(*info);
            Say(229, kNoticeType);
        }
        return done();
    }
    // When the character is riding, the ride request has to go out ahead of the move that takes
    // the mount from its cell.
    if (cell == kMountCell && OwnRiding()) {
        SendRide_Request();
    }
    SendMove(0, static_cast<uint8_t>(cell), bag, slot);
    return done();
}
