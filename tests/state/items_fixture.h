#pragma once
// The item handlers' tests: the action fixture (lines, sounds, notices, requests over a fake
// world) with writers of the item records as the server sends them and a small item table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/text/msg_params.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {

// One item block as the move, obtain and trade messages carry it.
struct WireItem {
    WireItem() = default;
    WireItem(uint8_t bag_, uint8_t slot_, uint8_t type_ = 0, uint8_t typeId_ = 0,
             uint8_t count_ = 0)
        : bag(bag_), slot(slot_), type(type_), typeId(typeId_), count(count_) {}
    uint8_t bag = 1, slot = 0, type = 0, typeId = 0, count = 0;
    uint16_t durability = 0;
    uint8_t itemByte = 0;
    uint16_t value = 0;
    uint32_t values[5] = {};
    uint8_t dyeFlag = 0;
    int32_t lapis[6] = {};
    std::string text;
};

// The 102-byte block of 0x0204.
inline void WriteMoveBlock(PacketWriter& w, const WireItem& i) {
    w.U8(i.bag)
        .U8(i.slot)
        .U8(i.type)
        .U8(i.typeId)
        .U8(i.count)
        .U16(i.durability)
        .U8(i.itemByte)
        .U16(i.value);
    for (uint32_t v : i.values) {
        w.U32(v);
    }
    w.U8(i.dyeFlag).U32(0).U32(0).Zeros(18);
    for (int32_t code : i.lapis) {
        w.U32(static_cast<uint32_t>(code));
    }
    w.Text(i.text, 21);
}

inline PacketWriter MoveMessage(const WireItem& source, const WireItem& destination,
                                uint32_t characterId = 7, uint32_t money = 0) {
    PacketWriter w;
    w.U32(characterId);
    WriteMoveBlock(w, source);
    WriteMoveBlock(w, destination);
    w.U32(money);
    return w;
}

// The 106-byte record of 0x0205 and 0x0707.
inline PacketWriter SlotMessage(const WireItem& i, uint32_t amount = 0) {
    PacketWriter w;
    w.U8(i.bag).U8(i.slot).U8(i.type).U8(i.typeId).U8(i.count).U16(i.durability).U32(amount);
    for (int32_t code : i.lapis) {
        w.U32(static_cast<uint32_t>(code));
    }
    w.U8(i.itemByte).U16(i.value);
    for (uint32_t v : i.values) {
        w.U32(v);
    }
    w.U8(i.dyeFlag).U32(0).U32(0).Zeros(18);
    w.Text(i.text, 21);
    return w;
}

// A 21-byte text that fills its field without a terminator.
inline std::string FullText() {
    return std::string(21, 'x');
}

class ItemsTest : public ActionsTest {
protected:
    ItemsTest() { ResetMsgParams(); }

    // The sent requests' opcodes and bytes.
    static std::vector<uint8_t> Sent(size_t i) { return SentRequests().at(i); }
};

}  // namespace velmor::test
