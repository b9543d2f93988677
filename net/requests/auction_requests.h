#pragma once
// The auction's requests (opcode group 0x1C).

#include <cstdint>
#include <vector>

// The search form: filter, lowest and highest level, category code, grade, whether the name is
// empty, and the item ids (type × 256 + type id) whose names hold it.
struct AUCTION_SEARCH_FORM {
    uint8_t filter = 0;
    uint8_t lowestLevel = 0;
    uint8_t highestLevel = 0;
    uint8_t category = 0;
    uint8_t grade = 0;
    uint32_t nameEmpty = 0;
    std::vector<uint16_t> itemIds;
};

int SendAuction_Search(const AUCTION_SEARCH_FORM& form);  // 0x1C01
int SendAuction_SameItem(uint8_t type, uint8_t typeId);   // 0x1C02
int SendAuction_Page(uint8_t direction);                  // 0x1C03: 1 back, 2 on
// The requests without a body: the own lists (0x1C04..0x1C07), the interest list (0x1C14) and
// clearing it (0x1C17).
int SendAuction_Plain(uint16_t opcode);
int SendAuction_Register(uint8_t bag, uint8_t slot, uint8_t count, uint8_t duration,
                         uint32_t startingPrice, uint32_t buyNowPrice);  // 0x1C08
// The requests about one entry: cancel sale (0x1C09), buy now (0x1C0A), take item (0x1C0C),
// take money (0x1C0D), watch (0x1C15), remove from the interest list (0x1C16).
int SendAuction_Entry(uint16_t opcode, uint32_t marketId);
int SendAuction_Bid(uint32_t marketId, uint32_t amount);  // 0x1C0B
