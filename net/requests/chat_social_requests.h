#pragma once
// Requests of chat (0x11, 0x12), friends and blocking (0x22), personal shops (0x23), point shop
// and gifts (0x26), war mode (0x29), mail box (0x2A), gamble (0x31), bank (0xB1) and events
// (0xE1, 0xE2). Texts are NUL-terminated UTF-16; a counted text carries a u8 count (characters
// + 1) and the units with their terminator. A text whose count does not fit its field, or a
// record past the frame limit, is not sent (the result is CRequestRecord::kRefused).

#include <cstdint>

// Kinds 0-3 and 4; with the administrator flag kinds 0-3 take their GM opcode. Kind 4 has no GM
// opcode: with the flag, or for any other kind, nothing is sent.
int SendChat_Message(uint32_t kind, const char16_t* text, bool administrator);
int SendChat_Whisper(const char* name, const char16_t* text, bool administrator);
int SendChat_Op1104(const char16_t* text, bool administrator);
int SendChat_Op1103(const char16_t* text);
int SendChat_Op1111(const char16_t* text);
int SendChat_CommandMessage(const char16_t* text);
// A u16 byte count of the units with their terminator, then the units.
int SendChat_Op1201(const char16_t* text);

int SendFriend_Add(const char* name);
int SendFriend_Answer(uint8_t answer);
int SendFriend_Remove(uint32_t characterId);
// Not sent for an empty memo or one of more than 254 characters.
int SendFriend_SetMemo(uint32_t characterId, const char16_t* memo);
int SendBlock_Add(const char* name);
int SendBlock_Remove(uint32_t characterId);
int SendBlock_SetMemo(uint32_t characterId, const char16_t* memo);
int SendFriend_Op220C();

int SendSelfShop_Open();
int SendSelfShop_Close();
int SendSelfShop_Start(const char16_t* title);
int SendSelfShop_Stop();
int SendSelfShop_AddItem(uint8_t bag, uint8_t slot, uint8_t shopSlot, uint32_t price);
int SendSelfShop_RemoveItem(uint8_t shopSlot);
int SendSelfShopView_Open(uint32_t ownerId);
int SendSelfShopView_Close();
int SendSelfShopView_Buy(uint8_t shopSlot, uint8_t value);

int SendPointShop_Op2602(const char* name);
int SendPointShop_Op2603(const char* first, const char* second);
int SendPointShop_Op2605();
int SendGift_Op2607(uint8_t value);
int SendWar_Op2902(uint32_t value);
int SendMailBox_RequestList(uint32_t value);
// The two u32 of these mail requests are a 64-bit mail id, low half first.
int SendMailBox_Op2A03(uint32_t a, uint32_t b);
int SendMailBox_Op2A04(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
int SendMailBox_Op2A06(uint32_t a, uint32_t b);

int SendGamble_Op3101(uint8_t value);
int SendGamble_Op3102();
int SendGamble_Op3103();
int SendGamble_Op3104();
int SendGamble_Op3105();
int SendGamble_Op3106();
int SendGamble_Op3107(uint8_t choice);
int SendGamble_Op3108();
int SendGamble_Op3109();
int SendBank_OpB102(uint8_t a, uint32_t b, uint32_t c);
int SendBank_OpB106();

// Joining and leaving an event: the character, the event and its second id; nothing is sent
// while any of the three is 0.
int SendEvent_Start(uint32_t characterId, uint32_t a, uint32_t b);
int SendEvent_Leave(uint32_t characterId, uint32_t a, uint32_t b);
int SendEvent_OpE105(uint8_t value);
int SendEvent_OpE107(uint32_t a, uint32_t b, uint32_t c);
int SendEvent_OpE109(uint32_t a, uint32_t b, uint32_t c);
// Not sent for a null name or a value of 0.
int SendGM_EventForceComplete(const char* name, uint32_t value);
int SendGM_EventForceUpdate();
