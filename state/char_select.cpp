#include "state/char_select.h"

#include <cstring>

#include "net/login_records.h"
#include "tables/sdata/sdata_cursor.h"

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
            const uint8_t* list = msg.block24 + n * kEquipListBytes;
            slot.equipment[i][n] = {list[i], LoadLE32(list + 20 + 4 * i),
                                    LoadLE32(list + 100 + 4 * i)};
        }
    }
    std::memset(slot.name, 0, sizeof slot.name);
    std::memcpy(slot.name, msg.name, 18);
    slot.flags[0] = msg.name[20] == 1 ? 1 : 0;
    slot.flags[1] = msg.name[19] == 1 ? 1 : 0;
    if (msg.block22[7] != 0) {
        std::memcpy(slot.block3, msg.block26, sizeof slot.block3);
    }
}

std::function<void()>& CharSelectButtonsHook() {
    static std::function<void()> hook;
    return hook;
}
