#pragma once
// The shared arrow model every bow arrow draws: loaded once with the world resources (only with
// [ADVANCED] PROJECTILES on) and released with them.

// "Data/Item/DDS/arrow.DDS" and "Data/Item/3DO/arrow.3DO"; false when either fails.
bool LoadArrowModel();
void ReleaseArrowModel();
// Draws the shared arrow model with the device's current world matrix at animation `time`.
void DrawArrowModel(float time);
