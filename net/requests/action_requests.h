#pragma once
// Requests of the player's actions and combat (group 0x05). Attack and skill requests stamp the
// action time in the game state after sending (request_hooks.h).

#include <cstdint>

// Flag byte: the motion in the low bits, 0x80 when `running` is non-zero, 0x40 when `flag40` is.
// Dropped when a coordinate is not finite.
int SendChar_Move(uint32_t running, uint8_t motion, uint32_t flag40, uint16_t direction, float x,
                  float y, float z);
int SendAttack_Op0502(uint32_t targetId);
int SendAttack_Op0503(uint32_t targetId);
int SendChar_Motion(uint8_t motion);
int SendItem_Use(uint8_t bag, uint8_t slot);
// Sent only when the handler knows the skill and (unless the skill is 255) allows it in the zone.
int SendSkill_Use(uint8_t skill, uint32_t targetId);
// Without the checks.
int SendSkill_UseAlt(uint8_t skill, uint32_t targetId);
// The checks of SendSkill_Use; the three values are the ground point as the world input gives it.
int SendSkill_Op0539(uint8_t skill, uint32_t a, uint32_t b, uint32_t c);
int SendChar_Revive(uint8_t mode);
// After a skill use: the last aura source of the player's faction covering the target; -1 none.
int SendSkill_NearestAuraSource(uint32_t sourceId);
int SendItem_Repair(uint8_t a, uint8_t b, uint32_t c, uint32_t d);
int SendNpc_Op0555();
int SendChar_ReturnToTown();
int SendSavePos_Request(uint8_t bag, uint8_t slot, uint32_t index);
int SendAction_Op0559(uint8_t a, uint8_t b, uint8_t mode, uint32_t objectId);
int SendTownMove_Use(uint8_t bag, uint8_t slot, uint8_t destination);
int SendDyeing_Op055B(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
int SendDyeing_Op055C();
int SendDyeing_Request(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
