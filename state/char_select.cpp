/*
 * Copies a decoded slot message into one of the five character-select slots and packs decoded list
 * entries back into wire bytes. The message's index picks the slot, and a zero character id marks
 * it as described but empty. Filling a slot ends with its name and flags, which SetSlotName also
 * sets for callers that have only the name field.
 */
#include "state/char_select.h"

#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"
#include "net/login_records.h"

void FillCharSelectSlot(CHARSELECT_SLOT (&slots)[kCharSelectSlots], const CHAR_SLOT_MSG& msg) {
    if (msg.value1 >= kCharSelectSlots) {
        return;
    }
    CHARSELECT_SLOT& slot = slots[msg.value1];
    slot.filled = 1;
    if (msg.value2 == 0) {
        return;  // an empty slot keeps what it held
    }
    slot.charId = msg.value2;
    slot.value = msg.value3;
    slot.level = msg.value4;
    std::memcpy(slot.bytes, msg.values5to11, sizeof slot.bytes);
    std::memcpy(slot.values, msg.values12to21, sizeof slot.values);
    std::memcpy(slot.block1, msg.block22, sizeof slot.block1);
    std::memcpy(slot.block2, msg.block23, sizeof slot.block2);
    for (int i = 0; i < 17; ++i) {
        for (int n = 0; n < 3; ++n) {
            // The three lists lie one after another, each with its type bytes first and its two
            // value arrays at 20 and 100. For i = 2 and n = 1 the type is at byte 182 of block24
            // and the values at 208 and 288.
            const uint8_t* list = msg.block24 + n * kEquipListBytes;
            slot.equipment[i][n] = {list[i], LoadLE32(list + 20 + 4 * i),
                                    LoadLE32(list + 100 + 4 * i)};
        }
    }
    SetSlotName(slot, msg.name);
    // With a zero here, block3 keeps what the slot held before.
    if (msg.block22[7] != 0) {
        std::memcpy(slot.block3, msg.block26, sizeof slot.block3);
    }
}

void SetSlotName(CHARSELECT_SLOT& slot, const char (&field)[21]) {
    std::memset(slot.name, 0, sizeof slot.name);
    std::memcpy(slot.name, field, 18);
    // A flag byte other than 1 counts as 0.
    slot.flags[0] = field[20] == 1 ? 1 : 0;
    slot.flags[1] = field[19] == 1 ? 1 : 0;
}

std::vector<uint8_t> ItemEntriesToWire(const CHAR_LIST_ENTRY* entries, size_t count) {
    auto le = [](uint8_t* at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    // The fields are packed without padding, the last one ending at 75 + 27 = 102, so each is
    // written by offset rather than by copying the struct.
    std::vector<uint8_t> wire(count * kCharListEntryBytes);
    for (size_t n = 0; n < count; ++n) {
        const CHAR_LIST_ENTRY& e = entries[n];
        uint8_t* p = wire.data() + n * kCharListEntryBytes;
        std::memcpy(p, e.values1to4, 4);
        le(p + 4, e.value5, 2);
        for (int i = 0; i < 6; ++i) {
            le(p + 6 + 4 * i, e.values6to11[i], 4);
        }
        p[30] = e.value12;
        std::memcpy(p + 31, e.name, 21);
        p[52] = e.value14;
        le(p + 53, e.value15, 2);
        for (int i = 0; i < 5; ++i) {
            le(p + 55 + 4 * i, e.values16to20[i], 4);
        }
        std::memcpy(p + 75, e.subEntries, 27);
    }
    return wire;
}

std::function<void()>& CharSelectButtonsHook() {
    static std::function<void()> hook;
    return hook;
}
