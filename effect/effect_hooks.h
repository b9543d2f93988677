#pragma once
// What the effect library asks of the game (one struct of hooks, installed at start-up by
// InstallProgramHooks):
//   raiseCameraShake - raises the game camera's shake time to at least the given seconds (the
//                      heavy skill hits); without it the camera does not shake.
//   beginGroundProjection, endGroundProjection - bracket the quads of a particle system that is
//                      painted onto the terrain around a point, with the extents of the patch;
//                      without them the quads are drawn plainly.

#include <functional>

#include <string>
#include <vector>
#include "platform/math/types.h"

struct EffectHooks {
    std::function<void(float seconds)> raiseCameraShake;
    std::function<void(const plat::math::Vec3& centre, float extentX, float extentZ)>
        beginGroundProjection;
    std::function<void(const plat::math::Vec3& centre)> endGroundProjection;
};

EffectHooks& GetEffectHooks();
void ResetEffectHooks();
// The names of the hooks still empty ("effect.raiseCameraShake").
std::vector<std::string> UninstalledEffectHooks();
