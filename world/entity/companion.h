#pragma once
// What a companion is made of: the monster a companion item (slot 14) brings along, and the
// height value its draw keeps, which previews use to fit it into their frame.

#include <cstdint>

class CMonster;
struct ITEM_INFO;

// The monster row of a companion item: its image value among the companion monsters.
uint16_t CompanionMonsterId(const ITEM_INFO& item);

// The height value a draw of the monster keeps: its model's height at its draw scale, plus 0.2;
// 0 without a model.
float CompanionHeight(const CMonster& monster);
