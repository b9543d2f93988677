#pragma once
// The field's plain sea between worlds: a cleared or re-prepared world drops the last field's
// water textures (frame count 0) and keeps the sea's quad, which the next field stretches to its
// size; released, the sea would draw nothing in any later field.

struct SWaterSurface;

void DropSeaWater(SWaterSurface& surface);
