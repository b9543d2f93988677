/*
 * Declares one function per request, each returning the result of the send path, or
 * CRequestRecord::kRefused if the record overflowed. Callers pass the ids in themselves, since
 * these functions look nothing up. An array size in a parameter list is not enforced by the
 * language: the argument is a plain pointer, and the sender reads the stated number of elements
 * from it.
 */
#pragma once
// Requests of NPC shops (0x07), item enhancement (0x08), quests (0x09), NPCs (0x0E) and priest
// services (0x0F). `npcId` and `npcType` are the current NPC's object id and type id, which the
// calling window takes from the game state.

#include <cstdint>

// The NPC id is the first argument when buying but follows the item's place and count when
// selling.
int SendShop_Buy(uint32_t shopNpcId, uint8_t entry, uint8_t count, uint32_t npcType);
int SendShop_Sell(uint8_t bag, uint8_t slot, uint8_t count, uint32_t shopNpcId, uint32_t npcType);
int SendShop_BuyOp0705(uint32_t shopNpcId, uint8_t entry, uint8_t count);
int SendShop_SellOp0706(uint8_t bag, uint8_t slot, uint8_t count, uint32_t shopNpcId);

int SendGem_Op0801(const uint8_t values[6], uint32_t npcId, uint32_t npcType);
int SendGem_Op0802(uint8_t a, uint8_t b, uint8_t mode, uint8_t c, uint8_t d, uint8_t e,
                   uint32_t npcId, uint32_t npcType);
// Reads six 32-bit values, 24 bytes, where the other array parameters here are counted in bytes.
int SendEmblemShop_Op0803(uint8_t a, uint8_t b, const uint32_t values[6]);
int SendEmblemShop_Op0804(uint8_t a, uint8_t b);
int SendLapis_Op0805(const uint8_t values[4], uint8_t flag, uint32_t npcId, uint32_t npcType,
                     uint8_t last);
int SendRemodel_Op0806(const uint8_t values[4], uint32_t npcId, uint32_t npcType);
int SendItemMix_Op0807(const uint8_t first[3], const uint8_t second[3], uint32_t npcId,
                       uint32_t value);
int SendItemCompensation_Op0808(uint8_t a, uint8_t b);
// Opcode 0x080B when `mode` is 1, else 0x080C.
int SendLapis_Op080B(uint32_t mode, const uint8_t first[3], const uint8_t second[3], uint8_t a,
                     uint8_t b, uint8_t c, uint32_t npcId, uint32_t value);
int SendRuneMix_Op080D(const uint8_t values[4], uint32_t npcId, uint32_t value);
int SendLapisMix_Op080E(const uint8_t values[4]);
int SendGeneExp_Convert(uint8_t a, uint8_t b, uint16_t amount);
// Both arrays must hold 10 readable bytes, even if fewer are in use.
int SendItemContainer_Op0816(uint8_t a, uint8_t b, const uint8_t first[10],
                             const uint8_t second[10]);
int SendChaoticSquare_Op0830(uint8_t a, uint8_t b);
int SendChaoticSquare_Op0831(uint8_t a, uint8_t b, uint32_t c);
int SendChaoticSquare_Op0832(uint8_t a, uint8_t b, uint32_t c, uint32_t d, uint8_t e, uint8_t f);
// Reads 24 bytes from each of the three arrays.
int SendChaoticSquare_Op0833(uint8_t a, uint8_t b, uint32_t c, uint8_t d, uint8_t e,
                             const uint8_t first[24], const uint8_t second[24],
                             const uint8_t third[24]);
int SendRemodel_Op0834(const uint8_t values[4]);
int SendRemodel_Op0835(uint8_t value);

int SendQuest_Start(uint32_t npcId, uint16_t questId);
int SendQuest_Complete(uint32_t npcId, uint16_t questId);
int SendQuest_Op0907(uint32_t npcId, uint16_t questId, uint8_t choice);
// Names only the quest; the other quest requests also carry an NPC id.
int SendQuest_Op0908(uint16_t questId);
int SendNpc_Talk(uint32_t npcId);
int SendPriest_Op0F02();
