/*
 * Builds the game master requests: notices, moving and summoning characters, silencing and
 * banning, and changes to items, quests, guilds and monsters. Each function picks an opcode and
 * lays out its fields in wire order, either itself or through a helper for a layout that several
 * commands share. Field order differs between commands that look alike, so a helper fits only
 * where order and widths both match. Nothing here asks whether the player may use a command, and
 * no state is kept between calls.
 */
#include "net/requests/gm_requests.h"

#include <cmath>
#include <cstring>

#include "net/requests/login_requests.h"
#include "net/requests/request_record.h"
#include "net/requests/request_shapes.h"
#include "net/requests/wide_text.h"

using namespace request_shapes;

namespace {

// Passed to Text for guild names, while character names take kCharNameField; SendGM_GuildGrade
// uses both widths in one record.
constexpr size_t kGuildNameField = 25;
constexpr size_t kLongestCommand = 128;  // bytes with the NUL

// The silence, stop and ban commands put a u16 value before the name. SendGM_APower has the name
// first and a u8 after it, so it cannot share this layout.
int ValueAndName(uint16_t opcode, uint16_t value, const char* name) {
    return CRequestRecord(opcode).U16(value).Text(name, kCharNameField).Send();
}
int NameAndQuest(uint16_t opcode, const char* name, uint16_t questId) {
    return CRequestRecord(opcode).Text(name, kCharNameField).U16(questId).Send();
}
int ThreeValues(uint16_t opcode, uint8_t a, uint16_t b, uint8_t c) {
    return CRequestRecord(opcode).U8(a).U16(b).U8(c).Send();
}

// NaN and both infinities fail this test; Summon and SendGM_MoveGuild then refuse before a record
// is built.
bool Finite(float x, float z) {
    return std::isfinite(x) && std::isfinite(z);
}

// Shared by SendGM_BSummon and SendGM_PartySummon, which differ in the opcode only.
int Summon(uint16_t opcode, const char* name, float x, float z, uint16_t map) {
    if (!Finite(x, z)) {
        return CRequestRecord::kRefused;
    }
    return CRequestRecord(opcode).Text(name, kCharNameField).F32(x).F32(z).U16(map).Send();
}

// Count 0 and no text for a null text: the form that ends a notice.
CRequestRecord& OptionalText(CRequestRecord& record, const char16_t* text) {
    // Null and empty differ: null writes a lone 0, an empty text a count of 1 and its terminator.
    // Both arms give back the record, so the caller can chain Send to it.
    return text ? record.CountedWText(text) : record.U8(0);
}

// A u16 unit count (characters + 1) and the units.
CRequestRecord& U16CountedText(CRequestRecord& record, const char16_t* text) {
    // This count is in units, not bytes: 5 characters give 6, where SendChat_Op1201 would write
    // 12. The search is bounded by the record's capacity.
    const size_t characters = WideLength(text, CRequestRecord::kCapacity);
    return record.U16(static_cast<uint32_t>(characters + 1)).WText(text, characters);
}

}  // namespace

int SendGM_CommandMessage(const char16_t* text) {
    return CRequestRecord(0xF10A).CountedWText(text).Send();
}
int SendGM_OpF201() {
    return Empty(0xF201);
}
int SendGMInterface_OpF202(uint8_t a, uint32_t b, const char16_t* text) {
    CRequestRecord record(0xF202);
    record.U8(a).U32(b);
    // The fixed fields must already be in the record, because the helper appends the count and the
    // text at its end.
    return U16CountedText(record, text).Send();
}
int SendGMInterface_OpF203(uint32_t a, const char* name, const char16_t* text) {
    CRequestRecord record(0xF203);
    record.U32(a).Text(name, kCharNameField);
    return U16CountedText(record, text).Send();
}
int SendGM_OpF204() {
    return Empty(0xF204);
}
int SendGM_CharOn() {
    return Empty(0xFA01);
}
int SendGM_CharOff() {
    return Empty(0xFA02);
}
int SendGM_AttackOn() {
    return Empty(0xFA05);
}
int SendGM_AttackOff() {
    return Empty(0xFA06);
}
int SendGM_Warning(const char* name, const char16_t* text) {
    return CRequestRecord(0xFA07).Text(name, kCharNameField).CountedWText(text).Send();
}
int SendGM_Watch(const char* name) {
    return WithName(0xFA08, name);
}
int SendGM_AMove(const char* name) {
    return WithName(0xFA09, name);
}
int SendGM_MoveToPosition(float x, float z, uint16_t map) {
    return CRequestRecord(0xFA0A).F32(x).F32(z).U16(map).Send();
}
int SendGM_CWatch(const char* name) {
    return WithName(0xFA0B, name);
}
int SendGM_CWatchOff() {
    return Empty(0xFA0C);
}
// Only switching on carries the value; SendGM_SilenceOff sends the name alone. SendGM_StopOn and
// SendGM_StopOff are split the same way.
int SendGM_Silence(uint16_t value, const char* name) {
    return ValueAndName(0xFA0D, value, name);
}
int SendGM_SilenceOff(const char* name) {
    return WithName(0xFA0E, name);
}
int SendGM_StopOn(uint16_t value, const char* name) {
    return ValueAndName(0xFA0F, value, name);
}
int SendGM_StopOff(const char* name) {
    return WithName(0xFA10, name);
}
int SendGM_MoveToMap(uint16_t map) {
    return WithU16(0xFA11, map);
}
// The position comes before the name here, the reverse of Summon, and the name takes the guild
// width, so that helper does not fit.
int SendGM_MoveGuild(float x, float z, uint16_t map, const char* guildName) {
    if (!Finite(x, z)) {
        return CRequestRecord::kRefused;
    }
    return CRequestRecord(0xFA12).F32(x).F32(z).U16(map).Text(guildName, kGuildNameField).Send();
}
int SendGM_PvpOn() {
    return Empty(0xFA16);
}
int SendGM_PvpOff() {
    return Empty(0xFA17);
}
int SendGM_XCall(uint8_t value) {
    return WithU8(0xFA18, value);
}
int SendGM_ASummon(const char* name) {
    return WithName(0xFA24, name);
}
int SendGM_Kick(const char* name) {
    return WithName(0xFA25, name);
}
int SendGM_AuctionRegister(uint8_t open) {
    return WithU8(0xFA30, open);
}
int SendGM_AKick(const char* name) {
    return WithName(0xFA31, name);
}
int SendGM_RemoveCooldown() {
    return Empty(0xFA36);
}
int SendGM_BSummon(const char* name, float x, float z, uint16_t map) {
    return Summon(0xFA37, name, x, z, map);
}
int SendGM_NameCommand(const char* name) {
    return WithName(0xFA38, name);
}
int SendGM_Set(uint8_t a, uint32_t b, const char* name) {
    return CRequestRecord(0xFA39).U8(a).U32(b).Text(name, kCharNameField).Send();
}
int SendGM_Query(const char* name) {
    return WithName(0xF901, name);
}
int SendGM_PartySummon(const char* name, float x, float z, uint16_t map) {
    return Summon(0xF90C, name, x, z, map);
}
int SendGM_MobKillArea(uint32_t value) {
    return WithU32(0xF910, value);
}

// The text goes straight to CountedWText, so this notice does not have the ending form that
// SendGM_CNotice gets from OptionalText.
int SendGM_GmNotice(const char16_t* text) {
    return CRequestRecord(0xF906).CountedWText(text).Send();
}
// With a null text the body is the u16 value and a single 0 byte, three bytes in all.
int SendGM_CNotice(uint16_t value, const char16_t* text) {
    CRequestRecord record(0xF907);
    record.U16(value);
    return OptionalText(record, text).Send();
}
// The name and value are sent with a null text too, so ending a notice still says whose notice it
// is.
int SendGM_WNotice(const char* name, uint16_t value, const char16_t* text) {
    CRequestRecord record(0xF908);
    record.Text(name, kCharNameField).U16(value);
    return OptionalText(record, text).Send();
}
int SendGM_ZoneNotice(uint16_t map, const char16_t* text) {
    CRequestRecord record(0xF909);
    record.U16(map);
    return OptionalText(record, text).Send();
}
int SendGM_BNotice(uint8_t a, uint16_t b, const char16_t* text) {
    CRequestRecord record(0xF90A);
    record.U8(a).U16(b);
    return OptionalText(record, text).Send();
}
int SendGM_NewNotice(uint8_t a, uint32_t b, uint8_t c, uint32_t d, const char16_t* text) {
    // Stopping at 255 is enough to tell a text that fits from one that does not: 254 characters
    // give the count 255, while 255 would need 256.
    const size_t characters = WideLength(text, 255);
    CRequestRecord record(0xF90D);
    if (characters >= 255) {
        record.Refuse();  // the u8 count could not say how many units follow
    }
    // The count stands before d and the units after it, so CountedWText, which writes the two
    // together, cannot be used. The chain also runs for a refused record and leaves the outcome to
    // Send.
    return record.U8(a)
        .U32(b)
        .U8(c)
        .U8(static_cast<uint32_t>(characters + 1))
        .U32(d)
        .WText(text, characters)
        .Send();
}
int SendGM_Notice(uint16_t value, const char16_t* text) {
    CRequestRecord record(0xFA35);
    record.U16(value);
    return OptionalText(record, text).Send();
}

int SendGM_APower(const char* name, uint8_t value) {
    return CRequestRecord(0xF601).Text(name, kCharNameField).U8(value).Send();
}
int SendGM_APowerCancel(const char* name) {
    return WithName(0xF602, name);
}
int SendGM_Cmd(const char* text) {
    // At most 127 bytes are taken, which leaves room for the NUL; a longer command is cut, not
    // refused. A null text counts as empty.
    const size_t length = text ? strnlen(text, kLongestCommand - 1) : 0;
    // The NUL is taken from here and not from the text, since a command that was cut has none at
    // that place.
    static constexpr char kNul = 0;
    // The count includes the NUL: a command of 4 bytes gives 5, an empty one gives 1 and the NUL
    // alone.
    return CRequestRecord(0xF603)
        .U8(static_cast<uint32_t>(length + 1))
        .Bytes(text, length)
        .Bytes(&kNul, 1)
        .Send();
}
int SendGM_SpamBanTime(uint32_t value) {
    return WithU32(0xF607, value);
}
int SendGM_SpamMaxMessages(uint32_t value) {
    return WithU32(0xF608, value);
}
int SendGM_SpamSameMessages(uint32_t value) {
    return WithU32(0xF609, value);
}
int SendGM_OpenGrb() {
    return Empty(0xF610);
}
int SendGM_CloseGrb() {
    return Empty(0xF611);
}
int SendGM_ServerOn() {
    return Empty(0xF706);
}
int SendGM_ServerOff() {
    return Empty(0xF707);
}
int SendGM_Shutdown() {
    return Empty(0xF708);
}
int SendGM_ABan(uint16_t value, const char* name) {
    return ValueAndName(0xF70A, value, name);
}
int SendGM_ABanCancel(const char* name) {
    return WithName(0xF70B, name);
}
// One opcode with a u32 switch, where pairs such as SendGM_AttackOn and SendGM_AttackOff use two
// opcodes without a body.
int SendGM_OneKill(uint32_t on) {
    return WithU32(0xF712, on);
}
int SendGM_Ban(uint16_t value, const char* name) {
    return ValueAndName(0xF805, value, name);
}
int SendGM_BanCancel(const char* name) {
    return WithName(0xF806, name);
}
// AText is given no width, unlike Text with kCharNameField in the other name commands, so the two
// forms should not be swapped. SendGM_UnbanSpam must keep the same form.
int SendGM_BanSpam(const char* name) {
    return CRequestRecord(0xFA34).AText(name).Send();
}
int SendGM_UnbanSpam(const char* name) {
    return CRequestRecord(0xFA29).AText(name).Send();
}

int SendGM_MakeItem(uint8_t a, uint8_t b, uint8_t c) {
    return CRequestRecord(0xF702).U8(a).U8(b).U8(c).Send();
}
int SendGM_RecallItem(const char* name, uint8_t a, uint8_t b) {
    return CRequestRecord(0xF703).Text(name, kCharNameField).U8(a).U8(b).Send();
}
// Same body as SendGM_MobMake, a u16 id and a u8 count; only the opcode sets them apart.
int SendGM_MobMakeAll(uint16_t monsterId, uint8_t count) {
    return CRequestRecord(0xF70F).U16(monsterId).U8(count).Send();
}
int SendGM_IClear(const char* name) {
    return WithName(0xF802, name);
}
int SendGM_EClear(const char* name) {
    return WithName(0xF803, name);
}
int SendGM_QuestOn(uint16_t questId) {
    return WithU16(0xF809, questId);
}
int SendGM_QuestOff(uint16_t questId) {
    return WithU16(0xF80A, questId);
}
// Acts on one character, so the name goes before the id; SendGM_QuestOn and SendGM_QuestOff send
// the id alone.
int SendGM_QuestAdd(const char* name, uint16_t questId) {
    return NameAndQuest(0xF80B, name, questId);
}
int SendGM_QuestRemove(const char* name, uint16_t questId) {
    return NameAndQuest(0xF80C, name, questId);
}
int SendGM_OpF80E(const char* name) {
    return WithName(0xF80E, name);
}
int SendGM_EventAdd(const char* first, const char* second) {
    return CRequestRecord(0xF80F).Text(first, kCharNameField).Text(second, kCharNameField).Send();
}
// Two names in a row with their own widths: the guild first, then the character. Both parameters
// are plain char pointers, so the compiler will not notice swapped arguments.
int SendGM_GuildGrade(const char* guildName, const char* name, uint8_t grade) {
    return CRequestRecord(0xFA13)
        .Text(guildName, kGuildNameField)
        .Text(name, kCharNameField)
        .U8(grade)
        .Send();
}
int SendGM_GuildRank(const char* guildName, uint8_t rank) {
    return CRequestRecord(0xFA14).Text(guildName, kGuildNameField).U8(rank).Send();
}
int SendGM_GuildPoint(const char* guildName, uint32_t points) {
    return CRequestRecord(0xFA15).Text(guildName, kGuildNameField).U32(points).Send();
}
// Not the layout of SendGM_GuildGrade: there is no character name, and a u32 stands before the u8.
int SendGM_GuildGrade2(const char* guildName, uint32_t a, uint8_t b) {
    return CRequestRecord(0xFA1B).Text(guildName, kGuildNameField).U32(a).U8(b).Send();
}
// An array parameter is only a pointer, so the 8 is not checked by the compiler. The caller must
// give eight readable bytes in both first and second, because Bytes is told to take that many from
// each.
int SendGM_NewRandSimulate(uint32_t a, uint32_t b, uint32_t c, const uint8_t first[8],
                           const uint8_t second[8], uint32_t d, uint8_t e) {
    return CRequestRecord(0xFA21)
        .U32(a)
        .U32(b)
        .U32(c)
        .Bytes(first, 8)
        .Bytes(second, 8)
        .U32(d)
        .U8(e)
        .Send();
}
int SendGM_MobMake(uint16_t monsterId, uint8_t count) {
    return CRequestRecord(0xFA26).U16(monsterId).U8(count).Send();
}
int SendGM_MobErase(uint16_t monsterId, uint8_t count) {
    return CRequestRecord(0xFA27).U16(monsterId).U8(count).Send();
}
// Picks a single object by its id, where SendGM_MobErase goes by monster id and count.
int SendGM_MobEraseTarget(uint32_t objectId) {
    return WithU32(0xFA28, objectId);
}
// Shares the u8, u16, u8 layout with SendGM_NpcErase through ThreeValues, so a change to that
// helper alters both requests.
int SendGM_NpcMake(uint8_t a, uint16_t b, uint8_t c) {
    return ThreeValues(0xFA32, a, b, c);
}
int SendGM_NpcErase(uint8_t a, uint16_t b, uint8_t c) {
    return ThreeValues(0xFA33, a, b, c);
}
