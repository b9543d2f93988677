/*
 * Builds the requests for chat, friends and blocking, personal shops, gifts, mail, gamble, bank
 * and events. Many functions only pair an opcode with a field layout and leave the building to a
 * helper such as WithText, ThreeU32, WithName or Empty. Where a rule must hold before sending, as
 * for memos, event entries and chat kinds, the function returns kRefused before it builds a
 * record. No state is kept between calls, so the caller is responsible for the order of requests,
 * such as opening a shop before adding items.
 */
#include "net/requests/chat_social_requests.h"

#include "net/requests/login_requests.h"
#include "net/requests/request_record.h"
#include "net/requests/request_shapes.h"
#include "net/requests/wide_text.h"

using namespace request_shapes;

namespace {

// With the terminator this makes 255 units, the largest count a u8 can hold.
constexpr size_t kLongestMemo = 254;

// An empty text is not refused here: it goes out as a count of 1 and the terminator alone.
int WithText(uint16_t opcode, const char16_t* text) {
    return CRequestRecord(opcode).CountedWText(text).Send();
}
int ThreeU32(uint16_t opcode, uint32_t a, uint32_t b, uint32_t c) {
    return CRequestRecord(opcode).U32(a).U32(b).U32(c).Send();
}

// An event entry names the character, the event and its second id; one of them missing (0) sends
// nothing.
int EventEntry(uint16_t opcode, uint32_t characterId, uint32_t a, uint32_t b) {
    if (characterId == 0 || a == 0 || b == 0) {
        return CRequestRecord::kRefused;
    }
    return ThreeU32(opcode, characterId, a, b);
}

int Memo(uint16_t opcode, uint32_t characterId, const char16_t* memo) {
    // The search goes one past the limit so that a memo of exactly 254 characters can be told from
    // a longer one: 254 passes, 255 is refused.
    const size_t characters = WideLength(memo, kLongestMemo + 1);
    if (characters == 0 || characters > kLongestMemo) {
        return CRequestRecord::kRefused;
    }
    return CRequestRecord(opcode).U32(characterId).CountedWText(memo, characters).Send();
}

}  // namespace

int SendChat_Message(uint32_t kind, const char16_t* text, bool administrator) {
    // Indexed by kind. The table passes over 0x1102, the whisper, which also needs a name and has
    // its own function.
    static constexpr uint16_t kOpcodes[4] = {0x1101, 0x1103, 0x1104, 0x1105};
    uint16_t opcode;
    if (kind < 4) {
        // Setting the top four bits turns a player opcode into its GM one: kind 0 gives 0x1101 or
        // 0xF101, kind 2 gives 0x1104 or 0xF104.
        opcode = static_cast<uint16_t>(kOpcodes[kind] | (administrator ? 0xF000 : 0));
    } else if (kind == 4 && !administrator) {
        opcode = 0x1107;
    } else {
        return CRequestRecord::kRefused;
    }
    return WithText(opcode, text);
}

// The two opcodes differ by the same top bits as in SendChat_Message, but the name has to stand
// before the text.
int SendChat_Whisper(const char* name, const char16_t* text, bool administrator) {
    return CRequestRecord(administrator ? 0xF102 : 0x1102)
        .Text(name, kCharNameField)
        .CountedWText(text)
        .Send();
}

// Uses the same two opcodes as kind 2 of SendChat_Message, so the body of both must stay alike.
int SendChat_Op1104(const char16_t* text, bool administrator) {
    return WithText(administrator ? 0xF104 : 0x1104, text);
}

// The opcode of kind 1 in SendChat_Message, here without a GM form.
int SendChat_Op1103(const char16_t* text) {
    return WithText(0x1103, text);
}

int SendChat_Op1111(const char16_t* text) {
    return WithText(0x1111, text);
}

int SendChat_CommandMessage(const char16_t* text) {
    return WithText(0x1112, text);
}

int SendChat_Op1201(const char16_t* text) {
    // The record's capacity bounds the search, as a text that long could not fit into the record
    // anyway.
    const size_t characters = WideLength(text, CRequestRecord::kCapacity);
    // The count is in bytes, not units: 5 characters give 2 * (5 + 1) = 12.
    return CRequestRecord(0x1201)
        .U16(static_cast<uint32_t>(2 * (characters + 1)))
        .WText(text, characters)
        .Send();
}

int SendFriend_Add(const char* name) {
    return WithName(0x2202, name);
}
int SendFriend_Answer(uint8_t answer) {
    return WithU8(0x2203, answer);
}
int SendFriend_Remove(uint32_t characterId) {
    return WithU32(0x2205, characterId);
}
// Memo refuses an empty text, so this request cannot be used to clear a memo; the same holds for
// SendBlock_SetMemo.
int SendFriend_SetMemo(uint32_t characterId, const char16_t* memo) {
    return Memo(0x2206, characterId, memo);
}
int SendBlock_Add(const char* name) {
    return WithName(0x2209, name);
}
int SendBlock_Remove(uint32_t characterId) {
    return WithU32(0x220A, characterId);
}
int SendBlock_SetMemo(uint32_t characterId, const char16_t* memo) {
    return Memo(0x220B, characterId, memo);
}
int SendFriend_Op220C() {
    return Empty(0x220C);
}

int SendSelfShop_Open() {
    return Empty(0x2301);
}
int SendSelfShop_Close() {
    return Empty(0x2302);
}
int SendSelfShop_Start(const char16_t* title) {
    return WithText(0x2303, title);
}
int SendSelfShop_Stop() {
    return Empty(0x2304);
}
// Bag and slot say which item is offered; SendSelfShop_RemoveItem later needs shopSlot alone.
int SendSelfShop_AddItem(uint8_t bag, uint8_t slot, uint8_t shopSlot, uint32_t price) {
    return CRequestRecord(0x2305).U8(bag).U8(slot).U8(shopSlot).U32(price).Send();
}
int SendSelfShop_RemoveItem(uint8_t shopSlot) {
    return WithU8(0x2306, shopSlot);
}
int SendSelfShopView_Open(uint32_t ownerId) {
    return WithU32(0x2309, ownerId);
}
int SendSelfShopView_Close() {
    return Empty(0x230A);
}
int SendSelfShopView_Buy(uint8_t shopSlot, uint8_t value) {
    return CRequestRecord(0x230D).U8(shopSlot).U8(value).Send();
}

int SendPointShop_Op2602(const char* name) {
    return WithName(0x2602, name);
}
// Both names get the same field width, so only their order tells them apart.
int SendPointShop_Op2603(const char* first, const char* second) {
    return CRequestRecord(0x2603).Text(first, kCharNameField).Text(second, kCharNameField).Send();
}
int SendPointShop_Op2605() {
    return Empty(0x2605);
}
int SendGift_Op2607(uint8_t value) {
    return WithU8(0x2607, value);
}
int SendWar_Op2902(uint32_t value) {
    return WithU32(0x2902, value);
}
int SendMailBox_RequestList(uint32_t value) {
    return WithU32(0x2A01, value);
}
// The caller splits the mail id: 0x100000002 is passed as a = 2 and b = 1.
int SendMailBox_Op2A03(uint32_t a, uint32_t b) {
    return CRequestRecord(0x2A03).U32(a).U32(b).Send();
}
int SendMailBox_Op2A04(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return CRequestRecord(0x2A04).U32(a).U32(b).U32(c).U32(d).Send();
}
int SendMailBox_Op2A06(uint32_t a, uint32_t b) {
    return CRequestRecord(0x2A06).U32(a).U32(b).Send();
}

int SendGamble_Op3101(uint8_t value) {
    return WithU8(0x3101, value);
}
int SendGamble_Op3102() {
    return Empty(0x3102);
}
int SendGamble_Op3103() {
    return Empty(0x3103);
}
int SendGamble_Op3104() {
    return Empty(0x3104);
}
int SendGamble_Op3105() {
    return Empty(0x3105);
}
int SendGamble_Op3106() {
    return Empty(0x3106);
}
int SendGamble_Op3107(uint8_t choice) {
    return WithU8(0x3107, choice);
}
int SendGamble_Op3108() {
    return Empty(0x3108);
}
int SendGamble_Op3109() {
    return Empty(0x3109);
}
int SendBank_OpB102(uint8_t a, uint32_t b, uint32_t c) {
    return CRequestRecord(0xB102).U8(a).U32(b).U32(c).Send();
}
int SendBank_OpB106() {
    return Empty(0xB106);
}

// Differs from SendEvent_Leave in the opcode only; the check for zeros sits in EventEntry for
// both.
int SendEvent_Start(uint32_t characterId, uint32_t a, uint32_t b) {
    return EventEntry(0xE101, characterId, a, b);
}
int SendEvent_Leave(uint32_t characterId, uint32_t a, uint32_t b) {
    return EventEntry(0xE102, characterId, a, b);
}
int SendEvent_OpE105(uint8_t value) {
    return WithU8(0xE105, value);
}
// Goes straight to ThreeU32, as 0xE109 does, so zeros are sent here and not refused.
int SendEvent_OpE107(uint32_t a, uint32_t b, uint32_t c) {
    return ThreeU32(0xE107, a, b, c);
}
int SendEvent_OpE109(uint32_t a, uint32_t b, uint32_t c) {
    return ThreeU32(0xE109, a, b, c);
}

int SendGM_EventForceComplete(const char* name, uint32_t value) {
    // Checked before the record is built, so a null name does not reach Text. An empty name is not
    // caught here.
    if (name == nullptr || value == 0) {
        return CRequestRecord::kRefused;
    }
    return CRequestRecord(0xE201).Text(name, kCharNameField).U32(value).Send();
}

// The body is one fixed byte, 11; the caller has no say in it.
int SendGM_EventForceUpdate() {
    return WithU8(0xE202, 11);
}
