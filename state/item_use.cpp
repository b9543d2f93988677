// Item usability and item use: whether the player may equip or use an item, and what using one
// does (a request, a targeted request, a target pick through the UI mode, or a refusal); the
// checks of the summoning, member-teleport and town items; the reuse groups and flare bombs.

#include "state/item_use.h"

#include <algorithm>
#include <iterator>

#include "net/requests/action_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/item_types.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace {

constexpr int32_t kRefusalColour = 33;
constexpr int32_t kBusyMessage = 806;
constexpr int32_t kRefusedMessage = 227;
// This and the next constant are equal but belong to different numberings: one is an item kind,
// the other a type group.
constexpr uint8_t kTownItemKind = 100;
constexpr uint8_t kTypeGroup100 = 100;

// Only reports the refusal with a chat line and the error sound; the caller must still return by
// itself.
void Refuse(int32_t message, int32_t type) {
    AddSystemChatLine(message, kRefusalColour, type);
    actions::PlayInterfaceSound(actions::kErrorSound);
}

// Condition rule 1: the level reaches the slot's fourth value; 2: the first record count does.
bool ConditionMet(const CGameData& game, const ITEM_INFO& info, const ITEM_DATA& item) {
    switch (info.usecontype) {
        case 1:
            return game.m_Level >= item.values[3];
        case 2:
            return game.m_RecordCounts[0] >= item.values[3];
        default:
            return true;
    }
}

// Rules 0, 1 and 3 name the one race with the same number. Rule 2 means races 0 and 1 together, so
// race 2 alone has to be rule 4; rule 5 means races 2 and 3. Higher rules admit everyone.
bool RaceAllows(uint8_t rule, uint8_t race) {
    switch (rule) {
        case 0:
        case 1:
        case 3:
            return race == rule;
        case 2:
            return race == 0 || race == 1;
        case 4:
            return race == 2;
        case 5:
            return race == 2 || race == 3;
        default:
            return true;
    }
}

// Kinds that UseInventoryItem drops without a message while the player's own character is in an
// attack motion.
bool WaitsForAttack(uint8_t kind) {
    static constexpr uint8_t kKinds[] = {31, 32, 33, 34, 39, 41, 47, 49, 56, 66, 104};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// Usable while casting, attacking or in the skill stance.
bool UsableWhileBusy(const ITEM_INFO& info) {
    const uint8_t kind = ItemKind(info);
    return RestoresPoints(info) || kind == 26 || (kind >= 18 && kind <= 23) ||
           ItemSkillId(info) == 199;
}

bool GroupDelayRunning(const CGameData& game, uint8_t group) {
    // Groups count from 1 and the timers from 0, so group 1 reads index 0. Group 0 and groups
    // beyond the timers never block, which matches StartItemReuseGroup, where they start nothing.
    return group >= 1 && group <= kItemGroupCount && game.m_ItemGroupDelay[group - 1] != 0;
}

// Both ends are included. On these maps, items of kinds 35 and 200 are refused at the point where
// they would otherwise open an NPC service.
bool OnServiceMap(const CGameData& game) {
    return game.m_MapId >= 100 && game.m_MapId <= 200;
}

// The skill's last ability: its type byte and value.
struct ABILITY {
    uint8_t type = 0;
    uint16_t value = 0;
};
// Takes the fixed index 9, whether or not that entry is filled.
ABILITY LastAbility(const SKILL_INFO& skill) {
    return {skill.abilitytype[9], skill.abilityvalue[9]};
}

// True when a running effect has the same last ability, in both type and value, as the item's
// skill. The skill ids may differ, so another item's effect can match too. An item whose skill is
// not in the table matches nothing.
bool ActiveEffectShares(CGameData& game, const ITEM_INFO& info) {
    const SKILL_INFO* item = game.m_DataFile.GetSkillInfo(ItemSkillId(info), ItemSkillLevel(info));
    if (item == nullptr) {
        return false;
    }
    const ABILITY wanted = LastAbility(*item);
    for (const auto& [key, effect] : game.m_SetSkills) {
        // An entry without an effect is passed over in the same way as an unknown skill.
        const SKILL_INFO* skill = effect != nullptr
                                      ? game.m_DataFile.GetSkillInfo(effect->skillId, effect->level)
                                      : nullptr;
        if (skill != nullptr && LastAbility(*skill).type == wanted.type &&
            LastAbility(*skill).value == wanted.value) {
            return true;
        }
    }
    return false;
}

// Starts a target pick in place of a request. There is only one pending place, and it holds the
// item's position, not a copy of the item.
void RememberPendingItem(CGameData& game, int32_t mode, uint8_t bag, uint8_t slot) {
    game.m_UIMode = mode;
    game.m_PendingItemBag = bag;
    game.m_PendingItemSlot = slot;
}

// Step 10: the request goes out.
int SendUse(CGameData& game, const ITEM_DATA& item, const ITEM_INFO& info, uint8_t bag,
            uint8_t slot) {
    // Assigned on every call, so that using another item clears the flag set by an earlier one. It
    // is set before any request goes out.
    game.m_UseRefusalNotice = item.type == 100 && item.typeId >= 177 && item.typeId <= 180;
    // Kinds matter only for group 100, which is type 100 itself and types 101 to 103. Everything
    // else is a plain use request.
    if (GetItemTypeGroup(item.type) != kTypeGroup100) {
        SendItem_Use(bag, slot);
        return 0;
    }
    switch (ItemKind(info)) {
        case 41:
            // Without a suitable target nothing is sent and no message appears, yet the result is
            // still 0.
            if (game.m_TargetKind == 2 && game.m_TargetIdNow != kNoObject &&
                game.m_TargetIdNow != 1) {
                SendSavePos_Request(bag, slot, game.m_TargetIdNow);
            }
            return 0;
        case 32: {
            // A selected member comes first and has already passed CanGoToMember. Only without one
            // does the union's current target count.
            if (game.m_SelectedMemberId != 0) {
                SendSavePos_Request(bag, slot, game.m_SelectedMemberId);
                return 0;
            }
            if (game.m_InUnion == 0) {
                return 0;
            }
            // A negative index means no target and must not reach the cast to an unsigned key.
            const PARTY_DATA* member =
                game.m_TargetPartyIndex >= 0
                    ? game.m_PartyMap.Find(static_cast<unsigned long>(game.m_TargetPartyIndex))
                    : nullptr;
            if (member == nullptr) {
                return 0;
            }
            // The player cannot be their own destination.
            if (member->memberId == game.m_CharId) {
                Refuse(kRefusedMessage, 5);
                return 1;
            }
            SendSavePos_Request(bag, slot, member->memberId);
            return 0;
        }
        case 116:
            // Saves the 17 worn items into the equipment set of the current war mode and sends the
            // quick slots before the use request. The clamp keeps the index inside the three sets,
            // so war mode 3 would write to set 2.
            std::copy(std::begin(game.m_Bags[kEquipmentBag]),
                      std::begin(game.m_Bags[kEquipmentBag]) + 17,
                      game.m_ModeEquipment[std::clamp(game.m_WarMode, 0, 2)]);
            game.SendQuickSlotLayout();
            SendItem_Use(bag, slot);
            return 0;
        default:
            SendItem_Use(bag, slot);
            return 0;
    }
}

}  // namespace

// Ranges include both ends and cover the random picks of GetWeaponAttackMotion, such as 24 to 27
// for groups 2, 4 and 8. Motions 31 and 56 among the singles are its fixed picks.
bool IsAttackMotion(int32_t motion) {
    static constexpr int32_t kSingles[] = {31, 56, 86, 87, 89, 90, 92, 93, 95, 96};
    static constexpr int32_t kRanges[][2] = {{24, 27}, {35, 38}, {42, 45}, {49, 52},  {60, 61},
                                             {65, 68}, {72, 75}, {79, 82}, {100, 110}};
    for (const auto& range : kRanges) {
        if (motion >= range[0] && motion <= range[1]) {
            return true;
        }
    }
    return std::find(std::begin(kSingles), std::end(kSingles), motion) != std::end(kSingles);
}

// Each higher mode admits more: mode 0 only items of mode 0, mode 1 also those of mode 1, mode 2
// all but those of mode 3, and from 3 on everything. An item of mode 2 is thus refused in modes 0
// and 1.
bool ModeAllows(uint8_t itemMode, uint8_t mode) {
    switch (mode) {
        case 0:
            return itemMode == 0;
        case 1:
            return itemMode == 0 || itemMode == 1;
        case 2:
            return itemMode != 3;
        default:
            return true;
    }
}

bool JobAllows(const ITEM_INFO& info, uint8_t job) {
    // The order is the job numbering, so job 2 reads patrolrogue. Reordering the list would give
    // jobs each other's items.
    const uint8_t flags[6] = {info.attackfighter, info.defensefighter, info.patrolrogue,
                              info.shootrogue,    info.attackmage,     info.defensemage};
    // The range test must stay first, as it guards the index; jobs from 6 on can use nothing.
    return job < 6 && flags[job] != 0;
}

// Checks run in a fixed order and the first failure reports and ends the call, so the player sees
// one message at most. War mode 3, a bad position and an unknown item fail silently.
bool CGameData::CheckItemUsable(uint8_t slot, uint8_t bag) {
    if (m_WarMode == 3 || bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = m_Bags[bag][slot];
    const ITEM_INFO* info = m_DataFile.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return false;
    }
    if (m_Level < info->level || !ConditionMet(*this, *info, item)) {
        Refuse(311, 5);
        return false;
    }
    if (!RaceAllows(info->country, m_Race)) {
        Refuse(246, 5);
        return false;
    }
    if (!ModeAllows(info->grow, m_Mode)) {
        Refuse(247, 5);
        return false;
    }
    const uint8_t kind = ItemKind(*info);
    // Kind 64 is limited to sex 0 and kind 65 to sex 1; other kinds skip this test.
    if ((kind == 64 && m_Sex != 0) || (kind == 65 && m_Sex != 1)) {
        Refuse(5423, 13);
        return false;
    }
    if (!JobAllows(*info, m_Job)) {
        Refuse(248, 5);
        return false;
    }
    return true;
}

// Returns 1 when the use was refused or turned into something other than a request, such as a
// target pick. It returns 0 after a request, but also after a silent drop and after a refused town
// item, so 0 does not prove that anything was sent.
int CGameData::UseInventoryItem(uint8_t bag, uint8_t slot) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return 0;
    }
    const ITEM_DATA& item = m_Bags[bag][slot];
    const ITEM_INFO* info = m_DataFile.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return 0;
    }
    // Comes before the checks below, so the quest action is reported even if the use is then
    // refused.
    if (IsInGuideItemList1(item.type, item.typeId)) {
        NotifyQuestAction(2);
    }
    const uint8_t kind = ItemKind(*info);
    if (kind == kTownItemKind && !CanUseTownItem()) {
        return 0;
    }
    // On this map no item can be used, and the player gets no message.
    if (m_MapId == 41) {
        return 0;
    }
    // Without an own character in the view, both the motion and the state checks are skipped.
    if (IWorldCharacter* own = OwnViewCharacter()) {
        if (WaitsForAttack(kind) && IsAttackMotion(own->BodyMotion())) {
            return 0;
        }
        const int32_t state = own->Values().state;
        if ((state == 2 || state == 8 || state == 9) && !UsableWhileBusy(*info)) {
            Refuse(kRefusedMessage, 5);
            return 1;
        }
    }
    if (GroupDelayRunning(*this, ItemReuseGroup(*info))) {
        Refuse(553, 5);
        return 1;
    }
    // The same test as in CheckItemUsable, but with the general refusal message. Race, mode, sex
    // and job are not tested on this path.
    if (m_Level < info->level || !ConditionMet(*this, *info, item)) {
        Refuse(kRefusedMessage, 5);
        return 1;
    }
    switch (kind) {
        case 31:
            // The callee has already told the player why, so no second message is added here.
            if (!CanSummonPartyHere()) {
                return 1;
            }
            break;
        case 32:
            // With no member selected the use goes on, and SendUse looks for a union target.
            if (m_SelectedMemberId != 0 && !CanGoToMember(m_SelectedMemberId)) {
                return 1;
            }
            break;
        case 35:
            if (m_UIMode != 0) {
                Refuse(kBusyMessage, 13);
                return 1;
            }
            // With the lock set, the item opens its NPC service and no use request is sent here.
            // With the lock at 0 it is used normally through SendUse.
            if (m_ActionLock != 0) {
                if (OnServiceMap(*this)) {
                    Refuse(kRefusedMessage, 5);
                    return 1;
                }
                m_ActionLock = 2;
                OpenNpcServiceBySkill(*this, m_NpcFile, ItemSkillId(*info), ItemSkillLevel(*info));
                PushStateNotice(63, 28, bag, slot);
                return 1;
            }
            break;
        case 200:
            if (m_UIMode != 0) {
                Refuse(kBusyMessage, 13);
                return 1;
            }
            // Like kind 35, but a running effect decides: while one shares the item's last
            // ability, the item opens the service, and otherwise it is used.
            if (ActiveEffectShares(*this, *info)) {
                if (OnServiceMap(*this)) {
                    Refuse(kRefusedMessage, 5);
                } else {
                    OpenNpcServiceBySkill(*this, m_NpcFile, ItemSkillId(*info),
                                          ItemSkillLevel(*info));
                }
                return 1;
            }
            break;
        case 104:
        case 39:
        case 44:
        case 45:
        case 110:
        case 99: {
            if (m_UIMode != 0) {
                Refuse(kBusyMessage, 13);
                return 1;
            }
            // Each kind has its own UI mode for the pick: 104 gives 32, 39 gives 17, and the final
            // 36 belongs to kind 99. A kind added to these labels needs its own branch here, or it
            // also gets 36.
            const int32_t mode = kind == 104   ? 32
                                 : kind == 39  ? 17
                                 : kind == 44  ? 20
                                 : kind == 45  ? 21
                                 : kind == 110 ? 34
                                               : 36;
            RememberPendingItem(*this, mode, bag, slot);
            return 1;
        }
        case 50:
            RememberPendingItem(*this, 22, bag, slot);
            return 1;
        case 112:
            if (m_UIMode != 0) {
                Refuse(kBusyMessage, 13);
                return 1;
            }
            // Sent directly, so neither the type group nor the refusal flag in SendUse plays a
            // part.
            SendItem_Use(bag, slot);
            return 0;
        default:
            break;
    }
    return SendUse(*this, item, *info, bag, slot);
}

bool CGameData::CanSummonPartyHere() {
    if (HasActiveEffectOfKind(88)) {
        Refuse(kRefusedMessage, 5);
        return false;
    }
    bool fits = false;
    if (m_InParty != 0) {
        // Does not stop at the first fitting member, because CheckMemberLevelForMap also prints a
        // line for each one who does not fit. One fitting member is enough for the result.
        for (const PARTY_DATA* member : m_PartyList) {
            if (member != nullptr && member->memberId != m_CharId &&
                CheckMemberLevelForMap(*member)) {
                fits = true;
            }
        }
    }
    if (m_InUnion != 0) {
        for (int i = 0; i < 6; ++i) {
            // A union group has six consecutive keys, so group 2 covers 12 to 17. Empty places are
            // skipped.
            const unsigned long key = static_cast<unsigned long>(m_UnionGroup) * 6 + i;
            const PARTY_DATA* member = m_PartyMap.Find(key);
            if (member != nullptr && member->memberId != m_CharId &&
                CheckMemberLevelForMap(*member)) {
                fits = true;
            }
        }
    }
    // Also reached when the player has neither party nor union, since nobody could fit then.
    if (!fits) {
        AddSystemChatLine(804, kRefusalColour, 7);
    }
    return fits;
}

bool CGameData::CheckMemberLevelForMap(const PARTY_DATA& member) {
    // The name must be set before the chat line below, which reports about this member. It is set
    // even if the member fits, so the parameter changes on every call.
    actions::SetNameParam(member.name, sizeof member.name);
    const uint32_t level = member.level;
    bool fits = true;
    // Tests the member's level against the map the player is on. Maps not listed take any level.
    switch (m_MapId) {
        case 0:
            fits = level >= 31;
            break;
        case 6:
        case 8:
            fits = level <= 35;
            break;
        case 18:
            fits = level <= 15;
            break;
        case 30:
        case 31:
        case 32:
        case 136:
            fits = level >= 20 && level <= 30;
            break;
        case 45:
            fits = level == 60;
            break;
        case 70:
            fits = level >= 60;
            break;
        case 81:
            fits = level >= 71;
            break;
        case 135:
            fits = level >= 1 && level <= 15;
            break;
        case 137:
            fits = level >= 50 && level <= 60;
            break;
        case 138:
        case 140:
            fits = level >= 70 && level <= 80;
            break;
        default:
            break;
    }
    if (!fits) {
        AddSystemChatLine(805, kRefusalColour, 7);
    }
    return fits;
}

// The reverse of CheckMemberLevelForMap: here the player's own level is tested against the map the
// member is on. Without a party it fails with no message.
bool CGameData::CanGoToMember(uint32_t memberId) {
    if (m_InParty == 0) {
        return false;
    }
    bool failed = false;
    for (const PARTY_DATA* member : m_PartyList) {
        if (member == nullptr || member->memberId != memberId || member->memberId == m_CharId) {
            continue;
        }
        actions::SetNameParam(member->name, sizeof member->name);
        const uint32_t level = m_Level;
        bool fits = true;
        // A separate table from the one for summoning, and the limits are not all equal: maps 30
        // to 32 have no lower limit here, and 138 and 140 no upper one. A change to one table does
        // not carry over to the other.
        switch (member->map) {
            case 0:
                fits = level >= 31;
                break;
            case 6:
            case 8:
                fits = level < 36;
                break;
            case 18:
                fits = level < 16;
                break;
            case 30:
            case 31:
            case 32:
                fits = level < 31;
                break;
            case 81:
                fits = level >= 71;
                break;
            case 45:
                fits = level == 60;
                break;
            case 70:
                fits = level >= 60;
                break;
            case 135:
                fits = level <= 15;
                break;
            case 136:
                fits = level >= 20 && level <= 30;
                break;
            case 137:
                fits = level >= 50 && level <= 60;
                break;
            case 138:
            case 140:
                fits = level >= 70;
                break;
            default:
                break;
        }
        // Prints a line in both cases, 802 for success and 803 for failure, and unlike Refuse
        // plays no error sound.
        AddSystemChatLine(fits ? 802 : 803, kRefusalColour, 7);
        failed = failed || !fits;
    }
    return !failed;
}

bool CGameData::CanUseTownItem() {
    // Tested first, so this effect blocks the item even where the map would allow it.
    if (HasActiveEffectOfKind(150)) {
        Refuse(552, 5);
        return false;
    }
    IWorldView* world = GetWorldView();
    // Map 25 counts without asking the world; elsewhere a world view must exist and have its town
    // flag set.
    if (m_MapId == 25 || (world != nullptr && world->TownFlag())) {
        return true;
    }
    Refuse(551, 5);
    return false;
}

void StartItemReuseGroup(CGameData& game, uint8_t group, uint32_t now) {
    // The table's group byte may exceed the twenty groups the timers have: those start nothing.
    if (group < 1 || group > kItemGroupCount) {
        return;
    }
    // Stores the start tick together with the delay from the timing table, both at group - 1.
    // GroupDelayRunning then blocks the whole group for as long as the delay is not 0.
    game.m_ItemGroupUseTick[group - 1] = now;
    game.m_ItemGroupDelay[group - 1] = game.m_Timings[group - 1];
}

void PlayFlareBomb(IWorldCharacter& user, const ITEM_INFO& info) {
    CHARACTER_VALUES& v = user.Values();
    // Sets the user's name first, for the chat line that follows.
    actions::SetNameParam(v.name);
    AddSystemChatLine(835, 25, 10);
    struct BOMB {
        int row;
        const char* file;
        const char* sound;
    };
    static constexpr BOMB kBombs[] = {
        {210, "1flarebomb.EFT", "mob_explosion001.wav"},
        {211, "2flarebomb.EFT", "mob_explosion002.wav"},
        {212, "3flarebomb.EFT", "mob_explosion001.wav"},
        {213, "4flarebomb.EFT", "mob_explosion001.wav"},
    };
    const uint8_t sub = ItemSubKind(info);
    // Sub-kinds 2 to 4 pick the second to fourth bomb, so 3 gives row 212. Any other value falls
    // back to the first, which keeps the index inside the table.
    const BOMB& bomb = sub >= 2 && sub <= 4 ? kBombs[sub - 1] : kBombs[0];
    IWorldView* world = GetWorldView();
    // Only the visual effect depends on the world and its effects setting; the chat line and the
    // sound come regardless.
    if (world != nullptr && world->EffectsOn()) {
        world->SpawnFileEffectAt(bomb.file, bomb.row, user);
    }
    actions::PlaySoundAt(v.position, bomb.sound, 10.0f);
}
