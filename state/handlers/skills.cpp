// The three lists the game server sends at world entry: the skill list (0x0108), the effects
// active on the player (0x010A) and the quick-slot layout (0x010B). The skill sheet, the bars,
// the potion slots and the buff bar draw from what is kept here for the rest of the stay.

#include <algorithm>
#include <cstdint>

#include "net/login_records.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "state/skill_icons.h"
#include "state/skill_roles.h"
#include "state/skill_stats.h"

namespace {

// Decodes three world-entry messages into g_GameData: the learned skills with their reuse times,
// the effects running on the player stored by key, and the contents of the quick-slot bars. Skills
// arrive as ready records, while effects and quick slots are byte runs read at a fixed stride by
// the little-endian helpers. An entry that can't be used is passed over and the loop goes on. The
// quick-slot handler finishes by turning skill ids into indices of m_Skills, so the skill list has
// to be filled before it runs.
constexpr uint16_t kChatUnderstandingSkill = 3;
constexpr uint16_t kSecondLevelSkill = 5;
constexpr uint8_t kBagCountAtEntry = 3;

// Key (4 bytes), skill id (2), level (1) and remaining time (4) make 11.
constexpr uint32_t kEffectEntryBytes = 11;
constexpr uint16_t kSkillKindFixedDuration = 6;
constexpr uint32_t kFixedDurationMs = 30000;
constexpr uint16_t kSkillKindLongEffect = 130;
constexpr uint32_t kLongEffectMs = 5000;
constexpr uint8_t kMarkAbility = 46;
constexpr uint32_t kMarkOfAbility = 861;
constexpr uint16_t kMarkedSkill = 374;
constexpr uint8_t kMarkedSkillLevel = 8;
constexpr uint32_t kMarkOfSkill = 10109;
constexpr uint32_t kIconRegisteredOnly = 2;

// Value (4 bytes), bar, slot and kind (1 each) and reference (2) make 9.
constexpr uint32_t kQuickSlotEntryBytes = 9;
constexpr uint8_t kPotionBar = 100;
constexpr uint8_t kFirstRevolverBar = 10;
// A value of the entry's kind, not of its bar: such an entry fills no slot but carries the two
// shown pages in its bar and slot bytes.
constexpr uint8_t kPageRecord = 255;
constexpr uint8_t kFirstPageBar = 21;
// Compared with a slot's kind; the equal number of kPotionBar is compared with the bar, so the two
// don't clash.
constexpr uint8_t kSkillSlot = 100;
constexpr uint32_t kFewestRevolverSlots = 3;

// Low byte first: bytes 0x34, 0x12 give 0x1234. Reading by bytes also works at odd addresses,
// which these packed entries produce.
uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
// shifted into the sign bit.
uint32_t U32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Shared by the update and the insertion, so both leave the same fields set. `info` must be the
// record of the entry's own level, and seconds become milliseconds to match `now`: 12 seconds left
// are stored as 12000.
void FillSkill(SKILL_DATA& skill, const MSG_0108_ENTRY& entry, const SKILL_INFO& info,
               uint32_t now) {
    skill.number = entry.value3;
    skill.skillId = entry.value1;
    skill.level = entry.value2;
    skill.reuseTime = SkillReuseSeconds(info) * 1000u;
    skill.lastTick = now;
    skill.reuseLeft = entry.value4 * 1000u;
}

// Where a new skill goes: before the first listed skill whose level-1 ordering value is greater
// (skills without a level-1 record are passed over), else at the end.
size_t SkillInsertPosition(const CGameData& game, uint16_t ordering) {
    // The comparison is strict, so equal values keep their order of arrival: with 10, 20, 30
    // listed, a new 20 goes to index 2, behind the old one.
    for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
        const SKILL_DATA* listed = game.m_Skills[i];
        if (listed == nullptr) {
            continue;
        }
        const SKILL_INFO* first = game.m_DataFile.GetSkillInfo(listed->skillId, 1);
        if (first != nullptr && SkillOrderingValue(*first) > ordering) {
            return i;
        }
    }
    return game.m_Skills.Size();
}

// Replaces a skill id by the skill's index in m_Skills; an id that isn't listed stays as it is.
// Run it once per fill, because a second pass would take the indices for ids.
void ResolveSkillReferences(const CGameData& game, QUICKSLOT_DATA* slots, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        QUICKSLOT_DATA& slot = slots[i];
        if (slot.used == 0 || slot.kind != kSkillSlot) {
            continue;
        }
        for (size_t index = 0; index < game.m_Skills.Size(); ++index) {
            const SKILL_DATA* skill = game.m_Skills[index];
            if (skill != nullptr && skill->skillId == slot.reference) {
                slot.reference = static_cast<uint16_t>(index);
                // Stopping here is needed: the reference now holds an index, and a later skill
                // whose id equals that number would match and overwrite it.
                break;
            }
        }
    }
}

}  // namespace

// Rebuilds the list from empty. Each entry applies its bonus first and then updates the listed
// skill of the same id or inserts a new one, so a repeated id ends up once, with the last entry's
// values. The count is cut to the capacity of the message's array.
void CNetWork::OnPacket_0108(const MSG_0108& message) {
    CGameData& game = g_GameData;
    ResetSkillList(game, message.value1, 0);
    PLAYER_PROGRESS& progress = PlayerProgress();
    const uint32_t now = plat::Milliseconds();
    const size_t count = std::min<size_t>(message.count, kMsg0108Capacity);
    for (size_t i = 0; i < count; ++i) {
        const MSG_0108_ENTRY& entry = message.entries[i];
        const uint16_t skillId = entry.value1;
        const uint8_t level = entry.value2;
        // These two levels are taken before the record lookup, so they are kept even when the
        // skill has no record and never reaches the list.
        if (skillId == kChatUnderstandingSkill) {
            progress.chatUnderstanding = level;
        } else if (skillId == kSecondLevelSkill) {
            progress.skillLevel2 = level;
        }
        game.m_ExtraBags = kBagCountAtEntry;
        ApplySkillBonus(game, level, skillId, true);

        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(skillId, level);
        if (info == nullptr) {
            continue;  // neither an update nor an insertion without the level's record
        }
        SKILL_DATA* listed = nullptr;
        for (SKILL_DATA* skill : game.m_Skills) {
            if (skill != nullptr && skill->skillId == skillId) {
                listed = skill;
                break;
            }
        }
        if (listed != nullptr) {
            FillSkill(*listed, entry, *info, now);
            continue;
        }
        // The position depends on the level-1 record, not on that of the learned level, so a skill
        // doesn't move when its level changes.
        const SKILL_INFO* first = game.m_DataFile.GetSkillInfo(skillId, 1);
        if (first == nullptr) {
            continue;
        }
        // The list keeps this pointer, so the object must outlive the handler.
        auto* skill = new SKILL_DATA;
        FillSkill(*skill, entry, *info, now);
        game.m_Skills.InsertAt(SkillInsertPosition(game, SkillOrderingValue(*first)), skill);
    }
}

// The caller must supply count times 11 bytes. Entry 2 starts at byte 22: key at 22, skill id at
// 26, level at 28, remaining time at 29.
void CNetWork::OnPacket_010A(uint8_t count, const uint8_t* effects11) {
    CGameData& game = g_GameData;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = effects11 + i * kEffectEntryBytes;
        const uint32_t key = U32At(p);
        const uint16_t skillId = U16At(p + 4);
        const uint8_t level = p[6];
        const uint32_t remaining = U32At(p + 7);
        const SKILL_INFO* info = LookUpSkill(game, level, skillId);
        if (info == nullptr) {
            // An entry without a skill record is skipped alone; the entries are of fixed size,
            // so those after it still read right.
            continue;
        }
        auto* effect = new SETSKILL_DATA;
        effect->effectKey = key;
        effect->skillId = skillId;
        effect->level = level;
        effect->duration = SkillDuration(*info) * 1000u;
        effect->lastTick = plat::Milliseconds();
        effect->timeLeft = remaining * 1000u;
        effect->removalFlag = SkillCancelKind(*info) == 1 ? 1 : 0;
        if (info->type == kSkillKindFixedDuration) {
            effect->duration = kFixedDurationMs;
        }
        // These effects are kept in seconds instead of milliseconds, for both the full and the
        // remaining time: 2 hours become 7200. The step comes after the fixed duration and
        // replaces it when both apply.
        if (SkillDurationInHours(*info)) {
            effect->duration = SkillDuration(*info) * 3600u;
            effect->timeLeft = remaining;
        }
        if (info->abilitytype[0] == kMarkAbility) {
            effect->markFlag = 1;
            effect->markNumber = kMarkOfAbility;
            effect->markValue = 0;
        }
        // Tested after the ability mark, so this number wins when an effect meets both conditions.
        if (skillId == kMarkedSkill && level == kMarkedSkillLevel) {
            effect->markFlag = 1;
            effect->markNumber = kMarkOfSkill;
            effect->markValue = 0;
        }
        if (info->type == kSkillKindLongEffect && effect->timeLeft > kLongEffectMs) {
            game.m_LongEffectFlag = 1;
        }
        ApplySkillBonus(game, level, skillId, false);
        // On insertion the map takes over the record, so `effect` may be deleted only in the other
        // branch.
        if (game.m_SetSkills.Find(key) == nullptr) {
            game.m_SetSkills.Set(key, effect);
        } else {
            delete effect;  // the key's first record stays
        }
        UpdateSavePosCount(game);
        const int32_t icon = GetSkillEffectKind(*info);
        // Icons are kept by skill id and effects by key, so two effects of one skill share a
        // single icon entry.
        if (icon != kNoStatusIcon && game.m_BuffIconPops.count(skillId) == 0) {
            BUFF_ICON_POP pop;
            pop.phase = kIconRegisteredOnly;
            pop.iconKind = icon;
            game.m_BuffIconPops[skillId].push_back(pop);
        }
    }
}

// The three groups are cleared first, so a slot the message doesn't name ends up empty. The bar
// number is tested before the page mark, so kind 255 means a page record only outside the potion
// and revolver bars.
void CNetWork::OnPacket_010B(uint8_t count, const uint8_t* quickSlots9) {
    CGameData& game = g_GameData;
    ClearMainQuickSlots(game);
    ClearRevolverSlots(game);
    ClearPotionSlots(game);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = quickSlots9 + i * kQuickSlotEntryBytes;
        const uint32_t value = U32At(p);
        const uint8_t bar = p[4];
        const uint8_t slot = p[5];
        const uint8_t kind = p[6];
        const uint16_t reference = U16At(p + 7);
        if (bar == kPotionBar) {
            // The item comes from an inventory slot the entry names; one outside the bags is
            // no item and leaves the potion slot empty.
            if (slot >= kPotionSlots || kind >= kBagCount || reference >= kBagSlots) {
                continue;
            }
            QUICKSLOT_DATA& potion = game.m_PotionSlots[slot];
            // For potions `kind` is the bag and `reference` the place in it. The type is copied
            // now, so the bags must already hold their items.
            const ITEM_DATA& item = game.m_Bags[kind][reference];
            potion.used = 1;
            potion.kind = kind;
            potion.reference = reference;
            potion.itemType = item.type;
            potion.itemTypeId = item.typeId;
        } else if (bar >= kFirstRevolverBar && bar < kFirstRevolverBar + kRevolverBars) {
            if (slot >= kRevolverSlotsPerBar) {
                continue;
            }
            const int revolver = bar - kFirstRevolverBar;
            QUICKSLOT_DATA& entry = game.m_RevolverSlots[revolver * kRevolverSlotsPerBar + slot];
            entry.used = 1;
            entry.kind = kind;
            entry.reference = reference;
            // Slot 0 gives a count of 3, slot 3 gives 4.
            game.m_RevolverSlotCounts[revolver] =
                std::max<uint32_t>(kFewestRevolverSlots, slot + 1u);
        } else if (kind == kPageRecord) {
            // Bar 21 is page 0 and bar 25 page 4. A bar below 21 wraps to a high number, 20 to
            // 255, which the range check after the loop turns into page 0.
            game.m_QuickSlotPage1 = static_cast<uint8_t>(bar - kFirstPageBar);
            game.m_QuickSlotPage2 = slot;
        } else if (bar < kQuickSlotPages && slot < kQuickSlotsPerPage) {
            // An entry with neither kind nor reference is an empty slot and must not be marked
            // used.
            if (kind == 0 && reference == 0) {
                continue;
            }
            QUICKSLOT_DATA& entry = game.m_QuickSlots[bar * kQuickSlotsPerPage + slot];
            entry.used = 1;
            entry.kind = kind;
            entry.reference = reference;
            entry.value = value;
        }
    }
    // Both rows show one of the five pages.
    if (game.m_QuickSlotPage1 >= kQuickSlotPages) {
        game.m_QuickSlotPage1 = 0;
    }
    if (game.m_QuickSlotPage2 >= kQuickSlotPages) {
        game.m_QuickSlotPage2 = 0;
    }
    // Potion slots are left out, as their references are places in a bag and not skill ids.
    ResolveSkillReferences(game, game.m_QuickSlots, std::size(game.m_QuickSlots));
    ResolveSkillReferences(game, game.m_RevolverSlots, std::size(game.m_RevolverSlots));
    game.m_QuickSlotsReceived = 1;
}
