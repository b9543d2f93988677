// The dialogue's menu: the entries an NPC offers by its kind and function type, and what a click
// on one does.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "state/world_game_state.h"
#include "tables/text/system_message.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/quest/repair_all_tip.h"

namespace {

constexpr int32_t kQuestCaption = 12084;
constexpr int32_t kQuestSlot = 1;
constexpr int32_t kEntryWidth = 91, kEntryHeight = 28;
// Positions by slot, two per row: slots 0 and 1 share the row at 181, slots 2 and 3 the one at
// 225, slots 4 and 5 the one at 257.
constexpr int32_t kSlotX[CNpcDialogue::kEntrySlots] = {141, 242, 141, 242, 141, 242};
constexpr int32_t kSlotY[CNpcDialogue::kEntrySlots] = {181, 181, 225, 225, 257, 257};
constexpr int32_t kCloseX = 314, kCloseY = 9;
// An index into m_Buttons, not a slot: for kind 3 the quest entry is button 1, and the entries in
// slots 2 and 3 become buttons 2 and 3.
constexpr int32_t kRepairAllButton = 3;

struct Entry {
    int32_t slot;
    int32_t caption;
};
struct Menu {
    std::vector<Entry> entries;
    int32_t service = kServiceNone;  // opened with the menu
};

bool GuildHouseMap() {
    return CGameData::IsGuildHouseMap(g_GameData.m_MapId);
}

// The entries after the quest entry, by kind (and function type, map, type id).
Menu MenuOf(int32_t kind, uint8_t functionType, uint16_t typeId) {
    // The order of the entries matters as well as their slots: HandleMenuInput and ServiceOfEntry
    // identify an entry by its place in this list, counted from 1. A reordered list needs the same
    // change there.
    switch (kind) {
        case 1:
            switch (functionType) {
                case 8:
                    return {{{0, 12080}}};
                case 9:
                    return {{{0, 12070}}};
                case 15:
                    return {{{4, 12072}, {5, 12073}}};
                case 16:
                    return {{{3, 12074}, {4, 12072}, {5, 12073}}};
                case 20:
                    return {{{0, 12085}}};
                case 100:
                    return {{{2, 12063}, {3, 12062}, {4, 12059}, {5, 12064}}, kServiceGuildRanking};
                default:
                    return {{{0, 12079}}};
            }
        case 2:
            return {{{0, 12082}}};
        case 3:
            return {{{2, 12077}, {3, 12033}}};
        case 4:
            return {{{0, 12078}}};
        case 5:
            return {{{0, 12081}}};
        case 6:
            return {{{0, 12089}}};
        case 11:
            // The same kind offers a different menu and opens a different service on a guild house
            // map.
            if (GuildHouseMap()) {
                return {{{2, 12062}, {3, 12060}}, kServiceGuildManager};
            }
            return {{{2, 12065}, {3, 12066}, {4, 12068}, {5, 12067}}, kServiceGuild};
        case 13:
            return {{{0, typeId == 1 || typeId == 2 ? 12087 : 12088}}};
        case 14:
            return {{{0, 12083}}};
        default:
            return {{{0, 12036}}};
    }
}

// The talk text of the NPC's record; null when there is no record.
const std::string* TalkTextOf(int32_t kind, uint16_t typeId, uint8_t& functionType,
                              uint32_t& faction) {
    const CNPCFile& npcs = g_GameData.m_NpcFile;
    // Both outputs are reset first, so they hold 0 for kinds that do not set them and when the
    // record is missing.
    functionType = 0;
    faction = 0;
    if (kind == 1) {
        const NPC_TYPE1* npc = npcs.GetNpcType1(typeId);
        if (npc == nullptr) {
            return nullptr;
        }
        functionType = npc->functionType;
        return &npc->text;
    }
    if (kind == 2) {
        const NPC_TYPE2* npc = npcs.GetNpcType2(typeId);
        if (npc == nullptr) {
            return nullptr;
        }
        faction = npc->values[3];
        return &npc->text;
    }
    // Kinds 3 to 16 share one lookup; kinds outside 1 to 16 have no record, which leaves the menu
    // with its close button alone.
    const NPC_TYPED* npc = kind >= 3 && kind <= 16 ? npcs.GetNpc(typeId, kind) : nullptr;
    return npc != nullptr ? &npc->text : nullptr;
}

// The service an entry opens, by kind; kServiceNone for entries that open none.
int32_t ServiceOfEntry(int32_t kind, uint8_t functionType, uint16_t typeId, int32_t entry) {
    // Entry 1 is the first one after the quest entry, whatever slot it is drawn in. Kind 11 gets
    // nothing here because its service opens together with the menu.
    switch (kind) {
        case 1:
            switch (functionType) {
                case 8:
                    return kServiceEmblemShop;
                case 9:
                    return kServiceBank;
                case 15:
                    return entry == 1 ? kServiceItemMix : entry == 2 ? kServiceRuneMix : 0;
                case 16:
                    return entry == 1   ? kServiceCompensation
                           : entry == 2 ? kServiceItemMix
                           : entry == 3 ? kServiceRuneMix
                                        : 0;
                case 20:
                    return entry == 1 ? kServiceLapisMix : entry == 2 ? kServiceLapisianMix : 0;
                case 100:
                    return entry == 1 ? kServiceGuildRanking : 0;
                case 117:
                    return entry == 1 ? kServiceAuction : 0;
                default:
                    return entry == 1 ? kServiceShop : 0;
            }
        case 2:
            return entry == 1 ? kServiceGateKeeper : 0;
        case 3:
            return entry == 1 ? kServiceRepair : 0;
        case 5:
            return entry == 1 ? kServiceGambler : 0;
        case 6:
            if (entry != 1) {
                return 0;
            }
            // The guild store needs both the guild house map and type id 27 or 28; otherwise the
            // entry opens the ordinary store.
            return GuildHouseMap() && (typeId == 27 || typeId == 28) ? kServiceGuildStore
                                                                     : kServiceStore;
        case 13:
            return entry == 1 ? kServiceSkillStatReset : 0;
        case 14:
            return entry == 1 ? kServicePriest : 0;
        default:
            return 0;
    }
}

}  // namespace

void CNpcDialogue::AddMenuEntry(int32_t slot, const char* caption) {
    // The count check keeps the button index at 6 or below, the last element of m_Buttons.
    if (slot < 0 || slot >= kEntrySlots || m_nEntryCount >= kEntrySlots) {
        return;
    }
    char text[128] = {};
    std::snprintf(text, sizeof text, "%s", caption != nullptr ? caption : "");
    // Buttons fill in call order while the slot sets only the position. An entry in slot 4 added
    // third becomes button 3, drawn at 141, 257.
    CButton& button = m_Buttons[m_nEntryCount + 1];
    button.CreateDesign(kEntryHeight, kSlotX[slot], kSlotY[slot], kEntryWidth, text, 0);
    ++m_nEntryCount;
    // Slots from 2 up lie below the first row, so one of them is enough to switch to the tall
    // background.
    if (slot >= 2) {
        m_bTallFrame = 1;
    }
}

void CNpcDialogue::CreateCloseButton() {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // The image holds four states side by side, each a quarter wide. State 2 spans 0.5 to
        // 0.75, and states past 3 reuse the last quarter.
        const float left = 0.25f * static_cast<float>(s < 4 ? s : 3);
        rects[s] = {left, left + 0.25f, 0.0f, 1.0f};
    }
    m_Buttons[0].CreateFromUVHit(m_nX, m_nY, kCloseX, kCloseY, 32, 32, 22, 22, nullptr,
                                 "Common/button/close.tga", kButtonPush, rects);
}

void CNpcDialogue::BuildMenu() {
    // Everything from the previous build is dropped first, including disabled flags, since this
    // can run again for another NPC.
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
        button.m_bEnabled = 1;
    }
    m_nEntryCount = 0;
    m_pService.reset();
    m_pRepairTip.reset();
    m_nServiceType = kServiceNone;
    CGameData& game = g_GameData;
    // Copies at most 127 bytes and then ends the string itself, so a name that fills the source is
    // cut rather than left open.
    std::memcpy(m_Name, game.m_NpcName, sizeof m_Name - 1);
    m_Name[sizeof m_Name - 1] = '\0';
    const std::string title =
        game.GetNpcTitleText(static_cast<int32_t>(game.m_NpcType), game.m_DialogueNpcTypeId);
    std::snprintf(m_Title, sizeof m_Title, "%s", title.c_str());
    m_bTallFrame = 0;

    const auto kind = static_cast<int32_t>(game.m_NpcType);
    const uint16_t typeId = game.m_DialogueNpcTypeId;
    uint8_t functionType = 0;
    uint32_t faction = 0;
    if (const std::string* text = TalkTextOf(kind, typeId, functionType, faction)) {
        SetTalkText(text->c_str());
        // The quest entry is added first and so is always button 1, which the enabling below and
        // HandleMenuInput rely on.
        AddMenuEntry(kQuestSlot, GetMsg(kQuestCaption));
        const Menu menu = MenuOf(kind, functionType, typeId);
        for (const Entry& entry : menu.entries) {
            AddMenuEntry(entry.slot, GetMsg(entry.caption));
        }
        if (const NPC_QUEST_LIST* quests =
                NpcQuestLists(game.m_NpcFile, static_cast<uint8_t>(kind), typeId)) {
            uint16_t questId = 0, minLevel = 0;
            // A state of 0 greys out the quest entry. An NPC without a quest list skips the check
            // and keeps the entry enabled.
            if (game.GetNpcQuestState(*quests, static_cast<uint8_t>(kind), typeId, questId,
                                      minLevel) == 0) {
                m_Buttons[1].m_bEnabled = 0;
            }
        }
        // Faction 1 serves only country 0 and faction 2 only country 1; other values serve both. A
        // country 0 character at a faction 2 NPC finds button 2, the first entry after the quests,
        // disabled.
        if (kind == 2 && ((faction == 1 && game.m_CharCountry != 0) ||
                          (faction == 2 && game.m_CharCountry != 1))) {
            m_Buttons[2].m_bEnabled = 0;
        }
        if (kind == 3) {
            SendNpc_Op0555();
            if (!m_pRepairTip) {
                m_pRepairTip = std::make_unique<CRepairAllTip>();
            }
        }
        if (menu.service != kServiceNone) {
            // The type is stored before the call, here as in HandleMenuInput, because
            // OpenServiceWindow takes no argument.
            m_nServiceType = menu.service;
            OpenServiceWindow();
        }
    }
    // Outside the record check, so the player can close the dialogue even when the NPC has no
    // record.
    CreateCloseButton();
}

int CNpcDialogue::HandleMenuInput() {
    // Reset on each pass, so m_nLastEntry names an entry only after the pass in which it was
    // clicked. The close and quest buttons leave it at 0.
    m_nLastEntry = 0;
    int32_t entry = 0;
    for (int32_t button = 0; button <= m_nEntryCount; ++button) {
        if (m_Buttons[button].Update(m_nX, m_nY) == 0) {
            continue;
        }
        if (button == 0) {
            // Leaving the open state is enough here: Update returns early for any mode other than
            // 100.
            g_GameData.m_UIMode = 0;
            return 1;
        }
        if (button == 1) {
            m_nServiceType = kServiceQuest;
            RunQuestEvaluation(0);
            return 1;
        }
        // Removes the quest button from the count, so button 2 becomes entry 1. The loop stops at
        // the first button that reports a click.
        entry = button - 1;
        break;
    }
    CGameData& game = g_GameData;
    const auto kind = static_cast<int32_t>(game.m_NpcType);
    // Runs on passes without a click too, so pointing at the repair-all button is enough to
    // trigger the tip.
    if (kind == 3 && m_pRepairTip && m_nEntryCount >= kRepairAllButton &&
        m_Buttons[kRepairAllButton].HitTest(0) != 0) {
        m_pRepairTip->m_bTrigger = 1;
    }
    if (entry == 0) {
        return 0;
    }
    const uint16_t typeId = game.m_DialogueNpcTypeId;
    uint8_t functionType = 0;
    uint32_t faction = 0;
    // Called only for the function type; the talk text it returns is not needed here.
    TalkTextOf(kind, typeId, functionType, faction);
    const int32_t before = m_nServiceType;
    // Entry 2 of kind 3 is repair-all, which goes through the tip's Confirm and opens no service
    // window.
    if (kind == 3 && entry == 2) {
        if (m_pRepairTip) {
            m_pRepairTip->Confirm();
        }
    } else if (kind == 4 && entry == 1) {
        SendNpc_Op0218();
    } else if (((kind >= 7 && kind <= 10) || kind == 12 || kind > 14) && entry == 1) {
        game.m_UIMode = 0;
    } else if (const int32_t service = ServiceOfEntry(kind, functionType, typeId, entry);
               service != kServiceNone) {
        m_nServiceType = service;
    }
    // A window opens only when the type changed, so choosing the entry of the service already
    // recorded does not recreate it, and entries without a service leave the current one alone.
    if (m_nServiceType != before) {
        OpenServiceWindow();
    }
    m_nLastEntry = entry;
    return 1;
}
