#pragma once
// Lapis codes: one number naming a lapis item (the gems set into equipment) by its item type
// (30 or 98) and type id. 0 means no lapis.

#include <cstdint>

bool IsRapisItemType(uint8_t type);

// table index x 255 + type id (255, not 256, as stored codes rely on); 0 for a type that is
// not a lapis type.
int32_t EncodeRapisCode(uint8_t type, uint8_t typeId);

// Back to type and type id: high = code / 256 picks the type, type id = high + code % 256.
// Codes below 0 or from 512 on give type 0, type id 0. Code 255 (type 98, id 0) comes back as
// type 30, id 255.
void DecodeRapisCode(int32_t code, uint8_t& type, int32_t& typeId);
