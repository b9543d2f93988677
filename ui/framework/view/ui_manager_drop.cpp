// Icon drag and drop between slots: where a dragged icon lands and what the drop does.
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_slot.h"
#include "ui/framework/view/ui_view_container.h"

namespace {

bool IsSlotOrIcon(const CUI_View* view) {
    return view != nullptr && (view->m_nViewType == kViewSlot || view->m_nViewType == kViewIcon);
}

CUI_Slot* AsSlot(CUI_View* view) {
    return view != nullptr && view->m_nViewType == kViewSlot ? dynamic_cast<CUI_Slot*>(view)
                                                             : nullptr;
}

// Puts the icon into the slot; true when the slot took it. A slot that holds an icon already,
// or refuses this one, leaves it with the caller.
bool PutIcon(CUI_Slot* slot, CUI_View* icon) {
    slot->AddChild(icon, 0);
    return icon->m_pParent == slot;
}

// Puts a detached icon into the slot, else back where it came from, so that no drop loses it.
void PutIconOrReturn(CUI_Slot* slot, CUI_View* icon, CUI_Slot* home) {
    if (PutIcon(slot, icon)) {
        return;
    }
    if (home == nullptr || !PutIcon(home, icon)) {
        UI_InputPassScope::Dispose(icon);
    }
}

// A copy of the icon into the slot; a copy the slot refuses is deleted.
void PutCopy(CUI_Slot* slot, const CUI_View* icon) {
    CUI_Icon* copy = CloneIcon(icon);
    if (copy != nullptr && !PutIcon(slot, copy)) {
        delete copy;
    }
}

}  // namespace

CUI_View* UI_Manager::FindDropTarget(CUI_Icon* dragged) const {
    CUI_ViewContainer* scene = CurrentScene();
    if (scene == nullptr) {
        return nullptr;
    }
    if (scene->m_bVisible != 0 && scene->RootView() != nullptr) {
        CUI_View* hovered = scene->RootView()->FindHoveredView(dragged);
        if (IsSlotOrIcon(hovered)) {
            return hovered;
        }
    }
    const LayerMap* layers = SceneLayers(scene);
    if (layers == nullptr) {
        return nullptr;
    }
    for (const auto& [number, layer] : *layers) {
        for (CUI_ViewContainer* container : layer) {
            if (container->m_bVisible == 0 || container->RootView() == nullptr) {
                continue;
            }
            CUI_View* hovered = container->RootView()->FindHoveredView(dragged);
            if (IsSlotOrIcon(hovered)) {
                return hovered;
            }
        }
    }
    return nullptr;
}

void UI_Manager::DropIcon(CUI_View* source, CUI_View* target) {
    CUI_Icon* dragged = m_pDraggedIcon;
    CUI_Slot* from = AsSlot(source);
    if (from == nullptr) {
        return;
    }
    // The margin of a filled slot counts as its icon: the slot would refuse a second icon and
    // a detached or copied one would be lost.
    if (CUI_Slot* slot = AsSlot(target)) {
        if (CUI_Icon* held = slot->GetIcon()) {
            target = held;
        }
    }
    CUI_Icon* moving = from->GetIcon();
    if (IsSlotOrIcon(target) && moving != nullptr) {
        const bool fromStatic = from->m_nSlotType == kSlotStatic;
        if (CUI_Slot* to = AsSlot(target)) {
            if (to->m_nSlotType != kSlotDynamic) {
                return;
            }
            if (fromStatic) {
                PutCopy(to, moving);
            } else {
                moving->DetachFromParent();
                PutIconOrReturn(to, moving, from);
            }
            return;
        }
        // Onto an icon.
        CUI_View* icon = target;
        if (icon == dragged || icon == moving || dragged == nullptr ||
            dragged->m_pParent == nullptr) {
            return;
        }
        CUI_Slot* to = AsSlot(icon->m_pParent);
        if (to == nullptr || to->m_nSlotType != kSlotDynamic) {
            return;
        }
        if (fromStatic) {
            icon->DetachFromParent();
            UI_InputPassScope::Dispose(icon);
            PutCopy(to, dragged);
        } else {
            dragged->DetachFromParent();
            icon->DetachFromParent();
            PutIconOrReturn(to, dragged, from);
            PutIconOrReturn(from, icon, to);
        }
        return;
    }
    // Dropped outside any slot: an icon taken out of a dynamic slot is thrown away.
    if (from->m_nSlotType == kSlotDynamic && dragged != nullptr && dragged->m_pParent == from) {
        dragged->DetachFromParent();
        UI_InputPassScope::Dispose(dragged);
    }
}
