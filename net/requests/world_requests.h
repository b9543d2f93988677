#pragma once
// Requests of the world and items (group 0x02) and of other characters' details (group 0x03).
// Each builds its record and sends it at once; the result is what the send path returned
// (callers ignore it), or CRequestRecord::kRefused when nothing was sent.

#include <cstdint>

int SendChar_RequestSelf();
// A move from or to bag 0 (the equipment) asks the handler first and is dropped when blocked.
int SendItem_Move(uint8_t sourceBag, uint8_t sourceSlot, uint8_t destBag, uint8_t destSlot,
                  uint32_t value1, uint32_t value2);
int SendItem_PickUp(uint32_t objectId);
int SendItem_Op0206(uint8_t bag, uint8_t slot, uint8_t count);
int SendStat_Distribute(const uint16_t points[6]);
int SendSkill_Learn(uint16_t skillId, uint8_t level);
int SendWorld_Op020A(uint8_t value);
int SendGateKeeper_Move(uint32_t gateKeeperId, uint8_t destination, uint32_t npcTypeId);
int SendStore_Money(uint8_t direction, uint32_t amount);
int SendMoveLockAck();
int SendSkillStatReset_Stats();
int SendSkillStatReset_Skills();
int SendRide_Request();
int SendNpc_Op0218();
int SendWar_Op0219();
int SendWar_Op021A();
int SendWorld_Op021C();
int SendWorld_Op021D(uint32_t characterId);
int SendWorld_Op021E(uint8_t answer);
// `count` values; `values` may be null when the count is 0.
int SendItem_Op021F(uint8_t count, const uint32_t* values);
// Dropped when a coordinate is not finite.
int SendSavePos_Op0220(uint8_t number, uint16_t map, float x, float y, float z);
int SendWorld_Op0224(uint8_t answer);
int SendCharChgSex_Request(const uint8_t values[6]);
int SendWorld_Op0227(uint8_t answer);
int SendInfiniteDungeon_Op0234();
int SendInfiniteDungeon_Op0236(uint32_t a, uint8_t b, uint32_t c, uint8_t d);
int SendInfiniteDungeon_Op0237(uint32_t a, uint16_t b, uint16_t c);
// Only the code's low byte is sent.
int SendInfiniteDungeon_Move(uint32_t playerId, uint32_t code);
int SendInfiniteDungeon_Reply(uint32_t playerId, uint8_t code);
int SendInfiniteDungeon_Op023D(uint8_t a, uint8_t b, uint8_t c);
int SendPvpZone_Move(uint16_t value);
int SendTownMove_Op0250(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
int SendWorld_Op0251();

int SendChar_RequestOp0301(uint32_t characterId);
int SendChar_RequestState(uint32_t characterId);
int SendChar_RequestDetails(uint32_t characterId);
int SendChar_RequestOp0304(uint32_t characterId);
int SendChar_RequestOp0305(uint32_t characterId);
int SendChar_RequestOp0307(uint32_t characterId);
// The world's selected target, announced once it has stayed for half a second: a player
// (0x0308) or a monster (0x0309); 0x030A when the selection is gone.
int SendTarget_Player(uint32_t characterId);
int SendTarget_Monster(uint32_t monsterId);
int SendTarget_Clear();
