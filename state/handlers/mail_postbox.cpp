// The postbox (0x1D02..0x1D1C): the older mail protocol, read here field by field. It keeps the
// postbox mails in m_PostBox, moves parcels in and out of the bags, changes the money and
// reports every answer in the chat log.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "net/packet_reader.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/date_time.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/event_params.h"
#include "state/handlers/mail_slots.h"
#include "state/net_work.h"

namespace {

// Every line this handler adds carries this colour and the chat type below, except the refusal in
// 0x1D15, which passes its own pair.
constexpr int32_t kColour = 20;
constexpr int32_t kChat = 54;
// The last field ReadMail takes is the readFlag at 388, and 388 + 4 = 392, so this is exactly one
// mail on the wire.
constexpr uint32_t kMailBytes = 392;
constexpr int32_t kGeneralFailure = 7157;

void Line(int32_t id) {
    AddSystemChatLine(id, kColour, kChat);
}

// The message of a result from a table of {result, message}; `otherwise` for the rest.
struct ResultText {
    uint8_t result;
    int32_t message;
};
// The first matching entry ends the search, so an earlier entry wins if a result is listed twice.
template <size_t N>
void ResultLine(uint8_t result, const ResultText (&texts)[N], int32_t otherwise) {
    for (const ResultText& t : texts) {
        if (t.result == result) {
            Line(t.message);
            return;
        }
    }
    Line(otherwise);
}

// The mail's numbers sit at offsets such as 378 that are not multiples of 4, so the bytes are
// copied out instead of read through a uint32_t pointer.
uint32_t U32At(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A text field of the wire: its bytes up to the first zero, always ending in one.
template <size_t N>
void CopyText(char (&to)[N], const uint8_t* from) {
    // The loop stops at N - 1 bytes even when the field has no zero, which leaves room for the
    // terminator. The source must therefore have N - 1 readable bytes or an earlier zero.
    size_t n = 0;
    while (n + 1 < N && from[n] != 0) {
        ++n;
    }
    std::memcpy(to, from, n);
    to[n] = 0;
}

// One mail as it arrives: the wire image, its sending time unpacked over the local time (the
// day of the week and the milliseconds stay the local time's).
POSTBOX_POSTINFO* ReadMail(CPacketReader& reader) {
    uint8_t wire[kMailBytes] = {};
    reader.Read(kMailBytes, wire);
    // The mail is returned as a raw pointer that the caller takes over; both callers hand it to
    // m_PostBox.Add.
    auto* mail = new POSTBOX_POSTINFO;
    mail->key1 = U32At(wire);
    mail->key2 = U32At(wire + 4);
    // The first three texts start 21 bytes apart (8, 29, 50); the fourth has the 257 bytes from 71
    // up to the item type at 328.
    CopyText(mail->text1, wire + 8);
    CopyText(mail->text2, wire + 29);
    CopyText(mail->text3, wire + 50);
    CopyText(mail->text4, wire + 71);
    mail->itemType = wire[328];
    mail->itemTypeId = wire[329];
    mail->itemCount = wire[330];
    std::memcpy(&mail->itemDurability, wire + 331, 2);
    std::memcpy(mail->itemLapis, wire + 333, sizeof mail->itemLapis);
    CopyText(mail->itemText, wire + 357);
    mail->money = U32At(wire + 378);
    mail->state1 = wire[382];
    mail->state2 = wire[383];
    mail->packedTime = U32At(wire + 384);
    mail->readFlag = U32At(wire + 388);

    const plat::CalendarTime local = plat::Clock().LocalNow();
    plat::CalendarTime sent;
    UnpackDateTime(mail->packedTime, sent);
    // The order matters because sentTime is filled by index: year, month, day of the week, day,
    // hour, minute, second, millisecond.
    const int parts[8] = {sent.year, sent.month,  local.dayOfWeek, sent.day,
                          sent.hour, sent.minute, sent.second,     local.millisecond};
    for (int i = 0; i < 8; ++i) {
        mail->sentTime[i] = static_cast<uint16_t>(parts[i]);
    }
    return mail;
}

// A parcel answer: result, bag, slot, count and money (8 bytes).
struct ParcelAnswer {
    uint8_t result;
    uint8_t bag;
    uint8_t slot;
    uint8_t count;
    uint32_t money;
};
ParcelAnswer ReadParcel(CPacketReader& reader) {
    ParcelAnswer a{};
    // Each read moves the reader on, so the order of these lines is the wire layout.
    a.result = reader.ReadU8();
    a.bag = reader.ReadU8();
    a.slot = reader.ReadU8();
    a.count = reader.ReadU8();
    a.money = reader.ReadU32();
    return a;
}

// The money the parcel cost; it never goes below 0.
void PayParcel(uint32_t money) {
    CGameData& game = g_GameData;
    // The amounts are compared before subtracting because an unsigned difference would wrap: a
    // cost of 500 with 300 in hand leaves 0, not a huge sum.
    game.m_Money = money < game.m_Money ? game.m_Money - money : 0;
}

// The common end of the 0x1D09 and 0x1D0B answers. Items and money change only on result 0; other
// results just look up a message in the caller's table.
void SentParcel(const ParcelAnswer& a, const ResultText (&failures)[4]) {
    if (a.result == 0) {
        // A count of 0 or a slot out of range leaves the bags alone, and the money is still paid.
        social::GiveUpSlotItems(a.bag, a.slot, a.count);
        PayParcel(a.money);
        Line(7151);
        return;
    }
    ResultLine(a.result, failures, kGeneralFailure);
}

// The three answers that name a mail by its two keys start this way. The keys are read on failure
// too, though they are used only on success.
void ReadKeys(CPacketReader& reader, uint8_t& result, uint32_t& key1, uint32_t& key2) {
    result = reader.ReadU8();
    key1 = reader.ReadU32();
    key2 = reader.ReadU32();
}

void Skip(CPacketReader& reader, uint32_t n) {
    // The skipped bytes land in this buffer, so n must not exceed 512; the largest skip here is
    // the 414 of 0x1D13.
    uint8_t unused[512];
    reader.Read(n, unused);
}

}  // namespace

// Each case reads its own fields in wire order and applies them to g_GameData at once. An opcode
// without a case reads nothing and changes nothing.
void CNetWork::OnPostboxPacket(uint16_t opcode, CPacketReader& reader) {
    CGameData& game = g_GameData;
    switch (opcode) {
        case 0x1D02: {
            const uint8_t result = reader.ReadU8();
            uint8_t name[20] = {};
            reader.Read(sizeof name, name);
            Skip(reader, 6);
            if (result == 1) {
                game.m_PostboxState = 6;
                break;
            }
            game.m_PostboxState = 5;
            std::memcpy(game.m_PostboxName, name, sizeof name);
            // The 20 name bytes may come without a zero, so the terminator goes to index 20 and
            // m_PostboxName needs at least 21 bytes.
            game.m_PostboxName[sizeof name] = 0;
            // Cleared here so that the first unread mail arriving by 0x1D03 can raise it again.
            m_NewMailFlag = 0;
            break;
        }
        case 0x1D03: {
            POSTBOX_POSTINFO* mail = ReadMail(reader);
            game.m_PostBox.Add(mail);
            // The mail is still read after Add, so this relies on Add leaving the object alive.
            // Once raised, the flag stays until the next accepted 0x1D02.
            if (m_NewMailFlag == 0 && mail->readFlag == 0) {
                m_NewMailFlag = 1;
            }
            break;
        }
        // The same wire image as 0x1D03, but it adds a chat line and leaves m_NewMailFlag alone.
        case 0x1D1C:
            game.m_PostBox.Add(ReadMail(reader));
            Line(7161);
            break;
        case 0x1D05: {
            const uint8_t result = reader.ReadU8();
            const uint8_t bag = reader.ReadU8();
            const uint8_t slot = reader.ReadU8();
            if (result != 0) {
                Line(7148);
                break;
            }
            game.m_PostboxState = 5;
            // The answer carries no count, so the slot is emptied whole instead of going through
            // GiveUpSlotItems.
            if (ITEM_DATA* item = social::BagSlot(bag, slot)) {
                *item = ITEM_DATA{};
            }
            game.m_PostBox.DeleteAll();
            Line(7147);
            break;
        }
        case 0x1D09:
            SentParcel(ReadParcel(reader), {{4, 7169}, {5, 7170}, {6, 7163}, {7, 7175}});
            break;
        // The table differs from that of 0x1D09 and cannot be shared: results 5 and 7 swap their
        // messages, and 7163 belongs to 8 instead of 6.
        case 0x1D0B:
            SentParcel(ReadParcel(reader), {{4, 7169}, {5, 7175}, {7, 7170}, {8, 7163}});
            break;
        case 0x1D0D: {
            // This answer has the same layout as the parcel ones, but its money is not taken off,
            // so it does not go through SentParcel.
            const ParcelAnswer a = ReadParcel(reader);
            if (a.result == 0) {
                social::GiveUpSlotItems(a.bag, a.slot, a.count);
                Line(7167);
                break;
            }
            ResultLine(a.result, {{4, 7169}, {6, 7170}, {7, 7163}}, kGeneralFailure);
            break;
        }
        case 0x1D0F: {
            const uint8_t result = reader.ReadU8();
            Skip(reader, 8);
            const uint32_t money = reader.ReadU32();
            if (result == 0) {
                // Here the server sends the new balance, which replaces the old one, while
                // PayParcel subtracts a cost.
                game.m_Money = money;
                Line(7171);
                break;
            }
            ResultLine(result, {{4, 7174}, {5, 7173}, {7, 7172}}, kGeneralFailure);
            break;
        }
        case 0x1D11: {
            uint8_t result;
            uint32_t key1, key2;
            ReadKeys(reader, result, key1, key2);
            if (result == 0) {
                game.RemovePostboxMail(key1, key2);
                Line(7168);
                break;
            }
            ResultLine(result, {{3, 7170}, {4, 7179}}, kGeneralFailure);
            break;
        }
        case 0x1D13:
            Skip(reader, 414);
            break;
        case 0x1D15: {
            Skip(reader, 8);
            const uint32_t amount = reader.ReadU32();
            Skip(reader, 4);
            // The check runs before the addition so that the sum cannot wrap. With 4294967290 in
            // hand the room is 5: an amount of 5 is added, 6 is refused and the money stays as it
            // was.
            if (amount > UINT32_MAX - game.m_Money) {
                AddSystemChatLine(468, 33, 5);
                break;
            }
            game.m_Money += amount;
            // The amount has to be in its parameter before the line that follows is added.
            social::SetMoneyParamB(amount);
            Line(7166);
            break;
        }
        case 0x1D16: {
            Skip(reader, 8);
            const uint8_t bag = reader.ReadU8();
            const uint8_t slot = reader.ReadU8();
            const uint8_t count = reader.ReadU8();
            const uint8_t type = reader.ReadU8();
            const uint8_t typeId = reader.ReadU8();
            const uint16_t durability = reader.ReadU16();
            int32_t lapis[6];
            reader.Read(sizeof lapis, lapis);
            uint8_t text[21] = {};
            reader.Read(sizeof text, text);
            Skip(reader, 1);
            ITEM_DATA* item = social::BagSlot(bag, slot);
            // A bag or slot out of range drops the item without a line.
            if (item == nullptr) {
                break;
            }
            // Only the fields named here are overwritten; the slot's other fields keep what they
            // held.
            item->type = type;
            item->typeId = typeId;
            item->count = count;
            item->durability = durability;
            std::memcpy(item->lapis, lapis, sizeof lapis);
            CopyText(item->text, text);
            // The item stays in the slot even when the data file does not know it; then just the
            // line is left out.
            if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(type, typeId)) {
                social::SetTextParamB(info->name);
                Line(7178);
            }
            break;
        }
        case 0x1D17: {
            uint8_t result;
            uint32_t key1, key2;
            ReadKeys(reader, result, key1, key2);
            if (result == 0) {
                // The mail itself stays in the list, and success adds no line.
                game.ClearPostboxAttachment(key1, key2);
                break;
            }
            ResultLine(result, {{2, 7156}, {3, 7181}, {4, 7182}, {5, 7170}}, kGeneralFailure);
            break;
        }
        case 0x1D19: {
            uint8_t result;
            uint32_t key1, key2;
            ReadKeys(reader, result, key1, key2);
            if (result == 0) {
                game.RemovePostboxMail(key1, key2);
                Line(7176);
            } else {
                Line(7153);
            }
            break;
        }
        case 0x1D1B:
            if (reader.ReadU8() == 0) {
                game.m_PostBox.DeleteAll();
                Line(7177);
            } else {
                Line(7154);
            }
            break;
        default:
            break;
    }
}

namespace {

// Returns the first mail on which both keys match and skips null entries. The index is meaningful
// only with a non-null result; after a miss it equals the size of the box.
POSTBOX_POSTINFO* FindPostboxMail(CVector<POSTBOX_POSTINFO>& box, uint32_t key1, uint32_t key2,
                                  size_t& index) {
    for (index = 0; index < box.Size(); ++index) {
        POSTBOX_POSTINFO* mail = box.GetAt(index);
        if (mail != nullptr && mail->key1 == key1 && mail->key2 == key2) {
            return mail;
        }
    }
    return nullptr;
}

}  // namespace

void CGameData::RemovePostboxMail(uint32_t key1, uint32_t key2) {
    size_t index = 0;
    // Keys that match no mail leave the list as it is, so a repeated answer does no harm to other
    // mails.
    if (FindPostboxMail(m_PostBox, key1, key2, index) != nullptr) {
        m_PostBox.RemoveAt(index);
    }
}

void CGameData::ClearPostboxAttachment(uint32_t key1, uint32_t key2) {
    size_t index = 0;
    if (POSTBOX_POSTINFO* mail = FindPostboxMail(m_PostBox, key1, key2, index)) {
        // The remaining item fields, such as itemTypeId and itemCount, keep their old values, so
        // they do not tell whether something is still attached.
        mail->money = 0;
        mail->itemType = 0;
        mail->state1 = 0;
    }
}
