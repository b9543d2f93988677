// The revive option the death view offers.
#include "state/game_data.h"
#include "state/item_use.h"
#include "state/skill_bonus.h"
#include "state/world_link.h"
#include "tables/datafile/item_info.h"
#include "tables/datafile/skill_info.h"

namespace {

constexpr uint8_t kReviveSkillAbility = 46;
constexpr uint8_t kReviveItemKind = 37;
constexpr uint8_t kReviveItemKind2 = 113;

}  // namespace

// Answers 1 or 2 for a revive item in the bags and 0 otherwise. The active effects are checked
// first, so a revive skill hides the items.
int CGameData::GetReviveOption() {
    for (const auto& [key, effect] : m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* skill = LookUpSkill(*this, effect->level, effect->skillId);
        if (skill != nullptr && skill->abilitytype[0] == kReviveSkillAbility) {
            if (IWorldView* world = GetWorldView()) {
                world->SetReviveSkillFlag();
            }
            // The skill is reported through the world view's flag, not through the result, which
            // is the same 0 as for finding nothing.
            return 0;
        }
    }
    // Bag 0 is not searched.
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : m_Bags[bag]) {
            if (item.type == 0) {
                continue;
            }
            const ITEM_INFO* info = m_DataFile.GetItemInfo(item.type, item.typeId);
            if (info != nullptr &&
                (ItemKind(*info) == kReviveItemKind || ItemKind(*info) == kReviveItemKind2)) {
                // The first matching item decides: an unflagged one in bag 1 gives 1 even if bag 2
                // holds a flagged one.
                return ItemReviveFlag(*info) != 0 ? 2 : 1;
            }
        }
    }
    return 0;
}
