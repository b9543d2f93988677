#pragma once
// The fields of the game server's 0x0101 message: one character-select slot. An id of 0 is an
// empty slot and carries nothing more.
//
//   CharSlot s{.index = 0, .id = 101, .name = "Aldric", .job = 0};
//   Send(0x0101, CharSlotFields(s));

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {

struct CharSlot {
    uint8_t index = 0;
    uint32_t id = 0;
    std::string name;  // cut to 18 bytes, as the slot keeps them
    uint8_t job = 0;
    uint16_t level = 10;
    uint32_t worldClock = 1;
    uint8_t race = 1;
    uint8_t mode = 3;
    uint8_t appearance[3] = {2, 4, 1};
    uint8_t lastAppearance = 0;
    // Map id, six stats and three more.
    uint16_t values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t renameFlag = 0;  // 1: must take a new name
    uint8_t deleteFlag = 0;  // 1: marked for deletion
    uint8_t lookFill = 0;    // the equipment type of every slot but the emblem's
    // The weapon in the hand (equipment slot 5), type and type id; type 0 leaves the fill.
    uint8_t weaponType = 0;
    uint8_t weaponTypeId = 0;
    uint8_t appearanceFill = 0x40;
};

std::vector<uint8_t> CharSlotFields(const CharSlot& slot);

}  // namespace velmor::test
