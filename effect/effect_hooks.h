#pragma once
// What the effect library asks of the game (one struct of hooks, installed at start-up by
// InstallProgramHooks):
//   raiseCameraShake - raises the game camera's shake time to at least the given seconds (the
//                      heavy skill hits); without it the camera does not shake.

#include <functional>
#include <string>
#include <vector>

struct EffectHooks {
    std::function<void(float seconds)> raiseCameraShake;
};

EffectHooks& GetEffectHooks();
void ResetEffectHooks();
// The names of the hooks still empty ("effect.raiseCameraShake").
std::vector<std::string> UninstalledEffectHooks();
