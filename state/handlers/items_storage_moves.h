#pragma once
// The item moves between the bags and the storage, the guild warehouse and the box that the
// item-move answer hands over by its bag codes. The slots are checked by the caller.

#include <cstdint>

class CGameData;
struct ITEM_RECORD;

// What the move record carries besides its two blocks: the character who moved (the warehouse
// serves the whole guild) and the player's new money.
struct ITEM_MOVE_CONTEXT {
    uint32_t characterId = 0;
    uint32_t money = 0;
};

void MoveBagToStorage(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination);
void MoveStorageToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                      const ITEM_RECORD& destination);
void MoveBagToWarehouse(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination);
void MoveWarehouseToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                        const ITEM_RECORD& destination);
void MoveBagToBox(CGameData& game, const ITEM_RECORD& source, const ITEM_RECORD& destination);
void MoveBoxToBag(CGameData& game, const ITEM_MOVE_CONTEXT& move, const ITEM_RECORD& source,
                  const ITEM_RECORD& destination);
