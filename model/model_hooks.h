#pragma once
// What the model library asks of the game (one struct of hooks, installed at start-up by
// InstallProgramHooks):
//   loadShadowMesh - loads the projected-shadow mesh of a race, sex and body kind after that
//                    action list was read; without it nothing more is loaded. It may run on an
//                    action list's loader thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ModelHooks {
    std::function<void(uint8_t race, uint8_t sex, uint8_t bodyKind)> loadShadowMesh;
};

ModelHooks& GetModelHooks();
void ResetModelHooks();
// The names of the hooks still empty ("model.loadShadowMesh").
std::vector<std::string> UninstalledModelHooks();
