/*
 * Turns a skill record into at most one status icon. The skill's kind picks the rule: a fixed
 * icon, the first nonzero special value in a set order, or a scan of the ability slots. Callers
 * gather the results in a set, so effects with the same icon share one entry.
 */
#include "state/skill_icons.h"

#include "state/skill_roles.h"

namespace {

constexpr int kAbilitySlots = 10;

// The icon of the last ability with a nonzero value that names one; kNoStatusIcon when none.
template <typename IconOf>
int32_t LastAbilityIcon(const SKILL_INFO& info, IconOf iconOf) {
    // Later slots overwrite earlier ones, while slots whose type names no icon leave the earlier
    // find standing.
    int32_t icon = kNoStatusIcon;
    for (int i = 0; i < kAbilitySlots; ++i) {
        if (info.abilityvalue[i] == 0) {
            continue;
        }
        const int32_t named = iconOf(info.abilitytype[i]);
        if (named != kNoStatusIcon) {
            icon = named;
        }
    }
    return icon;
}

}  // namespace

int32_t GetSkillEffectKind(const SKILL_INFO& info) {
    switch (info.type) {
        case 61:
            // The order of the tests is the priority: index 1 beats 2, and 2 beats 0.
            if (SkillSpecialValue(info, 1) != 0) {
                return 6;
            }
            if (SkillSpecialValue(info, 2) != 0) {
                return 5;
            }
            if (SkillSpecialValue(info, 0) != 0) {
                return 4;
            }
            return kNoStatusIcon;
        case 62:
            return LastAbilityIcon(info, [](uint8_t type) -> int32_t {
                if (type == 16 || type == 17) {
                    return 2;
                }
                // With types 16 and then 5 in use the answer is 3, the later slot's icon.
                return type >= 32 && type <= 34 ? kNoStatusIcon : 3;
            });
        case 64:
            return 9;
        case 65:
            return 0;
        case 66:
            return 8;
        case 67:
            return LastAbilityIcon(info, [](uint8_t type) -> int32_t {
                if (type == 32 || type == 33) {
                    return 1;
                }
                return type == 34 ? 10 : kNoStatusIcon;
            });
        case 74:
        case 75:
        case 76:
            return 7;
        default:
            return kNoStatusIcon;
    }
}

int AddStatusIconKind(const SKILL_INFO& info, std::set<int32_t>& icons) {
    const int32_t icon = GetSkillEffectKind(info);
    if (icon == kNoStatusIcon) {
        return 0;
    }
    icons.insert(icon);
    // Also 1 when the icon was already in the set, so a sum of these answers can exceed the set's
    // size.
    return 1;
}
