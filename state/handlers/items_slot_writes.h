#pragma once
// The steps every item answer shares: where a bag code may point, how a received item lands in
// a slot (texts cut to the slot's 20 bytes, the packed dye unpacked), the free lapis sockets of
// an item, the quest refresh after an item arrives or leaves, and the item's name as <i>.

#include <cstddef>
#include <cstdint>

class CGameData;
class CDataFile;
struct ITEM_DATA;
struct ITEM_DYE;
struct ITEM_INFO;
struct ITEM_RECORD;
struct ITEM_SLOT_MSG;

// Bag codes of the lists beside the bags, and their sizes.
inline constexpr uint8_t kStorageBag = 100;
inline constexpr uint8_t kBoxBag = 200;
inline constexpr uint8_t kWarehouseBag = 255;
inline constexpr int kStorageSlots = 240;
inline constexpr int kWarehouseSlots = 240;
inline constexpr int kBoxSlots = 36;
inline constexpr int kEquipmentLookSlots = 17;

bool IsBagSlot(int bag, int slot);
// The slot a bag code and slot name (bags 0..5, storage, warehouse, box); null for none.
ITEM_DATA* FindCodedSlot(CGameData& game, uint8_t bagCode, uint8_t slot);

// A received text of `capacity` bytes into a slot text: at most 20 bytes and the NUL.
void CopyItemText(char (&destination)[21], const char* source, size_t capacity);
// Three layers of (byte, 32-bit, 32-bit) packed little-endian in 27 bytes.
void UnpackItemDye(ITEM_DYE (&dye)[3], const uint8_t* packed27);
// Six 32-bit lapis codes packed little-endian in 24 bytes.
void UnpackLapisCodes(int32_t (&lapis)[6], const uint8_t* packed24);

// The free lapis sockets: the record's socket count less what each larger lapis takes beyond
// one. An item without a record keeps the count it had.
void SetItemFreeSockets(const CDataFile& items, ITEM_DATA& item);

// Writes one block of an item move into a slot: count 0 empties the whole slot (its socket
// count included); otherwise every carried field, the socket count and the four values kept.
void WriteMovedItem(ITEM_DATA& item, const ITEM_RECORD& block);

// An obtained or bought item written into its bag slot (0x0205, 0x0707): every carried field and
// the free sockets. False when the bag and slot name no inventory slot.
bool WriteObtainedItem(CGameData& game, const ITEM_SLOT_MSG& record);

// Every active quest evaluated again and the NPC quest marks refreshed.
void RefreshQuestsAfterItemChange(CGameData& game);
// The NPC quest marks alone.
void RefreshNpcQuestMarksOnly();

// <i> = the item's name (empty without one).
void SetItemNameParam(const ITEM_INFO& info);

// The error sound, as every refusal plays it.
void PlayItemErrorSound();

class IWorldCharacter;
// What an emptied equipment slot showed leaves the character, by the type group of the item it
// recorded there (weapons, helmet, body parts, cloak, companion, pet, costume); `gated` keeps
// the cloak, companion, pet and costume while their display settings are off.
void DropEquipmentLook(IWorldCharacter& character, int slot, bool gated);
