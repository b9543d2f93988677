#pragma once
// One article of the point shop, keyed by goods id.

#include <cstdint>
#include <string>
#include <vector>

struct ITEM_SELL_INFO {
    const char* ProductName;  // the text table's string; never owned
    std::string code;         // the product code of the row's string cell
    int32_t goods_id;
    uint32_t BuyCost;
    std::vector<uint32_t> Multi_BuyCost;  // up to 10 prices, read only without "BuyCost"
    uint32_t ItemID[24];
    uint8_t ItemCount[24];
    uint32_t type;
    uint32_t icon;
    const char* text;  // the text table's string; never owned
};
