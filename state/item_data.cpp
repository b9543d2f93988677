/*
 * Resets an item slot to empty field by field, because two of its members must survive the reset.
 */
#include "state/item_data.h"

#include <cstring>

void ITEM_DATA::Clear() {
    type = 0;
    typeId = 0;
    count = 0;
    durability = 0;
    std::memset(lapis, 0, sizeof lapis);
    std::memset(text, 0, sizeof text);
    std::memset(values, 0, sizeof values);
    for (ITEM_DYE& d : dye) {
        d = ITEM_DYE{};
    }
    value = 0;
    std::memset(values2, 0, sizeof values2);
}
