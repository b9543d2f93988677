#pragma once
// One item set: its up to 13 members and the texts of its 13 set effects, keyed by set id.

#include <cstdint>

struct SET_ITEM_MEMBER {
    uint16_t category;
    uint16_t number;
};

struct SET_ITEM_INFO {
    uint16_t id;
    const char* name;  // the text table's string; never owned
    SET_ITEM_MEMBER members[13];
    // The text table's strings; null while the text table has no row for the set.
    const char* seteff[13];
};
