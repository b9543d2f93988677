/*
 * Builds one character slot's message body by appending fixed-width fields in order, so changing a
 * width shifts everything after it.
 */
#include "tools/writers/char_slot_writer.h"

#include <algorithm>

#include "tools/writers/packet_writer.h"

namespace velmor::test {

std::vector<uint8_t> CharSlotFields(const CharSlot& slot) {
    PacketWriter w;
    w.U8(slot.index).U32(slot.id);
    if (slot.id == 0) {
        return w.Data();
    }
    w.U32(slot.worldClock).U16(slot.level);
    w.U8(slot.race).U8(slot.mode);
    for (uint8_t b : slot.appearance) {
        w.U8(b);
    }
    w.U8(slot.job).U8(slot.lastAppearance);
    for (uint16_t v : slot.values) {
        w.U16(v);
    }
    constexpr size_t kWeaponSlot = 5;
    std::vector<uint8_t> looks(17, slot.lookFill);
    std::vector<uint8_t> lookIds(17, 0);
    looks[7] = 1;  // an emblem block follows the name
    // Applied after the fill, so a weapon replaces lookFill in slot 5; type 0 keeps the fill, with
    // id 0.
    if (slot.weaponType != 0) {
        looks[kWeaponSlot] = slot.weaponType;
        lookIds[kWeaponSlot] = slot.weaponTypeId;
    }
    w.Bytes(looks).Bytes(lookIds).Zeros(3 * 180);
    std::vector<uint8_t> field(21, 0);
    // At most 18 of the 19 bytes before the flags are used, so byte 18 stays zero and ends even a
    // cut name.
    std::copy_n(slot.name.begin(), std::min<size_t>(slot.name.size(), 18), field.begin());
    field[19] = slot.deleteFlag;
    field[20] = slot.renameFlag;
    w.Bytes(field).Bytes(std::vector<uint8_t>(24, slot.appearanceFill));
    return w.Data();
}

}  // namespace velmor::test
