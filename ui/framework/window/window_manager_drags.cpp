// Slot-bar drags: while a window drags an entry and the mouse is outside it, the entry is
// offered to the slot bars in a fixed order; the first bar that takes it ends the drag. A window
// with a drag in progress keeps the input either way.

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/window_manager.h"

namespace {

// Each source window keeps its own drag field, and 255 in it means that nothing is being dragged.
// The sources are looked at in a fixed order: the quick-slot bars, the revolver bar, the potion
// bar, then the item, skill and behaviour sheets. The first shown one with a drag settles the
// call, so a drag in a later source waits. Targets answer through their drop methods whether they
// took the entry, and the source's drag field is reset after a take. A result of 1 means that the
// input is used up.
constexpr uint8_t kNoDrag = 255;
constexpr int32_t kCellSize = 32;
// Tells a quick-slot bar which kind of bar the page and slot numbers belong to, as the numbers
// alone do not say it.
constexpr int32_t kFromBar = 0;
constexpr int32_t kFromRevolver = 1;
constexpr int32_t kFromPotion = 2;
// Sent to DropSheetEntry in the place where an item drag sends its bag number, so real bag numbers
// have to stay clear of 100 and 101.
constexpr int32_t kSkillEntry = 100;
constexpr int32_t kBehaviourEntry = 101;

// Edges count as inside.
bool MouseInside(const CWindow& window) {
    const int32_t x = g_Cursor.m_nX;
    const int32_t y = g_Cursor.m_nY;
    // With m_nX 100 and m_nWidth 50, both x 100 and x 150 pass, so no entry is offered while the
    // mouse is on the source's border.
    return x >= window.m_nX && x <= window.m_nX + window.m_nWidth && y >= window.m_nY &&
           y <= window.m_nY + window.m_nHeight;
}

bool Shown(const CWindow* window) {
    return window != nullptr && window->m_bShown != 0;
}

}  // namespace

int32_t CWindowManager::ProcessSlotBarDrags() {
    CRevolverSlot* revolver = Find<CRevolverSlot>(WindowClass::RevolverSlot);
    CQuickPotionSlot* potion = Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot);
    // The source keeps the input: its own Update and the front.
    const auto keep = [this](CWindow* source) {
        // The drag field is left as it is, so an untaken entry is offered again on the next call
        // unless the window's own Update ends the drag.
        source->Update();
        BringToFront(source);
        return 1;
    };
    // Stops at the first bar that accepts, so one entry cannot land in two overlapping bars.
    const auto bars = [this](auto&& offer) {
        for (size_t index = 0; index < kQuickSlotBars; ++index) {
            CQuickSlot* bar = QuickSlotBar(index);
            if (Shown(bar) && offer(*bar)) {
                return true;
            }
        }
        return false;
    };

    for (size_t index = 0; index < kQuickSlotBars; ++index) {
        CQuickSlot* source = QuickSlotBar(index);
        if (!Shown(source) || source->m_DragSlot == kNoDrag) {
            continue;
        }
        if (!MouseInside(*source)) {
            const int32_t page = source->m_DragPage;
            const int32_t slot = source->m_DragSlot;
            bool taken = false;
            // Bar 0 offers bar 1, bar 1 bar 0, bar 2 bars 0 and 1; never the bar itself or bar 2.
            for (size_t other = 0; other < 2 && !taken; ++other) {
                CQuickSlot* target = QuickSlotBar(other);
                if (other != index && Shown(target)) {
                    taken = target->DropSlotEntry(page, slot, kFromBar);
                }
            }
            // The revolver and potion bars are given no origin code: inside this method their
            // DropSlotEntry receives entries of quick-slot bars alone.
            if (!taken && Shown(revolver)) {
                taken = revolver->DropSlotEntry(page, slot);
            }
            if (!taken && Shown(potion)) {
                taken = potion->DropSlotEntry(page, slot);
            }
            if (taken) {
                source->m_DragSlot = kNoDrag;
                return 1;
            }
        }
        // Reached with the mouse still over the source as well as after a refusal by the targets.
        return keep(source);
    }

    // Runs only when no quick-slot bar has a drag. It comes before the remaining sources so that
    // one of them, if it keeps the input, is raised after these bars.
    for (size_t index = 0; index < kQuickSlotBars; ++index) {
        CQuickSlot* bar = QuickSlotBar(index);
        if (Shown(bar) && bar->m_bFront != 0) {
            BringToFront(bar);
        }
    }

    if (Shown(revolver) && revolver->m_DragSlot != kNoDrag) {
        if (!MouseInside(*revolver)) {
            const int32_t page = revolver->m_nPage;
            const int32_t slot = revolver->m_DragSlot;
            // A revolver entry can go to the quick-slot bars but is not offered to the potion bar.
            if (bars([&](CQuickSlot& bar) { return bar.DropSlotEntry(page, slot, kFromRevolver); })) {
                revolver->m_DragSlot = kNoDrag;
                return 1;
            }
        }
        return keep(revolver);
    }

    if (Shown(potion) && potion->m_DragSlot != kNoDrag) {
        if (!MouseInside(*potion)) {
            const int32_t slot = potion->m_DragSlot;
            // The potion bar is addressed by slot alone, so the page argument is a fixed 0.
            if (bars([&](CQuickSlot& bar) { return bar.DropSlotEntry(0, slot, kFromPotion); })) {
                potion->m_DragSlot = kNoDrag;
                return 1;
            }
        }
        return keep(potion);
    }

    CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    if (Shown(inventory) && inventory->m_DragSlot != kNoDrag) {
        if (!MouseInside(*inventory)) {
            const int32_t slot = inventory->m_DragSlot;
            const bool alone = inventory->m_DragKind != 0;
            // With m_DragKind set, m_DragBag is ignored: a drag with m_DragBag 3 still goes out as
            // bag 0.
            const int32_t bag = alone ? 0 : inventory->m_DragBag;
            bool taken = bars([&](CQuickSlot& bar) { return bar.DropSheetEntry(bag, slot); });
            // A drag of the slot alone never goes to the revolver bar.
            if (!taken && !alone && Shown(revolver)) {
                taken = revolver->DropSheetEntry(bag, slot);
            }
            if (!taken && Shown(potion)) {
                taken = potion->DropSheetEntry(bag, slot);
            }
            if (taken) {
                inventory->m_DragSlot = kNoDrag;
                return 1;
            }
        }
        return keep(inventory);
    }

    CSheetSkill* skills = Find<CSheetSkill>(WindowClass::SheetSkill);
    // m_DragSkill holds the skill number itself, so a skill numbered 255 could not be told from no
    // drag.
    if (Shown(skills) && skills->m_DragSkill != kNoDrag) {
        // Takes the place of keep for this sheet and raises a shown skill tree above it. The
        // result depends on whether a skill tree exists, shown or not: 1 with one, 0 without.
        const auto fallBack = [&]() {
            skills->Update();
            BringToFront(skills);
            if (!Find<CSkillTree>(WindowClass::SkillTree)) {
                return 0;
            }
            if (Find<CSkillTree>(WindowClass::SkillTree)->m_bShown != 0) {
                Find<CSkillTree>(WindowClass::SkillTree)->Update();
                BringToFront(Find<CSkillTree>(WindowClass::SkillTree));
            }
            return 1;
        };
        if (MouseInside(*skills)) {
            return fallBack();
        }
        const int32_t skill = skills->m_DragSkill;
        if (bars([&](CQuickSlot& bar) { return bar.DropSheetEntry(kSkillEntry, skill); })) {
            skills->m_DragSkill = kNoDrag;
            return 1;
        }
        // The revolver bar is not asked through a drop method here; the cell is worked out below,
        // and only once the left button is released. Until then the drag goes on.
        if (!Shown(revolver) || g_Input.m_nLButton != kButtonReleased) {
            return fallBack();
        }
        revolver->m_DragSlot = kNoDrag;
        revolver->m_fDragTimer = 0.0f;
        if (!MouseInside(*revolver)) {
            return fallBack();
        }
        const int32_t page = revolver->m_nPage;
        // The page indexes both the counts and the slots, so one out of range writes nothing,
        // though the drag still ends below.
        if (page >= 0 && page < kRevolverBars) {
            const int orientation = revolver->m_bVertical != 0 ? 1 : 0;
            // The cap keeps i inside this page's part of the flat slot array; a larger stored
            // count would run into the next page.
            const uint32_t count = std::min<uint32_t>(g_GameData.m_RevolverSlotCounts[page],
                                                      kRevolverSlotsPerBar);
            for (uint32_t i = 0; i < count; ++i) {
                const auto cell = [&](int axis, int32_t origin) {
                    // With base 10, window origin 200 and step 36, cell 2 starts at 10 + 200 + 72
                    // = 282; the cast drops fractions of a pixel.
                    return static_cast<int32_t>(revolver->m_Base[orientation][axis] +
                                                static_cast<float>(origin) +
                                                revolver->m_Step[orientation][axis] *
                                                    static_cast<float>(i));
                };
                const int32_t x = cell(0, revolver->m_nX);
                const int32_t y = cell(1, revolver->m_nY);
                // Both edges count, so a cell is hit over 33 pixels each way, and where two cells
                // touch the lower index wins.
                if (g_Cursor.m_nX >= x && g_Cursor.m_nX <= x + kCellSize && g_Cursor.m_nY >= y &&
                    g_Cursor.m_nY <= y + kCellSize) {
                    QUICKSLOT_DATA& entry =
                        g_GameData.m_RevolverSlots[page * kRevolverSlotsPerBar + i];
                    entry.used = 1;
                    entry.kind = kSkillEntry;
                    entry.reference = static_cast<uint16_t>(skill);
                    break;
                }
            }
        }
        // A release between the cells also ends the drag and uses the input, without storing the
        // skill.
        skills->m_DragSkill = kNoDrag;
        return 1;
    }

    CSheetSub* behaviour = Find<CSheetSub>(WindowClass::SheetSub);
    if (Shown(behaviour) && behaviour->m_DragEntry != kNoDrag) {
        if (!MouseInside(*behaviour)) {
            const int32_t entry = behaviour->m_DragEntry;
            // The entry number travels as the slot, with 101 in place of the bag. The potion bar
            // is not among the targets.
            bool taken =
                bars([&](CQuickSlot& bar) { return bar.DropSheetEntry(kBehaviourEntry, entry); });
            if (!taken && Shown(revolver)) {
                taken = revolver->DropSheetEntry(kBehaviourEntry, entry);
            }
            if (taken) {
                behaviour->m_DragEntry = kNoDrag;
                return 1;
            }
        }
        return keep(behaviour);
    }
    return 0;
}
