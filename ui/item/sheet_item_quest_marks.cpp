// The inventory's quest marks: the items the current enchant-type quest needs blink with a mark.

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/quest_rules.h"
#include "ui/item/inventory_links.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"

using namespace sheet_item;

namespace {

constexpr uint8_t kQuestItemMark = 81;
constexpr int32_t kRapisianWindow = 28;
constexpr int32_t kGemWindow = 29;

// The first active quest whose kind passes the test.
template <class Test>
const QUEST_INFO* FirstActiveQuest(CGameData& game, Test test) {
    // Records are tried in list order. Null or inactive ones are skipped, and a quest id that the
    // NPC file doesn't know is passed over without ending the search.
    for (size_t i = 0; i < game.m_Quests.Size(); ++i) {
        const QUEST_DATA* record = game.m_Quests[i];
        if (record == nullptr || !IsActiveQuestRecord(*record)) {
            continue;
        }
        const QUEST_INFO* quest = game.m_NpcFile.GetQuest(record->questId);
        if (quest != nullptr && test(*quest, *record)) {
            return quest;
        }
    }
    return nullptr;
}

bool Holds(const ITEM_DATA& item, const uint8_t (&pair)[2]) {
    return item.type == pair[0] && item.typeId == pair[1];
}

}  // namespace

// Takes the first active quest with an end kind from 4 to 11; kinds 7 to 9 count only while the
// record's first state byte is 0. The kind is stored before the build because BuildQuestMarks
// looks its quest up again by that kind.
void CSheetItemWindow::RefreshQuestMarks() {
    const QUEST_INFO* quest =
        FirstActiveQuest(g_GameData, [](const QUEST_INFO& info, const QUEST_DATA& record) {
            if (info.endKind < 4 || info.endKind > 11) {
                return false;
            }
            return info.endKind < 7 || info.endKind > 9 || record.state[0] == 0;
        });
    if (quest == nullptr) {
        return;
    }
    m_QuestMarkKind = quest->endKind;
    // 255 for the item forces a rebuild whatever the quest requires.
    BuildQuestMarks(255, 255, true);
}

// Rebuilds the list for a changed item, given by type and typeId, and leaves it untouched when the
// quest doesn't require that item. Kinds 7 to 9 go through the enchant rules, 6 and 10 through the
// two guide item lists; another kind just ends with an empty list.
void CSheetItemWindow::BuildQuestMarks(uint8_t type, uint8_t typeId, bool switchBag) {
    CGameData& game = g_GameData;
    const int32_t kind = m_QuestMarkKind;
    const QUEST_INFO* quest = FirstActiveQuest(
        game, [kind](const QUEST_INFO& info, const QUEST_DATA&) { return info.endKind == kind; });
    // With no quest of this kind the pairs stay at 255, which is not 0 and so still counts as a
    // requirement in MarkEnchantQuestItems, not as an unused entry.
    uint8_t pairs[3][2] = {{255, 255}, {255, 255}, {255, 255}};
    if (quest != nullptr) {
        for (int i = 0; i < 3; ++i) {
            pairs[i][0] = quest->requiredItems[i].type;
            pairs[i][1] = quest->requiredItems[i].typeId;
        }
    }
    // With required pairs (95, 3), (0, 0) and (0, 0), a call for (95, 3) or with a 255 goes on,
    // while one for (95, 4) returns with the old marks kept.
    bool rebuild = type == 255 || typeId == 255;
    for (const auto& pair : pairs) {
        rebuild = rebuild || (pair[0] == type && pair[1] == typeId);
    }
    if (!rebuild) {
        return;
    }
    m_QuestMarks.clear();
    if (kind >= 7 && kind <= 9) {
        MarkEnchantQuestItems(pairs);
    } else if (kind == 6 || kind == 10) {
        // Starts at bag 1, so worn items in bag 0 get no mark for these kinds.
        for (uint8_t bag = 1; bag <= kMaxBags; ++bag) {
            for (uint8_t slot = 0; slot < kBagSlots; ++slot) {
                const ITEM_DATA& item = game.m_Bags[bag][slot];
                const bool listed = kind == 6 ? game.IsInGuideItemList1(item.type, item.typeId)
                                              : game.IsInGuideItemList2(item.type, item.typeId);
                if (item.type != 0 && listed) {
                    // Shown from the start and in group 0, which SetQuestMarkShown treats as
                    // belonging to no group.
                    m_QuestMarks.push_back({bag, slot, 1, 0});
                }
            }
        }
    }
    if (switchBag) {
        // The marks were added in bag order, so this opens the lowest numbered bag that holds one.
        // Bag 0 is passed over because it is the equipment, not a tab.
        for (const QUEST_MARK& mark : m_QuestMarks) {
            if (mark.bag != 0) {
                m_DragBag = mark.bag;
                break;
            }
        }
    }
}

// Works in two passes: the first finds the quest's marked first item, the second puts that item in
// group 1 and its possible partners in group 2. The first pass has to be complete beforehand,
// since the enchant windows judge a partner together with that item, which may lie in a later bag.
void CSheetItemWindow::MarkEnchantQuestItems(const uint8_t (&pairs)[3][2]) {
    CGameData& game = g_GameData;
    const int32_t kind = m_QuestMarkKind;
    // The quest's first item, as the enchant windows see it together with a target.
    const ITEM_DATA* first = nullptr;
    for (uint8_t bag = 0; bag <= kMaxBags && first == nullptr; ++bag) {
        for (uint8_t slot = 0; slot < kBagSlots; ++slot) {
            const ITEM_DATA& item = game.m_Bags[bag][slot];
            // A required type of 0 means the entry is unused; without that test an empty slot
            // could match a zero pair.
            if (pairs[0][0] != 0 && Holds(item, pairs[0]) && item.itemByte == kQuestItemMark) {
                first = &item;
                break;
            }
        }
    }
    // False without a first item or when the window isn't found, so the rules that ask a window
    // then mark nothing.
    const auto accepts = [&](int32_t windowId, const ITEM_DATA& item) {
        const IEnchantWindow* window = AsEnchantWindow(m_FindWindow(windowId));
        return first != nullptr && window != nullptr && window->AcceptsForQuest(item, *first);
    };
    const auto mark = [this](uint8_t bag, uint8_t slot, int32_t group) {
        m_QuestMarks.push_back({bag, slot, 1, group});
    };
    for (uint8_t bag = 0; bag <= kMaxBags; ++bag) {
        for (uint8_t slot = 0; slot < kBagSlots; ++slot) {
            const ITEM_DATA& item = game.m_Bags[bag][slot];
            if (item.typeId == 0) {
                continue;
            }
            const bool marked = item.itemByte == kQuestItemMark;
            if (pairs[0][0] != 0 && Holds(item, pairs[0])) {
                if (marked) {
                    mark(bag, slot, 1);
                }
                // An item equal to the first requirement is never tried as a partner, even when it
                // lacks the quest mark byte.
                continue;
            }
            bool thirdRule = false;
            // A second requirement, when set, decides alone for items that match it; others fall
            // through to the third. When it is unset, kinds 7 and 9 have rules of their own and
            // kind 8 goes straight to the third.
            if (pairs[1][0] != 0) {
                if (Holds(item, pairs[1])) {
                    if (marked) {
                        mark(bag, slot, 2);
                    }
                } else {
                    thirdRule = true;
                }
            } else if (kind == 7) {
                if (first != nullptr && first->type == 95 && accepts(kRapisianWindow, item)) {
                    mark(bag, slot, 2);
                }
            } else if (kind == 9) {
                // Kind 9 asks no enchant window: it judges by the item's type group alone and
                // needs neither a first item nor the quest mark byte.
                const uint8_t group = GetItemTypeGroup(item.type);
                if (group != 25 && group != 27 && group != 28 && group != 29 && group != 95 &&
                    group != 100 && GetItemTypeGroup(group) != 30) {
                    mark(bag, slot, 2);
                }
            } else {
                thirdRule = true;
            }
            if (!thirdRule) {
                continue;
            }
            // A set third requirement needs the exact item with the quest mark byte. Only when it
            // is unset does kind 8 let the gem window decide.
            if (pairs[2][0] != 0) {
                if (Holds(item, pairs[2]) && marked) {
                    mark(bag, slot, 2);
                }
            } else if (kind == 8 && accepts(kGemWindow, item)) {
                mark(bag, slot, 2);
            }
        }
    }
}

// Changes the mark at this bag and slot along with its whole group: hiding one mark of group 2
// hides all of group 2, while a mark of group 0 changes alone. A slot without a mark changes
// nothing.
void CSheetItemWindow::SetQuestMarkShown(uint8_t bag, uint8_t slot, uint8_t shown) {
    for (QUEST_MARK& mark : m_QuestMarks) {
        if (mark.bag != bag || mark.slot != slot) {
            continue;
        }
        mark.shown = shown;
        if (mark.group != 0) {
            for (QUEST_MARK& other : m_QuestMarks) {
                if (other.group == mark.group) {
                    other.shown = shown;
                }
            }
        }
        return;
    }
}

void CSheetItemWindow::DrawQuestMarks() {
    const uint32_t now = plat::Milliseconds();
    // The unsigned difference stays right when the millisecond counter wraps.
    if (now - m_BlinkTime >= kBlinkMs) {
        m_BlinkTime = now;
        m_BlinkPhase ^= 1;
    }
    // The phase is advanced before this test, so the blinking keeps time even while the image
    // isn't loaded.
    if (m_BlinkPhase != 0 || !m_QuestMarkImage.IsLoaded()) {
        return;
    }
    for (const QUEST_MARK& mark : m_QuestMarks) {
        if (mark.shown == 0) {
            continue;
        }
        // Worn items are drawn whichever bag tab is open, stretched to their cell's own size of 16
        // or 32; bag items only when their bag is the open one.
        if (mark.bag == 0 && mark.slot < kEquipCells) {
            const EquipCell& cell = kEquipCellTable[mark.slot];
            m_QuestMarkImage.DrawStretched(
                static_cast<float>(m_nX + cell.x), static_cast<float>(m_nY + cell.y),
                static_cast<float>(cell.size), static_cast<float>(cell.size));
        } else if (mark.bag == m_DragBag && mark.slot < kBagSlots) {
            // Slot 8 is column 2, row 1, so its corner lies at 19 + 86 = 105 and 301 + 41 = 342
            // from the window's corner.
            m_QuestMarkImage.DrawStretched(
                static_cast<float>(CellX(m_nX, mark.slot % kGridColumns)),
                static_cast<float>(CellY(m_nY, mark.slot / kGridColumns)),
                static_cast<float>(kCellSize), static_cast<float>(kCellSize));
        }
    }
}
