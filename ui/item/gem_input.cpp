// The lapis combination window's input: its boxes, items that moved away, the action button, the
// drags into and out of its areas, the socket choice of an extraction tool, the tabs and the
// close button.

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/gem.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_mix_slot.h"

using namespace item_work;

namespace {

constexpr uint8_t kSpecialMaterial = '$', kSpecialMaterialE = 'E', kSpecialTool = ':';
// The same pair as in the drawing code; the two must stay equal for the target to be grabbed where
// it is seen.
constexpr int32_t kTargetIconX = 126, kTargetIconY = 64;

// Groups that never become the target of a drop.
bool IsNoTargetGroup(uint8_t group) {
    return group == 30 || CGem::IsMaterialGroup(group);
}

// Box coordinates are absolute, unlike an AREA, so nothing is added to them.
bool BoxHasMouse(const CMessage& box) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= box.m_nX && mx <= box.m_nX + box.m_nWidth && my >= box.m_nY &&
           my <= box.m_nY + box.m_nHeight;
}

}  // namespace

bool CGem::MouseIn(const AREA& area) const {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= m_nX + area.left && mx <= m_nX + area.right && my >= m_nY + area.top &&
           my <= m_nY + area.bottom;
}

bool CGem::MouseOnCell(int32_t x, int32_t y) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + kCellSize && my >= y && my <= y + kCellSize;
}

// Relative to the window, for sockets 1 to 6: socket 1 lies at x 21, socket 2 at 63, socket 6 at
// 231.
std::pair<int32_t, int32_t> CGem::SocketCell(int32_t socket) {
    return {21 + 42 * (socket - 1), 168};
}

int CGem::Update() {
    CWindowManager* windows = WindowManager();
    // Without an inventory window the update still runs; it then takes over no drag from there.
    return Update(windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr);
}

// Combining needs a target and a waiting lapis; the material is optional. Extraction needs a
// filled socket, no waiting lapis and no combination material. Without a tool no socket has to be
// chosen, but with one the button stays off until m_SelectedSocket is set.
void CGem::UpdateActionButton() {
    const ITEM_DATA* target = Target();
    bool enabled = false;
    if (target != nullptr && m_Tab == kCombineTab) {
        const ITEM_DATA* lapis = LapisItem();
        enabled = lapis != nullptr && lapis->typeId != 0;
    } else if (target != nullptr) {
        const bool tool = m_MaterialKind == kExtractionTool;
        enabled = FilledSockets(*target) > 0 && m_LapisBag == kNone &&
                  m_MaterialKind != kCombineMaterial && (!tool || m_SelectedSocket > 0);
    }
    m_Action.m_bEnabled = enabled ? 1 : 0;
}

// Sets handled when Update must stop for this frame, and the return value is then Update's own
// result. The order matters: the second box, then moved items, then a vanished material, then the
// first box, so the first box is never answered for items that have just left.
int32_t CGem::RunBoxes(CSheetItem* inventory, bool& handled) {
    (void)inventory;
    handled = false;
    const bool click = FreshLeft();
    const auto clickInside = [&](const CMessage* box) {
        return click &&
               ((box != nullptr && BoxHasMouse(*box)) || HitTest(g_Cursor.m_nX, g_Cursor.m_nY));
    };
    if (m_pSecondMessage) {
        handled = true;
        // Tested before the box updates, because the box may be destroyed below and its rectangle
        // would be gone.
        const bool inside = clickInside(m_pSecondMessage.get());
        const int result = m_pSecondMessage->Update();
        if (result == 1 && m_pSecondMessage->m_nType == kQuestionBox) {
            RequestCombine();
        }
        if (result == 1 || result == 2) {
            m_pSecondMessage.reset();
        }
        return inside ? 1 : 0;
    }
    CGameData& game = g_GameData;
    if (game.m_LastItemMove.set != 0) {
        // Either end of a move counts. With the target in bag 1 slot 5, moving it away matches the
        // source, and dropping another item on it matches the destination.
        const auto named = [&move = game.m_LastItemMove](uint8_t bag, uint8_t slot) {
            return bag != kNone && ((bag == move.sourceBag && slot == move.sourceSlot) ||
                                    (bag == move.destinationBag && slot == move.destinationSlot));
        };
        bool dropped = false;
        // The lapis was chosen for this target, so losing either lets go of both. A moved material
        // goes alone.
        if (named(m_TargetBag, m_TargetSlot) || named(m_LapisBag, m_LapisSlot)) {
            ForgetTarget();
            ForgetLapis();
            dropped = true;
        }
        if (m_MaterialHeld && named(m_MaterialBag, m_MaterialSlot)) {
            ForgetMaterial();
            dropped = true;
        }
        // Consumes the move, so that the next update does not act on it again.
        game.m_LastItemMove.set = 0;
        if (dropped) {
            // The open box asked about items no longer held, so it closes unanswered and the frame
            // ends.
            const bool open = m_pMessage != nullptr;
            CloseBoxes();
            if (open) {
                handled = true;
                return 0;
            }
        }
    }
    // A material used up or gone leaves without a word.
    if (m_MaterialHeld && MaterialItem() == nullptr) {
        ForgetMaterial();
    }
    if (m_pMessage) {
        handled = true;
        const bool inside = clickInside(m_pMessage.get());
        const int result = m_pMessage->Update();
        if (m_pMessage->m_nType == kQuestionBox) {
            if (result == 1) {
                // The question box serves both tabs; this flag tells which request the OK stands
                // for. The request goes out before the lapis place is cleared.
                if (m_ConfirmCombine) {
                    RequestCombine();
                } else {
                    RequestExtract();
                }
                CloseBoxes();
                m_LapisBag = m_LapisSlot = kNone;
            } else if (result == 2) {
                // Cancel closes the question and leaves the held items as they are.
                m_pMessage.reset();
            }
        } else if (result == 1) {
            m_pMessage.reset();
        }
        return inside ? 1 : 0;
    }
    return 0;
}

int CGem::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    // Mirrors the inventory's drag each frame, except during the window's own drags, whose marker
    // would otherwise be overwritten.
    if (m_PickedSlot != kDragTarget && m_PickedSlot != kDragMaterial && inventory != nullptr) {
        m_PickedBag = inventory->m_DragBag;
        m_PickedSlot = inventory->m_DragSlot;
    }
    m_Hover =
        HitTest(g_Cursor.m_nX, g_Cursor.m_nY) != 0 || (m_pMessage && BoxHasMouse(*m_pMessage));
    bool handled = false;
    const int32_t boxes = RunBoxes(inventory, handled);
    if (handled) {
        return boxes;
    }
    // Goes before the button's update, so a click is judged by what is held now.
    UpdateActionButton();
    if (m_Action.Update(m_nX, m_nY) != 0) {
        OnActionButton();
    }
    // Bags run from 0 to 2 plus the extra ones: with one extra bag, 3 is kept and 4 falls back to
    // 1.
    if (m_PickedBag > 2 + g_GameData.m_ExtraBags) {
        m_PickedBag = 1;
    }
    if (FreshLeft()) {
        if (Target() != nullptr && MouseOnCell(m_nX + kTargetIconX, m_nY + kTargetIconY)) {
            m_PickedSlot = kDragTarget;
            return 1;
        }
        if (m_MaterialHeld && MouseIn(kMaterialArea)) {
            m_PickedSlot = kDragMaterial;
            return 1;
        }
        const ITEM_DATA* target = Target();
        if (m_MaterialKind == kExtractionTool && target != nullptr) {
            for (int32_t socket = 1; socket <= kSockets; ++socket) {
                const auto [sx, sy] = SocketCell(socket);
                // Only a filled socket can be chosen, and each choice asks for the rate and fee
                // again.
                if (target->lapis[socket - 1] != 0 && MouseOnCell(m_nX + sx, m_nY + sy)) {
                    m_SelectedSocket = socket;
                    SendExtractPreview();
                    break;
                }
            }
        }
    }
    if (LeftReleased()) {
        if (m_PickedSlot == kDragTarget) {
            m_PickedSlot = kNone;
            // Dropped back on its own area the target stays; anywhere else it is let go together
            // with its lapis.
            if (!MouseIn(kTargetArea)) {
                ForgetTarget();
                ForgetLapis();
                if (inventory != nullptr) {
                    inventory->m_DragSlot = kNone;
                }
                return 1;
            }
        } else if (m_PickedSlot == kDragMaterial) {
            // Releasing a dragged material changes nothing; the right click below takes it out.
            m_PickedSlot = kNone;
        } else if (m_PickedSlot != kNone) {
            if (DropPick(inventory) != 0) {
                return 1;
            }
        }
    }
    if (FreshRight() && HitTest(g_Cursor.m_nX, g_Cursor.m_nY) != 0) {
        if (MouseIn(kTargetArea) && m_TargetBag != kNone) {
            // Passing the place already held makes PlaceItem take the item out.
            PlaceItem(m_TargetBag, m_TargetSlot);
        } else if (MouseIn(kMaterialArea) && m_MaterialHeld) {
            PlaceItem(m_MaterialBag, m_MaterialSlot);
        }
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        m_bShown = 0;
        // Unlocks the items but keeps their places stored; Reset is the call that forgets them.
        ReleaseSlots();
        g_GameData.m_UIMode = 0;
        return 1;
    }
    for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
        if (panel != nullptr) {
            panel->Update();
        }
    }
    for (int32_t t = 0; t < 2; ++t) {
        if (m_Tabs[t].Update(m_nX, m_nY) != 0) {
            SetTab(t);
        }
    }
    // Reached only when no branch above has returned, so picking up an item does not also drag the
    // window.
    return ProcessDrag();
}

// Returns 1 when the drop landed on one of the three areas, even if the item was refused there,
// and 0 when it missed them or the place is empty.
int32_t CGem::DropPick(CSheetItem* inventory) {
    const uint8_t bag = m_PickedBag, slot = m_PickedSlot;
    m_PickedSlot = kNone;
    // The picked slot can be any byte, so both indexes are checked before the bags are read.
    const ITEM_DATA* item =
        bag < kBagCount && slot < kBagSlots ? &g_GameData.m_Bags[bag][slot] : nullptr;
    if (item == nullptr || item->type == 0) {
        return 0;
    }
    PlayItemEquipSound(item->type);
    const ITEM_INFO* info = InfoOf(*item);
    const uint8_t group = GetItemTypeGroup(item->type);
    bool onArea = true;
    if (MouseIn(kTargetArea)) {
        if (info != nullptr && !IsNoTargetGroup(group) &&
            !IsNoTargetGroup(GetItemTypeGroup(group))) {
            TakeTarget(bag, slot);
        }
    } else if (MouseIn(kSocketArea)) {
        // LapisPasses comes last because it writes a refusal line, which should appear only for a
        // lapis that could otherwise be taken.
        if (Target() != nullptr && Classify(bag, slot) == kLapis &&
            m_MaterialKind != kExtractionTool && LapisPasses(bag, slot, 13)) {
            TakeLapis(bag, slot);
        }
    } else if (MouseIn(kMaterialArea)) {
        const uint8_t special = info != nullptr ? info->special : 0;
        if (special == kSpecialMaterial || special == kSpecialMaterialE ||
            special == kSpecialTool) {
            TakeMaterial(bag, slot, special, false);
        }
    } else {
        onArea = false;
    }
    if (!onArea) {
        return 0;
    }
    if (inventory != nullptr) {
        // Ends the drag at its source too; clearing only m_PickedSlot would let the next Update
        // copy it back.
        inventory->m_DragSlot = kNone;
    }
    return 1;
}
