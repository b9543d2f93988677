// The game master's commands on the world: making and removing monsters and NPCs, making and
// looking up items, opening and handing out quests, and the events.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/requests/chat_social_requests.h"
#include "net/requests/gm_requests.h"
#include "platform/core/code_page.h"
#include "platform/core/lead_byte.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "ui/social/chat_commands.h"
#include "ui/social/chat_window.h"
#include "ui/social/gm_command_parser.h"
#include "ui/social/gm_commands.h"
#include "ui/social/item_info_text.h"
#include "world/world_mgr.h"

using namespace gm;

namespace {

constexpr int32_t kNoticeChat = 13;
constexpr int32_t kListChat = 36;
constexpr int32_t kMonsterChat = 43;
constexpr int32_t kNpcChat = 5;

// This is an item type, while the equal kRandomItemMark is compared with an item's `special`
// field. The two are independent, so changing one must not change the other.
constexpr uint8_t kMountType = 42;
constexpr int32_t kLastMountId = 143;
constexpr uint8_t kRandomItemMark = 42;
// The quest search by name answers with this value when nothing matches, so it can't serve as a
// real quest id.
constexpr uint16_t kNoQuest = 0xFFFF;
// Room of the "/item" line's description.
constexpr size_t kItemLineBytes = 1024;

CDataFile& Tables() {
    return g_GameData.m_DataFile;
}

// Building a std::string from a null pointer is undefined, so a record without a name gives an
// empty text.
std::string MonsterName(const MONSTER_INFO& monster) {
    return monster.name != nullptr ? monster.name : "";
}

// The quoted name from `offset` on and the count after it ("%d" from where the quoted reader
// stopped; default 1).
struct QuotedCount {
    std::u16string name;
    int32_t count = 1;
};
// The stop index counts from the start of the whole line, which is what the argument reader takes
// as its offset. The count is therefore looked for only behind the name, and digits inside the
// quotes are not mistaken for it.
QuotedCount ReadQuotedCount(const char16_t* text, size_t offset) {
    const std::u16string_view line = LineOf(text);
    QuotedCount read;
    size_t end = 0;
    read.name = Quoted(line, offset, &end);
    CCommandArgs(line, end).Int(read.count);
    return read;
}

// "/mmake " and "/mmakeall ": "%s %hu %d" from the start.
bool MakeMonster(const char16_t* text, int (*send)(uint16_t, uint8_t)) {
    char word[kNameField] = {};
    uint16_t id = 0;
    int32_t count = 1;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).UShort(id).Int(count);
    const MONSTER_INFO* monster = Tables().GetMonsterInfo(id);
    // An unknown id ends the command silently: no message and no request.
    if (monster == nullptr) {
        return true;
    }
    SetBAnsi(MonsterName(*monster));
    QueueGmFeedback(295);
    // Zero and negative counts become 1. The request has one byte for the count, so 300 goes out
    // as 44, its low 8 bits.
    send(id, static_cast<uint8_t>(count < 1 ? 1 : count));
    return true;
}

// The quoted monster-name commands; `missing` is printed when no monster has the name.
bool MonsterByName(const char16_t* text, size_t offset, int32_t missing, int32_t message,
                   int (*send)(uint16_t, uint8_t)) {
    const QuotedCount read = ReadQuotedCount(text, offset);
    SetB(read.name);
    const int32_t id = Tables().FindMonsterIdByName(plat::Utf16ToAnsi(read.name));
    // The search result is signed and negative means not found; this must be tested before the
    // cast to 16 bits, which would turn -1 into 65535.
    if (id < 0) {
        Print(missing, kMonsterChat);
        return true;
    }
    QueueGmFeedback(message);
    send(static_cast<uint16_t>(id), static_cast<uint8_t>(read.count));
    return true;
}

// The name of an NPC of types 1 to 13; null when there is none.
const std::string* NpcName(int32_t type, int32_t id) {
    const CNPCFile& npcs = g_GameData.m_NpcFile;
    const auto key = static_cast<uint32_t>(id);
    if (type == 1) {
        const NPC_TYPE1* npc = npcs.GetNpcType1(key);
        return npc != nullptr ? &npc->name : nullptr;
    }
    if (type == 2) {
        const NPC_TYPE2* npc = npcs.GetNpcType2(key);
        return npc != nullptr ? &npc->name : nullptr;
    }
    if (type >= 3 && type <= 13) {
        const NPC_TYPED* npc = npcs.GetNpc(key, type);
        return npc != nullptr ? &npc->name : nullptr;
    }
    return nullptr;
}

// Where the "%d %d" of "/mera " and "/nera " start: after a quoted text at `offset`, if any.
size_t AfterOptionalQuote(std::u16string_view line, size_t offset) {
    size_t end = offset;
    if (From(line, offset).find(u'"') != std::u16string_view::npos) {
        Quoted(line, offset, &end);
    }
    return end;
}

// The player may use a mount of this country and mode.
bool CountryAllows(uint8_t rule, uint8_t country) {
    switch (rule) {
        case 0:
            return country == 0;
        case 1:
            return country == 1;
        case 2:
            return country == 0 || country == 1;
        case 3:
            return country == 3;
        case 4:
            return country == 2;
        case 5:
            return country == 2 || country == 3;
        default:
            return true;
    }
}
// Here the player's value comes first and the item's second, the reverse of CountryAllows; both
// are uint8_t, so the compiler won't notice a swap. Player mode 0 accepts only record 0, mode 1
// accepts 0 and 1, mode 2 everything except 3, and higher modes everything. A record of 2 is thus
// refused to mode 1 and allowed to mode 2.
bool GrowAllows(uint8_t player, uint8_t record) {
    switch (player) {
        case 0:
            return record == 0;
        case 1:
            return record <= 1;
        case 2:
            return record != 3;
        default:
            return true;
    }
}

// "/queston " and "/questoff ": "%s %d" from the start.
bool QuestById(const char16_t* text, int32_t message, int (*send)(uint16_t)) {
    char word[kNameField] = {};
    int32_t id = 0;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).Int(id);
    const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(static_cast<uint32_t>(id));
    if (quest == nullptr) {
        return true;
    }
    SetBAnsi(quest->name);
    QueueGmFeedback(message);
    send(static_cast<uint16_t>(id));
    return true;
}

// The quoted quest-name commands ("/퀘스트오픈 ", "/퀘스트다운 ").
bool QuestByName(const char16_t* text, int32_t message, int (*send)(uint16_t)) {
    // Offset 7 is the slash, five syllables of one UTF-16 unit each, and a blank. A command word
    // of another length would need its own offset.
    const std::u16string name = Quoted(LineOf(text), 7);
    SetB(name);
    const uint16_t id = g_GameData.m_NpcFile.FindQuestByName(plat::Utf16ToAnsi(name));
    if (id == kNoQuest) {
        Print(258, kNoticeChat);
        return true;
    }
    QueueGmFeedback(message);
    send(id);
    return true;
}

// "/퀘스트추가 " and "/퀘스트삭제 ": a character name at +7, the quoted quest name after it.
bool QuestForCharacterByName(const char16_t* text, int32_t message,
                             int (*send)(const char*, uint16_t)) {
    const std::u16string_view line = LineOf(text);
    const std::u16string typed = Word(line, 7);
    // The 8 is the name's offset plus one blank after it. A four-unit name fills 7 to 10, the
    // blank is at 11, and the quoted text is sought from 12, which is 8 + 4. The uncut word must
    // be measured here, since NameField may shorten it.
    const std::u16string quest = Quoted(line, 8 + typed.size());
    SetB(quest);
    const uint16_t id = g_GameData.m_NpcFile.FindQuestByName(plat::Utf16ToAnsi(quest));
    if (id == kNoQuest) {
        Print(258, kNoticeChat);
        return true;
    }
    // Cut to the request's field only after the search; message and request then show the same
    // name.
    const std::string name = NameField(typed);
    SetPAnsi(name);
    QueueGmFeedback(message);
    send(name.c_str(), id);
    return true;
}

// "/questadd " and "/questrem ": "%s %s %d" from the start.
bool QuestForCharacter(const char16_t* text, int32_t message, int (*send)(const char*, uint16_t)) {
    char word[kNameField] = {};
    char name[kNameField] = {};
    int32_t id = 0;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).Name(name, sizeof name).Int(id);
    const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(static_cast<uint32_t>(id));
    if (quest == nullptr) {
        return true;
    }
    SetBAnsi(quest->name);
    SetPAnsi(name);
    QueueGmFeedback(message);
    send(name, static_cast<uint16_t>(id));
    return true;
}

// "/eventadd " and "/eventrem ": a character name at +10, the quoted event name after it.
struct CharacterEvent {
    std::string character;
    std::string event;
};
// Besides returning the names this sets parameters P and B, so a caller must queue its message
// before anything else overwrites them. B receives the event name at full length, while the
// returned copy is cut.
CharacterEvent ReadCharacterEvent(const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    const std::u16string typed = Word(line, 10);
    const std::u16string event = Quoted(line, 11 + typed.size());
    CharacterEvent read{NameField(typed), NameField(event)};
    SetPAnsi(read.character);
    SetB(event);
    return read;
}

}  // namespace

// ---- Monsters and NPCs ----

bool GmMobInfo(CChatWindow&, const char16_t* text) {
    char word[kNameField] = {};
    uint32_t id = 0;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).UInt(id);
    g_WorldMgr.DumpMonsterInfo(id);
    return true;
}

// Sends one request for each monster closer than `range` to the player's own character, measured
// in all three axes. The comparison is strict: offsets of 3, 0 and 4 give a distance of 5, which
// range 6 covers and range 5 does not. A missing, zero or negative range therefore selects
// nothing.
bool GmMobKillArea(CChatWindow&, const char16_t* text) {
    int32_t range = 0;
    CCommandArgs(LineOf(text), 13).Int(range);
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        return true;
    }
    // The loop walks the live collection, so the send must not remove the current monster from it
    // while the loop runs.
    for (const auto& [id, monster] : g_WorldMgr.monsters) {
        const float dx = monster->position.x - own->position[0];
        const float dy = monster->position.y - own->position[1];
        const float dz = monster->position.z - own->position[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < static_cast<float>(range)) {
            SendGM_MobKillArea(monster->objectId);
        }
    }
    return true;
}

bool GmMobMake(CChatWindow&, const char16_t* text) {
    return MakeMonster(text, SendGM_MobMake);
}
bool GmMobMakeAll(CChatWindow&, const char16_t* text) {
    return MakeMonster(text, SendGM_MobMakeAll);
}

bool GmMobEraseTarget(CChatWindow&, const char16_t*) {
    // The target id is searched among the monsters only when the target kind is 0; ids of other
    // kinds must not be used for this lookup.
    const CMonster* monster =
        g_GameData.m_TargetKindNow == 0 && g_GameData.m_TargetIdNow != kNoObject
            ? g_WorldMgr.FindMonster(g_GameData.m_TargetIdNow)
            : nullptr;
    // The record number is signed, and a negative one has no record. The test precedes the cast,
    // because -1 as 16 bits would ask for record 65535.
    const MONSTER_INFO* info =
        monster != nullptr && monster->monsterId >= 0
            ? Tables().GetMonsterInfo(static_cast<uint16_t>(monster->monsterId))
            : nullptr;
    // A record is found only through a monster, so this one test also covers a null `monster`,
    // which is dereferenced further down.
    if (info == nullptr) {
        Print(323, kMonsterChat);
        return true;
    }
    SetBAnsi(MonsterName(*info));
    QueueGmFeedback(299);
    // The object id picks out this single monster; GmMobErase sends a record id and a count
    // instead.
    SendGM_MobEraseTarget(monster->objectId);
    return true;
}

bool GmMobErase(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    int32_t id = 0;
    int32_t count = 1;
    // A quoted name in front of the numbers is allowed but has no effect; the id decides.
    CCommandArgs(line, AfterOptionalQuote(line, 6)).Int(id).Int(count);
    const MONSTER_INFO* monster = Tables().GetMonsterInfo(static_cast<uint16_t>(id));
    if (monster == nullptr) {
        // With no record there is no name to show, so the typed number takes its place in the
        // message. It is shown uncut, although the lookup used only its low 16 bits.
        SetBAnsi(std::to_string(id));
        Print(324, kMonsterChat);
        return true;
    }
    SetBAnsi(MonsterName(*monster));
    QueueGmFeedback(299);
    SendGM_MobErase(static_cast<uint16_t>(id), static_cast<uint8_t>(count));
    return true;
}

// Making by name reports a missing monster with message 298, erasing with 324; the success
// messages are 295 and 299.
bool GmMobMakeByName(CChatWindow&, const char16_t* text) {
    return MonsterByName(text, 5, 298, 295, SendGM_MobMake);
}
bool GmMobEraseByName(CChatWindow&, const char16_t* text) {
    return MonsterByName(text, 5, 324, 299, SendGM_MobErase);
}
bool GmMobMakeAllByName(CChatWindow&, const char16_t* text) {
    return MonsterByName(text, 7, 298, 295, SendGM_MobMakeAll);
}
bool GmOneKillOn(CChatWindow&, const char16_t*) {
    SendGM_OneKill(1);
    return true;
}
bool GmOneKillOff(CChatWindow&, const char16_t*) {
    SendGM_OneKill(0);
    return true;
}

bool GmNpcMake(CChatWindow&, const char16_t* text) {
    char word[kNameField] = {};
    int32_t type = 0;
    int32_t id = 0;
    int32_t count = 1;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).Int(type).Int(id).Int(count);
    // The name serves only the message. A type and id without a record do not stop the request,
    // unlike in MakeMonster.
    if (const std::string* name = NpcName(type, id)) {
        SetBAnsi(*name);
    }
    QueueGmFeedback(295);
    // Only 0 is raised to 1 here. A negative count passes through the cast to 8 bits, so -1 is
    // sent as 255.
    SendGM_NpcMake(static_cast<uint8_t>(type), static_cast<uint16_t>(id),
                   static_cast<uint8_t>(count == 0 ? 1 : count));
    return true;
}

bool GmNpcErase(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    int32_t type = 0;
    int32_t id = 0;
    CCommandArgs(line, AfterOptionalQuote(line, 6)).Int(type).Int(id);
    // The name is sought under the typed type first, then under types 1 and 2 with the same id.
    // For type 20 and id 7 the first search finds nothing, as types end at 13, and record 7 of
    // type 1 is tried next. The later searches supply a name and keep the command from being
    // refused; the request still carries the type as typed.
    const std::string* name = NpcName(type, id);
    if (name == nullptr) {
        name = NpcName(1, id);
    }
    if (name == nullptr) {
        name = NpcName(2, id);
    }
    if (name == nullptr) {
        // Two 32-bit numbers take at most 11 characters each; with the blank and the terminator
        // that makes 24 bytes.
        char both[32];
        std::snprintf(both, sizeof both, "%d %d", type, id);
        SetBAnsi(both);
        Print(325, kNpcChat);
        return true;
    }
    SetBAnsi(*name);
    QueueGmFeedback(299);
    SendGM_NpcErase(static_cast<uint8_t>(type), static_cast<uint16_t>(id), 1);
    return true;
}

namespace {
// The search fills both `type` and `id`, because a name alone does not tell which NPC table it
// belongs to. They are used only after it succeeds. The count goes out as its low 8 bits, with no
// lower limit applied.
bool NpcByName(const char16_t* text, int32_t message, int (*send)(uint8_t, uint16_t, uint8_t)) {
    const QuotedCount read = ReadQuotedCount(text, 7);
    SetB(read.name);
    uint8_t type = 0;
    uint16_t id = 0;
    if (!g_GameData.m_NpcFile.FindNpcByName(plat::Utf16ToAnsi(read.name), type, id)) {
        Print(325, kNpcChat);
        return true;
    }
    QueueGmFeedback(message);
    send(type, id, static_cast<uint8_t>(read.count));
    return true;
}
}  // namespace

bool GmNpcMakeByName(CChatWindow&, const char16_t* text) {
    return NpcByName(text, 295, SendGM_NpcMake);
}
bool GmNpcEraseByName(CChatWindow&, const char16_t* text) {
    return NpcByName(text, 299, SendGM_NpcErase);
}

bool GmMob(CChatWindow&, const char16_t* text) {
    const std::u16string typed = Quoted(LineOf(text), 5);
    // The quoted text is expected to be a record number, not a name. Text that doesn't start with
    // a number converts to 0, so record 0 is then looked up.
    const long id = std::strtol(plat::Utf16ToAnsi(typed).c_str(), nullptr, 10);
    const MONSTER_INFO* monster = Tables().GetMonsterInfo(static_cast<uint16_t>(id));
    if (monster == nullptr) {
        Print(255, kNoticeChat);
        return true;
    }
    char figures[64];
    std::snprintf(figures, sizeof figures, "] HP:%d, LV:%d", static_cast<int32_t>(monster->hp),
                  static_cast<int>(monster->level));
    // The brackets enclose the text as typed, not the monster's name: "120" prints as "[120]
    // HP:..., LV:...".
    PrintText(u"[" + typed + plat::AnsiToUtf16(figures), kListChat);
    return true;
}

// ---- Items ----

bool GmItem(CChatWindow&, const char16_t* text) {
    const std::u16string typed = Quoted(LineOf(text), 6);
    const ITEM_INFO* item = Tables().FindItemInfoByName(plat::Utf16ToAnsi(typed));
    if (item == nullptr) {
        Print(255, kNoticeChat);
        return true;
    }
    std::string description;
    FormatItemInfoText(*item, description);
    // The limit applies to the description alone; the name and its brackets are added afterwards.
    plat::CutAnsi(description, kItemLineBytes - 1);
    PrintAnsi("[" + std::string(item->name != nullptr ? item->name : "") + "] " + description,
              kListChat);
    return true;
}

bool GmItemList(CChatWindow&, const char16_t* text) {
    const std::u16string search = Quoted(LineOf(text), 9);
    // The result is held by reference, so another search must not run while the list is being
    // printed.
    const std::vector<ITEM_SEARCH_ENTRY>& found =
        Tables().SearchItemsByName(plat::Utf16ToAnsi(search));
    // Ten nearly empty lines set the list apart from the chat above it.
    for (int i = 0; i < 10; ++i) {
        PrintText(u" ", kListChat);
    }
    PrintText(u"====\'" + search + u"\' \uC544\uC774\uD15C \uBAA9\uB85D " +
                  plat::AnsiToUtf16(std::to_string(found.size())) + u"\uAC1C====",
              kListChat);
    for (const ITEM_SEARCH_ENTRY& entry : found) {
        // An empty name ends the list, even if further entries follow.
        if (entry.name[0] == '\0') {
            break;
        }
        // The search keeps each type and type id less one.
        char numbers[16];
        // Adding 1 gives the numbers that "type" and "type id" have elsewhere: an entry holding 0
        // and 4 prints as 1 and 5. The width of 4 lines the columns up.
        std::snprintf(numbers, sizeof numbers, "%4d %4d ", entry.type + 1, entry.typeId + 1);
        PrintText(plat::AnsiToUtf16(numbers) + plat::AnsiToUtf16(entry.name), kListChat);
    }
    PrintText(std::u16string(48, u'='), kListChat);
    return true;
}

bool GmItemMake(CChatWindow&, const char16_t* text) {
    const QuotedCount read = ReadQuotedCount(text, 7);
    uint8_t type = 0;
    uint8_t typeId = 0;
    if (!Tables().FindItemIdByName(plat::Utf16ToAnsi(read.name), type, typeId)) {
        // The refusal carries the typed name in parameter I, the success message carries it in B.
        SetI(read.name);
        Print(296, kNoticeChat);
        return true;
    }
    SetB(read.name);
    QueueGmFeedback(295);
    SendGM_MakeItem(type, typeId, static_cast<uint8_t>(read.count));
    return true;
}

bool GmRecallItem(CChatWindow&, const char16_t* text) {
    const std::u16string_view line = LineOf(text);
    const std::u16string typed = Word(line, 12);
    // 13 is the character name's offset of 12 plus the blank that follows the name.
    const std::u16string item = Quoted(line, 13 + typed.size());
    SetI(item);
    uint8_t type = 0;
    uint8_t typeId = 0;
    if (!Tables().FindItemIdByName(plat::Utf16ToAnsi(item), type, typeId)) {
        Print(296, kNoticeChat);
        return true;
    }
    const std::string name = NameField(typed);
    SetPAnsi(name);
    QueueGmFeedback(297);
    SendGM_RecallItem(name.c_str(), type, typeId);
    return true;
}

bool GmGetItem(CChatWindow&, const char16_t* text) {
    char word[kNameField] = {};
    int32_t type = 0;
    int32_t typeId = 0;
    int32_t count = 1;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).Int(type).Int(typeId).Int(count);
    // The type is cut to 8 bits for the lookup and for the request alike. The type id is looked up
    // at full width and cut only when sent.
    const ITEM_INFO* item = Tables().GetItemInfo(static_cast<uint8_t>(type), typeId);
    if (item == nullptr) {
        return true;
    }
    // A record may exist without a name. Such an item is refused with a message, while a missing
    // record ends the command silently.
    if (item->name == nullptr || item->name[0] == '\0') {
        Print(461, kNpcChat);
        return true;
    }
    SetBAnsi(item->name);
    QueueGmFeedback(295);
    SendGM_MakeItem(static_cast<uint8_t>(type), static_cast<uint8_t>(typeId),
                    static_cast<uint8_t>(count < 1 ? 1 : count));
    return true;
}

// Walks the mount ids from 1 to the last one inclusive and sends a separate request and message
// for each mount the player may use. A missing or nameless record ends the whole command, so
// mounts behind a gap are not reached; requests already sent stay sent. A mount that fails the
// country or mode test is merely skipped. The ids must stay within 255 to fit the request's byte.
bool GmGetMounts(CChatWindow&, const char16_t*) {
    for (int32_t typeId = 1; typeId <= kLastMountId; ++typeId) {
        const ITEM_INFO* item = Tables().GetItemInfo(kMountType, typeId);
        if (item == nullptr) {
            return true;
        }
        if (item->name == nullptr || item->name[0] == '\0') {
            Print(461, kNpcChat);
            return true;
        }
        if (!CountryAllows(item->country, g_GameData.m_Country) ||
            !GrowAllows(g_GameData.m_Mode, item->grow)) {
            continue;
        }
        SetBAnsi(item->name);
        QueueGmFeedback(295);
        SendGM_MakeItem(kMountType, static_cast<uint8_t>(typeId), 1);
    }
    return true;
}

bool GmNewRandSimulate(CChatWindow&, const char16_t* text) {
    char word[kNameField] = {};
    int32_t type = 0;
    int32_t typeId = 0;
    int32_t value = 0;
    CCommandArgs(LineOf(text), 0).Name(word, sizeof word).Int(type).Int(typeId).Int(value);
    const ITEM_INFO* item = Tables().GetItemInfo(static_cast<uint8_t>(type), typeId);
    // The order of these tests matters: the null check comes first because the others read the
    // item. An item passes only with the random mark and a nonzero `weaponpart`; the first failing
    // test picks the text.
    const char16_t* refusal = item == nullptr ? u"Random item information is wrong?"
                              : item->special != kRandomItemMark ? u"It is not a random item."
                              : item->weaponpart == 0            ? u"It is not a new random item."
                                                                 : nullptr;
    if (refusal != nullptr) {
        PrintText(refusal, kMonsterChat);
        return false;
    }
    // The request lays the 21-byte name field out in four pieces: 8 and 8 bytes, a 32-bit word
    // (little-endian on the wire, so its bytes stay in place) and a byte.
    uint8_t field[kNameField] = {};
    // The own name is already ANSI; it goes to wide text and back only because NameField takes
    // wide text. The cut to 20 bytes guarantees that the copy fits.
    const std::string own = NameField(plat::AnsiToUtf16(OwnName()));
    // The array starts zeroed, so a shorter name is padded with zeros and byte 20 remains the
    // terminator.
    std::memcpy(field, own.data(), own.size());
    // Bytes 16 to 19 form the word with the lowest byte first: 0x51, 0x52, 0x53, 0x54 become
    // 0x54535251, which a little-endian layout stores in the original order. Byte 19 is cast
    // before shifting because 0x80 or more shifted by 24 does not fit a signed int.
    SendGM_NewRandSimulate(static_cast<uint32_t>(type), static_cast<uint32_t>(typeId),
                           static_cast<uint32_t>(value), field, field + 8,
                           static_cast<uint32_t>(field[16]) | field[17] << 8 | field[18] << 16 |
                               static_cast<uint32_t>(field[19]) << 24,
                           field[20]);
    return true;
}

// ---- Quests ----

bool GmQuestOpenByName(CChatWindow&, const char16_t* text) {
    // Each quest action exists by name and by id, and both forms must keep the same message and
    // request: 259 opens, 260 closes, 261 adds and 262 removes.
    return QuestByName(text, 259, SendGM_QuestOn);
}
bool GmQuestOn(CChatWindow&, const char16_t* text) {
    return QuestById(text, 259, SendGM_QuestOn);
}
bool GmQuestCloseByName(CChatWindow&, const char16_t* text) {
    return QuestByName(text, 260, SendGM_QuestOff);
}
bool GmQuestOff(CChatWindow&, const char16_t* text) {
    return QuestById(text, 260, SendGM_QuestOff);
}
bool GmQuestAddByName(CChatWindow&, const char16_t* text) {
    return QuestForCharacterByName(text, 261, SendGM_QuestAdd);
}
bool GmQuestAdd(CChatWindow&, const char16_t* text) {
    return QuestForCharacter(text, 261, SendGM_QuestAdd);
}
bool GmQuestRemoveByName(CChatWindow&, const char16_t* text) {
    return QuestForCharacterByName(text, 262, SendGM_QuestRemove);
}
bool GmQuestRemove(CChatWindow&, const char16_t* text) {
    return QuestForCharacter(text, 262, SendGM_QuestRemove);
}

// ---- Events ----

bool GmEventForceComplete(CChatWindow&, const char16_t* text) {
    // Without an own character nothing is sent and no text explains it; the result is false.
    if (g_WorldMgr.myCharacter == nullptr) {
        return false;
    }
    const std::u16string_view line = LineOf(text);
    char name[kNameField] = {};
    int32_t id = 0;
    // The command word is 19 units long, so arguments can only exist in a longer line; this is
    // tested first. One argument is enough to pass: with a name alone the id stays 0 and is sent
    // as 0.
    if (line.size() <= 19 || CCommandArgs(line, 19).Name(name, sizeof name).Int(id).Count() < 1) {
        QueueGmFeedbackText(
            u"[EVENT] Missing parameters... Try /EventForceComplete [playerName] [EventID]");
        return false;
    }
    SendGM_EventForceComplete(name, static_cast<uint32_t>(id));
    return true;
}

bool GmEventForceUpdate(CChatWindow&, const char16_t*) {
    SendGM_EventForceUpdate();
    return true;
}

bool GmEventOn(CChatWindow&, const char16_t* text) {
    SetB(Quoted(LineOf(text), 10));
    QueueGmFeedback(285);
    return true;
}

bool GmEventOff(CChatWindow&, const char16_t* text) {
    const std::u16string event = Quoted(LineOf(text), 11);
    SetB(event);
    QueueGmFeedback(285);
    // The message has the full event name, the request a cut one. The temporary string lives until
    // the call returns, so its pointer is valid only during the send.
    SendGM_OpF80E(NameField(event).c_str());
    return true;
}

bool GmEventAdd(CChatWindow&, const char16_t* text) {
    const CharacterEvent read = ReadCharacterEvent(text);
    QueueGmFeedback(287);
    SendGM_EventAdd(read.character.c_str(), read.event.c_str());
    return true;
}

bool GmEventRemove(CChatWindow&, const char16_t* text) {
    // The event name reaches only the message, through parameter B; the request carries the
    // character's name.
    const CharacterEvent read = ReadCharacterEvent(text);
    QueueGmFeedback(288);
    SendGM_OpF80E(read.character.c_str());
    return true;
}
